#pragma once
// Pages side by side in a horizontal scroll view, each the size of the view, one shown at a
// time. A drag that ends more than a quarter of a page away from the current page (or a quick
// flick) turns to the neighbouring page; otherwise the view slides back. scrollToPage() turns
// over getPageTurnTime() seconds on the scheduler's frame time; setCurrentPageIndex() jumps.
// When a turn to another page ends, TURNING is reported with getCurrentPageIndex() already at
// the new page (a slide back to the same page reports nothing).
//
// Threads: GL thread only.

#include "ui/ScrollView.h"

#include <functional>
#include <vector>

namespace e2d::ui {

class PageView;
using PageViewPtr = std::shared_ptr<PageView>;

class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using PageCallback = std::function<void(PageView* sender, EventType type)>;

    static PageViewPtr create();
    PageView();

    void addPage(const LayoutPtr& page);
    // At `index`; past the end appends.
    void insertPage(const LayoutPtr& page, ssize_t index);
    void removePage(Layout* page);
    void removePageAtIndex(ssize_t index);
    void removeAllPages();
    const std::vector<LayoutPtr>& getPages() const { return pages_; }
    Layout* getPage(ssize_t index) const;

    ssize_t getCurrentPageIndex() const { return currentPage_; }
    void setCurrentPageIndex(ssize_t index);
    void scrollToPage(ssize_t index);
    void scrollToPage(ssize_t index, float seconds);
    void setPageTurnTime(float seconds) { turnTime_ = seconds; }
    float getPageTurnTime() const { return turnTime_; }

    using ScrollView::addEventListener;
    void addEventListener(PageCallback callback) { pageCallback_ = std::move(callback); }

    std::string getDescription() const override { return "PageView"; }

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<PageView>(); }
    void copySpecialProperties(const Node& source) override;
    void onSizeChanged() override;
    void onDragReleased(const Vec2& velocity) override;
    void onAutoScrollEnded() override;
    void onContainerChildrenChanged() override;

private:
    void layoutPages();
    Vec2 offsetOfPage(ssize_t index) const;

    std::vector<LayoutPtr> pages_;
    ssize_t currentPage_ = -1;
    ssize_t turningTo_ = -1;
    float turnTime_ = 0.3f;
    PageCallback pageCallback_;
    bool changing_ = false;
};

} // namespace e2d::ui
