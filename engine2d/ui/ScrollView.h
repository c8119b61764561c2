#pragma once
// A clipped view onto an inner container that scrolls vertically, horizontally or both.
//
// Geometry: the inner container (a Layout, anchor (0, 0)) is at least the view's size; its
// position is the scroll offset. The top is shown at y = view height - inner height, the
// bottom at y = 0, the left at x = 0 and the right at x = view width - inner width. Resizing
// the inner container keeps the distance of its top edge from the view's top (a fresh view
// shows its top) and clamps the offset into range.
//
// Children: the view's children are the inner container's. Adding, finding and removing
// children (getChildren, getChildByName, getChildByTag, removeChild...) act on the inner
// container's children, also through a plain Node pointer, so paths of names (timeline
// tracks, screens looking up list items) go through a view without naming its container.
// getOwnChildren() is the tree as held: the inner container alone.
//
// Scrolling: a drag on the view, or on a child widget once it has moved more than
// getChildFocusCancelOffset() points (the child then loses its press, so its release becomes
// a cancel), moves the container. Without bounce the container never leaves its range; with
// bounce it may be dragged beyond at half speed and springs back on release, reporting
// BOUNCE_<edge> once per spring. With inertia a release keeps the container moving, slowing
// down, for a time that grows with the release speed. Timed scrolls (scrollTo...) run on the
// director's scheduler (frame time, so a manual clock drives them) and move linearly, or
// easing out when `attenuated`; jumps (jumpTo...) move at once.
//
// Events: SCROLLING for every scrolling move (drag, inertia, timed scroll, spring), with
// SCROLL_TO_<edge> when such a move toward an edge arrives at it from inside (pushing on
// against the edge reports nothing more); SCROLLING_BEGAN and
// SCROLLING_ENDED around a drag; AUTOSCROLL_ENDED when a timed scroll, inertia or spring ends;
// CONTAINER_MOVED whenever the offset changes (jumps included). Jumps report nothing else.
//
// Threads: GL thread only.

#include "ui/Layout.h"

#include <functional>
#include <string>
#include <vector>

namespace e2d::ui {

class ScrollView;
using ScrollViewPtr = std::shared_ptr<ScrollView>;

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        BOUNCE_TOP,
        BOUNCE_BOTTOM,
        BOUNCE_LEFT,
        BOUNCE_RIGHT,
        CONTAINER_MOVED,
        SCROLLING_BEGAN,
        SCROLLING_ENDED,
        AUTOSCROLL_ENDED,
    };
    using EventCallback = std::function<void(ScrollView* sender, EventType type)>;

    static ScrollViewPtr create();
    ScrollView();
    ~ScrollView() override;

    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

    Layout* getInnerContainer() const { return inner_.get(); }
    // Never smaller than the view (a smaller size is raised to it).
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const { return inner_->getContentSize(); }
    // The scroll offset; set it directly to place the content (clamped when bounce is off).
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const { return inner_->getPosition(); }

    void setBounceEnabled(bool on) { bounce_ = on; }
    bool isBounceEnabled() const { return bounce_; }
    void setInertiaScrollEnabled(bool on) { inertia_ = on; }
    bool isInertiaScrollEnabled() const { return inertia_; }
    // Kept for layouts that carry it; no scroll bar is drawn.
    void setScrollBarEnabled(bool on) { scrollBar_ = on; }
    bool isScrollBarEnabled() const { return scrollBar_; }
    void setChildFocusCancelOffset(float points) { childFocusCancelOffset_ = points; }
    float getChildFocusCancelOffset() const { return childFocusCancelOffset_; }

    // Replaces the event callback (an empty function removes it).
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // ----- moving at once -----
    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    void jumpToTopLeft();
    void jumpToTopRight();
    void jumpToBottomLeft();
    void jumpToBottomRight();
    // 0 = top, 100 = bottom.
    void jumpToPercentVertical(float percent);
    // 0 = left, 100 = right.
    void jumpToPercentHorizontal(float percent);
    void jumpToPercentBothDirection(const Vec2& percent);

    // ----- timed scrolls (`seconds` <= 0 moves at the next step) -----
    void scrollToTop(float seconds, bool attenuated);
    void scrollToBottom(float seconds, bool attenuated);
    void scrollToLeft(float seconds, bool attenuated);
    void scrollToRight(float seconds, bool attenuated);
    void scrollToTopLeft(float seconds, bool attenuated);
    void scrollToTopRight(float seconds, bool attenuated);
    void scrollToBottomLeft(float seconds, bool attenuated);
    void scrollToBottomRight(float seconds, bool attenuated);
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToPercentBothDirection(const Vec2& percent, float seconds, bool attenuated);
    void stopAutoScroll();
    bool isAutoScrolling() const { return auto_.active; }
    bool isScrolling() const { return dragging_; }

    // The offset range: x in [getMinOffset().x, 0], y in [getMinOffset().y, 0].
    Vec2 getMinOffset() const;

    // ----- children (the inner container's, through Node's virtual members) -----
    using Layout::addChild;
    using Layout::getChildByName;
    void addChild(const NodePtr& child, int localZOrder) override;
    const std::vector<NodePtr>& getChildren() const override { return inner_->getChildren(); }
    size_t getChildrenCount() const override { return inner_->getChildrenCount(); }
    Node* getChildByName(const std::string& name) const override { return inner_->getChildByName(name); }
    Node* getChildByTag(int tag) const override { return inner_->getChildByTag(tag); }
    // The inner container itself may be taken out; it comes back, emptied (see onChildrenChanged).
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override { inner_->removeAllChildren(cleanup); }

    // ----- touch -----
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    std::string getDescription() const override { return "ScrollView"; }
    void update(float dt) override;
    void onEnter() override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<ScrollView>(); }
    void copySpecialProperties(const Node& source) override;
    bool cloneChildren() const override { return false; }
    void onChildrenChanged() override;
    void onSizeChanged() override;

    // The inner container's children changed (list views keep their items in step).
    virtual void onContainerChildrenChanged() {}
    // A drag was released (page views pick a page instead of inertia).
    virtual void onDragReleased(const Vec2& velocity);
    // A timed scroll, inertia or spring ended.
    virtual void onAutoScrollEnded() {}

    // Moves the container by `delta` as a scrolling move (events as in the class comment).
    void scrollChildren(const Vec2& delta);
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    Vec2 clampOffset(const Vec2& offset) const;
    bool isOutOfBoundary() const;
    void startBounceBack();
    void report(EventType type);
    Vec2 flatten(const Vec2& v) const;
    Vec2 percentOffset(const Vec2& percent) const;

    // After cloning `source`: the children of this view's container that stand where the
    // members of `sourceList` stand among `source`'s container children, in `sourceList`'s
    // order (list items and pages keep their own order, not the child order).
    template <class T>
    std::vector<std::shared_ptr<T>> clonedCounterparts(
        const ScrollView& source, const std::vector<std::shared_ptr<T>>& sourceList) const {
        std::vector<std::shared_ptr<T>> out;
        const auto& from = source.inner_->getChildren();
        const auto& mine = inner_->getChildren();
        for (const auto& member : sourceList) {
            for (size_t i = 0; i < from.size() && i < mine.size(); ++i) {
                if (from[i] != member) continue;
                if (auto c = std::dynamic_pointer_cast<T>(mine[i])) out.push_back(c);
                break;
            }
        }
        return out;
    }

private:
    void handlePress(Touch* touch);
    void handleMove(Touch* touch);
    void handleRelease(Touch* touch);
    void placeContainer(const Vec2& position);
    void setInner(const LayoutPtr& inner);
    double now() const;

    LayoutPtr inner_;
    Direction direction_ = Direction::VERTICAL;
    bool bounce_ = false;
    bool inertia_ = true;
    bool scrollBar_ = true;
    float childFocusCancelOffset_ = 10.f;
    EventCallback eventCallback_;

    bool dragging_ = false;
    bool dragMoved_ = false;
    struct Sample {
        double time;
        Vec2 delta;
    };
    std::vector<Sample> samples_;

    struct AutoScroll {
        bool active = false;
        Vec2 start;
        Vec2 delta;
        float duration = 0.f;
        float elapsed = 0.f;
        bool attenuated = false;
    } auto_;
    bool adopting_ = false;
};

} // namespace e2d::ui
