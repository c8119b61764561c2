#pragma once
// What the world view's tests build on: the game definition of ViewGameDef.h (real node
// definitions and texture source on an Irrlicht device), and maps of blocks whose build input
// is filled the way the mesh worker fills it; and, for the blueprint preview's tests, node
// definitions of a handful of drawtypes whose tiles carry distinct texture ids (face f of
// node n has id n * 10 + f), so a test can tell which tile a face took without a driver, and
// blueprint strings built as the server sends them.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "MeshCollector.h"
#include "MeshMakeData.h"
#include "TextureSource.h"
#include "ViewGameDef.h"
#include "util/serialize.h"

namespace vxtest {

// Makes the blocks in [from, to] (block positions) in the map, every node air with full
// sunlight.
void makeAirBlocks(Map& map, v3s16 from, v3s16 to);

// A map whose blocks are made and filled for a test.
class TestWorld {
public:
    explicit TestWorld(ViewGameDef& gamedef);
    ~TestWorld();
    // Makes the blocks in [from, to] (block positions), every node air with full sunlight.
    void makeBlocks(v3s16 from, v3s16 to);
    void set(v3s16 p, content_t c, u8 param2 = 0, u8 mask = 0);
    // Every node of the loaded blocks with the given light (day and night level).
    void lightAll(u8 day, u8 night);
    MapBlock* block(v3s16 blockpos) { return map->getBlockNoCreateNoEx(blockpos); }
    // The build input of a block, filled from the block and its neighbours into `cache`.
    std::unique_ptr<MeshMakeData> makeData(v3s16 blockpos, MapBlock18Cache& cache, bool smooth = true);

    ViewGameDef& gamedef;
    std::unique_ptr<Map> map;
};

// Quads in the collector whose tile has this texture id (0: every quad).
size_t quadsWithTile(const MeshCollector& collector, u32 textureId = 0);
// Every vertex of the collector (quads appended in order).
std::vector<irr::video::S3DVertex> allVertices(const MeshCollector& collector);

// The preview tests' nodes: face f of node n carries the texture id n * 10 + f.
struct PreviewNodes {
    CNodeDefManager ndef;
    content_t stone, water, glass, wall, furnace, plant;

    explicit PreviewNodes(irr::video::ITexture* texture = nullptr)
    {
        stone = add("stone", NDT_NORMAL, 1, texture);
        water = add("water", NDT_LIQUID, 2, texture);
        glass = add("glass", NDT_GLASSLIKE, 3, texture);
        wall = add("wall", NDT_WALLLIKE, 4, texture);
        furnace = add("furnace", NDT_NORMAL, 5, texture, CPT2_FACEDIR);
        plant = add("plant", NDT_PLANTLIKE, 6, texture);
    }

    content_t add(const std::string& name, NodeDrawType drawtype, u32 n, irr::video::ITexture* texture,
                  ContentParamType2 p2 = CPT2_NONE)
    {
        ContentFeatures f;
        f.name = name;
        f.drawtype = drawtype;
        f.param_type_2 = p2;
        for (u32 i = 0; i < CF_TILES; i++) {
            f.tiles[i].texture_id = n * 10 + i;
            f.tiles[i].texture = texture;
        }
        f.special_tiles[0] = f.tiles[0];
        f.updateSolidness();
        return ndef.set(name, f);
    }
};

// A blueprint string around a middle part: "head&" + records + "&tail", deflated.
inline std::string blueprint(const std::string& records)
{
    return compressZlib("head&" + records + "&tail");
}

// Every triangle turns toward the outward normal its vertices carry: (v1 - v0) x (v2 - v0)
// points the same way, as Irrlicht's back-face culling wants.
inline bool facesWoundOutward(const PreMeshBuffer& p)
{
    for (size_t i = 0; i + 2 < p.indices.size(); i += 3) {
        const auto& a = p.vertices[p.indices[i]];
        const v3f n = (p.vertices[p.indices[i + 1]].Pos - a.Pos).crossProduct(p.vertices[p.indices[i + 2]].Pos - a.Pos);
        if (n.dotProduct(a.Normal) <= 0)
            return false;
    }
    return true;
}

} // namespace vxtest
