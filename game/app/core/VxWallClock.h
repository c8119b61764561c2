#pragma once
// The one source of the time of day for the game's own wall-clock reads (the double press of
// list cells, throttles that count milliseconds since 1970). Frame timing does not come from
// here: the director runs on its own injected clock, and the network layer's liveness rules on
// a monotonic clock of their own.
//
// The program reads the system clock; tests install a ManualWallClock and move it by hand, so
// nothing waits for real time. Installing and reading are safe from any thread.

#include <cstdint>
#include <atomic>
#include <memory>

class VxWallClock {
public:
    virtual ~VxWallClock() = default;
    // Microseconds since 1970-01-01 00:00 UTC.
    virtual int64_t microseconds() const = 0;

    // Installs `source` as the process-wide wall clock and returns the one it replaces. Null
    // puts the system clock back.
    static std::shared_ptr<VxWallClock> install(std::shared_ptr<VxWallClock> source);
    // The installed source's time.
    static int64_t nowMicroseconds();
    // Seconds x 1000 + microseconds / 1000, cut to 32 bits (it wraps about every 49 days, so
    // callers compare differences, never absolute values).
    static uint32_t nowMilliseconds32();
};

class SystemWallClock : public VxWallClock {
public:
    int64_t microseconds() const override;
};

class ManualWallClock : public VxWallClock {
public:
    explicit ManualWallClock(int64_t startMicroseconds = 1700000000LL * 1000000LL)
        : m_now(startMicroseconds) {}
    int64_t microseconds() const override { return m_now.load(); }
    void set(int64_t us) { m_now.store(us); }
    void advanceMilliseconds(int64_t ms) { m_now.fetch_add(ms * 1000); }

private:
    std::atomic<int64_t> m_now;
};
