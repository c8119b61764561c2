// The item detail: the use level coloured against the player's level, the builder line, the
// sell button beside or in place of the view button, the repair button of a worn stack, the
// repair price answered by a message or a confirm and the repair sent only for the stack the
// price was asked for, and the action buttons of the bag hidden for equipment.
#include "ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotification.h"
#include "items/VxUIbagdetaileditem.h"

#include "InventoryLocation.h"

using namespace itemtest;

namespace {

class BagDetail : public ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        if (HasFatalFailure()) return;
        ItemDefinition def;
        def.type = ITEM_TOOL;
        def.name = "test:shovel";
        def.showname = "Shovel";
        def.stack_max = 1;
        def.coin = 9;
        def.uselv = 4;
        def.cantoolstack = false;
        parts->itemdef.registerItem(def);
        // The house reuses the shovel's definition, so it is also a tool priced at 9, but it can
        // be previewed and needs just level 1.
        def.name = "test:house";
        def.showname = "House";
        def.can_preview = true;
        def.uselv = 1;
        parts->itemdef.registerItem(def);
        // The fourth value is the wear: slots 2 and 3 hold the same shovel, unworn and worn by 1,
        // so the repair button can be tested on wear alone.
        bag({{2, "test:shovel", 1, 0}, {3, "test:shovel", 1, 1}, {4, "test:house", 1}});
        // Level 4 equals the shovel's use level, and 100 coins is the limit the repair prices are
        // tested around.
        status(4, 100);
        watch("game.ui.showmessage");
        watch("game.ui.showmessage.process", false);
    }
    void status(int lv, int coin) {
        proto::PROTO_TOCLIENT_PLAYER_UPDATE msg;
        msg.set_lv(lv);
        msg.set_coin(coin);
        deliver(msg);
    }
    // The update notification decides which list the selected slot is looked up in: the bag by
    // default, the equipment when a test passes game.uiequdetailed.update.
    void open(int slot, const char* update = "game.uibagdetailed.update") {
        world->setSelectedBagSlot(slot);
        postNotification("game.ui.show", "bag_detailed_tem");
        postNotification(update);
        ASSERT_TRUE(shown("bag_detailed_tem"));
    }
    // Plays the server's answer to a price question. The slot is free to choose, so a test can
    // answer for a stack that was not asked about.
    void price(int slot, int needcoin) {
        proto::PROTO_TOCLIENT_ITEM_FIX msg;
        msg.set_itemidx(slot);
        msg.set_needcoin(needcoin);
        msg.set_msg("Repair?");
        deliver(msg);
    }
    // A missing label gives black, whose red of 0 matches neither expected colour, so the
    // comparison fails instead of crashing.
    e2d::Color4B colour(const std::string& widget) {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("bag_detailed_tem", widget));
        return label ? label->getTextColor() : e2d::Color4B(0, 0, 0, 0);
    }
    // The same message asks for a price and orders the repair; `startfix` tells them apart, so the
    // price questions are left out here.
    std::vector<proto::PROTO_TOSERVER_ITEM_FIX> repairs() {
        std::vector<proto::PROTO_TOSERVER_ITEM_FIX> out;
        for (const auto& f : sent<proto::PROTO_TOSERVER_ITEM_FIX>())
            if (f.startfix())
                out.push_back(f);
        return out;
    }
};

} // namespace

TEST_F(BagDetail, TheUseLevelIsPurpleUpToThePlayersLevelAndRedAbove)
{
    // The shovel needs level 4. A player at exactly 4 still gets purple (128, 0, 128), level 3
    // gets red, and going on to 9 shows that the red does not stay.
    const struct {
        int lv;
        e2d::Color4B colour;
    } cases[] = {{4, {128, 0, 128, 255}}, {3, {255, 0, 0, 255}}, {9, {128, 0, 128, 255}}};
    for (const auto& c : cases) {
        // The level is delivered before the dialog is opened again, so the colour is worked out
        // from the new level.
        status(c.lv, 100);
        open(2);
        EXPECT_EQ("4", text("bag_detailed_tem", "Text_uselv"));
        const e2d::Color4B got = colour("Text_uselv");
        EXPECT_EQ(c.colour.r, got.r) << "level " << c.lv;
        EXPECT_EQ(c.colour.g, got.g) << "level " << c.lv;
        EXPECT_EQ(c.colour.b, got.b) << "level " << c.lv;
    }
    EXPECT_EQ("9", text("bag_detailed_tem", "Text_price"));
    EXPECT_EQ("1", text("bag_detailed_tem", "Text_itemnum"));
}

TEST_F(BagDetail, TheBuilderLineNeedsAnAuthorAndTheSellButtonMakesRoomForTheView)
{
    InventoryList* list = world->getBaglist();
    ASSERT_NE(nullptr, list);
    // Written straight into the client's list, because the bag entries of this fixture carry no
    // author.
    list->getItem(4).author = "Ann";
    const struct {
        int slot;
        std::string author;
        bool view;
        // `left` is how far the sell button sits to the left of the view button's position: 151
        // when the view button is hidden, 271 when it is shown, which is 120 further to make room.
        float left;
    } cases[] = {{2, "", false, 151.f}, {4, std::string(getStrData("builder_worker")) + "Ann", true, 271.f}};
    for (const auto& c : cases) {
        open(c.slot);
        e2d::Node* view = node("bag_detailed_tem", "button_item_view");
        e2d::Node* sale = node("bag_detailed_tem", "button_saleitem");
        ASSERT_TRUE(view && sale);
        EXPECT_EQ(c.author, text("bag_detailed_tem", "title_author"));
        EXPECT_EQ(c.view, view->isVisible());
        // Measured from the view button, whose position is used even while it is hidden.
        EXPECT_FLOAT_EQ(view->getPosition().x - c.left, sale->getPosition().x) << c.slot;
        EXPECT_FLOAT_EQ(view->getPosition().y, sale->getPosition().y);
    }
}

TEST_F(BagDetail, OnlyAWornBagStackOffersARepairAndEquipmentOffersNoActions)
{
    open(2);
    EXPECT_FALSE(visible("bag_detailed_tem", "button_fix")) << "wear 0";
    EXPECT_TRUE(visible("bag_detailed_tem", "panel_btn"));
    mgr()->hide("bag_detailed_tem");
    open(3);
    EXPECT_TRUE(visible("bag_detailed_tem", "button_fix")) << "wear 1";

    // The bag again, with an equipment list beside it.
    proto::PROTO_TOCLIENT_INVENTORY msg;
    // The message carries the main list again along with the equipment, so that the bag's shovels
    // are still there when the test returns to them.
    auto* main = msg.mutable_inventoryinfo()->add_m_lists();
    main->set_m_name("main");
    main->set_m_width(10);
    main->set_m_size(30);
    const std::pair<int, int> worn[] = {{2, 0}, {3, 1}};
    for (const auto& w : worn) {
        auto* s = main->add_itemlist();
        s->set_pos(w.first);
        s->set_name("test:shovel");
        s->set_count(1);
        s->set_wear(w.second);
    }
    auto* list = msg.mutable_inventoryinfo()->add_m_lists();
    list->set_m_name("equipment");
    list->set_m_width(5);
    list->set_m_size(5);
    auto* stack = list->add_itemlist();
    // Equipment slot 0 holds a house while slot 0 of the bag is empty, so the shown stack's name
    // proves which list was read.
    stack->set_pos(0);
    stack->set_name("test:house");
    stack->set_count(1);
    deliver(msg);
    mgr()->hide("bag_detailed_tem");
    open(0, "game.uiequdetailed.update");
    EXPECT_FALSE(visible("bag_detailed_tem", "panel_btn"));
    EXPECT_EQ("test:house", screen<VxUIbagdetaileditem>("bag_detailed_tem")->shownStack().name);
    mgr()->hide("bag_detailed_tem");
    // The same dialog is used for both lists, so the action panel hidden for the equipment has to
    // come back for a bag stack.
    open(2);
    EXPECT_TRUE(visible("bag_detailed_tem", "panel_btn"));
}

TEST_F(BagDetail, ThePriceIsShownOrConfirmedAndTheRepairGoesForTheStackAskedAbout)
{
    // With 100 coins, a price of 0 and one of 101 end in a plain message, while 100, exactly what
    // the player has, is offered for confirmation. That case comes last so that its confirm box is
    // still open after the loop.
    const struct {
        int needcoin;
        bool confirm;
    } cases[] = {{0, false}, {101, false}, {100, true}};
    for (const auto& c : cases) {
        open(3);
        press("bag_detailed_tem", "fixitem");
        const auto asked = sent<proto::PROTO_TOSERVER_ITEM_FIX>();
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(3, asked.back().itemidx());
        // The first press asks for the price and must not start the repair yet.
        EXPECT_FALSE(asked.back().startfix());
        // The posts add up over the whole test, so the counts are taken before the answer and the
        // difference is compared.
        const int messages = postsOf("game.ui.showmessage"), confirms = postsOf("game.ui.showmessage.process");
        price(3, c.needcoin);
        EXPECT_EQ(c.confirm ? 0 : 1, postsOf("game.ui.showmessage") - messages) << c.needcoin;
        EXPECT_EQ(c.confirm ? 1 : 0, postsOf("game.ui.showmessage.process") - confirms) << c.needcoin;
    }
    ASSERT_TRUE(shown("show_message"));
    press("show_message", "process");
    auto done = repairs();
    // Three price questions were sent but one repair, for the slot the confirmed price belonged
    // to.
    ASSERT_EQ(1u, done.size());
    EXPECT_EQ(3, done[0].itemidx());

    // A price for another slot is ignored; a slot chosen before OK gets no repair.
    open(3);
    press("bag_detailed_tem", "fixitem");
    const int confirms = postsOf("game.ui.showmessage.process");
    // The question was about slot 3, so an affordable price for slot 4 must not open a confirm
    // box.
    price(4, 100);
    EXPECT_EQ(confirms, postsOf("game.ui.showmessage.process"));
    price(3, 100);
    ASSERT_EQ(confirms + 1, postsOf("game.ui.showmessage.process"));
    // The selection moves after the price was accepted for display but before OK. Slot 2 holds the
    // same kind of shovel, so the item's name alone would not reveal the change.
    world->setSelectedBagSlot(2);
    ASSERT_TRUE(shown("show_message"));
    press("show_message", "process");
    // Still the one repair from the first part: the confirmation for the stack no longer selected
    // sent nothing.
    EXPECT_EQ(1u, repairs().size());
}
