#pragma once
// A tiny world generator for tests and the dev server: a few node kinds (stone, dirt,
// grass, glass, torch, chest, sand, ores, water) described as the server sends them; flat
// ground with a torch, a chest holding metadata and an inventory, and a pass-through node
// mask; and rolling terrain with caves, ores and water for data as real worlds send it.

#include <string>
#include <utility>
#include <vector>

#include "ContentFeatures.h"
#include "irr_v3d.h"

class CNodeDefManager;
class IItemDefManager;
class Map;
class MapBlock;
namespace proto {
class PROTO_NODEDEF;
}

namespace vxtest {

struct WorldGen {
    static constexpr content_t STONE = 128;
    static constexpr content_t DIRT = 129;
    static constexpr content_t GRASS = 130;
    static constexpr content_t GLASS = 131;
    static constexpr content_t TORCH = 132;
    static constexpr content_t CHEST = 133;
    static constexpr content_t SAND = 134;
    static constexpr content_t COAL_ORE = 135;
    static constexpr content_t IRON_ORE = 136;
    static constexpr content_t WATER = 137;

    // A terrain seed whose block (0, 0, 0) holds hills, a shore, water and caves.
    static constexpr u32 kTerrainSeed = 9;

    // Content id and features of every node kind.
    static std::vector<std::pair<content_t, ContentFeatures>> nodeKinds();
    // The kinds as a node definition message.
    static void nodeDefMessage(proto::PROTO_NODEDEF* msg);
    // Fills the store through its protocol path and derives the features.
    static void registerNodes(CNodeDefManager& ndef);

    // Fills every block in [minBlock, maxBlock]: stone below groundY - 1, dirt at
    // groundY - 1, grass at groundY, air above; a torch on the ground at (2, groundY + 1, 2),
    // a chest at (4, groundY + 1, 4) with "infotext" and a "main" list holding 5 stone,
    // and the pass-through mask 0x2 on the grass at (6, groundY, 6). Then lights the world.
    static void generate(Map& map, v3s16 minBlock, v3s16 maxBlock, s16 groundY);

    // Fills every block in [minBlock, maxBlock] with rolling terrain: hills from two
    // octaves of value noise around y = 10 (about 0 to 20), grass with dirt under it and
    // sand on shores, water up to y = 9, stone with clusters of coal and iron ore below,
    // winding caves under a crust of three nodes with a torch on their floor here and
    // there, a chest at terrainChestPos with "infotext", "formspec" and a 32-slot "main"
    // list holding nine stacks (one with wear, one with item metadata), and the
    // pass-through mask 0x2 on a node beside the chest's floor. Then lights the world.
    // The same seed gives the same world.
    static void generateTerrain(Map& map, v3s16 minBlock, v3s16 maxBlock, u32 seed = kTerrainSeed);
    // Where generateTerrain puts the chest: on the dry ground nearest to (8, 8) in the
    // blocks of y = 0.
    static v3s16 terrainChestPos(u32 seed = kTerrainSeed);

    // The block's network form with the network tail, as BLOCKDATA carries it.
    static std::string blockData(const MapBlock& block, u8 version = 26);
};

} // namespace vxtest
