#pragma once
// The dev server's world: rolling ground from a seeded height field, with stone under
// a few nodes of dirt, grass on top, sand in the hollows, now and then a tree, and one
// torch with a flame effect near the spawn point. The same seed always gives the same world.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ContentFeatures.h"
#include "MapNode.h"
#include "irr_v3d.h"

class MapBlock;

namespace devserver {

class WorldGenerator {
public:
    static constexpr content_t STONE = 128;
    static constexpr content_t DIRT = 129;
    static constexpr content_t GRASS = 130;
    static constexpr content_t SAND = 131;
    static constexpr content_t TREE = 132;
    static constexpr content_t LEAVES = 133;
    static constexpr content_t TORCH = 134;
    // Placed by "/workbench" only; a tap on it opens the workbench.
    static constexpr content_t WORKBENCH = 135;
    // Placed by "/hightable" only; a tap on it opens the advanced crafting table.
    static constexpr content_t ADVANCED_TABLE = 140;
    // Placed by "/magicbox" only; a tap on it opens the magic box.
    static constexpr content_t MAGIC_BOX = 141;
    // The effect every torch carries (a particle-universe effect, played at the node).
    static constexpr const char* TORCH_EFFECT = "torch_flame.pu";

    explicit WorldGenerator(uint64_t seed) : m_seed(seed) {}
    uint64_t seed() const { return m_seed; }

    // The node kinds as the server defines them (content id and features).
    static std::vector<std::pair<content_t, ContentFeatures>> nodeKinds();
    // The features of the kinds this world and the tests' worlds share: a solid ground node
    // (drawn normal, of one dig group at level 2, one tile on every face), and the wall-mounted
    // torch (light 13, dug at once) with its tile and node effect. Neither has a shown name.
    static ContentFeatures solidKind(const char* name, const char* tile, const char* group);
    static ContentFeatures torchKind(const char* tile, const char* effect);

    // Height of the ground (the grass node) at a node column.
    int groundHeight(int x, int z) const;
    // The one torch of the world: on the ground near the spawn point, at (11, ground + 1, 8).
    v3s16 torchPos() const;
    // The node at a position: the generated one, or the one a player put there.
    MapNode node(int x, int y, int z) const;
    // Changes one node of the world (digging, placing).
    void setNode(v3s16 p, MapNode n) { m_changed[p] = n; }
    size_t changedNodeCount() const { return m_changed.size(); }
    // The block at a block position, in the network form of `version` with the network
    // tail, as BLOCKDATA carries it.
    std::string blockData(v3s16 blockpos, u8 version) const;

private:
    float valueNoise(float x, float z) const;
    uint32_t hash(int x, int z, uint32_t salt) const;
    bool hasTree(int x, int z) const;

    MapNode generated(int x, int y, int z) const;

    uint64_t m_seed;
    std::map<v3s16, MapNode, V3s16Less> m_changed;
};

} // namespace devserver
