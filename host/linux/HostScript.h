#pragma once
// A script of player actions for a run of the program (--script FILE): touches on widgets or
// points, typed text, waits for screens and for the world, and screenshots, so a whole session
// can be played without a person (the end-to-end tests, scripts/play without a display).
//
// One command a line; "#" starts a comment line:
//   tap SCREEN WIDGET      a touch (down and up) at the centre of a widget of a loaded screen
//   tap X Y                a touch at a design point
//   down X Y, move X Y, up X Y   one finger's touch in steps (a hold, a drag), design points
//   key NAME down|up       a key held or let go: a letter, space or shift
//   type TEXT              the rest of the line, typed into the field that has the keyboard
//   return                 the return key
//   wait SECONDS           let time pass
//   wait-shown SCREEN      until the screen shows (at most 30 s)
//   wait-hidden SCREEN     until it does not
//   wait-playing           until the player is in the world (at most 60 s)
//   wait-drawn             until the world around the player is drawn: in the world, no
//                          block waiting for its mesh and the blocks drawn unchanged for 30
//                          frames in a row (at most 60 s)
//   shot FILE              the next frame as a PNG
// Touches go through the 2D engine's dispatcher like the mouse's, so a widget hidden under
// another is not reached. A failing command (a widget that is not shown, a wait that runs out)
// ends the run with exit status 3 and one line on standard error naming the script's line.
//
// Threads: GL thread (between frames).
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Event.h"

namespace e2d {
class Image;
enum class KeyCode;
}

class HostScript
{
public:
    // Reads the script; false with the reason.
    bool load(const std::string& path, std::string& error);
    bool loadText(const std::string& text, std::string& error);

    enum class Status { Running, Done, Failed };
    // Runs what can run before the next frame; `grab` reads the last frame back.
    Status step(const std::function<bool(e2d::Image&)>& grab);
    const std::string& error() const { return m_error; }

    // Whether the player is in the world: the controller plays and the player record came.
    static bool playing();
    // The world client's blocks and drawn blocks when the player is in the world and no block
    // waits for the mesh worker, else nothing.
    static std::optional<std::pair<size_t, size_t>> meshedWorld();
    // The key of a script's key name (NONE for a name it does not know).
    static e2d::KeyCode keyOf(const std::string& name);

private:
    struct Command {
        int line = 0;
        std::string verb;
        std::vector<std::string> words;
        std::string rest;
    };
    bool fail(const Command& c, const std::string& why);
    bool tap(const Command& c);

    std::vector<Command> m_commands;
    size_t m_next = 0;
    bool m_waiting = false;
    std::chrono::steady_clock::time_point m_waitStart;
    // wait-drawn: the frames in a row the meshed world has stayed as it was.
    std::optional<std::pair<size_t, size_t>> m_lastMeshed;
    int m_stableFrames = 0;
    std::string m_error;
    bool m_failed = false;
};
