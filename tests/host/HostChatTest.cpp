// Two players' programs against the devserver, each a process of its own with its own user
// folder: they meet on the world channel and trade private lines through their scripts
// ("tell", "reply", "wait-chat"); each line is in both players' chat stores (real SQLite
// files), and the receiver's program, started again, still knows its partner and adds to the
// same conversation.

#include "ChildProcess.h"
#include "ScriptedServer.h"
#include "SqliteFile.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using vxtest::ChildProcess;

using vxtest::fileText;

namespace {

class HostChat : public ::testing::Test {
protected:
    std::vector<std::string> player(const std::string& address, const std::string& name, const std::string& script)
    {
        return {VOXELHEIM_BINARY, "--null",   "--assets", dir.mkdir("pack"), "--user-dir", dir.file("user-" + name),
                "--join",         address,    "--name",   name,              "--script",   dir.write(name + ".script", script)};
    }
    // The player's private lines with the partner, oldest first, as "text:isreceive".
    std::vector<std::string> conversation(const std::string& name, const std::string& partner)
    {
        vxtest::SqliteFile store(dir.file("user-" + name + "/data/client/chatdb/w_data.db"));
        const std::vector<std::string> logs =
            store.column("SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'LOG\\_%' ESCAPE '\\'");
        if (logs.size() != 1)
            return {"tables: " + std::to_string(logs.size())};
        return store.column("SELECT message || ':' || isreceive FROM " + logs[0] + " WHERE playername = '" + partner +
                            "' ORDER BY rowid");
    }
    bool logSays(const std::string& text)
    {
        return waitUntil([&] { return fileText(dir.file("devserver.log")).find(text) != std::string::npos; },
                         std::chrono::seconds(60));
    }
    vxtest::TempDir dir{"vxhostchat-"};
};

} // namespace

TEST_F(HostChat, TwoPlayersTradePrivateLinesThatOutliveTheReceiversRestart)
{
    ChildProcess server({VX_DEVSERVER_PATH, "--port", "0", "--radius", "1"}, dir.file("devserver.log"));
    const std::optional<std::string> address = server.readLine();
    ASSERT_TRUE(address);

    // Ann plays first, so that she hears Ben arrive on the world channel.
    ChildProcess ann(player(*address, "ann",
                            "wait-playing\nwait-chat ben is here\ntell ben meet at the tower\nwait-chat on my way\n"),
                     dir.file("ann.log"));
    ASSERT_TRUE(logSays("\"ann\" is playing")) << fileText(dir.file("devserver.log"));
    ChildProcess ben(player(*address, "ben",
                            "wait-playing\nchat ben is here\nwait-chat meet at the tower\nreply on my way\n"
                            "wait-chat on my way\n"),
                     dir.file("ben.log"));
    EXPECT_EQ(ben.wait(std::chrono::seconds(90)), 0) << fileText(dir.file("ben.log"));
    EXPECT_EQ(ann.wait(std::chrono::seconds(90)), 0) << fileText(dir.file("ann.log"));

    EXPECT_EQ((std::vector<std::string>{"meet at the tower:0", "on my way:1"}), conversation("ann", "ben"));
    EXPECT_EQ((std::vector<std::string>{"meet at the tower:1", "on my way:0"}), conversation("ben", "ann"));

    // Ben's program starts again: its reply goes to the partner its store read back, and the
    // line joins the same conversation.
    ChildProcess again(player(*address, "ben", "wait-playing\nreply still here\nwait-chat still here\n"),
                       dir.file("ben-again.log"));
    EXPECT_EQ(again.wait(std::chrono::seconds(90)), 0) << fileText(dir.file("ben-again.log"));
    EXPECT_EQ((std::vector<std::string>{"meet at the tower:1", "on my way:0", "still here:0"}),
              conversation("ben", "ann"));
}
