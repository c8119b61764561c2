/*
 * Computes the world from the seed and the position, and packs it into map blocks for the client.
 * hash feeds valueNoise, which shapes groundHeight, and generated() picks a node from that height
 * and the trees nearby. Since nothing depends on which block is asked for first, neighbouring
 * blocks fit together in any order. The only stored state is m_changed, which node() puts before
 * the generated world. nodeKinds has to define the ids that generated() returns.
 */
#include "WorldGenerator.h"

#include <cmath>
#include <sstream>

#include "MapBlock.h"
#include "constants.h"

namespace devserver {

namespace {
const int kWaterLevel = 2; // sand at and below this height
// Lowest ground height; the noise adds 0 to 6 nodes to it.
const int kBaseHeight = 4;
const float kHillHeight = 6.0f;
const int kTrunkHeight = 4;

// Puts the same level in the low and the high four bits, the day and night light of a node, so
// open air is equally bright at any hour.
u8 sunlit()
{
    return static_cast<u8>(LIGHT_SUN | (LIGHT_SUN << 4));
}
} // namespace

ContentFeatures WorldGenerator::solidKind(const char* name, const char* tile, const char* group)
{
    ContentFeatures f;
    f.name = name;
    f.drawtype = NDT_NORMAL;
    f.is_ground_content = true;
    f.groups[group] = 2;
    for (TileDef& t : f.tiledef)
        t.name = tile;
    return f;
}

ContentFeatures WorldGenerator::torchKind(const char* tile, const char* effect)
{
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
    for (TileDef& t : torch.tiledef)
        t.name = tile;
    torch.effectfile = effect;
    return torch;
}

std::vector<std::pair<content_t, ContentFeatures>> WorldGenerator::nodeKinds()
{
    // Adds to solidKind what only this world wants; kinds that differ change their own copy
    // afterwards.
    auto solid = [](const char* name, const char* tile, const char* group, const char* shown) {
        ContentFeatures f = solidKind(name, tile, group);
        f.showname = shown;
        // Nothing of this world opens on a click: a tap places against every node.
        f.rightclickable = false;
        return f;
    };
    std::vector<std::pair<content_t, ContentFeatures>> kinds;
    kinds.emplace_back(STONE, solid("default:stone", "default_stone.png", "cracky", "Stone"));
    kinds.emplace_back(DIRT, solid("default:dirt", "default_dirt.png", "crumbly", "Dirt"));
    kinds.emplace_back(GRASS, solid("default:dirt_with_grass", "default_grass.png", "crumbly", "Grass"));
    kinds.emplace_back(SAND, solid("default:sand", "default_sand.png", "crumbly", "Sand"));
    ContentFeatures tree = solid("default:tree", "default_tree.png", "choppy", "Tree");
    tree.is_ground_content = false;
    kinds.emplace_back(TREE, tree);
    ContentFeatures leaves = solid("default:leaves", "default_leaves.png", "snappy", "Leaves");
    leaves.drawtype = NDT_ALLFACES;
    // generated() stores light in the first parameter of a leaves node, and CPT_LIGHT is what
    // marks that parameter as light.
    leaves.param_type = CPT_LIGHT;
    leaves.light_propagates = true;
    leaves.is_ground_content = false;
    kinds.emplace_back(LEAVES, leaves);
    ContentFeatures workbench = solid("default:workbench", "default_workbench.png", "choppy", "Workbench");
    workbench.is_ground_content = false;
    // The nodes that open on a click (the workbench, the advanced table and the magic box):
    // the client sends the tap even where nothing can be placed.
    workbench.rightclickable = true;
    kinds.emplace_back(WORKBENCH, workbench);
    // Copied after the workbench is complete, so it shares its tile, dig group and opening on a
    // click. Only the names differ.
    ContentFeatures advanced = workbench;
    advanced.name = "default:advanced_table";
    advanced.showname = "Advanced table";
    kinds.emplace_back(ADVANCED_TABLE, advanced);
    ContentFeatures magicBox = solid("default:magicbox", "default_magicbox.png", "choppy", "Magic box");
    magicBox.is_ground_content = false;
    magicBox.rightclickable = true;
    kinds.emplace_back(MAGIC_BOX, magicBox);
    ContentFeatures torch = torchKind("default_torch.png", TORCH_EFFECT);
    torch.showname = "Torch";
    kinds.emplace_back(TORCH, torch);
    return kinds;
}

// The salt gives each use its own numbers for the same column: 1 for the noise corners, 2 for the
// trees. Negative coordinates wrap through uint32_t, which is well defined. Changing any constant
// here changes the world of every seed.
uint32_t WorldGenerator::hash(int x, int z, uint32_t salt) const
{
    // A small integer hash (xorshift-multiply) of the column, the salt and the seed.
    uint64_t h = m_seed ^ (uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ULL) ^ (uint64_t(uint32_t(z)) << 32) ^ salt;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<uint32_t>(h);
}

// Blends the random values of the four surrounding grid corners, so the result stays within 0 to
// 1. Neighbouring cells share their corners, which keeps the ground free of jumps at cell edges.
float WorldGenerator::valueNoise(float x, float z) const
{
    // floor, not a plain cast: -0.5 must fall in cell -1 with fraction 0.5, while a cast would
    // give cell 0 and fraction -0.5.
    const int x0 = static_cast<int>(std::floor(x));
    const int z0 = static_cast<int>(std::floor(z));
    const float fx = x - x0, fz = z - z0;
    auto corner = [&](int cx, int cz) { return float(hash(cx, cz, 1) & 0xFFFF) / 65535.0f; };
    // Flattens the blend at both ends, so slopes don't kink at the grid lines: 0.25 becomes about
    // 0.16, and 0.5 stays 0.5.
    auto smooth = [](float t) { return t * t * (3 - 2 * t); };
    const float sx = smooth(fx), sz = smooth(fz);
    const float a = corner(x0, z0) + (corner(x0 + 1, z0) - corner(x0, z0)) * sx;
    const float b = corner(x0, z0 + 1) + (corner(x0 + 1, z0 + 1) - corner(x0, z0 + 1)) * sx;
    return a + (b - a) * sz;
}

int WorldGenerator::groundHeight(int x, int z) const
{
    // Broad hills on a 16-node grid plus smaller bumps on a 5-node grid. The weights add up to 1,
    // so n stays within 0 to 1: 0.5 gives 4 + 3 = 7.
    const float n = valueNoise(x / 16.0f, z / 16.0f) * 0.7f + valueNoise(x / 5.0f, z / 5.0f) * 0.3f;
    return kBaseHeight + static_cast<int>(std::floor(n * kHillHeight));
}

v3s16 WorldGenerator::torchPos() const
{
    // The column (11, 8) is repeated in generated(), and the two must agree.
    return v3s16(11, static_cast<s16>(groundHeight(11, 8) + 1), 8);
}

bool WorldGenerator::hasTree(int x, int z) const
{
    // On average one column in 97 passes the hash test.
    return groundHeight(x, z) > kWaterLevel && hash(x, z, 2) % 97 == 0;
}

MapNode WorldGenerator::node(int x, int y, int z) const
{
    if (!m_changed.empty()) {
        // The casts match the s16 keys that setNode stores.
        auto it = m_changed.find(v3s16(static_cast<s16>(x), static_cast<s16>(y), static_cast<s16>(z)));
        if (it != m_changed.end())
            return it->second;
    }
    return generated(x, y, z);
}

// The order of the tests decides what wins. With ground at 7, stone reaches up to y 3, dirt fills
// 4 to 6 and the surface is 7. The torch comes before the trunk, and trunks come before leaves.
MapNode WorldGenerator::generated(int x, int y, int z) const
{
    const int ground = groundHeight(x, z);
    if (y < ground - 3)
        return MapNode(STONE, 0, 0);
    if (y < ground)
        return MapNode(DIRT, 0, 0);
    if (y == ground)
        return MapNode(ground <= kWaterLevel ? SAND : GRASS, 0, 0);
    if (x == 11 && z == 8 && y == ground + 1)
        return MapNode(TORCH, sunlit(), 1); // standing on the floor
    if (hasTree(x, z) && y <= ground + kTrunkHeight)
        return MapNode(TREE, 0, 0);
    // Leaves around the top of the trees within two columns.
    for (int dz = -2; dz <= 2; ++dz)
        for (int dx = -2; dx <= 2; ++dx) {
            if (!hasTree(x + dx, z + dz))
                continue;
            // Uses the height of the tree's own column, not of this one, so a crown stays level on
            // a slope.
            const int top = groundHeight(x + dx, z + dz) + kTrunkHeight;
            // The distance limit trims the corners: at the height of the top, two columns over and
            // one across is 3 and gets a leaf, while two and two is 4 and stays air.
            if (y >= top - 1 && y <= top + 1 && std::abs(dx) + std::abs(dz) + std::abs(y - top) <= 3)
                return MapNode(LEAVES, sunlit(), 0);
        }
    return MapNode(CONTENT_AIR, sunlit(), 0);
}

std::string WorldGenerator::blockData(v3s16 blockpos, u8 version) const
{
    MapBlock block(nullptr, blockpos, nullptr);
    const v3s16 base = block.getPosRelative();
    bool underground = true;
    for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
        for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
            // One column whose ground lies below the block's top layer is enough to clear the
            // flag. With 16-node blocks, base -16 has its top at -1 and is underground, while base
            // 0 has its top at 15 and is not.
            if (groundHeight(base.X + x, base.Z + z) < base.Y + MAP_BLOCKSIZE - 1)
                underground = false;
            for (s16 y = 0; y < MAP_BLOCKSIZE; ++y)
                block.setNodeNoCheck(v3s16(x, y, z), node(base.X + x, base.Y + y, base.Z + z));
        }
    block.setIsUnderground(underground);
    block.setLightingExpired(false);
    std::ostringstream os(std::ios::binary);
    block.serialize(os, version, false);
    // The network tail has to follow the block data in the same stream.
    block.serializeNetworkSpecific(os);
    return os.str();
}

} // namespace devserver
