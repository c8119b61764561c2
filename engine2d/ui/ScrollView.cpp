/*
 * Moves an inner container under a clipped view and reports each kind of movement to one callback.
 * Touches, direct or intercepted from child widgets, run through press, move and release handlers;
 * the release either springs the container back into range or lets it glide. Springs, glides and
 * timed scrolls share one auto_ record that update() advances, so starting one replaces the one
 * before. Position changes go through placeContainer, which does not clamp, so the range is up to
 * its callers. adopting_ marks the view's own changes to its child list, so that onChildrenChanged
 * leaves them alone.
 */
#include "ui/ScrollView.h"

#include "base/Director.h"
#include "base/Event.h"

#include <algorithm>
#include <cmath>

namespace e2d::ui {

namespace {

// Slack for edge tests, so that float rounding does not count as being out of range or as a fresh
// arrival at an edge.
constexpr float kEpsilon = 1e-3f;
constexpr float kBounceSeconds = 0.3f;
constexpr double kVelocityWindow = 0.15; // seconds of drag that set the release speed

// The inner container: a panel that tells its view when its children change.
class InnerContainer : public Layout {
public:
    // Set by setInner with a raw pointer to the view, so it must be cleared before the view dies
    // or takes another container.
    std::function<void()> onChanged;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<InnerContainer>(); }
    void onChildrenChanged() override {
        Layout::onChildrenChanged();
        if (onChanged) onChanged();
    }
};

// Fast start, slow finish: at t = 0.5 the result is 1 - 0.5^5, about 0.97 of the way.
float easeOut(float t) {
    const float u = 1.f - t;
    return 1.f - u * u * u * u * u;
}

} // namespace

ScrollViewPtr ScrollView::create() { return std::make_shared<ScrollView>(); }

ScrollView::ScrollView() {
    setClippingEnabled(true);
    setTouchEnabled(true);
    setInner(std::make_shared<InnerContainer>());
}

// Swaps the container. The calls name Node explicitly because this class's own addChild and
// removeChild forward to the container's children.
void ScrollView::setInner(const LayoutPtr& inner) {
    if (inner_) {
        // Someone else may still hold the old container; its later changes must not reach this
        // view.
        if (auto* old = dynamic_cast<InnerContainer*>(inner_.get())) old->onChanged = nullptr;
        adopting_ = true;
        Node::removeChild(inner_.get(), true);
        adopting_ = false;
    }
    inner_ = inner;
    inner_->setAnchorPoint(Vec2());
    if (auto* c = dynamic_cast<InnerContainer*>(inner_.get())) {
        c->onChanged = [this]() { onContainerChildrenChanged(); };
    }
    adopting_ = true;
    Node::addChild(inner_, 0);
    adopting_ = false;
}

ScrollView::~ScrollView() {
    // The container can outlive the view through another shared pointer, and its callback would
    // then use a destroyed view.
    if (auto* c = dynamic_cast<InnerContainer*>(inner_.get())) c->onChanged = nullptr;
}

double ScrollView::now() const {
    // Without a clock each sample gets time 0, the span in handleRelease is 0 and a release has no
    // speed.
    Clock* clock = Director::getInstance()->getClock();
    return clock ? clock->now() : 0.0;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Timed scrolls, glides and springs advance only in update().
    scheduleUpdate();
}

// ----- children -----

void ScrollView::addChild(const NodePtr& child, int localZOrder) { inner_->addChild(child, localZOrder); }

void ScrollView::removeChild(Node* child, bool cleanup) {
    if (child == inner_.get())
        Layout::removeChild(child, cleanup);
    else
        inner_->removeChild(child, cleanup);
}

void ScrollView::onChildrenChanged() {
    Layout::onChildrenChanged();
    // The first test stops re-entry from the moves below; the second covers the time before the
    // constructor has made a container.
    if (adopting_ || !inner_) return;
    adopting_ = true;
    // Emptied through a plain Node pointer: the container goes back, emptied too.
    if (inner_->getParent() != this) {
        inner_->removeAllChildren(true);
        Node::addChild(inner_, 0);
    }
    // Children added through a plain Node pointer move into the container.
    std::vector<NodePtr> strays;
    // Collected first, because removing a child changes the list being walked.
    for (const auto& c : getOwnChildren())
        if (c != inner_) strays.push_back(c);
    for (const auto& c : strays) {
        const int z = c->getLocalZOrder();
        // No cleanup, since the child only changes parent; its z order was read beforehand to be
        // passed on.
        Node::removeChild(c.get(), false);
        inner_->addChild(c, z);
    }
    adopting_ = false;
}

// ----- geometry -----

Vec2 ScrollView::getMinOffset() const {
    const Size view = getContentSize();
    const Size in = inner_->getContentSize();
    return Vec2(std::min(0.f, view.width - in.width), std::min(0.f, view.height - in.height));
}

Vec2 ScrollView::clampOffset(const Vec2& offset) const {
    const Vec2 lo = getMinOffset();
    return Vec2(std::clamp(offset.x, lo.x, 0.f), std::clamp(offset.y, lo.y, 0.f));
}

bool ScrollView::isOutOfBoundary() const {
    const Vec2 p = inner_->getPosition();
    return !clampOffset(p).nearlyEquals(p, kEpsilon);
}

// View height 100, container 200 at y = -60: topGap is 100 - 140 = -40, so 40 points are hidden
// above. Growing to 300 gives y = 100 - 300 + 40 = -160, and the same 40 points stay hidden.
void ScrollView::setInnerContainerSize(const Size& size) {
    const Size view = getContentSize();
    const Size old = inner_->getContentSize();
    const Size next(std::max(size.width, view.width), std::max(size.height, view.height));
    const Vec2 pos = inner_->getPosition();
    // Keep the top edge where it was relative to the view's top.
    const float topGap = view.height - (pos.y + old.height);
    // The size goes in before the clamp, which reads the container's new size.
    inner_->setContentSize(next);
    placeContainer(clampOffset(Vec2(pos.x, view.height - next.height - topGap)));
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // Passing the current size again raises it to the new view size where needed and clamps the
    // offset. inner_ is null while the base class is being constructed.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

// Takes the position as given, in range or not. An unchanged position reports nothing, so repeated
// jumps to the same place are silent.
void ScrollView::placeContainer(const Vec2& position) {
    if (position == inner_->getPosition()) return;
    inner_->setPosition(position);
    report(EventType::CONTAINER_MOVED);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    placeContainer(bounce_ ? position : clampOffset(position));
}

Vec2 ScrollView::flatten(const Vec2& v) const {
    switch (direction_) {
    case Direction::VERTICAL: return Vec2(0.f, v.y);
    case Direction::HORIZONTAL: return Vec2(v.x, 0.f);
    case Direction::BOTH: return v;
    case Direction::NONE: break;
    }
    return Vec2();
}

void ScrollView::report(EventType type) {
    if (!eventCallback_) return;
    // Calls a copy, so a listener may replace or remove the callback while it runs without
    // destroying the function being executed.
    EventCallback cb = eventCallback_;
    cb(this, type);
}

void ScrollView::scrollChildren(const Vec2& rawDelta) {
    Vec2 delta = flatten(rawDelta);
    if (delta == Vec2()) return;
    const Vec2 pos = inner_->getPosition();
    Vec2 next = pos + delta;
    if (bounce_ && dragging_) {
        // Beyond the edge a drag moves at half speed.
        const Vec2 over = next - clampOffset(next);
        next -= over * 0.5f;
    } else {
        next = clampOffset(next);
    }
    // Keeps the view alive to the end of the method, even if a listener drops the last outside
    // reference.
    auto self = weak_from_this().lock();
    if (next != pos) {
        placeContainer(next);
        report(EventType::SCROLLING);
    }
    // An edge is reported when a move toward it arrives there (once, not on every move that
    // pushes against it afterwards).
    const Vec2 lo = getMinOffset();
    // Moving the container down (negative y) brings its top into view. With lo.y = -150, a move
    // from -140 by -20 is clamped to -150 and reports the top; the next push starts at -150 and
    // fails the last test.
    if (delta.y < 0.f && next.y <= lo.y + kEpsilon && pos.y > lo.y + kEpsilon)
        report(EventType::SCROLL_TO_TOP);
    if (delta.y > 0.f && next.y >= -kEpsilon && pos.y < -kEpsilon) report(EventType::SCROLL_TO_BOTTOM);
    if (delta.x > 0.f && next.x >= -kEpsilon && pos.x < -kEpsilon) report(EventType::SCROLL_TO_LEFT);
    if (delta.x < 0.f && next.x <= lo.x + kEpsilon && pos.x > lo.x + kEpsilon)
        report(EventType::SCROLL_TO_RIGHT);
}

// ----- jumps -----

Vec2 ScrollView::percentOffset(const Vec2& percent) const {
    const Vec2 lo = getMinOffset();
    // A percent that is not a number (a share of an empty list) counts as 0: a container
    // placed at NaN would never come back into range.
    auto fraction = [](float p) { return std::isnan(p) ? 0.f : std::clamp(p, 0.f, 100.f) / 100.f; };
    const float px = fraction(percent.x);
    const float py = fraction(percent.y);
    // x: 0 % at the left (offset 0), 100 % at the right (lo.x); y: 0 % at the top (lo.y).
    return Vec2(lo.x * px, lo.y * (1.f - py));
}

void ScrollView::jumpToTop() {
    // Comes first in each jump: a scroll still running would compute its next position from its
    // own start and undo the jump.
    stopAutoScroll();
    placeContainer(Vec2(inner_->getPosition().x, getMinOffset().y));
}
void ScrollView::jumpToBottom() {
    stopAutoScroll();
    placeContainer(Vec2(inner_->getPosition().x, 0.f));
}
void ScrollView::jumpToLeft() {
    stopAutoScroll();
    placeContainer(Vec2(0.f, inner_->getPosition().y));
}
void ScrollView::jumpToRight() {
    stopAutoScroll();
    placeContainer(Vec2(getMinOffset().x, inner_->getPosition().y));
}
void ScrollView::jumpToTopLeft() {
    stopAutoScroll();
    placeContainer(Vec2(0.f, getMinOffset().y));
}
void ScrollView::jumpToTopRight() {
    stopAutoScroll();
    placeContainer(getMinOffset());
}
void ScrollView::jumpToBottomLeft() {
    stopAutoScroll();
    placeContainer(Vec2());
}
void ScrollView::jumpToBottomRight() {
    stopAutoScroll();
    placeContainer(Vec2(getMinOffset().x, 0.f));
}
void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    // The unused axis is passed as 0 and its result ignored; x keeps its current offset.
    placeContainer(Vec2(inner_->getPosition().x, percentOffset(Vec2(0.f, percent)).y));
}
void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    placeContainer(Vec2(percentOffset(Vec2(percent, 0.f)).x, inner_->getPosition().y));
}
void ScrollView::jumpToPercentBothDirection(const Vec2& percent) {
    stopAutoScroll();
    placeContainer(percentOffset(percent));
}

// ----- timed scrolls -----

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    auto_.active = true;
    auto_.start = inner_->getPosition();
    auto_.delta = target - auto_.start;
    auto_.duration = std::max(0.f, seconds);
    auto_.elapsed = 0.f;
    auto_.attenuated = attenuated;
}

// Leaves the container where it is and reports nothing.
void ScrollView::stopAutoScroll() { auto_.active = false; }

void ScrollView::scrollToTop(float s, bool a) {
    // The target is worked out once, here; a later resize of the container does not move it.
    startAutoScroll(Vec2(inner_->getPosition().x, getMinOffset().y), s, a);
}
void ScrollView::scrollToBottom(float s, bool a) {
    startAutoScroll(Vec2(inner_->getPosition().x, 0.f), s, a);
}
void ScrollView::scrollToLeft(float s, bool a) {
    startAutoScroll(Vec2(0.f, inner_->getPosition().y), s, a);
}
void ScrollView::scrollToRight(float s, bool a) {
    startAutoScroll(Vec2(getMinOffset().x, inner_->getPosition().y), s, a);
}
void ScrollView::scrollToTopLeft(float s, bool a) { startAutoScroll(Vec2(0.f, getMinOffset().y), s, a); }
void ScrollView::scrollToTopRight(float s, bool a) { startAutoScroll(getMinOffset(), s, a); }
void ScrollView::scrollToBottomLeft(float s, bool a) { startAutoScroll(Vec2(), s, a); }
void ScrollView::scrollToBottomRight(float s, bool a) {
    startAutoScroll(Vec2(getMinOffset().x, 0.f), s, a);
}
void ScrollView::scrollToPercentVertical(float percent, float s, bool a) {
    startAutoScroll(Vec2(inner_->getPosition().x, percentOffset(Vec2(0.f, percent)).y), s, a);
}
void ScrollView::scrollToPercentHorizontal(float percent, float s, bool a) {
    startAutoScroll(Vec2(percentOffset(Vec2(percent, 0.f)).x, inner_->getPosition().y), s, a);
}
void ScrollView::scrollToPercentBothDirection(const Vec2& percent, float s, bool a) {
    startAutoScroll(percentOffset(percent), s, a);
}

// Computes the position from the start and the elapsed share, so rounding does not build up over
// frames. With start 0, delta -100 and duration 2, after 0.5 s t is 0.25: a linear scroll stands
// at -25, an attenuated one at about -76.
void ScrollView::update(float dt) {
    // A scroll started during a drag waits, with its time standing still, until the release.
    if (!auto_.active || dragging_) return;
    auto self = weak_from_this().lock();
    auto_.elapsed += std::max(0.f, dt);
    // A zero duration counts as finished, which also avoids dividing by it.
    const float t = auto_.duration > 0.f ? std::min(1.f, auto_.elapsed / auto_.duration) : 1.f;
    const float k = auto_.attenuated ? easeOut(t) : t;
    const Vec2 target = auto_.start + auto_.delta * k;
    const Vec2 pos = inner_->getPosition();
    const Vec2 step = target - pos;
    // The move itself may not leave the range (a spring moves back into it).
    Vec2 next = target;
    if (!isOutOfBoundary()) next = clampOffset(target);
    bool ended = t >= 1.f;
    // With a lower limit of -150 and a target of -160 the clamped move falls short of the step, so
    // the scroll ends now instead of pressing on the edge until its time is up.
    if (!(next - pos).nearlyEquals(step, kEpsilon)) ended = true; // stopped by an edge
    // Scroll as a move so the edge events come with it; no direction filter for a spring.
    const Direction saved = direction_;
    direction_ = Direction::BOTH;
    const bool wasOut = isOutOfBoundary();
    // A spring places the container directly, because scrollChildren would clamp outside a drag
    // and snap it to the edge in one step.
    if (wasOut) {
        placeContainer(next);
        if (next != pos) report(EventType::SCROLLING);
    } else {
        scrollChildren(next - pos);
    }
    direction_ = saved;
    if (ended) {
        // Cleared before the report, so a listener or onAutoScrollEnded can start a new scroll
        // that stays active.
        auto_.active = false;
        report(EventType::AUTOSCROLL_ENDED);
        onAutoScrollEnded();
    }
}

// Past a corner two edges are reported. With y = 12 the bottom bounce is reported and the target
// is y = 0. The spring starts after the reports, so it replaces any scroll a listener began in
// them.
void ScrollView::startBounceBack() {
    const Vec2 pos = inner_->getPosition();
    const Vec2 target = clampOffset(pos);
    const Vec2 lo = getMinOffset();
    if (pos.y < lo.y - kEpsilon) report(EventType::BOUNCE_TOP);
    if (pos.y > kEpsilon) report(EventType::BOUNCE_BOTTOM);
    if (pos.x > kEpsilon) report(EventType::BOUNCE_LEFT);
    if (pos.x < lo.x - kEpsilon) report(EventType::BOUNCE_RIGHT);
    startAutoScroll(target, kBounceSeconds, true);
}

// ----- touch -----

void ScrollView::handlePress(Touch*) {
    // Touching the view halts a glide or spring at once; a spring cut short is started again by
    // the release.
    stopAutoScroll();
    dragging_ = true;
    dragMoved_ = false;
    samples_.clear();
    // A zero move at the press time gives the first real move a start time to be measured from.
    samples_.push_back({now(), Vec2()});
}

void ScrollView::handleMove(Touch* touch) {
    if (!dragging_ || !touch) return;
    // Both points are converted, so the finger's move is measured in the view's own units even
    // when the view is scaled.
    const Vec2 delta =
        convertToNodeSpace(touch->getLocation()) - convertToNodeSpace(touch->getPreviousLocation());
    if (!dragMoved_) {
        dragMoved_ = true;
        report(EventType::SCROLLING_BEGAN);
    }
    // Records the finger's move, not the container's, so clamping at an edge does not lower the
    // release speed.
    samples_.push_back({now(), flatten(delta)});
    scrollChildren(delta);
}

void ScrollView::handleRelease(Touch*) {
    // A second release of the same drag does nothing.
    if (!dragging_) return;
    dragging_ = false;
    auto self = weak_from_this().lock();
    Vec2 velocity;
    const double t = now();
    if (samples_.size() > 1) {
        // The distance dragged during the last moments over their duration.
        size_t first = samples_.size() - 1;
        while (first > 1 && t - samples_[first - 1].time <= kVelocityWindow) --first;
        Vec2 sum;
        for (size_t i = first; i < samples_.size(); ++i) sum += samples_[i].delta;
        const double span = t - samples_[first - 1].time;
        if (span > 1e-6) velocity = sum / static_cast<float>(span);
    }
    samples_.clear();
    if (dragMoved_) report(EventType::SCROLLING_ENDED);
    // Runs after a plain tap too, with zero velocity, so a container caught out of range still
    // springs back.
    onDragReleased(velocity);
}

void ScrollView::onDragReleased(const Vec2& velocity) {
    // The spring goes before inertia: out of range, the release speed is ignored.
    if (bounce_ && isOutOfBoundary()) {
        startBounceBack();
        return;
    }
    if (!inertia_) return;
    const float speed = velocity.length();
    if (speed < 1.f) return;
    // The faster the release, the longer and further it glides.
    const float seconds = std::min(2.5f, std::sqrt(std::sqrt(speed / 5.f)) * 0.5f);
    startAutoScroll(inner_->getPosition() + flatten(velocity) * (seconds * 0.5f), seconds, true);
}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool hit = Layout::onTouchBegan(touch, event);
    // With direction NONE no drag begins, and the later move and release calls return early on
    // dragging_.
    if (hit && direction_ != Direction::NONE) handlePress(touch);
    return hit;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleMove(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleRelease(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    // A cancelled touch ends the drag like a release, so dragging_ cannot stay set and block
    // update().
    handleRelease(touch);
}

// Lets a drag that began on a child widget scroll the view, through the same three handlers as a
// direct touch.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!isTouchEnabled()) {
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    if (direction_ == Direction::NONE || !touch) return;
    switch (type) {
    case TouchEventType::BEGAN: handlePress(touch); break;
    case TouchEventType::MOVED: {
        const float offset = touch->getLocation().distance(touch->getStartLocation());
        // Once the drag has begun, dragMoved_ keeps it going even if the finger returns near its
        // start. handleMove uses only the latest step, so the container does not jump: in steps of
        // 4 with a limit of 10, the third step is the first to scroll, by 4.
        if (offset > childFocusCancelOffset_ || dragMoved_) {
            if (sender) sender->setHighlighted(false);
            handleMove(touch);
        }
        break;
    }
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED: handleRelease(touch); break;
    }
}

// ----- cloning -----

void ScrollView::copySpecialProperties(const Node& source) {
    Layout::copySpecialProperties(source);
    const auto* s = dynamic_cast<const ScrollView*>(&source);
    if (!s) return;
    direction_ = s->direction_;
    bounce_ = s->bounce_;
    inertia_ = s->inertia_;
    scrollBar_ = s->scrollBar_;
    childFocusCancelOffset_ = s->childFocusCancelOffset_;
    eventCallback_ = s->eventCallback_;
    // cloneChildren() returns false, so the container is cloned here. setInner swaps it for the
    // one made by the constructor and points its callback at this view.
    auto inner = std::dynamic_pointer_cast<Layout>(s->inner_->clone());
    if (inner) setInner(inner);
}

} // namespace e2d::ui
