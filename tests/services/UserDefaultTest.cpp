#include "services/UserDefault.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace e2d;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

mode_t modeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

} // namespace

TEST(UserDefault, AbsentOrUnparseableValuesGiveTheCallersDefault) {
    TempDir dir;
    UserDefault ud(dir.file("ud.txt"));
    EXPECT_TRUE(ud.getBoolForKey("gameset_map", true));
    EXPECT_FALSE(ud.getBoolForKey("gameset_map", false));
    EXPECT_EQ(ud.getIntegerForKey("gameset_sound_volume", 100), 100);
    EXPECT_FLOAT_EQ(ud.getFloatForKey("f", 2.5f), 2.5f);
    EXPECT_DOUBLE_EQ(ud.getDoubleForKey("d", -1.25), -1.25);
    EXPECT_EQ(ud.getStringForKey("login_name", "none"), "none");
    EXPECT_EQ(ud.getStringForKey("login_name"), "");
    EXPECT_FALSE(ud.hasKey("login_name"));

    // Text that is not of the asked type reads as the default rather than as garbage.
    ud.setStringForKey("k", "abc");
    EXPECT_EQ(ud.getIntegerForKey("k", 7), 7);
    EXPECT_TRUE(ud.getBoolForKey("k", true));
    EXPECT_DOUBLE_EQ(ud.getDoubleForKey("k", 3.0), 3.0);
    ud.setStringForKey("k", "12abc");
    EXPECT_EQ(ud.getIntegerForKey("k", 7), 7);
    ud.setStringForKey("k", "99999999999");
    EXPECT_EQ(ud.getIntegerForKey("k", 7), 7);
    ud.setStringForKey("k", "");
    EXPECT_EQ(ud.getIntegerForKey("k", 7), 7);
    EXPECT_TRUE(ud.hasKey("k"));
    EXPECT_EQ(ud.getStringForKey("k", "x"), "");
}

TEST(UserDefault, ValuesWrittenAsOneTypeReadAsAnother) {
    TempDir dir;
    UserDefault ud(dir.file("ud.txt"));
    struct Case {
        const char* stored;
        bool asBool;
        int asInt;
    } cases[] = {{"true", true, -5}, {"false", false, -5}, {"1", true, 1}, {"0", false, 0},
                 {"-42", true, -42}, {"2147483647", true, 2147483647}};
    for (const Case& c : cases) {
        ud.setStringForKey("key", c.stored);
        EXPECT_EQ(ud.getBoolForKey("key", true), c.asBool) << c.stored;
        EXPECT_EQ(ud.getIntegerForKey("key", -5), c.asInt) << c.stored;
    }
    ud.setIntegerForKey("GAME_LOGIN_STASION", 1);
    EXPECT_TRUE(ud.getBoolForKey("GAME_LOGIN_STASION", false));
    ud.setBoolForKey("flag", true);
    EXPECT_EQ(ud.getStringForKey("flag"), "true");
}

TEST(UserDefault, EveryTypeAndOddKeysAndValuesSurviveARestart) {
    TempDir dir;
    const std::string path = dir.file("ud.txt");
    const std::vector<std::pair<std::string, std::string>> odd = {
        {"plain", "value"},
        {"a=b", "c=d=e"},
        {"=", "="},
        {"multi\nline", "first\nsecond\r\nthird"},
        {"back\\slash", "ends with backslash\\"},
        {"tab\tkey", "\t"},
        {std::string("nul\0key", 7), std::string("a\0b", 3)},
        {"", "empty key"},
        {"empty value", ""},
        {"# not a comment", "\\n is not a newline"},
        {"utf8 \xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87"},
    };
    {
        UserDefault ud(path);
        ud.setBoolForKey("b", true);
        ud.setIntegerForKey("i", -123456);
        ud.setFloatForKey("f", 0.1f);
        ud.setDoubleForKey("d", 1.0 / 3.0);
        for (const auto& kv : odd) ud.setStringForKey(kv.first, kv.second);
        ud.setStringForKey("gone", "x");
        ud.deleteValueForKey("gone");
    }
    UserDefault again(path);
    EXPECT_TRUE(again.getBoolForKey("b", false));
    EXPECT_EQ(again.getIntegerForKey("i", 0), -123456);
    EXPECT_EQ(again.getFloatForKey("f", 0), 0.1f); // exact: stored with enough digits
    EXPECT_EQ(again.getDoubleForKey("d", 0), 1.0 / 3.0);
    for (const auto& kv : odd) {
        EXPECT_TRUE(again.hasKey(kv.first)) << kv.first;
        EXPECT_EQ(again.getStringForKey(kv.first, "<absent>"), kv.second) << kv.first;
    }
    EXPECT_FALSE(again.hasKey("gone"));
    // One entry per line: no raw newline from a key or value leaks into the file.
    std::string text = readFile(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), long(1 + 4 + odd.size()));
}

TEST(UserDefault, FlushReplacesTheFileWithMode0600AndNoTemporaryLeftBehind) {
    TempDir dir;
    const std::string path = dir.file("ud.txt");
    {
        std::ofstream(path) << "# user defaults 1\nold=1\n";
    }
    ::chmod(path.c_str(), 0644);
    struct stat before {};
    ::stat(path.c_str(), &before);

    UserDefault ud(path);
    EXPECT_EQ(ud.getStringForKey("old"), "1");
    ud.setStringForKey("login_token", "secret");
    EXPECT_EQ(readFile(path), "# user defaults 1\nold=1\n") << "a set alone writes nothing";
    EXPECT_TRUE(ud.flush());
    // The file was replaced, not rewritten in place, and is private to the user.
    struct stat after {};
    ::stat(path.c_str(), &after);
    EXPECT_NE(before.st_ino, after.st_ino);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(dir.entryCount(), 1u);
    EXPECT_EQ(UserDefault(path).getStringForKey("login_token"), "secret");
    EXPECT_TRUE(ud.flush()) << "nothing left to write";
}

// Sets only change memory; the writer thread takes what changed when writeBehind() asks
// (the director does once per frame), so a burst of sets on the touch path costs no file
// work there and ends up in the file together.
TEST(UserDefault, SetsReachTheFileThroughTheWriterThread) {
    TempDir dir;
    const std::string path = dir.file("ud.txt");
    UserDefault ud(path);
    for (int i = 0; i < 50; ++i) ud.setIntegerForKey("key" + std::to_string(i), i);
    EXPECT_FALSE(std::filesystem::exists(path)) << "no write on the calling thread";
    ud.writeBehind();
    // The writer thread works on its own; wait for the file it writes.
    for (int i = 0; i < 5000 && UserDefault(path).getIntegerForKey("key49", -1) != 49; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    UserDefault seen(path);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen.getIntegerForKey("key" + std::to_string(i), -1), i);
    EXPECT_EQ(dir.entryCount(), 1u);
}

// Sets from several threads while writes are under way: nothing is lost or torn, and the
// last write holds every value.
TEST(UserDefault, SetsFromManyThreadsDuringWritesAllLand) {
    TempDir dir;
    const std::string path = dir.file("ud.txt");
    {
        UserDefault ud(path);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&ud, t] {
                for (int i = 0; i < 100; ++i)
                    ud.setStringForKey("t" + std::to_string(t) + "_" + std::to_string(i), std::to_string(i));
            });
        for (int frame = 0; frame < 50; ++frame) {
            ud.writeBehind();
            if (frame % 10 == 9) {
                EXPECT_TRUE(ud.flush());
            }
        }
        for (auto& th : threads) th.join();
        EXPECT_TRUE(ud.flush());
        UserDefault seen(path);
        for (int t = 0; t < 4; ++t)
            for (int i = 0; i < 100; ++i)
                EXPECT_EQ(seen.getStringForKey("t" + std::to_string(t) + "_" + std::to_string(i)),
                          std::to_string(i));
        ud.setStringForKey("last", "1"); // left to the destructor
    }
    EXPECT_EQ(UserDefault(path).getStringForKey("last"), "1");
}

// The process-wide store keeps what was set when the program ends normally (exit), without
// a flush or a frame.
TEST(UserDefault, ProcessWideStoreIsWrittenAtExit) {
    TempDir dir;
    // No store of this process goes into the forked child (its writer thread would not).
    UserDefault::destroyInstance();
    EXPECT_EXIT(
        {
            UserDefault::setDirectory(dir.path.string());
            UserDefault::getInstance()->setStringForKey("login_accid", "42");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(UserDefault(dir.file(UserDefault::kFileName)).getStringForKey("login_accid"), "42");
}

TEST(UserDefault, AFailedWriteKeepsTheValueAndFlushRetriesIt) {
    TempDir dir;
    const std::string path = dir.file("ud.txt");
    UserDefault ud(path);
    ud.setStringForKey("a", "1");
    ASSERT_TRUE(ud.flush());
    // Put a non-empty directory where the file lives so that the rename fails.
    std::filesystem::rename(path, dir.file("saved"));
    std::filesystem::create_directory(path);
    std::ofstream(dir.file("ud.txt/block")) << "x";

    ud.setStringForKey("b", "2");
    EXPECT_EQ(ud.getStringForKey("b"), "2");
    EXPECT_FALSE(ud.flush());
    EXPECT_EQ(dir.entryCount(), 2u) << "temporary file left behind";

    std::filesystem::remove_all(path);
    EXPECT_TRUE(ud.flush());
    UserDefault again(path);
    EXPECT_EQ(again.getStringForKey("a"), "1");
    EXPECT_EQ(again.getStringForKey("b"), "2");
}

TEST(UserDefault, UnreadableLinesAreSkippedAndTheRestLoads) {
    TempDir dir;
    const std::string path = dir.file("ud.txt");
    std::ofstream(path) << "# user defaults 1\n"
                           "good=yes\n"
                           "no separator\n"
                           "bad\\qescape=1\n"
                           "dangling=ends\\\n"
                           "\n"
                           "also=fine\n";
    UserDefault ud(path);
    EXPECT_EQ(ud.getStringForKey("good"), "yes");
    EXPECT_EQ(ud.getStringForKey("also"), "fine");
    EXPECT_FALSE(ud.hasKey("no separator"));
    EXPECT_FALSE(ud.hasKey("dangling"));
}

TEST(UserDefault, ProcessWideStoreLivesInTheConfiguredDirectory) {
    TempDir dir, other;
    UserDefault::destroyInstance();
    UserDefault::setDirectory(dir.path.string());
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey("serverlist_id", "7");
    EXPECT_EQ(store->filePath(), dir.file(UserDefault::kFileName));
    // Moving the directory while the store is open keeps the open store (and pointers to it).
    UserDefault::setDirectory(other.path.string());
    EXPECT_EQ(UserDefault::getInstance(), store);
    EXPECT_EQ(store->getStringForKey("serverlist_id"), "7");
    UserDefault::destroyInstance();
    EXPECT_EQ(UserDefault::getInstance()->filePath(), other.file(UserDefault::kFileName));
    EXPECT_FALSE(UserDefault::getInstance()->hasKey("serverlist_id"));
    UserDefault::destroyInstance();
    UserDefault::setDirectory(dir.path.string());
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("serverlist_id"), "7");
    UserDefault::destroyInstance();
    UserDefault::setDirectory("");
}
