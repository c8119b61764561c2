// Two players' programs against the devserver, each a process of its own: one gives the other
// the first stack of its bag through the gift screen the server opens ("/gift NAME"), with a
// message that reaches both as a private line; then, with the chat app installed by setting,
// it shares a screenshot to the chat app and through ShareSDK: both pictures are PNG files in
// its user folder's "shares/" and the server counts each share under its platform.
#include "BuildPaths.h"
#include "ChildProcess.h"
#include "ScriptedServer.h"
#include "SqliteFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <sstream>

using vxtest::ChildProcess;

using vxtest::fileText;

namespace {

std::vector<std::string> filesIn(const std::string& folder)
{
    std::vector<std::string> out;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.')
                out.push_back(folder + "/" + entry->d_name);
        ::closedir(dir);
    }
    return out;
}

class HostGifts : public ::testing::Test {
protected:
    // `driver` "--headless" draws (the screenshot share needs a frame), "--null" does not.
    std::vector<std::string> player(const std::string& address, const std::string& name, const std::string& script,
                                    const std::string& driver, std::vector<std::string> more = {})
    {
        std::vector<std::string> argv{VOXELHEIM_BINARY, driver, "--assets", vxtest::packDir(), "--user-dir",
                                      dir.file("user-" + name), "--join", address, "--name", name, "--script",
                                      dir.write(name + ".script", script)};
        argv.insert(argv.end(), more.begin(), more.end());
        return argv;
    }
    bool logSays(const std::string& text)
    {
        return waitUntil([&] { return fileText(dir.file("devserver.log")).find(text) != std::string::npos; },
                         std::chrono::seconds(90));
    }
    vxtest::TempDir dir{"vxhostgifts-"};
};

} // namespace

TEST_F(HostGifts, AGiftMovesTheStackWithItsMessageAndSharedScreenshotsAreKeptAndCounted)
{
    ChildProcess server({VX_DEVSERVER_PATH, "--port", "0", "--radius", "1"}, dir.file("devserver.log"));
    const std::optional<std::string> address = server.readLine();
    ASSERT_TRUE(address);

    ChildProcess ann(
        player(*address, "ann", "wait-playing\nwait-chat ben is here\nwait-chat A pick for you\n", "--null"),
        dir.file("ann.log"));
    ASSERT_TRUE(logSays("\"ann\" is playing")) << fileText(dir.file("devserver.log"));
    const std::string ben =
        "wait-playing\n"
        "chat ben is here\n"
        "chat /gift ann\n"
        "wait-shown giftgiving\n"
        "wait 0.8\n"
        "tap giftgiving ItemTemplate\n"
        "tap giftgiving textfield_entermsg_editbox\n"
        "type A pick for you\n"
        "return\n"
        // The screen takes touches again a tenth of a second after editing ends.
        "wait 0.3\n"
        "tap giftgiving btn_send\n"
        "wait-shown show_message\n"
        "wait 0.5\n"
        "tap show_message btn_ok\n"
        "wait-hidden giftgiving\n"
        "wait-chat A pick for you\n"
        "tap main btn_more\n"
        "wait 0.6\n"
        "tap main game_share_btn\n"
        "wait-shown qrcord_share\n"
        "wait 0.6\n"
        "tap qrcord_share game_share_btn\n"
        "wait-shown qh_share\n"
        "wait 1.2\n"
        "tap qh_share qh_session_btn\n"
        "wait 0.3\n"
        "tap qh_share btn_shareshare\n"
        "wait 0.5\n";
    ChildProcess giver(player(*address, "ben", ben, "--headless", {"--set", "chat_app_installed=true"}),
                       dir.file("ben.log"));
    EXPECT_EQ(giver.wait(std::chrono::seconds(240)), 0) << fileText(dir.file("ben.log"));
    EXPECT_EQ(ann.wait(std::chrono::seconds(120)), 0) << fileText(dir.file("ann.log"));

    const std::string log = fileText(dir.file("devserver.log"));
    // The bag's first stack is the stone pick.
    EXPECT_NE(std::string::npos, log.find("gave 1 default:pick_stone to ann")) << log;
    EXPECT_NE(std::string::npos, log.find("shared on \"qh:session\" (1 shares)")) << log;
    EXPECT_NE(std::string::npos, log.find("shared on \"share_type:2\" (2 shares)")) << log;
    const std::vector<std::string> shares = filesIn(dir.file("user-ben/shares"));
    ASSERT_EQ(2u, shares.size());
    for (const std::string& file : shares)
        EXPECT_EQ(0u, fileText(file).rfind("\x89PNG\r\n\x1a\n", 0)) << file;
    // The message is a private line from ben in ann's chat store.
    vxtest::SqliteFile store(dir.file("user-ann/data/client/chatdb/w_data.db"));
    const std::vector<std::string> logs =
        store.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'LOG\\_%' ESCAPE '\\'");
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ((std::vector<std::string>{"A pick for you:1"}),
              store.column("SELECT message || ':' || isreceive FROM " + logs[0] + " WHERE playername = 'ben'"));
}
