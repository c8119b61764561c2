/*
 * Turns a progress value t into changes on a target node: moves, scales, turns, fades, tints,
 * blinks, instant effects, and the composites and easings that drive other actions. A timed action
 * reads its start state from the node in startWithTarget(), not when it is built, and update(t)
 * then works from that state. Composites convert their own t into a child's t, and must start a
 * child before updating it and stop it after its last update. clone() builds fresh, unstarted
 * actions, and the composites' reverse() gives null when a part cannot be undone.
 */
#include "base/Actions.h"

#include "base/Node.h"

#include <algorithm>
#include <cmath>

namespace e2d {

namespace {

// Rounds to the nearest step instead of truncating: 0 to 255 at t = 0.5 is 127.5, which gives 128.
// The clamp keeps a t outside 0 to 1 from wrapping the byte.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    float v = static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// The delta is signed and may lead out of the byte range: 200 with delta 100 at t = 1 is 300,
// stored as 255.
uint8_t addClamped(uint8_t from, int16_t delta, float t) {
    float v = static_cast<float>(from) + static_cast<float>(delta) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Lets the composites call their children without null checks.
std::vector<FiniteTimeActionPtr> withoutNulls(std::vector<FiniteTimeActionPtr> actions) {
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return actions;
}

// Null when the action is null or has no finite duration type; callers rely on this to detect a
// missing reverse.
FiniteTimeActionPtr asFinite(const ActionPtr& a) { return std::dynamic_pointer_cast<FiniteTimeAction>(a); }

ActionIntervalPtr asInterval(const ActionPtr& a) { return std::dynamic_pointer_cast<ActionInterval>(a); }

} // namespace

// ----- MoveBy / MoveTo -----
std::shared_ptr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return std::make_shared<MoveBy>(duration, delta);
}
ActionPtr MoveBy::clone() const { return create(duration_, delta_); }
ActionPtr MoveBy::reverse() const { return create(duration_, -delta_); }
// Both values begin equal, so the first update() sees no outside movement.
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}
void MoveBy::update(float t) {
    if (!target_) return;
    // Moves made by others since the last update shift the path with them.
    start_ += target_->getPosition() - previous_;
    // With delta 100 and start 0, t = 0.5 puts the node at 50. If something else then shifts it to
    // 60, start_ becomes 10 and t = 0.6 gives 70. This lets several MoveBy actions on one node add
    // up.
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

std::shared_ptr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return std::make_shared<MoveTo>(duration, position);
}
ActionPtr MoveTo::clone() const { return create(duration_, end_); }
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}
void MoveTo::update(float t) {
    if (!target_) return;
    // The end position is assigned directly at t = 1, since the interpolated sum may differ from
    // it by a rounding error. Earlier updates overwrite moves made by others.
    target_->setPosition(t >= 1.f ? end_ : start_ + (end_ - start_) * t);
}

// ----- ScaleTo / ScaleBy -----
std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::make_shared<ScaleTo>(duration, scale, scale);
}
std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return std::make_shared<ScaleTo>(duration, sx, sy);
}
ActionPtr ScaleTo::clone() const { return create(duration_, endX_, endY_); }
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (!target_) return;
    // Avoids the rounding of the interpolation, as in MoveTo.
    if (t >= 1.f)
        target_->setScale(endX_, endY_);
    else
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return std::make_shared<ScaleBy>(duration, factor, factor);
}
std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float fx, float fy) {
    return std::make_shared<ScaleBy>(duration, fx, fy);
}
ActionPtr ScaleBy::clone() const { return create(duration_, fx_, fy_); }
// A factor of 0 has no inverse, so the result is null and a Sequence or Spawn holding this action
// cannot be reversed either.
ActionPtr ScaleBy::reverse() const {
    if (fx_ == 0.f || fy_ == 0.f) return nullptr;
    return create(duration_, 1.f / fx_, 1.f / fy_);
}
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}
void ScaleBy::update(float t) {
    if (!target_) return;
    // The factors multiply the scale found at the start: scale 2 with factor 3 ends at 6, and the
    // reverse, factor 1/3, leads back to 2.
    float ex = startX_ * fx_, ey = startY_ * fy_;
    if (t >= 1.f)
        target_->setScale(ex, ey);
    else
        target_->setScale(startX_ + (ex - startX_) * t, startY_ + (ey - startY_) * t);
}

// ----- RotateTo / RotateBy -----
std::shared_ptr<RotateTo> RotateTo::create(float duration, float angle) {
    return std::make_shared<RotateTo>(duration, angle);
}
ActionPtr RotateTo::clone() const { return create(duration_, end_); }
// Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so the
// node turns forward through 360 instead of almost a full turn back.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Drops whole turns, so a node at 450 starts from 90.
    start_ = std::fmod(target->getRotation(), 360.f);
    diff_ = std::fmod(end_ - start_, 360.f);
    if (diff_ > 180.f) diff_ -= 360.f;
    if (diff_ < -180.f) diff_ += 360.f;
}
void RotateTo::update(float t) {
    if (!target_) return;
    // The path may end a full turn away from end_, such as 370 for 10; the last update stores the
    // requested angle itself.
    target_->setRotation(t >= 1.f ? end_ : start_ + diff_ * t);
}

std::shared_ptr<RotateBy> RotateBy::create(float duration, float angle) {
    return std::make_shared<RotateBy>(duration, angle);
}
ActionPtr RotateBy::clone() const { return create(duration_, angle_); }
ActionPtr RotateBy::reverse() const { return create(duration_, -angle_); }
// The two skew angles are tracked apart, so a node whose angles differ keeps that difference while
// it turns. Unlike RotateTo the angle is not shortened: 720 makes two turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getRotationSkewX();
    startY_ = target->getRotationSkewY();
}
void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotationSkewX(startX_ + angle_ * t);
    target_->setRotationSkewY(startY_ + angle_ * t);
}

// ----- FadeTo / FadeIn / FadeOut -----
std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
}
ActionPtr FadeTo::clone() const { return create(duration_, end_); }
// Read at start, so a fade that follows another in a Sequence continues from the opacity the first
// one left.
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}
void FadeTo::update(float t) {
    if (!target_) return;
    target_->setOpacity(t >= 1.f ? end_ : lerpByte(start_, end_, t));
}

std::shared_ptr<FadeIn> FadeIn::create(float duration) { return std::make_shared<FadeIn>(duration); }
ActionPtr FadeIn::clone() const { return create(duration_); }
// Only the duration is handed over: the reverse is the opposite fade and does not know the opacity
// the node had before.
ActionPtr FadeIn::reverse() const { return FadeOut::create(duration_); }

std::shared_ptr<FadeOut> FadeOut::create(float duration) { return std::make_shared<FadeOut>(duration); }
ActionPtr FadeOut::clone() const { return create(duration_); }
ActionPtr FadeOut::reverse() const { return FadeIn::create(duration_); }

// ----- TintTo / TintBy -----
std::shared_ptr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_shared<TintTo>(duration, Color3B(r, g, b));
}
ActionPtr TintTo::clone() const { return create(duration_, end_.r, end_.g, end_.b); }
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
void TintTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setColor(end_);
        return;
    }
    target_->setColor(Color3B(lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                              lerpByte(start_.b, end_.b, t)));
}

std::shared_ptr<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return std::make_shared<TintBy>(duration, dr, dg, db);
}
ActionPtr TintBy::clone() const { return create(duration_, dr_, dg_, db_); }
// Negates the offsets, not the result. Where a channel was clamped the excess is lost: 200 + 100
// stops at 255, and the reverse leads to 155.
ActionPtr TintBy::reverse() const {
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                  static_cast<int16_t>(-db_));
}
void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}
// Each update adds to the starting colour, not to the last one set, so rounding and clamping do
// not build up over the frames.
void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(addClamped(start_.r, dr_, t), addClamped(start_.g, dg_, t),
                              addClamped(start_.b, db_, t)));
}

// ----- Blink -----
std::shared_ptr<Blink> Blink::create(float duration, int times) {
    return std::make_shared<Blink>(duration, times);
}
ActionPtr Blink::clone() const { return create(duration_, times_); }
ActionPtr Blink::reverse() const { return clone(); }
// Remembered because the blinking overwrites the node's visibility; stop() puts it back.
void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}
// Splits the progress into times_ equal slices, hidden in the first half of each and shown in the
// second. With 2 blinks a slice is 0.5: t = 0.1 hides, t = 0.3 shows, and t = 0.6 hides again.
void Blink::update(float t) {
    if (!target_) return;
    float slice = 1.f / static_cast<float>(times_);
    float m = std::fmod(t, slice);
    target_->setVisible(m > slice / 2.f);
}
// Needed after a normal end too, because t = 1 can fall on the start of a slice and leave the node
// hidden. The restore must come before the base stop(), which clears target_.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// ----- DelayTime -----
std::shared_ptr<DelayTime> DelayTime::create(float duration) { return std::make_shared<DelayTime>(duration); }
ActionPtr DelayTime::clone() const { return create(duration_); }
ActionPtr DelayTime::reverse() const { return clone(); }

// ----- instants -----
std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return std::make_shared<CallFunc>(std::move(fn));
}
ActionPtr CallFunc::clone() const { return create(fn_); }
ActionPtr CallFunc::reverse() const { return clone(); }
void CallFunc::execute() {
    // Calling an empty std::function would throw std::bad_function_call.
    if (fn_) fn_();
}

std::shared_ptr<CallFuncN> CallFuncN::create(std::function<void(Node*)> fn) {
    return std::make_shared<CallFuncN>(std::move(fn));
}
ActionPtr CallFuncN::clone() const { return create(fn_); }
ActionPtr CallFuncN::reverse() const { return clone(); }
void CallFuncN::execute() {
    if (fn_) fn_(target_);
}

std::shared_ptr<Place> Place::create(const Vec2& position) { return std::make_shared<Place>(position); }
ActionPtr Place::clone() const { return create(position_); }
void Place::execute() {
    if (target_) target_->setPosition(position_);
}

std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }
ActionPtr Show::clone() const { return create(); }
ActionPtr Show::reverse() const { return Hide::create(); }
void Show::execute() {
    if (target_) target_->setVisible(true);
}

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }
ActionPtr Hide::clone() const { return create(); }
ActionPtr Hide::reverse() const { return Show::create(); }
void Hide::execute() {
    if (target_) target_->setVisible(false);
}

std::shared_ptr<RemoveSelf> RemoveSelf::create(bool cleanup) { return std::make_shared<RemoveSelf>(cleanup); }
ActionPtr RemoveSelf::clone() const { return create(cleanup_); }
void RemoveSelf::execute() {
    if (target_) target_->removeFromParent(cleanup_);
}

// ----- Sequence -----
std::shared_ptr<Sequence> Sequence::create(std::vector<FiniteTimeActionPtr> actions) {
    return std::make_shared<Sequence>(std::move(actions));
}
Sequence::Sequence(std::vector<FiniteTimeActionPtr> actions)
    : ActionInterval(0.f), actions_(withoutNulls(std::move(actions))) {
    // Records when each child begins: durations 1, 0 and 2 give starts 0, 1 and 1 and a total of
    // 3. These are fixed here, so a child's duration must not change afterwards.
    double total = 0.0;
    for (const auto& a : actions_) {
        starts_.push_back(total);
        total += a->getDuration();
    }
    setDuration(static_cast<float>(total));
}
// Copies the children too, since they hold the start state of their run and two sequences sharing
// them would overwrite it.
ActionPtr Sequence::clone() const {
    std::vector<FiniteTimeActionPtr> copies;
    for (const auto& a : actions_) copies.push_back(asFinite(a->clone()));
    return create(std::move(copies));
}
// Undoes the last child first, so both the order and each child are reversed. One child without a
// reverse makes the whole result null.
ActionPtr Sequence::reverse() const {
    std::vector<FiniteTimeActionPtr> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeActionPtr r = asFinite((*it)->reverse());
        if (!r) return nullptr;
        reversed.push_back(std::move(r));
    }
    return create(std::move(reversed));
}
// No child is started yet: each must read the node's state after the children before it have
// finished.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}
// Finishes every child whose end has been passed, then gives the current one its share. With
// durations 1, 0 and 2, t = 0.5 is time 1.5: the first two children end in this call and the third
// gets (1.5 - 1) / 2 = 0.25. A long frame therefore skips no child.
void Sequence::update(float t) {
    const bool last = t >= 1.f;
    const double time = static_cast<double>(t) * duration_;
    // target_ is checked on each pass because a child's callback may stop the sequence.
    while (current_ < actions_.size() && target_) {
        FiniteTimeAction& a = *actions_[current_];
        const double start = starts_[current_];
        const double d = a.getDuration();
        if (!currentStarted_) {
            a.startWithTarget(target_);
            currentStarted_ = true;
        }
        // On the last update all remaining children end, whatever the rounding of their times. The
        // test for d also keeps a zero-length child away from the division below.
        if (last || d <= 0.0 || time + kActionTimeMargin >= start + d) {
            a.update(1.f);
            a.stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        a.update(static_cast<float>((time - start) / d));
        break;
    }
}
void Sequence::stop() {
    // Only a child in progress still needs stopping; finished ones were stopped in update().
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// ----- Spawn -----
std::shared_ptr<Spawn> Spawn::create(std::vector<FiniteTimeActionPtr> actions) {
    return std::make_shared<Spawn>(std::move(actions));
}
// Lasts as long as its longest child; shorter ones finish early.
Spawn::Spawn(std::vector<FiniteTimeActionPtr> actions)
    : ActionInterval(0.f), actions_(withoutNulls(std::move(actions))) {
    float longest = 0.f;
    for (const auto& a : actions_) longest = std::max(longest, a->getDuration());
    setDuration(longest);
}
ActionPtr Spawn::clone() const {
    std::vector<FiniteTimeActionPtr> copies;
    for (const auto& a : actions_) copies.push_back(asFinite(a->clone()));
    return create(std::move(copies));
}
// The children run side by side, so unlike in a Sequence their order stays as it is.
ActionPtr Spawn::reverse() const {
    std::vector<FiniteTimeActionPtr> reversed;
    for (const auto& a : actions_) {
        FiniteTimeActionPtr r = asFinite(a->reverse());
        if (!r) return nullptr;
        reversed.push_back(std::move(r));
    }
    return create(std::move(reversed));
}
// All children start before the first update, so they read the same state of the node.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    for (const auto& a : actions_) a->startWithTarget(target);
}
// Each child gets progress by its own length: with lengths 1 and 2, t = 0.75 is time 1.5, so the
// first ends with t = 1 and the second gets 0.75.
void Spawn::update(float t) {
    const double time = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size() && target_; ++i) {
        // A finished child is left alone, so it does not keep writing its end state while longer
        // ones run.
        if (finished_[i]) continue;
        const double d = actions_[i]->getDuration();
        const bool ends = t >= 1.f || d <= 0.0 || time + kActionTimeMargin >= d;
        actions_[i]->update(ends ? 1.f : static_cast<float>(time / d));
        if (ends) {
            finished_[i] = true;
            actions_[i]->stop();
        }
    }
}
// Stops only children still running. The size check covers a stop() before any start, and marking
// all as finished makes a second call harmless to them.
void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (i < finished_.size() && !finished_[i]) actions_[i]->stop();
    finished_.assign(actions_.size(), true);
    ActionInterval::stop();
}

// ----- Repeat -----
std::shared_ptr<Repeat> Repeat::create(const FiniteTimeActionPtr& action, unsigned times) {
    return std::make_shared<Repeat>(action, times);
}
// times_ is derived from inner_, not from the parameter already moved from, so inner_ must be
// initialized first. Without an inner action the count is 0.
Repeat::Repeat(FiniteTimeActionPtr action, unsigned times)
    : ActionInterval(0.f), inner_(std::move(action)), times_(inner_ ? times : 0) {
    if (inner_) setDuration(inner_->getDuration() * static_cast<float>(times_));
}
ActionPtr Repeat::clone() const {
    return create(inner_ ? asFinite(inner_->clone()) : nullptr, times_);
}
ActionPtr Repeat::reverse() const {
    if (!inner_) return nullptr;
    FiniteTimeActionPtr r = asFinite(inner_->reverse());
    return r ? create(r, times_) : nullptr;
}
void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    count_ = 0;
    innerRunning_ = false;
    if (inner_ && times_ > 0) {
        inner_->startWithTarget(target);
        innerRunning_ = true;
    }
}
// Completes every run whose end has passed, then updates the current one. With an inner length of
// 0.5 and 3 runs, t = 0.6 is time 0.9: run 0 ends and run 1 gets (0.9 - 0.5) / 0.5 = 0.8.
void Repeat::update(float t) {
    if (!inner_) return;
    const bool last = t >= 1.f;
    const double d = inner_->getDuration();
    const double time = static_cast<double>(t) * duration_;
    while (count_ < times_ && target_) {
        if (!innerRunning_) {
            // Each run starts afresh from where the node is now, so a MoveBy of 10 repeated 3
            // times moves it by 30.
            inner_->startWithTarget(target_);
            innerRunning_ = true;
        }
        // With a zero-length inner action, all the runs happen within one update.
        const bool ends = last || d <= 0.0 || time + kActionTimeMargin >= (count_ + 1) * d;
        if (!ends) {
            inner_->update(static_cast<float>((time - count_ * d) / d));
            return;
        }
        inner_->update(1.f);
        inner_->stop();
        innerRunning_ = false;
        ++count_;
    }
}
void Repeat::stop() {
    if (innerRunning_ && inner_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

// ----- RepeatForever -----
std::shared_ptr<RepeatForever> RepeatForever::create(const ActionIntervalPtr& action) {
    return std::make_shared<RepeatForever>(action);
}
ActionPtr RepeatForever::clone() const { return create(inner_ ? asInterval(inner_->clone()) : nullptr); }
ActionPtr RepeatForever::reverse() const {
    if (!inner_) return nullptr;
    ActionIntervalPtr r = asInterval(inner_->reverse());
    return r ? create(r) : nullptr;
}
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}
// Drives the inner action by step() rather than update(), so that it counts its own elapsed time.
// With an inner length of 0.5 and a dt of 0.6, the first run ends and the next is stepped by the
// remaining 0.1, which keeps loops from drifting at uneven frame rates.
void RepeatForever::step(float dt) {
    if (!inner_ || !target_) return;
    inner_->step(dt);
    while (target_ && inner_->isDone()) {
        // Read before the restart, which sets the elapsed time back to 0.
        const double leftover = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        inner_->startWithTarget(target_);
        // A zero-length action runs once per frame; otherwise the leftover starts the next run.
        if (inner_->getDuration() <= 0.f || leftover <= kActionTimeMargin) break;
        // Each pass uses up one inner duration, so the leftover shrinks until a run is unfinished
        // and the loop ends.
        inner_->step(static_cast<float>(leftover));
    }
}
void RepeatForever::stop() {
    if (inner_) inner_->stop();
    Action::stop();
}

// ----- easing -----
ActionEase::ActionEase(ActionIntervalPtr inner)
    : ActionInterval(inner ? inner->getDuration() : 0.f), inner_(std::move(inner)) {}
// The inner action is started but not stepped: its progress comes from update() alone, so its own
// elapsed time stays at 0.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (inner_) inner_->startWithTarget(target);
}
void ActionEase::stop() {
    if (inner_) inner_->stop();
    ActionInterval::stop();
}
// Passes t = 1 through without the curve, so the inner action gets its exact final update.
void ActionEase::update(float t) {
    if (inner_ && target_) inner_->update(t >= 1.f ? 1.f : ease(t));
}

std::shared_ptr<EaseIn> EaseIn::create(const ActionIntervalPtr& inner, float rate) {
    return std::make_shared<EaseIn>(inner, rate);
}
ActionPtr EaseIn::clone() const { return create(inner_ ? asInterval(inner_->clone()) : nullptr, rate_); }
// A slow start is undone by a slow finish, so the reverse of one curve wraps the reversed inner
// action in the other. It is null if the inner action has no reverse.
ActionPtr EaseIn::reverse() const {
    ActionIntervalPtr r = inner_ ? asInterval(inner_->reverse()) : nullptr;
    return r ? EaseOut::create(r, rate_) : nullptr;
}
// A rate above 1 starts slowly: t = 0.5 with rate 2 gives 0.25.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }

std::shared_ptr<EaseOut> EaseOut::create(const ActionIntervalPtr& inner, float rate) {
    return std::make_shared<EaseOut>(inner, rate);
}
ActionPtr EaseOut::clone() const { return create(inner_ ? asInterval(inner_->clone()) : nullptr, rate_); }
ActionPtr EaseOut::reverse() const {
    ActionIntervalPtr r = inner_ ? asInterval(inner_->reverse()) : nullptr;
    return r ? EaseIn::create(r, rate_) : nullptr;
}
// A rate above 1 starts fast and slows down: t = 0.25 with rate 2 gives 0.5. Rate 0 would divide
// by zero, so it falls back to linear progress.
float EaseOut::ease(float t) const { return rate_ != 0.f ? std::pow(t, 1.f / rate_) : t; }

std::shared_ptr<EaseInOut> EaseInOut::create(const ActionIntervalPtr& inner, float rate) {
    return std::make_shared<EaseInOut>(inner, rate);
}
ActionPtr EaseInOut::clone() const {
    return create(inner_ ? asInterval(inner_->clone()) : nullptr, rate_);
}
ActionPtr EaseInOut::reverse() const {
    ActionIntervalPtr r = inner_ ? asInterval(inner_->reverse()) : nullptr;
    return r ? EaseInOut::create(r, rate_) : nullptr;
}
// Eases in over the first half and mirrors that curve over the second. With rate 2, t = 0.25 gives
// 0.125 and t = 0.75 gives 0.875; the halves meet at 0.5. This symmetry is why reverse() keeps the
// same curve.
float EaseInOut::ease(float t) const {
    t *= 2.f;
    if (t < 1.f) return 0.5f * std::pow(t, rate_);
    return 1.f - 0.5f * std::pow(2.f - t, rate_);
}

} // namespace e2d
