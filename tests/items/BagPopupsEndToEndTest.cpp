// The bag's item dialogs against the devserver in this process, opened from the bag screen as a
// player opens them: splitting a stack into the first free slot, selling part of a stack for
// coin (and a refused sale), repairing a worn tool for coin (and a repair the player cannot pay).
#include "../hud/HudFixture.h"
#include "../hud/JoinedFixture.h"

#include "inventory/VxUIBag.h"

#include "Inventory.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include <algorithm>

using namespace hudtest;

namespace {

// The small world's bag: 20 logs in slot 3, slot 5 the first free one, the worn shears
// (repair 31 coins) in slot 4, the worn pick (21 coins) in slot 20, 3 batteries of 5 coins in
// slot 24; the player starts with 1200 coins.
const int kLogs = 3, kFirstFree = 5, kShears = 4, kPick = 20, kBatteries = 24;

class BagPopupsEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        joinAs("tinker");
        if (HasFatalFailure()) return;
        ASSERT_TRUE(until([&] { return shown("main") && bagSlot(kBatteries).count == 3 && coin() == 1200; }));
        mgr()->show("bag");
        ASSERT_TRUE(until([&] { return shown("bag") && cellOf(kBatteries) >= 0; }));
    }
    VxUIBag* bag() { return screen<VxUIBag>("bag"); }
    ItemStack bagSlot(int slot) {
        InventoryList* list = join->client() ? join->client()->getBaglist() : nullptr;
        return list && static_cast<u32>(slot) < list->getSize() ? list->getItem(static_cast<u32>(slot)) : ItemStack();
    }
    int coin() {
        const auto* status = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
        return status ? status->coin() : -1;
    }
    // The bag screen's list index of a slot, -1 when the slot is not listed.
    int cellOf(int slot) {
        const std::vector<int>& slots = bag()->listedSlots();
        auto at = std::find(slots.begin(), slots.end(), slot);
        return at == slots.end() ? -1 : static_cast<int>(at - slots.begin());
    }
    // The count the bag screen draws on a slot's cell.
    std::string cellCount(int slot) {
        const int k = cellOf(slot);
        e2d::Node* cell = k < 0 ? nullptr : node("bag", "nodeitem" + std::to_string(k + 6));
        auto* count = cell ? dynamic_cast<e2d::ui::Text*>(cell->getChildByName("Text_itemnum")) : nullptr;
        return count ? count->getString() : "<none>";
    }
    std::string text(const std::string& screenName, const std::string& widget) const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node(screenName, widget));
        return label ? label->getString() : "<none>";
    }
    bool visible(const std::string& screenName, const std::string& widget) const {
        e2d::Node* n = node(screenName, widget);
        return n && n->isVisible();
    }
    // Taps a slot's cell in the bag, then one of the bag's item buttons.
    void openFromBag(int slot, const std::string& button) {
        const int k = cellOf(slot);
        ASSERT_GE(k, 0) << "slot " << slot << " is listed";
        if (bag()->selection().index != slot)
            bag()->touchBagCell(k);
        ASSERT_EQ(slot, bag()->selection().index);
        press("bag", button);
    }
    // Types a count into a dialog's field as a player does: take the keyboard, type, leave.
    void type(const std::string& screenName, const std::string& count) {
        auto* field = dynamic_cast<e2d::ui::TextField*>(node(screenName, "TextField_salenum"));
        ASSERT_NE(nullptr, field);
        field->attachWithIME();
        field->insertText(count);
        field->detachWithIME();
    }
    // The plain message box (one button) showing `content`.
    bool messageShown(const std::string& content) {
        return shown("show_message") && !visible("show_message", "btn_cancel") &&
               text("show_message", "text_content") == content;
    }
};

} // namespace

TEST_F(BagPopupsEndToEnd, SplittingPutsTheNewStackInTheFirstFreeSlotAndTheBagShowsBoth)
{
    ASSERT_TRUE(bagSlot(kFirstFree).empty());
    openFromBag(kLogs, "itemsplit");
    ASSERT_TRUE(until([&] { return shown("bag_itemsplit"); }));
    EXPECT_EQ("20", text("bag_itemsplit", "Text_itemnum"));
    type("bag_itemsplit", "5");
    press("bag_itemsplit", "sale");
    EXPECT_FALSE(shown("bag_itemsplit"));
    ASSERT_TRUE(until([&] { return bagSlot(kFirstFree).count == 5 && bagSlot(kLogs).count == 15; }));
    EXPECT_EQ(bagSlot(kLogs).name, bagSlot(kFirstFree).name);
    ASSERT_TRUE(until([&] { return cellCount(kLogs) == "15" && cellCount(kFirstFree) == "5"; }));
}

TEST_F(BagPopupsEndToEnd, SellingPartOfAStackPaysCountTimesPriceAndClosesTheDialog)
{
    openFromBag(kBatteries, "sale");
    ASSERT_TRUE(until([&] { return shown("bag_sale") && text("bag_sale", "Text_one_gold") == "5"; }));
    EXPECT_EQ("15", text("bag_sale", "Text_getgold")) << "the whole stack offered";
    type("bag_sale", "2");
    EXPECT_EQ("10", text("bag_sale", "Text_getgold"));
    press("bag_sale", "sale");
    ASSERT_TRUE(until([&] { return !shown("bag_sale"); })) << "an accepted sale closes the dialog";
    ASSERT_TRUE(until([&] { return bagSlot(kBatteries).count == 1 && coin() == 1210; }));
    ASSERT_TRUE(until([&] { return cellCount(kBatteries) == "1"; }));

    // The last one sold empties the slot.
    openFromBag(kBatteries, "sale");
    ASSERT_TRUE(until([&] { return shown("bag_sale") && text("bag_sale", "Text_itemnum") == "1"; }));
    press("bag_sale", "sale");
    ASSERT_TRUE(until([&] { return !shown("bag_sale") && bagSlot(kBatteries).empty() && coin() == 1215; }));
}

TEST_F(BagPopupsEndToEnd, ARefusedSaleKeepsTheDialogOpenWithTheServersText)
{
    openFromBag(kBatteries, "sale");
    ASSERT_TRUE(until([&] { return shown("bag_sale") && text("bag_sale", "Text_itemnum") == "3"; }));
    // A request the server cannot meet (more than the stack, as a client out of step would ask).
    join->client()->sendSaleReq(kBatteries, 4);
    ASSERT_TRUE(until([&] { return messageShown("There is not that much to sell."); }));
    EXPECT_TRUE(shown("bag_sale"));
    EXPECT_EQ(3, bagSlot(kBatteries).count);
    EXPECT_EQ(1200, coin());
}

TEST_F(BagPopupsEndToEnd, AWornToolIsRepairedForItsPriceAfterTheConfirm)
{
    ASSERT_NE(0, bagSlot(kPick).wear);
    openFromBag(kPick, "details");
    ASSERT_TRUE(until([&] { return shown("bag_detailed_tem") && text("bag_detailed_tem", "title_text") != "<none>"; }));
    ASSERT_TRUE(visible("bag_detailed_tem", "button_fix"));
    press("bag_detailed_tem", "fixitem");
    ASSERT_TRUE(until([&] { return shown("show_message") && visible("show_message", "btn_cancel"); }))
        << "a price the player can pay is asked in a confirm box";
    EXPECT_EQ("Repair it for 21 coins?", text("show_message", "text_content"));
    EXPECT_EQ(1200, coin()) << "nothing charged before the confirm";
    press("show_message", "process");
    ASSERT_TRUE(until([&] { return bagSlot(kPick).wear == 0 && coin() == 1179; }));
}

TEST_F(BagPopupsEndToEnd, ARepairThePlayerCannotPayShowsTheServersTextAndChangesNothing)
{
    // Spend down to 20 coins in the shop: a tower blueprint (800), two builder kits (150 each),
    // two stacks of stone (40 each).
    for (int entry : {10, 4, 4, 1, 1})
        join->client()->sendShopInfo(entry);
    ASSERT_TRUE(until([&] { return coin() == 20; }));
    const u16 wear = bagSlot(kShears).wear;
    ASSERT_NE(0, wear);

    openFromBag(kShears, "details");
    ASSERT_TRUE(until([&] { return shown("bag_detailed_tem") && visible("bag_detailed_tem", "button_fix"); }));
    press("bag_detailed_tem", "fixitem");
    ASSERT_TRUE(until([&] { return messageShown("A repair costs 31 coins; you have too few."); }));
    press("show_message", "process");
    // The server still holds the price: a repair sent anyway changes nothing.
    join->client()->sendFixTool(kShears, true);
    join->client()->sendSaleReq(kBatteries, 1);
    ASSERT_TRUE(until([&] { return coin() == 25; })) << "the requests after it were answered";
    EXPECT_EQ(wear, bagSlot(kShears).wear);
}
