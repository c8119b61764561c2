#pragma once
// What the world view's tests build on: the game definition of ViewGameDef.h (real node
// definitions and texture source on an Irrlicht device), and maps of blocks whose build input
// is filled the way the mesh worker fills it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <irrlicht.h>

#include "Map.h"
#include "MapBlock.h"
#include "MeshCollector.h"
#include "MeshMakeData.h"
#include "TextureSource.h"
#include "ViewGameDef.h"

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

} // namespace vxtest
