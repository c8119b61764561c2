#pragma once
// The host program: what the Android activity does for the library, on Linux. It sets up the
// writable path and the resource pack, makes the GL view (a window when a display exists,
// headless otherwise, or the null driver), runs the library's start-up, feeds mouse and keys
// to the 2D engine, runs the frame loop and ends cleanly on window close, a signal or after the
// asked number of frames, writing the last frame as a PNG when asked.
//
// Exit status: 0 on a clean end, 2 for a bad option or a missing resource pack (one line on
// standard error), 1 when no GL view can be made or the screenshot cannot be written.
#include "HostOptions.h"

#include "render/Image.h"

#include <string>
#include <vector>

class HostApp
{
public:
    int run(const std::vector<std::string>& args);

    // The last frame as read back for the screenshot (empty without one).
    const e2d::Image& lastFrame() const { return m_lastFrame; }
    long framesRun() const { return m_frames; }
    // The pack used when --assets is not given.
    static std::string defaultAssets();
    static std::string defaultUserDir();

private:
    int fail(int status, const std::string& line);

    e2d::Image m_lastFrame;
    long m_frames = 0;
};
