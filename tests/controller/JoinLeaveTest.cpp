// The game controller joining and leaving a world: the reactions to each connection event,
// the order of clientClear, the world client's events, the HUD-only view, the tasks of the
// next frame, and the real world client on the real socket client: failures, a clear and a
// connect asked for from inside packet processing, and the forbidden-text rule.
//
// Screens are the real screen manager's, with screens that log what happens to them; every
// notification the controller posts about screens is logged beside them, in one log.

#include "ControllerFixture.h"
#include "JoinHarness.h"

#include "ScriptedServer.h"

#include "app/core/VxCraftDefManager.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "net/ClientNet.h"
#include "net/clientPacketMgr.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIBase.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "view/VxPreviewScene.h"
#include "items/VxUIBlueprintView.h"

#include "base/Event.h"
#include "base/EventDispatcher.h"

#include "ClientEnvironment.h"
#include "EventManager.h"
#include "ISoundManager.h"
#include "IObjectClient.h"
#include "IParticleEnvironment.h"
#include "LocalPlayer.h"
#include "ParticleManager.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <algorithm>

using namespace ctltest;

namespace {

// A screen that writes its show, hide and release into the shared log.
class LoggingScreen : public VxUIBase {
public:
    LoggingScreen(Log& log, std::string name, std::function<void(const std::string&)>& onClear)
        : m_log(log), m_name(std::move(name)), m_onClear(onClear) {}
    void onShow() override { m_log.push_back("screen.show " + m_name); }
    void onHide() override { m_log.push_back("screen.hide " + m_name); }
    void onClear() override {
        m_log.push_back("screen.clear " + m_name);
        if (m_onClear)
            m_onClear(m_name);
    }

private:
    Log& m_log;
    std::string m_name;
    std::function<void(const std::string&)>& m_onClear;
};

const char* const kScreens[] = {"login",   "loading_bar_scene", "connect_fail_notice", "connect_fail_continue",
                                "network_bad", "respawn_ui",    "main",                "lead_tipbox",
                                "bag",     "chat"};

// What recoverUIBtnState posts.
const std::vector<std::string> kRecover = {"post:game.ui.hide network_bad", "post:TOCLIENT_INIT_LEGACY",
                                           "post:game.ui.synthesis.enable", "post:TOCLIENT_CREATE_ROLE_RESULT"};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class JoinLeave : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        g_settings->set("enable_local_map_saving", "false");
        for (const char* name : kScreens)
            dir.write(std::string("res/") + name + ".csb",
                      R"({"version": 1, "root": {"kind": "Layer", "name": "Layer", "size": [1334, 750], "children": [
                         {"kind": "Panel", "name": "panel_over_bg", "size": [1334, 750]}]}})");
        e2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "/res/");
        VxUIMgr::ModuleMap modules;
        for (const char* name : kScreens) {
            const std::string screen = name;
            modules[screen].push_back([this, screen] { return std::make_shared<LoggingScreen>(log, screen, onScreenClear); });
        }
        savedModules = VxUIMgr::getInstance()->exchangeModules(std::move(modules));
        scene = e2d::Scene::create();
        director->runWithScene(scene);
        startGame();
        VxUIMgr::getInstance()->init(scene.get());
        for (const char* name : {"game.ui.show", "game.ui.hide", "game.ui.showmessage"})
            watch(name, true);
        for (const char* name : {"game.ui.hide.all", "game.ui.clear.showmessage", "game.net.disable.touch",
                                 "game.net.enable.touch", "TOCLIENT_INIT_LEGACY", "game.ui.synthesis.enable",
                                 "TOCLIENT_CREATE_ROLE_RESULT", "game.ui.main.initui", "game.ui.fishing.stop",
                                 "game.loadingbar.screen"})
            watch(name, false);
        net = ClientNet::getInstance();
        net->setClock(netClock);
    }
    void TearDown() override {
        removeObserver(this);
        game.reset();
        e2d::UserDefault::destroyInstance();
        net->doClose();
        net->setClock(nullptr);
        VxUIMgr::getInstance()->reset();
        VxUIMgr::getInstance()->exchangeModules(std::move(savedModules));
        clientPacketMgr::getInstance()->clearPacket();
        VxChatMgr::destroyInstance();
        g_settings->remove("enable_local_map_saving");
        ControllerTest::TearDown();
    }

    void watch(const std::string& name, bool text) {
        addObserver(name,
                    [this, name, text](void* argument) {
                        const std::string t = text && argument ? static_cast<const char*>(argument) : "";
                        log.push_back("post:" + name + (t.empty() ? "" : " " + t));
                    },
                    this);
    }
    // The notifications logged since the last clear of the log.
    std::vector<std::string> posts() const {
        std::vector<std::string> out;
        for (const std::string& e : log)
            // Every screen that shows hides the tooltip screen; that says nothing here.
            if (e.rfind("post:", 0) == 0 && e != "post:game.ui.hide tips")
                out.push_back(e);
        return out;
    }
    // Frames until the server has received `command`.
    // The controller joins the scripted server as "alice" and runs frames until the world
    // client's init has gone out; the world client it made.
    Client* joinScripted(ScriptedServer& server) {
        game->connectServer("127.0.0.1", server.port(), "alice", "tok");
        if (!server.waitForClient() || !framesUntilSent(server, 16)) return nullptr;
        return vxtest::worldClientOf(*game);
    }
    bool framesUntilSent(ScriptedServer& server, int command) {
        return framesUntil([&] {
            for (const ReceivedFrame& f : server.frames())
                if (f.command == command)
                    return true;
            return false;
        });
    }
    size_t indexOf(const std::string& entry) const {
        return static_cast<size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
    }
    // Exactly these screens show (without animation), the log starts empty.
    void showOnly(const std::vector<std::string>& screens) {
        VxUIMgr* mgr = VxUIMgr::getInstance();
        for (const char* name : kScreens)
            if (mgr->isShow(name))
                mgr->hideNoAction(name);
        for (const std::string& name : screens)
            mgr->showNoAction(name);
        log.clear();
    }
    static bool showing(const std::string& name) { return VxUIMgr::getInstance()->isShow(name); }
    static std::string text(const char* key) { return getStrData(key); }

    // Frames of the controller until `condition` holds.
    bool framesUntil(const std::function<bool()>& condition) {
        return waitUntil(condition, kWaitTimeout, [this] { director->advance(0.05f); });
    }

    std::shared_ptr<e2d::Scene> scene;
    VxUIMgr::ModuleMap savedModules;
    // Called when a screen object is cleared (released).
    std::function<void(const std::string&)> onScreenClear;
    ClientNet* net = nullptr;
    std::shared_ptr<ManualNetClock> netClock = std::make_shared<ManualNetClock>(1000);
};

} // namespace

TEST_F(JoinLeave, EachConnectionEventGivesItsReaction) {
    joinWorld(VxAppGame::STATE_PLAYING);
    const std::string relogin = "post:game.ui.showmessage " + text("login_fail_relogin");
    const std::string closeText = "post:game.ui.showmessage " + text("connect close");
    struct Case {
        const char* event;
        bool inWorld;
        std::vector<std::string> showing;
        std::vector<std::string> posts;
        int state; // afterwards
        bool inWorldAfter;
    };
    const Case cases[] = {
        // A failed connect: the notice in a world, back to the login from the loading bar,
        // else the continue screen, never twice.
        {"net.connectfailed", true, {}, concat(kRecover, {"post:game.ui.show connect_fail_notice"}), 0, true},
        {"net.connectfailed", true, {"connect_fail_notice"}, kRecover, 0, true},
        {"net.connectfailed", false, {"loading_bar_scene"}, concat(kRecover, {"post:game.ui.show login", relogin}), 0, false},
        {"net.connectfailed", false, {}, concat(kRecover, {"post:game.ui.show connect_fail_continue"}), 0, false},
        {"net.connectfailed", false, {"connect_fail_continue"}, kRecover, 0, false},
        // A broken connection: in a world every screen goes before the notice; the continue
        // screen shows again even when it is up.
        {"net.exceptclosed", true, {"main"},
         concat(kRecover, {"post:game.ui.hide.all", "post:game.ui.show connect_fail_notice"}), 0, true},
        {"net.exceptclosed", true, {"connect_fail_notice"}, kRecover, 0, true},
        {"net.exceptclosed", false, {"loading_bar_scene"}, concat(kRecover, {"post:game.ui.show login", relogin}), 0, false},
        {"net.exceptclosed", false, {"connect_fail_continue"},
         concat(kRecover, {"post:game.ui.show connect_fail_continue"}), 0, false},
        // The server's close: back to the login with its message, unless the continue screen
        // is up.
        {"net.closed", true, {"main"}, concat(kRecover, {"post:game.ui.show login", closeText}), 0, false},
        {"net.closed", true, {"login"}, concat(kRecover, {closeText}), 0, false},
        {"net.closed", true, {"connect_fail_continue"}, {}, 7, true},
        // Silence: touch goes off only in a world with neither the notice nor the login up.
        {"net.blocked", true, {"main"}, {"post:game.ui.hide network_bad", "post:game.net.disable.touch"}, 7, true},
        {"net.blocked", true, {"login"}, {"post:game.ui.hide network_bad"}, 7, true},
        {"net.blocked", true, {"connect_fail_notice"}, {"post:game.ui.hide network_bad"}, 7, true},
        {"net.blocked", false, {}, {"post:game.ui.hide network_bad"}, 7, false},
        {"net.noblock", true, {}, {"post:game.net.enable.touch", "post:game.ui.hide network_bad"}, 7, true},
        // A connect that succeeded.
        {"net.connected", false, {}, {}, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + (c.inWorld ? " in a world" : "") + " showing " +
                     (c.showing.empty() ? "nothing" : c.showing[0]));
        game->setState(VxAppGame::STATE_PLAYING);
        game->m_inWorld = c.inWorld;
        world.client->env.player.movementPause = true;
        showOnly(c.showing);
        postNotification(c.event);
        EXPECT_EQ(posts(), c.posts);
        EXPECT_EQ(game->getState(), c.state);
        EXPECT_EQ(game->m_inWorld, c.inWorldAfter);
        EXPECT_FALSE(game->isLeaving());
        // Restoring the buttons also lets the player move again.
        if (c.posts.size() >= kRecover.size() && std::equal(kRecover.begin(), kRecover.end(), c.posts.begin())) {
            EXPECT_FALSE(world.client->env.player.movementPause);
        }
    }
    // "net.connected" also marks the controller as having been connected (a later player
    // record then means a reconnect), and the next frame starts loading.
    EXPECT_TRUE(game->m_connected);
    EXPECT_TRUE(game->getClientHost().isReconnecting());
    director->advance(1.f / 30);
    EXPECT_EQ(game->getState(), VxAppGame::STATE_LOADING);
}

TEST_F(JoinLeave, AFailureRightAfterLeavingShowsNothingAndTheNextOneShowsAgain) {
    for (const char* event : {"net.connectfailed", "net.exceptclosed"}) {
        SCOPED_TRACE(event);
        joinWorld(VxAppGame::STATE_PLAYING);
        game->m_inWorld = true;
        game->clientClear(true);
        EXPECT_TRUE(game->isLeaving());
        EXPECT_FALSE(game->m_inWorld);
        showOnly({"login"});
        postNotification(event);
        EXPECT_EQ(posts(), kRecover);
        EXPECT_FALSE(game->isLeaving());
        log.clear();
        postNotification(event);
        EXPECT_EQ(posts(), concat(kRecover, {"post:game.ui.show connect_fail_continue"}));
        EXPECT_TRUE(showing("connect_fail_continue"));
    }
}

TEST_F(JoinLeave, ClientClearResetsTheWorldsScreensAndCachesInOrderThenClears) {
    dir.write("res/sound/bgm_world.mp3", "ID3");
    joinWorld(VxAppGame::STATE_PLAYING);
    game->setPreviewScene(std::make_unique<FakePreview>(log));
    game->m_showPreview = true;
    game->m_inWorld = true;
    game->setLeadRunning(true);
    game->saveLeadCsvList(LeadStruct());
    game->saveUIPoint("bag.btn_ok", v2f(), v2f());
    e2d::UserDefault* ud = e2d::UserDefault::getInstance();
    ud->setIntegerForKey("GAME_LOGIN_STASION", 1);
    ud->setStringForKey("newbie_lead", "3");
    proto::PROTO_TOCLIENT_TIME_OF_DAY time;
    time.set_time(0.5f);
    time.set_time_speed(1);
    clientPacketMgr::getInstance()->addClientSavePacket(41, &time);
    VxChatMgr::getInstance()->m_chatLines.push_back("hello");
    VxChatMgr::getInstance()->m_curText = "typed";
    ASSERT_GE(game->getSoundManager()->playSound("bgm_world", true, 1.0f), 0);
    showOnly({"loading_bar_scene", "bag", "main"});
    audio->clearCalls();

    // What is already done, and what is not yet, when the screens are told to clear their messages.
    struct Seen {
        bool ran = false;
        int state = -1;
        bool loginStation = true, preview = true, lead = true, cache = true, chat = true, paused = true,
             released = true, clientAlive = false;
    } seen;
    addObserver("game.ui.clear.showmessage",
                [&](void*) {
                    seen.ran = true;
                    seen.state = game->getState();
                    seen.loginStation = ud->getBoolForKey("GAME_LOGIN_STASION", true);
                    seen.preview = game->m_showPreview;
                    seen.lead = game->isLeadRunning() || !game->getLeadCsvList().empty() || !game->getUIPoints().empty();
                    seen.cache = clientPacketMgr::getInstance()->findClientSavePacket(41) != nullptr;
                    seen.chat = !VxChatMgr::getInstance()->m_chatLines.empty() ||
                                !VxChatMgr::getInstance()->m_curText.empty();
                    seen.paused = !audio->calls().empty();
                    seen.released = VxUIMgr::getInstance()->findLoaded("bag") == nullptr;
                    seen.clientAlive = game->getClient() != nullptr;
                },
                &seen);
    size_t pausesAtRelease = 0;
    onScreenClear = [&](const std::string& name) {
        if (name == "bag")
            pausesAtRelease = audio->calls().size();
    };

    game->clientClear(true);
    removeObserver(&seen);

    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(seen.state, 0);
    EXPECT_FALSE(seen.loginStation);
    EXPECT_FALSE(seen.preview);
    EXPECT_FALSE(seen.lead);
    EXPECT_FALSE(seen.cache);
    EXPECT_FALSE(seen.chat);
    EXPECT_FALSE(seen.paused);
    EXPECT_FALSE(seen.released);
    EXPECT_TRUE(seen.clientAlive);
    onScreenClear = nullptr;

    // The steps that leave a trace in the log, in their order.
    const std::vector<std::string> order = {
        "post:game.ui.hide loading_bar_scene", "preview.removeMeshBuffer", "post:game.ui.hide lead_tipbox",
        "post:game.ui.clear.showmessage",      "screen.clear bag",         "client.sendLogout",
        "post:game.ui.show login",             "preview.deleted",          "client.deleted",
        "sky.remove",                          "clouds.remove"};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_LT(indexOf(order[i]), indexOf(order[i + 1])) << order[i] << " before " << order[i + 1];
    EXPECT_LT(indexOf(order.back()), log.size());
    // The sounds were paused between the clear message and the release of the screens.
    EXPECT_EQ(pausesAtRelease, 1u);
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_EQ(audio->calls()[0].op, "pause");
    // "main" and "login" are kept over a release; "bag" is gone.
    EXPECT_EQ(VxUIMgr::getInstance()->findLoaded("bag"), nullptr);
    EXPECT_NE(VxUIMgr::getInstance()->findLoaded("main"), nullptr);
    EXPECT_TRUE(showing("login"));
    EXPECT_EQ(ud->getStringForKey("newbie_lead", ""), "-1");
    EXPECT_EQ(ud->getStringForKey("section_lead", ""), "-1");
    EXPECT_FALSE(game->m_inWorld);
    EXPECT_EQ(game->getClient(), nullptr);
    EXPECT_EQ(game->getState(), 0);

    // Staying (a reconnect screen clears before it connects again): no logout, no login
    // screen, the in-world flag stays for the failure screens.
    joinWorld(VxAppGame::STATE_PLAYING);
    game->m_inWorld = true;
    showOnly({});
    game->clientClear(false);
    EXPECT_FALSE(has("client.sendLogout"));
    EXPECT_FALSE(has("post:game.ui.show login"));
    EXPECT_TRUE(has("client.deleted"));
    EXPECT_TRUE(game->m_inWorld);
    EXPECT_FALSE(game->isLeaving());
}

TEST_F(JoinLeave, ClientEventsReachTheScreensThePlayerAndTheWorld) {
    joinWorld(VxAppGame::STATE_PLAYING);
    FakePlayer& player = world.client->env.player;
    int damageEvents = 0;
    game->getEventManager()->reg("PlayerDamage", [](MtEvent*, void* n) { ++*static_cast<int*>(n); }, &damageEvents);
    struct Case {
        u16 hp;
        u16 damage;
        float timer, strength; // -1: untouched
        int events;
    };
    const Case damages[] = {
        {20, 2, 1.5f, 1, 1},   // 2 / 4 = 0, raised to 1
        {20, 9, 1.5f, 2, 1},
        {20, 20, 1.5f, 4, 1},  // 5, cut to 4
        {0, 20, -1, -1, 0},    // the dead feel nothing
    };
    for (const Case& c : damages) {
        SCOPED_TRACE(c.damage);
        player.hp = c.hp;
        player.hurtTiltTimer = player.hurtTiltStrength = -1;
        damageEvents = 0;
        ClientEvent e;
        e.type = CE_PLAYER_DAMAGE;
        e.damage = c.damage;
        world.client->events.push_back(e);
        director->advance(1.f / 30);
        EXPECT_FLOAT_EQ(player.hurtTiltTimer, c.timer);
        EXPECT_FLOAT_EQ(player.hurtTiltStrength, c.strength);
        EXPECT_EQ(damageEvents, c.events);
    }
    game->getEventManager()->dereg("PlayerDamage", nullptr, &damageEvents);

    // Every other type in one frame, drained in order.
    showOnly({});
    player.hp = 20;
    ClientEvent move;
    move.type = CE_PLAYER_FORCE_MOVE;
    move.yaw = 123;
    move.pitch = -45;
    ClientEvent death;
    death.type = CE_DEATHSCREEN;
    ClientEvent form;
    form.type = CE_SHOW_FORMSPEC;
    form.formspec = "uibelongto[bag]";
    form.formname = "f1";
    ClientEvent ratio;
    ratio.type = CE_OVERRIDE_DAY_NIGHT_RATIO;
    ratio.doOverride = true;
    ratio.ratio = 0.25f;
    std::vector<ClientEvent> events = {move, death, form, ratio};
    for (ClientEventType type : {CE_SPAWN_PARTICLE, CE_ADD_PARTICLESPAWNER, CE_DELETE_PARTICLESPAWNER, CE_HUDADD,
                                 CE_HUDRM, CE_HUDCHANGE, CE_SET_SKY}) {
        ClientEvent e;
        e.type = type;
        events.push_back(e);
    }
    world.client->events.assign(events.begin(), events.end());
    director->advance(1.f / 30);
    EXPECT_TRUE(world.client->events.empty());
    EXPECT_FLOAT_EQ(game->getRunData()->cam_yaw, 123);
    EXPECT_FLOAT_EQ(game->getRunData()->cam_pitch, -45);
    EXPECT_FLOAT_EQ(player.hurtTiltTimer, 0);
    EXPECT_FLOAT_EQ(player.hurtTiltStrength, 0);
    EXPECT_TRUE(world.client->env.ratioOverride);
    EXPECT_EQ(world.client->env.overrideRatio, 250u);
    const std::vector<std::string> expected = {"post:game.ui.show respawn_ui", "post:game.ui.fishing.stop",
                                               "post:game.ui.show bag"};
    EXPECT_EQ(posts(), expected);
    std::vector<std::string> particles;
    for (const std::string& e : log)
        if (e.rfind("particles.event", 0) == 0)
            particles.push_back(e);
    EXPECT_EQ(particles, (std::vector<std::string>{"particles.event 5", "particles.event 6", "particles.event 7"}));
}

TEST_F(JoinLeave, OnlyShowMainUIShowsTheHudAndHidesTheTablesScreens) {
    game->onlyShowMainUI();
    EXPECT_EQ(posts(), (std::vector<std::string>{"post:game.ui.show main", "post:game.ui.main.initui"}));

    dir.write("res/conf/showmain_closeui.csv", "id,name\n1,bag\n2\n3,chat\n");
    log.clear();
    game->onlyShowMainUI();
    EXPECT_EQ(posts(), (std::vector<std::string>{"post:game.ui.show main", "post:game.ui.main.initui",
                                                 "post:game.ui.hide bag", "post:game.ui.hide chat"}));
}

TEST_F(JoinLeave, TasksForTheNextFrameRunBeforeTheNetworkUpdateAndTheirOwnTasksWaitAFrame) {
    joinWorld(VxAppGame::STATE_CONNECTING);
    std::vector<std::string> order;
    game->runNextFrame([&] {
        order.push_back("task " + std::to_string(log.size()));
        game->runNextFrame([&] { order.push_back("later"); });
        throw std::runtime_error("a task that fails harms nobody");
    });
    game->runNextFrame([&] { order.push_back("second"); });
    log.clear();
    director->advance(1.f / 30);
    // Nothing of the frame had run when the first task ran.
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "task 0");
    EXPECT_EQ(order[1], "second");
    EXPECT_TRUE(has("client.step"));
    director->advance(1.f / 30);
    EXPECT_EQ(order.back(), "later");
    EXPECT_EQ(game->pendingFrameTasks(), 0u);
}

TEST_F(JoinLeave, ConnectServerBuildsTheRealClientAndFailuresOfTheRealSocketClientLeadBack) {
    // A port 0 fails inside the connect: state 0, the continue screen.
    game->connectServer("127.0.0.1", 0, "alice", "tok");
    EXPECT_EQ(game->getState(), VxAppGame::STATE_IDLE);
    EXPECT_TRUE(showing("connect_fail_continue"));
    ASSERT_NE(vxtest::worldClientOf(*game), nullptr);
    EXPECT_EQ(vxtest::worldClientOf(*game), Client::s_instance);
    EXPECT_EQ(vxtest::worldClientOf(*game)->getLocalPlayer()->getName(), "alice");
    EXPECT_NE(game->getCraftDefManager(), nullptr);
    EXPECT_TRUE(has("post:game.loadingbar.screen"));
    // The connection's blueprint preview, in a scene of its own on the world client's
    // definitions; leaving the world destroys it.
    auto* preview = dynamic_cast<VxPreviewScene*>(game->getPreviewScene());
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(preview->getSceneManager(), game->getSceneManager());
    game->clientClear(false);
    EXPECT_EQ(game->getPreviewScene(), nullptr);
    EXPECT_EQ(vxtest::worldClientOf(*game), nullptr);

    // A server that goes away before the world is entered: back to the continue screen.
    ScriptedServer server;
    showOnly({"loading_bar_scene"});
    game->connectServer("127.0.0.1", server.port(), "alice", "tok");
    EXPECT_EQ(game->getState(), VxAppGame::STATE_CONNECTING);
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(framesUntil([&] { return game->getState() == VxAppGame::STATE_LOADING; }));
    ASSERT_TRUE(framesUntilSent(server, 16)); // the world client's init went out
    showOnly({"loading_bar_scene"});
    server.reset();
    ASSERT_TRUE(framesUntil([&] { return game->getState() == VxAppGame::STATE_IDLE; }));
    EXPECT_TRUE(has("post:game.ui.show login"));
    EXPECT_TRUE(has("post:game.ui.showmessage " + text("login_fail_relogin")));
    // The client stays until the screens clear; meanwhile the frame keeps the music off only.
    EXPECT_NE(game->getClient(), nullptr);

    // Recipes from the server reach the connection's craft store.
    proto::PROTO_TOCLIENT_CRAFTITEMDEF recipes;
    recipes.add_cdefs()->set_output("default:torch");
    game->getClientHost().fillCraftDefs(recipes);
    ASSERT_EQ(game->getCraftDefManager()->getAllCraft().size(), 1u);
    EXPECT_EQ(game->getCraftDefManager()->getAllCraft()[0]->output, "default:torch");
}

// Every drawing switch of the controller reaches the world client it made, which the world
// draws by: the map's buffers, the fake light of new block meshes, the clouds, the sky, the
// particles (through the particle manager's view of the world) and the objects.
TEST_F(JoinLeave, TheControllersDrawingSwitchesReachItsWorldClient) {
    ScriptedServer server;
    Client* const client = joinScripted(server);
    ASSERT_NE(client, nullptr);
    ParticleManager* particles = client->getParticleManager();
    ASSERT_NE(particles, nullptr);
    struct Case {
        const char* name;
        std::function<void(bool)> set;
        std::function<bool()> seen;
        bool start;
    };
    const Case cases[] = {
        {"map", [&](bool on) { game->setMapRenderOnOff(on); }, [&] { return client->getMapRenderOnOff(); }, true},
        {"light scene", [&](bool on) { game->setShowLightSceneOnOff(on); },
         [&] { return client->getEnv().getShowLightScene(); }, false},
        {"clouds", [&](bool on) { game->setCloudsRenderOnOff(on); }, [&] { return client->getCloudsRenderOnOff(); },
         true},
        {"sky", [&](bool on) { game->setSkyRenderOnOff(on); }, [&] { return client->getSkyRenderOnOff(); }, true},
        {"particles", [&](bool on) { game->setParticleOnOff(on); },
         [&] { return particles->getEnvironment()->getParticleOnOff(); }, true},
        {"batched particles", [&](bool on) { game->setParticlesOnOff(on); },
         [&] { return particles->getEnvironment()->getParticlesOnOff(); }, true},
        {"models", [&](bool on) { game->setModelsOnOff(on); },
         [&] { return client->getObjectClient()->getModelsOnOff(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.start, c.seen());
        c.set(!c.start);
        EXPECT_TRUE(framesUntil([&] { return c.seen() == !c.start; }));
        c.set(c.start);
        EXPECT_TRUE(framesUntil([&] { return c.seen() == c.start; }));
    }
}

// A screen that leaves the world while the denial is announced: the world client's handler
// and the dispatcher are still on the stack, so the client is deleted at the start of the
// next frame, and nothing behind the denial is delivered meanwhile.
TEST_F(JoinLeave, AClearFromInsidePacketProcessingWaitsForTheNextFrame) {
    ScriptedServer server;
    game->connectServer("127.0.0.1", server.port(), "alice", "tok");
    ASSERT_TRUE(server.waitForClient());
    ASSERT_TRUE(framesUntil([&] { return game->getState() == VxAppGame::STATE_LOADING; }));
    ASSERT_TRUE(framesUntilSent(server, 16));
    Client* const client = vxtest::worldClientOf(*game);
    ASSERT_NE(client, nullptr);

    bool cleared = false, aliveAfterClear = false;
    addObserver("TOCLIENT_ACCESS_DENIED",
                [&](void*) {
                    game->clientClear(false);
                    cleared = true;
                    aliveAfterClear = Client::s_instance == client && client->getLocalPlayer() != nullptr;
                },
                &cleared);
    bool chatDelivered = false;
    addObserver("TOCLIENT_CHAT_MESSAGE", [&](void*) { chatDelivered = true; }, &chatDelivered);

    proto::PROTO_TOCLIENT_ACCESS_DENIED denied;
    denied.set_reason(0);
    denied.set_custom_reason("");
    proto::PROTO_TOCLIENT_CHAT_MESSAGE chat;
    chat.set_msg("behind the denial");
    ASSERT_TRUE(server.sendFrames({ScriptedServer::frame(10, denied), ScriptedServer::frame(48, chat)}));
    ASSERT_TRUE(framesUntil([&] { return cleared; }));
    // The frame that cleared: the client lived on through its own handler, the state is 0
    // and the connection is closed.
    EXPECT_TRUE(aliveAfterClear);
    EXPECT_EQ(game->getState(), VxAppGame::STATE_IDLE);
    EXPECT_EQ(vxtest::worldClientOf(*game), client);
    EXPECT_GE(game->pendingFrameTasks(), 1u);
    EXPECT_TRUE(server.waitForClientGone());

    director->advance(0.05f);
    EXPECT_EQ(Client::s_instance, nullptr);
    EXPECT_EQ(vxtest::worldClientOf(*game), nullptr);
    EXPECT_EQ(game->getClient(), nullptr);
    // The denial's own reason still shows, after the leave.
    EXPECT_TRUE(has("post:game.ui.showmessage Invalid password"));
    for (int i = 0; i < 5; ++i)
        director->advance(0.05f);
    EXPECT_FALSE(chatDelivered);
    removeObserver(&cleared);
    removeObserver(&chatDelivered);
}

TEST_F(JoinLeave, AConnectFromInsidePacketProcessingIsBuiltAfterTheClearThatWaits) {
    ScriptedServer first, second;
    game->connectServer("127.0.0.1", first.port(), "alice", "tok-a");
    ASSERT_TRUE(first.waitForClient());
    ASSERT_TRUE(framesUntil([&] { return game->getState() == VxAppGame::STATE_LOADING; }));

    bool moved = false;
    addObserver("TOCLIENT_TIME_OF_DAY",
                [&](void*) {
                    if (moved)
                        return;
                    moved = true;
                    game->clientClear(false);
                    game->connectServer("127.0.0.1", second.port(), "bob", "tok-b");
                },
                &moved);
    proto::PROTO_TOCLIENT_TIME_OF_DAY time;
    time.set_time(0.25f);
    time.set_time_speed(1);
    ASSERT_TRUE(first.send(41, time));
    ASSERT_TRUE(framesUntil([&] { return moved; }));
    // Still the first connection's client, which is leaving.
    ASSERT_NE(vxtest::worldClientOf(*game), nullptr);
    EXPECT_EQ(vxtest::worldClientOf(*game)->getLocalPlayer()->getName(), "alice");
    EXPECT_EQ(game->getState(), VxAppGame::STATE_IDLE);

    director->advance(0.05f);
    ASSERT_NE(vxtest::worldClientOf(*game), nullptr);
    EXPECT_EQ(vxtest::worldClientOf(*game)->getLocalPlayer()->getName(), "bob");
    EXPECT_EQ(Client::s_instance, vxtest::worldClientOf(*game));
    // Connecting, or further on when the loopback connect finished within the same frame.
    EXPECT_GE(game->getState(), VxAppGame::STATE_CONNECTING);
    EXPECT_TRUE(first.waitForClientGone());
    ASSERT_TRUE(second.waitForClient());
    ASSERT_TRUE(framesUntil([&] { return game->getState() == VxAppGame::STATE_LOADING; }));
    ASSERT_TRUE(framesUntilSent(second, 16));
    auto init = second.waitForMessage<proto::PROTO_TOSERVER_INIT_LEGACY>(16);
    ASSERT_TRUE(init);
    EXPECT_EQ(init->accid(), "bob");
    removeObserver(&moved);
}

// The forbidden-text rule as a player meets it, on the real world client and socket: the
// client asks the controller about a chat line, the controller refuses one holding a listed
// word, and lets everything pass once the server has made the player an admin. Lines reach
// the server in order, so the first chat it reads shows the refused line never left. Fails
// when the controller drops its admin exemption or the client sends without asking.
TEST_F(JoinLeave, NoForbiddenChatLeavesUnlessTheServerMadeThePlayerAnAdmin) {
    dir.write("res/conf/specialchar.csv", "char\nbadword\n");
    game->loadSpecialCharList();
    ScriptedServer server;
    Client* const client = joinScripted(server);
    ASSERT_NE(client, nullptr);
    // The chat lines the server has read, in order, once it has read `last`.
    auto chatUntil = [&](const std::string& last) {
        std::vector<std::string> lines;
        framesUntil([&] {
            lines.clear();
            for (const ReceivedFrame& f : server.frames())
                if (f.command == 50)
                    lines.push_back(f.as<proto::PROTO_TOSERVER_CHAT_MESSAGE>()->msg());
            return !lines.empty() && lines.back() == last;
        });
        return lines;
    };

    client->sendChatMessage("a badword here", 4, "");
    client->sendChatMessage("hello", 4, "");
    EXPECT_EQ(chatUntil("hello"), (std::vector<std::string>{"hello"}));

    proto::PROTO_TOCLIENT_PRIVILEGES privileges;
    privileges.add_privs("admin");
    ASSERT_TRUE(server.send(65, privileges));
    ASSERT_TRUE(framesUntil([&] { return client->checkLocalPrivilege("admin"); }));
    client->sendChatMessage("a badword here", 4, "");
    client->sendChatMessage("bye", 4, "");
    EXPECT_EQ(chatUntil("bye"), (std::vector<std::string>{"hello", "a badword here", "bye"}));
}

TEST_F(JoinLeave, ABlueprintShowsInThePreviewWhichTakesTheTouchesUntilItCloses) {
    joinWorld(VxAppGame::STATE_PLAYING);
    game->setPreviewScene(std::make_unique<FakePreview>(log));
    e2d::Touch a(1, e2d::Vec2(100, 100)), b(2, e2d::Vec2(200, 100));

    // Touches while no preview shows go nowhere.
    a.moveTo(e2d::Vec2(110, 95));
    game->previewTouchesMoved({&a});
    log.clear();

    game->getClientHost().showBlueprintPreview("BLUEPRINT");
    EXPECT_EQ(log, (Log{"post:game.ui.show blueprint_view", "preview.setup BLUEPRINT"}));
    EXPECT_TRUE(game->m_showPreview);
    log.clear();

    // One finger turns by its movement since the last event (points, y upward).
    a.moveTo(e2d::Vec2(130, 90));
    game->previewTouchesMoved({&a});
    // Two fingers zoom by a tenth of the change of their distance since the pinch's last
    // event: its first event measures 100, then 150 and 130.
    game->previewTouchesChanged();
    for (float x : {230.0f, 280.0f, 260.0f}) {
        b.moveTo(e2d::Vec2(x, 90));
        game->previewTouchesMoved({&a, &b});
    }
    // A finger down or up starts the pinch again.
    game->previewTouchesChanged();
    for (float x : {120.0f, 100.0f}) {
        a.moveTo(e2d::Vec2(x, 90));
        game->previewTouchesMoved({&a, &b});
    }
    EXPECT_EQ(log, (Log{"preview.move 20.000000 -5.000000", "preview.zoom " + std::to_string(5.0f),
                        "preview.zoom " + std::to_string(-2.0f), "preview.zoom " + std::to_string(2.0f)}));
    log.clear();
    // A jump of 100 points or more along either axis in one event (a finger left over from
    // a pinch, a lost event) does not turn: only the next ordinary movement does.
    for (const e2d::Vec2& p : {e2d::Vec2(220, 90), e2d::Vec2(220, 190), e2d::Vec2(230, 180)}) {
        a.moveTo(p);
        game->previewTouchesMoved({&a});
    }
    EXPECT_EQ(log, (Log{"preview.move 10.000000 -10.000000"}));
    log.clear();

    game->closeBlueprintPreview();
    EXPECT_EQ(log, (Log{"preview.removeMeshBuffer"}));
    EXPECT_FALSE(game->m_showPreview);
    a.moveTo(e2d::Vec2(0, 0));
    game->previewTouchesMoved({&a});
    EXPECT_EQ(log.size(), 1u);
}

// The "blueprint_view" screen over the preview: fingers that no widget takes turn and zoom
// the preview's camera; its close button hides it, which closes the preview.
TEST_F(JoinLeave, TheBlueprintViewScreenHandsItsFingersToThePreviewAndClosesIt) {
    dir.write("res/blueprint_view.csb",
              R"({"version": 1, "root": {"kind": "Layer", "name": "Layer", "size": [1334, 750], "children": [
                 {"kind": "Button", "name": "btn_close!!", "size": [60, 60], "ignoreSize": false,
                  "anchor": [0, 0], "position": [1250, 660]}]}})");
    VxUIMgr::ModuleMap modules = VxUIMgr::getInstance()->exchangeModules({});
    modules["blueprint_view"].push_back([] { return std::make_shared<VxUIBlueprintView>(); });
    VxUIMgr::getInstance()->exchangeModules(std::move(modules));
    joinWorld(VxAppGame::STATE_PLAYING);
    game->setPreviewScene(std::make_unique<FakePreview>(log));
    game->getClientHost().showBlueprintPreview("BP");
    director->advance(1.f / 30);
    ASSERT_TRUE(showing("blueprint_view"));
    log.clear();

    e2d::EventDispatcher* events = director->getEventDispatcher();
    events->dispatchTouch(e2d::TouchPhase::Began, 1, e2d::Vec2(600, 300));
    events->dispatchTouch(e2d::TouchPhase::Moved, 1, e2d::Vec2(620, 290));
    events->dispatchTouch(e2d::TouchPhase::Began, 2, e2d::Vec2(720, 290));
    events->dispatchTouch(e2d::TouchPhase::Moved, 2, e2d::Vec2(720, 290)); // the pinch starts at 100
    events->dispatchTouch(e2d::TouchPhase::Moved, 2, e2d::Vec2(770, 290)); // 150
    events->dispatchTouch(e2d::TouchPhase::Ended, 2, e2d::Vec2(770, 290));
    events->dispatchTouch(e2d::TouchPhase::Ended, 1, e2d::Vec2(620, 290));
    EXPECT_EQ(log, (Log{"preview.move 20.000000 -10.000000", "preview.zoom " + std::to_string(5.0f)}));
    log.clear();

    // The close button takes its own touch: the preview neither turns nor zooms.
    events->dispatchTouch(e2d::TouchPhase::Began, 3, e2d::Vec2(1280, 690));
    events->dispatchTouch(e2d::TouchPhase::Ended, 3, e2d::Vec2(1280, 690));
    director->advance(1.f / 30);
    EXPECT_FALSE(showing("blueprint_view"));
    EXPECT_FALSE(game->m_showPreview);
    EXPECT_TRUE(has("preview.removeMeshBuffer"));
    EXPECT_EQ(count("preview.move 0.000000 0.000000"), 0u);
}
