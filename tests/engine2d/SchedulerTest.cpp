// Keyed timers (interval, repeat, delay, once), per-frame updates by priority, changes made
// from inside callbacks, and paused targets.

#include "base/Scheduler.h"
#include "services/Log.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace e2d;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Drives a Scheduler by hand: each test registers callbacks against a target and a key, calls
// update with chosen frame lengths, and compares what ran with what was expected. Nothing here
// waits on a real clock, so time passes only through the values given to update. These two ints
// serve purely as identities: their addresses are the targets, and their values are never read.
int targetA, targetB;

// One row of the timer table. The length of firesPerFrame also sets how many frames are run, so
// trailing zeros matter: they check that a finished timer stays quiet.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    float dt;
    std::vector<int> firesPerFrame;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TimerCase. It makes a failing case print its name.
void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.name; }


class TimerTable : public ::testing::TestWithParam<TimerCase> {};

TEST_P(TimerTable, FiresOnItsSchedule) {
    const TimerCase& c = GetParam();
    Scheduler s;
    int fires = 0;
    s.schedule([&](float) { ++fires; }, &targetA, c.interval, c.repeat, c.delay, false, "key");
    std::vector<int> perFrame;
    for (size_t i = 0; i < c.firesPerFrame.size(); ++i) {
        // Reset before each update, so every entry is the count for one frame and not a running
        // total.
        fires = 0;
        s.update(c.dt);
        perFrame.push_back(fires);
    }
    EXPECT_THAT(perFrame, ElementsAreArray(c.firesPerFrame));
}

// Frames are counted from 1 but indexed from 0, so the first hit is at n - 1: everyNth(30, 90)
// sets indices 29, 59 and 89.
std::vector<int> everyNth(int n, int frames) {
    std::vector<int> v(frames, 0);
    for (int i = n - 1; i < frames; i += n) v[i] = 1;
    return v;
}

// The repeat value counts the fires after the first, so 2 gives three fires and 0 gives one. A
// delay replaces the first interval instead of adding to it: with 0.5 s delay, 0.2 s interval and
// 0.1 s frames, the fires fall on frames 5, 7 and 9. In the last case 0.35 s has room for three
// intervals, but repeat 1 stops the catch-up at two.
INSTANTIATE_TEST_SUITE_P(
    Timers, TimerTable,
    ::testing::Values(
        TimerCase{"half_second_at_quarter_frames", 0.5f, Scheduler::REPEAT_FOREVER, 0.f, 0.25f, {0, 1, 0, 1, 0, 1}},
        // Thirty 1/30 s frames sum a hair under 1 s in floating point: still fires on frame 30,
        // 60 and 90, with no drift.
        TimerCase{"one_second_at_thirty_fps", 1.f, Scheduler::REPEAT_FOREVER, 0.f, 1.f / 30.f, everyNth(30, 90)},
        TimerCase{"every_frame", 0.f, Scheduler::REPEAT_FOREVER, 0.f, 0.1f, {1, 1, 1, 1}},
        TimerCase{"repeat_two_fires_three_times", 0.1f, 2, 0.f, 0.1f, {1, 1, 1, 0, 0}},
        TimerCase{"delay_then_interval", 0.2f, Scheduler::REPEAT_FOREVER, 0.5f, 0.1f, {0, 0, 0, 0, 1, 0, 1, 0, 1}},
        TimerCase{"once_after_delay", 0.f, 0, 0.3f, 0.1f, {0, 0, 1, 0, 0, 0}},
        // A long frame catches up and the leftover carries: 0.35 -> 3 fires (0.05 left),
        // +0.35 -> 0.4 -> 4 fires.
        TimerCase{"long_frames_catch_up", 0.1f, Scheduler::REPEAT_FOREVER, 0.f, 0.35f, {3, 4, 3}},
        TimerCase{"repeat_caps_catch_up", 0.1f, 1, 0.f, 0.35f, {2, 0}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

TEST(Scheduler, IntervalTimersAreHandedTheIntervalEveryFrameTimersTheFrameDelta) {
    Scheduler s;
    std::vector<float> interval, frame;
    s.schedule([&](float dt) { interval.push_back(dt); }, &targetA, 0.1f, false, "i");
    s.schedule([&](float dt) { frame.push_back(dt); }, &targetA, 0.f, false, "f");
    s.update(0.25f);
    EXPECT_THAT(interval, ElementsAre(0.1f, 0.1f));
    EXPECT_THAT(frame, ElementsAre(0.25f));
}

// A timer is identified by key and target together. Each counter ends at the number of ticks its
// timer lived through: a1 is removed after one, a2 after two, and b sees all three.
TEST(Scheduler, UnscheduleStopsTimersByKeyOrTarget) {
    Scheduler s;
    int a1 = 0, a2 = 0, b = 0;
    s.schedule([&](float) { ++a1; }, &targetA, 0.f, false, "one");
    s.schedule([&](float) { ++a2; }, &targetA, 0.f, false, "two");
    s.schedule([&](float) { ++b; }, &targetB, 0.f, false, "one");
    s.update(0.1f);
    s.unschedule("one", &targetA);
    EXPECT_FALSE(s.isScheduled("one", &targetA));
    EXPECT_TRUE(s.isScheduled("one", &targetB)); // same key, other target: untouched
    s.update(0.1f);
    s.unscheduleAllForTarget(&targetA);
    s.update(0.1f);
    EXPECT_EQ(a1, 1);
    EXPECT_EQ(a2, 2);
    EXPECT_EQ(b, 3);
}

TEST(Scheduler, FinishedTimersAreNoLongerScheduled) {
    Scheduler s;
    // Interval 0 with repeat 0 and a 0.2 s delay: the first 0.1 s tick leaves it waiting, the
    // second fires it and removes it.
    s.schedule([](float) {}, &targetA, 0.f, 0, 0.2f, false, "once");
    s.update(0.1f);
    EXPECT_TRUE(s.isScheduled("once", &targetA));
    s.update(0.1f);
    EXPECT_FALSE(s.isScheduled("once", &targetA));
}

TEST(Scheduler, UpdatesRunByPriorityTiesInArrivalOrderSystemFirst) {
    Scheduler s;
    std::vector<std::string> order;
    // Each update gets its own target, because unscheduleUpdate is given nothing but the target to
    // tell updates apart.
    int t[6] = {};
    s.scheduleUpdate([&](float) { order.push_back("5"); }, &t[0], 5, false);
    s.scheduleUpdate([&](float) { order.push_back("0a"); }, &t[1], 0, false);
    s.scheduleUpdate([&](float) { order.push_back("-100"); }, &t[2], -100, false);
    s.scheduleUpdate([&](float) { order.push_back("0b"); }, &t[3], 0, false);
    s.scheduleUpdate([&](float) { order.push_back("min+1"); }, &t[4], Scheduler::PRIORITY_NON_SYSTEM_MIN, false);
    s.scheduleUpdate([&](float) { order.push_back("system"); }, &t[5], Scheduler::PRIORITY_SYSTEM, false);
    s.update(0.1f);
    // Lower numbers run first. The registration order differs from this one, so only sorting by
    // priority can produce it; "0a" before "0b" shows that equal priorities keep their arrival
    // order.
    EXPECT_THAT(order, ElementsAre("system", "min+1", "-100", "0a", "0b", "5"));
}

TEST(Scheduler, ChangesMadeDuringATickApplyFromTheNextTick) {
    Scheduler s;
    std::vector<std::string> calls;
    int t[3] = {};
    // The first timer unschedules the third (due this tick) and schedules a new one.
    s.schedule(
        [&](float) {
            calls.push_back("first");
            // Removal holds at once, even for a timer still due in this tick, while the timer
            // added on the next line has to wait for the following tick.
            s.unschedule("third", &t[2]);
            s.schedule([&](float) { calls.push_back("added"); }, &t[1], 0.f, false, "added");
        },
        &t[0], 0.f, 0, 0.f, false, "first");
    s.schedule([&](float) { calls.push_back("third"); }, &t[2], 0.f, false, "third");
    // An update that unschedules itself runs once.
    s.scheduleUpdate(
        [&](float) {
            calls.push_back("update");
            s.unscheduleUpdate(&t[0]);
        },
        &t[0], 0, false);

    s.update(0.1f);
    // The update runs ahead of the timers although it was registered last. In the second tick only
    // "added" is left: "first" had repeat 0 and the update removed itself.
    EXPECT_THAT(calls, ElementsAre("update", "first"));
    calls.clear();
    s.update(0.1f);
    EXPECT_THAT(calls, ElementsAre("added"));
}

TEST(Scheduler, RescheduleFromInsideItsOwnCallbackReplacesTheTimer) {
    Scheduler s;
    int old = 0, fresh = 0;
    s.schedule(
        [&](float) {
            ++old;
            // Same key and target as the running timer, so this takes its place while its callback
            // is still executing. The new interval starts counting with the next tick, which puts
            // its first fire three ticks later.
            s.schedule([&](float) { ++fresh; }, &targetA, 0.3f, false, "k");
        },
        &targetA, 0.1f, false, "k");
    s.update(0.1f); // old fires, replaces itself
    s.update(0.1f);
    s.update(0.1f);
    EXPECT_EQ(old, 1);
    EXPECT_EQ(fresh, 0); // 0.2 s into its 0.3 s interval
    s.update(0.1f);
    EXPECT_EQ(fresh, 1);
}

TEST(Scheduler, PausedTargetNeitherRunsNorCountsTime) {
    Scheduler s;
    int fires = 0, updates = 0;
    s.schedule([&](float) { ++fires; }, &targetA, 0.5f, false, "k");
    s.scheduleUpdate([&](float) { ++updates; }, &targetA, 0, false);
    s.update(0.25f);
    s.pauseTarget(&targetA);
    // These ten ticks add up to 2.5 s, five whole intervals. None of it may count: the 0.25 s from
    // before the pause is kept, and 0.25 s after the resume completes the 0.5 s.
    for (int i = 0; i < 10; ++i) s.update(0.25f);
    EXPECT_EQ(fires, 0);
    EXPECT_EQ(updates, 1);
    s.resumeTarget(&targetA);
    s.update(0.25f);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(updates, 2);
}

TEST(Scheduler, ScheduledPausedWaitsForResume) {
    Scheduler s;
    int fires = 0;
    // The true argument schedules the timer paused, and the pause then shows on the target itself
    // through isTargetPaused.
    s.schedule([&](float) { ++fires; }, &targetA, 0.f, true, "k");
    s.update(0.1f);
    EXPECT_EQ(fires, 0);
    EXPECT_TRUE(s.isTargetPaused(&targetA));
    s.resumeTarget(&targetA);
    s.update(0.1f);
    EXPECT_EQ(fires, 1);
}

TEST(Scheduler, ThrowingCallbackIsLoggedAndTheTickGoesOn) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    Scheduler s;
    int after = 0;
    s.schedule([](float) { throw std::runtime_error("boom"); }, &targetA, 0.f, false, "bad");
    s.schedule([&](float) { ++after; }, &targetB, 0.f, false, "good");
    s.update(0.1f);
    // The sink is global and refers to the local lines, so it is removed before the checks: a
    // failing ASSERT returns early and would otherwise leave the sink pointing at a destroyed
    // vector.
    setLogSink(nullptr);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("boom"));
}

} // namespace
