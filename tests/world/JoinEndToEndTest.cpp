// Joining the local game server end to end on loopback: the devserver runs as a process
// of its own, and the game controller joins it either in this process or as a process too.
#include "ChildProcess.h"
#include "ClientParts.h"
#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "DevServer.h"
#include "JoinHarness.h"
#include "LocalPlayer.h"
#include "Loopback.h"
#include "MapBlock.h"
#include "ScriptedServer.h"
#include "SqliteFile.h"
#include "ImageBytes.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "util/sha1.h"
#include "Settings.h"
#include "TempDir.h"
#include "WorldGenerator.h"
#include "world/Client.h"
#include "app/VxAppGame.h"
#include "app/VxDefaultSettings.h"
#include "app/VxNotificationCenter.h"
#include "services/UserDefault.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "render/GLView.h"
#include "porting.h"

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

namespace {

// The devserver in this process, serving a folder of media, with its log in a string.
struct InProcessServer {
    std::ostringstream log;
    std::unique_ptr<devserver::DevServer> server;
    std::thread serving;

    InProcessServer(const std::string& mediaDir, bool httpMedia)
    {
        devserver::DevServerOptions options;
        options.seed = kSeed;
        options.radius = kRadius;
        options.mediaDir = mediaDir;
        options.httpMedia = httpMedia;
        server = std::make_unique<devserver::DevServer>(options, log);
        std::string error;
        if (!server->listen(error))
            throw std::runtime_error(error);
        serving = std::thread([this] { server->run(); });
    }
    ~InProcessServer()
    {
        server->stop();
        serving.join();
    }
    // The log so far (the server thread writes it: read only once it has gone quiet).
    std::string text() const { return log.str(); }
};

std::string mediaFolder(TempDir& dir)
{
    const std::string folder = dir.mkdir("media");
    dir.write("media/grass.png", pngOfZeros(4, 4));
    dir.write("media/step.ogg", "ogg bytes");
    dir.write("media/strings.csv", "id,value\n1,one\n");
    return folder;
}

bool joinAndLoad(JoinHarness& join, int port, const std::string& name)
{
    if (!join.connect("127.0.0.1", port, name, "tok-" + name) || !join.runUntilPlaying(1.0f / 30.0f, 10000))
        return false;
    Client* client = join.client();
    return waitUntil(
        [&] { return client->getClientMap().blockCount() >= kBlocks && client->getEnv().activeObjectCount() > 0; },
        kWaitTimeout, [&] { join.frame(1.0f / 30.0f); });
}

} // namespace

// The first join takes its media over HTTP and fills the block cache; the second one, with
// the same user folder, finds its media at home and every block in the cache.
TEST_F(JoinEndToEnd, MediaComeOverHttpAndASecondJoinTakesMediaAndBlocksFromItsCaches)
{
    InProcessServer dev(mediaFolder(dir), true);
    ASSERT_GT(dev.server->httpPort(), 0);
    const std::string user = dir.mkdir("user");
    {
        JoinHarness join(user);
        ASSERT_TRUE(joinAndLoad(join, dev.server->port(), "alice"));
        EXPECT_EQ(3, dev.server->mediaRequestCount());
        EXPECT_EQ(4, dev.server->httpRequestCount()); // the hash set and three files
        EXPECT_EQ(static_cast<int>(kBlocks), dev.server->fullBlockCount());
        for (const char* name : {"grass.png", "step.ogg", "strings.csv"}) {
            const std::string data = dir.read(std::string("media/") + name);
            EXPECT_EQ(data, dir.read("user/cache/media/" + sha1_hex(data))) << name;
            EXPECT_EQ(sha1_hex(data), join.client()->getHashFileName(name));
        }
        EXPECT_EQ(3u * 80u, dir.read("user/cache/media/" + sha1_hex("resfiletable.bin")).size());
        // The server hears of every block taken before the client goes (and its cache commits).
        ASSERT_TRUE(waitUntil([&] { return dev.server->acknowledgedBlockCount() >= static_cast<int>(kBlocks); },
                              kWaitTimeout, [&] { join.frame(1.0f / 30.0f); }));
        join.leave();
    }
    ASSERT_TRUE(waitUntil([&] { return dev.server->clientCount() == 0; }));
    EXPECT_EQ(kBlocks, SqliteFile(dir.file("user/worlds/mapcache/map.sqlite")).blockRows().size());

    JoinHarness again(user);
    ASSERT_TRUE(joinAndLoad(again, dev.server->port(), "alice"));
    EXPECT_EQ(static_cast<int>(kBlocks), dev.server->hashOnlyBlockCount());
    EXPECT_EQ(0, dev.server->blockRequestCount());
    EXPECT_EQ(static_cast<int>(kBlocks), dev.server->fullBlockCount());
    EXPECT_EQ(4, dev.server->httpRequestCount()); // nothing fetched the second time
    devserver::WorldGenerator world(kSeed);
    again.client()->getClientMap().forEachBlock([&](MapBlock* block) {
        const v3s16 base = block->getPosRelative();
        EXPECT_EQ(world.node(base.X + 3, base.Y + 4, base.Z + 5).getContent(),
                  block->getNodeNoCheck(v3s16(3, 4, 5)).getContent());
    });
    again.leave();
    ASSERT_TRUE(waitUntil([&] { return dev.server->clientCount() == 0; }));
    EXPECT_EQ(std::string::npos, dev.text().find("REQUEST_MEDIA"));
}

TEST_F(JoinEndToEnd, WithoutHttpTheMediaComeOverTheGameConnection)
{
    InProcessServer dev(mediaFolder(dir), false);
    EXPECT_EQ(0, dev.server->httpPort());
    JoinHarness join(dir.mkdir("user"));
    ASSERT_TRUE(joinAndLoad(join, dev.server->port(), "carol"));
    const std::string data = dir.read("media/strings.csv");
    EXPECT_EQ(data, dir.read("user/cache/media/" + sha1_hex(data)));
    join.leave();
    ASSERT_TRUE(waitUntil([&] { return dev.server->clientCount() == 0; }));
    EXPECT_NE(std::string::npos, dev.text().find("PROTO_TOSERVER_REQUEST_MEDIA"));
}

// What a player does in the world reaches the devserver and comes back: digging and
// placing, moving items in the bag, chat on its channels and a friend.
TEST_F(JoinEndToEnd, ThePlayersActionsComeBackFromTheServer)
{
    InProcessServer dev("", false);
    JoinHarness join(dir.mkdir("user"));
    ASSERT_TRUE(joinAndLoad(join, dev.server->port(), "dave"));
    Client* client = join.client();
    auto frames = [&] { join.frame(1.0f / 30.0f); };
    devserver::WorldGenerator world(kSeed);
    const int ground = world.groundHeight(8, 8);
    const v3s16 top(8, static_cast<s16>(ground), 8);

    // Digging the ground under the player, then putting dirt (bag slot 1) in its place.
    client->interact(2, PointedThing::node(top, top + v3s16(0, 1, 0)));
    EXPECT_TRUE(waitUntil([&] { return client->getClientMap().getNode(top).getContent() == CONTENT_AIR; },
                          kWaitTimeout, frames));
    client->selectPlayerItem(1);
    client->interact(3, PointedThing::node(top - v3s16(0, 1, 0), top));
    EXPECT_TRUE(waitUntil(
        [&] { return client->getClientMap().getNode(top).getContent() == devserver::WorldGenerator::DIRT; },
        kWaitTimeout, frames));
    InventoryList* bag = client->getBaglist();
    EXPECT_TRUE(waitUntil([&] { return client->getBaglist()->getItem(1).count == 49; }, kWaitTimeout, frames));

    // Moving ten of the dirt to slot 5: the server's copy answers.
    client->inventoryAction(bagMove(10, 1, 5));
    EXPECT_TRUE(waitUntil([&] { return client->getBaglist()->getItem(5).count == 10; }, kWaitTimeout, frames));
    bag = client->getBaglist();
    EXPECT_EQ("default:dirt", bag->getItem(5).name);
    EXPECT_EQ(39, bag->getItem(1).count);
    EXPECT_EQ(1, dev.server->inventoryActionCount());

    // Chat: a message box and a world line.
    std::vector<std::string> boxes;
    addObserver("game.ui.showmessage", [&](void* text) { boxes.push_back(static_cast<const char*>(text)); }, &boxes);
    client->sendChatMessage("/channel 3 The server speaks", 4, "");
    client->sendChatMessage("hello all", 4, "");
    ChatStruct line;
    EXPECT_TRUE(waitUntil([&] { return client->getChatMessage(line); }, kWaitTimeout, frames));
    EXPECT_EQ("hello all", line.text);
    EXPECT_EQ("dave", line.sender);
    EXPECT_EQ((std::vector<std::string>{"The server speaks"}), boxes);
    removeObserver(&boxes);

    // A friend, then gone again.
    client->sendAddFriend("erin");
    EXPECT_TRUE(waitUntil(
        [&] {
            auto* friends = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FRIEND>(114);
            return friends && friends->attentionlist_size() == 1 && friends->attentionlist(0).name() == "erin";
        },
        kWaitTimeout, frames));
    const int id = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FRIEND>(114)->attentionlist(0).friendid();
    client->sendDelFriend(id);
    EXPECT_TRUE(waitUntil(
        [&] { return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FRIEND>(114)->attentionlist_size() == 0; },
        kWaitTimeout, frames));
    join.leave();
}

namespace {

u32 g_playMs = 1000000;
u32 playMs(void*)
{
    return g_playMs;
}

// Turns the view from the player's eyes toward a world point.
void aimAt(VxAppGame& game, LocalPlayer& player, v3f target)
{
    const v3f d = target - (player.getPosition() + v3f(0, 1.625f * BS, 0));
    game.getRunData()->cam_yaw = std::atan2(d.X, d.Z) * irr::core::RADTODEG;
    game.getRunData()->cam_pitch = -std::asin(d.Y / d.getLength()) * irr::core::RADTODEG;
}

} // namespace

// One player digs a node and puts dirt on another by touch, through the game controller;
// the devserver applies both and a second player, a process of its own, sees each change.
TEST_F(JoinEndToEnd, APlayerDigsAndPlacesByTouchAndAnotherPlayerSeesTheChanges)
{
    InProcessServer dev("", false);
    devserver::WorldGenerator world(kSeed);
    // In front of the player at (8, ground, 8): the node to dig, and the one beyond it whose
    // top gets the dirt.
    const v3s16 dug(8, static_cast<s16>(world.groundHeight(8, 9)), 9);
    const v3s16 beyond(8, static_cast<s16>(world.groundHeight(8, 10)), 10);
    const v3s16 placed = beyond + v3s16(0, 1, 0);
    auto name = [](v3s16 p) { return std::to_string(p.X) + "," + std::to_string(p.Y) + "," + std::to_string(p.Z); };
    ChildProcess other = joinClient(dev.server->port(), dir.mkdir("other"),
                                    {"--watch", name(dug), "--watch", name(placed), "--changes", "2", "--timeout-ms",
                                     "30000"});
    for (const v3s16& p : {dug, placed}) {
        std::optional<std::string> seen = other.readLine(std::chrono::seconds(20));
        ASSERT_TRUE(seen);
        ASSERT_EQ(0u, seen->rfind(name(p) + "=", 0)) << *seen;
        ASSERT_EQ(p == placed, *seen == name(p) + "=126") << *seen;
    }

    JoinHarness join(dir.mkdir("user"));
    ASSERT_TRUE(joinAndLoad(join, dev.server->port(), "fay"));
    porting::setTimeGetter(playMs, nullptr);
    Client* client = join.client();
    VxAppGame& game = join.game();
    auto frame = [&] {
        g_playMs += 33;
        join.frame(1.0f / 30.0f);
    };
    // Until the server's REGION and privileges are in, and the player has settled.
    ASSERT_TRUE(waitUntil([&] { return client->checkLocalPrivilege("interact"); }, kWaitTimeout, frame));
    for (int i = 0; i < 30; ++i)
        frame();
    LocalPlayer& player = *client->getLocalPlayer();
    const e2d::Size size = e2d::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const e2d::Vec2 centre(size.width / 2, size.height / 2);
    e2d::EventDispatcher& touches = *e2d::Director::getInstance()->getEventDispatcher();

    // Held on the top face: digging, until the server's answer makes the node air.
    aimAt(game, player, v3f(dug.X * BS, dug.Y * BS + 5, dug.Z * BS));
    touches.dispatchTouch(e2d::TouchPhase::Began, 0, centre);
    EXPECT_TRUE(waitUntil([&] { return client->getClientMap().getNode(dug).getContent() == CONTENT_AIR; },
                          kWaitTimeout, frame));
    touches.dispatchTouch(e2d::TouchPhase::Ended, 0, centre);
    frame();
    std::optional<std::string> line = other.readLine(std::chrono::seconds(10));
    EXPECT_EQ(name(dug) + "=126", line.value_or("<nothing>"));

    // Dirt (bag slot 1) with a tap on the top of the node beyond.
    client->selectPlayerItem(1);
    frame();
    aimAt(game, player, v3f(beyond.X * BS, beyond.Y * BS + 5, beyond.Z * BS));
    touches.dispatchTouch(e2d::TouchPhase::Began, 0, centre);
    frame();
    touches.dispatchTouch(e2d::TouchPhase::Ended, 0, centre);
    EXPECT_TRUE(waitUntil(
        [&] { return client->getClientMap().getNode(placed).getContent() == devserver::WorldGenerator::DIRT; },
        kWaitTimeout, frame));
    line = other.readLine(std::chrono::seconds(10));
    EXPECT_EQ(name(placed) + "=" + std::to_string(devserver::WorldGenerator::DIRT), line.value_or("<nothing>"));
    EXPECT_EQ(0, other.wait());
    EXPECT_TRUE(waitUntil([&] { return client->getBaglist()->getItem(1).count == 49; }, kWaitTimeout, frame));
    porting::setTimeGetter(nullptr, nullptr);
    join.leave();
}
