#pragma once
// printf-style lines of the network layer on the voxel engine's error stream, and a
// limiter for lines that a peer can cause at will.
#include <cstddef>
#include <cstdint>
#include <functional>

void netLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lets a line through `burst` times in a row, then once per `periodMs`; a quiet spell
// refills it up to the burst again. allow() tells how many lines it held back since the
// last one it let through, so that line can say so. Not thread-safe: one per thread.
class NetLogLimiter
{
public:
    static constexpr size_t kDefaultBurst = 5;
    static constexpr int64_t kDefaultPeriodMs = 1000;

    // `nowMs` reads a monotonic clock in milliseconds (null: the steady clock).
    explicit NetLogLimiter(size_t burst = kDefaultBurst, int64_t periodMs = kDefaultPeriodMs,
                           std::function<int64_t()> nowMs = {});

    // Whether to write the line now; when it is, `heldBack` is the number of lines held
    // back since the last one let through.
    bool allow(uint64_t& heldBack);

private:
    std::function<int64_t()> now;
    size_t burst;
    int64_t periodMs;
    size_t tokens;
    int64_t refilledAt = 0;
    bool started = false;
    uint64_t held = 0;
};
