/*
 * Turns touch phases into a highlight, notices to ancestor widgets and user callbacks, and keeps
 * content size and position in step with the parent or the renderer. A phase enters through the
 * listener's lambdas, goes to the nearest ancestor widget when propagation allows, and then
 * reaches the event method that calls the user's callback. highlighted_ links the two halves of a
 * touch: it drives the look and decides whether the end is a release or a cancel. setContentSize()
 * and updateContentSizeWithRenderer() both finish in onSizeChanged(), which passes the change on
 * to percent-sized or percent-placed child widgets.
 */
#include "ui/Widget.h"

#include "ui/NineSlice.h"

#include "base/Director.h"
#include "base/Event.h"
#include "base/EventDispatcher.h"
#include "base/EventListener.h"

namespace e2d::ui {

WidgetPtr Widget::create() { return std::make_shared<Widget>(); }

Widget::Widget() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A widget's parts (title, renderers, children) fade and tint with it.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

// The listener's lambdas hold a bare pointer to this widget, so they must be disarmed before it is
// gone.
Widget::~Widget() { unregisterTouchListener(); }

// ----- touch -----

void Widget::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

void Widget::registerTouchListener() {
    // Makes a repeated call harmless. A listener that exists but is no longer registered is
    // replaced by a new one.
    if (touchListener_ && touchListener_->isRegistered()) return;
    touchListener_ = EventListenerTouchOneByOne::create();
    touchListener_->setSwallowTouches(swallowTouches_);
    // The lambdas call the virtual handlers, so a subclass's overrides are reached. They capture
    // this without owning it, which is why unregisterTouchListener() has to replace them.
    touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        touchListener_, this);
}

void Widget::unregisterTouchListener() {
    if (!touchListener_) return;
    // Neutralise the callbacks first: the dispatcher may still hold the listener for the
    // event in progress.
    touchListener_->onTouchBegan = [](Touch*, Event*) { return false; };
    touchListener_->onTouchMoved = nullptr;
    touchListener_->onTouchEnded = nullptr;
    touchListener_->onTouchCancelled = nullptr;
    // The listener may already have been taken out of the dispatcher, for instance by a clean-up
    // of the node.
    if (touchListener_->isRegistered())
        Director::getInstance()->getEventDispatcher()->removeEventListener(touchListener_.get());
    touchListener_.reset();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        registerTouchListener();
    } else {
        unregisterTouchListener();
        // A touch in progress will not end here: do not stay pressed.
        setHighlighted(false);
    }
}

void Widget::onEnter() {
    // A clean-up (removal from a parent) drops the listener; a widget that comes back into the
    // tree with touch on takes touches again.
    if (touchEnabled_ && !(touchListener_ && touchListener_->isRegistered())) registerTouchListener();
    Node::onEnter();
    // The parent's size may have changed while this widget was out of the tree, so percent values
    // are worked out again here.
    if (sizeType_ == SizeType::PERCENT || positionType_ == PositionType::PERCENT)
        updateSizeAndPosition();
}

void Widget::onExit() {
    Node::onExit();
    // A touch in progress is no longer delivered while the widget is out of the scene.
    setHighlighted(false);
}

void Widget::cleanup() {
    Node::cleanup();
    // touchEnabled_ is left as it is, and that is how onEnter() knows to register a new listener
    // later.
    if (touchListener_ && !touchListener_->isRegistered()) touchListener_.reset();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // A widget scaled to nothing (a button popping in from scale 0) has no area to touch; the
    // inverse of its transform would map every point onto its origin.
    const AffineTransform t = getNodeToWorldTransform();
    // The determinant of the transform's linear part is 0 when either axis is scaled to 0: scale
    // (0, 1) gives 0 * 1 - 0 * 0 = 0.
    if (t.a * t.d - t.b * t.c == 0.f) return false;
    return Node::hitTest(worldPoint); // in node space: rotated widgets hit on their real shape
}

// Ancestors that are not widgets are passed over, and so are widgets that do not clip. With no
// clipping ancestor the answer is true.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && w->isClippingChildren() && !w->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    // Starts at the widget itself, unlike isAncestorsEnabled(), which starts at the parent and
    // leaves the widget's own flag to the caller.
    for (const Node* p = this; p; p = p->getParent())
        if (!p->isVisible()) return false;
    return true;
}

bool Widget::isAncestorsEnabled() const {
    for (Node* p = getParent(); p; p = p->getParent()) {
        auto* w = dynamic_cast<Widget*>(p);
        if (w && !w->isEnabled()) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    if (!touch) return false;
    if (!enabled_ || !isAncestorsVisible() || !isAncestorsEnabled()) return false;
    const Vec2 p = touch->getLocation();
    // Returning false here leaves the highlight and the recorded positions untouched, as they are
    // set only once the touch is accepted.
    if (!hitTest(p) || !isClippingParentContainsPoint(p)) return false;
    auto self = weak_from_this().lock(); // a callback may remove this widget
    touchBeganPosition_ = p;
    touchMovePosition_ = p;
    // Set before the ancestors and the callback are told, so both see the widget already pressed.
    setHighlighted(true);
    if (propagates()) propagateTouchEvent(TouchEventType::BEGAN, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!touch) return;
    // Holds a reference until the handler returns, since an ancestor or a callback may drop the
    // last other one while members are still to be used.
    auto self = weak_from_this().lock();
    touchMovePosition_ = touch->getLocation();
    // Sliding out and back in restores the highlight, so only the state at the end decides between
    // release and cancel.
    if (!holdsPressWhileDragged()) setHighlighted(hitTest(touchMovePosition_));
    if (propagates()) propagateTouchEvent(TouchEventType::MOVED, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!touch) return;
    auto self = weak_from_this().lock();
    touchEndPosition_ = touch->getLocation();
    if (propagates()) propagateTouchEvent(TouchEventType::ENDED, touch);
    // Read after the ancestors were told and before the highlight is cleared. An ancestor that
    // removes the highlight in interceptTouchEvent() thus turns the release into a cancel, and no
    // click follows.
    const bool inside = highlighted_;
    setHighlighted(false);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    auto self = weak_from_this().lock();
    // A cancel may come without a touch; the last end position is then kept, and the highlight and
    // callback are still dealt with.
    if (touch) touchEndPosition_ = touch->getLocation();
    if (propagates()) propagateTouchEvent(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    cancelUpEvent();
}

// Finds the nearest ancestor that is a widget, skipping plain nodes between, and stops there.
void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) {
            w->interceptTouchEvent(type, this, touch);
            return; // each container passes it further up itself
        }
    }
}

// The base version only forwards. sender stays the widget that was touched, however many levels
// the call climbs, and an override that does not call this one ends the climb.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    for (Node* p = getParent(); p; p = p->getParent()) {
        if (auto* w = dynamic_cast<Widget*>(p)) {
            w->interceptTouchEvent(type, sender, touch);
            return;
        }
    }
}

void Widget::pushDownEvent() {
    if (touchCallback_) {
        TouchCallback cb = touchCallback_; // the callback may replace itself
        cb(this, TouchEventType::BEGAN);
    }
}

void Widget::moveEvent() {
    if (touchCallback_) {
        TouchCallback cb = touchCallback_;
        cb(this, TouchEventType::MOVED);
    }
}

void Widget::releaseUpEvent() {
    if (touchCallback_) {
        TouchCallback cb = touchCallback_;
        cb(this, TouchEventType::ENDED);
    }
    // Tested after the touch callback has run, so a click callback set or removed during ENDED
    // already counts.
    if (clickCallback_) {
        ClickCallback cb = clickCallback_;
        cb(this);
    }
}

void Widget::cancelUpEvent() {
    if (touchCallback_) {
        TouchCallback cb = touchCallback_;
        cb(this, TouchEventType::CANCELED);
    }
}

// ----- state -----

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (bright_) {
        // setBrightStyle() ignores a style that is already set. Resetting to NONE makes the hook
        // run again, which is needed after the disabled look has replaced the normal one without
        // changing brightStyle_.
        brightStyle_ = BrightStyle::NONE;
        setBrightStyle(highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (brightStyle_ == style) return;
    brightStyle_ = style;
    switch (style) {
    case BrightStyle::NORMAL: onPressStateChangedToNormal(); break;
    case BrightStyle::HIGHLIGHT: onPressStateChangedToPressed(); break;
    case BrightStyle::NONE: break;
    }
}

// Acts on changes only, so repeated moves inside the widget do not run the look hooks again. A
// widget that is not bright keeps its disabled look, yet highlighted_ still changes and a touch
// can end as a release.
void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (bright_)
        setBrightStyle(highlighted_ ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    else
        onPressStateChangedToDisabled();
}

// ----- size and placement -----

void Widget::setContentSize(const Size& size) {
    // Recorded even while it is ignored: with a 64 x 64 renderer, setting 100 x 40 leaves the
    // content at 64 x 64, and 100 x 40 applies once ignoring is turned off.
    customSize_ = size;
    Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    updateContentSizeWithRenderer();
}

void Widget::applyScale9SizeRule(bool scale9) {
    if (scale9) {
        // Read before the next call forces ignoreSize_ to false, as this is the choice to bring
        // back later.
        const bool wanted = ignoreSize_;
        // The class name in the call bypasses virtual dispatch, so a subclass override that itself
        // goes through the nine-slice rule is not entered from here.
        Widget::ignoreContentAdaptWithSize(false);
        ignoreSizeWanted_ = wanted;
    } else {
        Widget::ignoreContentAdaptWithSize(ignoreSizeWanted_);
    }
}

void Widget::ignoreContentAdaptWithSizeUnlessScale9(bool ignore, bool scale9) {
    ignoreSizeWanted_ = ignore;
    if (!scale9) Widget::ignoreContentAdaptWithSize(ignore);
}

bool Widget::loadPicture(NineSlice& slice, const std::string& name, TextureResType type) {
    return slice.load(name, type == TextureResType::PLIST);
}

void Widget::updateContentSizeWithRenderer() {
    // Calls the Node version, because this class's setContentSize() would overwrite customSize_
    // with the renderer's size.
    Node::setContentSize(ignoreSize_ ? getVirtualRendererSize() : customSize_);
    onSizeChanged();
}

void Widget::onSizeChanged() {
    // Looks at direct children only. Deeper widgets follow because a child that is resized runs
    // its own onSizeChanged().
    for (const auto& child : getOwnChildren()) {
        auto* w = dynamic_cast<Widget*>(child.get());
        if (w && (w->sizeType_ == SizeType::PERCENT || w->positionType_ == PositionType::PERCENT))
            w->updateSizeAndPosition(getContentSize());
    }
}

void Widget::setSizePercent(const Vec2& percent) {
    sizePercent_ = percent;
    if (sizeType_ == SizeType::PERCENT) updateSizeAndPosition();
}

void Widget::setPositionPercent(const Vec2& percent) {
    positionPercent_ = percent;
    if (positionType_ == PositionType::PERCENT) updateSizeAndPosition();
}

void Widget::updateSizeAndPosition() {
    if (Node* p = getParent()) updateSizeAndPosition(p->getContentSize());
}

void Widget::updateSizeAndPosition(const Size& parentSize) {
    if (sizeType_ == SizeType::PERCENT) {
        Size s(parentSize.width * sizePercent_.x, parentSize.height * sizePercent_.y);
        // Skips the work when nothing would change, which spares the whole subtree another pass.
        // The second test catches a content size that no longer matches although the custom size
        // does. A 400 x 300 parent with percent (0.5, 0.25) gives 200 x 75.
        if (s != customSize_ || getContentSize() != (ignoreSize_ ? getVirtualRendererSize() : s))
            setContentSize(s);
    }
    if (positionType_ == PositionType::PERCENT)
        setPosition(parentSize.width * positionPercent_.x, parentSize.height * positionPercent_.y);
}

void Widget::setFlippedX(bool flipped) {
    flippedX_ = flipped;
    onFlipChanged();
}

void Widget::setFlippedY(bool flipped) {
    flippedY_ = flipped;
    onFlipChanged();
}

// ----- cloning -----

WidgetPtr Widget::clone() const { return std::dynamic_pointer_cast<Widget>(Node::clone()); }

void Widget::copySpecialProperties(const Node& source) {
    Node::copySpecialProperties(source);
    const auto* w = dynamic_cast<const Widget*>(&source);
    // A source that is not a widget contributes its Node properties only.
    if (!w) return;
    swallowTouches_ = w->swallowTouches_;
    propagateTouchEvents_ = w->propagateTouchEvents_;
    touchCallback_ = w->touchCallback_;
    clickCallback_ = w->clickCallback_;
    sizeType_ = w->sizeType_;
    sizePercent_ = w->sizePercent_;
    positionType_ = w->positionType_;
    positionPercent_ = w->positionPercent_;
    // Cloned so that changing the layout parameter of one widget leaves the other's alone; a null
    // one stays null.
    layoutParameter_ = w->layoutParameter_ ? w->layoutParameter_->clone() : nullptr;
    flippedX_ = w->flippedX_;
    flippedY_ = w->flippedY_;
    callbackName_ = w->callbackName_;
    callbackType_ = w->callbackType_;
    customSize_ = w->customSize_;
    ignoreSize_ = w->ignoreSize_;
    ignoreSizeWanted_ = w->ignoreSizeWanted_;
    // Copies the resulting size directly. The Widget version would store it as the custom size
    // just copied and notify children.
    Node::setContentSize(w->getContentSize());
    enabled_ = w->enabled_;
    bright_ = w->bright_;
    // The press belongs to the source's touch, so the copy starts released, and with style NONE
    // its next setBrightStyle() to NORMAL or HIGHLIGHT runs the hook.
    highlighted_ = false;
    brightStyle_ = BrightStyle::NONE;
    // Goes through the setter because the copy needs a listener of its own, and comes after
    // swallowTouches_ is copied, which registration reads.
    setTouchEnabled(w->touchEnabled_);
}

} // namespace e2d::ui
