// Two players meet on the devserver in this process: this process's client "ann" and a second
// client, a process of its own ("bob", vx_join_client), which follows ann, answers every request
// yes and prints the chat lines it hears. Follows make fans, a leave turns a station off, the
// nearby list finds the other player, an invitation answered yes forms a team, team lines reach
// the team only, and a kick ends a team of two.
#include "ChildProcess.h"
#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "TempDir.h"

#include "app/VxDefaultSettings.h"
#include "net/clientPacketMgr.h"
#include "services/UserDefault.h"
#include "world/Client.h"

#include "Settings.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <thread>

using namespace vxtest;

namespace {

class FriendsAndTeams : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_settings(g_settings);
        e2d::UserDefault::setDirectory(dir.path());
        clientPacketMgr::getInstance()->clearPacket();
    }
    void TearDown() override
    {
        if (join)
            join->leave();
        join.reset();
        clientPacketMgr::getInstance()->clearPacket();
        e2d::UserDefault::destroyInstance();
    }
    // Frames of ann's client until the condition holds (false after twenty seconds).
    bool until(const std::function<bool()>& condition)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            join->frame(1.f / 30.f);
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The next chat line bob printed ("chat CHANNEL FROM: TEXT"), passing over its other lines;
    // ann's client keeps stepping meanwhile.
    std::optional<std::string> bobHears()
    {
        std::optional<std::string> heard;
        std::atomic<bool> finished{false};
        std::thread reader([&] {
            for (;;) {
                std::optional<std::string> line = bob->readLine(std::chrono::seconds(20));
                if (!line || line->rfind("chat ", 0) == 0) {
                    heard = line;
                    break;
                }
            }
            finished = true;
        });
        while (!finished) {
            join->frame(1.f / 30.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        reader.join();
        return heard;
    }
    template <class M>
    const M* saved()
    {
        return clientPacketMgr::getInstance()->find<M>();
    }
    const proto::PROTO_FRIEND_PLAYER_INFO* entryOf(bool fans, const std::string& name)
    {
        const auto* friends = saved<proto::PROTO_TOCLIENT_FRIEND>();
        if (!friends)
            return nullptr;
        for (const auto& p : fans ? friends->be_attentionlist() : friends->attentionlist())
            if (p.name() == name)
                return &p;
        return nullptr;
    }
    std::vector<std::string> teamNames()
    {
        std::vector<std::string> out;
        if (const auto* team = saved<proto::PROTO_TOCLIENT_TEAM_INFO>())
            for (const auto& m : team->teamlist())
                out.push_back(m.name());
        return out;
    }

    TempDir dir{"vxfriends-"};
    InProcessDevServer dev;
    std::unique_ptr<ClientJoin> join;
    std::unique_ptr<ChildProcess> bob;
};

TEST_F(FriendsAndTeams, FollowsStationsNearbyATeamItsLinesAndAKick)
{
    join = std::make_unique<ClientJoin>(dir.mkdir("ann"));
    ASSERT_TRUE(join->connect("127.0.0.1", dev.server->port(), "ann", ""));
    ASSERT_TRUE(join->runUntilPlaying(1.f / 30.f, 20000));
    Client& ann = *join->client();
    bob = std::make_unique<ChildProcess>(std::vector<std::string>{
        VX_JOIN_CLIENT_PATH, "127.0.0.1:" + std::to_string(dev.server->port()), "--user-dir", dir.mkdir("bob"),
        "--name", "bob", "--follow", "ann", "--answer", "yes", "--print-chat", "--timeout-ms", "60000"});

    // bob's follow makes him ann's fan; ann follows back and sees him here.
    ASSERT_TRUE(until([&] { return entryOf(true, "bob") != nullptr; }));
    ann.sendAddFriend("bob");
    ASSERT_TRUE(until([&] { return entryOf(false, "bob") != nullptr; }));
    const proto::PROTO_FRIEND_PLAYER_INFO bobEntry = *entryOf(false, "bob");
    EXPECT_EQ(devserver::DevServer::rolePid("bob"), bobEntry.friendid());
    EXPECT_EQ(1, bobEntry.station());
    EXPECT_EQ(1, bobEntry.lv());
    EXPECT_FALSE(bobEntry.headiconurl().empty());

    // Both stand at the spawn.
    ann.sendNearFriend(0);
    ASSERT_TRUE(until([&] { return saved<proto::PROTO_TOCLIENT_NEARFRIEND>() != nullptr; }));
    const auto* near = saved<proto::PROTO_TOCLIENT_NEARFRIEND>();
    ASSERT_EQ(1, near->nearplayerlist_size());
    EXPECT_EQ("bob", near->nearplayerlist(0).name());

    // A team line without a team reaches nobody; the invitation answered yes forms the team,
    // whose lines then reach bob.
    ann.sendChatMessage("anyone?", proto::CHAT_CHANNEL_TEAM, "");
    ann.sendTeam_Op(proto::TEAM_OP_JOIN, bobEntry.friendid());
    ASSERT_TRUE(until([&] { return teamNames() == std::vector<std::string>{"ann", "bob"}; }));
    ann.sendTeam_Op(proto::TEAM_OP_OPENHOME, devserver::DevServer::rolePid("ann"));
    ASSERT_TRUE(until([&] { return saved<proto::PROTO_TOCLIENT_TEAM_INFO>()->teamlist(0).homeopen(); }));
    EXPECT_FALSE(saved<proto::PROTO_TOCLIENT_TEAM_INFO>()->teamlist(1).homeopen());
    ann.sendChatMessage("to the tower", proto::CHAT_CHANNEL_TEAM, "");
    const std::optional<std::string> heard = bobHears();
    ASSERT_TRUE(heard);
    EXPECT_EQ("chat 10 ann: to the tower", *heard);

    // The leader kicks the only member: the team of two ends.
    ann.sendTeam_Op(proto::TEAM_OP_KICK, bobEntry.friendid());
    ASSERT_TRUE(until([&] { return teamNames().empty(); }));

    // bob leaves: his entry goes offline.
    bob->signal(SIGTERM);
    ASSERT_TRUE(until([&] { return entryOf(false, "bob") && entryOf(false, "bob")->station() == 0; }));
    bob->wait();
}

} // namespace
