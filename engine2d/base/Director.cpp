/*
 * Paces frames against an injected clock and runs them on the services the director owns.
 * mainLoop() and advance() decide when a frame runs and with what delta, then both hand over to
 * drawFrame(), which fixes the order of work inside it. They share lastFrameTime_, where a
 * negative value means that no frame has been timed yet. A scene change requested while a scene
 * runs waits in nextScene_ until drawFrame() carries it out through swapScene().
 */
#include "base/Director.h"

#include "base/ActionManager.h"
#include "base/EventDispatcher.h"
#include "base/Renderer.h"
#include "base/Scheduler.h"
#include "services/GlThreadQueue.h"
#include "services/Log.h"
#include "services/UserDefault.h"

namespace e2d {

Director* Director::getInstance() {
    // Never destroyed: nodes still alive at exit unregister themselves through it.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()),
      clock_(std::make_shared<SteadyClock>()) {
    ActionManager* am = actionManager_.get();
    scheduler_->scheduleUpdate([am](float dt) { am->update(dt); }, am, Scheduler::PRIORITY_SYSTEM, false);
}

Director::~Director() {
    // The scene's nodes unregister through getInstance(); drop them while the services live.
    if (runningScene_) runningScene_->cleanup();
    runningScene_.reset();
    nextScene_.reset();
}

void Director::reset() {
    // The scene goes first, because its nodes unregister from the services that are emptied below.
    if (runningScene_) {
        if (runningScene_->isRunning()) runningScene_->onExit();
        runningScene_->cleanup();
    }
    runningScene_.reset();
    nextScene_.reset();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    eventDispatcher_->reset();
    GlThreadQueue::instance().clear();
    // unscheduleAll() has also dropped the action manager's update, so it is registered again as
    // in the constructor; otherwise actions would stand still after a reset.
    ActionManager* am = actionManager_.get();
    scheduler_->scheduleUpdate([am](float dt) { am->update(dt); }, am, Scheduler::PRIORITY_SYSTEM, false);
    renderer_ = nullptr;
    glView_ = nullptr;
    winSize_ = Size(1334.f, 750.f);
    visibleRect_ = Rect();
    visibleSet_ = false;
    interval_ = 1.0 / 30.0;
    paused_ = false;
    animating_ = true;
    clock_ = std::make_shared<SteadyClock>();
    lastFrameTime_ = -1.0;
    deltaTime_ = 0.f;
    totalFrames_ = 0;
    displayStats_ = false;
    depthTest_ = false;
    clearColor_ = Color4F(0.f, 0.f, 0.f, 1.f);
}

void Director::setRenderer(Renderer* renderer) {
    renderer_ = renderer;
    if (renderer_) renderer_->setDepthTest(depthTest_);
}

// A flag, not a test for an empty rectangle, marks the visible area as set, so an empty one is
// honoured too.
Size Director::getVisibleSize() const { return visibleSet_ ? visibleRect_.size : winSize_; }

Vec2 Director::getVisibleOrigin() const { return visibleSet_ ? visibleRect_.origin : Vec2(); }

// With a window height of 750, y = 100 becomes 650, and the same formula in convertToUI() turns
// 650 back into 100.
Vec2 Director::convertToGL(const Vec2& uiPoint) const { return {uiPoint.x, winSize_.height - uiPoint.y}; }

Vec2 Director::convertToUI(const Vec2& glPoint) const { return {glPoint.x, winSize_.height - glPoint.y}; }

void Director::runWithScene(const std::shared_ptr<Scene>& scene) {
    if (!scene) return;
    if (runningScene_) {
        replaceScene(scene);
        return;
    }
    runningScene_ = scene;
    runningScene_->onEnter();
}

void Director::replaceScene(const std::shared_ptr<Scene>& scene) {
    if (!scene) return;
    if (!runningScene_) {
        runWithScene(scene);
        return;
    }
    nextScene_ = scene;
}

void Director::swapScene() {
    // Emptying nextScene_ first leaves it free for a request made by the new scene's onEnter(),
    // which then waits for the next frame. Asking for the scene already running changes nothing.
    std::shared_ptr<Scene> next = std::move(nextScene_);
    nextScene_.reset();
    if (!next || next == runningScene_) return;
    std::shared_ptr<Scene> old = std::move(runningScene_);
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
    runningScene_ = next;
    runningScene_->onEnter();
}

void Director::end() {
    nextScene_.reset();
    // Moved out before the callbacks, so getRunningScene() returns null inside them while the
    // local keeps the scene alive until its clean-up is done.
    std::shared_ptr<Scene> old = std::move(runningScene_);
    runningScene_.reset();
    if (old) {
        if (old->isRunning()) old->onExit();
        old->cleanup();
    }
}

void Director::setAnimationInterval(double seconds) {
    // Written as a negation so that NaN is refused too; the previous interval stays in force.
    if (!(seconds > 0.0)) {
        engineLog("director: frame interval %f refused", seconds);
        return;
    }
    interval_ = seconds;
}

void Director::pause() { paused_ = true; }

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    // The time spent paused is not handed to the next frame.
    lastFrameTime_ = -1.0;
}

void Director::startAnimation() {
    animating_ = true;
    lastFrameTime_ = -1.0;
}

void Director::setClock(std::shared_ptr<Clock> clock) {
    clock_ = clock ? std::move(clock) : std::make_shared<SteadyClock>();
    lastFrameTime_ = -1.0;
}

bool Director::mainLoop() {
    if (!animating_) return false;
    const double now = clock_->now();
    if (lastFrameTime_ < 0.0) {
        // The first frame after a start runs at once with one interval's worth of time.
        lastFrameTime_ = now;
        drawFrame(static_cast<float>(interval_));
        return true;
    }
    const double dt = now - lastFrameTime_;
    // A hair of slack so a host waking exactly on the interval does not skip a frame.
    if (dt + 1e-6 < interval_) return false;
    // Set to now, not moved on by one interval, so lost time is not made up with extra frames:
    // after a 0.1 s stall at 1/30 s, one frame runs with dt = 0.1.
    lastFrameTime_ = now;
    drawFrame(static_cast<float>(dt));
    return true;
}

double Director::secondsUntilNextFrame() const {
    if (lastFrameTime_ < 0.0) return 0.0;
    double left = lastFrameTime_ + interval_ - clock_->now();
    return left > 0.0 ? left : 0.0;
}

bool Director::advance(float dt) {
    if (!animating_) return false;
    if (dt < 0.f) dt = 0.f;
    // The clock moves before it is read, so a later mainLoop() measures from this frame. With
    // another kind of clock, the frame still gets dt.
    if (auto* manual = dynamic_cast<ManualClock*>(clock_.get())) manual->advance(dt);
    lastFrameTime_ = clock_->now();
    drawFrame(dt);
    return true;
}

void Director::drawFrame(float dt) {
    deltaTime_ = dt < 0.f ? 0.f : dt;
    if (renderer_) {
        renderer_->beginFrame();
        renderer_->clear(clearColor_, true);
    }
    if (!paused_) {
        GlThreadQueue::instance().drain();
        scheduler_->update(deltaTime_);
    }
    // Swapping after the scheduler step keeps the old scene in place while its updates run, and
    // the new one is drawn in this same frame. This happens while paused as well.
    if (nextScene_) swapScene();
    if (renderer_) {
        if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity());
        renderer_->endFrame();
    }
    // What this frame set in the user defaults goes to the file off the GL thread, in one write.
    UserDefault::writeBehindInstance();
    ++totalFrames_;
}

void Director::setDepthTest(bool on) {
    depthTest_ = on;
    if (renderer_) renderer_->setDepthTest(on);
}

} // namespace e2d
