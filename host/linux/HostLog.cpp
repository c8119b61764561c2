/*
 * Sends lines to the terminal, the voxel engine's debug file or both. HostLog::open readies the
 * file before it installs the 2D engine's sinks, and close takes the sinks away before the file.
 * Quiet needs an open log and swaps the standard error descriptor for the file while it lives.
 */
#include "HostLog.h"

#include "log.h"
#include "services/Log.h"

#include <atomic>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Set while a Quiet lives: the 2D engine's lines then skip the terminal.
std::atomic<bool> g_quiet{false};

void toFile(const std::string& line)
{
    dstream_no_stderr << line << std::endl;
}

void toTerminalAndFile(const std::string& line)
{
    if (!g_quiet.load()) {
        std::fprintf(stderr, "%s\n", line.c_str());
        std::fflush(stderr);
    }
    toFile(line);
}

} // namespace

bool HostLog::open(const std::string& path)
{
    close();
    // Truncates the file and proves it can be written before the engine opens it by path.
    std::FILE* fresh = std::fopen(path.c_str(), "w");
    if (!fresh)
        return false;
    std::fclose(fresh);
    if (!log_set_debug_file(path))
        return false;
    m_path = path;
    e2d::setLogSink(toTerminalAndFile, toFile);
    say("log in " + path);
    return true;
}

void HostLog::close()
{
    if (m_path.empty())
        return;
    e2d::setLogSink(nullptr);
    log_set_debug_file("");
    m_path.clear();
}

void HostLog::say(const std::string& line)
{
    std::fprintf(stderr, "voxelheim: %s\n", line.c_str());
    std::fflush(stderr);
    toFile("voxelheim: " + line);
}

void HostLog::record(const std::string& line)
{
    toFile(line);
}

HostLog::Quiet::Quiet(const HostLog& log)
{
    if (log.path().empty())
        return;
    // Buffered text must leave before the descriptor changes, or it would land in the file.
    std::fflush(stderr);
    // O_APPEND puts each write at the file's end, after lines the log's own stream wrote.
    const int file = ::open(log.path().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    m_saved = file < 0 ? -1 : ::dup(STDERR_FILENO);
    if (m_saved < 0 || ::dup2(file, STDERR_FILENO) < 0) {
        if (m_saved >= 0)
            ::close(m_saved);
        m_saved = -1;
    } else {
        g_quiet = true;
    }
    if (file >= 0)
        ::close(file);
}

HostLog::Quiet::~Quiet()
{
    if (m_saved < 0)
        return;
    std::fflush(stderr);
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
    g_quiet = false;
}
