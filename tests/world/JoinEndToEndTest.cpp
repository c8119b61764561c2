// Joining the local game server end to end on loopback: the devserver runs as a process
// of its own, and the game controller joins it either in this process or as a process too.
#include "ChildProcess.h"
#include "ClientJoin.h"
#include "ClientParts.h"
#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "GenericCAO.h"
#include "JoinHarness.h"
#include "LocalPlayer.h"
#include "Loopback.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "ParticleManager.h"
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
#include "app/core/VxNotificationCenter.h"
#include "services/UserDefault.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "render/GLView.h"
#include "porting.h"

#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <google/protobuf/text_format.h>
#include <ISceneNode.h>

#include <algorithm>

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
    // Its own object beside the world's four (a walker, two boars, a dropped item).
    EXPECT_EQ(5u, client->getEnv().activeObjectCount());
    ASSERT_NE(nullptr, player->avatar);
    EXPECT_TRUE(player->avatar->isLocalPlayer());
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
devserver::DevServerOptions devOptions(const std::string& mediaDir, bool httpMedia)
{
    devserver::DevServerOptions options;
    options.seed = kSeed;
    options.radius = kRadius;
    options.mediaDir = mediaDir;
    options.httpMedia = httpMedia;
    return options;
}

struct InProcessServer : vxtest::InProcessDevServer {
    InProcessServer(const std::string& mediaDir, bool httpMedia)
        : InProcessDevServer(devOptions(mediaDir, httpMedia))
    {
    }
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
    // The player stands on the ground at (8, 8); beside it, the ground of (9, 8).
    const v3s16 under(8, static_cast<s16>(world.groundHeight(8, 8)), 8);
    const v3s16 top(9, static_cast<s16>(world.groundHeight(9, 8)), 8);

    // Digging the ground beside the player, then putting dirt (bag slot 1) in its place. A
    // place inside the player's own box (on the ground it stands on) is refused first: the
    // server answers in order, so once the dirt beside has come back the refused one would
    // have too.
    client->interact(2, PointedThing::node(top, top + v3s16(0, 1, 0)));
    EXPECT_TRUE(waitUntil([&] { return client->getClientMap().getNode(top).getContent() == CONTENT_AIR; },
                          kWaitTimeout, frames));
    client->selectPlayerItem(1);
    client->interact(3, PointedThing::node(under, under + v3s16(0, 1, 0)));
    client->interact(3, PointedThing::node(top - v3s16(0, 1, 0), top));
    EXPECT_TRUE(waitUntil(
        [&] { return client->getClientMap().getNode(top).getContent() == devserver::WorldGenerator::DIRT; },
        kWaitTimeout, frames));
    InventoryList* bag = client->getBaglist();
    EXPECT_TRUE(waitUntil([&] { return client->getBaglist()->getItem(1).count == 49; }, kWaitTimeout, frames));
    EXPECT_EQ(CONTENT_AIR, client->getClientMap().getNode(under + v3s16(0, 1, 0)).getContent());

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
    EXPECT_EQ("hello all", line.msg);
    EXPECT_EQ("dave", line.fromplayer);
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

TEST_F(JoinEndToEnd, TheServersObjectsAppearWithTheirModelsAndMove)
{
    const int port = startServer();
    ASSERT_GT(port, 0);
    JoinHarness join(dir.mkdir("user"));
    ASSERT_TRUE(joinAndLoad(join, port, "carol"));
    ClientEnvironment& env = join.client()->getEnv();
    auto* walker = dynamic_cast<GenericCAO*>(env.getActiveObject(1000));
    auto* boar = dynamic_cast<GenericCAO*>(env.getActiveObject(1001));
    auto* item = dynamic_cast<GenericCAO*>(env.getActiveObject(1003));
    ASSERT_NE(nullptr, walker);
    ASSERT_NE(nullptr, boar);
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(walker->isPlayer());
    EXPECT_FALSE(walker->isLocalPlayer());
    EXPECT_EQ(1000u, walker->getPlayerId());
    EXPECT_EQ(2u, walker->getMainActionId());
    EXPECT_EQ("mob_world:boar", boar->getName());
    EXPECT_EQ("mob_boar.ms3d", boar->getProperties().mesh);
    EXPECT_EQ("wielditem", item->getProperties().visual);
    EXPECT_EQ(std::vector<std::string>{"default:dirt"}, item->getProperties().textures);
    // The movement message carries the action table and the mount list.
    std::string mesh, endname;
    unsigned actid = 0, speed = 0;
    bool loop = false, half = true;
    EXPECT_EQ("player_walk", join.client()->getActionName(std::string("WALK_ANIM"), actid, loop, speed, half, endname));
    EXPECT_EQ(2u, actid);
    std::string file, texture, bone;
    float scale = 0;
    EXPECT_TRUE(join.client()->getMountInfo(7, 0, file, texture, bone, scale));
    EXPECT_EQ("Body", bone);
    EXPECT_FLOAT_EQ(1500.f, scale);

    // The walker walks its circle: position messages keep coming. It faces the way it goes
    // (yaw y looks along (-sin y, 0, cos y), as the player walks and the camera looks), and its
    // object stands a node above the ground under its feet, as a player's does.
    const v3f start = walker->getTranslator().vect_aim;
    EXPECT_TRUE(waitUntil([&] { return walker->getTranslator().vect_aim.getDistanceFrom(start) > 3.f; }, kWaitTimeout,
                          [&] { join.frame(1.0f / 30.0f); }));
    const v3f at = walker->getTranslator().vect_aim;
    v3f went = at - start;
    went.Y = 0;
    const float yaw = walker->getYaw() * irr::core::DEGTORAD;
    EXPECT_GT(went.normalize().dotProduct(v3f(-std::sin(yaw), 0, std::cos(yaw))), 0.9f) << walker->getYaw();
    devserver::WorldGenerator world(kSeed);
    const int ground = world.groundHeight(static_cast<int>(std::floor(at.X / BS + 0.5f)),
                                          static_cast<int>(std::floor(at.Z / BS + 0.5f)));
    EXPECT_NEAR(ground * BS + BS / 2 + BS, at.Y, 0.01f);
    join.leave();
}

// The world's torch plays its effect once its block is meshed, and what the server pushes
// while the player plays reaches the client: a sound, particles and a spawner, a HUD
// element and its change, the sky and an effect at a node (the world client without the
// controller, so the events it queues stay to be read).
TEST_F(JoinEndToEnd, TheTorchPlaysItsEffectAndPushedSoundsParticlesHudAndSkyArrive)
{
    InProcessServer dev("", false);
    ClientJoin join(dir.mkdir("user"));
    ASSERT_TRUE(join.connect("127.0.0.1", dev.server->port(), "erin", "tok-erin"));
    ASSERT_TRUE(join.runUntilPlaying(1.0f / 30.0f, 10000));
    Client* client = join.client();
    auto frames = [&] { join.frame(1.0f / 30.0f); };
    ParticleManager* particles = client->getParticleManager();

    // The torch's block, meshed: its node effect runs at the torch's centre.
    devserver::WorldGenerator world(kSeed);
    const v3s16 torch = world.torchPos();
    const v3s16 blockpos = getNodeBlockPos(torch);
    ASSERT_TRUE(waitUntil([&] { return client->getClientMap().getBlockNoCreateNoEx(blockpos) != nullptr; },
                          kWaitTimeout, frames));
    EXPECT_EQ(devserver::WorldGenerator::TORCH, client->getClientMap().getNode(torch).getContent());
    client->addUpdateMeshTask(blockpos);
    MapBlock* block = client->getClientMap().getBlockNoCreateNoEx(blockpos);
    int torchEffect = -1;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (!block->mesh)
                return false;
            auto it = block->mesh->getNodeEffects().find(torch);
            torchEffect = it == block->mesh->getNodeEffects().end() ? -1 : it->second.second;
            return torchEffect > 0;
        },
        kWaitTimeout, frames));
    irr::scene::ISceneNode* flame = particles->getEffectNode(static_cast<u32>(torchEffect));
    ASSERT_NE(nullptr, flame);
    EXPECT_EQ(v3f(torch.X * BS, torch.Y * BS, torch.Z * BS), flame->getAbsolutePosition());
    EXPECT_EQ(1u, block->mesh->getNodeEffects().size());

    // The server pushes one of each, the spawner with an id whose low 16 bits are 0.
    proto::PROTO_TOCLIENT_PLAY_SOUND sound;
    sound.set_id(9);
    sound.set_name("bell");
    sound.set_gain(0.5f);
    sound.set_type(1);
    sound.mutable_pos()->set_x(1);
    sound.mutable_pos()->set_y(2);
    sound.mutable_pos()->set_z(3);
    sound.set_object(0);
    sound.set_loop(false);
    dev.server->sendToPlayers(sound);
    proto::PROTO_TOCLIENT_ADD_PARTICLESPAWNER spawner;
    google::protobuf::TextFormat::ParseFromString(
        "amount: 10 spawntime: 0 minpos { x: 0 y: 0 z: 0 } maxpos { x: 1 y: 1 z: 1 } minvel { x: 0 y: 0 z: 0 }"
        " maxvel { x: 0 y: 1 z: 0 } minacc { x: 0 y: 0 z: 0 } maxacc { x: 0 y: 0 z: 0 } minexptime: 5"
        " maxexptime: 5 minsize: 1 maxsize: 1 collisiondetection: false vertical: false texture: \"spark.png\""
        " id: 131072",
        &spawner);
    dev.server->sendToPlayers(spawner);
    proto::PROTO_TOCLIENT_HUDCHANGE change;
    change.set_id(3);
    change.set_stat(10);
    change.mutable_value()->set_x(3.9f);
    change.mutable_value()->set_y(-2.7f);
    dev.server->sendToPlayers(change);
    proto::PROTO_TOCLIENT_NODE_EFFECT effect;
    effect.mutable_target()->set_x(1.6f);
    effect.mutable_target()->set_y(2.2f);
    effect.mutable_target()->set_z(-3.7f);
    effect.set_filename("spark.pu");
    dev.server->sendToPlayers(effect);
    // And the devserver's own set, asked for in chat.
    client->sendChatMessage("/effects", 0, "");

    // Both node effects started (ids after the torch's), the pushed one at (10, 20, -30).
    auto effectsStarted = [&] {
        bool pushedEffect = false, chatEffect = false;
        for (u32 id = static_cast<u32>(torchEffect) + 1; id < static_cast<u32>(torchEffect) + 10; ++id)
            if (irr::scene::ISceneNode* n = particles->getEffectNode(id)) {
                pushedEffect |= n->getAbsolutePosition() == v3f(10, 20, -30);
                chatEffect |= n->getAbsolutePosition() == v3f(torch.X * BS, torch.Y * BS, torch.Z * BS);
            }
        return pushedEffect && chatEffect;
    };
    std::vector<ClientEvent> events;
    auto has = [&](ClientEventType type) {
        return std::count_if(events.begin(), events.end(), [&](const ClientEvent& e) { return e.type == type; });
    };
    ASSERT_TRUE(waitUntil(
        [&] {
            for (ClientEvent e = client->getClientEvent(); e.type != CE_NONE; e = client->getClientEvent())
                events.push_back(e);
            return has(CE_ADD_PARTICLESPAWNER) == 2 && has(CE_HUDCHANGE) == 1 && has(CE_SPAWN_PARTICLE) == 1 &&
                   has(CE_HUDADD) == 1 && has(CE_SET_SKY) == 1 && join.parts().sound.played.size() >= 2 &&
                   effectsStarted();
        },
        kWaitTimeout, frames));
    for (const ClientEvent& e : events) {
        if (e.type == CE_ADD_PARTICLESPAWNER && e.particle.texture == "spark.png") {
            EXPECT_EQ(131072u, e.particle.id);
        }
        if (e.type == CE_HUDCHANGE) {
            EXPECT_EQ(v2s32(3, -2), e.hudChange.v2s32data);
        }
        if (e.type == CE_HUDADD) {
            EXPECT_EQ("effects", e.hudAdd.text);
        }
        if (e.type == CE_SET_SKY) {
            EXPECT_EQ(0xFF406080u, e.sky.bgcolor);
            EXPECT_EQ("plain", e.sky.type);
        }
    }
    const auto& played = join.parts().sound.played;
    EXPECT_EQ("bell", played[0].name);
    EXPECT_EQ(v3f(1, 2, 3), played[0].pos);
    EXPECT_EQ("default_place_node", played[1].name);
    EXPECT_EQ(2u, client->m_sounds_server_to_client.size());


    // Handed to the particle manager, the server's spawner 131072 is filed apart from the
    // torch's local effect, which a delete of that id leaves running.
    for (const ClientEvent& e : events)
        if (e.type == CE_ADD_PARTICLESPAWNER && e.particle.texture == "spark.png")
            particles->handleParticleEvent(e.particle);
    EXPECT_EQ(1u, particles->getServerSpawnerCount(131072));
    proto::PROTO_TOCLIENT_DELETE_PARTICLESPAWNER_LEGACY del;
    del.set_id(131072);
    dev.server->sendToPlayers(del);
    ClientEvent deleted;
    ASSERT_TRUE(waitUntil(
        [&] {
            deleted = client->getClientEvent();
            return deleted.type == CE_DELETE_PARTICLESPAWNER;
        },
        kWaitTimeout, frames));
    particles->handleParticleEvent(deleted.particle);
    EXPECT_EQ(0u, particles->getServerSpawnerCount(131072));
    EXPECT_NE(nullptr, particles->getEffectNode(static_cast<u32>(torchEffect)));
    join.leave();
}

namespace {

u32 g_playMs = 1000000;
u32 playMs(void*)
{
    return g_playMs;
}

// Turns the view from the player's eyes toward a world point.
// Turns the view towards `target`, with frames until the camera looks that way.
void aimAt(VxAppGame& game, LocalPlayer& player, v3f target, const std::function<void()>& frame)
{
    v3f d = target - (player.getPosition() + v3f(0, 1.625f * BS, 0));
    game.getRunData()->cam_yaw = std::atan2(-d.X, d.Z) * irr::core::RADTODEG;
    game.getRunData()->cam_pitch = -std::asin(d.Y / d.getLength()) * irr::core::RADTODEG;
    d.normalize();
    EXPECT_TRUE(waitUntil(
        [&] { return game.getCamera() && (game.getCamera()->getDirection() - d).getLength() < 0.01f; },
        kWaitTimeout, frame));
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
    // The other player steps aside first: at the spawn its figure would stand in the way of
    // the pointing line.
    const v3s16 aside(6, static_cast<s16>(world.groundHeight(6, 8)), 8);
    ChildProcess other = joinClient(dev.server->port(), dir.mkdir("other"),
                                    {"--go", name(aside), "--watch", name(dug), "--watch", name(placed), "--changes",
                                     "2", "--timeout-ms", "30000"});
    for (const v3s16& p : {dug, placed}) {
        std::optional<std::string> seen = other.readLine(std::chrono::seconds(20));
        ASSERT_TRUE(seen);
        ASSERT_EQ(0u, seen->rfind(name(p) + "=", 0)) << *seen;
        ASSERT_EQ(p == placed, *seen == name(p) + "=126") << *seen;
    }

    JoinHarness join(dir.mkdir("user"));
    // In first person: the pointing line starts at the player's eyes.
    e2d::UserDefault::getInstance()->setIntegerForKey("gameset_camera_mode", 0);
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
    // Touches point through the camera as the last frame placed it: from the eyes.
    ASSERT_NE(nullptr, game.getCamera());
    game.getCamera()->setCameraMode(0);
    const e2d::Size size = e2d::Director::getInstance()->getOpenGLView()->getDesignResolutionSize();
    const e2d::Vec2 centre(size.width / 2, size.height / 2);
    e2d::EventDispatcher& touches = *e2d::Director::getInstance()->getEventDispatcher();

    // Held on the top face: digging, until the server's answer makes the node air.
    aimAt(game, player, v3f(dug.X * BS, dug.Y * BS + 5, dug.Z * BS), frame);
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
    aimAt(game, player, v3f(beyond.X * BS, beyond.Y * BS + 5, beyond.Z * BS), frame);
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

// Two players meet, one in this process and one a process of its own: each sees the other's
// figure (a player object with the player model and the other's name) come, move as the other
// reports its position and go when the other leaves.
TEST_F(JoinEndToEnd, TwoPlayersSeeEachOtherComeMoveAndGo)
{
    InProcessServer dev("", false);
    devserver::WorldGenerator world(kSeed);
    auto name = [](v3s16 p) { return std::to_string(p.X) + "," + std::to_string(p.Y) + "," + std::to_string(p.Z); };
    auto ground = [&](s16 x, s16 z) {
        const v3s16 top(x, static_cast<s16>(world.groundHeight(x, z)), z);
        EXPECT_EQ(CONTENT_AIR, world.node(x, top.Y + 1, z).getContent());
        EXPECT_EQ(CONTENT_AIR, world.node(x, top.Y + 2, z).getContent());
        return top;
    };
    // A player's object stands a node above the feet, which stand on top of the node.
    auto figureOn = [](v3s16 node) { return v3f(node.X * BS, node.Y * BS + BS / 2 + BS, node.Z * BS); };
    auto shown = [&](v3s16 node) {
        const v3f at = figureOn(node);
        return std::to_string(std::lround(at.X)) + "," + std::to_string(std::lround(at.Y)) + "," +
               std::to_string(std::lround(at.Z));
    };
    const v3s16 spawn = ground(8, 8), hugoGoes = ground(6, 8), gwenGoes = ground(8, 6);

    JoinHarness join(dir.mkdir("user"));
    ASSERT_TRUE(joinAndLoad(join, dev.server->port(), "gwen"));
    auto frames = [&] { join.frame(1.0f / 30.0f); };
    // Hugo steps aside once he plays, and stays until he is told to leave.
    ChildProcess hugo = joinClient(dev.server->port(), dir.mkdir("hugo"),
                                   {"--name", "hugo", "--go", name(hugoGoes), "--meet", "gwen", "--timeout-ms", "30000"});
    std::vector<std::string> said;
    auto hugoSaid = [&](const std::string& line) {
        while (std::optional<std::string> next = hugo.readLine(std::chrono::milliseconds(5)))
            said.push_back(*next);
        return std::count(said.begin(), said.end(), line);
    };

    // Hugo's figure comes to gwen at the spawn, as a player with the player model, then walks
    // where hugo went; gwen's comes to hugo.
    ASSERT_TRUE(waitUntil([&] { return join.playerObject("hugo") != nullptr; }, kWaitTimeout, frames));
    GenericCAO* figure = join.playerObject("hugo");
    EXPECT_EQ(figureOn(spawn), figure->getPosition());
    EXPECT_EQ("player_body.ms3d", figure->getProperties().mesh);
    EXPECT_NE(0u, figure->getPlayerId());
    EXPECT_NE(join.client()->getLocalPlayer()->avatar, figure);
    EXPECT_EQ(6u, join.client()->getEnv().activeObjectCount()); // gwen's own, the world's four and hugo's
    EXPECT_TRUE(waitUntil([&] { return join.playerObject("hugo")->getTranslator().vect_aim == figureOn(hugoGoes); },
                          kWaitTimeout, frames));
    EXPECT_TRUE(waitUntil([&] { return hugoSaid("gwen appeared at " + shown(spawn)) == 1; }, kWaitTimeout, frames));

    // Gwen steps aside too: hugo sees her figure go there.
    join.client()->getLocalPlayer()->setPosition(figureOn(gwenGoes) - v3f(0, BS, 0));
    EXPECT_TRUE(waitUntil([&] { return hugoSaid("gwen at " + shown(gwenGoes)) == 1; }, kWaitTimeout, frames));

    // Gwen leaves: her figure goes from hugo's world. She comes back and finds hugo where he
    // stands; then hugo leaves, and his figure goes from hers.
    join.leave();
    EXPECT_TRUE(waitUntil([&] { return hugoSaid("gwen gone") == 1; }));
    ASSERT_TRUE(joinAndLoad(join, dev.server->port(), "gwen"));
    ASSERT_TRUE(waitUntil([&] { return join.playerObject("hugo") != nullptr; }, kWaitTimeout, frames));
    EXPECT_EQ(figureOn(hugoGoes), join.playerObject("hugo")->getPosition());
    EXPECT_TRUE(waitUntil([&] { return hugoSaid("gwen appeared at " + shown(spawn)) == 2; }, kWaitTimeout, frames));
    hugo.signal(SIGTERM);
    EXPECT_TRUE(waitUntil([&] { return join.playerObject("hugo") == nullptr; }, kWaitTimeout, frames));
    EXPECT_EQ(0, hugo.wait());
    EXPECT_EQ(1, hugoSaid("left"));
    EXPECT_EQ(5u, join.client()->getEnv().activeObjectCount());
    // Nothing else came or went meanwhile.
    EXPECT_EQ(1, hugoSaid("gwen gone"));
    join.leave();
}

// A client takes a player's object of its own name for its own: two connections under one
// name do not get each other's objects, and each keeps its own figure.
TEST_F(JoinEndToEnd, TwoConnectionsOfOneNameDoNotSeeEachOther)
{
    InProcessServer dev("", false);
    JoinHarness join(dir.mkdir("user"));
    ASSERT_TRUE(joinAndLoad(join, dev.server->port(), "ivy"));
    Client* client = join.client();
    const u16 own = client->getLocalPlayer()->avatar->getId();
    ChildProcess twin = joinClient(dev.server->port(), dir.mkdir("twin"),
                                   {"--name", "ivy", "--meet", "nobody", "--timeout-ms", "30000"});
    ASSERT_TRUE(waitUntil([&] { return dev.server->playingCount() == 2; }));
    // The server answers in order: once this line is back, the twin's join has been told to
    // everyone it would be.
    client->sendChatMessage("after the twin", 4, "");
    ChatStruct line;
    ASSERT_TRUE(waitUntil([&] { return client->getChatMessage(line) && line.msg == "after the twin"; }, kWaitTimeout,
                          [&] { join.frame(1.0f / 30.0f); }));
    EXPECT_EQ(5u, client->getEnv().activeObjectCount());
    EXPECT_EQ(own, client->getLocalPlayer()->avatar->getId());
    twin.signal(SIGTERM);
    EXPECT_EQ(0, twin.wait());
    join.leave();
}

// Every join ends in a drawn world: no block the player sees is left without its mesh, as
// happened when the worker took a build before the block was marked for it.
TEST_F(JoinEndToEnd, EveryBlockInSightIsMeshedAndDrawnAfterEachJoin)
{
    InProcessServer dev("", false);
    JoinHarness join(dir.mkdir("user"));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("join " + std::to_string(i + 1));
        ASSERT_TRUE(joinAndLoad(join, dev.server->port(), "dana"));
        EXPECT_TRUE(waitUntil([&] { return join.worldDrawn(); }, kWaitTimeout, [&] { join.frame(1.0f / 30.0f); }));
        EXPECT_GT(join.client()->getClientMap().getDrawListSize(), 0u);
        join.leave();
        join.frame(1.0f / 30.0f);
    }
}
