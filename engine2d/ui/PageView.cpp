/*
 * Keeps an ordered list of pages inside the scroll view's inner container and slides that
 * container so that one page fills the view. Edits to the list correct currentPage_ first and then
 * call layoutPages, which places every page again and snaps to the current one. A released drag
 * goes through scrollToPage, which notes its goal in turningTo_ and starts an auto scroll;
 * currentPage_ takes that goal when onAutoScrollEnded runs. The changing_ flag marks the view's
 * own edits, so that the container's change notice does not react to a half-finished one.
 */
#include "ui/PageView.h"

#include "services/Log.h"

#include <algorithm>
#include <cmath>

namespace e2d::ui {

namespace {
constexpr float kFlickSpeed = 300.f; // points per second that turn a page whatever the distance
}

PageViewPtr PageView::create() { return std::make_shared<PageView>(); }

PageView::PageView() {
    ScrollView::setDirection(Direction::HORIZONTAL);
    setInertiaScrollEnabled(false);
    setBounceEnabled(true);
}

void PageView::addPage(const LayoutPtr& page) { insertPage(page, static_cast<ssize_t>(pages_.size())); }

void PageView::insertPage(const LayoutPtr& page, ssize_t index) {
    if (!page) return;
    if (page->getParent()) {
        engineLog("page view '%s': page '%s' already has a parent; refused", getName().c_str(),
                  page->getName().c_str());
        return;
    }
    // While this is set, onContainerChildrenChanged leaves pages_ alone. Otherwise a notice from
    // addChild could prune the list and lay it out before currentPage_ has been corrected.
    changing_ = true;
    // With three pages, index 9 becomes 3 and appends; a negative index inserts at the front.
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), pages_.size());
    pages_.insert(pages_.begin() + static_cast<std::ptrdiff_t>(at), page);
    getInnerContainer()->addChild(page);
    changing_ = false;
    // The first page becomes current. Later, with page 1 of three shown, inserting at 0 or 1 moves
    // it to index 2, while inserting at 2 leaves it at 1.
    if (currentPage_ < 0)
        currentPage_ = 0;
    else if (static_cast<ssize_t>(at) <= currentPage_ && pages_.size() > 1)
        ++currentPage_; // the shown page stays shown
    layoutPages();
}

void PageView::removePage(Layout* page) {
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i].get() == page) {
            removePageAtIndex(static_cast<ssize_t>(i));
            return;
        }
}

void PageView::removePageAtIndex(ssize_t index) {
    if (index < 0 || static_cast<size_t>(index) >= pages_.size()) return;
    changing_ = true;
    // This copy keeps the page alive after the list, and perhaps the container, has let go of it.
    LayoutPtr page = pages_[static_cast<size_t>(index)];
    pages_.erase(pages_.begin() + index);
    page->removeFromParent(true);
    changing_ = false;
    // Removing an earlier page shifts the current index down. Removing the current page keeps the
    // index, so the following page is shown, unless it was the last: with three pages and index 2
    // current, the count drops to 2 and the index to 1.
    if (pages_.empty())
        currentPage_ = -1;
    else if (index < currentPage_ || currentPage_ >= static_cast<ssize_t>(pages_.size()))
        --currentPage_;
    layoutPages();
}

void PageView::removeAllPages() {
    changing_ = true;
    std::vector<LayoutPtr> pages;
    // The list is emptied before any page is detached, and the local vector owns the pages for the
    // loop.
    pages.swap(pages_);
    for (const auto& p : pages) p->removeFromParent(true);
    changing_ = false;
    currentPage_ = -1;
    layoutPages();
}

Layout* PageView::getPage(ssize_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= pages_.size()) return nullptr;
    return pages_[static_cast<size_t>(index)].get();
}

void PageView::onContainerChildrenChanged() {
    ScrollView::onContainerChildrenChanged();
    if (changing_) return;
    // Pages removed from the container some other way stop being pages.
    Layout* inner = getInnerContainer();
    const size_t before = pages_.size();
    // A page counts as one only while the inner container is its parent. Children added straight
    // to the container are not taken in as pages.
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                                [inner](const LayoutPtr& p) { return p->getParent() != inner; }),
                 pages_.end());
    if (pages_.size() != before) {
        if (pages_.empty()) currentPage_ = -1;
        else currentPage_ = std::min(currentPage_, static_cast<ssize_t>(pages_.size()) - 1);
        layoutPages();
    }
}

void PageView::onSizeChanged() {
    ScrollView::onSizeChanged();
    if (getInnerContainer()) layoutPages();
}

Vec2 PageView::offsetOfPage(ssize_t index) const {
    // Moving the container left shows pages further right: in a view 320 wide, page 2 sits at x =
    // -640. Index -1, meaning no pages, gives the same offset as page 0.
    return Vec2(-static_cast<float>(std::max<ssize_t>(index, 0)) * getContentSize().width, 0.f);
}

void PageView::layoutPages() {
    const Size view = getContentSize();
    for (size_t i = 0; i < pages_.size(); ++i) {
        Layout& p = *pages_[i];
        // A page's own size, anchor and position are overwritten at each layout. The lower-left
        // anchor makes the position below the page's left edge.
        p.setContentSize(view);
        p.setAnchorPoint(Vec2());
        p.setPosition(static_cast<float>(i) * view.width, 0.f);
    }
    setInnerContainerSize(Size(view.width * static_cast<float>(pages_.size()), view.height));
    // A turn under way aims at an offset worked out for the old layout, so it is dropped before
    // the container snaps to currentPage_.
    stopAutoScroll();
    turningTo_ = -1;
    setInnerContainerPosition(offsetOfPage(currentPage_));
}

void PageView::setCurrentPageIndex(ssize_t index) {
    if (index < 0 || static_cast<size_t>(index) >= pages_.size()) return;
    stopAutoScroll();
    turningTo_ = -1;
    currentPage_ = index;
    setInnerContainerPosition(offsetOfPage(index));
}

void PageView::scrollToPage(ssize_t index) { scrollToPage(index, turnTime_); }

void PageView::scrollToPage(ssize_t index, float seconds) {
    if (pages_.empty()) return;
    // A drag past either end asks for page -1 or the page count, and the clamp turns that into a
    // slide back. The empty check above must come first, since std::clamp needs its low bound not
    // to exceed the high one.
    index = std::clamp<ssize_t>(index, 0, static_cast<ssize_t>(pages_.size()) - 1);
    // Set before the scroll starts, so that onAutoScrollEnded finds the goal however soon it is
    // called.
    turningTo_ = index;
    startAutoScroll(offsetOfPage(index), seconds, false);
}

void PageView::onDragReleased(const Vec2& velocity) {
    if (pages_.empty()) return;
    const float width = getContentSize().width;
    if (width <= 0.f) return;
    const float shown = -getInnerContainerPosition().x; // left edge of what is shown
    // In a view 400 wide on page 1, a container at x = -520 gives shown 520 and away 120, past the
    // quarter of 100, so the target is page 2. At x = -480 away is 80 and, without a flick, the
    // target stays 1.
    const float away = shown - static_cast<float>(currentPage_) * width;
    ssize_t target = currentPage_;
    if (away > width * 0.25f || velocity.x < -kFlickSpeed) ++target;
    else if (away < -width * 0.25f || velocity.x > kFlickSpeed) --target;
    scrollToPage(target);
}

void PageView::onAutoScrollEnded() {
    ScrollView::onAutoScrollEnded();
    // No goal means the scroll that ended was not a page turn.
    if (turningTo_ < 0) return;
    const bool turned = turningTo_ != currentPage_;
    currentPage_ = turningTo_;
    turningTo_ = -1;
    if (turned && pageCallback_) {
        // The state is already updated, so the handler may start another turn. Calling a copy lets
        // it also replace the listener without destroying the function that is running.
        PageCallback cb = pageCallback_;
        cb(this, EventType::TURNING);
    }
}

void PageView::copySpecialProperties(const Node& source) {
    ScrollView::copySpecialProperties(source);
    const auto* p = dynamic_cast<const PageView*>(&source);
    if (!p) return;
    turnTime_ = p->turnTime_;
    pageCallback_ = p->pageCallback_;
    pages_ = clonedCounterparts(*p, p->pages_);
    // The index is limited to the pages this copy really has. The copied callback will receive the
    // copy as its sender, not the source.
    currentPage_ = pages_.empty() ? -1 : std::min(p->currentPage_, static_cast<ssize_t>(pages_.size()) - 1);
    layoutPages();
}

} // namespace e2d::ui
