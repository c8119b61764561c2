// Fast build: the builds a ready client gets (FASTBUILD: "fastbuild:hut" from 10 stone and 4
// tree), the hut kit that names that build, its use (the client is asked to show the
// confirmation and to list the build's materials, by POSTNOTIFICATION) and a place with it
// held (the hut round the pointed spot, its materials taken from the bag), and the chat
// command:
//   "/fastbuild"  a hut kit into the first empty bag slot and onto the last hotbar cell, the
//                 player looking down ahead
#include "DevServer.h"
#include "DevServerInternal.h"

#include "CItemDefManager.h"
#include "ItemDefinition.h"
#include "WorldGenerator.h"
#include "packet_toclient.pb.h"

#include <cmath>
#include <cstdlib>

namespace devserver {

namespace {

const char* const kHutKit = "fastbuild:hut";

struct Material {
    const char* name;
    int count;
};
const Material kHutMaterials[] = {{"default:stone", 10}, {"default:tree", 4}};

// Whether the held slot holds the hut kit.
bool holdsKit(const InventoryList* main, u16 wielded)
{
    return main && wielded < main->getSize() && main->getItem(wielded).name == kHutKit;
}

} // namespace

void DevServer::defineFastBuildItems()
{
    ItemDefinition def;
    def.type = ITEM_CRAFT;
    def.name = kHutKit;
    def.showname = "Hut kit";
    def.description = "Builds a small hut of stone on tree posts.";
    def.inventory_image = "fastbuild_hut.png";
    def.icon = def.inventory_image;
    def.category = 2;
    def.usable = true;
    def.stack_max = 1;
    def.cantoolstack = false;
    m_items->registerItem(def);
}

void DevServer::sendFastBuildJoin(Player& p)
{
    proto::PROTO_TOCLIENT_FASTBUILD builds;
    proto::PROTO_FAST_BUILD_BUILD* hut = builds.add_itemlist();
    hut->set_name(kHutKit);
    for (const Material& m : kHutMaterials) {
        proto::PROTO_FAST_BUILD_ITEM* item = hut->add_items();
        item->set_name(m.name);
        item->set_num(m.count);
    }
    send(p, builds);
}

bool DevServer::onFastBuildUse(Player& p)
{
    if (!holdsKit(p.main.get(), p.wielded))
        return false;
    for (const auto& note : {std::make_pair("game.ui.show", "fastbuild"), std::make_pair("game.ui.fastbuild.refresh", kHutKit)}) {
        proto::PROTO_TOCLIENT_POSTNOTIFICATION post;
        post.set_msg(note.first);
        post.set_param(note.second);
        send(p, post);
    }
    return true;
}

bool DevServer::onFastBuildPlace(Player& p, v3s16 above)
{
    if (!holdsKit(p.main.get(), p.wielded))
        return false;
    for (const Material& m : kHutMaterials)
        if (countInList(*p.main, m.name) < m.count) {
            m_log << "client " << p.id << ": the hut needs " << m.count << " " << m.name << std::endl;
            return true;
        }
    std::vector<u32> changed;
    for (const Material& m : kHutMaterials)
        takeFromList(*p.main, m.name, m.count, changed);
    sendInventorySlots(p, changed);
    // A 3 x 3 hut round the spot: tree posts at the corners with stone on them, walls of stone
    // two nodes high, and a doorway on the side that faces the player.
    const v3s16 feet(static_cast<s16>(std::floor(p.position.X / BS + 0.5f)), above.Y,
                     static_cast<s16>(std::floor(p.position.Z / BS + 0.5f)));
    const int dx = feet.X - above.X, dz = feet.Z - above.Z;
    const v3s16 door = std::abs(dx) >= std::abs(dz) ? v3s16(dx >= 0 ? 1 : -1, 0, 0) : v3s16(0, 0, dz >= 0 ? 1 : -1);
    for (int x = -1; x <= 1; ++x)
        for (int z = -1; z <= 1; ++z) {
            if (x == 0 && z == 0)
                continue;
            if (x == door.X && z == door.Z)
                continue;
            const bool corner = x != 0 && z != 0;
            for (int y = 0; y < 2; ++y) {
                const v3s16 at = above + v3s16(static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(z));
                if (m_world.node(at.X, at.Y, at.Z).getContent() != CONTENT_AIR || insideAPlayer(at))
                    continue;
                changeNode(at, MapNode(corner && y == 0 ? WorldGenerator::TREE : WorldGenerator::STONE));
            }
        }
    m_log << "client " << p.id << ": a hut at " << above.X << "," << above.Y << "," << above.Z << std::endl;
    return true;
}

bool DevServer::onFastBuildCommand(Player& p, const std::string& text)
{
    if (text != "/fastbuild" || !p.main)
        return false;
    u32 slot = 0;
    while (slot < p.main->getSize() && !p.main->getItem(slot).empty())
        ++slot;
    if (slot == p.main->getSize())
        return true;
    p.main->getItem(slot) = ItemStack(kHutKit, 1, 0, "", m_items.get());
    sendInventorySlots(p, {slot});
    if (!p.hotbar.empty())
        p.hotbar.back() = static_cast<int>(slot);
    sendShortItems(p);
    p.pitch = 30.f;
    sendMovePlayer(p);
    return true;
}

} // namespace devserver
