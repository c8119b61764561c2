#pragma once
// Swipe-to-reveal rows of a vertical list: dragging a row to the left uncovers the buttons laid
// out behind its right end (the row's reveal width w). One controller serves every row of one
// list, one touch at a time.
//
// - A touch that begins while a row of the list stands open (its x further than w/2 from 0)
//   slides that row shut in 0.2 s and does nothing else: the list does not scroll under it and
//   no row opens.
// - Otherwise the first moves decide what the touch is. With dx the distance moved to the left
//   and d the distance moved: d > 15 with dx > 10 makes it a swipe when it went more sideways
//   than up or down, else a scroll; short of that, a move of d > 15, or of 2 or more to the
//   right, or of more than 10 to the left makes it a scroll. Until it is a scroll the list is
//   held where it was at touch begin (inertia is off from the touch begin, on once it scrolls).
// - A swipe puts the row at -min(dx, w) (at 0 while dx <= 10). On release a row left of 0 slides
//   in 0.2 s to -w when it was dragged past w/2, else back to 0.
//
// The row must be a child of the list's inner container; the list is the nearest scroll view
// above the row. Touch points are the row's own (`getTouchBeganPosition`,
// `getTouchMovePosition`). A controller must outlive the rows wired to it.
//
// Threads: GL thread only.

#include "ui/Widget.h"

#include <functional>

namespace e2d::ui {
class ScrollView;
}

class VxSwipeRow {
public:
    using TouchType = e2d::ui::Widget::TouchEventType;

    // A move decides once it is longer than this (points).
    static constexpr float kDecideDistance = 15.f;
    // A move further left than this is sideways (points).
    static constexpr float kSidewaysDistance = 10.f;
    // A move this far to the right (or further) is a scroll (points, negative: rightwards).
    static constexpr float kBackwardsDistance = -2.f;
    // Opening and shutting slides take this long.
    static constexpr float kSlideSeconds = 0.2f;
    // The tag of the slide action on a row, so a drag stops a slide still running.
    static constexpr int kSlideActionTag = 0x5317;

    // Feeds one touch event of `row`, whose reveal width is `revealWidth`.
    void touch(e2d::ui::Widget* row, TouchType type, float revealWidth);
    // Makes the row touchable and sends its touches here; `onRelease` runs first when a touch
    // of the row is released on it (not when it is cancelled, as a drag that scrolled is, nor
    // when the touch only shut an open row).
    void wire(e2d::ui::Widget* row, float revealWidth, std::function<void()> onRelease = nullptr);
    // Slides the first open row of `list` (x further than revealWidth/2 from 0) back to 0;
    // false when none stands open.
    static bool closeOpenRow(e2d::ui::ScrollView* list, float revealWidth);

    // The nearest scroll view above `row`, or null.
    static e2d::ui::ScrollView* listOf(e2d::Node* row);

    bool swiping() const { return m_swiping; }
    bool scrolling() const { return m_scrolling; }
    bool closing() const { return m_closing; }

private:
    void began(e2d::ui::Widget* row, e2d::ui::ScrollView* list, float revealWidth);
    void moved(e2d::ui::Widget* row, e2d::ui::ScrollView* list, float revealWidth);
    void ended(e2d::ui::Widget* row, float revealWidth);
    void startScrolling(e2d::ui::ScrollView* list);
    void holdList(e2d::ui::ScrollView* list) const;
    static void placeRow(e2d::Node* row, float x);
    static void slideRow(e2d::Node* row, float x);

    bool m_swiping = false;
    bool m_scrolling = false;
    bool m_closing = false;
    e2d::Vec2 m_beganPoint;
    e2d::Vec2 m_beganInner;
};
