#include "WorldGen.h"

#include <sstream>

#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "ProtoConverters.h"
#include "packet_toclient.pb.h"

namespace vxtest {

std::vector<std::pair<content_t, ContentFeatures>> WorldGen::nodeKinds()
{
    std::vector<std::pair<content_t, ContentFeatures>> kinds;
    auto solid = [](const char* name, const char* tile, const char* group) {
        ContentFeatures f;
        f.name = name;
        f.drawtype = NDT_NORMAL;
        f.is_ground_content = true;
        f.groups[group] = 2;
        for (TileDef& t : f.tiledef)
            t.name = tile;
        return f;
    };
    kinds.emplace_back(STONE, solid("default:stone", "default_stone.png", "cracky"));
    kinds.emplace_back(DIRT, solid("default:dirt", "default_dirt.png", "crumbly"));
    ContentFeatures grass = solid("default:dirt_with_grass", "default_grass.png", "crumbly");
    grass.showname = "Grass";
    kinds.emplace_back(GRASS, grass);

    ContentFeatures glass;
    glass.name = "default:glass";
    glass.drawtype = NDT_GLASSLIKE;
    glass.param_type = CPT_LIGHT;
    glass.light_propagates = true;
    glass.sunlight_propagates = true;
    glass.groups["cracky"] = 3;
    for (TileDef& t : glass.tiledef)
        t.name = "default_glass.png";
    kinds.emplace_back(GLASS, glass);

    ContentFeatures torch;
    torch.name = "default:torch";
    torch.drawtype = NDT_TORCHLIKE;
    torch.param_type = CPT_LIGHT;
    torch.param_type_2 = CPT2_WALLMOUNTED;
    torch.light_propagates = true;
    torch.sunlight_propagates = true;
    torch.walkable = false;
    torch.light_source = 13;
    torch.groups["dig_immediate"] = 3;
    torch.selection_box.type = NODEBOX_WALLMOUNTED;
    torch.effectfile = "torch_flame.plist";
    kinds.emplace_back(TORCH, torch);

    ContentFeatures chest = solid("default:chest", "default_chest.png", "choppy");
    chest.param_type_2 = CPT2_FACEDIR;
    chest.showname = "Chest";
    kinds.emplace_back(CHEST, chest);
    return kinds;
}

void WorldGen::nodeDefMessage(proto::PROTO_NODEDEF* msg)
{
    for (const auto& kind : nodeKinds()) {
        proto::PROTO_CONTENTFEATURES* rec = msg->add_nodedefs();
        rec->set_i(kind.first);
        proto_util::fill(rec, &kind.second);
    }
}

void WorldGen::registerNodes(CNodeDefManager& ndef)
{
    proto::PROTO_NODEDEF msg;
    nodeDefMessage(&msg);
    ndef.from(&msg);
    ndef.updateTextures(nullptr, nullptr, nullptr);
}

void WorldGen::generate(Map& map, v3s16 minBlock, v3s16 maxBlock, s16 groundY)
{
    for (s16 bz = minBlock.Z; bz <= maxBlock.Z; ++bz)
        for (s16 by = minBlock.Y; by <= maxBlock.Y; ++by)
            for (s16 bx = minBlock.X; bx <= maxBlock.X; ++bx) {
                MapBlock* b = map.createBlock(v3s16(bx, by, bz));
                const v3s16 base = b->getPosRelative();
                for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
                    for (s16 y = 0; y < MAP_BLOCKSIZE; ++y)
                        for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                            const s16 wy = static_cast<s16>(base.Y + y);
                            content_t c = CONTENT_AIR;
                            if (wy < groundY - 1)
                                c = STONE;
                            else if (wy == groundY - 1)
                                c = DIRT;
                            else if (wy == groundY)
                                c = GRASS;
                            b->setNodeNoCheck(v3s16(x, y, z), MapNode(c));
                        }
                b->setLightingExpired(false);
            }

    const v3s16 torchPos(2, static_cast<s16>(groundY + 1), 2);
    if (map.isValidPosition(torchPos))
        map.setNode(torchPos, MapNode(TORCH, 0, 1));

    const v3s16 chestPos(4, static_cast<s16>(groundY + 1), 4);
    if (map.isValidPosition(chestPos)) {
        map.setNode(chestPos, MapNode(CHEST, 0, 2));
        auto* meta = new NodeMetadata(map.getItemDefManager());
        meta->setString("infotext", "Chest");
        meta->setString("formspec", "size[8,9]list[current_name;main;0,0;8,1;]");
        InventoryList* list = meta->getInventory()->addList("main", 8);
        list->setWidth(8);
        list->getItem(0) = ItemStack("default:stone", 5, 0, "", nullptr);
        map.setNodeMetadata(chestPos, meta);
    }

    map.setNodeMask(v3s16(6, groundY, 6), 0x2);
    map.recomputeLighting();
}

std::string WorldGen::blockData(const MapBlock& block, u8 version)
{
    std::ostringstream os(std::ios::binary);
    block.serialize(os, version, false);
    block.serializeNetworkSpecific(os);
    return os.str();
}

} // namespace vxtest
