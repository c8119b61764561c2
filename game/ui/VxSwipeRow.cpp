/*
 * Turns the touches on a list row into a sideways slide of that row or a scroll of its list. Each
 * touch passes through began, moved and ended, which share one set of flags and start points;
 * began must come first, because it resets the decision and notes where the list stood. Until a
 * touch is a scroll, each move puts the list back to that place.
 */
#include "VxSwipeRow.h"

#include "base/Actions.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

using e2d::ui::ScrollView;
using e2d::ui::Widget;

e2d::ui::ScrollView* VxSwipeRow::listOf(e2d::Node* row)
{
    for (e2d::Node* p = row ? row->getParent() : nullptr; p; p = p->getParent())
        if (auto* list = dynamic_cast<ScrollView*>(p))
            return list;
    return nullptr;
}

void VxSwipeRow::wire(Widget* row, float revealWidth, std::function<void()> onRelease)
{
    if (!row)
        return;
    row->setTouchEnabled(true);
    row->addTouchEventListener([this, revealWidth, onRelease](Widget* sender, TouchType type) {
        // Has to run before touch(): ended() clears m_closing, and a touch that only shut a row
        // would then count as a release.
        if (type == TouchType::ENDED && onRelease && !m_closing)
            onRelease();
        touch(sender, type, revealWidth);
    });
}

void VxSwipeRow::touch(Widget* row, TouchType type, float revealWidth)
{
    if (!row)
        return;
    ScrollView* list = listOf(row);
    switch (type) {
    case TouchType::BEGAN: began(row, list, revealWidth); break;
    case TouchType::MOVED: moved(row, list, revealWidth); break;
    case TouchType::ENDED:
    case TouchType::CANCELED: ended(row, revealWidth); break;
    }
}

bool VxSwipeRow::closeOpenRow(ScrollView* list, float revealWidth)
{
    if (!list)
        return false;
    for (const auto& child : list->getChildren()) {
        // With a reveal width of 100, a row at -60 counts as open and one at -40 does not.
        if (std::fabs(child->getPositionX()) > revealWidth / 2.f) {
            slideRow(child.get(), 0.f);
            return true;
        }
    }
    return false;
}

void VxSwipeRow::began(Widget* row, ScrollView* list, float revealWidth)
{
    m_swiping = false;
    m_scrolling = false;
    m_beganPoint = row->getTouchBeganPosition();
    if (list) {
        m_beganInner = list->getInnerContainerPosition();
        m_closing = closeOpenRow(list, revealWidth);
        list->setInertiaScrollEnabled(false);
    }
}

void VxSwipeRow::moved(Widget* row, ScrollView* list, float revealWidth)
{
    if (m_closing) {
        holdList(list);
        return;
    }
    const e2d::Vec2 now = row->getTouchMovePosition();
    const float dx = m_beganPoint.x - now.x;
    const float dy = m_beganPoint.y - now.y;
    const float d = m_beganPoint.distance(now);
    const bool undecided = !m_swiping && !m_scrolling;
    // A dx of 20 with dy 5 (d about 20.6) makes a swipe, with dy 30 a scroll.
    if (d > kDecideDistance && dx > kSidewaysDistance) {
        if (undecided) {
            if (std::fabs(dx) > std::fabs(dy))
                m_swiping = true;
            else
                startScrolling(list);
        }
    } else {
        // A dx of 12 with dy 3 stays under the deciding distance but is already a scroll; a dx of
        // 8 with dy 3 leaves the touch undecided.
        if (undecided && (d > kDecideDistance || dx <= kBackwardsDistance || dx > kSidewaysDistance))
            startScrolling(list);
        placeRow(row, 0.f);
    }
    if (!m_scrolling)
        holdList(list);
    // Overrides the 0 set above when a swipe is dragged back: dx 12 puts the row at -12.
    if (m_swiping)
        placeRow(row, dx > kSidewaysDistance ? -std::min(dx, revealWidth) : 0.f);
}

void VxSwipeRow::ended(Widget* row, float revealWidth)
{
    // The shutting slide started in began() is left to finish.
    if (m_closing) {
        m_closing = false;
        return;
    }
    const float x = row->getPositionX();
    if (x < 0.f)
        slideRow(row, std::fabs(x) > revealWidth / 2.f ? -revealWidth : 0.f);
}

void VxSwipeRow::startScrolling(ScrollView* list)
{
    m_scrolling = true;
    if (list)
        list->setInertiaScrollEnabled(true);
}

void VxSwipeRow::holdList(ScrollView* list) const
{
    if (list)
        list->setInnerContainerPosition(e2d::Vec2(list->getInnerContainerPosition().x, m_beganInner.y));
}

void VxSwipeRow::placeRow(e2d::Node* row, float x)
{
    // A slide still running would move the row off x again on the next frame.
    row->stopActionByTag(kSlideActionTag);
    row->setPositionX(x);
}

void VxSwipeRow::slideRow(e2d::Node* row, float x)
{
    row->stopActionByTag(kSlideActionTag);
    auto slide = e2d::MoveTo::create(kSlideSeconds, e2d::Vec2(x, row->getPositionY()));
    slide->setTag(kSlideActionTag);
    row->runAction(slide);
}
