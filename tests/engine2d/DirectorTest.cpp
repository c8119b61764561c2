// The frame: clear, run-on-GL-thread queue, scheduler (actions, updates by priority, timers),
// scene swap, draw, flush; pause, stop, interval and the injected clock.

#include "EngineFixtures.h"
#include "RecordingRenderer.h"
#include "TempDir.h"

#include "base/Actions.h"
#include "base/Renderer.h"
#include "base/Scheduler.h"
#include "services/GlThreadQueue.h"
#include "services/UserDefault.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <thread>

using namespace e2d;
using e2dtest::RecordingRenderer;
using ::testing::ElementsAre;

namespace {

// Logs its draw at visit time and queues a custom command that logs at flush time.
class LoggingNode : public Node {
public:
    LoggingNode(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void draw(Renderer& r, const AffineTransform&) override {
        log_->push_back("visit " + tag_);
        // The command copies the log pointer and the tag instead of capturing `this`, so it does
        // not need the node to be alive when the queue is flushed.
        std::vector<std::string>* log = log_;
        std::string tag = tag_;
        r.addCustomCommand(getGlobalZOrder(), [log, tag] { log->push_back("command " + tag); });
    }
    void update(float) override { log_->push_back("update " + tag_); }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

class DirectorTest : public vxtest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // The renderer writes into the same vector as the nodes, so a test can compare the order
        // of renderer calls and node calls in one list.
        renderer = std::make_unique<RecordingRenderer>(&log);
        director->setRenderer(renderer.get());
    }
    // Declared before `renderer`, which holds a pointer to it: members are destroyed in reverse
    // order, so the log goes last.
    std::vector<std::string> log;
    std::unique_ptr<RecordingRenderer> renderer;
};

TEST_F(DirectorTest, FrameClearsThenRunsQueueActionsUpdatesTimersThenDraws) {
    auto drawn = std::make_shared<LoggingNode>(&log, "scene-child");
    scene->addChild(drawn);

    auto late = std::make_shared<LoggingNode>(&log, "prio 5");
    auto game = std::make_shared<LoggingNode>(&log, "prio -100");
    auto plain = std::make_shared<LoggingNode>(&log, "prio 0");
    // The order of adding is the draw order, which is why the visits below come as 5, -100, 0
    // while the updates come as -100, 0, 5.
    scene->addChild(late);
    scene->addChild(game);
    scene->addChild(plain);
    // Registered in the "wrong" order on purpose: priority decides, not arrival.
    late->scheduleUpdateWithPriority(5);
    plain->scheduleUpdate();
    game->scheduleUpdateWithPriority(-100);
    plain->schedule([this](float) { log.push_back("timer"); }, "key");
    // Run after the updates were scheduled: the action manager still goes first.
    plain->runAction(CallFunc::create([this] { log.push_back("action"); }));
    // Posted last but run before the action, the updates and the timer, since the queue is emptied
    // ahead of the scheduler step.
    GlThreadQueue::instance().post([this] { log.push_back("gl task"); });

    director->advance(1.f / 30.f);

    EXPECT_THAT(log, ElementsAre("begin", "clear colour+depth", "gl task", "action", "update prio -100",
                                 "update prio 0", "update prio 5", "timer", "visit scene-child",
                                 "visit prio 5", "visit prio -100", "visit prio 0", "command scene-child",
                                 "command prio 5", "command prio -100", "command prio 0", "end"));
}

TEST_F(DirectorTest, CommandQueuedByAnUpdateRunsBeforeTheSceneAtItsZAndAfterNegativeZ) {
    auto behind = std::make_shared<LoggingNode>(&log, "behind");
    // Global z sorts the commands, not the visits: this node is visited last, yet its command runs
    // first.
    behind->setGlobalZOrder(-1.f);
    auto level = std::make_shared<LoggingNode>(&log, "level");
    scene->addChild(level);
    scene->addChild(behind);
    // The game's update draws the world and queues its command during the scheduler step.
    scene->schedule([this](float) {
        // Same z as the command of `level`, so the order of queueing decides, and this one is
        // queued earlier, before the scene is drawn.
        renderer->addCustomCommand(0.f, [this] { log.push_back("command world overlay"); });
    }, "game");

    director->advance(0.1f);
    EXPECT_THAT(log, ElementsAre("begin", "clear colour+depth", "visit level", "visit behind", "command behind",
                                 "command world overlay", "command level", "end"));
}

TEST_F(DirectorTest, ReplacedSceneTakesOverAfterTheSchedulerStepOfTheNextFrame) {
    auto next = Scene::create();
    // The local pointer keeps the old child alive after its scene has been replaced, so it can
    // still be asked about its state at the end.
    auto oldChild = std::make_shared<LoggingNode>(&log, "old");
    auto newChild = std::make_shared<LoggingNode>(&log, "new");
    scene->addChild(oldChild);
    next->addChild(newChild);
    oldChild->schedule([this](float) { log.push_back("old timer"); }, "k");

    // Only records the successor. The swap waits until the scheduler step of the next frame is
    // over, so the old scene gets one more timer call but is not drawn again.
    director->replaceScene(next);
    EXPECT_EQ(director->getRunningScene(), scene.get());
    EXPECT_FALSE(newChild->isRunning());

    director->advance(0.1f);
    EXPECT_THAT(log, ElementsAre("begin", "clear colour+depth", "old timer", "visit new", "command new", "end"));
    EXPECT_EQ(director->getRunningScene(), next.get());
    EXPECT_TRUE(newChild->isRunning());
    // The old scene left with clean-up: its timers are gone.
    EXPECT_FALSE(oldChild->isRunning());
    EXPECT_FALSE(oldChild->isScheduled("k"));
}

TEST_F(DirectorTest, PauseKeepsDrawingButFreezesSchedulerAndQueue) {
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "tick");
    auto mover = Node::create();
    scene->addChild(mover);
    mover->runAction(MoveBy::create(1.f, Vec2(100, 0)));
    director->pause();
    // Posted during the pause, so it must wait: after `resume` one timer call and this task bring
    // `ticks` to 2 in a single frame.
    GlThreadQueue::instance().post([&] { ++ticks; });

    director->advance(0.5f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(mover->getPositionX(), 0.f);
    EXPECT_THAT(log, ElementsAre("begin", "clear colour+depth", "end"));

    director->resume();
    director->advance(0.5f);
    EXPECT_EQ(ticks, 2);
    // 50 and not 100: the half second spent paused did not count for the move.
    EXPECT_FLOAT_EQ(mover->getPositionX(), 50.f);
    // The queue is process-wide and the task refers to a local, so nothing may stay in it for a
    // later test.
    GlThreadQueue::instance().clear();
}

TEST_F(DirectorTest, StoppedAnimationRunsNoFrame) {
    director->stopAnimation();
    // The return value tells whether a frame was run, and a refused frame is not counted in the
    // total either.
    EXPECT_FALSE(director->advance(0.1f));
    EXPECT_FALSE(director->mainLoop());
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(director->getTotalFrames(), 0u);
    director->startAnimation();
    EXPECT_TRUE(director->advance(0.1f));
    EXPECT_EQ(director->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, MainLoopRunsAFrameOncePerIntervalOfClockTime) {
    std::vector<float> deltas;
    scene->schedule([&](float dt) { deltas.push_back(dt); }, "dt");

    EXPECT_DOUBLE_EQ(director->secondsUntilNextFrame(), 0.0);
    EXPECT_TRUE(director->mainLoop()); // first frame at once
    clock->advance(0.02);
    // Still to wait: 0.0333 - 0.02 = 0.0133 s, so the further 0.0134 s below is just enough.
    EXPECT_NEAR(director->secondsUntilNextFrame(), 1.0 / 30.0 - 0.02, 1e-9);
    EXPECT_FALSE(director->mainLoop()); // 1/30 s not yet passed
    clock->advance(0.0134);
    EXPECT_TRUE(director->mainLoop());
    ASSERT_EQ(deltas.size(), 2u);
    // The delta is the clock time since the last frame that ran, 0.02 + 0.0134. The refused call
    // in between must not reset it, and the nominal interval is not used.
    EXPECT_NEAR(deltas[1], 0.0334, 1e-5);

    director->setAnimationInterval(0.5);
    clock->advance(0.1);
    EXPECT_FALSE(director->mainLoop());
    clock->advance(0.4);
    EXPECT_TRUE(director->mainLoop());
    EXPECT_NEAR(deltas.back(), 0.5, 1e-5);

    director->setAnimationInterval(0.0); // refused
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 0.5);
}

TEST_F(DirectorTest, AdvanceMovesTheManualClockByExactlyOneFrame) {
    int frames = 0;
    scene->schedule([&](float) { ++frames; }, "f");
    // `advance` moves the clock itself. 0.25 is exact in binary, so two steps give 0.5 without
    // rounding.
    director->advance(0.25f);
    director->advance(0.25f);
    EXPECT_EQ(frames, 2);
    EXPECT_DOUBLE_EQ(clock->now(), 0.5);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
}

TEST_F(DirectorTest, DepthTestSwitchReachesTheRenderer) {
    director->setDepthTest(true);
    EXPECT_TRUE(renderer->depthTest);
    EXPECT_TRUE(renderer->isDepthTestEnabled());
    director->setDepthTest(false);
    EXPECT_FALSE(renderer->depthTest);
}

TEST_F(DirectorTest, WindowAndGlCoordinatesFlipY) {
    director->setWinSize(Size(1334, 750));
    // The flip is height - y with x untouched: 750 - 0 = 750 here and 750 - 700 = 50 the other
    // way.
    EXPECT_EQ(director->convertToGL(Vec2(10, 0)), Vec2(10, 750));
    EXPECT_EQ(director->convertToUI(Vec2(10, 700)), Vec2(10, 50));
    EXPECT_EQ(director->getVisibleSize(), Size(1334, 750));
}

TEST_F(DirectorTest, WithoutRendererFramesStillRunLogic) {
    director->setRenderer(nullptr);
    int ticks = 0;
    scene->schedule([&](float) { ++ticks; }, "t");
    director->advance(0.1f);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(log.empty());
}

} // namespace

// What a frame's updates set in the process-wide user defaults goes to the file after that
// frame, written by the store's writer thread, not by the code that set it.
TEST_F(DirectorTest, FrameHandsUserDefaultChangesToTheWriter) {
    vxtest::TempDir dir("director-ud-");
    // An instance left from earlier has to go before the directory changes, so that the next
    // `getInstance` starts in the new one.
    UserDefault::destroyInstance();
    UserDefault::setDirectory(dir.path());
    const std::string file = dir.file(UserDefault::kFileName);
    scene->schedule([](float) { UserDefault::getInstance()->setIntegerForKey("gameset_camera_mode", 2); },
                    "set");
    EXPECT_FALSE(std::filesystem::exists(file));
    director->advance(1.f / 30.f);
    // Every pass builds a separate store from the file, so it sees what is on disk and not the
    // value in the singleton. The writer works on its own thread, so the loop waits for 5000
    // sleeps of at least 1 ms and stops early once the value has arrived.
    for (int i = 0; i < 5000 && UserDefault(file).getIntegerForKey("gameset_camera_mode") != 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(UserDefault(file).getIntegerForKey("gameset_camera_mode"), 2);
    // Drops the process-wide store while `dir` is still in scope, so that later tests do not go on
    // using it.
    UserDefault::destroyInstance();
    UserDefault::setDirectory("");
}
