// A server that floods the client faster than the GL thread drains.
//
// The scripted server writes a stream of 6-byte frames (command id only) on loopback as
// fast as the client takes them, while the GL thread first stalls for a while (as a long
// frame or a screen load would) and then runs update() frame after frame until every
// frame has been delivered. Reported:
//   rss_growth_MiB   the process's resident memory above what it was before the flood,
//                    at its highest (sampled after the stall and after every update)
//   growth_over_cap  that growth over the client's cap on frames waiting for the GL
//                    thread (ClientNet::kMaxPendingBytes): about 1 when the cap holds
//   stream_MiB       the size of the flood
//   max_update_ms    the longest single update()
//   updates          how many updates the delivery took
// The process's memory only grows during the run, so run this program on its own.
#include "ConnectedClient.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

double residentMiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void BM_FloodWhileTheGlThreadStalls(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const size_t streamMiB = static_cast<size_t>(state.range(0));
    const auto stall = std::chrono::milliseconds(state.range(1));
    std::string flood;
    flood.reserve(streamMiB << 20);
    for (size_t i = 0; flood.size() + 6 <= (streamMiB << 20); ++i) {
        const std::string f = ScriptedServer::frame(static_cast<int>(1 + i % 250), std::string());
        flood += f;
    }
    const size_t frames = flood.size() / 6;

    for (auto _ : state) {
        ScriptedServer server;
        ConnectedClient client;
        if (!client.connect(server)) {
            state.SkipWithError("no connection");
            return;
        }
        const double before = residentMiB();
        std::thread writer([&] { server.sendRaw(flood); });

        std::this_thread::sleep_for(stall);
        double peak = residentMiB();
        double maxUpdateMs = 0.0;
        size_t updates = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(120);
        while (client.delivered < frames && Clock::now() < deadline) {
            auto t0 = Clock::now();
            client.net.update(0);
            auto t1 = Clock::now();
            ++updates;
            maxUpdateMs = std::max(maxUpdateMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
            peak = std::max(peak, residentMiB());
        }
        client.net.doClose();
        writer.join();
        if (client.delivered < frames) {
            state.SkipWithError("not every frame arrived");
            return;
        }
        state.counters["rss_growth_MiB"] = peak - before;
        state.counters["growth_over_cap"] = (peak - before) / (double(ClientNet::kMaxPendingBytes) / (1 << 20));
        state.counters["stream_MiB"] = double(flood.size()) / (1 << 20);
        state.counters["max_update_ms"] = maxUpdateMs;
        state.counters["updates"] = double(updates);
    }
}
BENCHMARK(BM_FloodWhileTheGlThreadStalls)
    ->ArgNames({"stream_MiB", "stall_ms"})
    ->Args({48, 2000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
