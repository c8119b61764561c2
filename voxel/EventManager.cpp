/*
 * Routes each event to the callbacks filed under its type name. Both forms of registration end in
 * one list per type: the receiver form stores a static function with the receiver as its data, so
 * removal and delivery treat the two alike. Receivers may call back into the bus while an event is
 * delivered. A depth counter tells removal whether it may erase entries or must only blank them,
 * and the outermost delivery sweeps the blanks out.
 */
#include "EventManager.h"

#include <algorithm>
#include <memory>

void EventManager::put(MtEvent* e)
{
    // Owned before the first test, so the early returns delete the event too.
    std::unique_ptr<MtEvent> owned(e);
    if (!owned)
        return;
    const char* type = owned->getType();
    if (type == nullptr)
        return;
    auto it = m_dests.find(type);
    if (it == m_dests.end())
        return;
    // Map nodes never move, and the list only grows at its end while we deliver, so the
    // list and the indices below stay valid whatever the receivers do. Entries added
    // during this event lie beyond `count`.
    const std::vector<Dest>& dests = it->second;
    const size_t count = dests.size();
    struct Depth
    {
        EventManager& bus;
        explicit Depth(EventManager& b) : bus(b) { ++bus.m_delivering; }
        ~Depth()
        {
            // A put made by a receiver raises the depth to 2; only the return to 0 may erase,
            // since an outer loop still indexes its list.
            if (--bus.m_delivering == 0 && bus.m_blanked)
                bus.compact();
        }
    } depth(*this);
    for (size_t i = 0; i < count; ++i) {
        // A copy, because a receiver that registers for this type may make the vector reallocate
        // during the call.
        const Dest d = dests[i];
        if (d.f)
            d.f(owned.get(), d.data);
    }
}

void EventManager::reg(const char* type, event_receive_func f, void* data)
{
    if (type == nullptr || f == nullptr)
        return;
    m_dests[type].push_back(Dest{f, data});
}

void EventManager::removeMatching(std::vector<Dest>& dests, event_receive_func f, void* data)
{
    auto matches = [f, data](const Dest& d) { return d.f == f && (data == nullptr || d.data == data); };
    if (m_delivering == 0) {
        dests.erase(std::remove_if(dests.begin(), dests.end(), matches), dests.end());
        return;
    }
    for (Dest& d : dests) {
        if (d.f && matches(d)) {
            d.f = nullptr;
            m_blanked = true;
        }
    }
}

void EventManager::compact()
{
    for (auto& entry : m_dests)
        entry.second.erase(std::remove_if(entry.second.begin(), entry.second.end(),
                                          [](const Dest& d) { return d.f == nullptr; }),
                           entry.second.end());
    m_blanked = false;
}

void EventManager::dereg(const char* type, event_receive_func f, void* data)
{
    if (type == nullptr) {
        for (auto& entry : m_dests)
            removeMatching(entry.second, f, data);
        return;
    }
    auto it = m_dests.find(type);
    if (it != m_dests.end())
        removeMatching(it->second, f, data);
}

void EventManager::receiverFunc(MtEvent* e, void* data)
{
    static_cast<MtEventReceiver*>(data)->onEvent(e);
}

void EventManager::reg(MtEventReceiver* r, const char* type)
{
    if (r == nullptr)
        return;
    reg(type, &EventManager::receiverFunc, r);
}

void EventManager::dereg(MtEventReceiver* r, const char* type)
{
    // A null receiver passed on would become null data, which matches every receiver's entry of
    // the type.
    if (r == nullptr)
        return;
    dereg(type, &EventManager::receiverFunc, r);
}

size_t EventManager::count(const char* type) const
{
    if (type == nullptr)
        return 0;
    auto it = m_dests.find(type);
    if (it == m_dests.end())
        return 0;
    // During a delivery blanked entries still sit in the list, so size() would count too many.
    return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                             [](const Dest& d) { return d.f != nullptr; }));
}
