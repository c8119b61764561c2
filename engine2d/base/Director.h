#pragma once
// The director: owns the frame loop and the engine's per-process services (scheduler, action
// manager, event dispatcher) and holds the running scene.
//
// One frame (drawFrame): the renderer begins the frame and clears colour and depth; unless the
// director is paused, the run-on-GL-thread queue is drained and the scheduler runs (the action
// manager's update first, then updates by priority, then keyed timers); a scene replacement
// asked for earlier takes effect; the running scene is visited and the renderer flushes its
// queue in global z-order.
//
// Time is injected: mainLoop() reads the clock and runs a frame when the frame interval has
// passed; advance(dt) moves a manual clock by dt and runs exactly one frame (tests).
//
// Threads: GL thread only (other threads post to the run-on-GL-thread queue).

#include "base/Clock.h"
#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Node.h"

#include <cstdint>
#include <memory>

namespace e2d {

class ActionManager;
class EventDispatcher;
class GLView;
class Renderer;
class Scheduler;

class Director {
public:
    static Director* getInstance();

    Director();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Back to the state of a fresh process: no scene, every schedule, action and listener gone,
    // the run-on-GL-thread queue emptied, default interval, not paused, animation running, the
    // real clock, no renderer or view.
    void reset();

    // ----- services -----
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    // Not owned; null means frames run logic only (nothing is cleared or drawn).
    // The director's depth-test setting is applied to it.
    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return renderer_; }
    // Not owned; the GL view sets the window (design) size here.
    void setOpenGLView(GLView* view) { glView_ = view; }
    GLView* getOpenGLView() const { return glView_; }

    // ----- window -----
    // The design size in points (what scenes are sized to).
    void setWinSize(const Size& size) { winSize_ = size; }
    const Size& getWinSize() const { return winSize_; }
    // The visible part of the design area (equals the window under the fixed-width policy
    // unless the GL view says otherwise).
    void setVisibleRect(const Rect& rect) { visibleRect_ = rect; visibleSet_ = true; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // Window coordinates (origin top left, y down) to GL coordinates (origin bottom left, y up)
    // and back, both in design points.
    Vec2 convertToGL(const Vec2& uiPoint) const;
    Vec2 convertToUI(const Vec2& glPoint) const;

    // ----- scenes -----
    // With no scene running, `scene` starts at once; otherwise it replaces the running scene at
    // the next frame (after that frame's scheduler step, before drawing).
    void runWithScene(const std::shared_ptr<Scene>& scene);
    void replaceScene(const std::shared_ptr<Scene>& scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // Ends the running scene (onExit, clean-up) and drops it.
    void end();

    // ----- loop -----
    // Seconds between frames (1/30 by default). Non-positive values are refused.
    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return interval_; }
    // Pause: frames still clear and draw, but the scheduler (actions, timers, updates) and the
    // run-on-GL-thread queue do not run.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stop: mainLoop() and advance() run no frame at all until startAnimation().
    void stopAnimation() { animating_ = false; }
    void startAnimation();
    bool isAnimating() const { return animating_; }

    void setClock(std::shared_ptr<Clock> clock);
    Clock* getClock() const { return clock_.get(); }
    // Runs one frame if the interval has passed since the last one; returns whether it did.
    bool mainLoop();
    // How long the host may sleep before mainLoop() has a frame to run (0 when one is due).
    double secondsUntilNextFrame() const;
    // Moves the clock by `dt` when it is a ManualClock and runs exactly one frame with `dt`.
    // Returns false (and runs nothing) while the animation is stopped.
    bool advance(float dt);
    // One frame with the given delta, whatever the clock says.
    void drawFrame(float dt);

    // ----- frame facts -----
    float getDeltaTime() const { return deltaTime_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }
    void setDepthTest(bool on);
    bool isDepthTest() const { return depthTest_; }
    void setClearColor(const Color4F& colour) { clearColor_ = colour; }
    const Color4F& getClearColor() const { return clearColor_; }

private:
    void swapScene();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    Renderer* renderer_ = nullptr;
    GLView* glView_ = nullptr;

    Size winSize_{1334.f, 750.f};
    Rect visibleRect_;
    bool visibleSet_ = false;

    std::shared_ptr<Scene> runningScene_;
    std::shared_ptr<Scene> nextScene_;

    double interval_ = 1.0 / 30.0;
    bool paused_ = false;
    bool animating_ = true;
    std::shared_ptr<Clock> clock_;
    double lastFrameTime_ = -1.0;

    float deltaTime_ = 0.f;
    uint64_t totalFrames_ = 0;
    bool displayStats_ = false;
    bool depthTest_ = false;
    Color4F clearColor_{0.f, 0.f, 0.f, 1.f};
};

} // namespace e2d
