#pragma once
// The concrete actions. Each has a static create() returning a shared pointer; run one with
// Node::runAction(). Durations are in seconds, angles in degrees (clockwise), opacities and
// colour components 0..255.
//
// Interval actions that move, scale, rotate, fade or tint read their start value from the
// target when they start; "To" actions end exactly on the given value, "By" actions exactly on
// start + delta (MoveBy also adds moves made meanwhile by other actions, so moves compose in
// a Spawn). Colour sums are clamped to 0..255.

#include "base/Action.h"
#include "base/Color.h"
#include "base/Geometry.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace e2d {

// ----- movement -----
class MoveBy : public ActionInterval {
public:
    static std::shared_ptr<MoveBy> create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public ActionInterval {
public:
    static std::shared_ptr<MoveTo> create(float duration, const Vec2& position);
    MoveTo(float duration, const Vec2& position) : ActionInterval(duration), end_(position) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 end_;
    Vec2 start_;
};

// ----- scale -----
class ScaleTo : public ActionInterval {
public:
    static std::shared_ptr<ScaleTo> create(float duration, float scale);
    static std::shared_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_, endY_;
    float startX_ = 1.f, startY_ = 1.f;
};

// Scales by a factor of the start scale.
class ScaleBy : public ActionInterval {
public:
    static std::shared_ptr<ScaleBy> create(float duration, float factor);
    static std::shared_ptr<ScaleBy> create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float fx, float fy) : ActionInterval(duration), fx_(fx), fy_(fy) {}
    ActionPtr clone() const override;
    // Null when a factor is zero (nothing undoes a collapse).
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float fx_, fy_;
    float startX_ = 1.f, startY_ = 1.f;
};

// ----- rotation -----
// Turns the short way (at most 180 degrees) to the angle; ends with rotation == angle.
class RotateTo : public ActionInterval {
public:
    static std::shared_ptr<RotateTo> create(float duration, float angle);
    RotateTo(float duration, float angle) : ActionInterval(duration), end_(angle) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_;
    float start_ = 0.f;
    float diff_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static std::shared_ptr<RotateBy> create(float duration, float angle);
    RotateBy(float duration, float angle) : ActionInterval(duration), angle_(angle) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float angle_;
    float startX_ = 0.f, startY_ = 0.f;
};

// ----- opacity -----
class FadeTo : public ActionInterval {
public:
    static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t end_;
    uint8_t start_ = 255;
};

// To fully opaque; reverses into FadeOut.
class FadeIn : public FadeTo {
public:
    static std::shared_ptr<FadeIn> create(float duration);
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
};

// To fully transparent; reverses into FadeIn.
class FadeOut : public FadeTo {
public:
    static std::shared_ptr<FadeOut> create(float duration);
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
};

// ----- colour -----
class TintTo : public ActionInterval {
public:
    static std::shared_ptr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    TintTo(float duration, const Color3B& c) : ActionInterval(duration), end_(c) {}
    ActionPtr clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B end_;
    Color3B start_;
};

// Adds a signed delta to each component; reverses into the negated delta.
class TintBy : public ActionInterval {
public:
    static std::shared_ptr<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db)
        : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int16_t dr_, dg_, db_;
    Color3B start_;
};

// ----- visibility over time -----
// Toggles visibility `times` times over the duration; the target's visibility when the blink
// started comes back when it stops.
class Blink : public ActionInterval {
public:
    static std::shared_ptr<Blink> create(float duration, int times);
    Blink(float duration, int times) : ActionInterval(duration), times_(times > 0 ? times : 1) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int times_;
    bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
public:
    static std::shared_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    void update(float /*t*/) override {}
};

// ----- instants -----
class CallFunc : public ActionInstant {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    void execute() override;

private:
    std::function<void()> fn_;
};

// Like CallFunc, handing the target node to the callable.
class CallFuncN : public ActionInstant {
public:
    static std::shared_ptr<CallFuncN> create(std::function<void(Node*)> fn);
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    void execute() override;

private:
    std::function<void(Node*)> fn_;
};

class Place : public ActionInstant {
public:
    static std::shared_ptr<Place> create(const Vec2& position);
    explicit Place(const Vec2& position) : position_(position) {}
    ActionPtr clone() const override;

protected:
    void execute() override;

private:
    Vec2 position_;
};

class Show : public ActionInstant {
public:
    static std::shared_ptr<Show> create();
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static std::shared_ptr<Hide> create();
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    void execute() override;
};

// Removes the target from its parent (with clean-up by default).
class RemoveSelf : public ActionInstant {
public:
    static std::shared_ptr<RemoveSelf> create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    ActionPtr clone() const override;

protected:
    void execute() override;

private:
    bool cleanup_;
};

// ----- composition -----
// Runs its actions one after the other; time left over when one ends goes to the next, and
// instant actions reached in the same frame all run in order.
class Sequence : public ActionInterval {
public:
    static std::shared_ptr<Sequence> create(std::vector<FiniteTimeActionPtr> actions);
    template <class... A> static std::shared_ptr<Sequence> create(const std::shared_ptr<A>&... actions) {
        return create(std::vector<FiniteTimeActionPtr>{actions...});
    }
    explicit Sequence(std::vector<FiniteTimeActionPtr> actions);
    ActionPtr clone() const override;
    // Null when one of its actions has no reverse.
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<FiniteTimeActionPtr> actions_;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static std::shared_ptr<Spawn> create(std::vector<FiniteTimeActionPtr> actions);
    template <class... A> static std::shared_ptr<Spawn> create(const std::shared_ptr<A>&... actions) {
        return create(std::vector<FiniteTimeActionPtr>{actions...});
    }
    explicit Spawn(std::vector<FiniteTimeActionPtr> actions);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<FiniteTimeActionPtr> actions_;
    std::vector<bool> finished_;
};

// Runs an action `times` times back to back.
class Repeat : public ActionInterval {
public:
    static std::shared_ptr<Repeat> create(const FiniteTimeActionPtr& action, unsigned times);
    Repeat(FiniteTimeActionPtr action, unsigned times);
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    FiniteTimeActionPtr inner_;
    unsigned times_;
    unsigned count_ = 0;
    bool innerRunning_ = false;
};

// Runs an interval action again and again until stopped; leftover time carries into the next
// run. Never done.
class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(const ActionIntervalPtr& action);
    explicit RepeatForever(ActionIntervalPtr action) : inner_(std::move(action)) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

private:
    ActionIntervalPtr inner_;
};

// ----- easing: reshape an interval action's progress -----
class ActionEase : public ActionInterval {
public:
    explicit ActionEase(ActionIntervalPtr inner);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

protected:
    virtual float ease(float t) const = 0;
    ActionIntervalPtr inner_;
};

// t^rate: slow start.
class EaseIn : public ActionEase {
public:
    static std::shared_ptr<EaseIn> create(const ActionIntervalPtr& inner, float rate);
    EaseIn(ActionIntervalPtr inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float ease(float t) const override;
    float rate_;
};

// t^(1/rate): slow end.
class EaseOut : public ActionEase {
public:
    static std::shared_ptr<EaseOut> create(const ActionIntervalPtr& inner, float rate);
    EaseOut(ActionIntervalPtr inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float ease(float t) const override;
    float rate_;
};

// Slow start and slow end.
class EaseInOut : public ActionEase {
public:
    static std::shared_ptr<EaseInOut> create(const ActionIntervalPtr& inner, float rate);
    EaseInOut(ActionIntervalPtr inner, float rate) : ActionEase(std::move(inner)), rate_(rate) {}
    ActionPtr clone() const override;
    ActionPtr reverse() const override;

protected:
    float ease(float t) const override;
    float rate_;
};

} // namespace e2d
