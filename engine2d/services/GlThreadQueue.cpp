/*
 * Hands callables from any thread to the one that calls drain(), through a vector guarded by
 * mutex_. drain() and clear() both swap that vector out under the lock and deal with its contents
 * after releasing it.
 */
#include "services/GlThreadQueue.h"

#include "services/Log.h"

#include <exception>

namespace e2d {

GlThreadQueue& GlThreadQueue::instance() {
    static GlThreadQueue queue;
    return queue;
}

void GlThreadQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t GlThreadQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(tasks_);
    }
    // The lock is free here, so a task may call post(): with 3 queued and one posting another,
    // drain() returns 3 and leaves 1 pending.
    for (Task& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            e2d::log("GlThreadQueue: task threw: %s", e.what());
        } catch (...) {
            e2d::log("GlThreadQueue: task threw a non-standard exception");
        }
    }
    return batch.size();
}

size_t GlThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void GlThreadQueue::clear() {
    std::vector<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped.swap(tasks_);
    }
    // Destroy outside the lock: a callable's captures may post again from their destructors.
}

} // namespace e2d
