#pragma once
// Run-on-GL-thread queue. Any thread may post a callable; the GL thread drains the queue once
// per frame (the director calls drain()). Callables posted while a drain is running, including
// by the callables themselves, wait for the next drain, so one frame never loops forever.
// An exception thrown by a callable is caught and logged; the remaining callables still run.
//
// Threads: the pending list is guarded by `mutex_`; drain() runs the callables without holding it.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace e2d {

class GlThreadQueue {
public:
    using Task = std::function<void()>;

    GlThreadQueue() = default;
    GlThreadQueue(const GlThreadQueue&) = delete;
    GlThreadQueue& operator=(const GlThreadQueue&) = delete;

    // The process-wide queue drained by the director every frame.
    static GlThreadQueue& instance();

    // Queues `task` for the next drain. Safe from any thread; empty functions are ignored.
    void post(Task task);

    // Runs every callable queued before this call, in posting order. Returns how many ran.
    size_t drain();

    // Number of callables waiting for the next drain.
    size_t pending() const;

    // Drops everything waiting without running it (used at shutdown).
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

} // namespace e2d
