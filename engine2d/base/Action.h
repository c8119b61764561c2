#pragma once
// Action bases. An action runs on one target node under the action manager, which steps it
// every frame with the frame's dt until it is done.
//
// ActionInterval maps elapsed time to a progress t in [0, 1] and calls update(t); it is done
// once the elapsed time reaches its duration, and its last update is exactly t = 1 so the
// target ends exactly in the action's end state. ActionInstant does its work in update(),
// once. Composite actions (sequence, spawn, repeat, easing) drive their children through
// startWithTarget(), update() and stop().
//
// Threads: GL thread only.

#include <memory>

namespace e2d {

class Node;
class Action;
class FiniteTimeAction;
class ActionInterval;

using ActionPtr = std::shared_ptr<Action>;
using FiniteTimeActionPtr = std::shared_ptr<FiniteTimeAction>;
using ActionIntervalPtr = std::shared_ptr<ActionInterval>;

class Action : public std::enable_shared_from_this<Action> {
public:
    static constexpr int INVALID_TAG = -1;

    virtual ~Action() = default;

    // A fresh, unstarted copy.
    virtual ActionPtr clone() const = 0;
    // The action that undoes this one, or null when there is none.
    virtual ActionPtr reverse() const { return nullptr; }

    virtual void startWithTarget(Node* target) { target_ = target; originalTarget_ = target; }
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    virtual void step(float /*dt*/) {}
    virtual void update(float /*t*/) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // Whether the action manager is running this action.
    bool isRunning() const { return managed_; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;

private:
    friend class ActionManager;
    int tag_ = INVALID_TAG;
    bool managed_ = false;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d > 0.f ? d : 0.f; }

protected:
    float duration_ = 0.f;
};

class ActionInterval : public FiniteTimeAction {
public:
    explicit ActionInterval(float duration) { setDuration(duration); }

    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

protected:
    double elapsed_ = 0.0;
};

class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float /*dt*/) override { update(1.f); }
    // Runs the action's effect once per start.
    void update(float t) final;

protected:
    virtual void execute() = 0;

private:
    bool done_ = false;
};

// Progress at which an interval counts as finished: float frame deltas summed land a hair
// short of round durations (30 x 1/30 s).
constexpr double kActionTimeMargin = 1e-6;

} // namespace e2d
