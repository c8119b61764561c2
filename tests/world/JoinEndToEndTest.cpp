// Joining the local game server end to end on loopback: the devserver runs as a process
// of its own, and the game controller joins it either in this process or as a process too.
#include "ChildProcess.h"
#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "DevServer.h"
#include "JoinHarness.h"
#include "LocalPlayer.h"
#include "Loopback.h"
#include "MapBlock.h"
#include "ScriptedServer.h"
#include "Settings.h"
#include "TempDir.h"
#include "WorldGenerator.h"
#include "world/Client.h"
#include "app/VxAppGame.h"
#include "app/VxDefaultSettings.h"
#include "app/VxNotificationCenter.h"
#include "services/UserDefault.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

using namespace vxtest;

namespace {

const int kSeed = 7;
const int kRadius = 1; // 3 x 3 x 3 blocks around the player
const size_t kBlocks = 27;

class JoinEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_settings(g_settings);
        e2d::UserDefault::setDirectory(dir.path());
    }
    void TearDown() override { e2d::UserDefault::destroyInstance(); }

    // Starts the devserver and returns its port (0 when it did not start).
    int startServer()
    {
        server = std::make_unique<ChildProcess>(
            std::vector<std::string>{VX_DEVSERVER_PATH, "--port", "0", "--seed", std::to_string(kSeed), "--radius",
                                     std::to_string(kRadius)},
            dir.file("devserver.log"));
        std::optional<std::string> first = server->readLine();
        if (!first || first->rfind("127.0.0.1:", 0) != 0)
            return 0;
        return std::atoi(first->c_str() + 10);
    }

    std::string serverLog() const
    {
        std::ifstream in(dir.file("devserver.log"));
        std::ostringstream os;
        os << in.rdbuf();
        return os.str();
    }

    ChildProcess joinClient(int port, const std::string& userDir, std::vector<std::string> extra = {})
    {
        std::vector<std::string> argv{VX_JOIN_CLIENT_PATH, "127.0.0.1:" + std::to_string(port), "--user-dir", userDir,
                                      "--blocks", std::to_string(kBlocks)};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return ChildProcess(argv);
    }

    TempDir dir{"vxjoin-"};
    std::unique_ptr<ChildProcess> server;
};

} // namespace

TEST_F(JoinEndToEnd, TheControllerReachesPlayingAndTheClientsMapHoldsTheBlocksTheServerSent)
{
    const int port = startServer();
    ASSERT_GT(port, 0);
    JoinHarness join(dir.mkdir("user"));
    ASSERT_TRUE(join.connect("127.0.0.1", port, "alice", "tok-alice-1"));
    ASSERT_TRUE(join.runUntilPlaying(1.0f / 30.0f, 10000));
    EXPECT_EQ(VxAppGame::STATE_PLAYING, join.controllerState());
    Client* client = join.client();
    ASSERT_NE(nullptr, client);
    EXPECT_EQ(Client::s_instance, client);
    // The player's own object comes after the blocks.
    ASSERT_TRUE(waitUntil(
        [&] { return client->getClientMap().blockCount() >= kBlocks && client->getEnv().activeObjectCount() > 0; },
        kWaitTimeout, [&] { join.frame(1.0f / 30.0f); }));
    EXPECT_EQ(kBlocks, client->getClientMap().blockCount());

    // Every node is the one the server's world holds there.
    devserver::WorldGenerator world(kSeed);
    size_t solid = 0;
    client->getClientMap().forEachBlock([&](MapBlock* block) {
        const v3s16 base = block->getPosRelative();
        for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
            for (s16 y = 0; y < MAP_BLOCKSIZE; ++y)
                for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                    const MapNode expected = world.node(base.X + x, base.Y + y, base.Z + z);
                    const MapNode got = block->getNodeNoCheck(v3s16(x, y, z));
                    ASSERT_EQ(expected.getContent(), got.getContent()) << base.X + x << "," << base.Y + y << "," << base.Z + z;
                    solid += got.getContent() != CONTENT_AIR ? 1 : 0;
                }
    });
    EXPECT_GT(solid, 0u);
    // The player's record, its own object, its inventory and its place on the ground.
    LocalPlayer* player = client->getLocalPlayer();
    EXPECT_EQ("alice", player->getName());
    EXPECT_EQ(1u, client->getEnv().activeObjectCount());
    EXPECT_TRUE(join.game().m_inWorld);
    ASSERT_NE(nullptr, player->inventory.getList("main"));
    EXPECT_EQ("default:pick_stone", player->inventory.getList("main")->getItem(0).name);
    const int ground = world.groundHeight(8, 8);
    EXPECT_FLOAT_EQ(ground * 10.0f + 5.0f, player->getPosition().Y);

    join.leave();
    // The server logged the join without the token.
    ASSERT_TRUE(waitUntil([&] { return serverLog().find("closed") != std::string::npos; }));
    const std::string log = serverLog();
    EXPECT_EQ(std::string::npos, log.find("tok-alice-1"));
    EXPECT_NE(std::string::npos, log.find("token: \"<redacted>\""));
    EXPECT_NE(std::string::npos, log.find("accid: \"alice\""));
}

TEST_F(JoinEndToEnd, AClientKilledMidJoinLeavesTheServerRunningForTheNextOne)
{
    const int port = startServer();
    ASSERT_GT(port, 0);
    {
        ChildProcess first = joinClient(port, dir.mkdir("first"), {"--hold-in-state2"});
        std::optional<std::string> line = first.readLine();
        ASSERT_TRUE(line);
        ASSERT_EQ("holding", *line);
        first.signal(SIGKILL);
        EXPECT_EQ(128 + SIGKILL, first.wait());
    }
    ASSERT_TRUE(waitUntil([&] { return serverLog().find("client 1: closed") != std::string::npos; }));
    EXPECT_TRUE(server->running());

    ChildProcess second = joinClient(port, dir.mkdir("second"));
    std::optional<std::string> line = second.readLine(std::chrono::seconds(20));
    ASSERT_TRUE(line);
    EXPECT_EQ("playing blocks=" + std::to_string(kBlocks), *line);
    EXPECT_EQ(0, second.wait());
    EXPECT_TRUE(server->running());
    EXPECT_NE(std::string::npos, serverLog().find("client 2: \"joiner\" is playing"));
}

// The server library in this process: a client that sends a broken frame is closed, and
// nobody else notices.
TEST_F(JoinEndToEnd, ABrokenFrameClosesThatClientOnly)
{
    std::ostringstream log;
    devserver::DevServerOptions options;
    options.seed = kSeed;
    options.radius = kRadius;
    devserver::DevServer devserver(options, log);
    std::string error;
    ASSERT_TRUE(devserver.listen(error)) << error;
    std::thread serving([&] { devserver.run(); });

    JoinHarness join(dir.mkdir("user"));
    ASSERT_TRUE(join.connect("127.0.0.1", devserver.port(), "bob", "tok-bob"));
    ASSERT_TRUE(join.runUntilPlaying(1.0f / 30.0f, 10000));

    const int fd = connectLoopback(devserver.port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(waitUntil([&] { return devserver.clientCount() == 2; }));
    const char broken[] = {0, 0, 0, 2}; // a length that cannot start a frame
    ASSERT_EQ(4, ::send(fd, broken, 4, MSG_NOSIGNAL));
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(1, ::poll(&p, 1, 5000));
    char byte;
    EXPECT_EQ(0, ::recv(fd, &byte, 1, 0)); // the server ended the stream
    ::close(fd);
    EXPECT_TRUE(waitUntil([&] { return devserver.clientCount() == 1; }));

    // The joined client goes on: a chat line comes back from the server.
    join.client()->sendChatMessage("hello", 4, "");
    bool echoed = false;
    addObserver("TOCLIENT_CHAT_MESSAGE", [&](void*) { echoed = true; }, &echoed);
    EXPECT_TRUE(waitUntil([&] { return echoed; }, kWaitTimeout, [&] { join.frame(1.0f / 30.0f); }));
    removeObserver(&echoed);
    EXPECT_EQ(1, devserver.playingCount());

    join.leave();
    devserver.stop();
    serving.join();
    EXPECT_NE(std::string::npos, log.str().find("broken frame of length 2"));
}
