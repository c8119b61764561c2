// The advanced crafting table: its recipes (discovered ones, nine cells each, sent with the
// crafting's CRAFTITEMDEF and made by its CRAFT), the items they make, the player's craft
// history at the join (CRAFT_HISTORY with three logs), the table's node (a tap on it opens craft
// group 0) and the chat command:
//   "/hightable"  an advanced table under the player's feet, the player looking down at it
#include "DevServer.h"
#include "DevServerInternal.h"

#include "CItemDefManager.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"

namespace devserver {

namespace {

// The advanced table opens as craft group 0.
constexpr int kAdvancedGroup = 0;

} // namespace

// Two stones and a stick make a sword at once (0.3 s) and, laid the other way up, a lamp at
// the stove (2 s); a tree in the middle cell makes planks without a cd (sent at once).
const std::vector<CraftRecipe>& advancedTableRecipes()
{
    static const std::vector<CraftRecipe> recipes = {
        {202, "2", "craft:stone_sword", 1, 3, {"", "default:stone", "", "", "default:stone", "", "", "craft:stick", ""}, 0},
        {203, "4", "craft:stone_lamp", 1, 3, {"", "craft:stick", "", "", "default:stone", "", "", "default:stone", ""}, 2},
        {204, "1", "craft:plank", 2, 3, {"", "", "", "", "default:tree", "", "", "", ""}, -1},
    };
    return recipes;
}

void DevServer::defineHighCraftItems()
{
    struct Made {
        const char* name;
        const char* shown;
        const char* icon;
        int category, sortid, uselv;
        const char* description;
    };
    const Made made[] = {
        {"craft:stone_sword", "Stone Sword", "default_sword.png", 2, 6, 3, "A heavy blade of two stones."},
        {"craft:stone_lamp", "Stone Lamp", "default_lantern.png", 4, 7, 1, "A lamp on a stone foot."},
    };
    for (const Made& m : made)
        m_items->registerItem(craftedItemDef(m.name, m.shown, m.icon, m.category, m.sortid, m.uselv, m.description));
}

void DevServer::sendHighCraftJoin(Player& p)
{
    // What the player crafted before, oldest first: the sword, the planks, the lamp.
    proto::PROTO_TOCLIENT_CRAFT_HISTORY history;
    int time = 1000;
    for (int id : {202, 204, 203}) {
        proto::PROTO_CRAFT_LOG* log = history.add_logs();
        log->set_time(time += 60);
        log->set_craftid(id);
    }
    history.set_recvtime(time);
    send(p, history);
}

bool DevServer::onHighCraftPlace(Player& p, v3s16 under, v3s16 above)
{
    if (m_world.node(under.X, under.Y, under.Z).getContent() != WorldGenerator::ADVANCED_TABLE)
        return false;
    if (m_world.node(above.X, above.Y, above.Z).getContent() == CONTENT_AIR)
        changeNode(above, MapNode(CONTENT_AIR));
    proto::PROTO_TOCLIENT_OPEN_CRAFT_GROUP open;
    open.set_group(kAdvancedGroup);
    send(p, open);
    return true;
}

bool DevServer::onHighCraftCommand(Player& p, const std::string& command)
{
    if (command != "/hightable")
        return false;
    putUnderFeet(p, WorldGenerator::ADVANCED_TABLE);
    return true;
}

} // namespace devserver
