#pragma once
// VxCowList: a list of callbacks that can be walked in place while the callbacks change
// it.
//
// A walk pins the list as it is (a Pin). A change made while a walk is pinned goes to a
// fresh copy, which later walks see, while the pinned walk goes on over the items it
// started with; a change made while nothing is pinned happens in place. So a walk costs
// no copy and no allocation, each walk sees exactly the list as it was when it began
// (as if it had copied it), and the items it calls are never moved or destroyed under
// it. A change during a walk costs one copy of the list.
//
// Single-threaded: the counts are plain integers.
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class VxCowList
{
    struct Block
    {
        std::vector<T> items;
        size_t holders = 1; // the list itself and every pin
    };

public:
    VxCowList() = default;
    ~VxCowList() { release(block); }
    VxCowList(VxCowList&& other) noexcept : block(other.block) { other.block = nullptr; }
    VxCowList& operator=(VxCowList&& other) noexcept
    {
        if (this != &other) {
            release(block);
            block = other.block;
            other.block = nullptr;
        }
        return *this;
    }
    VxCowList(const VxCowList&) = delete;
    VxCowList& operator=(const VxCowList&) = delete;

    // The items as they are when the pin is made, for as long as it lives.
    class Pin
    {
    public:
        explicit Pin(const VxCowList& list) : block(list.block)
        {
            if (block)
                ++block->holders;
        }
        ~Pin() { release(block); }
        Pin(const Pin&) = delete;
        Pin& operator=(const Pin&) = delete;

        const T* begin() const { return block ? block->items.data() : nullptr; }
        const T* end() const { return block ? block->items.data() + block->items.size() : nullptr; }
        size_t size() const { return block ? block->items.size() : 0; }

    private:
        Block* block;
    };

    const std::vector<T>& items() const
    {
        static const std::vector<T> none;
        return block ? block->items : none;
    }
    size_t size() const { return block ? block->items.size() : 0; }
    bool empty() const { return size() == 0; }

    // The items to change: copied first when a walk has them pinned.
    std::vector<T>& edit()
    {
        if (!block) {
            block = new Block();
        } else if (block->holders > 1) {
            Block* copy = new Block{block->items, 1};
            release(block);
            block = copy;
        }
        return block->items;
    }

    void clear()
    {
        if (block && block->holders > 1) {
            release(block);
            block = nullptr;
        } else if (block) {
            block->items.clear();
        }
    }

private:
    static void release(Block* b)
    {
        if (b && --b->holders == 0)
            delete b;
    }

    Block* block = nullptr;
};
