// The HUD's hotbar: taps that wield and empty the hands, the attack animation that blocks a
// wield, the stack chosen for a tool kind that stacks, the switch to another stack when one is
// used up, new item kinds put into empty cells (armour passed over), and a SHORTITEM shorter
// than the bar.
#include "InventoryFixture.h"

#include "hud/VxUIMain.h"

#include "packet_toserver.pb.h"
#include "ui/Text.h"

using namespace invtest;

namespace {

class Hotbar : public InventoryFixture {
protected:
    VxUIMain* showMain() {
        mgr()->show("main");
        return screen<VxUIMain>("main");
    }
    void withAvatar() { world->getLocalPlayer()->avatar = &avatar; }
    bool frameShown() {
        e2d::Node* frame = node("main", "panel_highlight");
        return frame && frame->isVisible();
    }
    std::string countOf(int cell) {
        e2d::Node* n = node("main", "short_item" + std::to_string(cell));
        if (!n)
            return "<no cell>";
        auto* label = dynamic_cast<e2d::ui::Text*>(n->getChildByName("item_num"));
        return n->getChildByName("short_icon") ? (label ? label->getString() : "<no label>") : "";
    }
};

} // namespace

TEST_F(Hotbar, TappingTheWieldedCellEmptiesTheHandsAndTappingAgainWieldsIt)
{
    offlineWorld();
    withAvatar();
    VxUIMain* hud = showMain();
    inventory(30, 5, {{0, "default:dirt", 3}, {1, "default:stone", 5}});
    shortItems({0, 1, -1, -1, -1, -1});
    EXPECT_EQ(countOf(0), "3");
    EXPECT_EQ(countOf(1), "5");
    EXPECT_EQ(countOf(2), "");

    hud->tapHotbarCell(0);
    EXPECT_EQ(0, world->getPlayerItem());
    EXPECT_EQ(0, hud->selectedSlot());
    EXPECT_TRUE(frameShown());
    hud->tapHotbarCell(0);
    EXPECT_EQ(-1, world->getPlayerItem());
    EXPECT_EQ(-1, hud->selectedSlot());
    EXPECT_FALSE(frameShown());
    hud->tapHotbarCell(0);
    EXPECT_EQ(0, world->getPlayerItem());
    EXPECT_TRUE(frameShown());

    // While an attack plays, a tap neither wields nor moves the frame.
    avatar.attacking = true;
    hud->tapHotbarCell(1);
    EXPECT_EQ(0, world->getPlayerItem());
    EXPECT_EQ(0, hud->selectedSlot());
    avatar.attacking = false;
    hud->tapHotbarCell(1);
    EXPECT_EQ(1, world->getPlayerItem());
    EXPECT_EQ(1, hud->selectedSlot());
}

TEST_F(Hotbar, AStackingToolIsWieldedFromTheStackWithFewerItemsThenLessWear)
{
    offlineWorld();
    showMain();
    struct Case {
        const char* what;
        Slot a, b;
        int wielded;
    };
    const Case cases[] = {
        {"A (3, wear 500) then B (5, wear 100): B has less wear", {2, "default:shears", 3, 500}, {6, "default:shears", 5, 100}, 6},
        {"A (5, wear 100) then B (3, wear 500): B has fewer", {2, "default:shears", 5, 100}, {6, "default:shears", 3, 500}, 6},
        {"A (2, wear 100) then B (5, wear 500): A stays", {2, "default:shears", 2, 100}, {6, "default:shears", 5, 500}, 2},
        {"a kind that does not stack: the cell's own slot", {2, "default:dirt", 5, 0}, {6, "default:dirt", 2, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        inventory(30, 0, {c.a, c.b});
        EXPECT_EQ(c.wielded, VxUIMain::getselectItem(c.a.name, 2));
    }
    EXPECT_EQ(-1, VxUIMain::getselectItem("default:shears", 2)) << "no stack of it left";
    // The cell of a stacking tool shows the kind's total.
    inventory(30, 0, {{2, "default:shears", 3, 500}, {6, "default:shears", 5, 100}});
    shortItems({2});
    EXPECT_EQ(countOf(0), "8");
}

TEST_F(Hotbar, AUsedUpStackHandsTheCellToAnotherStackOfItsName)
{
    ASSERT_TRUE(connectedWorld());
    withAvatar();
    VxUIMain* hud = showMain();
    inventory(30, 0, {{2, "default:shears", 1, 0}, {6, "default:shears", 4, 0}});
    shortItems({2, -1, -1, -1, -1, -1});
    hud->tapHotbarCell(0);
    ASSERT_EQ(2, world->getPlayerItem());
    // The stack in slot 2 is used up; the server still points the cell at slot 2.
    inventory(30, 0, {{6, "default:shears", 4, 0}});
    EXPECT_EQ(6, world->getPlayerItem());
    EXPECT_EQ(6, hud->hotbarSlots()[0]);
    EXPECT_EQ(shortItemRequests(1), std::vector<std::string>{"0 default:shears 6"});
}

TEST_F(Hotbar, ANewKindGoesIntoTheFirstEmptyCellButTheFirstInventoryOnlySetsTheBaseline)
{
    ASSERT_TRUE(connectedWorld());
    showMain();
    inventory(30, 0, {{0, "default:dirt", 3}});
    shortItems({0, -1, -1, -1, -1, -1});
    // The first pass with cells records what the bag holds and places nothing.
    inventory(30, 0, {{0, "default:dirt", 3}, {1, "default:stone", 2}});
    // Armour and a new stone kind arrive: the armour is passed over, the sand is placed; more
    // dirt is no new kind.
    inventory(30, 0, {{0, "default:dirt", 9}, {1, "default:stone", 2}, {2, "default:helmet_iron", 1}, {3, "default:sand", 4}});
    // Nothing new: nothing asked.
    inventory(30, 0, {{0, "default:dirt", 9}, {1, "default:stone", 2}, {2, "default:helmet_iron", 1}, {3, "default:sand", 4}});
    // The stone, already in the bag at the baseline, is no gain either. A request sent last
    // marks the end of what the client sent.
    world->sendRespawn(-1);
    ASSERT_TRUE(server.waitForCommand(proto::toServerCommand<proto::PROTO_TOSERVER_RESPAWN>()));
    EXPECT_EQ(shortItemRequests(0), std::vector<std::string>{"1 default:sand 3"});
    EXPECT_EQ(postsOf("game.ui.textmessage"), 0) << "silent, and the armour is never offered";
}

TEST_F(Hotbar, CellsWithoutAnEntryAreDrawnAndTappedAsEmpty)
{
    offlineWorld();
    withAvatar();
    VxUIMain* hud = showMain();
    inventory(30, 0, {{0, "default:dirt", 3}, {1, "default:stone", 5}, {2, "default:sand", 1}, {3, "default:apple", 2}});
    shortItems({0, 1, 2, 3});
    EXPECT_EQ(hud->hotbarSlots().size(), 4u);
    for (int cell = 0; cell < 6; ++cell)
        EXPECT_NE(countOf(cell), "<no cell>") << cell;
    EXPECT_EQ(countOf(3), "2");
    EXPECT_EQ(countOf(4), "");
    EXPECT_EQ(countOf(5), "");
    hud->tapHotbarCell(1);
    ASSERT_EQ(1, world->getPlayerItem());
    hud->tapHotbarCell(5);
    EXPECT_EQ(-1, world->getPlayerItem());
    EXPECT_EQ(5, hud->selectedSlot());
}
