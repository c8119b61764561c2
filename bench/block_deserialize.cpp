// Cost of reading a map block's network form.
//
// Two blocks: "typical" (flat ground from the test world generator: a few kinds of node,
// a chest with metadata, a mask) and "varied" (every node's three params random, so
// the node stream hardly compresses). BM_BlockDeserialize reads the block as the
// BLOCKDATA handler does; BM_BareInflate only inflates the same two zlib streams with
// zlib itself. BM_DeserializeOverInflate runs both on the same bytes and reports the
// counter "ratio" (reader time / bare inflate time; 1.0 would mean the reader costs
// nothing beyond inflating).
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>

#include "BlockWriter.h"
#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "WorldGen.h"

namespace {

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

const std::string& blockBytes(int kind)
{
    static const std::string typical = [] {
        World& w = world();
        vxtest::WorldGen::generate(w.map, v3s16(0, 0, 0), v3s16(0, 0, 0), 8);
        return vxtest::WorldGen::blockData(*w.map.getBlockNoCreateNoEx(v3s16(0, 0, 0)));
    }();
    static const std::string varied = [] {
        vxtest::BlockWriter bw;
        std::mt19937 rng(11);
        for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
            bw.setNode(blockIndexPos(i), MapNode(static_cast<u16>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng())));
        return bw.build();
    }();
    return kind == 0 ? typical : varied;
}

void readBlock(const std::string& bytes)
{
    MapBlock block(&world().map, v3s16(0, 0, 0), nullptr);
    std::istringstream is(bytes, std::ios::binary);
    block.deSerialize(is, 26, false);
    block.deSerializeNetworkSpecific(is);
    benchmark::DoNotOptimize(block.getData());
}

// Inflates the two zlib streams that follow the 3-byte header, as bare zlib would.
void bareInflate(const std::string& bytes)
{
    static thread_local std::string out(1 << 20, '\0');
    size_t pos = 3;
    for (int stream = 0; stream < 2; ++stream) {
        z_stream z{};
        inflateInit(&z);
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + pos));
        z.avail_in = static_cast<uInt>(bytes.size() - pos);
        z.next_out = reinterpret_cast<Bytef*>(&out[0]);
        z.avail_out = static_cast<uInt>(out.size());
        inflate(&z, Z_FINISH);
        pos += z.total_in;
        inflateEnd(&z);
    }
    benchmark::DoNotOptimize(out.data());
}

void BM_BlockDeserialize(benchmark::State& state)
{
    const std::string& bytes = blockBytes(static_cast<int>(state.range(0)));
    for (auto _ : state)
        readBlock(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetLabel(state.range(0) == 0 ? "typical" : "varied");
}

void BM_BareInflate(benchmark::State& state)
{
    const std::string& bytes = blockBytes(static_cast<int>(state.range(0)));
    for (auto _ : state)
        bareInflate(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetLabel(state.range(0) == 0 ? "typical" : "varied");
}

void BM_DeserializeOverInflate(benchmark::State& state)
{
    const std::string& bytes = blockBytes(static_cast<int>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration reader{};
    Clock::duration inflater{};
    for (auto _ : state) {
        auto t0 = Clock::now();
        readBlock(bytes);
        auto t1 = Clock::now();
        bareInflate(bytes);
        auto t2 = Clock::now();
        reader += t1 - t0;
        inflater += t2 - t1;
    }
    state.counters["ratio"] = inflater.count() > 0 ? double(reader.count()) / double(inflater.count()) : 0.0;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetLabel(state.range(0) == 0 ? "typical" : "varied");
}

} // namespace

BENCHMARK(BM_BlockDeserialize)->Arg(0)->Arg(1);
BENCHMARK(BM_BareInflate)->Arg(0)->Arg(1);
BENCHMARK(BM_DeserializeOverInflate)->Arg(0)->Arg(1);
BENCHMARK_MAIN();
