// Cost of meshing map blocks, against a bare culled-face mesher of the same blocks.
//
// The blocks: eight blocks of the test world generator's rolling terrain (hills, a shore,
// water, winding caves with torches, ores), each with all of its neighbours loaded, each
// copied with its border into a block copy (MapBlock18Cache) as the mesh worker copies it;
// copying is timed on its own (BM_Fill) and left out of the rest.
//
// - BM_CubeFaces: the block mesher's cube faces (the face rule with masks and alpha, tiles by
//   facedir, smooth light at every corner, one quad per face, collected by tile).
// - BM_BareMesher: the baseline, written here: every solid node's faces toward a non-solid,
//   loaded neighbour, four vertices and six indices each with a fixed colour and the unit
//   texture square, in one vector. The least any cube mesher does on these blocks.
// - BM_CubeFacesOverBare: both in turn in one loop on the same copies, with their time ratio
//   as the counter "ratio" (the goal is 3 or less).
// - BM_SpecialNodes: the special-node mesher alone (water, torches) on the same blocks.
// - BM_WholeMesh: a whole block mesh as the worker builds it (cube faces, special nodes,
//   assembly into atlas-sharing buffers, the day-night blend).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <irrlicht.h>

#include "ContentMapBlock.h"
#include "CubeFaces.h"
#include "Map.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "MeshCollector.h"
#include "MeshMakeData.h"
#include "ViewGameDef.h"
#include "WorldGen.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace irr;

struct Blocks {
    IrrlichtDevice* device;
    std::unique_ptr<vxtest::ViewGameDef> gamedef;
    std::unique_ptr<Map> map;
    std::vector<v3s16> positions;
    std::vector<std::unique_ptr<MapBlock18Cache>> caches;
    std::vector<std::unique_ptr<MeshMakeData>> data;

    Blocks()
    {
        device = vxtest::makeDevice();
        gamedef = std::make_unique<vxtest::ViewGameDef>(device);
        vxtest::WorldGen::registerNodes(gamedef->ndef);
        // A picture for every tile the nodes name, so that no face is left out for want of one.
        for (const auto& kind : vxtest::WorldGen::nodeKinds())
            for (const TileDef& t : kind.second.tiledef)
                if (!t.name.empty() && !gamedef->tsrc->isKnownSourceImage(t.name))
                    gamedef->addImage(t.name, 16, 16, video::SColor(255, 120, 120, 120));
        gamedef->finish();
        map = std::make_unique<Map>(gamedef.get(), &gamedef->ndef, &gamedef->idef);
        vxtest::WorldGen::generateTerrain(*map, v3s16(-1, -2, -1), v3s16(2, 1, 2));
        for (s16 y = -1; y <= 0; ++y)
            for (s16 z = 0; z <= 1; ++z)
                for (s16 x = 0; x <= 1; ++x)
                    positions.emplace_back(x, y, z);
        for (const v3s16& p : positions) {
            caches.push_back(std::make_unique<MapBlock18Cache>());
            data.push_back(fill(p, *caches.back()));
        }
    }
    ~Blocks()
    {
        data.clear();
        map.reset();
        gamedef.reset();
        device->drop();
    }
    std::unique_ptr<MeshMakeData> fill(v3s16 p, MapBlock18Cache& cache)
    {
        auto d = std::make_unique<MeshMakeData>(gamedef.get(), false, &cache);
        MapBlock* neighbours[26];
        for (int i = 0; i < 26; ++i)
            neighbours[i] = map->getBlockNoCreateNoEx(p + g_26dirs[i]);
        d->fill(map->getBlockNoCreateNoEx(p), neighbours);
        d->setSmoothLighting(true);
        return d;
    }
};

Blocks& blocks()
{
    static Blocks b;
    return b;
}

size_t cubeFaces(std::vector<MeshCollector>& out)
{
    size_t quads = 0;
    Blocks& b = blocks();
    for (size_t i = 0; i < b.data.size(); ++i) {
        out[i].prebuffers.clear();
        collectCubeFaces(b.data[i].get(), out[i]);
        quads += out[i].quadCount();
    }
    return quads;
}

// The bare culled-face mesher over the same block copies.
size_t bareMesher(std::vector<video::S3DVertex>& vertices, std::vector<u16>& indices)
{
    static const v3s16 dirs[6] = {v3s16(0, 1, 0), v3s16(0, -1, 0), v3s16(1, 0, 0),
                                  v3s16(-1, 0, 0), v3s16(0, 0, 1), v3s16(0, 0, -1)};
    Blocks& b = blocks();
    const INodeDefManager& ndef = b.gamedef->ndef;
    const video::SColor white(255, 255, 255, 255);
    size_t quads = 0;
    for (const auto& cache : b.caches) {
        vertices.clear();
        indices.clear();
        const v3s16 base = cache->getBlockPos() * MAP_BLOCKSIZE;
        for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
            for (s16 y = 0; y < MAP_BLOCKSIZE; ++y)
                for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                    const v3s16 p(x, y, z);
                    if (ndef.get(cache->getNode(base + p)).solidness != 2)
                        continue;
                    for (const v3s16& d : dirs) {
                        const MapNode n = cache->getNode(base + p + d);
                        if (n.getContent() == CONTENT_IGNORE || ndef.get(n).solidness == 2)
                            continue;
                        const u16 first = u16(vertices.size());
                        const v3f c(p.X * BS + d.X * BS / 2, p.Y * BS + d.Y * BS / 2, p.Z * BS + d.Z * BS / 2);
                        const v3f u = d.Y != 0 ? v3f(BS / 2, 0, 0) : v3f(0, BS / 2, 0);
                        const v3f w(d.Y * u.Z - d.Z * u.Y, d.Z * u.X - d.X * u.Z, d.X * u.Y - d.Y * u.X);
                        vertices.emplace_back(c - u - w, v3f(0, 0, 0), white, v2f(0, 1));
                        vertices.emplace_back(c - u + w, v3f(0, 0, 0), white, v2f(0, 0));
                        vertices.emplace_back(c + u + w, v3f(0, 0, 0), white, v2f(1, 0));
                        vertices.emplace_back(c + u - w, v3f(0, 0, 0), white, v2f(1, 1));
                        for (u16 k : {0, 1, 2, 2, 3, 0})
                            indices.push_back(u16(first + k));
                        ++quads;
                    }
                }
        benchmark::DoNotOptimize(vertices.data());
    }
    return quads;
}

void BM_Fill(benchmark::State& state)
{
    Blocks& b = blocks();
    MapBlock18Cache cache;
    for (auto _ : state)
        for (const v3s16& p : b.positions)
            benchmark::DoNotOptimize(b.fill(p, cache).get());
    state.SetItemsProcessed(int64_t(state.iterations() * b.positions.size()));
}

void BM_CubeFaces(benchmark::State& state)
{
    std::vector<MeshCollector> out(blocks().data.size());
    size_t quads = 0;
    for (auto _ : state)
        quads = cubeFaces(out);
    state.SetItemsProcessed(int64_t(state.iterations() * blocks().data.size()));
    state.counters["quads"] = double(quads);
}

void BM_BareMesher(benchmark::State& state)
{
    std::vector<video::S3DVertex> vertices;
    std::vector<u16> indices;
    size_t quads = 0;
    for (auto _ : state)
        quads = bareMesher(vertices, indices);
    state.SetItemsProcessed(int64_t(state.iterations() * blocks().data.size()));
    state.counters["quads"] = double(quads);
}

void BM_CubeFacesOverBare(benchmark::State& state)
{
    std::vector<MeshCollector> out(blocks().data.size());
    std::vector<video::S3DVertex> vertices;
    std::vector<u16> indices;
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        cubeFaces(out);
        const auto t1 = Clock::now();
        bareMesher(vertices, indices);
        const auto t2 = Clock::now();
        ours += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] = bare.count() > 0 ? double(ours.count()) / double(bare.count()) : 0.0;
    state.SetItemsProcessed(int64_t(state.iterations() * blocks().data.size()));
}

void BM_SpecialNodes(benchmark::State& state)
{
    Blocks& b = blocks();
    size_t quads = 0;
    for (auto _ : state) {
        quads = 0;
        for (const auto& d : b.data) {
            MeshCollector collector;
            mapblock_mesh_generate_special(d.get(), collector);
            quads += collector.quadCount();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * b.data.size()));
    state.counters["quads"] = double(quads);
}

void BM_WholeMesh(benchmark::State& state)
{
    Blocks& b = blocks();
    size_t buffers = 0;
    for (auto _ : state) {
        buffers = 0;
        for (const auto& d : b.data) {
            MapBlockMesh mesh(d.get(), v3s16(0, 0, 0));
            mesh.updateFakeSunMoonLight();
            buffers += mesh.getMesh()->getMeshBufferCount();
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations() * b.data.size()));
    state.counters["buffers"] = double(buffers);
}

BENCHMARK(BM_Fill);
BENCHMARK(BM_CubeFaces);
BENCHMARK(BM_BareMesher);
BENCHMARK(BM_CubeFacesOverBare);
BENCHMARK(BM_SpecialNodes);
BENCHMARK(BM_WholeMesh);

} // namespace

BENCHMARK_MAIN();
