#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// The voxel engine's logging: four level streams, a debug stream and the outputs
// that receive finished lines.
//
// Each stream object is per thread (thread_local), so lines written by different
// threads never mix and no stream state is shared; a line is finished by '\n' (or a
// flush) and is then handed, whole, to the outputs attached at its level under one
// lock. Outputs are called with that lock held and need no locking of their own.

enum LogMessageLevel {
    LMT_ERROR,
    LMT_ACTION,
    LMT_INFO,
    LMT_VERBOSE,
    LMT_NUM_VALUES
};

// Receives finished lines ("ERROR[main]: text", without the line end). Every entry
// point is called for each line; override the one you need, the others do nothing.
class ILogOutput
{
public:
    virtual ~ILogOutput() = default;
    virtual void printLog(const std::string& line) {}
    virtual void printLog(const std::string& line, LogMessageLevel level) {}
    virtual void printLog(LogMessageLevel level, const std::string& line) {}
};

// Attaches an output to one level, to every level up to and including `maxLevel`,
// or to all levels. Attaching twice to one level has no further effect.
void log_add_output(ILogOutput* out, LogMessageLevel level);
void log_add_output_maxlev(ILogOutput* out, LogMessageLevel maxLevel);
void log_add_output_all_levs(ILogOutput* out);
// Detaches the output from every level.
void log_remove_output(ILogOutput* out);

// Names the calling thread in its log lines ("?" for threads without a name).
void log_register_thread(const std::string& name);
void log_deregister_thread();

// Upper-case level name as it appears in lines: "ERROR", "ACTION", "INFO", "VERBOSE".
const char* log_level_name(LogMessageLevel level);

// The platform log. On Android this is the system log; elsewhere each text goes to
// standard error as "<tag>: <text>" on a line of its own.
void android_log_write(const char* tag, const std::string& text);
// Tag of the engine's console lines.
extern const char* const LOG_TAG;

// Optional debug file behind dstream and dstream_no_stderr; an empty path closes it.
// Returns false when the file cannot be opened.
bool log_set_debug_file(const std::string& path);

// A per-thread stream that cuts what is written into lines and hands each line on.
class LogLineStream : public std::ostream
{
public:
    enum Target {
        TARGET_LEVEL,         // the outputs of a level
        TARGET_CONSOLE,       // the platform log under LOG_TAG
        TARGET_DEBUG_FILE,    // the debug file only
        TARGET_DEBUG          // the platform log and the debug file
    };
    LogLineStream(Target target, LogMessageLevel level);
    ~LogLineStream() override;

private:
    class LineBuf : public std::streambuf
    {
    public:
        LineBuf(Target target, LogMessageLevel level) : m_target(target), m_level(level) {}
        void emitPending();

    protected:
        int_type overflow(int_type c) override;
        std::streamsize xsputn(const char* s, std::streamsize n) override;
        int sync() override;

    private:
        void emitLine();
        Target m_target;
        LogMessageLevel m_level;
        std::string m_line;
    };
    LineBuf m_buf;
};

extern thread_local LogLineStream errorstream;
extern thread_local LogLineStream actionstream;
extern thread_local LogLineStream infostream;
extern thread_local LogLineStream verbosestream;
// Debug stream: the platform log and the debug file.
extern thread_local LogLineStream dstream;
// Debug stream that does not echo to the platform log.
extern thread_local LogLineStream dstream_no_stderr;
// The engine's standard-error stream: the platform log under LOG_TAG.
extern thread_local LogLineStream derr_con;
