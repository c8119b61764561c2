#pragma once
// The base of every UI widget: a Node that can take touches.
//
// Touch: setTouchEnabled(true) registers a one-by-one touch listener at this node's scene-graph
// priority (swallowing by default). A touch begins on the widget when the widget and all its
// ancestors are visible, the widget and its ancestor widgets are enabled, the point lies inside
// the widget's rectangle and inside every clipping ancestor. The widget is then highlighted;
// moving keeps it highlighted only while the touch stays inside; ending while highlighted is a
// release (ENDED, then the click callback), ending outside is a cancel (CANCELED). The touch
// callback receives every phase; one widget keeps one touch callback (setting another replaces
// it). With propagation on (the default), each phase is also offered to the ancestor widgets'
// interceptTouchEvent(), which lets a scroll view take over a drag that started on a button.
//
// Looks: enabled and bright are independent flags; setEnabled() also sets bright to the same
// value (a disabled widget looks disabled). Subclasses show their states by overriding
// onPressStateChangedToNormal/Pressed/Disabled.
//
// Size: setContentSize() records the custom size; while the widget ignores it
// (ignoreContentAdaptWithSize(true)) its content size follows its renderer (an image's natural
// size). A percent size type sizes the widget from its parent's content size when it enters the
// tree and whenever a parent widget's size changes.
//
// Cloning: clone() copies the subtree with every widget property, including the touch and click
// callbacks and the layout parameter; subclasses override createCloneInstance() and
// copySpecialProperties() (calling their base class's) so clones keep their kind.
//
// Threads: GL thread only.

#include "base/Node.h"
#include "ui/LayoutParameter.h"

#include <functional>
#include <memory>
#include <string>

namespace e2d {
class EventListenerTouchOneByOne;
class Event;
} // namespace e2d

namespace e2d::ui {

class NineSlice;
class Widget;
using WidgetPtr = std::shared_ptr<Widget>;

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };
    enum class SizeType { ABSOLUTE, PERCENT };
    enum class PositionType { ABSOLUTE, PERCENT };
    // Where a widget's textures come from: a file through the texture cache, or a sprite frame
    // of the sprite-frame cache.
    enum class TextureResType { LOCAL, PLIST };

    using TouchCallback = std::function<void(Widget* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Widget* sender)>;

    static WidgetPtr create();

    Widget();
    ~Widget() override;

    // ----- touch -----
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallowTouches_; }
    void setPropagateTouchEvents(bool propagate) { propagateTouchEvents_ = propagate; }
    bool isPropagateTouchEvents() const { return propagateTouchEvents_; }

    // Replaces the touch callback (an empty function removes it).
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }
    const TouchCallback& getTouchEventListener() const { return touchCallback_; }
    // Called after ENDED on a release inside the widget.
    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }

    // Where the current (or last) touch began, last moved and ended, in world space.
    const Vec2& getTouchBeganPosition() const { return touchBeganPosition_; }
    const Vec2& getTouchMovePosition() const { return touchMovePosition_; }
    const Vec2& getTouchEndPosition() const { return touchEndPosition_; }

    // Inside the content rectangle (edges included), tested in the widget's own space; never
    // for a widget scaled to nothing.
    bool hitTest(const Vec2& worldPoint) const override;
    // Whether every clipping ancestor contains the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;

    // The touch handlers the listener calls; public so containers and tests can drive them.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    // A descendant widget's touch phase, offered to its ancestors (scroll views use it).
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    // ----- state -----
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setBright(bool bright);
    bool isBright() const { return bright_; }
    void setBrightStyle(BrightStyle style);
    BrightStyle getBrightStyle() const { return brightStyle_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }

    // Whether this widget clips its children (layouts with clipping on).
    virtual bool isClippingChildren() const { return false; }

    // ----- size and placement -----
    void setContentSize(const Size& size) override;
    // When true the content size follows the renderer's natural size; the custom size is kept
    // and comes back when this is turned off.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
    const Size& getCustomSize() const { return customSize_; }
    // The natural size of what the widget shows (its texture). A widget that shows nothing of
    // its own has no natural size but the one it is given (the custom size).
    virtual Size getVirtualRendererSize() const { return customSize_; }

    void setSizeType(SizeType type) { sizeType_ = type; }
    SizeType getSizeType() const { return sizeType_; }
    // Fractions of the parent's content size (1 = 100 %), used with SizeType::PERCENT.
    void setSizePercent(const Vec2& percent);
    const Vec2& getSizePercent() const { return sizePercent_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }
    void setPositionPercent(const Vec2& percent);
    const Vec2& getPositionPercent() const { return positionPercent_; }
    // Applies the percent size and position against `parentSize`.
    void updateSizeAndPosition(const Size& parentSize);
    // The same against the parent's content size (nothing without a parent).
    void updateSizeAndPosition();

    void setLayoutParameter(const LayoutParameterPtr& parameter) { layoutParameter_ = parameter; }
    LayoutParameter* getLayoutParameter() const { return layoutParameter_.get(); }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // A free string the layout carries for the widget's callback ("" by default).
    void setCallbackName(const std::string& name) { callbackName_ = name; }
    const std::string& getCallbackName() const { return callbackName_; }
    void setCallbackType(const std::string& type) { callbackType_ = type; }
    const std::string& getCallbackType() const { return callbackType_; }

    // The widget's own description ("Widget", "Button", ...).
    virtual std::string getDescription() const { return "Widget"; }

    // A deep copy keeping this widget's kind.
    WidgetPtr clone() const;

    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<Widget>(); }
    void copySpecialProperties(const Node& source) override;

    // The size or the natural size changed (content size is already updated).
    virtual void onSizeChanged();
    // Recomputes the content size from the custom size or the renderer (call after the
    // renderer's natural size changed).
    void updateContentSizeWithRenderer();

    // For picture widgets that can nine-slice. A stretched picture needs the custom size, so
    // turning nine-slice on stops ignoring the size; turning it off brings back the choice made
    // before, or the one asked for while it was on. Call after the nine-slice flag changed.
    void applyScale9SizeRule(bool scale9);
    // ignoreContentAdaptWithSize for such widgets: the choice is remembered and takes effect
    // unless nine-slice is on.
    void ignoreContentAdaptWithSizeUnlessScale9(bool ignore, bool scale9);
    // Loads a picture by name as `type` says (file or sprite frame).
    static bool loadPicture(NineSlice& slice, const std::string& name, TextureResType type);

    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    virtual void onFlipChanged() {}

    // The touch phases as events: BEGAN, MOVED, ENDED (+ click) and CANCELED.
    virtual void pushDownEvent();
    virtual void moveEvent();
    virtual void releaseUpEvent();
    virtual void cancelUpEvent();

    bool isAncestorsVisible() const;
    bool isAncestorsEnabled() const;

    // A widget that is dragged rather than tapped (a slider's ball) keeps its press until the
    // touch ends, wherever the finger goes, so that letting go is always a release; its touch
    // is its own and is not offered to the ancestors (a scroll view around it does not scroll).
    virtual bool holdsPressWhileDragged() const { return false; }

private:
    bool propagates() const { return propagateTouchEvents_ && !holdsPressWhileDragged(); }
    void propagateTouchEvent(TouchEventType type, Touch* touch);
    void registerTouchListener();
    void unregisterTouchListener();

    bool touchEnabled_ = false;
    bool swallowTouches_ = true;
    bool propagateTouchEvents_ = true;
    std::shared_ptr<EventListenerTouchOneByOne> touchListener_;
    TouchCallback touchCallback_;
    ClickCallback clickCallback_;
    Vec2 touchBeganPosition_;
    Vec2 touchMovePosition_;
    Vec2 touchEndPosition_;

    bool enabled_ = true;
    bool bright_ = true;
    bool highlighted_ = false;
    BrightStyle brightStyle_ = BrightStyle::NONE;

    bool ignoreSize_ = false;
    bool ignoreSizeWanted_ = true; // the choice nine-slice overrides while it is on
    Size customSize_;
    SizeType sizeType_ = SizeType::ABSOLUTE;
    Vec2 sizePercent_;
    PositionType positionType_ = PositionType::ABSOLUTE;
    Vec2 positionPercent_;
    LayoutParameterPtr layoutParameter_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    std::string callbackName_;
    std::string callbackType_;
};

} // namespace e2d::ui
