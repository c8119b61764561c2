#pragma once
// The engine's log call: printf-style, one line per call, safe from any thread.
// Lines go to stderr unless a sink is installed (tests capture them; the host may redirect them).

#include <cstdarg>
#include <functional>
#include <string>

namespace e2d {

using LogSink = std::function<void(const std::string& line)>;

// Installs `sink` for every later line; an empty function restores the stderr sink.
void setLogSink(LogSink sink);

// Formats like printf and writes one whole line; lines of concurrent callers never interleave.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vlog(const char* format, va_list args);

} // namespace e2d

// The same call outside the namespace, for code that prefers a plain name.
void engineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
