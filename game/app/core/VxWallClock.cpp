/*
 * Reads the time through one replaceable source, kept in a function-local static whose pointer is
 * accessed under a mutex. Time queries copy the pointer under the lock and read the clock after
 * releasing it.
 */
#include "VxWallClock.h"

#include <chrono>
#include <mutex>

namespace {

std::mutex g_clockMutex;

std::shared_ptr<VxWallClock>& installed()
{
    static std::shared_ptr<VxWallClock> clock = std::make_shared<SystemWallClock>();
    return clock;
}

// The returned copy keeps the source alive if install replaces it while a reader still uses it.
std::shared_ptr<VxWallClock> current()
{
    std::lock_guard<std::mutex> lock(g_clockMutex);
    return installed();
}

} // namespace

int64_t SystemWallClock::microseconds() const
{
    using namespace std::chrono;
    return duration_cast<std::chrono::microseconds>(system_clock::now().time_since_epoch()).count();
}

std::shared_ptr<VxWallClock> VxWallClock::install(std::shared_ptr<VxWallClock> source)
{
    if (!source)
        source = std::make_shared<SystemWallClock>();
    std::lock_guard<std::mutex> lock(g_clockMutex);
    std::shared_ptr<VxWallClock> previous = std::move(installed());
    installed() = std::move(source);
    return previous;
}

int64_t VxWallClock::nowMicroseconds()
{
    return current()->microseconds();
}

uint32_t VxWallClock::nowMilliseconds32()
{
    // Example: 1234567890 microseconds split into 1234 seconds and 567890 microseconds, giving
    // 1234000 + 567 = 1234567.
    const int64_t us = nowMicroseconds();
    const int64_t seconds = us / 1000000;
    const int64_t micros = us % 1000000;
    return static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000 + micros / 1000));
}
