// Inventories in play through the scripted server: the player's inventory from its message
// (slots kept or dropped, the received time of timed items, unlocked slots), the recycle bin,
// a chest's inventory by location, and actions that go to the server while the local copy
// waits for the server's answer.
#include "WorldFixture.h"

#include "LocalPlayer.h"
#include "NodeMetadata.h"
#include "util/serialize.h"

#include <sstream>

using namespace vxtest;

namespace {

// Checks how inventories arrive from the server, where each location leads, and that a local
// action waits for the server's result. SetUp fixes the inventory clock and brings a client into
// play, so every test begins with a joined player. Messages 39, 153 and 181 then change the
// player's inventory, which the tests read through local(). The clock is shared by all inventories
// and is therefore given back in TearDown.
class WorldInventory : public WorldFixture {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        // A constant clock makes the received time of an item an exact value to compare with. It
        // is set before the client exists, so no inventory message is handled under another clock.
        Inventory::setClock([] { return 1000000000u; });
        makeClient();
        joinToPlaying();
    }
    void TearDown() override
    {
        // The clock belongs to the class and not to one inventory, so the fixed time would
        // otherwise carry over into later tests.
        Inventory::setClock(nullptr);
        WorldFixture::TearDown();
    }
    // Returns the live inventory, not a copy, so a later message shows through it. The reference
    // is good as long as the client lives.
    Inventory& local() { return client->getLocalPlayer()->inventory; }
};

} // namespace

TEST_F(WorldInventory, TheInventoryMessageFillsSlotsInRangeAndStampsTimedItems)
{
    // The main list has 10 slots, so positions 12 and -1 fall outside 0 to 9 and are dropped
    // without spoiling the rest of the message.
    deliverText(39, "inventoryinfo { m_lists { m_name: \"main\" m_width: 5 m_size: 10 "
                    "itemlist { pos: 3 name: \"potion\" count: 2 effecttime: 3600 addlv: 2 addmagic: \"fire\" "
                    "title: \"t\" author: \"a\" } "
                    "itemlist { pos: 12 name: \"lost\" count: 1 } itemlist { pos: -1 name: \"lost too\" count: 1 } "
                    "itemlist { pos: 4 name: \"default:dirt\" count: 7 } } "
                    "m_lists { m_name: \"hotbar\" m_width: 8 m_size: 8 m_unlocknum: 6 } }");
    const InventoryList* main = local().getList("main");
    ASSERT_NE(nullptr, main);
    EXPECT_EQ(10u, main->getSize());
    // Ten slots less the potion and the dirt; a dropped item taking up a slot would lower this
    // number.
    EXPECT_EQ(8u, main->getFreeSlots());
    EXPECT_EQ(0, main->getUnlockNum());
    const ItemStack& potion = main->getItem(3);
    EXPECT_EQ("potion", potion.name);
    EXPECT_EQ(3600u, potion.effecttime);
    // The potion has an effecttime and gets the clock's value. The dirt has none, and its received
    // time stays 0.
    EXPECT_EQ(1000000000u, potion.recvtime);
    EXPECT_EQ("fire t a 2", potion.addmagic + " " + potion.title + " " + potion.author + " " + std::to_string(potion.addlv));
    EXPECT_EQ(0u, main->getItem(4).recvtime);
    EXPECT_EQ(6, local().getList("hotbar")->getUnlockNum());
    EXPECT_TRUE(client->getLocalInventoryUpdated());
    // The copy the client keeps, and the controller's copy, hold the same.
    ASSERT_NE(nullptr, client->getInventoryFromServer());
    // Equality is checked on whole inventories, so a list or slot missing from either copy would
    // show.
    EXPECT_TRUE(*client->getInventoryFromServer() == local());
    Inventory controllers(&itemdef);
    client->getLocalInventory(controllers);
    EXPECT_TRUE(controllers == local());

    // The recycle bin comes apart and is not part of any copy.
    deliverText(181, "inventoryinfo { m_lists { m_name: \"recycle\" m_width: 4 m_size: 4 "
                     "itemlist { pos: 1 name: \"default:dirt\" count: 1 } } }");
    ASSERT_NE(nullptr, local().getRecycleList("recycle"));
    EXPECT_EQ("default:dirt", local().getRecycleList("recycle")->getItem(1).name);
    EXPECT_EQ(nullptr, local().getList("recycle"));
    Inventory copy(local());
    EXPECT_EQ(nullptr, copy.getRecycleList("recycle"));
}

TEST_F(WorldInventory, EveryLocationFindsItsInventory)
{
    const std::string bytes = stoneBlock(CONTENT_AIR);
    // The chest's node (1, 2, 3) lies in block (0, 0, 0), which covers 0 to 15 on each axis. The
    // block is delivered before the metadata that belongs to it.
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));
    NodeMetadata chest(&itemdef);
    chest.getInventory()->addList("main", 2)->getItem(0) = ItemStack("default:stone", 4, 0, "", &itemdef);
    // The stream is opened as binary because the serialized metadata is a byte string, which text
    // mode could alter on some platforms.
    std::ostringstream os(std::ios::binary);
    chest.serialize(os);
    proto::PROTO_TOCLIENT_POS_METADATA meta;
    meta.mutable_pos()->set_x(1);
    meta.mutable_pos()->set_y(2);
    meta.mutable_pos()->set_z(3);
    meta.set_metadata(os.str());
    deliver(158, meta);

    InventoryLocation loc;
    // A location that has not been pointed anywhere gives null, as do an unknown player, a node
    // without metadata and a detached inventory below. Callers have to check the result.
    EXPECT_EQ(nullptr, client->getInventory(loc));
    loc.setCurrentPlayer();
    EXPECT_EQ(&local(), client->getInventory(loc));
    loc.setPlayer("Steve");
    // A location by name leads to the same object as the current player when the name is the local
    // player's.
    EXPECT_EQ(&local(), client->getInventory(loc));
    loc.setPlayer("Nobody");
    EXPECT_EQ(nullptr, client->getInventory(loc));
    loc.setNodeMeta(v3s16(1, 2, 3));
    Inventory* atChest = client->getInventory(loc);
    ASSERT_NE(nullptr, atChest);
    EXPECT_EQ(4, atChest->getList("main")->getItem(0).count);
    loc.setNodeMeta(v3s16(1, 2, 4));
    EXPECT_EQ(nullptr, client->getInventory(loc));
    loc.setDetached("shop");
    EXPECT_EQ(nullptr, client->getInventory(loc));
}

TEST_F(WorldInventory, AnActionGoesToTheServerAndTheServersAnswerChangesTheInventory)
{
    deliverText(39, "inventoryinfo { m_lists { m_name: \"main\" m_width: 4 m_size: 4 "
                    "itemlist { pos: 0 name: \"default:stone\" count: 5 } itemlist { pos: 1 name: \"\" count: 0 } "
                    "itemlist { pos: 2 name: \"\" count: 0 } itemlist { pos: 3 name: \"\" count: 0 } } }");
    // The arguments are count, source slot and target slot, as the sent text shows: 2 from slot 0
    // to slot 3.
    client->inventoryAction(bagMove(2, 0, 3));
    const std::vector<ReceivedFrame> actions = sentOf(49);
    ASSERT_EQ(1u, actions.size());
    EXPECT_EQ("Move 2 current_player main 0 current_player main 3",
              actions[0].as<proto::PROTO_TOSERVER_INVENTORY_ACTION>()->s());
    // Not applied here: the server's answer brings the result.
    EXPECT_EQ(5, local().getList("main")->getItem(0).count);
    EXPECT_TRUE(local().getList("main")->getItem(3).empty());

    // The answer carries the resulting stacks and not differences: moving 2 out of 5 comes back as
    // 3 in slot 0 and 2 in slot 3.
    deliverText(153, "itemupdate { updateidx: 0 item { pos: 0 name: \"default:stone\" count: 3 } } "
                     "itemupdate { updateidx: 3 item { pos: 3 name: \"default:stone\" count: 2 } }");
    EXPECT_EQ(3, local().getList("main")->getItem(0).count);
    EXPECT_EQ(2, local().getList("main")->getItem(3).count);
}
