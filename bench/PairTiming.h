#pragma once
// The same-run ratio of the screen benchmarks: each iteration runs the path and then its
// baseline once, timing both, and reports their mean times in microseconds under the given
// counter names and "ratio" (the path's time over the baseline's).

#include <benchmark/benchmark.h>

#include <chrono>

namespace benchpair {

template <class Path, class Baseline>
void timeAgainst(benchmark::State& state, const char* pathCounter, Path path, const char* baselineCounter,
                 Baseline baseline)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration pathTime{}, baselineTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        path();
        const auto t1 = Clock::now();
        baseline();
        const auto t2 = Clock::now();
        pathTime += t1 - t0;
        baselineTime += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters[pathCounter] = std::chrono::duration<double, std::micro>(pathTime).count() / n;
    state.counters[baselineCounter] = std::chrono::duration<double, std::micro>(baselineTime).count() / n;
    state.counters["ratio"] =
        baselineTime.count() > 0 ? double(pathTime.count()) / double(baselineTime.count()) : 0.0;
}

} // namespace benchpair
