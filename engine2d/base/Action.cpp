/*
 * Turns frame deltas into progress for timed actions and lets instant ones fire once per start:
 * step() feeds update(), and isDone() then tells the action manager to drop the action.
 */
#include "base/Action.h"

namespace e2d {

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0.0;
}

bool ActionInterval::isDone() const { return elapsed_ + kActionTimeMargin >= duration_; }

void ActionInterval::step(float dt) {
    if (dt > 0.f) elapsed_ += dt;
    float t = 1.f;
    if (elapsed_ + kActionTimeMargin < duration_) t = static_cast<float>(elapsed_ / duration_);
    update(t);
}

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::update(float) {
    if (done_) return;
    done_ = true;
    execute();
}

} // namespace e2d
