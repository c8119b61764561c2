// The bag screen: its grid of slots and locked cells, the category tabs, the hotbar row with
// a stacking tool's total, moving items into and out of hotbar cells, the sale mode, unlocking
// a cell, preselecting from the HUD; the buy-back view and the family store.
#include "InventoryFixture.h"

#include "inventory/VxInventoryNotes.h"
#include "inventory/VxUIBag.h"

#include "packet_toserver.pb.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

using namespace invtest;

namespace {

// Opens the bag screen, feeds it inventory and hotbar messages and drives it by method calls,
// touches and notifications. Results are read from the drawn nodes, the recorded posts and, with a
// connected world, the requests the server received. Three numberings meet here: a slot is a place
// in the inventory list, a bag cell k is the k-th place in the open tab, and its node is
// "nodeitem" k + 6, because the six hotbar cells take 0 to 5.
class Bag : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        watch("game.ui.show");
        watch("game.ui.hide");
        watch("game.ui.textmessage");
    }
    VxUIBag* showBag() {
        mgr()->show("bag");
        return screen<VxUIBag>("bag");
    }
    e2d::Node* cell(int number) { return node("bag", "nodeitem" + std::to_string(number)); }
    // A missing grid gives an empty list, so a test fails on its counts instead of on a null
    // pointer.
    std::vector<e2d::NodePtr> gridCells() {
        auto* grid = dynamic_cast<e2d::ui::ScrollView*>(node("bag", "BagItemList"));
        return grid ? grid->getChildren() : std::vector<e2d::NodePtr>{};
    }
    // Searches the whole record, so a match may come from any earlier step of the test, not just
    // the latest one.
    bool posted(const std::string& name, const std::string& text) const {
        for (const auto& p : uitest::UIFixture::posted)
            if (p.first == name && p.second == text) return true;
        return false;
    }
    std::string question() {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("show_message", "text_content"));
        return label ? label->getString() : "<none>";
    }
    void family(int right) {
        proto::PROTO_TOCLIENT_FAMILY_INFO info;
        info.set_myright(right);
        deliver(info);
    }
};

} // namespace

TEST_F(Bag, ThirtySlotsAndFiveLockedCellsDrawFortyCellsOfWhichThirtyFiveStay)
{
    offlineWorld();
    showBag();
    inventory(30, 5, {{0, "default:dirt", 3}, {4, "default:gem_bound", 2}});
    const auto cells = gridCells();
    EXPECT_EQ(35u, cells.size()) << "cells 35-39 are removed";
    int locked = 0, named = 0;
    for (const auto& c : cells) {
        // Adds 1 for a cell with a lock panel. Locked cells carry no "nodeitem" name, so the two
        // counts do not overlap: 5 + 30 make the 35 cells.
        locked += c->getChildByName("panel_lockitem_copy") != nullptr;
        named += c->getName().rfind("nodeitem", 0) == 0;
    }
    EXPECT_EQ(5, locked);
    EXPECT_EQ(30, named);
    EXPECT_NE(nullptr, cell(35)) << "slot 29 is cell 35";
    EXPECT_EQ(nullptr, cell(36));
    // Four rows of 66 + 23.
    auto* grid = dynamic_cast<e2d::ui::ScrollView*>(node("bag", "BagItemList"));
    // Four rows need 4 * 89 = 356, but the inner container is never smaller than the view, hence
    // the larger of the two.
    EXPECT_FLOAT_EQ(std::max(4 * 89.f, grid->getContentSize().height), grid->getInnerContainerSize().height);
    // Filled from the front: the gem in cell 1 with its bind mark.
    ASSERT_NE(nullptr, cell(7));
    // Slots 0 and 4 are drawn without the gap between them, in nodes 6 and 7, which leaves node 8
    // as the first empty one.
    EXPECT_NE(nullptr, cell(7)->getChildByName("iconSprite"));
    EXPECT_NE(nullptr, cell(7)->getChildByName("image_itembindclone"));
    EXPECT_EQ(nullptr, cell(8)->getChildByName("iconSprite"));
}

TEST_F(Bag, ATabListsItsCategoryInSlotOrderAndATouchSelectsTheSlotBehindTheCell)
{
    offlineWorld();
    // The tabs are made when the bag opens, from the categories of the last inventory.
    inventory(30, 0, {{1, "default:dirt", 3}, {2, "default:sand", 1}, {7, "default:helmet_iron", 1}, {12, "default:sand", 9}});
    VxUIBag* bag = showBag();
    bag->setTableState(3);
    EXPECT_EQ(bag->listedSlots(), (std::vector<int>{2, 7, 12}));
    // The argument counts within the tab: cell 1 is the second entry of {2, 7, 12}, so slot 7 is
    // selected.
    bag->touchBagCell(1);
    EXPECT_EQ("main", bag->selection().listName);
    EXPECT_EQ(7, bag->selection().index);
    e2d::Node* highlight = node("bag", "bag_hightlight_copy");
    ASSERT_NE(nullptr, highlight);
    // Node 7 is bag cell 1 plus the six hotbar cells; that the slot is also 7 is a coincidence.
    EXPECT_EQ(cell(7)->getPosition(), highlight->getPosition());
    // Touching it again deselects it and hides the tips.
    bag->touchBagCell(1);
    EXPECT_EQ(-1, bag->selection().index);
    EXPECT_EQ(nullptr, node("bag", "bag_hightlight_copy"));
    EXPECT_TRUE(posted("game.ui.hide", "tips"));
    // The selected tab is dim and untouchable, the others bright.
    auto* tab3 = dynamic_cast<e2d::ui::Widget*>(node("bag", "btn_bag_type3"));
    auto* tab1 = dynamic_cast<e2d::ui::Widget*>(node("bag", "btn_bag_type1"));
    ASSERT_TRUE(tab3 && tab1);
    EXPECT_FALSE(tab3->isBright());
    EXPECT_FALSE(tab3->isTouchEnabled());
    EXPECT_TRUE(tab1->isBright());
}

TEST_F(Bag, AHotbarCellShowsAStackingToolsTotalWithTheWearOfItsLastStack)
{
    offlineWorld();
    showBag();
    inventory(30, 0, {{4, "default:shears", 1, 100}, {9, "default:shears", 2, 30000}});
    // The hotbar cell refers to slot 4 alone, but its count adds the stack in slot 9: 1 + 2 = 3.
    shortItems({4});
    e2d::Node* first = cell(0);
    ASSERT_NE(nullptr, first);
    auto* count = dynamic_cast<e2d::ui::Text*>(first->getChildByName("Text_toolitemnum"));
    ASSERT_NE(nullptr, count);
    EXPECT_EQ("3", count->getString());
    e2d::ui::LoadingBar* wear = nullptr;
    for (const auto& child : first->getChildren())
        if (auto* bar = dynamic_cast<e2d::ui::LoadingBar*>(child.get()))
            wear = bar;
    ASSERT_NE(nullptr, wear);
    // The wear comes from slot 9. In integers 35535 * 100 / 65535 is 54, while the wear of 100 in
    // slot 4 would give 99.
    EXPECT_FLOAT_EQ(float((65535 - 30000) * 100 / 65535), wear->getPercent());
    // Cells past the message's entries are drawn empty.
    ASSERT_NE(nullptr, cell(5));
    EXPECT_EQ(nullptr, cell(5)->getChildByName("iconSprite"));
}

TEST_F(Bag, ItemsGoIntoHotbarCellsAndAnEmptyBagCellClearsTheSelectedOne)
{
    ASSERT_TRUE(connectedWorld());
    VxUIBag* bag = showBag();
    inventory(30, 0, {{0, "default:dirt", 3}, {1, "default:helmet_iron", 1}});
    shortItems({-1, -1, -1});
    // A bag item, then a hotbar cell: the item goes there.
    bag->touchBagCell(0);
    // The move also shifts the selection from the bag to the hotbar cell, which the next touches
    // rely on.
    bag->touchHotbarCell(2);
    EXPECT_EQ("shortitem", bag->selection().listName);
    EXPECT_EQ(2, bag->selection().index);
    EXPECT_EQ(-1, bag->fallbackSlot());
    // With the cell selected, an empty bag cell clears it and keeps the selection.
    bag->touchBagCell(5);
    EXPECT_EQ(2, bag->selection().index);
    // Armour is refused: the cell stays empty and the item buttons act on the armour.
    bag->touchBagCell(1);
    EXPECT_EQ(1, bag->fallbackSlot());
    EXPECT_TRUE(posted("game.ui.textmessage", "Armour cannot go into the hotbar."));
    // The button works on the fallback slot, here the refused armour in slot 1, although a hotbar
    // cell was selected before.
    bag->itemButton("itemsplit");
    EXPECT_EQ(1, world->getSelectedBagSlot());
    EXPECT_TRUE(posted("game.ui.show", "bag_itemsplit"));
    // The respawn request serves as an end mark. Once it has arrived, the earlier requests have
    // too, so the list below is complete and shows that the armour sent nothing.
    world->sendRespawn(-1);
    ASSERT_TRUE(server.waitForCommand(proto::toServerCommand<proto::PROTO_TOSERVER_RESPAWN>()));
    EXPECT_EQ(shortItemRequests(0), (std::vector<std::string>{"2 default:dirt 0", "2  -1"}));
}

TEST_F(Bag, ALongPressStartsTheSaleModeAndItsReleaseOpensTheSale)
{
    offlineWorld();
    VxUIBag* bag = showBag();
    inventory(30, 5, {{0, "default:dirt", 3}, {3, "default:stone", 5}});
    run(0.2f);
    ASSERT_NE(nullptr, cell(7));
    // Node 7 is the second listed item, the stone in slot 3, which is the slot the sale must
    // receive.
    const e2d::Vec2 at = middleOf(cell(7));
    touch(e2d::TouchPhase::Began, at);
    // The touch is held without a release, so the mode has to start from the time alone.
    run(1.1f);
    EXPECT_TRUE(bag->saleMode());
    touch(e2d::TouchPhase::Ended, at);
    EXPECT_TRUE(posted("game.ui.show", "bag_sale"));
    EXPECT_EQ(3, world->getSelectedBagSlot());
    EXPECT_EQ(-1, bag->selection().index);
    // The items wobble while the mode is on.
    EXPECT_GT(cell(6)->getNumberOfRunningActions(), 0u);
}

TEST_F(Bag, InSaleModeAnEmptyOrLockedCellOnlyEndsTheMode)
{
    ASSERT_TRUE(connectedWorld());
    VxUIBag* bag = showBag();
    inventory(30, 5, {{0, "default:dirt", 3}});
    // Cell 4 is an empty slot, and cell 32 is one of the locked cells 30 to 34 behind the thirty
    // slots.
    for (int k : {4, 32}) {
        SCOPED_TRACE(k);
        bag->longPressBagCell(0);
        ASSERT_TRUE(bag->saleMode());
        bag->touchBagCell(k);
        EXPECT_FALSE(bag->saleMode());
        // The wobble must be undone as well as stopped, or the item would stay tilted at the angle
        // it had reached.
        EXPECT_EQ(0.f, cell(6)->getRotation());
    }
    // Outside the mode the locked cell asks to be unlocked; the answer is confirmed and sent.
    bag->touchBagCell(32);
    proto::PROTO_TOCLIENT_BAG_OPEN answer;
    answer.set_itemidx(32);
    answer.set_msg("Unlock for 20 gems?");
    deliver(answer);
    EXPECT_TRUE(shown("show_message"));
    EXPECT_EQ("Unlock for 20 gems?", question());
    press("show_message", "process");
    // Unlocking takes two requests: the touch sends startopen false to ask for the terms, and
    // confirming the server's question sends the same cell with startopen true.
    const auto opens = received<proto::PROTO_TOSERVER_BAG_OPEN>(2);
    ASSERT_EQ(2u, opens.size());
    EXPECT_EQ(32, opens[0].itemidx());
    EXPECT_FALSE(opens[0].startopen());
    EXPECT_EQ(32, opens[1].itemidx());
    EXPECT_TRUE(opens[1].startopen());
}

TEST_F(Bag, TheTabSurvivesHidingButTheHudsPreselectionReturnsToAllItems)
{
    offlineWorld();
    VxUIBag* bag = showBag();
    inventory(30, 0, {{0, "default:dirt", 3}});
    shortItems({0});
    EXPECT_TRUE(posted("game.ui.hide", "main"));
    bag->setTableState(2);
    mgr()->hide("bag");
    EXPECT_TRUE(posted("game.ui.show", "main"));
    // The same screen object is used after hiding and showing, which is why its tab is still 2.
    showBag();
    EXPECT_EQ(2, bag->currentTab());
    // The text "0" names hotbar cell 0. The preselection has to leave tab 2 and move the highlight
    // to the hotbar.
    postNotification(notes::receiveUpdateBag, "0");
    EXPECT_EQ(0, bag->currentTab());
    EXPECT_EQ("shortitem", bag->selection().listName);
    EXPECT_EQ(0, bag->selection().index);
    EXPECT_NE(nullptr, node("bag", "short_hightlightt_copy"));
}

TEST_F(Bag, TheBuyBackViewListsTheSoldItemsWithoutSaleModeAndConfirmsThePrice)
{
    ASSERT_TRUE(connectedWorld());
    VxUIBag* bag = showBag();
    inventory(30, 0, {{0, "default:dirt", 3}});
    bag->enterBuyback();
    EXPECT_TRUE(bag->buybackMode());
    proto::PROTO_TOCLIENT_RECYCLE_LIST list;
    auto* recycle = list.mutable_inventoryinfo()->add_m_lists();
    recycle->set_m_name("recycle");
    recycle->set_m_width(4);
    recycle->set_m_size(4);
    auto* sold = recycle->add_itemlist();
    // Position 1 of four is filled, so the first listed cell stands for slot 1 and not 0. A mix-up
    // of cell and slot would show in the pos sent back.
    sold->set_pos(1);
    sold->set_name("default:stone");
    sold->set_count(7);
    deliver(list);
    EXPECT_EQ(bag->listedSlots(), std::vector<int>{1});
    bag->longPressBagCell(0);
    EXPECT_FALSE(bag->saleMode());
    bag->touchBagCell(0);
    EXPECT_EQ("recycle", bag->selection().listName);
    // Asks for the price with test set. The purchase itself goes out after the dialog is
    // confirmed, with test false.
    bag->buyBack();
    proto::PROTO_TOCLIENT_RECYCLE_RECOVER price;
    price.set_pos(1);
    price.set_msg("Buy back for 30 coins?");
    price.set_canrecver(true);
    deliver(price);
    EXPECT_EQ("Buy back for 30 coins?", question());
    press("show_message", "process");
    const auto recovers = received<proto::PROTO_TOSERVER_RECYCLE_RECOVER>(2);
    ASSERT_EQ(2u, recovers.size());
    EXPECT_TRUE(recovers[0].test());
    EXPECT_EQ(1, recovers[1].pos());
    EXPECT_FALSE(recovers[1].test());
    // Leaving returns to the bag's own list.
    bag->leaveBuyback();
    EXPECT_FALSE(bag->buybackMode());
    EXPECT_EQ(bag->listedSlots(), std::vector<int>{0});
}

TEST_F(Bag, TheFamilyStoreAsksByRightAndFamilyExperience)
{
    offlineWorld();
    VxUIBag* bag = showBag();
    inventory(30, 0, {{0, "default:dirt", 3}, {1, "default:apple", 5}});
    bag->touchBagCell(0);
    family(10);
    bag->saveToFamily();
    EXPECT_TRUE(posted("game.ui.show", "family_saveitem")) << "right 10 opens the store, whatever the item";
    // With right 5 the item decides: dirt is refused, while apples lead to a question. Its 100
    // experience is 5 apples at 20 each.
    family(5);
    bag->saveToFamily();
    EXPECT_TRUE(posted("game.ui.textmessage", "The family store does not take that item."));
    bag->touchBagCell(1);
    bag->saveToFamily();
    EXPECT_EQ(1, world->getSelectedBagSlot());
    EXPECT_TRUE(shown("show_message"));
    EXPECT_EQ("Store 5 x Apple in the family store? It brings the family 100 experience.", question());
    // The question is a format from the tables: it is read by the checked formatter and cut.
    EXPECT_LE(VxUIBag::familyQuestion(5, std::string(300, 'x'), 20).size(), 127u);
}
