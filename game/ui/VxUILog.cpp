/*
 * Formats a printf-style message in two passes, one to measure and one to write, and hands the
 * whole line to a replaceable sink or, when none is set, to standard output.
 */
#include "VxUILog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

std::function<void(const std::string&)>& sink()
{
    static std::function<void(const std::string&)> s;
    return s;
}

} // namespace

void vxUILog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so args stays untouched for the writing pass.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        line.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    if (sink()) {
        sink()(line);
        return;
    }
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setVxUILogSink(std::function<void(const std::string&)> s)
{
    sink() = std::move(s);
}
