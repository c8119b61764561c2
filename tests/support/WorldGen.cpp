/*
 * Defines a fixed set of node kinds and fills maps with them, either as a flat world or as hilly
 * terrain with water, caves, ore and a stocked chest. The kinds come from one list, which also
 * feeds the protocol message used to register them. Terrain is a pure function of position and
 * seed, so neighbouring blocks fit together whatever order they are made in, and the chest
 * position can be found without a map. Both generators lay the ground first, then place the chest
 * and recompute the light last.
 */
#include "WorldGen.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "ProtoConverters.h"
#include "WorldGenerator.h"
#include "packet_toclient.pb.h"

namespace vxtest {

// The single source of ids and features: nodeDefMessage sends this list and registerNodes reads it
// back, so a kind added here reaches both.
std::vector<std::pair<content_t, ContentFeatures>> WorldGen::nodeKinds()
{
    std::vector<std::pair<content_t, ContentFeatures>> kinds;
    // The ground and the torch are the dev server's kinds, under the test world's own ids.
    const auto solid = &devserver::WorldGenerator::solidKind;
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

    // A torch with no tile of its own and the particle effect the tests ship.
    ContentFeatures torch = devserver::WorldGenerator::torchKind("", "torch_flame.plist");
    kinds.emplace_back(TORCH, torch);

    ContentFeatures chest = solid("default:chest", "default_chest.png", "choppy");
    // param2 holds the direction the chest faces; the two generators place it with different
    // values.
    chest.param_type_2 = CPT2_FACEDIR;
    chest.showname = "Chest";
    kinds.emplace_back(CHEST, chest);

    kinds.emplace_back(SAND, solid("default:sand", "default_sand.png", "crumbly"));
    kinds.emplace_back(COAL_ORE, solid("default:stone_with_coal", "default_mineral_coal.png", "cracky"));
    kinds.emplace_back(IRON_ORE, solid("default:stone_with_iron", "default_mineral_iron.png", "cracky"));

    ContentFeatures water;
    water.name = "default:water_source";
    water.drawtype = NDT_LIQUID;
    water.param_type = CPT_LIGHT;
    water.param_type_2 = CPT2_FLOWINGLIQUID;
    water.light_propagates = true;
    water.walkable = false;
    water.pointable = false;
    water.diggable = false;
    water.buildable_to = true;
    water.liquid_type = LIQUID_SOURCE;
    // The source names itself as its alternative, and no flowing kind is defined in this list.
    water.liquid_alternative_source = "default:water_source";
    water.liquid_viscosity = 1;
    water.drowning = 1;
    water.alpha = 160;
    for (TileDef& t : water.tiledef)
        t.name = "default_water.png";
    kinds.emplace_back(WATER, water);
    return kinds;
}

void WorldGen::nodeDefMessage(proto::PROTO_NODEDEF* msg)
{
    for (const auto& kind : nodeKinds()) {
        proto::PROTO_CONTENTFEATURES* rec = msg->add_nodedefs();
        // The id travels beside the features, because ContentFeatures is paired with it only in
        // the list.
        rec->set_i(kind.first);
        proto_util::fill(rec, &kind.second);
    }
}

// Goes through the protocol message instead of setting the kinds directly, so the definitions pass
// through the same conversion as ones that are sent. The last step gets no game definition or
// texture source.
void WorldGen::registerNodes(CNodeDefManager& ndef)
{
    proto::PROTO_NODEDEF msg;
    nodeDefMessage(&msg);
    ndef.from(&msg);
    ndef.updateTextures(nullptr, nullptr, nullptr);
}

// Lays flat ground with its grass at groundY. With groundY = 8, nodes up to y = 6 are stone, y = 7
// is dirt, y = 8 is grass and everything from y = 9 up is air.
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
                            // The layers depend on the world height, not the height within the
                            // block, so they continue across block borders.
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

    // Stands on the grass, one node above groundY. The check below skips it when the requested
    // blocks don't reach that place.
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
        // getItem gives a reference to the slot, so the assignment fills slot 0 of the eight with
        // five stones.
        list->getItem(0) = ItemStack("default:stone", 5, 0, "", nullptr);
        map.setNodeMetadata(chestPos, meta);
    }

    map.setNodeMask(v3s16(6, groundY, 6), 0x2);
    // Runs after every node is placed, so the light takes the torch and the chest into account.
    map.recomputeLighting();
}

namespace {

// Integer hash of a lattice point, the base of the value noise below.
u32 latticeHash(s32 x, s32 y, s32 z, u32 seed)
{
    // Unsigned arithmetic wraps on overflow, so large products and negative coordinates are well
    // defined. Changing any constant or shift changes every generated world for a given seed.
    u32 h = seed * 0x9E3779B1u;
    h ^= static_cast<u32>(x) * 0x85EBCA77u;
    h = (h ^ (h >> 15)) * 0xC2B2AE3Du;
    h ^= static_cast<u32>(y) * 0x27D4EB2Fu;
    h = (h ^ (h >> 13)) * 0x165667B1u;
    h ^= static_cast<u32>(z) * 0x9E3779B1u;
    h = (h ^ (h >> 16)) * 0x85EBCA77u;
    // Folds the high bits into the low ones, because callers use only the low 16 bits or a small
    // remainder.
    return h ^ (h >> 15);
}

// -1 .. 1 at a lattice point.
float latticeValue(s32 x, s32 y, s32 z, u32 seed)
{
    // The low 16 bits give 0 to 65535: 0 becomes -1, and 65535 / 32767.5 - 1 becomes 1.
    return static_cast<float>(latticeHash(x, y, z, seed) & 0xFFFFu) / 32767.5f - 1.0f;
}

float smooth(float t)
{
    // Eases t so that the slope is zero at 0 and 1, which hides creases where lattice cells meet.
    // 0.25 becomes 0.15625, while 0, 0.5 and 1 stay as they are.
    return t * t * (3.0f - 2.0f * t);
}

float lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

// Smooth value noise in -1 .. 1 with lattice spacing `scale` (in nodes).
float valueNoise3(float x, float y, float z, float scale, u32 seed)
{
    x /= scale;
    y /= scale;
    z /= scale;
    // floor is needed for negative positions, as a plain cast rounds toward zero. With x = -5.5
    // and scale 11, x becomes -0.5, the cell is -1 and the fraction is 0.5.
    const s32 x0 = static_cast<s32>(std::floor(x));
    const s32 y0 = static_cast<s32>(std::floor(y));
    const s32 z0 = static_cast<s32>(std::floor(z));
    const float tx = smooth(x - x0);
    const float ty = smooth(y - y0);
    const float tz = smooth(z - z0);
    float plane[2];
    // Blends the eight corners of the cell: along x, then y within each of the two z planes, and
    // finally between the planes. A blend never leaves the range of its corners.
    for (int dz = 0; dz < 2; ++dz) {
        const float a = lerp(latticeValue(x0, y0, z0 + dz, seed), latticeValue(x0 + 1, y0, z0 + dz, seed), tx);
        const float b =
            lerp(latticeValue(x0, y0 + 1, z0 + dz, seed), latticeValue(x0 + 1, y0 + 1, z0 + dz, seed), tx);
        plane[dz] = lerp(a, b, ty);
    }
    return lerp(plane[0], plane[1], tz);
}

float valueNoise2(float x, float z, float scale, u32 seed)
{
    // At y = 0 the vertical fraction is 0, so only the lattice row at y = 0 has an effect.
    return valueNoise3(x, 0.0f, z, scale, seed);
}

// The highest y that water fills. Columns whose ground is at most one node above it count as
// shore.
constexpr s16 kSeaLevel = 9;

s16 terrainHeight(s16 x, s16 z, u32 seed)
{
    // Broad hills plus smaller bumps, with another seed so the two don't follow each other.
    // Together they reach at most 9.5 either way, so the ground lies at about 1 to 20.
    const float hills = 7.0f * valueNoise2(x, z, 23.0f, seed) + 2.5f * valueNoise2(x, z, 7.0f, seed + 1);
    return static_cast<s16>(std::lround(kSeaLevel + 1 + hills));
}

// Caves: where two smooth noise fields are both near zero, which carves winding tunnels.
bool isCave(s16 x, s16 y, s16 z, u32 seed)
{
    // Each condition alone leaves a curved sheet, and only where two sheets cross is there a
    // tunnel. Scaling y by 1.6 makes the noise change faster with height, which keeps tunnels
    // lower than they are wide.
    return std::fabs(valueNoise3(x, y * 1.6f, z, 11.0f, seed + 2)) < 0.2f &&
           std::fabs(valueNoise3(x, y * 1.6f, z, 13.0f, seed + 3)) < 0.25f;
}

// Ore in the stone at p: clusters of 4 x 4 x 4 cells, a third of a cluster's nodes ore.
content_t oreAt(s16 x, s16 y, s16 z, u32 seed)
{
    // The shift rounds down for negative positions too, so -4 to -1 form one cluster and 0 to 3
    // the next. Of the 100 possible values, 0 to 7 mean coal, 8 to 11 iron and the rest plain
    // stone.
    const u32 cell = latticeHash(x >> 2, y >> 2, z >> 2, seed + 4) % 100;
    // The second hash uses the node's own position, so it thins out the ore within a cluster.
    if (cell >= 12 || latticeHash(x, y, z, seed + 5) % 3 != 0)
        return WorldGen::STONE;
    return cell < 8 ? WorldGen::COAL_ORE : WorldGen::IRON_ORE;
}

// Terrain without caves, torches or the chest.
content_t groundAt(s16 x, s16 y, s16 z, s16 height, u32 seed)
{
    // With height 12, y = 12 is grass, 10 and 11 are dirt, and 9 and below are stone or ore. With
    // height 7, water fills 8 and 9, sand covers 5 to 7, and stone starts at 4.
    const bool shore = height <= kSeaLevel + 1;
    if (y > height)
        return y <= kSeaLevel ? WorldGen::WATER : CONTENT_AIR;
    if (y == height)
        return shore ? WorldGen::SAND : WorldGen::GRASS;
    if (y >= height - 2)
        return shore ? WorldGen::SAND : WorldGen::DIRT;
    return oreAt(x, y, z, seed);
}

} // namespace

// Uses the same height function as generateTerrain, so a caller that knows the seed gets the place
// where the chest is put.
v3s16 WorldGen::terrainChestPos(u32 seed)
{
    // The dry column nearest to (8, 8) whose ground lies inside the blocks of y = 0.
    for (s16 r = 0; r < 64; ++r)
        for (s16 dz = static_cast<s16>(-r); dz <= r; ++dz)
            for (s16 dx = static_cast<s16>(-r); dx <= r; ++dx) {
                // Only the border of the square with radius r is tested, since smaller radii have
                // covered its inside. Nearest therefore means by square rings, and the first match
                // in scan order wins within a ring.
                if (std::abs(dx) != r && std::abs(dz) != r)
                    continue;
                const s16 x = static_cast<s16>(8 + dx);
                const s16 z = static_cast<s16>(8 + dz);
                const s16 h = terrainHeight(x, z, seed);
                // The ground must be above the shore, and the chest one node higher must still fit
                // in the block at y = 0.
                if (h > kSeaLevel + 1 && h + 1 < MAP_BLOCKSIZE)
                    return v3s16(x, static_cast<s16>(h + 1), z);
            }
    // Used when no column in the searched square qualifies: the top node of the block at y = 0, in
    // column (8, 8).
    return v3s16(8, MAP_BLOCKSIZE - 1, 8);
}

void WorldGen::generateTerrain(Map& map, v3s16 minBlock, v3s16 maxBlock, u32 seed)
{
    const v3s16 chestPos = terrainChestPos(seed);
    for (s16 bz = minBlock.Z; bz <= maxBlock.Z; ++bz)
        for (s16 by = minBlock.Y; by <= maxBlock.Y; ++by)
            for (s16 bx = minBlock.X; bx <= maxBlock.X; ++bx) {
                MapBlock* b = map.createBlock(v3s16(bx, by, bz));
                const v3s16 base = b->getPosRelative();
                for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
                    for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                        const s16 wx = static_cast<s16>(base.X + x);
                        const s16 wz = static_cast<s16>(base.Z + z);
                        // Height depends only on x and z, so it is worked out once per column.
                        const s16 height = terrainHeight(wx, wz, seed);
                        for (s16 y = 0; y < MAP_BLOCKSIZE; ++y) {
                            const s16 wy = static_cast<s16>(base.Y + y);
                            content_t c = groundAt(wx, wy, wz, height, seed);
                            MapNode n(c);
                            // Caves stay under a crust of three nodes, so water never drains in.
                            if (wy <= height - 3 && isCave(wx, wy, wz, seed)) {
                                // height - 3 is also the first layer below the sand or dirt, so
                                // caves cut only stone and ore. The node below is then deep enough
                                // as well, and isCave alone tells whether it is a floor.
                                n = MapNode(CONTENT_AIR);
                                // Now and then a torch on the cave floor.
                                if (!isCave(wx, static_cast<s16>(wy - 1), wz, seed) &&
                                    latticeHash(wx, wy, wz, seed + 6) % 40 == 0)
                                    n = MapNode(TORCH, 0, 1);
                            }
                            b->setNodeNoCheck(v3s16(x, y, z), n);
                        }
                    }
                // The limit works out to y = 1. With blocks of 16 nodes, the block at y = -1 ends
                // at 0 and counts as underground, while the one at y = 0 ends at 16 and doesn't.
                b->setIsUnderground(base.Y + MAP_BLOCKSIZE <= kSeaLevel - 8);
                b->setLightingExpired(false);
            }

    // The chest goes in after the loops, which would otherwise overwrite it. It is left out when
    // the requested blocks don't contain its position.
    if (map.isValidPosition(chestPos)) {
        map.setNode(chestPos, MapNode(CHEST, 0, 3));
        auto* meta = new NodeMetadata(map.getItemDefManager());
        meta->setString("infotext", "Chest");
        meta->setString("formspec",
                        "size[8,9]list[current_name;main;0,0.3;8,4;]list[current_player;main;0,4.85;8,1;]"
                        "list[current_player;main;0,6.08;8,3;8]listring[current_name;main]"
                        "listring[current_player;main]");
        InventoryList* list = meta->getInventory()->addList("main", 32);
        // A width of 8 splits the 32 slots into four rows, matching the 8,4 grid in the formspec
        // above.
        list->setWidth(8);
        const char* const stacks[][4] = {
            {"default:cobble", "99", "0", ""},        {"default:coal_lump", "23", "0", ""},
            {"default:iron_lump", "7", "0", ""},      {"default:pick_steel", "1", "9340", ""},
            {"default:torch", "40", "0", ""},         {"default:apple", "12", "0", ""},
            {"default:book_written", "1", "0", "A \"map\" of the caves"},
            {"default:sand", "64", "0", ""},          {"default:shovel_stone", "1", "21000", ""},
        };
        // Filled slots spread through the list, the rest left empty.
        const u32 slots[] = {0, 1, 2, 3, 5, 8, 13, 21, 30};
        // Pairs the two tables by index, so they must have equal lengths and each slot must be
        // below 32. Entry 4, the 40 torches, goes to slot 5. The numeric columns must fit in 16
        // bits, as 21000 does.
        for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i)
            list->getItem(slots[i]) = ItemStack(stacks[i][0], static_cast<u16>(std::atoi(stacks[i][1])),
                                                static_cast<u16>(std::atoi(stacks[i][2])), stacks[i][3], nullptr);
        map.setNodeMetadata(chestPos, meta);
        map.setNodeMask(chestPos + v3s16(1, -1, 0), 0x2);
    }
    map.recomputeLighting();
}

std::string WorldGen::blockData(const MapBlock& block, u8 version)
{
    // The stream is binary so the bytes stay exact. The network part follows the block body
    // directly, and a reader has to take them in that order with the same version.
    std::ostringstream os(std::ios::binary);
    block.serialize(os, version, false);
    block.serializeNetworkSpecific(os);
    return os.str();
}

} // namespace vxtest
