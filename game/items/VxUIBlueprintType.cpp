/*
 * Builds one button row per sale category from the saved market list each time the screen shows,
 * then turns a pressed row back into a category id, posts it and hides the screen.
 */
#include "items/VxUIBlueprintType.h"

#include "items/MarketKit.h"
#include "items/VxItemsNotes.h"
#include "ui/VxUINotes.h"

#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"
#include "ui/Widget.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIBlueprintType::kName, vxScreenFactory<VxUIBlueprintType>);

} // namespace

void VxUIBlueprintType::onShow()
{
    const auto* list = marketkit::saved<proto::PROTO_TOCLIENT_AUCTION_LIST>();
    auto* view = find<e2d::ui::ScrollView>("item_listview");
    if (!list || !view)
        return;
    view->removeAllChildren(true);
    // The first category gets no row: 5 categories give 4 rows. An empty list would give -1, which
    // max turns into 0.
    const int rows = std::max(0, list->categorylist_size() - 1);
    fillList(
        "item_listview", "item_list", 1, rows, 0, nullptr,
        [this](int i, e2d::ui::Widget* row) {
            // The row's widgets come from one template and share its names; the suffix makes them
            // unique, so the setValue loop below can reach each row's text.
            const std::string suffix = std::to_string(i);
            row->setName("item_list" + suffix);
            if (e2d::Node* text = _getNodeByName("blueprint_item_text", row))
                text->setName("blueprint_item_text" + suffix);
            auto* button = dynamic_cast<e2d::ui::Widget*>(_getNodeByName("blueprint_item_btn", row));
            if (!button)
                return;
            button->setName("blueprint_item_btn" + suffix);
            button->setTouchEnabled(true);
            button->addTouchEventListener([this, i](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                if (type == e2d::ui::Widget::TouchEventType::ENDED)
                    pick(i);
            });
        },
        nullptr);
    // Row i shows the category at position i + 1: with ids counting up from 0 that is id - 1.
    for (const auto& category : list->categorylist())
        setValue("blueprint_item_text" + std::to_string(category.id() - 1), category.name());
    view->jumpToTop();
}

void VxUIBlueprintType::pick(int row)
{
    marketkit::leadCallback();
    const auto* list = marketkit::saved<proto::PROTO_TOCLIENT_AUCTION_LIST>();
    // The saved list is read again and the row checked against it, since it may have changed after
    // the rows were built. A row that no longer fits posts nothing, but the screen still closes.
    if (list && row >= 0 && row + 1 < list->categorylist_size())
        postNotification(notes::uiBlueprintSellMySell, std::to_string(list->categorylist(row + 1).id()));
    hide();
}
