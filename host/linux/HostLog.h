#pragma once
// The run's log: every line of the voxel engine's log (all levels) and of the 2D engine's log
// call goes to a file in the user folder, truncated at each start; the terminal shows what it
// always did (the engine's error and action lines, the 2D engine's lines but its trace lines,
// the program's own "voxelheim: ..." lines). The first line on standard error names the file.
//
// One log is open at a time (the program's run); it must be closed on the thread that opened it.
#include <string>

class HostLog
{
public:
    HostLog() = default;
    ~HostLog() { close(); }
    HostLog(const HostLog&) = delete;
    HostLog& operator=(const HostLog&) = delete;

    // Opens the file and says where it is; false (and no file) when it cannot be written.
    bool open(const std::string& path);
    void close();
    const std::string& path() const { return m_path; }

    // "voxelheim: <line>" on standard error and in the file.
    static void say(const std::string& line);
    // A line in the file only (one the program printed on standard output).
    static void record(const std::string& line);

    // While one lives, what a library writes to standard error (the sound system's probing
    // for a device) lands in the file only, and so do the 2D engine's lines.
    class Quiet
    {
    public:
        explicit Quiet(const HostLog& log);
        ~Quiet();
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        int m_saved = -1;
    };

private:
    std::string m_path;
};
