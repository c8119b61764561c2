#pragma once
// A growable run of bytes for the receive path: reads land in prepare()d space that is
// never zero-filled first, and two buffers trade storage with swap(), so the bytes of a
// socket pass can change hands without being copied.
#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

namespace vxnet {

class ByteBuffer
{
public:
    ByteBuffer() = default;
    ByteBuffer(ByteBuffer&&) noexcept = default;
    ByteBuffer& operator=(ByteBuffer&&) noexcept = default;

    const char* data() const { return bytes.get(); }
    char* data() { return bytes.get(); }
    size_t size() const { return used; }
    size_t capacity() const { return room; }
    bool empty() const { return used == 0; }

    // Room for `n` more bytes at the end; commit() then counts what was written there.
    char* prepare(size_t n)
    {
        if (room - used < n)
            grow(used + n);
        return bytes.get() + used;
    }
    void commit(size_t n) { used += n; }

    void assign(const char* from, size_t n)
    {
        used = 0;
        if (n)
            std::memcpy(prepare(n), from, n);
        used = n;
    }
    void append(const char* from, size_t n)
    {
        if (n) {
            std::memcpy(prepare(n), from, n);
            used += n;
        }
    }
    // Drops the first `n` bytes, moving the rest to the front.
    void consume(size_t n)
    {
        if (n >= used) {
            used = 0;
            return;
        }
        std::memmove(bytes.get(), bytes.get() + n, used - n);
        used -= n;
    }
    void resize(size_t n) { used = n <= used ? n : used; }
    void clear() { used = 0; }
    // Gives the storage back.
    void release()
    {
        bytes.reset();
        used = room = 0;
    }
    void swap(ByteBuffer& other) noexcept
    {
        std::swap(bytes, other.bytes);
        std::swap(used, other.used);
        std::swap(room, other.room);
    }

private:
    void grow(size_t atLeast)
    {
        size_t want = room ? room * 2 : 4096;
        while (want < atLeast)
            want *= 2;
        std::unique_ptr<char[]> bigger(new char[want]);
        if (used)
            std::memcpy(bigger.get(), bytes.get(), used);
        bytes = std::move(bigger);
        room = want;
    }

    std::unique_ptr<char[]> bytes;
    size_t used = 0;
    size_t room = 0;
};

} // namespace vxnet
