// The magic box: only magic-box items in its bag list; a stack laid on as many cells as it has
// items and no more (the cell just laid cleared by a second tap); three filled cells showing
// "unknow" and unlocking the button; the box's texts from its MAGIC_OPEN; the request with
// each cell's bag slot and the box's type (none without a MAGIC_OPEN); the end of the lock
// after a success clearing the cells the bag no longer backs, a refusal ending it at once;
// then against the devserver, the box opened by a tap on its node and a combination answered.
#include "CraftFixture.h"

#include "inventory/VxUIMagicBox.h"
#include "inventory/VxInventoryNotes.h"
#include "ui/VxUINotes.h"

#include "../hud/JoinedFixture.h"
#include "WorldGenerator.h"
#include "ui/Button.h"

using namespace crafttest;
using invtest::Slot;

namespace {

class MagicBox : public CraftFixture {
protected:
    void SetUp() override {
        CraftFixture::SetUp();
        ASSERT_TRUE(connectedWorld());
        for (const char* name : {"m:ember", "m:dew", "m:rune"})
            item(name, 2, [](ItemDefinition& d) { d.ismagicboxitem = true; });
        item("t:stone", 1);
        item(VxUIMagicBox::kOutput, 1);
        watch("game.ui.textmessage");
        watch("game.ui.showeffects", false);
        inventory(30, 0, {{0, "m:ember", 2}, {1, "t:stone", 5}, {2, "m:dew", 3}, {3, "m:rune", 1}});
    }
    void magicOpen(int type = 5, int point = 3) {
        proto::PROTO_TOCLIENT_MAGIC_OPEN open;
        open.set_magictype(type);
        open.set_magicname("Star box");
        open.set_magicruledesc("Three or more items.");
        open.set_magicpoint(point);
        open.set_magicpointmax(10);
        deliver(open);
        frames(2);
    }
    void answer(int ret) {
        proto::PROTO_TOCLIENT_MAGIC_CRAFT msg;
        msg.set_ret(ret);
        deliver(msg);
    }
    VxUIMagicBox* box() { return screen<VxUIMagicBox>("magic_box"); }
    // Selects bag slot `slot` and taps each cell in turn.
    void lay(int slot, const std::vector<int>& cells) {
        box()->grid().selectSlot(slot);
        for (int cell : cells)
            box()->showRecipeItemDes(cell);
    }
    std::vector<int> slots() {
        const auto& s = box()->grid().slots();
        return std::vector<int>(s.begin(), s.end());
    }
    bool buttonOn() {
        auto* b = dynamic_cast<e2d::ui::Button*>(node("magic_box", "button_highcraft"));
        return b && b->isTouchEnabled() && b->isBright();
    }
};

TEST_F(MagicBox, AStackCoversAsManyCellsAsItHasItemsAndThreeCellsShowTheUnknownOutput)
{
    magicOpen();
    ASSERT_TRUE(shown("magic_box"));
    VxUIMagicBox* s = box();
    // The stone is no magic-box item.
    EXPECT_EQ(s->grid().listedSlots(), (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(textOf("magic_box", "text_nengliang"), "3/10");
    EXPECT_EQ(textOf("magic_box", "ui_title_text"), "Star box");

    // Two embers: two cells, the third refused.
    lay(0, {0, 1});
    posted.clear();
    s->showRecipeItemDes(2);
    EXPECT_EQ(postsOf("game.ui.textmessage"), 1);
    EXPECT_EQ(posted.back().second, "That stack has no item left for another cell.");
    EXPECT_EQ(slots(), (std::vector<int>{0, 0, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(buttonOn());
    EXPECT_EQ(s->magicOutput(), "");
    // The cell just laid, tapped again with the embers still selected, is cleared.
    s->showRecipeItemDes(1);
    EXPECT_EQ(slots(), (std::vector<int>{0, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_EQ(postsOf("game.ui.textmessage"), 1);

    // A dew drop makes two cells: still locked. The rune makes three.
    playerUpdate([](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_lv(1); });
    lay(2, {4});
    EXPECT_FALSE(buttonOn());
    EXPECT_FALSE(visible("magic_box", "node_com"));
    lay(3, {8});
    EXPECT_TRUE(buttonOn());
    EXPECT_EQ(s->magicOutput(), "unknow");
    EXPECT_TRUE(visible("magic_box", "node_com"));
    EXPECT_TRUE(hasIcon("magic_box", "craft_output"));
    auto* label = dynamic_cast<e2d::ui::Text*>(node("magic_box", "text_com"));
    EXPECT_EQ(label->getTextColor().b, 197);
    // A tap with nothing selected clears a cell: two left, locked again.
    box()->grid().selectSlot(-1);
    s->showRecipeItemDes(8);
    EXPECT_FALSE(buttonOn());
    EXPECT_FALSE(hasIcon("magic_box", "craft_output"));
}

TEST_F(MagicBox, TheRequestCarriesEachCellsSlotAndTheBoxsTypeAndNeedsTheBoxOpened)
{
    // Shown without a MAGIC_OPEN: the button locks, nothing is sent.
    mgr()->show("magic_box");
    frames(2);
    lay(0, {0});
    lay(2, {4});
    lay(3, {8});
    ASSERT_TRUE(buttonOn());
    press("magic_box", "high_submit");
    EXPECT_FALSE(buttonOn());
    EXPECT_TRUE(visible("magic_box", "panel_effect_over"));
    // Once the box is opened (the grid stays) and the lock is over, the request goes.
    magicOpen(5);
    director->advance(3.1f);
    ASSERT_TRUE(buttonOn());
    press("magic_box", "high_submit");
    // The dialog's count is never sent: its limit is 0 and its request the same one.
    press("magic_box", "high_multicom_set");
    EXPECT_EQ(textOf("magic_box", "max_num_multicom_text"), "0");
    press("magic_box", "high_multicom_submit");
    const auto sent = received<proto::PROTO_TOSERVER_MAGIC_CRAFT>(2);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& m : sent) {
        EXPECT_EQ(std::vector<int>(m.itemlist3x3().begin(), m.itemlist3x3().end()),
                  (std::vector<int>{0, -1, -1, -1, 2, -1, -1, -1, 3}));
        EXPECT_EQ(m.magictype(), 5);
    }
    int requests = 0;
    for (const auto& f : server.frames())
        requests += f.command == proto::toServerCommand<proto::PROTO_TOSERVER_MAGIC_CRAFT>();
    EXPECT_EQ(requests, 2);
}

TEST_F(MagicBox, TheEndOfTheLockClearsTheCellsTheBagNoLongerBacks)
{
    magicOpen();
    lay(0, {0, 1});
    lay(2, {2});
    lay(3, {3});
    press("magic_box", "high_submit");
    // A refusal ends the lock at once, without an effect; the grid stands.
    answer(1);
    EXPECT_TRUE(buttonOn());
    EXPECT_FALSE(visible("magic_box", "panel_effect_over"));
    EXPECT_EQ(postsOf("game.ui.showeffects"), 0);
    press("magic_box", "high_submit");
    // A success plays the effect; the server took an ember and the rune's slot holds stone now.
    answer(0);
    EXPECT_EQ(postsOf("game.ui.showeffects"), 1);
    EXPECT_FALSE(buttonOn());
    inventory(30, 0, {{0, "m:ember", 1}, {1, "t:stone", 5}, {2, "m:dew", 2}, {3, "t:stone", 1}});
    EXPECT_EQ(slots(), (std::vector<int>{0, 0, 2, 3, -1, -1, -1, -1, -1})) << "the grid waits for the end";
    postNotification(notes::uiSynthesisEnable);
    EXPECT_EQ(slots(), (std::vector<int>{0, -1, 2, -1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(buttonOn());
    EXPECT_EQ(box()->magicOutput(), "");
}

TEST_F(MagicBox, TheHudsHotbarCellSelectsItsBagSlot)
{
    magicOpen();
    shortItems({-1, 2, 0});
    postNotification(notes::receiveUpdateBag, "1");
    EXPECT_EQ(box()->grid().selectedSlot(), 2);
    postNotification(notes::receiveUpdateBag, "2");
    EXPECT_EQ(box()->grid().selectedSlot(), 0);
    postNotification(notes::receiveUpdateBag, "-1");
    EXPECT_EQ(box()->grid().selectedSlot(), -1);
}

// Against the devserver: "/magicbox" puts the box under the feet and the magic items in the
// bag; a tap on the box opens it with its energy; three items combined give a charm and a
// point of energy.
class MagicBoxEndToEnd : public hudtest::JoinedFixture<invtest::InventoryFixture> {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        joinAs("mage");
    }
    int countOf(const std::string& name) { return invtest::countInBag(*join->client(), name); }
    std::string energy() {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("magic_box", "text_nengliang"));
        return label ? label->getString() : "<none>";
    }
};

TEST_F(MagicBoxEndToEnd, TheBoxOpensOnItsNodeAndThreeItemsGiveACharm)
{
    Client& client = *join->client();
    client.sendChatMessage("/magicbox", 4, "");
    ASSERT_TRUE(until([&] { return countOf("magic:rune") == 2; }));
    devserver::WorldGenerator world(vxtest::smallWorldOptions().seed);
    const v3s16 under(8, static_cast<s16>(world.groundHeight(8, 8)), 8);
    ASSERT_TRUE(until([&] { return client.getClientMap().getNode(under).getContent() == devserver::WorldGenerator::MAGIC_BOX; }));
    client.interact(proto::INTERACT_ACTION_PLACE, PointedThing::node(under, under + v3s16(0, 1, 0)), 0);
    ASSERT_TRUE(until([&] { return shown("magic_box") && energy() == "3/10"; }));
    VxUIMagicBox* box = screen<VxUIMagicBox>("magic_box");
    const std::vector<int> listed = box->grid().listedSlots();
    ASSERT_EQ(listed.size(), 3u);
    for (int cell = 0; cell < 3; ++cell) {
        box->grid().selectSlot(listed[static_cast<size_t>(cell)]);
        box->showRecipeItemDes(cell);
    }
    ASSERT_EQ(box->magicOutput(), "unknow");
    press("magic_box", "high_submit");
    ASSERT_TRUE(until([&] { return countOf("magic:charm") == 1 && energy() == "4/10"; }));
    EXPECT_EQ(countOf("magic:ember"), 1);
    EXPECT_EQ(countOf("magic:dew"), 2);
    EXPECT_EQ(countOf("magic:rune"), 1);
    // Two cells are refused by the server: nothing is taken.
    std::vector<int> two{listed[0], listed[1], -1, -1, -1, -1, -1, -1, -1};
    client.sendMagicCraft(two, 1);
    ASSERT_TRUE(until([&] {
        const auto* answer = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_MAGIC_CRAFT>();
        return answer && answer->ret() == 1;
    }));
    EXPECT_EQ(countOf("magic:ember"), 1);
}

} // namespace
