// Cost of reading a map block's network form, against a bare inflate of the same bytes.
//
// Three blocks:
// - "terrain", the case that matters: block (0, 0, 0) of the test world generator's rolling
//   terrain (hills, a shore, water, caves with torches, coal and iron ore, sunlight and
//   shade in param1), with a chest holding a 32-slot inventory and a node mask;
// - "flat": flat layered ground (stone, dirt, grass, air) with a torch, a small chest and a
//   mask, the most compressible data a reader sees;
// - "incompressible": every node's three params random, so the node stream is stored
//   almost raw and inflating it is little more than a copy.
//
// The reader reads a new block as the BLOCKDATA handler does: a block made to receive the
// data (a dummy, so the reader allocates its node array), deSerialize, then the network
// tail, then the block is freed; BM_Reader* straight from the message's bytes,
// BM_StreamReader* through the std::istream entry, timed without building the stream
// (building it is the caller's cost). The baseline does the work no reader can avoid:
// allocate and free the node array, and inflate both zlib streams with zlib itself into
// buffers of their size.
//
// BM_*OverInflate run reader and baseline in one loop on the same bytes and report the
// counter "ratio" (reader time / baseline time; 1.0 would mean reading costs nothing
// beyond inflating). The goal is a ratio of at most 1.15 for terrain and flat ground.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BlockWriter.h"
#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "WorldGen.h"

namespace {

using Clock = std::chrono::steady_clock;

enum Case { TERRAIN, FLAT, INCOMPRESSIBLE };
const char* const kCaseNames[] = {"terrain", "flat", "incompressible"};

struct World {
    CItemDefManager idef;
    CNodeDefManager ndef;
    Map map{nullptr, &ndef, &idef};
    World() { vxtest::WorldGen::registerNodes(ndef); }
};

World& world()
{
    static World w;
    return w;
}

std::string terrainBlock()
{
    World source;
    vxtest::WorldGen::generateTerrain(source.map, v3s16(-1, -1, -1), v3s16(1, 1, 1));
    return vxtest::WorldGen::blockData(*source.map.getBlockNoCreateNoEx(v3s16(0, 0, 0)));
}

std::string flatBlock()
{
    World source;
    vxtest::WorldGen::generate(source.map, v3s16(0, 0, 0), v3s16(0, 0, 0), 8);
    return vxtest::WorldGen::blockData(*source.map.getBlockNoCreateNoEx(v3s16(0, 0, 0)));
}

std::string incompressibleBlock()
{
    vxtest::BlockWriter bw;
    std::mt19937 rng(11);
    for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
        bw.setNode(blockIndexPos(i), MapNode(static_cast<u16>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng())));
    return bw.build();
}

const std::string& blockBytes(int kind)
{
    static const std::string blocks[] = {terrainBlock(), flatBlock(), incompressibleBlock()};
    return blocks[kind];
}

// The reader on the message's bytes; returns the time it took.
Clock::duration readBlock(const std::string& bytes)
{
    const auto t0 = Clock::now();
    {
        MapBlock block(&world().map, v3s16(0, 0, 0), nullptr, true);
        const u8* data = reinterpret_cast<const u8*>(bytes.data());
        const size_t used = block.deSerialize(data, bytes.size(), 26, false);
        block.deSerializeNetworkSpecific(data + used, bytes.size() - used);
        benchmark::DoNotOptimize(block.getData());
    }
    return Clock::now() - t0;
}

// The reader through its stream entry; the stream is built before the clock starts.
Clock::duration readBlockFromStream(const std::string& bytes)
{
    std::istringstream is(bytes, std::ios::binary);
    const auto t0 = Clock::now();
    {
        MapBlock block(&world().map, v3s16(0, 0, 0), nullptr, true);
        block.deSerialize(is, 26, false);
        block.deSerializeNetworkSpecific(is);
        benchmark::DoNotOptimize(block.getData());
    }
    return Clock::now() - t0;
}

// The node array a new block needs, allocated and freed as the block does, and the two zlib
// streams after the 3-byte header inflated in one call each into buffers of their size.
void bareInflate(const std::string& bytes)
{
    static thread_local std::vector<unsigned char> nodeBytes(MAP_BLOCK_NODECOUNT * 4);
    static thread_local std::vector<unsigned char> metaBytes(1 << 20);
    std::unique_ptr<unsigned char[]> nodes(new unsigned char[MAP_BLOCK_NODECOUNT * sizeof(MapNode)]);
    benchmark::DoNotOptimize(nodes.get());
    std::vector<unsigned char>* outs[] = {&nodeBytes, &metaBytes};
    size_t pos = 3;
    for (std::vector<unsigned char>* out : outs) {
        z_stream z{};
        inflateInit(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + pos));
        z.avail_in = static_cast<uInt>(bytes.size() - pos);
        z.next_out = out->data();
        z.avail_out = static_cast<uInt>(out->size());
        if (inflate(&z, Z_FINISH) != Z_STREAM_END)
            std::abort();
        pos += z.total_in;
        inflateEnd(&z);
        benchmark::DoNotOptimize(out->data());
    }
}

void label(benchmark::State& state, const std::string& bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetLabel(std::string(kCaseNames[state.range(0)]) + ", " + std::to_string(bytes.size()) + " bytes");
}

// The reader alone, timed by itself.
template <Clock::duration (*Read)(const std::string&)>
void readerAlone(benchmark::State& state)
{
    const std::string& bytes = blockBytes(static_cast<int>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(Read(bytes)).count());
    label(state, bytes);
}

// The reader and the baseline in turn on the same bytes, with their time ratio.
template <Clock::duration (*Read)(const std::string&)>
void readerOverInflate(benchmark::State& state)
{
    const std::string& bytes = blockBytes(static_cast<int>(state.range(0)));
    Clock::duration reader{};
    Clock::duration inflater{};
    for (auto _ : state) {
        reader += Read(bytes);
        const auto t0 = Clock::now();
        bareInflate(bytes);
        inflater += Clock::now() - t0;
    }
    state.counters["ratio"] = inflater.count() > 0 ? double(reader.count()) / double(inflater.count()) : 0.0;
    label(state, bytes);
}

void BM_Reader(benchmark::State& state)
{
    readerAlone<readBlock>(state);
}

void BM_StreamReader(benchmark::State& state)
{
    readerAlone<readBlockFromStream>(state);
}

void BM_BareInflate(benchmark::State& state)
{
    const std::string& bytes = blockBytes(static_cast<int>(state.range(0)));
    for (auto _ : state)
        bareInflate(bytes);
    label(state, bytes);
}

void BM_ReaderOverInflate(benchmark::State& state)
{
    readerOverInflate<readBlock>(state);
}

void BM_StreamReaderOverInflate(benchmark::State& state)
{
    readerOverInflate<readBlockFromStream>(state);
}

} // namespace

BENCHMARK(BM_Reader)->DenseRange(TERRAIN, INCOMPRESSIBLE)->UseManualTime();
BENCHMARK(BM_StreamReader)->DenseRange(TERRAIN, INCOMPRESSIBLE)->UseManualTime();
BENCHMARK(BM_BareInflate)->DenseRange(TERRAIN, INCOMPRESSIBLE);
BENCHMARK(BM_ReaderOverInflate)->DenseRange(TERRAIN, INCOMPRESSIBLE);
BENCHMARK(BM_StreamReaderOverInflate)->DenseRange(TERRAIN, INCOMPRESSIBLE);
BENCHMARK_MAIN();
