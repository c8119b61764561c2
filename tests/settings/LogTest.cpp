#include "log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

class RecordingOutput : public ILogOutput
{
public:
    using ILogOutput::printLog;
    void printLog(const std::string& line, LogMessageLevel level) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
        levels.push_back(level);
    }
    std::vector<std::string> lines;
    std::vector<LogMessageLevel> levels;
    std::mutex mutex;
};

struct LogTest : ::testing::Test
{
    RecordingOutput out;
    void SetUp() override { log_register_thread("testmain"); }
    void TearDown() override
    {
        log_remove_output(&out);
        log_deregister_thread();
    }
};

TEST_F(LogTest, LinesReachOnlyTheOutputsOfTheirLevel)
{
    log_add_output(&out, LMT_INFO);
    log_add_output(&out, LMT_INFO);  // a second attach changes nothing
    errorstream << "an error" << std::endl;
    infostream << "count=" << 3 << ", ok" << std::endl;
    verbosestream << "chatter" << std::endl;
    EXPECT_EQ(out.lines, (std::vector<std::string>{"INFO[testmain]: count=3, ok"}));
    EXPECT_EQ(out.levels, (std::vector<LogMessageLevel>{LMT_INFO}));
}

TEST_F(LogTest, MaxLevelAllLevelsAndRemoval)
{
    log_add_output_maxlev(&out, LMT_ACTION);
    errorstream << "e" << std::endl;
    actionstream << "a" << std::endl;
    infostream << "i" << std::endl;
    EXPECT_EQ(out.lines, (std::vector<std::string>{"ERROR[testmain]: e", "ACTION[testmain]: a"}));

    out.lines.clear();
    log_add_output_all_levs(&out);
    verbosestream << "v" << std::endl;
    EXPECT_EQ(out.lines, (std::vector<std::string>{"VERBOSE[testmain]: v"}));

    out.lines.clear();
    log_remove_output(&out);
    errorstream << "gone" << std::endl;
    EXPECT_TRUE(out.lines.empty());
}

TEST_F(LogTest, LineIsCutAtEachNewlineAndAtFlush)
{
    log_add_output(&out, LMT_ERROR);
    errorstream << "one\ntwo\n";
    errorstream << "partial";
    EXPECT_EQ(out.lines.size(), 2u);  // nothing for an unfinished line yet
    errorstream << std::flush;
    errorstream << std::flush;         // nothing pending: no empty line
    EXPECT_EQ(out.lines, (std::vector<std::string>{"ERROR[testmain]: one", "ERROR[testmain]: two",
                                                   "ERROR[testmain]: partial"}));
}

TEST_F(LogTest, ThreadsNeverMixTheirLines)
{
    log_add_output(&out, LMT_ACTION);
    const int threads = 4, perThread = 300;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            log_register_thread("worker" + std::to_string(t));
            for (int i = 0; i < perThread; ++i)
                actionstream << "t" << t << " line " << i << " " << std::string(20, char('a' + t)) << std::endl;
            log_deregister_thread();
        });
    }
    for (std::thread& w : workers)
        w.join();

    ASSERT_EQ(out.lines.size(), static_cast<size_t>(threads * perThread));
    std::set<std::string> want;
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < perThread; ++i)
            want.insert("ACTION[worker" + std::to_string(t) + "]: t" + std::to_string(t) + " line " +
                        std::to_string(i) + " " + std::string(20, char('a' + t)));
    EXPECT_EQ(std::set<std::string>(out.lines.begin(), out.lines.end()), want);
}

TEST_F(LogTest, UnnamedThreadIsMarked)
{
    log_add_output(&out, LMT_ERROR);
    std::thread([] { errorstream << "x" << std::endl; }).join();
    EXPECT_EQ(out.lines, (std::vector<std::string>{"ERROR[?]: x"}));
}

}  // namespace
