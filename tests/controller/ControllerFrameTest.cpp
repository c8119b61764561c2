// The game controller's lifecycle and frame: init and the update's place in the scheduler,
// the connection state machine, the playing step's formulas and effects, the 3D pass inside
// the 2D frame, and the release of a world's objects on the GL thread.

#include "ControllerFixture.h"

#include "app/VxEngineDevice.h"
#include "app/VxSoundMaker.h"

#include "net/clientPacketMgr.h"

#include "LogCapture.h"

#include "ISoundManager.h"
#include "light.h"

#include <irrlicht/irrlicht.h>

#include <algorithm>
#include <thread>

using namespace ctltest;

TEST_F(ControllerTest, InitMovesToStateOneAndSchedulesTheUpdateBeforeOtherGameUpdates) {
    game = std::make_unique<VxAppGame>();
    EXPECT_EQ(VxAppGame::s_instance, game.get());
    EXPECT_EQ(game->getState(), 0);
    EXPECT_EQ(game->getCrackAnimationLength(), 5);
    EXPECT_DOUBLE_EQ(game->getStartupAnimationInterval(), 0.01);
    openView();
    ASSERT_TRUE(game->init());
    EXPECT_EQ(game->getState(), 1);
    EXPECT_EQ(game->getCrackAnimationLength(), 4);
    EXPECT_EQ(g_settings->get("viewing_range_nodes_max"), "42");
    EXPECT_EQ(e2d::UserDefault::getInstance()->getIntegerForKey("gameset_view_far"), 30);
    ASSERT_NE(game->getEngineDevice(), nullptr);
    EXPECT_EQ(game->getDevice(), view->getDevice());
    EXPECT_EQ(game->getEngineDevice()->getDeferredSetupCount(), 1);
    EXPECT_EQ(game->getDevice()->getEventReceiver() != nullptr, true);

    // Updates scheduled by the game at priorities around -100, before and after run().
    game->setGLState(std::make_unique<RecordingGL>(log), std::make_unique<RecordingGL>(log));
    e2d::Scheduler* s = director->getScheduler();
    int a = 0, b = 0;
    s->scheduleUpdate([this](float) { log.push_back("update -99"); }, &a, -99, false);
    game->run();
    s->scheduleUpdate([this](float) { log.push_back("update 0"); }, &b, 0, false);
    joinWorld(2);
    director->advance(1.f / 30);
    std::vector<std::string> order;
    for (const auto& e : log)
        if (e == "client.step" || e.rfind("update ", 0) == 0)
            order.push_back(e);
    EXPECT_EQ(order, (std::vector<std::string>{"client.step", "update -99", "update 0"}));
    s->unscheduleUpdate(&a);
    s->unscheduleUpdate(&b);
}

TEST_F(ControllerTest, InitWithoutAGLViewFailsAndLeavesStateZero) {
    // No GL view: nothing for the 3D world to draw with.
    game = std::make_unique<VxAppGame>();
    LogCapture captured;
    EXPECT_FALSE(game->init());
    EXPECT_EQ(game->getState(), 0);
    EXPECT_TRUE(captured.contains("no GL view"));
    // The start-up goes on as the host runs it: the frames draw nothing and stay in state 0.
    game->run();
    director->advance(1.f / 30);
    EXPECT_EQ(game->getState(), 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ControllerTest, WithoutAWorldClientTheFrameRunsOnlyTheNetworkUpdate) {
    startGame();
    director->advance(1.f / 30);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(game->getState(), 1);
}

TEST_F(ControllerTest, StateThreeLastsOneFrameAndLoadingWaitsForTheMediaDownloader) {
    startGame();
    joinWorld(3);
    world.client->media = true;
    director->advance(1.f / 30);
    EXPECT_EQ(game->getState(), 4);
    EXPECT_TRUE(has("tsrc.processQueue"));
    EXPECT_TRUE(has("shsrc.processQueue"));
    // Both definition sets are in, but media still come: the state holds.
    for (int i = 0; i < 5; ++i)
        director->advance(1.f / 30);
    EXPECT_EQ(game->getState(), 4);
    EXPECT_FALSE(has("client.afterContentReceived"));
    world.client->media = false;
    world.client->nodedef = false;
    director->advance(1.f / 30);
    EXPECT_EQ(game->getState(), 4);
    world.client->nodedef = true;
    director->advance(1.f / 30);
    EXPECT_EQ(game->getState(), 7);
    director->advance(1.f / 30);
    EXPECT_EQ(count("client.afterContentReceived"), 1u);
}

TEST_F(ControllerTest, StateZeroWithAClientOnlyKeepsTheBackgroundMusicStopped) {
    dir.write("res/sound/bgm_login.mp3", "ID3");
    e2d::FileUtils::getInstance()->setDefaultResourceRootPath(dir.path() + "/res/");
    startGame();
    ASSERT_FALSE(game->isSoundDummy());
    const int id = game->getSoundManager()->playSound("bgm_login", true, 1.0f);
    ASSERT_GE(id, 0);
    g_settings->set("current_bg_sound", "bgm_login");
    joinWorld(0);
    audio->clearCalls();
    director->advance(1.f / 30);
    EXPECT_TRUE(has("client.step"));
    ASSERT_EQ(audio->calls().size(), 1u);
    EXPECT_EQ(audio->calls()[0].op, "stop");
    EXPECT_EQ(audio->calls()[0].audioId, id);
    // Nothing else of the world runs in state 0.
    EXPECT_FALSE(has("tsrc.processQueue"));
    EXPECT_FALSE(has("map.updateDrawList"));
}

TEST(ControllerFormulas, TimeBrightnessBlendsTheLightTableAboveARatioOf550) {
    auto entry = [](int i) { return light_decode_table[i] / 255.0f; };
    struct Case {
        u32 ratio;
        float want;
    };
    // f = (r - 550) / 450, i = int(14 f + 0.5), t = 14 f - (i - 0.5).
    const Case cases[] = {
        {0, entry(0)},
        {550, entry(0)},
        {566, entry(0)},                                  // i = 0
        {1000, entry(14)},                                // i = 14
        {985, entry(14)},                                 // 14 f = 13.53: i = 14
        {775, 0.5f * entry(7) + 0.5f * entry(6)},          // 14 f = 7: i = 7, t = 0.5
        {600, (14 * 50 / 450.f - 1.5f) * entry(2) + (1 - (14 * 50 / 450.f - 1.5f)) * entry(1)}, // i = 2
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VxAppGame::timeBrightness(c.ratio), c.want, 1e-5) << c.ratio;
}

TEST(ControllerFormulas, SmoothedTimeOfDayJumpsFollowsAndWrapsAcrossMidnight) {
    struct Case {
        float smoothed, time, want;
    };
    const Case cases[] = {
        {0.30f, 0.32f, 0.30f * 0.95f + 0.32f * 0.05f}, // close: follows
        {0.30f, 0.50f, 0.50f},                         // far: jumps
        {0.98f, 0.01f, 0.98f * 0.95f + 1.01f * 0.05f}, // across midnight: follows the wrapped time
        {0.01f, 0.98f, 0.01f * 0.95f + 0.98f * 0.05f}, // back across it: close after -1, plain blend
        {0.90f, 0.10f, 0.10f},                         // far even after wrapping: jumps
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VxAppGame::smoothTimeOfDay(c.smoothed, c.time), c.want, 1e-6) << c.smoothed << " " << c.time;
}

TEST(ControllerFormulas, FogRangeIsTheWantedRangeCappedByWhatWasDrawn) {
    MapDrawControl c;
    c.wanted_range = 50;
    c.farthest_drawn = 100;
    EXPECT_FLOAT_EQ(VxAppGame::fogRange(c), 450.f);
    c.farthest_drawn = 10;
    EXPECT_FLOAT_EQ(VxAppGame::fogRange(c), 270.f);
}

TEST_F(ControllerTest, PlayingStepFeedsSkyCloudsFogAndParticles) {
    startGame();
    joinWorld(7);
    game->getDrawControl().farthest_drawn = 100;
    world.client->env.ratio = 775;
    world.client->map.brightness = 51;
    world.sky->brightness = 0.5f;
    director->advance(1.f / 30);

    const GameRunDataEx* rd = game->getRunData();
    EXPECT_FLOAT_EQ(rd->fog_range, 450.f);
    EXPECT_FLOAT_EQ(world.client->map.lastDistance, 540.f);
    EXPECT_EQ(world.client->map.lastOld, 127);
    EXPECT_NEAR(world.sky->lastDirect, 0.2f, 1e-6);
    EXPECT_NEAR(world.sky->lastTimeBrightness, VxAppGame::timeBrightness(775), 1e-6);
    EXPECT_FLOAT_EQ(world.sky->lastTime, 0.5f); // jumped to the time of day
    EXPECT_TRUE(has("clouds.show"));
    EXPECT_TRUE(has("clouds.update 100,-30"));
    EXPECT_TRUE(has("particles.step"));
    EXPECT_TRUE(has("pusystem.step"));

    irr::video::SColor colour;
    irr::video::E_FOG_TYPE type;
    irr::f32 start, end, density;
    bool pixel, range;
    game->getDevice()->getVideoDriver()->getFog(colour, type, start, end, density, pixel, range);
    EXPECT_EQ(colour.color, irr::video::SColor(255, 10, 20, 30).color);
    EXPECT_EQ(type, irr::video::EFT_FOG_LINEAR);
    EXPECT_FLOAT_EQ(start, 180.f);
    EXPECT_FLOAT_EQ(end, 450.f);
    EXPECT_FLOAT_EQ(density, 0.01f);
    EXPECT_FALSE(pixel);
    EXPECT_FALSE(range);

    // A sky without clouds hides them; a hidden sky gives its fallback colour to the fog.
    world.sky->clouds = false;
    world.sky->visible = false;
    director->advance(1.f / 30);
    EXPECT_TRUE(has("clouds.hide"));
    game->getDevice()->getVideoDriver()->getFog(colour, type, start, end, density, pixel, range);
    EXPECT_EQ(colour.color, irr::video::SColor(255, 1, 2, 3).color);
}

TEST_F(ControllerTest, TheWieldedItemFollowsTheHotbarOnlyWhenTheInventoryChanged) {
    startGame();
    joinWorld(7);
    FakeClient& c = *world.client;
    c.inventory.addList("main", 4);
    ItemStack& pick = c.inventory.getList("main")->getItem(1);
    pick.name = "default:pick";
    pick.count = 1;

    struct Case {
        u16 item;
        bool changed;
        size_t wieldCount;
        std::string name; // of the last wielded stack
    };
    const Case cases[] = {
        {1, false, 0, ""},            // no change reported: nothing wielded
        {1, true, 1, "default:pick"}, // the slot's stack
        {65535, true, 2, ""},         // none selected: an empty hand
        {9, true, 2, ""},             // beyond the list: unchanged, the flag still cleared
    };
    for (const Case& k : cases) {
        c.playerItem = k.item;
        c.inventoryUpdated = k.changed;
        director->advance(1.f / 30);
        ASSERT_EQ(world.camera->wielded.size(), k.wieldCount) << k.item;
        if (k.wieldCount) {
            EXPECT_EQ(world.camera->wielded.back().name, k.name) << k.item;
        }
        EXPECT_FALSE(game->getRunData()->inventory_changed) << k.item;
    }
}

TEST_F(ControllerTest, ThreeDPassEntersAndLeavesTheGLStateAroundTheWorldAndQueuesItsCommand) {
    startGame();
    joinWorld(7);
    log.clear();
    // One frame of the director: the update draws the world, the flush runs the command.
    director->advance(1.f / 30);

    const std::vector<std::string> enter = [] {
        std::vector<std::string> e;
        for (int i = 0; i < 16; ++i)
            e.push_back("gl.disableVertexAttribArray " + std::to_string(i));
        e.insert(e.end(), {"2d.forgetAttributesAndProgram", "gl.enable 0x0B71", "gl.depthFunc 0x0201",
                           "gl.frontFace 0x0900", "gl.depthMask 1", "gl.blendFunc 0x0302 0x0303",
                           "2d.resynchronise"});
        return e;
    }();
    const std::vector<std::string> leave = [] {
        std::vector<std::string> e = {"gl.disable 0x0B44", "gl.frontFace 0x0901", "gl.depthMask 1",
                                      "gl.depthFunc 0x0206", "gl.enable 0x0B71", "2d.toggleDirectorDepthTest"};
        for (int i = 0; i < 16; ++i)
            e.push_back("gl.disableVertexAttribArray " + std::to_string(i));
        e.insert(e.end(), {"gl.useProgram 0", "gl.bindVertexArray 0", "2d.resetBlendState", "gl.bindTexture 0x0DE1 0",
                           "2d.resynchronise"});
        return e;
    }();
    std::vector<std::string> want = {"map.updateDrawList"};
    want.insert(want.end(), enter.begin(), enter.end());
    want.push_back("map.renderPostFx 0");
    want.insert(want.end(), leave.begin(), leave.end());
    // The custom command ran in the 2D render pass, after the update.
    want.insert(want.end(), enter.begin(), enter.end());
    want.push_back("camera.drawWieldedTool");
    want.insert(want.end(), leave.begin(), leave.end());

    std::vector<std::string> got;
    for (const auto& e : log)
        if (e.rfind("gl.", 0) == 0 || e.rfind("2d.", 0) == 0 || e.rfind("map.", 0) == 0 || e.rfind("camera.", 0) == 0)
            got.push_back(e);
    EXPECT_EQ(got, want);
    EXPECT_EQ(renderer.lastFlushStats().customCommands, 1u);
    EXPECT_FLOAT_EQ(game->getRunData()->update_draw_list_timer, 0.f);
}

TEST_F(ControllerTest, APlayingFramePlacesTheCameraAndTellsTheMapWhereItIs) {
    startGame();
    joinWorld(7);
    director->advance(1.f / 30);
    EXPECT_EQ(world.camera->updates, 1);
    EXPECT_EQ(world.camera->steps, 1);
    EXPECT_FLOAT_EQ(world.camera->lastFrametime, 1.f / 30);
    EXPECT_EQ(world.client->map.cameraUpdates, 1);
    EXPECT_EQ(world.client->map.cameraPosition, v3f(4, 5, 6));
    EXPECT_EQ(world.client->map.cameraDirection, v3f(0, 0, 1));
    EXPECT_FLOAT_EQ(world.client->map.cameraFov, 1.5f);
    // Loading frames leave the camera alone.
    joinWorld(4);
    world.client->media = true;
    director->advance(1.f / 30);
    EXPECT_EQ(world.camera->updates, 0);
}

TEST_F(ControllerTest, PreviewFrameDrawsOnlyThePreviewButStillClearsWithTheSkyColour) {
    startGame();
    joinWorld(7);
    game->setPreviewScene(std::make_unique<FakePreview>(log));
    game->m_showPreview = true;
    log.clear();
    director->advance(1.f / 30);
    EXPECT_EQ(count("preview.draw"), 1u);
    EXPECT_FALSE(has("camera.drawWieldedTool"));
    EXPECT_EQ(renderer.lastFlushStats().customCommands, 0u);
    // The world's post effects still close the 3D scene.
    EXPECT_TRUE(has("map.renderPostFx 0"));
}

// Clearing never hands the world's GL and scene owners to a thread of their own: the camera,
// the definition stores and the texture and shader sources wait in the release queue and go
// one a frame, on the thread that runs the frames (the GL thread). Each fake records the
// thread its destructor ran on, and an update of the frame records the frame's thread. Fails
// when releaseOne() runs the release on another thread (`std::thread(std::ref(release)).join()`
// in place of `release()`); the log and the counts fail when clear() frees them at once or a
// frame frees more than one.
TEST_F(ControllerTest, ClearFreesTheWorldClientAtOnceAndTheRestOneAFrameOnTheGLThread) {
    startGame();
    joinWorld(7);
    std::thread::id frameThread;
    int target = 0;
    director->getScheduler()->scheduleUpdate([&](float) { frameThread = std::this_thread::get_id(); }, &target, 0,
                                             false);
    log.clear();
    game->clear();
    EXPECT_EQ(log, (Log{"client.deleted", "sky.remove", "sky.deleted", "clouds.remove", "clouds.deleted"}));
    EXPECT_EQ(game->getClient(), nullptr);
    EXPECT_EQ(game->getCamera(), nullptr);
    EXPECT_EQ(game->getItemDefManager(), nullptr);
    EXPECT_EQ(game->getRunData()->inventory, nullptr);
    // The fakes have no craft store: five objects wait.
    EXPECT_EQ(game->pendingReleaseCount(), 5u);
    // A second clear finds nothing more to hand over.
    game->clear();
    EXPECT_EQ(game->pendingReleaseCount(), 5u);
    EXPECT_TRUE(world.deletedOn.empty());

    log.clear();
    std::vector<size_t> pending;
    for (int frame = 0; frame < 8; ++frame) {
        director->advance(1.f / 30);
        pending.push_back(game->pendingReleaseCount());
    }
    director->getScheduler()->unscheduleUpdate(&target);
    // Camera, item, node and craft definitions (no log lines), texture and shader sources.
    EXPECT_EQ(log, (Log{"camera.deleted", "tsrc.deleted", "shsrc.deleted"}));
    EXPECT_EQ(pending, (std::vector<size_t>{4, 3, 2, 1, 0, 0, 0, 0}));
    ASSERT_NE(frameThread, std::thread::id());
    ASSERT_EQ(world.deletedOn.size(), 3u);
    for (const auto& deleted : world.deletedOn)
        EXPECT_EQ(deleted.second, frameThread) << deleted.first << " was freed off the GL thread";
}

TEST_F(ControllerTest, ANewWorldAndExitFreeWhatTheLastWorldLeftPending) {
    startGame();
    joinWorld(7);
    game->clear();
    log.clear();
    joinWorld(2);
    EXPECT_EQ(game->pendingReleaseCount(), 0u);
    EXPECT_EQ(log, (Log{"camera.deleted", "tsrc.deleted", "shsrc.deleted"}));
    game->clear();
    log.clear();
    game.reset();
    EXPECT_EQ(log, (Log{"camera.deleted", "tsrc.deleted", "shsrc.deleted"}));
    EXPECT_EQ(VxAppGame::s_instance, nullptr);
}
