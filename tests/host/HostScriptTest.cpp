// The host's frame statistics on handed-in times, and the script's verbs as read.

#include "FrameStats.h"
#include "HostScript.h"

#include "TempDir.h"

#include <gtest/gtest.h>

TEST(FrameStats, PeriodsGivePercentilesTheLongestAndTheFramesOver50Ms) {
    vxtest::TempDir dir("vxstats-");
    FrameStats stats;
    std::string error;
    ASSERT_TRUE(stats.open(dir.file("frames.txt"), error)) << error;
    // Eight frames of 30 ms, one of 60 and one of 100, each busy 10 ms.
    const double periodsMs[] = {30, 30, 60, 30, 30, 100, 30, 30, 30, 30};
    double start = 5.0;
    stats.frame(start, 0.010); // the first frame only starts the clock
    for (double ms : periodsMs) {
        start += ms / 1000.0;
        stats.frame(start, 0.010);
    }
    const FrameStats::Summary s = stats.summary();
    EXPECT_EQ(s.frames, 10);
    EXPECT_NEAR(s.meanFps, 10 / 0.400, 1e-6);
    EXPECT_NEAR(s.p50Ms, 30, 1e-6);
    EXPECT_NEAR(s.p95Ms, 100, 1e-6);
    EXPECT_NEAR(s.p99Ms, 100, 1e-6);
    EXPECT_NEAR(s.longestMs, 100, 1e-6);
    EXPECT_EQ(s.over50, 2);
    EXPECT_NEAR(s.meanBusyMs, 10, 1e-6);
    EXPECT_EQ(stats.summaryLine(), "10 frames, 25.0 fps, p50 30.0 ms, p95 100.0 ms, p99 100.0 ms, longest 100.0 ms, "
                                   "2 over 50 ms, mean busy 10.0 ms");

    // A new stretch: the summary starts again, the periods still run on from the last frame.
    stats.restart();
    EXPECT_EQ(stats.summary().frames, 0);
    EXPECT_EQ(stats.summary().longestMs, 0);
    stats.frame(start + 0.040, 0.020);
    EXPECT_EQ(stats.summary().frames, 1);
    EXPECT_NEAR(stats.summary().p99Ms, 40, 1e-6);
    stats.close();

    const std::string text = dir.read("frames.txt");
    EXPECT_EQ(text.rfind("# frame period_ms busy_ms\n1 0.000 10.000\n2 30.000 10.000\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n# 10 frames, 25.0 fps, p50 30.0 ms"), std::string::npos) << text;
    EXPECT_NE(text.find("\n12 40.000 20.000\n"), std::string::npos) << text;
    EXPECT_FALSE(stats.open(dir.file("no/such/folder/frames.txt"), error));
    EXPECT_NE(error.find("no/such/folder/frames.txt"), std::string::npos) << error;
}

TEST(HostScript, ReadsTheRejoinStatisticsAndMemoryVerbsAndRefusesThemMisshapen) {
    const char* good[] = {"rejoin", "frame-stats", "memory after-10", "  rejoin  ", "shot /tmp/x.png"};
    for (const char* line : good) {
        HostScript script;
        std::string error;
        EXPECT_TRUE(script.loadText(line, error)) << line << ": " << error;
    }
    const char* bad[] = {"rejoin now", "frame-stats all", "memory", "memory a b", "rejoins"};
    for (const char* line : bad) {
        HostScript script;
        std::string error;
        EXPECT_FALSE(script.loadText(std::string("wait 1\n") + line, error)) << line;
        EXPECT_EQ(error.rfind("script line 2: cannot read", 0), 0u) << error;
    }
}

TEST(HostScript, ReadsThePrivateLineAndChatWaitVerbsAndRefusesThemMisshapen) {
    const char* good[] = {"tell ann meet at the tower", "tell ann hi", "reply on my way", "wait-chat ben is here",
                          "wait-chat x"};
    for (const char* line : good) {
        HostScript script;
        std::string error;
        EXPECT_TRUE(script.loadText(line, error)) << line << ": " << error;
    }
    // A private line needs a receiver and a text; a reply and a wait need a text.
    const char* bad[] = {"tell", "tell ann", "reply", "wait-chat", "wait-chat   "};
    for (const char* line : bad) {
        HostScript script;
        std::string error;
        EXPECT_FALSE(script.loadText(std::string("wait 1\n") + line, error)) << line;
        EXPECT_EQ(error.rfind("script line 2: cannot read", 0), 0u) << error;
    }
}
