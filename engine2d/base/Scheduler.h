#pragma once
// The scheduler: per-frame updates ordered by priority and keyed timers, both per target.
//
// A tick runs the updates in ascending priority (equal priorities in order of scheduling), then
// the timers in order of scheduling. The action manager's update sits at PRIORITY_SYSTEM, below
// every priority user code may pick, so actions always step first.
//
// Timers: a timer fires first after `delay` (when a delay is given) or after `interval`, then
// every `interval`; it fires `repeat + 1` times in all, or for ever with REPEAT_FOREVER. Time
// left over after a firing carries into the next interval, so timers do not drift with the
// frame rate; a long frame fires a timer as many times as intervals passed, each call handed
// the interval. An interval of 0 fires every frame with that frame's dt.
//
// Callbacks may schedule and unschedule anything, themselves included: an entry added during a
// tick first runs on the next tick, and an entry removed during a tick is not called again.
// An exception from a callback is logged and the tick goes on.
//
// A paused target's updates and timers neither run nor count time.
//
// Threads: GL thread only.

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace e2d {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;

    static constexpr int PRIORITY_SYSTEM = INT_MIN;
    // The lowest priority user code may use.
    static constexpr int PRIORITY_NON_SYSTEM_MIN = INT_MIN + 1;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void update(float dt);

    // Keyed timer on `target`. Scheduling an existing (target, key) replaces that timer. With
    // `paused` the target is paused (as when a node not yet in the running scene schedules).
    void schedule(Callback callback, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.f, paused, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // The per-frame update of `target` (one per target; scheduling again replaces it).
    void scheduleUpdate(Callback callback, const void* target, int priority, bool paused);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    void unscheduleAllForTarget(const void* target);
    // Everything, the system update (action manager) included.
    void unscheduleAll();

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

private:
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        unsigned repeat;
        unsigned fired = 0;
        double elapsed = 0.0;
        bool useDelay;
        bool alive = true;
    };
    struct Update {
        const void* target;
        int priority;
        uint64_t order;
        Callback callback;
        bool alive = true;
    };

    void runTimer(Timer& timer, double dt);
    void purge();
    static void call(const Callback& callback, float dt, const char* what);

    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::shared_ptr<Update>> updates_; // sorted by (priority, order)
    std::unordered_set<const void*> paused_;
    uint64_t nextOrder_ = 0;
    bool dirty_ = false;
    // The tick's snapshots, kept between ticks so a steady frame does not allocate them anew;
    // a tick started from inside a callback uses its own.
    std::vector<std::shared_ptr<Update>> updateSnapshot_;
    std::vector<std::shared_ptr<Timer>> timerSnapshot_;
    bool ticking_ = false;
};

} // namespace e2d
