#pragma once
// The engine's log call: printf-style, one line per call, safe from any thread.
// Lines go to stderr unless a sink is installed (tests capture them; the host may redirect them).
// Trace lines (`logTrace`: what the platform's side reports of its calls, the device identity)
// are lines of the same log that a host may keep out of a terminal: they reach the trace sink,
// which is the line sink unless one of its own is installed.

#include <cstdarg>
#include <functional>
#include <string>

namespace e2d {

using LogSink = std::function<void(const std::string& line)>;

// Installs `sink` for every later line, trace lines too; an empty function restores the
// stderr sink.
void setLogSink(LogSink sink);
// Installs one sink for lines and another for trace lines (an empty one: stderr).
void setLogSink(LogSink sink, LogSink traceSink);

// Formats like printf and writes one whole line; lines of concurrent callers never interleave.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void vlog(const char* format, va_list args);
// A trace line, formatted alike.
void logTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace e2d

// The same call outside the namespace, for code that prefers a plain name.
void engineLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
