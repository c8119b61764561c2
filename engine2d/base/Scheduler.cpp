/*
 * Runs per-frame callbacks and timers for opaque target pointers from a single update() call per
 * frame. Entries live in two lists; a tick copies both into snapshots and runs the copies that are
 * still alive and whose target is not paused, updates first. Removal only clears an entry's alive
 * flag and sets dirty_, and purge() erases dead entries at the end of a tick, so callbacks can
 * change the lists in mid-tick. Pausing is a property of the target, kept in its own set.
 */
#include "base/Scheduler.h"

#include "services/Log.h"

#include <algorithm>
#include <exception>

namespace e2d {

namespace {
// Float frame deltas summed in double land a hair short of round intervals (30 x 1/30 s);
// a timer due within this margin fires now rather than a frame late.
constexpr double kDueMargin = 1e-6;
} // namespace

// Nothing a callback throws gets past this point: an exception leaving update() would skip the
// remaining entries and leave ticking_ set, so later ticks would be taken for nested ones.
void Scheduler::call(const Callback& callback, float dt, const char* what) {
    try {
        callback(dt);
    } catch (const std::exception& e) {
        engineLog("scheduler: %s failed: %s", what, e.what());
    } catch (...) {
        engineLog("scheduler: %s failed", what);
    }
}

void Scheduler::update(float dt) {
    // A negative delta would take back time the timers have already counted.
    if (dt < 0.f) dt = 0.f;
    // Snapshots: entries added during the tick are not in them, removed ones are marked dead.
    // They also keep every entry (and so its callback) alive while it runs.
    std::vector<std::shared_ptr<Update>> nestedUpdates;
    std::vector<std::shared_ptr<Timer>> nestedTimers;
    // A callback may call update() itself. The nested tick fills its own vectors, because
    // refilling the member snapshots would invalidate the loops of the outer tick that are still
    // running.
    const bool outer = !ticking_;
    std::vector<std::shared_ptr<Update>>& updates = outer ? updateSnapshot_ : nestedUpdates;
    std::vector<std::shared_ptr<Timer>>& timers = outer ? timerSnapshot_ : nestedTimers;
    ticking_ = true;
    updates.assign(updates_.begin(), updates_.end());
    timers.assign(timers_.begin(), timers_.end());
    for (const auto& u : updates) {
        // Tested right before the call, so an entry unscheduled or a target paused by an earlier
        // callback of this tick is already skipped.
        if (!u->alive || paused_.count(u->target)) continue;
        call(u->callback, dt, "update");
    }
    for (const auto& t : timers) {
        if (!t->alive || paused_.count(t->target)) continue;
        runTimer(*t, dt);
    }
    // Emptied (capacity kept) so entries unscheduled meanwhile are freed now, not next tick.
    updates.clear();
    timers.clear();
    if (outer) ticking_ = false;
    if (dirty_) purge();
}

// With interval 0.1 and dt 0.25 the loop fires twice, hands over 0.1 each time and keeps about
// 0.05 for the next tick.
void Scheduler::runTimer(Timer& t, double dt) {
    t.elapsed += dt;
    while (t.alive && !paused_.count(t.target)) {
        double due = t.useDelay ? t.delay : t.interval;
        if (t.elapsed + kDueMargin < due) return;
        float handed;
        // With no delay pending, an every-frame timer hands over all the time gathered, including
        // what was left when its delay ran out.
        if (!t.useDelay && t.interval <= 0.0) {
            handed = static_cast<float>(t.elapsed);
            t.elapsed = 0.0;
        } else {
            handed = static_cast<float>(due);
            // Firing inside the margin can leave a tiny negative rest, which is held at 0.
            t.elapsed = std::max(0.0, t.elapsed - due);
        }
        t.useDelay = false;
        ++t.fired;
        // With repeat 2 the third firing makes fired 3 and is the last. The timer is marked dead
        // before its callback runs, so isScheduled() already answers false there.
        if (t.repeat != REPEAT_FOREVER && t.fired > t.repeat) {
            t.alive = false;
            dirty_ = true;
        }
        // The tick's snapshot keeps the timer, and so its callback, alive while it runs, even
        // when the callback unschedules or replaces itself.
        call(t.callback, handed, "timer");
        // An every-frame timer fires once per tick.
        if (t.interval <= 0.0) return;
    }
}

// std::remove_if keeps the survivors in order, and that order is the calling order of both lists.
void Scheduler::purge() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::shared_ptr<Timer>& t) { return !t->alive; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const std::shared_ptr<Update>& u) { return !u->alive; }),
                   updates_.end());
    dirty_ = false;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    if (!callback) {
        engineLog("scheduler: empty callback for key '%s' ignored", key.c_str());
        return;
    }
    // The replaced timer may stay in timers_ beside the new one until the next purge, which is why
    // lookups test alive as well as the key.
    unschedule(key, target);
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = interval > 0.f ? interval : 0.0;
    t->delay = delay > 0.f ? delay : 0.0;
    t->repeat = repeat;
    t->useDelay = delay > 0.f;
    timers_.push_back(std::move(t));
    // This stops everything else the target has scheduled too. Passing false does not resume a
    // target that is already paused.
    if (paused) paused_.insert(target);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (const auto& t : timers_) {
        if (t->alive && t->target == target && t->key == key) {
            t->alive = false;
            dirty_ = true;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (const auto& t : timers_)
        if (t->alive && t->target == target && t->key == key) return true;
    return false;
}

void Scheduler::scheduleUpdate(Callback callback, const void* target, int priority, bool paused) {
    if (!callback) return;
    unscheduleUpdate(target);
    auto u = std::make_shared<Update>();
    u->target = target;
    u->priority = priority;
    u->order = nextOrder_++;
    u->callback = std::move(callback);
    // The new entry has the highest order so far, so it lands behind those of equal priority.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), u,
                                [](const std::shared_ptr<Update>& l, const std::shared_ptr<Update>& r) {
                                    if (l->priority != r->priority) return l->priority < r->priority;
                                    return l->order < r->order;
                                });
    updates_.insert(pos, std::move(u));
    if (paused) paused_.insert(target);
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (const auto& u : updates_) {
        if (u->alive && u->target == target) {
            u->alive = false;
            dirty_ = true;
        }
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const {
    for (const auto& u : updates_)
        if (u->alive && u->target == target) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (const auto& t : timers_) {
        if (t->alive && t->target == target) {
            t->alive = false;
            dirty_ = true;
        }
    }
    unscheduleUpdate(target);
    // The pause is forgotten too, so a later object at the same address does not start out paused.
    paused_.erase(target);
}

void Scheduler::unscheduleAll() {
    // Clearing the lists instead would leave the entries in a running tick's snapshot alive, and
    // they would still be called.
    for (const auto& t : timers_) t->alive = false;
    for (const auto& u : updates_) u->alive = false;
    dirty_ = true;
    paused_.clear();
}

void Scheduler::pauseTarget(const void* target) { paused_.insert(target); }
void Scheduler::resumeTarget(const void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

} // namespace e2d
