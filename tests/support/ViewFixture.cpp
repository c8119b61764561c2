/*
 * Builds small maps in memory and turns their blocks into mesh input, then offers counts and
 * vertex lists to check the collected result. Blocks must be made first, since placing a node or
 * filling mesh data looks them up without creating them. Light is kept in each node's param1, with
 * the day level in the low four bits and the night level in the high four.
 */
#include "ViewFixture.h"

#include "ContentMapBlock.h"
#include "CubeFaces.h"
#include "MapSector.h"
#include "Settings.h"
#include "app/VxDefaultSettings.h"

using namespace irr;

namespace vxtest {

// The map is built on pointers to the game definition's own managers, so the ViewGameDef must
// outlive this object.
TestWorld::TestWorld(ViewGameDef& g) : gamedef(g), map(std::make_unique<Map>(&g, &g.ndef, &g.idef)) {}

TestWorld::~TestWorld()
{
    // Meshes left on blocks are the test's to free.
    map->forEachBlock([](MapBlock* b) { b->mesh = nullptr; });
}

void makeAirBlocks(Map& map, v3s16 from, v3s16 to)
{
    for (s16 z = from.Z; z <= to.Z; ++z)
        for (s16 y = from.Y; y <= to.Y; ++y)
            for (s16 x = from.X; x <= to.X; ++x) {
                MapBlock* b = map.createBlock(v3s16(x, y, z));
                for (s16 k = 0; k < MAP_BLOCK_NODECOUNT; ++k)
                    b->setNodeNoCheck(blockIndexPos(u16(k)), MapNode(CONTENT_AIR, LIGHT_SUN | (LIGHT_SUN << 4)));
            }
}

void TestWorld::makeBlocks(v3s16 from, v3s16 to)
{
    makeAirBlocks(*map, from, to);
}

void TestWorld::set(v3s16 p, content_t c, u8 param2, u8 mask)
{
    MapBlock* b = map->getBlockNoCreateNoEx(getNodeBlockPos(p));
    // ASSERT_NE records the failure and returns from this method, so a missing block leaves the
    // map unchanged.
    ASSERT_NE(nullptr, b) << "no block at node " << p.X << "," << p.Y << "," << p.Z;
    const v3s16 rel = p - b->getPosRelative();
    const MapNode old = b->getNodeNoCheck(rel);
    // param1 holds light only for CPT_LIGHT kinds. These keep the light already at that place,
    // while others get 0.
    b->setNodeNoCheck(rel, MapNode(c, gamedef.ndef.get(c).param_type == CPT_LIGHT ? old.param1 : 0, param2));
    b->setNodeMask(rel, mask);
}

void TestWorld::lightAll(u8 day, u8 night)
{
    map->forEachBlock([&](MapBlock* b) {
        for (s16 k = 0; k < MAP_BLOCK_NODECOUNT; ++k) {
            const v3s16 rel = blockIndexPos(u16(k));
            MapNode n = b->getNodeNoCheck(rel);
            // Nodes that don't store light in param1 are left alone. Day 15 with night 3 gives 15
            // | 48 = 63.
            if (gamedef.ndef.get(n).param_type == CPT_LIGHT)
                n.param1 = u8(day | (night << 4));
            b->setNodeNoCheck(rel, n);
        }
    });
}

std::unique_ptr<MeshMakeData> TestWorld::makeData(v3s16 blockpos, MapBlock18Cache& cache, bool smooth)
{
    auto data = std::make_unique<MeshMakeData>(&gamedef, false, &cache);
    MapBlock* neighbours[26];
    // A neighbour that was never made stays a null entry, as at the edge of a small test map.
    for (int i = 0; i < 26; ++i)
        neighbours[i] = map->getBlockNoCreateNoEx(blockpos + g_26dirs[i]);
    data->fill(map->getBlockNoCreateNoEx(blockpos), neighbours);
    data->setSmoothLighting(smooth);
    return data;
}

size_t quadsWithTile(const MeshCollector& collector, u32 textureId)
{
    size_t n = 0;
    // A quad is two triangles, or six indices, so a buffer with 12 indices counts as 2.
    for (const PreMeshBuffer& p : collector.prebuffers)
        if (textureId == 0 || p.tile.texture_id == textureId)
            n += p.indices.size() / 6;
    return n;
}

std::vector<video::S3DVertex> allVertices(const MeshCollector& collector)
{
    std::vector<video::S3DVertex> out;
    for (const PreMeshBuffer& p : collector.prebuffers)
        out.insert(out.end(), p.vertices.begin(), p.vertices.end());
    return out;
}

} // namespace vxtest
