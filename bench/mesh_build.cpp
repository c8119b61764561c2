// Cost of meshing map blocks, against a bare culled-face mesher of the same blocks.
//
// The blocks: eight blocks of the test world generator's rolling terrain (hills, a shore,
// water, winding caves with torches, ores), each with all of its neighbours loaded, each
// copied with its border into a block copy (MapBlock18Cache) as the mesh worker copies it;
// copying is timed on its own (BM_Fill) and left out of the rest.
//
// - BM_CubeFaces: the block mesher's cube faces (the face rule with masks and alpha, tiles by
//   facedir, smooth light at every corner, one quad per face, collected by tile).
// - BM_BareMesher: the baseline, written here: the same pairs of nodes, the more solid one's
//   face between two loaded nodes of different content, its tile by direction and the smooth
//   light of its corners looked up as a real mesher must, four vertices and six indices in
//   the buffer of its texture. On these blocks it makes the same quads as the block mesher,
//   without masks, visual solidness, alpha, facedir tiles, the crack or the choice of the
//   diagonal a quad is split along.
// - BM_CubeFacesOverBare: both in turn in one loop on the same copies, with their time ratio
//   as the counter "ratio" (the goal is 1.6 or less).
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
#include "MeshLight.h"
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
        // A fresh collector as the mesh worker makes one, with room for 512 faces a tile.
        out[i] = MeshCollector();
        out[i].reserveFaces(512);
        collectCubeFaces(b.data[i].get(), out[i]);
        quads += out[i].quadCount();
    }
    return quads;
}

// The baseline: a bare culled-face mesher that looks up the same light and tiles. Between
// two loaded nodes of different content the more solid one shows its face (the least rule
// that also gives the water's surface and the ground under it); the face takes the node's
// tile for its direction and the smooth light of its four corners (the mean day and night
// light of the lit nodes among the eight around the corner, darkened when more than half are
// solid, at least the brightest light source; once per corner, kept for the block), and goes
// with four vertices and six indices into the buffer of its tile's texture.
struct BareBuffer {
    video::ITexture* texture = nullptr;
    std::vector<video::S3DVertex> vertices;
    std::vector<u16> indices;
};

size_t bareMesher(std::vector<std::vector<BareBuffer>>& out)
{
    constexpr int side = MapBlock18Cache::kSide;
    Blocks& all = blocks();
    const INodeDefManager& ndef = all.gamedef->ndef;
    std::vector<u16> cornerLight(side * side * side);
    std::vector<u8> cornerKnown(side * side * side);
    size_t quads = 0;
    for (size_t block = 0; block < all.caches.size(); ++block) {
        const MapBlock18Cache& cache = *all.caches[block];
        std::vector<BareBuffer>& buffers = out[block];
        buffers.clear();
        std::fill(cornerKnown.begin(), cornerKnown.end(), 0);
        // The corner c (0..16 on each axis, block-relative) shared by the nodes from c - 1 to c.
        auto light = [&](v3s16 c) -> u16 {
            const int key = c.X + side * (c.Y + side * c.Z);
            if (cornerKnown[key])
                return cornerLight[key];
            SmoothLightSum sum;
            for (int k = 0; k < 8; ++k) {
                const v3s16 q(c.X - 1 + (k & 1), c.Y - 1 + ((k >> 1) & 1), c.Z - 1 + ((k >> 2) & 1));
                const MapNode n = cache.nodeAt(MapBlock18Cache::index(q));
                if (n.getContent() != CONTENT_IGNORE)
                    sum.add(n, ndef.get(n));
            }
            cornerKnown[key] = 1;
            return cornerLight[key] = sum.word();
        };
        // One face of the node at p (-1..16) toward d.
        auto face = [&](v3s16 p, const ContentFeatures& f, v3s16 d) {
            const TileSpec& tile = f.tiles[dirToTileIndex(d)];
            if (!tile.texture)
                return;
            BareBuffer* buffer = nullptr;
            for (BareBuffer& candidate : buffers)
                if (candidate.texture == tile.texture)
                    buffer = &candidate;
            if (!buffer) {
                buffers.emplace_back();
                buffer = &buffers.back();
                buffer->texture = tile.texture;
                buffer->vertices.reserve(512 * 4);
                buffer->indices.reserve(512 * 6);
            }
            const u16 first = u16(buffer->vertices.size());
            const v3s16 u = d.Y != 0 ? v3s16(1, 0, 0) : v3s16(0, 1, 0);
            const v3s16 w(d.Y * u.Z - d.Z * u.Y, d.Z * u.X - d.X * u.Z, d.X * u.Y - d.Y * u.X);
            static const int cornerU[4] = {-1, -1, 1, 1}, cornerW[4] = {-1, 1, 1, -1};
            static const v2f texture[4] = {v2f(0, 1), v2f(0, 0), v2f(1, 0), v2f(1, 1)};
            for (int k = 0; k < 4; ++k) {
                const v3s16 off = d + u * cornerU[k] + w * cornerW[k];
                const v3s16 corner(p.X + (off.X > 0), p.Y + (off.Y > 0), p.Z + (off.Z > 0));
                const v3f pos(p.X * BS + off.X * BS / 2, p.Y * BS + off.Y * BS / 2, p.Z * BS + off.Z * BS / 2);
                buffer->vertices.emplace_back(pos, v3f(0, 0, 0),
                                              MapBlock_LightColor(tile.alpha, light(corner), f.light_source),
                                              texture[k]);
            }
            for (u16 k : {0, 1, 2, 2, 3, 0})
                buffer->indices.push_back(u16(first + k));
            ++quads;
        };
        // The pairs of each node of the block with its neighbours at +Y, +X and +Z: the
        // faces toward the lower sides belong to the blocks below.
        for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
            for (s16 y = 0; y < MAP_BLOCKSIZE; ++y)
                for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                    const v3s16 p(x, y, z);
                    const MapNode a = cache.nodeAt(MapBlock18Cache::index(p));
                    if (a.getContent() == CONTENT_IGNORE)
                        continue;
                    const ContentFeatures& fa = ndef.get(a);
                    for (const v3s16& d : {v3s16(0, 1, 0), v3s16(1, 0, 0), v3s16(0, 0, 1)}) {
                        const MapNode b = cache.nodeAt(MapBlock18Cache::index(p + d));
                        if (b.getContent() == CONTENT_IGNORE || b.getContent() == a.getContent())
                            continue;
                        const ContentFeatures& fb = ndef.get(b);
                        if (fa.solidness > fb.solidness)
                            face(p, fa, d);
                        else if (fb.solidness > fa.solidness)
                            face(p + d, fb, d * -1);
                    }
                }
        benchmark::DoNotOptimize(buffers.data());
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
    std::vector<std::vector<BareBuffer>> out(blocks().caches.size());
    size_t quads = 0;
    for (auto _ : state)
        quads = bareMesher(out);
    state.SetItemsProcessed(int64_t(state.iterations() * blocks().data.size()));
    state.counters["quads"] = double(quads);
}

void BM_CubeFacesOverBare(benchmark::State& state)
{
    std::vector<MeshCollector> out(blocks().data.size());
    std::vector<std::vector<BareBuffer>> bareOut(blocks().caches.size());
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        cubeFaces(out);
        const auto t1 = Clock::now();
        bareMesher(bareOut);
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
