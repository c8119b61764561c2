#pragma once
// The clock that ClientNet's liveness rules (heartbeat, silence timeout) read.
//
// Whole seconds of a monotonic clock: a step of the time of day never looks like a
// long silence. The program uses SteadyNetClock; tests use ManualNetClock and move it
// by hand, so no test waits for real seconds. Read from the socket thread and set from
// the test thread, hence atomic.
#include <atomic>
#include <cstdint>

class NetClock
{
public:
    virtual ~NetClock() = default;
    virtual int64_t seconds() const = 0;
};

class SteadyNetClock : public NetClock
{
public:
    int64_t seconds() const override;
};

class ManualNetClock : public NetClock
{
public:
    explicit ManualNetClock(int64_t start = 1000) : now(start) {}
    int64_t seconds() const override { return now.load(); }
    void set(int64_t s) { now.store(s); }
    void advance(int64_t s) { now.fetch_add(s); }

private:
    std::atomic<int64_t> now;
};
