#pragma once
// A map whose keys the server chooses, held to a fixed number of entries so that a server
// naming ever new keys cannot grow it without end. Storing under a key makes that entry the
// newest; storing under a new key while the store is full first drops the entry stored
// longest ago. The first drop of a store is logged (with the store's name), later ones are
// not. An entry may also carry a size in bytes: while the sizes add up to more than the
// store's byte budget the oldest entries go too, though never the newest one.
//
// Threads: as the owner's (no locking of its own).
#include <cstddef>
#include <limits>
#include <map>
#include <stdexcept>
#include <utility>

#include "log.h"

template <class K, class V>
class BoundedStore {
public:
    BoundedStore(const char* name, size_t maxEntries, size_t maxBytes = std::numeric_limits<size_t>::max())
        : m_name(name), m_maxEntries(maxEntries > 0 ? maxEntries : 1), m_maxBytes(maxBytes)
    {
    }

    // The entry under key, a new default one when there was none, now the newest; bytes is
    // its size for the byte budget.
    V& put(const K& key, size_t bytes = 0)
    {
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            if (m_entries.size() >= m_maxEntries)
                dropOldest();
            it = m_entries.emplace(key, Entry{V(), 0, 0}).first;
        } else {
            m_order.erase(it->second.stored);
        }
        it->second.stored = ++m_stores;
        m_order.emplace(it->second.stored, key);
        m_bytes = m_bytes - it->second.bytes + bytes;
        it->second.bytes = bytes;
        while (m_bytes > m_maxBytes && m_entries.size() > 1)
            dropOldest();
        return it->second.value;
    }
    V& put(const K& key, V value, size_t bytes = 0) { return put(key, bytes) = std::move(value); }

    V* find(const K& key)
    {
        auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &it->second.value;
    }
    const V* find(const K& key) const
    {
        auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &it->second.value;
    }
    const V& at(const K& key) const
    {
        if (const V* v = find(key))
            return *v;
        throw std::out_of_range(m_name);
    }
    size_t count(const K& key) const { return m_entries.count(key); }
    size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void clear()
    {
        m_entries.clear();
        m_order.clear();
        m_bytes = 0;
    }

private:
    struct Entry {
        V value;
        unsigned long long stored; // when it was stored last, counting stores
        size_t bytes;
    };

    void dropOldest()
    {
        if (!m_dropped)
            infostream << m_name << ": more than " << m_maxEntries << " entries or their byte budget; the oldest go"
                       << std::endl;
        auto oldest = m_order.begin();
        auto it = m_entries.find(oldest->second);
        m_bytes -= it->second.bytes;
        m_entries.erase(it);
        m_order.erase(oldest);
        m_dropped = true;
    }

    const char* m_name;
    size_t m_maxEntries;
    size_t m_maxBytes;
    std::map<K, Entry> m_entries;
    std::map<unsigned long long, K> m_order; // by store count: the oldest first
    unsigned long long m_stores = 0;
    size_t m_bytes = 0;
    bool m_dropped = false;
};
