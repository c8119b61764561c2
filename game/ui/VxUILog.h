#pragma once
// The UI framework's diagnostic lines: one whole line per call, on standard output (not the
// voxel engine's log streams). Tests may capture them with setVxUILogSink.

#include <functional>
#include <string>

// printf-style; the format is always a literal of this code, outside text goes in arguments.
void vxUILog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Redirects the lines (without their line break); null puts standard output back.
void setVxUILogSink(std::function<void(const std::string&)> sink);
