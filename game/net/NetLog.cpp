/*
 * Formats each line into a buffer of its exact size for the error stream, and meters repeated
 * lines with tokens that refill from elapsed time whenever allow() is called.
 */
#include "net/NetLog.h"

#include "log.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <vector>

void netLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring call uses up `copy`, which leaves `args` whole for the real write.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::vector<char> text(n > 0 ? static_cast<size_t>(n) + 1 : 1, '\0');
    if (n > 0)
        std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    errorstream << text.data() << std::endl;
}

NetLogLimiter::NetLogLimiter(size_t b, int64_t period, std::function<int64_t()> nowMs)
    : now(std::move(nowMs)), burst(b > 0 ? b : 1), periodMs(period > 0 ? period : 1), tokens(burst)
{
    if (!now)
        now = [] {
            return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now().time_since_epoch())
                                            .count());
        };
}

bool NetLogLimiter::allow(uint64_t& heldBack)
{
    const int64_t t = now();
    if (!started) {
        started = true;
        refilledAt = t;
    } else if (t - refilledAt >= periodMs) {
        // With a burst of 5, no tokens left and a period of 1000 ms, 2500 ms add 2 tokens and move
        // refilledAt by 2000; the other 500 ms count towards the next token.
        const int64_t periods = (t - refilledAt) / periodMs;
        if (static_cast<uint64_t>(periods) >= burst - tokens) {
            tokens = burst;
            refilledAt = t;
        } else {
            tokens += static_cast<size_t>(periods);
            refilledAt += periods * periodMs;
        }
    }
    if (tokens == 0) {
        ++held;
        return false;
    }
    --tokens;
    heldBack = held;
    held = 0;
    return true;
}
