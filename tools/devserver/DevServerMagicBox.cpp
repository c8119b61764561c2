// The magic box: its node ("/magicbox" puts one under the player's feet, the player looking
// down at it, and puts the magic items into the bag), a tap on it (MAGIC_OPEN: type 1, the
// box's name and rule, its energy 3 of 10), the magic items and what the box makes of them,
// and MAGIC_CRAFT: three or more cells of the request naming bag slots of magic items (a slot
// as often as its stack has items) take one item per cell and give a charm, answered with the
// bag's changed slots, MAGIC_CRAFT `ret` 0 and MAGIC_OPEN with one point more; anything else
// with `ret` 1. "unknow" is the item the client shows for an output it cannot know.
#include "DevServer.h"
#include "DevServerInternal.h"

#include "CItemDefManager.h"
#include "ItemDefinition.h"
#include "WorldGenerator.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <algorithm>
#include <map>

namespace devserver {

namespace {

constexpr int kMagicType = 1;
constexpr int kPointStart = 3;
constexpr int kPointMax = 10;
constexpr int kCellsNeeded = 3;
const char* const kCharm = "magic:charm";

struct MagicItem {
    const char* name;
    const char* shown;
    const char* icon;
    bool magic;
    u16 given; // put into the bag by "/magicbox"
};
const MagicItem kMagicItems[] = {
    {"magic:ember", "Ember shard", "magic_ember.png", true, 2},
    {"magic:dew", "Dew drop", "magic_dew.png", true, 3},
    {"magic:rune", "Old rune", "magic_rune.png", true, 2},
    {kCharm, "Charm", "magic_charm.png", false, 0},
    {"unknow", "Unknown", "magic_unknow.png", false, 0},
};

} // namespace

void DevServer::registerMagicBoxHandlers()
{
    on<proto::PROTO_TOSERVER_MAGIC_CRAFT>(&DevServer::onMagicCraft);
}

void DevServer::defineMagicBoxItems()
{
    for (const MagicItem& m : kMagicItems) {
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = m.name;
        def.showname = m.shown;
        def.inventory_image = m.icon;
        def.icon = m.icon;
        def.category = 2;
        def.ismagicboxitem = m.magic;
        def.stack_max = 99;
        def.cantoolstack = false;
        m_items->registerItem(def);
    }
}

void DevServer::sendMagicOpen(Player& p)
{
    proto::PROTO_TOCLIENT_MAGIC_OPEN open;
    open.set_magictype(kMagicType);
    open.set_magicname("Magic box");
    open.set_magicruledesc("Lay [f7c470]three or more#[ffffff] magic items on the grid: the box decides what comes out.");
    open.set_magicpoint(kPointStart + p.magicCrafts);
    open.set_magicpointmax(kPointMax);
    send(p, open);
}

bool DevServer::onMagicBoxPlace(Player& p, v3s16 under, v3s16 above)
{
    if (m_world.node(under.X, under.Y, under.Z).getContent() != WorldGenerator::MAGIC_BOX)
        return false;
    if (m_world.node(above.X, above.Y, above.Z).getContent() == CONTENT_AIR)
        changeNode(above, MapNode(CONTENT_AIR));
    sendMagicOpen(p);
    return true;
}

void DevServer::onMagicCraft(Player& p, const google::protobuf::Message& message)
{
    const auto& craft = static_cast<const proto::PROTO_TOSERVER_MAGIC_CRAFT&>(message);
    proto::PROTO_TOCLIENT_MAGIC_CRAFT answer;
    // A cell is valid when it names a bag slot of a magic item that still has an item for it.
    std::map<u32, int> uses;
    int valid = 0;
    if (p.main && craft.magictype() == kMagicType && craft.itemlist3x3_size() <= 9)
        for (int slot : craft.itemlist3x3()) {
            if (slot < 0 || static_cast<u32>(slot) >= p.main->getSize())
                continue;
            const ItemStack& stack = p.main->getItem(static_cast<u32>(slot));
            if (stack.empty() || !m_items->get(stack.name).ismagicboxitem || uses[static_cast<u32>(slot)] >= stack.count)
                continue;
            ++uses[static_cast<u32>(slot)];
            ++valid;
        }
    if (valid < kCellsNeeded) {
        answer.set_ret(1);
        send(p, answer);
        return;
    }
    std::vector<u32> changed;
    for (const auto& use : uses) {
        ItemStack& stack = p.main->getItem(use.first);
        stack.count = static_cast<u16>(stack.count - use.second);
        if (stack.count == 0)
            stack.clear();
        changed.push_back(use.first);
    }
    // The charm onto its stack, else into the first empty slot; the items are taken either way.
    for (int pass = 0; pass < 2; ++pass) {
        u32 i = 0;
        for (; i < p.main->getSize(); ++i) {
            ItemStack& stack = p.main->getItem(i);
            if (pass == 0 ? stack.name == kCharm : stack.empty())
                break;
        }
        if (i == p.main->getSize())
            continue;
        ItemStack& stack = p.main->getItem(i);
        if (stack.empty())
            stack = ItemStack(kCharm, 1, 0, "", m_items.get());
        else
            stack.count = static_cast<u16>(stack.count + 1);
        changed.push_back(i);
        break;
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    sendInventorySlots(p, changed);
    answer.set_ret(0);
    answer.set_itemname(kCharm);
    answer.set_itemnum(1);
    answer.set_itemshowname("Charm");
    send(p, answer);
    p.magicCrafts = std::min(p.magicCrafts + 1, kPointMax - kPointStart);
    sendMagicOpen(p);
}

bool DevServer::onMagicBoxCommand(Player& p, const std::string& text)
{
    if (text != "/magicbox")
        return false;
    if (p.main) {
        std::vector<u32> changed;
        for (const MagicItem& m : kMagicItems) {
            if (m.given == 0)
                continue;
            u32 slot = 0;
            while (slot < p.main->getSize() && !p.main->getItem(slot).empty())
                ++slot;
            if (slot == p.main->getSize())
                break;
            p.main->getItem(slot) = ItemStack(m.name, m.given, 0, "", m_items.get());
            changed.push_back(slot);
        }
        sendInventorySlots(p, changed);
    }
    putUnderFeet(p, WorldGenerator::MAGIC_BOX);
    return true;
}

} // namespace devserver
