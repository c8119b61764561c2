/*
 * Checks the queue that takes tasks from any thread and runs them on the thread that calls
 * drain(). Tasks wait in the order they were posted until a drain runs those already there; what
 * they post themselves waits for the next one. The tests read drain()'s return value as the number
 * of tasks run and pending() as the number still waiting. Failures inside tasks are observed
 * through the log, which a small helper redirects while it lives.
 */
#include "services/GlThreadQueue.h"
#include "services/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace e2d;

namespace {

// Captures log lines for the lifetime of the fixture.
struct LogCapture {
    // Guards the lines, since a sink may be called from whichever thread logs.
    std::mutex m;
    std::vector<std::string> lines;
    LogCapture() {
        e2d::setLogSink([this](const std::string& l) {
            std::lock_guard<std::mutex> lock(m);
            lines.push_back(l);
        });
    }
    // The sink holds a pointer to this object, so it must be removed before the object goes away.
    ~LogCapture() { e2d::setLogSink(nullptr); }
};

} // namespace

TEST(GlThreadQueue, PostsFromManyThreadsKeepEachThreadsOrderAndRunOnTheDrainingThread) {
    GlThreadQueue queue;
    constexpr int kThreads = 6, kPerThread = 200;
    std::map<int, std::vector<int>> seen; // touched only on the draining thread
    std::vector<std::thread::id> runners;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop changes it while the threads are already
        // running.
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i)
                queue.post([&, t, i] {
                    seen[t].push_back(i);
                    runners.push_back(std::this_thread::get_id());
                });
        });
    }
    // Releases all producers at once, so that their posts really overlap.
    go = true;
    // Drain while the producers are still posting, as the director does frame after frame.
    size_t ran = 0;
    // Runs until all 6 * 200 = 1200 tasks have been counted, however they are split over the
    // drains.
    while (ran < size_t(kThreads * kPerThread)) {
        ran += queue.drain();
        if (ran == 0) std::this_thread::yield();
    }
    for (auto& th : threads) th.join();
    // Nothing is left over, so no task was queued twice.
    EXPECT_EQ(queue.drain(), 0u);

    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
    for (auto id : runners) ASSERT_EQ(id, std::this_thread::get_id());
}

TEST(GlThreadQueue, TaskPostedDuringDrainRunsNextFrame) {
    GlThreadQueue queue;
    std::vector<std::string> order;
    // Three levels deep: each drain may go down only one level, so a task that keeps reposting
    // itself cannot hold up a frame.
    queue.post([&] {
        order.push_back("a");
        queue.post([&] {
            order.push_back("c");
            queue.post([&] { order.push_back("d"); });
        });
    });
    queue.post([&] { order.push_back("b"); });

    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(queue.pending(), 1u);
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(queue.drain(), 1u);
    EXPECT_EQ(order.back(), "d");
    EXPECT_EQ(queue.drain(), 0u);
}

TEST(GlThreadQueue, ThrowingTaskIsLoggedAndTheRestStillRun) {
    LogCapture capture;
    GlThreadQueue queue;
    int after = 0;
    queue.post([] { throw std::runtime_error("boom"); });
    // Not derived from std::exception, so a handler for that type alone would let it escape.
    queue.post([] { throw 42; });
    queue.post([&] { ++after; });
    EXPECT_NO_THROW(queue.drain());
    EXPECT_EQ(after, 1);
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_NE(capture.lines[0].find("boom"), std::string::npos);
}

TEST(GlThreadQueue, ClearDropsPendingWorkAndPrivateQueuesAreIndependent) {
    GlThreadQueue a, b;
    int ran = 0;
    a.post([&] { ++ran; });
    b.post([&] { ++ran; });
    a.post(nullptr); // ignored
    EXPECT_EQ(a.pending(), 1u);
    a.clear();
    EXPECT_EQ(a.drain(), 0u);
    // Clearing one queue leaves the other's task in place, so the counter ends at 1.
    EXPECT_EQ(b.drain(), 1u);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(&GlThreadQueue::instance(), &GlThreadQueue::instance());
}
