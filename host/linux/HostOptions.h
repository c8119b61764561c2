#pragma once
// The command line of the host program `voxelheim`.
//
//   --headless           no window even when a display exists (the software driver)
//   --null               the null driver: no pixels at all (logic runs)
//   --size WxH           the frame in pixels (default 1334x750)
//   --frames N           run N frames, then exit 0
//   --screenshot FILE    write the last frame as PNG at exit (FILE must end in ".png")
//   --user-dir DIR       the writable path (default: a per-user folder)
//   --assets DIR         the resource pack (default: the one built with the program)
//   --set KEY=VALUE      a setting, applied over the defaults (repeatable)
//   --script FILE        play the script of touches, typing and waits (see HostScript.h); the
//                        run ends with it (exit 3 when a step fails)
//   --join HOST:PORT     join a game server at once, skipping the login screens
//                        (development and tests)
//   --name NAME          the account's login id for --join (default "player")
//   --token TOKEN        its login token (default: the setting "login_token", empty)
//   --frame-stats FILE   each frame's period and busy time to FILE, and the statistics of the
//                        periods (frames, fps, p50, p95, p99, the longest, the count over
//                        50 ms) on standard output at exit
//   --until-playing      with --join: exit 0 once the world is entered and the first
//                        player record has arrived, 1 when --frames run out first or the
//                        join fails
//   --help               this text
//
// Parsing never exits: it reports one line of error for the program to print.
#include <string>
#include <utility>
#include <vector>

struct HostOptions
{
    bool headless = false;
    bool null = false;
    long frames = -1; // -1: until the window closes or a signal arrives
    int width = 1334;
    int height = 750;
    std::string screenshot;
    std::string userDir;
    std::string assets;
    std::vector<std::pair<std::string, std::string>> settings;
    std::string script;
    std::string frameStats;
    std::string joinHost;
    int joinPort = 0;
    std::string name = "player";
    std::string token;
    bool untilPlaying = false;
    bool help = false;

    // Fills `out`; false with a one-line reason in `error`.
    static bool parse(const std::vector<std::string>& args, HostOptions& out, std::string& error);
    static const char* usage();
};
