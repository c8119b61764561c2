#pragma once
// The game controller playing in a world: a world client joined to the scripted server
// (WorldFixture) and handed to a real VxAppGame on a null GL view, with the controller's
// millisecond clock in the test's hand. The world is flat ground (grass at y = 0, dirt and
// stone under it) around the origin; the player stands at (0, 5, 0) looking along +Z and 60
// degrees down, so the centre of the view points at the grass top of (0, 0, 1).
//
// frame(ms) runs one controller frame of `ms` milliseconds: the network update, the world
// client's step and the controller's playing step. Touches go through the 2D engine's event
// dispatcher as the host delivers them.
#include "WorldFixture.h"

#include "app/VxAppGame.h"
#include "JoinHarness.h"
#include "world/ClientWorldAdapter.h"

#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "porting.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "platform/FileUtils.h"
#include "render/GLView.h"
#include "services/AudioEngine.h"

#include "packet_toserver.pb.h"

#include <cmath>
#include <utility>

namespace vxtest {

class PlayFixture : public WorldFixture {
protected:
    static constexpr content_t kGrass = WorldGen::GRASS;
    static constexpr content_t kStone = WorldGen::STONE;
    // The hand digs crumbly nodes (dirt, grass) in this many seconds, and nothing else.
    static constexpr float kHandDigTime = 1.0f;

    void SetUp() override
    {
        WorldFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The server's definitions: the items the tests wield, and nodes a tap places against
        // (soil and stone have nothing to click), glass that can be built over; the chest
        // keeps its click.
        extraItems = [](CItemDefManager& items) { registerItems(items); };
        editNodes = [](std::vector<std::pair<content_t, ContentFeatures>>& kinds) {
            for (auto& kind : kinds) {
                if (kind.first != WorldGen::CHEST)
                    kind.second.rightclickable = false;
                if (kind.first == WorldGen::GLASS)
                    kind.second.buildable_to = true;
            }
        };
        makeClient();
        joinToPlaying();
        if (HasFatalFailure())
            return;
        world = client.get();
        WorldGen::generate(world->getClientMap(), v3s16(-1, -1, -1), v3s16(1, 0, 1), 0);
        player()->setPosition(v3f(0, 5, 0));

        director = e2d::Director::getInstance();
        director->reset();
        e2d::FileUtils::getInstance()->setWritablePath(dir.path() + "/");
        porting::setPaths(dir.path(), "assets");
        e2d::AudioEngine::setInstance(std::make_unique<e2d::SilentAudioEngine>());
        e2d::GLView::Options options;
        options.driver = driverKind();
        options.window = false;
        view = e2d::GLView::create(options);
        ASSERT_TRUE(view);
        view->attachToDirector(director);
        game = std::make_unique<VxAppGame>();
        ASSERT_TRUE(game->init());
        porting::setTimeGetter(&PlayFixture::nowMs, this);

        VxWorldObjects objects;
        objects.client = std::make_unique<ClientWorldAdapter>(std::move(client));
        addViewObjects(objects);
        game->setWorldObjects(std::move(objects));
        ASSERT_EQ(world, vxtest::worldClientOf(*game));
        game->getRunData()->inventory = std::make_unique<Inventory>(&itemdef);
        game->getRunData()->cam_yaw = 0;
        game->getRunData()->cam_pitch = 60;
        game->setState(VxAppGame::STATE_PLAYING);
        for (const char* name : {"game.player.dig.progress", "game.ui.itemdefmessage"})
            watchProgress(name);
    }

    void TearDown() override
    {
        removeObserver(&progress);
        game.reset();
        view.reset();
        if (director)
            director->reset();
        e2d::AudioEngine::end();
        porting::setTimeGetter(nullptr, nullptr);
        ClientActiveObject::setFactory(nullptr);
        g_settings->remove("enable_build_where_you_stand");
        WorldFixture::TearDown();
    }

    // The world view's objects of the connection: none unless a test adds them (without a
    // camera the controller looks from the player's eyes along the run data's yaw and pitch).
    virtual void addViewObjects(VxWorldObjects&) {}
    // The controller's 3D device; a test that looks at what is drawn takes a drawing one.
    virtual e2d::GLView::DriverKind driverKind() const { return e2d::GLView::DriverKind::Null; }

    // The hand and the items the tests wield.
    static void registerItems(CItemDefManager& itemdef)
    {
        ItemDefinition hand;
        hand.name = "";
        hand.type = ITEM_NONE;
        hand.range = 4;
        ToolGroupCap crumbly;
        crumbly.times[2] = kHandDigTime;
        crumbly.maxlevel = 1;
        hand.tool_capabilities.groupcaps["crumbly"] = crumbly;
        hand.no_tool_capabilities = false;
        itemdef.registerItem(hand);
        ItemDefinition bow;
        bow.name = "test:bow";
        bow.type = ITEM_TOOL;
        bow.no_tool_capabilities = false;
        bow.tool_capabilities.damageGroups["usetimemax"] = 3;
        itemdef.registerItem(bow);
        ItemDefinition flag;
        flag.name = "teleport:flag1";
        flag.type = ITEM_CRAFT;
        flag.usable = true;
        itemdef.registerItem(flag);
        // Tools whose server-given range reaches far, or is no number (the hand's then).
        for (const auto& [name, range] : {std::pair<const char*, float>{"test:pole", 100},
                                          {"test:endless", 1e9f},
                                          {"test:odd", std::nanf("")}}) {
            ItemDefinition tool;
            tool.name = name;
            tool.type = ITEM_TOOL;
            tool.range = range;
            itemdef.registerItem(tool);
        }
        for (const char* name : {"default:torch", "default:chest", "default:glass"}) {
            ItemDefinition node;
            node.name = name;
            node.type = ITEM_NODE;
            node.node_placement_prediction = name;
            node.no_tool_capabilities = true;
            itemdef.registerItem(node);
        }
        // A node item whose predicted node the world does not know.
        ItemDefinition ghost;
        ghost.name = "test:ghost";
        ghost.type = ITEM_NODE;
        ghost.node_placement_prediction = "test:no_such_node";
        ghost.no_tool_capabilities = true;
        itemdef.registerItem(ghost);
    }

    // The server's region (an unnamed one) and the "interact" privilege.
    void allowInteraction(bool region = true, bool interact = true)
    {
        proto::PROTO_TOCLIENT_PRIVILEGES privs;
        privs.add_privs(interact ? "interact" : "shout");
        deliver(65, privs);
        if (region) {
            proto::PROTO_TOCLIENT_REGION r;
            r.set_regionname("");
            r.set_interact(true);
            deliver(111, r);
        }
    }

    void wield(const std::string& item)
    {
        // The player's own inventory: the controller copies it when the client says it changed.
        InventoryList* main = player()->inventory.getList("main");
        if (!main)
            main = player()->inventory.addList("main", 8);
        main->getItem(0) = ItemStack(item, 1, 0, "", &itemdef);
        world->selectPlayerItem(0);
    }

    LocalPlayer* player() { return world->getLocalPlayer(); }
    MapNode nodeAt(v3s16 p) { return world->getClientMap().getNodeNoEx(p); }

    void frame(int ms)
    {
        m_ms += static_cast<u32>(ms);
        game->update(static_cast<float>(ms) / 1000.0f);
    }
    void frames(int count, int ms)
    {
        for (int i = 0; i < count; ++i)
            frame(ms);
    }

    // Touches in design points (GL coordinates, y up).
    void touch(e2d::TouchPhase phase, e2d::Vec2 point, int id = 0)
    {
        director->getEventDispatcher()->dispatchTouch(phase, id, point);
    }
    void touches(e2d::TouchPhase phase, e2d::Vec2 a, e2d::Vec2 b)
    {
        director->getEventDispatcher()->dispatchTouches(phase, {{0, a}, {1, b}});
    }
    e2d::Vec2 centre() const
    {
        const e2d::Size size = view->getDesignResolutionSize();
        return e2d::Vec2(size.width / 2, size.height / 2);
    }

    // The interactions sent so far: (action, pointed under-surface).
    struct Sent {
        int action;
        int type;
        v3s16 under;
        int usetime;
    };
    std::vector<Sent> interactions()
    {
        std::vector<Sent> out;
        for (const ReceivedFrame& f : sentOf(57)) {
            auto m = f.as<proto::PROTO_TOSERVER_INTERACT>();
            EXPECT_TRUE(m.has_value());
            if (!m)
                continue;
            const auto& p = m->pointed().node_undersurface();
            out.push_back(Sent{m->action(), m->pointed().type(), v3s16(p.x(), p.y(), p.z()), m->usetime()});
        }
        return out;
    }
    std::vector<int> actions()
    {
        std::vector<int> out;
        for (const Sent& s : interactions())
            out.push_back(s.action);
        return out;
    }

    // The int or text argument of every post of `name`.
    void watchProgress(const std::string& name)
    {
        addObserver(name,
                    [this, name](void* arg) {
                        if (name == "game.player.dig.progress")
                            progress.push_back(*static_cast<int*>(arg));
                        else
                            itemMessages.push_back(static_cast<const char*>(arg));
                    },
                    &progress);
    }

    static u32 nowMs(void* self) { return static_cast<PlayFixture*>(self)->m_ms; }

    Client* world = nullptr;
    e2d::Director* director = nullptr;
    std::unique_ptr<e2d::GLView> view;
    std::unique_ptr<VxAppGame> game;
    std::vector<int> progress;
    std::vector<std::string> itemMessages;
    u32 m_ms = 100000;
};

} // namespace vxtest
