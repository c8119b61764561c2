/*
 * Keeps an ordered item vector in step with the children of the scroll view's inner container and
 * positions the items one after another along the flow. Insertions, removals and property changes
 * edit the state first and then run doLayout(), which sizes the container before it places items.
 * Changes made directly on the container arrive through onContainerChildrenChanged() and are
 * merged by syncItems(). The flags changing_ and laying_ keep these two routes from re-entering
 * each other. Touches are traced from the touched widget up to its item.
 */
#include "ui/ListView.h"

#include "services/Log.h"

#include <algorithm>

namespace e2d::ui {

ListViewPtr ListView::create() { return std::make_shared<ListView>(); }

// Calls the base setter directly, since this class's own setDirection() would also run a layout.
ListView::ListView() { ScrollView::setDirection(Direction::VERTICAL); }

void ListView::setDirection(Direction direction) {
    ScrollView::setDirection(direction == Direction::HORIZONTAL ? Direction::HORIZONTAL
                                                                : Direction::VERTICAL);
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

void ListView::setItemsMargin(float margin) {
    itemsMargin_ = margin;
    doLayout();
}

void ListView::pushBackCustomItem(const WidgetPtr& item) {
    insertCustomItem(item, static_cast<ssize_t>(items_.size()));
}

void ListView::insertCustomItem(const WidgetPtr& item, ssize_t index) {
    if (!item) return;
    if (item->getParent()) {
        engineLog("list view '%s': item '%s' already has a parent; refused", getName().c_str(),
                  item->getName().c_str());
        return;
    }
    // The vector and the container differ until both steps are done; the flag stops the
    // child-change hook from syncing and laying out in between.
    changing_ = true;
    // Out-of-range positions are clamped, not refused: with 3 items, -5 inserts at 0 and 10
    // inserts at 3.
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), items_.size());
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), item);
    getInnerContainer()->addChild(item);
    changing_ = false;
    doLayout();
}

void ListView::removeItem(ssize_t index) {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return;
    changing_ = true;
    // This reference keeps the widget alive between leaving the vector and being detached.
    WidgetPtr item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    item->removeFromParent(true);
    changing_ = false;
    // With 3 items and index 2 selected, removing one leaves size 2, so the selection becomes -1.
    if (curSelectedIndex_ >= static_cast<ssize_t>(items_.size())) curSelectedIndex_ = -1;
    doLayout();
}

// On an empty list this passes -1, which removeItem() ignores.
void ListView::removeLastItem() { removeItem(static_cast<ssize_t>(items_.size()) - 1); }

void ListView::removeAllItems() {
    changing_ = true;
    std::vector<WidgetPtr> items;
    // Emptying items_ before detaching means the loop walks a private vector that callbacks into
    // this list cannot alter.
    items.swap(items_);
    for (const auto& item : items) item->removeFromParent(true);
    changing_ = false;
    curSelectedIndex_ = -1;
    doLayout();
}

Widget* ListView::getItem(ssize_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= items_.size()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

ssize_t ListView::getIndex(const Widget* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<ssize_t>(i);
    return -1;
}

void ListView::syncItems() {
    Layout* inner = getInnerContainer();
    // Items that left the container are no longer items.
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [inner](const WidgetPtr& w) { return w->getParent() != inner; }),
                 items_.end());
    // Widgets that arrived some other way join at the end, in the container's order.
    for (const auto& child : inner->getChildren()) {
        // Children that are not widgets stay in the container but never become items.
        auto w = std::dynamic_pointer_cast<Widget>(child);
        if (w && getIndex(w.get()) < 0) items_.push_back(w);
    }
}

void ListView::onContainerChildrenChanged() {
    ScrollView::onContainerChildrenChanged();
    if (changing_ || laying_) return;
    syncItems();
    doLayout();
}

void ListView::onSizeChanged() {
    ScrollView::onSizeChanged();
    if (getInnerContainer()) doLayout();
}

void ListView::doLayout() {
    // Runs ahead of the guard so that the pending request is cleared even when the rest is
    // skipped.
    Layout::doLayout(); // clears the request
    // Resizing the container or moving items can lead back here, and the nested call must not
    // start a second pass.
    if (laying_ || !getInnerContainer()) return;
    laying_ = true;
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    const Size view = getContentSize();
    using G = LinearLayoutParameter::LinearGravity;

    // The extent along the flow decides the container's size first.
    float length = 0.f;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Widget& w = *items_[i];
        Margin m;
        if (auto* p = dynamic_cast<LinearLayoutParameter*>(w.getLayoutParameter())) m = p->getMargin();
        const Size s = w.getContentSize();
        // Scale applies to the item's size but not to its margins. Two items 40 high with margins
        // of 5 above and below and an items margin of 10 need 50 + 10 + 50 = 110.
        length += vertical ? s.height * w.getScaleY() + m.top + m.bottom
                           : s.width * w.getScaleX() + m.left + m.right;
        if (i > 0) length += itemsMargin_;
    }
    if (vertical)
        setInnerContainerSize(Size(view.width, length));
    else
        setInnerContainerSize(Size(length, view.height));
    // Read back because the container may be larger than asked: a length of 110 in a view 200 high
    // gives 200, and the flow must start from that top edge.
    const Size inner = getInnerContainerSize();

    // The list's gravity as a linear gravity for its flow; an item's own gravity for the same
    // flow wins over it.
    G listGravity;
    if (vertical)
        listGravity = gravity_ == Gravity::RIGHT               ? G::RIGHT
                      : gravity_ == Gravity::CENTER_HORIZONTAL ? G::CENTER_HORIZONTAL
                                                               : G::LEFT;
    else
        listGravity = gravity_ == Gravity::TOP ? G::TOP : gravity_ == Gravity::BOTTOM ? G::BOTTOM
                                                                                      : G::CENTER_VERTICAL;
    // y points up, so a vertical list starts at the container's height and its gaps are
    // subtracted, while a horizontal one starts at 0 and adds them.
    float cursor = vertical ? inner.height : 0.f;
    for (size_t i = 0; i < items_.size(); ++i) {
        Widget& w = *items_[i];
        G g = listGravity;
        if (auto* p = dynamic_cast<LinearLayoutParameter*>(w.getLayoutParameter())) {
            const G own = p->getGravity();
            // An item gravity meant for the other axis is ignored: TOP in a vertical list leaves
            // the list's own gravity in force.
            const bool applies = vertical ? (own == G::LEFT || own == G::RIGHT || own == G::CENTER_HORIZONTAL)
                                          : (own == G::TOP || own == G::BOTTOM || own == G::CENTER_VERTICAL);
            if (applies) g = own;
        }
        if (i > 0) cursor += vertical ? -itemsMargin_ : itemsMargin_;
        placeInFlow(w, vertical, inner, g, cursor);
    }
    laying_ = false;
}

// Climbs to the ancestor that is a direct child of the container, so a touch on a label nested
// inside item 2 yields 2. The list itself, or a node outside the container, yields -1.
ssize_t ListView::itemIndexOf(const Node* descendant) const {
    const Node* inner = getInnerContainer();
    for (const Node* n = descendant; n; n = n->getParent())
        if (n->getParent() == inner) return getIndex(dynamic_cast<const Widget*>(n));
    return -1;
}

void ListView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    // Holds the list alive to the end of this method, since a callback may drop the last outside
    // reference to it.
    auto self = weak_from_this().lock();
    ScrollView::interceptTouchEvent(type, sender, touch);
    if (!isTouchEnabled()) return;
    if (type == TouchEventType::BEGAN) {
        curSelectedIndex_ = itemIndexOf(sender);
        if (curSelectedIndex_ >= 0 && itemCallback_) {
            // Called through a copy, because the callback may install another listener and so
            // destroy the function object while it runs.
            ItemCallback cb = itemCallback_;
            cb(this, EventType::ON_SELECTED_ITEM_START);
        }
    } else if (type == TouchEventType::ENDED || type == TouchEventType::CANCELED) {
        // The end is reported only if the sender still resolves to the index stored at the start.
        // That index is kept afterwards, so it can be read after the touch is over.
        if (curSelectedIndex_ >= 0 && itemIndexOf(sender) == curSelectedIndex_ && itemCallback_) {
            ItemCallback cb = itemCallback_;
            cb(this, EventType::ON_SELECTED_ITEM_END);
        }
    }
}

void ListView::copySpecialProperties(const Node& source) {
    ScrollView::copySpecialProperties(source);
    const auto* l = dynamic_cast<const ListView*>(&source);
    if (!l) return;
    gravity_ = l->gravity_;
    itemsMargin_ = l->itemsMargin_;
    // The clone's callback receives the clone as sender, but anything the function captured by
    // pointer is shared with the source.
    itemCallback_ = l->itemCallback_;
    // The cloned container holds clones in the source container's child order; the items keep
    // the source's item order.
    items_ = clonedCounterparts(*l, l->items_);
    doLayout();
}

} // namespace e2d::ui
