#pragma once
// A tiny world generator for tests and the dev server: a few node kinds (stone, dirt,
// grass, glass, torch, chest) described as the server sends them, and flat ground with a
// torch, a chest holding metadata and an inventory, and a pass-through node mask.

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

    // The block's network form with the network tail, as BLOCKDATA carries it.
    static std::string blockData(const MapBlock& block, u8 version = 26);
};

} // namespace vxtest
