// The chest window: the two grids drawn only as far as their cells go, moves between the sides
// (a chest stack into the first empty bag slot, a bag stack onto exactly the touched chest
// slot), the full bag, the wifi chest's own list, and a redraw without a position.
#include "InventoryFixture.h"

#include "inventory/VxUIBox.h"

#include "ClientMap.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "packet_toserver.pb.h"
#include "ui/Text.h"

using namespace invtest;

namespace {

// Plants a chest's metadata at this position in the client map, opens the chest window on it and
// moves stacks by touching one side and then the other. Window cells 0 to 19 belong to the chest
// and 20 to 69 to the bag, while the touch methods count from 0 on their own side. The world must
// exist before chest() runs, and chest() must run before openChest(). Moves are checked by the
// action text that reaches the server.
const v3s16 kChest(10, 5, -7);

class Chest : public InventoryFixture {
protected:
    void SetUp() override {
        InventoryFixture::SetUp();
        watch("game.ui.itemdefmessage");
    }
    // The chest's metadata: its form and a list `list` of `size` slots.
    void chest(const std::string& list, int size, const std::vector<Slot>& slots) {
        // The block has to be in the map before metadata can be set on a node inside it.
        world->getClientMap().createBlock(getNodeBlockPos(kChest));
        auto* meta = new NodeMetadata(&parts->itemdef);
        meta->setString("formspec", "uibelongto[box]uititle[Old chest]");
        InventoryList* items = meta->getInventory()->addList(list, static_cast<u32>(size));
        for (const Slot& s : slots)
            items->getItem(static_cast<u32>(s.pos)) =
                ItemStack(s.name, static_cast<u16>(s.count), static_cast<u16>(s.wear), "", &parts->itemdef);
        // A failed ASSERT returns from this helper alone; the calling test goes on.
        ASSERT_TRUE(world->getClientMap().setNodeMetadata(kChest, meta));
    }
    VxUIBox* openChest() {
        mgr()->show("box");
        // Showing the window does not tell it which chest to draw; the position comes with this
        // notification.
        postNotification(notes::uiRespawnBox, kChest);
        return screen<VxUIBox>("box");
    }
    std::string countOf(int cell) {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("box", "boxtext" + std::to_string(cell)));
        return label ? label->getString() : "<none>";
    }
    bool hasIcon(int cell) {
        e2d::Node* holder = node("box", "bagitem" + std::to_string(cell) + "Node");
        return holder && holder->getChildByName("iconSprite");
    }
    std::string moveSent() {
        auto m = server.waitForMessage<proto::PROTO_TOSERVER_INVENTORY_ACTION>(
            proto::toServerCommand<proto::PROTO_TOSERVER_INVENTORY_ACTION>());
        return m ? m->s() : "<none>";
    }
};

} // namespace

TEST_F(Chest, OnlyTwentyChestSlotsAndFiftyBagSlotsAreDrawn)
{
    offlineWorld();
    std::vector<Slot> bagSlots, chestSlots;
    for (int i = 0; i < 60; ++i)
        bagSlots.push_back({i, "default:dirt", 7});
    for (int i = 0; i < 25; ++i)
        chestSlots.push_back({i, "default:stone", 3});
    // Both lists are longer than their grids, and the counts 7 and 3 tell the sides apart: a chest
    // drawn past its twentieth cell would put a 3 into cell 20.
    inventory(60, 0, bagSlots);
    chest("main", 25, chestSlots);
    VxUIBox* box = openChest();
    EXPECT_EQ("Old chest", dynamic_cast<e2d::ui::Text*>(node("box", "text_titletip"))->getString());
    EXPECT_EQ(50u, box->listedSlots().size());
    for (int cell : {0, 19})
        EXPECT_EQ("3", countOf(cell)) << cell;
    // The cells after the chest's twentieth are the bag's: they keep the bag's items.
    for (int cell : {20, 69}) {
        EXPECT_EQ("7", countOf(cell)) << cell;
        EXPECT_TRUE(hasIcon(cell));
        EXPECT_TRUE(node("box", "bagitem" + std::to_string(cell) + "black")->isVisible());
    }
    EXPECT_EQ(nullptr, node("box", "bagitem70Node"));
    EXPECT_EQ("box", box->chestKind());
}

TEST_F(Chest, AChestStackGoesIntoTheFirstEmptyBagSlotAndABagStackOntoTheTouchedChestSlot)
{
    ASSERT_TRUE(connectedWorld());
    inventory(4, 0, {{0, "default:dirt", 3}, {2, "default:helmet_iron", 1}, {3, "default:stone", 5}});
    chest("main", 20, {{3, "default:stone", 12}});
    VxUIBox* box = openChest();
    // Tab 3 lists the helmet alone; its empty second cell still takes the stone into slot 1.
    box->setTableState(3);
    ASSERT_EQ(box->listedSlots(), std::vector<int>{2});
    box->touchChestCell(3);
    EXPECT_EQ(3, box->selection().index);
    EXPECT_NE(nullptr, node("box", "short_hightlightt_copy"));
    // Of the bag's four slots just slot 1 is free. The stone does not join the stone in slot 3,
    // and the touched cell's number is not used as a slot.
    box->touchBagCell(1);
    EXPECT_EQ("Move 12 nodemeta:10,5,-7 main 3 current_player main 1", moveSent());
    EXPECT_FALSE(box->selection().selected());

    box->setTableState(0);
    box->touchBagCell(0);
    // Slot 7 is the target although lower chest slots are empty: on this side the touched cell
    // itself counts.
    box->touchChestCell(7);
    // The 2 waits for the second action, as the first one was already read above.
    auto second = server.waitForMessage<proto::PROTO_TOSERVER_INVENTORY_ACTION>(
        proto::toServerCommand<proto::PROTO_TOSERVER_INVENTORY_ACTION>(), 2);
    ASSERT_TRUE(second);
    EXPECT_EQ("Move 3 current_player main 0 nodemeta:10,5,-7 main 7", second->s());
}

TEST_F(Chest, AFullBagKeepsTheChestItemSelectedAndSaysSo)
{
    offlineWorld();
    inventory(2, 0, {{0, "default:dirt", 3}, {1, "default:stone", 5}});
    chest("main", 20, {{0, "default:sand", 4}});
    VxUIBox* box = openChest();
    box->touchChestCell(0);
    // Both slots are filled, so there is no target. The selection has to survive, so that the
    // player need not pick the sand again.
    box->touchBagCell(4);
    EXPECT_EQ(1, postsOf("game.ui.itemdefmessage"));
    EXPECT_EQ(0, box->selection().index);
    EXPECT_EQ("main", box->selection().listName);
}

TEST_F(Chest, AWifiChestShowsAndMovesThePlayersOwnList)
{
    ASSERT_TRUE(connectedWorld());
    inventory(4, 0, {{0, "default:dirt", 3}}, "more_chests:wifi", 20, {{2, "default:apple", 6}});
    // This chest has no "main" list of its own; the items shown come from the player's list
    // "more_chests:wifi".
    chest("other", 4, {});
    VxUIBox* box = openChest();
    EXPECT_EQ("wifi", box->chestKind());
    EXPECT_EQ("6", countOf(2));
    box->touchChestCell(2);
    box->touchBagCell(0);
    // Both ends are current_player and differ by list name. The touched bag cell holds dirt, and
    // the move names that slot 0, not the first empty slot 1.
    EXPECT_EQ("Move 6 current_player more_chests:wifi 2 current_player main 0", moveSent());
}

TEST_F(Chest, ARedrawWithoutAPositionKeepsTheChest)
{
    offlineWorld();
    inventory(4, 0, {{0, "default:dirt", 3}});
    chest("main", 20, {{0, "default:sand", 4}});
    VxUIBox* box = openChest();
    EXPECT_EQ("4", countOf(0));
    // Changes the stored count behind the window's back, so that 9 can appear only through a
    // redraw that reads the metadata again.
    world->getClientMap().getNodeMetadata(kChest)->getInventory()->getList("main")->getItem(0).count = 9;
    // Sent by name with null data: the window must keep the position it was given when it opened.
    postNotification(notes::uiRespawnBox.name, nullptr);
    EXPECT_EQ(kChest, box->chestPos());
    EXPECT_EQ("9", countOf(0));
}
