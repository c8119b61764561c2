#pragma once
// Frame statistics of a run (--frame-stats FILE): for each frame its period (from the start of
// the frame before to its own start, what a player sees as the frame's length) and its busy
// time (the frame's own work, without the wait for the next one), one line a frame in the
// file, and a summary of the periods: frames, mean frames a second, the 50th, 95th and 99th
// percentiles (nearest rank), the longest and how many were over 50 ms, and the mean busy time.
//
// Times are handed in (seconds on any steady clock), so the statistics never read a clock.
// restart() begins a new stretch (a script's lap): the summary covers the frames since then.
//
// Threads: GL thread (the host's frame loop).
#include <cstdio>
#include <string>
#include <vector>

class FrameStats
{
public:
    struct Summary
    {
        long frames = 0;
        double meanFps = 0;
        double p50Ms = 0, p95Ms = 0, p99Ms = 0, longestMs = 0;
        long over50 = 0;
        double meanBusyMs = 0;
    };

    FrameStats() = default;
    ~FrameStats();
    FrameStats(const FrameStats&) = delete;
    FrameStats& operator=(const FrameStats&) = delete;

    // Starts the file of per-frame lines; false with the reason.
    bool open(const std::string& path, std::string& error);
    // A frame that started at `start` and worked `busy` seconds. The first frame has no
    // period and only sets the start the next one is measured from.
    void frame(double start, double busy);
    // The frames since the start or the last restart.
    Summary summary() const;
    // The summary as one line of text ("1800 frames, 29.9 fps, p50 33.3 ms, ...").
    std::string summaryLine() const;
    // Writes the summary so far into the file as a comment and begins a new stretch.
    void restart();
    // Flushes and closes the file.
    void close();

private:
    std::FILE* m_file = nullptr;
    std::vector<double> m_periods; // seconds, this stretch
    std::vector<double> m_busy;    // of the same frames
    double m_lastStart = 0;
    bool m_started = false;
    long m_count = 0; // frames of the whole run, for the file's numbering
};
