#pragma once
// A world client against the scripted game server on 127.0.0.1, with everything the
// game controller would hand it (ClientParts, with a RecordingHost for the controller)
// and the process-wide ClientNet on a manual liveness clock.
//
// frame(dt) plays the controller's frame: the tasks it deferred to this frame, the
// network update, then Client::step. deliver() sends one message from the server and
// runs frames until the dispatcher has announced it; sent() lists what the client has
// sent so far, made certain by a marker frame that travels behind everything else.
#include "BlockWriter.h"
#include "ClientParts.h"
#include "ScriptedServer.h"
#include "Settings.h"
#include "TempDir.h"
#include "WorldGen.h"
#include "app/VxDefaultSettings.h"
#include "app/core/VxNotificationCenter.h"
#include "net/ClientNet.h"
#include "net/VxProtoMgr.h"
#include "net/clientPacketMgr.h"
#include "services/UserDefault.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <google/protobuf/text_format.h>
#include <gtest/gtest.h>
#include <irrlicht.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vxtest {

// One notification as it was posted.
struct Posted {
    std::string name;
    std::string text;  // string arguments
    int percent = -1;  // loading progress records
};

class WorldFixture : public ::testing::Test {
protected:
    static constexpr const char* kLogin = "vx-login-7";
    static constexpr const char* kToken = "tok-SECRET-4242";

    void SetUp() override
    {
        set_default_settings(g_settings);
        g_settings->set("enable_local_map_saving", "false");
        e2d::UserDefault::setDirectory(dir.path());
        host.onClear = [this](bool) { client.reset(); };
        ASSERT_NE(nullptr, device);
        net = ClientNet::getInstance();
        net->setClock(clock);
        clientPacketMgr::getInstance()->clearPacket();
        for (const char* name : {"game.loadingbar.screen", "game.ui.media.loadingbar", "game.ui.show", "game.ui.hide",
                                 "game.ui.showmessage", "game.ui.textmessage", "game.ui.playerpos",
                                 "game.ui.reconnect_success", "game.ui.fishing.stop", "TOCLIENT_INVENTORY",
                                 "TOCLIENT_INVENTORY_UPDATE", "game.ui.loadbar.show.mediaprogress"})
            watch(name);
    }

    void TearDown() override
    {
        client.reset();
        net->doClose();
        removeObserver(this);
        clientPacketMgr::getInstance()->clearPacket();
        for (const char* key : {"enable_local_map_saving", "login_model", "login_name", "serverlist_id", "address",
                                "port", "server_name", "login_dev", "client_unload_unused_data_timeout"})
            g_settings->remove(key);
        e2d::UserDefault::destroyInstance();
    }

    // Records every post of `name` from now on.
    void watch(const std::string& name)
    {
        addObserver(name,
                    [this, name](void* arg) {
                        Posted p{name, "", -1};
                        if (name == "game.loadingbar.screen" || name == "game.ui.media.loadingbar") {
                            auto* record = static_cast<LoadingProgress*>(arg);
                            p.text = record->text;
                            p.percent = record->percent;
                        } else if (arg && name.rfind("TOCLIENT_", 0) != 0 && name != "game.ui.playerpos" &&
                                   name != "game.ui.fishing.stop" && name != "game.ui.reconnect_success" &&
                                   name != "game.ui.loadbar.show.mediaprogress") {
                            p.text = static_cast<const char*>(arg);
                        }
                        posts.push_back(p);
                    },
                    this);
    }

    std::vector<Posted> postsOf(const std::string& name) const
    {
        std::vector<Posted> out;
        for (const Posted& p : posts)
            if (p.name == name)
                out.push_back(p);
        return out;
    }

    // Makes the client and connects the process-wide ClientNet to the scripted server.
    void makeClient()
    {
        client = parts.makeClient(kLogin, kToken);
        client->connect("127.0.0.1", false);
        ASSERT_EQ(1, net->connectServer("127.0.0.1", server.port()));
        ASSERT_TRUE(server.waitForClient());
        connected = false;
        addObserver("net.connected", [this](void*) { connected = true; }, &connected);
        ASSERT_TRUE(waitUntil([&] { return connected; }, kWaitTimeout, [&] { net->update(0); }));
        removeObserver(&connected);
    }

    // One frame of the game controller.
    void frame(float dt)
    {
        host.runFrameTasks();
        net->update(dt);
        if (client)
            client->step(dt);
    }

    // Sends one server message and runs frames of `dt` until the dispatcher announced it.
    void deliver(int command, const google::protobuf::Message& message, float dt = 0)
    {
        const PacketInfo* info = VxProtoMgr::getInstance()->toClient.getPacketInfo(command);
        ASSERT_NE(nullptr, info);
        int seen = 0;
        addObserver(info->name, [&seen](void*) { ++seen; }, &seen);
        ASSERT_TRUE(server.send(command, message));
        EXPECT_TRUE(waitUntil([&] { return seen > 0; }, kWaitTimeout, [&] {
            host.runFrameTasks();
            net->update(dt);
        })) << info->name;
        removeObserver(&seen);
    }

    // deliver() for a message of the command's class written in protobuf's text form.
    void deliverText(int command, const std::string& text, float dt = 0)
    {
        const PacketInfo* info = VxProtoMgr::getInstance()->toClient.getPacketInfo(command);
        ASSERT_TRUE(info && info->prototype) << command;
        std::unique_ptr<google::protobuf::Message> message(info->prototype->New());
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, message.get())) << text;
        ASSERT_TRUE(message->IsInitialized()) << text;
        deliver(command, *message, dt);
    }
    // The kept message of a command in text form ("<none>" when nothing is kept).
    static std::string kept(int command)
    {
        const google::protobuf::Message* m = clientPacketMgr::getInstance()->findClientSavePacket(command);
        return m ? m->ShortDebugString() : "<none>";
    }

    // Everything the client sent so far, heartbeats left out.
    std::vector<ReceivedFrame> sent()
    {
        const std::string marker = markerPayload();
        net->sendPacket(marker);
        const size_t markers = ++markerCount;
        EXPECT_TRUE(waitUntil([&] {
            size_t n = 0;
            for (const ReceivedFrame& f : server.frames())
                n += isMarker(f) ? 1 : 0;
            return n >= markers;
        }));
        std::vector<ReceivedFrame> out;
        for (const ReceivedFrame& f : server.frames())
            if (!f.heartbeat && !isMarker(f))
                out.push_back(f);
        return out;
    }
    std::vector<ReceivedFrame> sentOf(int command)
    {
        std::vector<ReceivedFrame> out;
        for (const ReceivedFrame& f : sent())
            if (f.command == command)
                out.push_back(f);
        return out;
    }

    // A BLOCKDATA for a block position: with the block's bytes, or the hash alone.
    static proto::PROTO_TOCLIENT_BLOCKDATA blockData(v3s16 p, const std::string* bytes, uint32_t hash)
    {
        proto::PROTO_TOCLIENT_BLOCKDATA b;
        b.mutable_p()->set_x(p.X);
        b.mutable_p()->set_y(p.Y);
        b.mutable_p()->set_z(p.Z);
        if (bytes)
            b.set_s(*bytes);
        b.set_hash(hash);
        return b;
    }
    // A block's network form filled with one node.
    static std::string stoneBlock(content_t c = WorldGen::STONE) { return BlockWriter().fill(MapNode(c)).build(); }

    // Runs frames until the client's init went out and the server's acceptance came back:
    // the client is then in state 2.
    void joinToState2()
    {
        frame(0.1f);
        ASSERT_TRUE(server.waitForCommand(16));
        proto::PROTO_TOCLIENT_HELLO hello;
        hello.set_deployed(26);
        deliver(2, hello);
        proto::PROTO_TOCLIENT_AUTH_ACCEPT accept;
        accept.mutable_playerpos()->set_x(10);
        accept.mutable_playerpos()->set_y(105);
        accept.mutable_playerpos()->set_z(-30);
        accept.set_map_seed(123456789012345LL);
        accept.set_recommended_send_interval(0.1f);
        deliver(3, accept);
        ASSERT_EQ(2, client->getState());
    }

    // Definitions (with `nodes` of the world generator), an empty media announcement and the
    // controller's content check: the client is then in state 3. The server's definitions
    // may carry more items (extraItems) and changed node kinds (editNodes); definitions are
    // fixed from then on, as the mesh worker reads them.
    void joinToState3();
    // joinToState3 and the first PLAYERINFO.
    void joinToPlaying(int serverid = 7);

    std::function<void(CItemDefManager&)> extraItems;
    std::function<void(std::vector<std::pair<content_t, ContentFeatures>>&)> editNodes;
    TempDir dir{"vxworld-"};
    ClientParts parts{dir.path()};
    RecordingHost& host = parts.host;
    irr::IrrlichtDevice* device = parts.device;
    CItemDefManager& itemdef = parts.itemdef;
    CNodeDefManager& nodedef = parts.nodedef;
    std::shared_ptr<ManualNetClock> clock = std::make_shared<ManualNetClock>(1000);
    ClientNet* net = nullptr;
    ScriptedServer server;
    std::unique_ptr<Client> client;
    std::vector<Posted> posts;
    bool connected = false;

private:
    static std::string markerPayload() { return std::string("\x00\x78", 2); } // CRAFT_HISTORY, no fields
    static bool isMarker(const ReceivedFrame& f) { return f.command == 120 && f.message.empty(); }
    size_t markerCount = 0;
};

} // namespace vxtest
