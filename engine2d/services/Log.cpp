/*
 * Turns printf-style calls into whole lines and hands each to one of two sinks, or to stderr when
 * that sink is empty. Text is formatted before the lock is taken; a single mutex then covers both
 * sink changes and the output itself, so lines go out one at a time. A sink runs with that mutex
 * held, so it must not log or set sinks itself.
 */
#include "services/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace e2d {
namespace {

std::mutex& logMutex() {
    static std::mutex m;
    return m;
}

LogSink& logSink() {
    static LogSink sink;
    return sink;
}

LogSink& traceSink() {
    static LogSink sink;
    return sink;
}

std::string format(const char* fmt, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[512];
    // The result is the full length without the NUL: 511 still fits `small`, 512 takes the second
    // pass with 513 bytes. Each pass consumes its own copy, which leaves `args` fresh for the
    // second.
    int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return fmt;
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    return std::string(big.data(), static_cast<size_t>(n));
}

} // namespace

void setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(logMutex());
    // Copied first, because the move below empties `sink` for further use.
    traceSink() = sink;
    logSink() = std::move(sink);
}

void setLogSink(LogSink sink, LogSink trace) {
    std::lock_guard<std::mutex> lock(logMutex());
    logSink() = std::move(sink);
    traceSink() = std::move(trace);
}

namespace {

void emit(const LogSink& sink, std::string line) {
    if (sink) {
        sink(line);
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

} // namespace

void vlog(const char* fmt, va_list args) {
    if (!fmt) return;
    std::string line = format(fmt, args);
    std::lock_guard<std::mutex> lock(logMutex());
    emit(logSink(), std::move(line));
}

void logTrace(const char* fmt, ...) {
    if (!fmt) return;
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    std::lock_guard<std::mutex> lock(logMutex());
    emit(traceSink(), std::move(line));
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    vlog(fmt, args);
    va_end(args);
}

} // namespace e2d

void engineLog(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    e2d::vlog(fmt, args);
    va_end(args);
}
