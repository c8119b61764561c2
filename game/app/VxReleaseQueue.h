#pragma once
// Objects whose deletion is spread over frames: each one is freed, in the order it was
// queued, by a later releaseOne() on the GL thread (one a frame), or all at once by
// releaseAll(). Used for the heavy owners of a world connection (camera, definition stores,
// texture and shader sources), which make GL and scene calls when freed and so must be
// freed on the GL thread, yet should not all be freed in one frame.
//
// Threads: GL thread only.
#include <deque>
#include <functional>
#include <memory>
#include <utility>

class VxReleaseQueue
{
public:
    VxReleaseQueue() = default;
    VxReleaseQueue(const VxReleaseQueue&) = delete;
    VxReleaseQueue& operator=(const VxReleaseQueue&) = delete;
    ~VxReleaseQueue() { releaseAll(); }

    // Takes over a held object (a null one is not queued).
    template <class T, class D>
    void push(std::unique_ptr<T, D> object)
    {
        if (!object)
            return;
        std::shared_ptr<T> held(std::move(object));
        m_pending.push_back([held]() mutable { held.reset(); });
    }
    template <class T>
    void push(std::shared_ptr<T> object)
    {
        if (!object)
            return;
        m_pending.push_back([held = std::move(object)]() mutable { held.reset(); });
    }

    // Frees the oldest object; false when there was none.
    bool releaseOne()
    {
        if (m_pending.empty())
            return false;
        std::function<void()> release = std::move(m_pending.front());
        m_pending.pop_front();
        release();
        return true;
    }
    void releaseAll()
    {
        while (releaseOne()) {
        }
    }
    size_t size() const { return m_pending.size(); }

private:
    std::deque<std::function<void()>> m_pending;
};
