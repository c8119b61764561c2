// Slot addresses and the one move every item window sends: the text forms and equality of
// inventory locations, the move as the server receives it (whole stacks, never applied here),
// the addresses that send nothing, and the bag list before any inventory.
#include "InventoryFixture.h"

#include "inventory/VxSlotAddress.h"

#include "ClientMap.h"
#include "InventoryAction.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "packet_toserver.pb.h"

#include <sstream>

using namespace invtest;

namespace {

InventoryLocation parsed(const std::string& text)
{
    InventoryLocation loc;
    loc.deSerialize(text);
    return loc;
}

class SlotMoves : public InventoryFixture {
protected:
    // A chest at (10, 5, -7) whose "main" holds 12 stone in slot 3, and the player's bag.
    void chestAndBag() {
        const v3s16 chest(10, 5, -7);
        world->getClientMap().createBlock(getNodeBlockPos(chest));
        auto* meta = new NodeMetadata(&parts->itemdef);
        meta->getInventory()->addList("main", 5)->getItem(3) = ItemStack("default:stone", 12, 0, "", &parts->itemdef);
        ASSERT_TRUE(world->getClientMap().setNodeMetadata(chest, meta));
        inventory(4, 0, {{0, "default:dirt", 3}, {1, "default:stone", 5}});
    }
    // The texts of the moves the server received, once `count` actions arrived.
    std::vector<std::string> moves(size_t count) {
        std::vector<std::string> out;
        for (const auto& m : received<proto::PROTO_TOSERVER_INVENTORY_ACTION>(count))
            out.push_back(m.s());
        return out;
    }
};

} // namespace

TEST(SlotAddress, LocationsReadAndWriteTheirTextAndCompareByKind)
{
    struct Case {
        const char* text;
        InventoryLocation::Type type;
    };
    for (const Case& c : {Case{"undefined", InventoryLocation::UNDEFINED},
                          Case{"current_player", InventoryLocation::CURRENT_PLAYER},
                          Case{"player:ann", InventoryLocation::PLAYER},
                          Case{"nodemeta:10,5,-7", InventoryLocation::NODEMETA},
                          Case{"detached:shop", InventoryLocation::DETACHED}}) {
        SCOPED_TRACE(c.text);
        const InventoryLocation loc = parsed(c.text);
        EXPECT_EQ(c.type, loc.type);
        EXPECT_EQ(c.text, loc.dump());
        // Equal to itself except the undefined location, which is never equal to anything.
        EXPECT_EQ(c.type != InventoryLocation::UNDEFINED, loc == parsed(c.text));
    }
    EXPECT_FALSE(parsed("player:ann") == parsed("player:bob"));
    EXPECT_FALSE(parsed("nodemeta:10,5,-7") == parsed("nodemeta:10,5,-8"));
    EXPECT_FALSE(parsed("player:shop") == parsed("detached:shop")) << "other kinds are never equal";

    // Slots are the same only with equal locations, lists and indices.
    const ItemSpec a = ItemSpec::currentPlayer("main", 3);
    EXPECT_TRUE(a.sameSlot(ItemSpec::currentPlayer("main", 3)));
    EXPECT_FALSE(a.sameSlot(ItemSpec::currentPlayer("main", 4)));
    EXPECT_FALSE(a.sameSlot(ItemSpec::currentPlayer("more_chests:wifi", 3)));
    ItemSpec undefined;
    undefined.listName = "main";
    undefined.index = 3;
    EXPECT_FALSE(undefined.sameSlot(undefined));
}

TEST_F(SlotMoves, AMoveSendsTheWholeStackAndLeavesTheListsAsTheyWere)
{
    ASSERT_TRUE(connectedWorld());
    chestAndBag();
    const ItemSpec chestSlot = ItemSpec::nodeMeta(v3s16(10, 5, -7), "main", 3);
    // Onto an empty slot of the bag; then 5 stone onto the slot holding 3 dirt; then from an
    // empty chest slot.
    EXPECT_TRUE(exchangeItem(*world, chestSlot, ItemSpec::currentPlayer("main", 0)));
    EXPECT_TRUE(exchangeItem(*world, ItemSpec::currentPlayer("main", 1), ItemSpec::currentPlayer("main", 0)));
    EXPECT_TRUE(exchangeItem(*world, ItemSpec::nodeMeta(v3s16(10, 5, -7), "main", 0), ItemSpec::currentPlayer("main", 2)));
    EXPECT_EQ(moves(3), (std::vector<std::string>{"Move 12 nodemeta:10,5,-7 main 3 current_player main 0",
                                                  "Move 5 current_player main 1 current_player main 0",
                                                  "Move 0 nodemeta:10,5,-7 main 0 current_player main 2"}));
    // Nothing is applied here: the server's next inventory shows the result.
    EXPECT_EQ(3, bag()->getItem(0).count);
    EXPECT_EQ("default:dirt", bag()->getItem(0).name);
    EXPECT_EQ(5, bag()->getItem(1).count);
}

TEST_F(SlotMoves, AnAddressOutsideWhatTheClientHoldsSendsNothing)
{
    ASSERT_TRUE(connectedWorld());
    chestAndBag();
    const ItemSpec bagSlot = ItemSpec::currentPlayer("main", 0);
    const ItemSpec cases[] = {
        ItemSpec::currentPlayer("main", 4),              // past the bag
        ItemSpec::currentPlayer("main", -1),             // nothing
        ItemSpec::currentPlayer("more_chests:wifi", 0),  // a list the inventory lacks
        ItemSpec::nodeMeta(v3s16(1, 2, 3), "main", 0),   // a node without metadata
    };
    for (const ItemSpec& other : cases) {
        SCOPED_TRACE(other.location.dump() + " " + other.listName + " " + std::to_string(other.index));
        EXPECT_EQ(nullptr, makeMove(*world, other, bagSlot));
        EXPECT_EQ(nullptr, makeMove(*world, bagSlot, other));
        EXPECT_FALSE(exchangeItem(*world, other, bagSlot));
    }
    // The next move that is sent is the first the server sees.
    EXPECT_TRUE(exchangeItem(*world, bagSlot, ItemSpec::currentPlayer("main", 3)));
    EXPECT_EQ(moves(1), std::vector<std::string>{"Move 3 current_player main 0 current_player main 3"});
    server.waitForMessages(server.messageCount());
    size_t actions = 0;
    for (const auto& f : server.frames())
        actions += f.command == proto::toServerCommand<proto::PROTO_TOSERVER_INVENTORY_ACTION>();
    EXPECT_EQ(1u, actions);
}

TEST_F(SlotMoves, TheBagListIsNullBeforeTheFirstInventory)
{
    offlineWorld();
    EXPECT_EQ(nullptr, world->getBaglist());
    inventory(30, 5, {});
    ASSERT_NE(nullptr, world->getBaglist());
    EXPECT_EQ(30u, world->getBaglist()->getSize());
    EXPECT_EQ(5, world->getBaglist()->getUnlockNum());
}
