#pragma once
// The host program: what the Android activity does for the library, on Linux. It sets up the
// writable path and the resource pack, makes the GL view (a window when a display exists,
// headless otherwise, or the null driver), runs the library's start-up, feeds mouse and keys
// to the 2D engine, runs the frame loop and ends cleanly on window close, a signal or after the
// asked number of frames, writing the last frame as a PNG when asked.
//
// With --join it joins that game server as soon as it has started (no login screens), says on
// standard output when the world is played; the connection ends with the program.
//
// Exit status: 0 on a clean end; 2, before any frame and with one line on standard error, for
// a bad option, a screenshot that cannot go where asked, no display (or no OpenGL window on
// it) without --headless or --null, or a missing resource pack; 1 when no GL view can be made
// or the screenshot cannot be written, and with --until-playing when the join failed (its
// reason said) or the frames ran out before the world was played.
//
// The whole log goes to "voxelheim.log" in the user folder (see HostLog), named on the first
// line of standard error.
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
    // With --join: whether the world was entered and the first player record arrived.
    bool reachedPlaying() const { return m_playing; }
    // The pack used when --assets is not given.
    static std::string defaultAssets();
    static std::string defaultUserDir();
    // The log file's name in the user folder.
    static constexpr const char* kLogFile = "voxelheim.log";

private:
    struct JoinWatch
    {
        bool active = false;
        bool failed = false;
        bool connected = false; // the connection was made
        std::string refusal;    // what the game showed after it (the server's refusal)
        std::string why;        // the reason said for the failure
    };
    int fail(int status, const std::string& line);
    // Whether the joined world is being played (says so once on standard output); marks the
    // join failed when the controller is back in state 0.
    bool watchJoin(const HostOptions& opt, JoinWatch& join);

    e2d::Image m_lastFrame;
    long m_frames = 0;
    bool m_playing = false;
};
