#pragma once
// A scroll view that stacks its items: top down (vertical, the default) or left to right
// (horizontal), with a gap of the items margin between neighbours and each item placed across
// the flow by the gravity. An item's own linear layout parameter adds its margins. The inner
// container grows to hold the items (never smaller than the view) and keeps its top edge where
// it was, so a fresh list shows its first items.
//
// Items are the widgets of the inner container in item order; adding, inserting and removing
// lay the list out at once. A widget added to or removed from the container some other way
// (addChild on the list, removeFromParent on an item) joins or leaves the items at the end.
// After items change size, call refreshView() (or requestDoLayout() for the next draw).
//
// Gravity: LEFT, RIGHT, CENTER_HORIZONTAL place items of a vertical list (anything else means
// LEFT); TOP, BOTTOM, CENTER_VERTICAL those of a horizontal list (anything else means
// CENTER_VERTICAL). Positions honour each item's anchor point.
//
// Events: ON_SELECTED_ITEM_START when a touch begins on (a widget inside) an item and
// ON_SELECTED_ITEM_END when it ends; getCurSelectedIndex() is that item's index.
//
// Threads: GL thread only.

#include "ui/ScrollView.h"

#include <functional>
#include <vector>

namespace e2d::ui {

class ListView;
using ListViewPtr = std::shared_ptr<ListView>;

class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ItemCallback = std::function<void(ListView* sender, EventType type)>;

    static ListViewPtr create();
    ListView();

    void pushBackCustomItem(const WidgetPtr& item);
    // At `index` (0 = first); an index past the end appends.
    void insertCustomItem(const WidgetPtr& item, ssize_t index);
    void removeItem(ssize_t index);
    void removeLastItem();
    void removeAllItems();
    const std::vector<WidgetPtr>& getItems() const { return items_; }
    // Null when out of range.
    Widget* getItem(ssize_t index) const;
    // -1 when the widget is not an item.
    ssize_t getIndex(const Widget* item) const;

    // The list direction (VERTICAL or HORIZONTAL; BOTH and NONE mean VERTICAL).
    void setDirection(Direction direction);
    void setGravity(Gravity gravity);
    Gravity getGravity() const { return gravity_; }
    void setItemsMargin(float margin);
    float getItemsMargin() const { return itemsMargin_; }

    void refreshView() { doLayout(); }
    void doLayout() override;

    using ScrollView::addEventListener;
    void addEventListener(ItemCallback callback) { itemCallback_ = std::move(callback); }
    ssize_t getCurSelectedIndex() const { return curSelectedIndex_; }

    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;
    std::string getDescription() const override { return "ListView"; }

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<ListView>(); }
    void copySpecialProperties(const Node& source) override;
    void onContainerChildrenChanged() override;
    void onSizeChanged() override;

private:
    void syncItems();
    ssize_t itemIndexOf(const Node* descendant) const;

    std::vector<WidgetPtr> items_;
    Gravity gravity_ = Gravity::CENTER_VERTICAL;
    float itemsMargin_ = 0.f;
    ItemCallback itemCallback_;
    ssize_t curSelectedIndex_ = -1;
    bool changing_ = false; // items being changed here: no sync from the container
    bool laying_ = false;
};

} // namespace e2d::ui
