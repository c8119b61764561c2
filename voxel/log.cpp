/*
 * Collects streamed text into lines and sends each finished line to the attached outputs, stderr
 * or the debug file, depending on the stream's target. Characters gather in the stream's own
 * buffer until a newline, a flush or the stream's end passes them on. Outputs, thread names and
 * the debug file sit in one shared state behind one mutex, while the streams themselves are
 * separate for each thread.
 */
#include "log.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

const char* const LOG_TAG = "Voxelheim";

namespace {

struct LogState
{
    // Recursive because dispatchLevel holds it while the outputs print, and an output may log or
    // change the output lists on the same thread.
    std::recursive_mutex mutex;
    std::vector<ILogOutput*> outputs[LMT_NUM_VALUES];
    std::map<std::thread::id, std::string> threadNames;
    // Null while no debug file is set; lines for it are then dropped.
    std::FILE* debugFile = nullptr;
};

// Never destroyed: threads and static destructors may still log during exit.
LogState& state()
{
    static LogState* s = new LogState();
    return *s;
}

std::string threadName()
{
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    auto it = s.threadNames.find(std::this_thread::get_id());
    return it == s.threadNames.end() ? std::string("?") : it->second;
}

void writeDebugFile(const std::string& line)
{
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.debugFile != nullptr) {
        std::fwrite(line.data(), 1, line.size(), s.debugFile);
        std::fputc('\n', s.debugFile);
        // Flushed after each line, so that the last lines before a crash have left the program's
        // buffer.
        std::fflush(s.debugFile);
    }
}

void dispatchLevel(LogMessageLevel level, const std::string& text)
{
    if (level < 0 || level >= LMT_NUM_VALUES)
        return;
    // An error "disk full" from a thread registered as Main becomes "ERROR[Main]: disk full"; an
    // unregistered thread shows as "?".
    const std::string line = std::string(log_level_name(level)) + "[" + threadName() + "]: " + text;
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Copy: an output may attach or detach outputs while it runs.
    const std::vector<ILogOutput*> outputs = s.outputs[level];
    for (ILogOutput* out : outputs) {
        out->printLog(line);
        out->printLog(line, level);
        out->printLog(level, line);
    }
}

}  // namespace

void log_add_output(ILogOutput* out, LogMessageLevel level)
{
    if (out == nullptr || level < 0 || level >= LMT_NUM_VALUES)
        return;
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::vector<ILogOutput*>& list = s.outputs[level];
    // Attaching an output twice to a level has no effect, so it does not get its lines doubled.
    if (std::find(list.begin(), list.end(), out) == list.end())
        list.push_back(out);
}

void log_add_output_maxlev(ILogOutput* out, LogMessageLevel maxLevel)
{
    for (int l = 0; l <= maxLevel && l < LMT_NUM_VALUES; ++l)
        log_add_output(out, static_cast<LogMessageLevel>(l));
}

void log_add_output_all_levs(ILogOutput* out)
{
    log_add_output_maxlev(out, static_cast<LogMessageLevel>(LMT_NUM_VALUES - 1));
}

void log_remove_output(ILogOutput* out)
{
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Removes the output from all levels. Called from another thread, it waits for a running
    // dispatch to end, so the output is not in use when it returns.
    for (std::vector<ILogOutput*>& list : s.outputs)
        list.erase(std::remove(list.begin(), list.end(), out), list.end());
}

void log_register_thread(const std::string& name)
{
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.threadNames[std::this_thread::get_id()] = name;
}

void log_deregister_thread()
{
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.threadNames.erase(std::this_thread::get_id());
}

const char* log_level_name(LogMessageLevel level)
{
    switch (level) {
    case LMT_ERROR: return "ERROR";
    case LMT_ACTION: return "ACTION";
    case LMT_INFO: return "INFO";
    case LMT_VERBOSE: return "VERBOSE";
    default: return "?";
    }
}

void android_log_write(const char* tag, const std::string& text)
{
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    std::string out = std::string(tag ? tag : "") + ": " + text + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

bool log_set_debug_file(const std::string& path)
{
    LogState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // The old file is closed before the new one is opened, so a failed open leaves no debug file
    // at all. An empty path just closes.
    if (s.debugFile != nullptr) {
        std::fclose(s.debugFile);
        s.debugFile = nullptr;
    }
    if (path.empty())
        return true;
    s.debugFile = std::fopen(path.c_str(), "a");
    return s.debugFile != nullptr;
}

// ---- LogLineStream ----------------------------------------------------------------

LogLineStream::LogLineStream(Target target, LogMessageLevel level) : std::ostream(nullptr), m_buf(target, level)
{
    // The base class is built before m_buf, so it starts with no buffer; setting one here also
    // clears the error state that left behind.
    rdbuf(&m_buf);
}

LogLineStream::~LogLineStream()
{
    m_buf.emitPending();
}

void LogLineStream::LineBuf::emitPending()
{
    // After std::endl the newline has already sent the line, so the flush finds nothing and adds
    // no blank line. Two newlines in a row do send an empty one.
    if (!m_line.empty())
        emitLine();
}

void LogLineStream::LineBuf::emitLine()
{
    std::string line;
    // Emptied before sending, so an output that writes to this same stream starts a new line and
    // does not send this one again.
    line.swap(m_line);
    switch (m_target) {
    case TARGET_LEVEL:
        dispatchLevel(m_level, line);
        break;
    case TARGET_CONSOLE:
        android_log_write(LOG_TAG, line);
        break;
    case TARGET_DEBUG_FILE:
        writeDebugFile(line);
        break;
    case TARGET_DEBUG:
        android_log_write(LOG_TAG, line);
        writeDebugFile(line);
        break;
    }
}

LogLineStream::LineBuf::int_type LogLineStream::LineBuf::overflow(int_type c)
{
    // End-of-file is no character to store; the return value just signals success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char ch = traits_type::to_char_type(c);
    if (ch == '\n')
        emitLine();
    else
        m_line.push_back(ch);
    return c;
}

std::streamsize LogLineStream::LineBuf::xsputn(const char* s, std::streamsize n)
{
    // Writing "ab\ncd" sends "ab" and keeps "cd" for later.
    for (std::streamsize i = 0; i < n; ++i) {
        if (s[i] == '\n')
            emitLine();
        else
            m_line.push_back(s[i]);
    }
    return n;
}

int LogLineStream::LineBuf::sync()
{
    // A flush in mid-line ends the line: "a", a flush and "b" come out as two lines.
    emitPending();
    return 0;
}

// One set per thread keeps half-written lines of different threads from mixing without a lock;
// text left over is sent when the thread ends.
thread_local LogLineStream errorstream(LogLineStream::TARGET_LEVEL, LMT_ERROR);
thread_local LogLineStream actionstream(LogLineStream::TARGET_LEVEL, LMT_ACTION);
thread_local LogLineStream infostream(LogLineStream::TARGET_LEVEL, LMT_INFO);
thread_local LogLineStream verbosestream(LogLineStream::TARGET_LEVEL, LMT_VERBOSE);
// The level matters for TARGET_LEVEL alone; the streams from here on ignore it.
thread_local LogLineStream dstream(LogLineStream::TARGET_DEBUG, LMT_INFO);
thread_local LogLineStream dstream_no_stderr(LogLineStream::TARGET_DEBUG_FILE, LMT_INFO);
thread_local LogLineStream derr_con(LogLineStream::TARGET_CONSOLE, LMT_ERROR);
