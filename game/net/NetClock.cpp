/*
 * Reads the steady clock in whole seconds, dropping any fraction.
 */
#include "net/NetClock.h"

#include <chrono>

int64_t SteadyNetClock::seconds() const
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
