#pragma once
// Replaces the global allocation functions of the test program so that a test can watch its
// heap use. Include this header in exactly one source file of a test program (the
// definitions below may exist only once in a program):
//
//   vxtest::AllocationWatch watch;   // counts from here
//   work();
//   watch.stop();
//   EXPECT_EQ(watch.count(), 0u);     // allocations made
//   EXPECT_LT(watch.largest(), 1u << 20); // the largest single request, in bytes
//
// Every form of operator new and delete is replaced, so that what one form allocates another
// may free. Memory taken with malloc directly (C libraries) is not seen.

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace vxtest {

namespace allocation {
inline std::atomic<bool> watching{false};
inline std::atomic<size_t> count{0};
inline std::atomic<size_t> largest{0};

inline void* allocate(std::size_t size)
{
    if (watching.load(std::memory_order_relaxed)) {
        count.fetch_add(1, std::memory_order_relaxed);
        size_t seen = largest.load(std::memory_order_relaxed);
        while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
        }
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace allocation

// Watches the heap from construction to stop() (or destruction). One at a time.
class AllocationWatch {
public:
    AllocationWatch()
    {
        allocation::count = 0;
        allocation::largest = 0;
        allocation::watching = true;
    }
    ~AllocationWatch() { stop(); }
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;

    void stop() { allocation::watching = false; }
    size_t count() const { return allocation::count.load(); }
    size_t largest() const { return allocation::largest.load(); }
};

} // namespace vxtest

void* operator new(std::size_t size) { return vxtest::allocation::allocate(size); }
void* operator new[](std::size_t size) { return vxtest::allocation::allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return vxtest::allocation::allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
