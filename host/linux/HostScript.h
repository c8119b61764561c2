#pragma once
// A script of player actions for a run of the program (--script FILE): touches on widgets or
// points, typed text, waits for screens and for the world, and screenshots, so a whole session
// can be played without a person (the end-to-end tests, scripts/play without a display).
//
// One command a line; "#" starts a comment line:
//   tap SCREEN WIDGET      a touch (down and up) at the centre of a widget of a loaded screen
//                          (the first one of that name that is shown: a list's first cell)
//   tap X Y                a touch at a design point
//   down X Y, move X Y, up X Y   one finger's touch in steps (a hold, a drag), design points
//   key NAME down|up       a key held or let go: a letter, space or shift
//   type TEXT              the rest of the line, typed into the field that has the keyboard
//   return                 the return key
//   chat TEXT              the rest of the line sent as a chat line of the world channel, as
//                          the chat window sends it (the server's commands start with "/")
//   tell NAME TEXT         the rest of the line sent to NAME as a private line, as the
//                          friends window's private chat sends it
//   reply TEXT             a private line to the newest recent partner of the chat store
//                          (the one the friends window opens on)
//   wait-chat TEXT         until a chat line (of any channel) holding TEXT has arrived in
//                          this run (at most 120 s)
//   wait SECONDS           let time pass
//   wait-shown SCREEN      until the screen shows (at most 30 s)
//   wait-hidden SCREEN     until it does not
//   wait-playing           until the player is in the world (at most 60 s)
//   wait-drawn             until the world around the player is drawn: in the world, no
//                          block waiting for its mesh and the blocks drawn unchanged for 30
//                          frames in a row (at most 60 s)
//   shot FILE              the next frame as a PNG (only that frame is read back; the file is
//                          encoded and written off the GL thread, its failure reported at the
//                          next frame or at the end)
//   rejoin                 leaves the world and joins the same server again through the game
//                          controller (clientClear, then connectServer), as the settings'
//                          reconnect does; follow it with wait-playing
//   frame-stats            prints the frame statistics so far (--frame-stats) on standard
//                          output and starts them anew
//   memory LABEL           prints the program's resident memory, with the label
// Touches go through the 2D engine's dispatcher like the mouse's, so a widget hidden under
// another is not reached. A failing command (a widget that is not shown, a wait that runs out)
// ends the run with exit status 3 and one line on standard error naming the script's line.
//
// Threads: GL thread (between frames); the shots are encoded and written by a writer thread
// of their own (e2d::ImageFileWriter).
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Event.h"

class FrameStats;

namespace e2d {
class Image;
class ImageFileWriter;
enum class KeyCode;
}

class HostScript
{
public:
    // Reads the script; false with the reason.
    bool load(const std::string& path, std::string& error);
    bool loadText(const std::string& text, std::string& error);

    HostScript();
    ~HostScript();
    HostScript(const HostScript&) = delete;
    HostScript& operator=(const HostScript&) = delete;

    // What the script reaches of the host's frames.
    struct Frames {
        // The next frame is to be read back (a window copies it as it ends).
        std::function<void()> captureNext;
        // The last frame's pixels.
        std::function<bool(e2d::Image&)> grab;
    };
    enum class Status { Running, Done, Failed };
    // Runs what can run before the next frame.
    Status step(const Frames& frames);
    // Waits for the shots still being written; false (and the script failed) when one could
    // not be written.
    bool finish();
    const std::string& error() const { return m_error; }

    // The frame statistics frame-stats prints (none: the verb fails).
    void setFrameStats(FrameStats* stats) { m_stats = stats; }
    // The server rejoin joins; without one it takes the settings of the last login ("address",
    // "port", "login_accid", "login_token").
    void setServer(const std::string& host, int port, const std::string& name, const std::string& token);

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
    bool rejoin(const Command& c);
    // Fails the script on a shot that could not be written.
    bool checkShots();
    // Starts keeping the texts of the chat lines that arrive (once the program runs).
    void listenToChat();
    bool heard(const std::string& text) const;

    std::vector<Command> m_commands;
    size_t m_next = 0;
    bool m_waiting = false;
    std::chrono::steady_clock::time_point m_waitStart;
    // wait-drawn: the frames in a row the meshed world has stayed as it was.
    std::optional<std::pair<size_t, size_t>> m_lastMeshed;
    int m_stableFrames = 0;
    std::string m_error;
    bool m_failed = false;
    std::unique_ptr<e2d::ImageFileWriter> m_shots;
    FrameStats* m_stats = nullptr;
    // The newest chat lines' texts (wait-chat).
    std::vector<std::string> m_heard;
    bool m_listening = false;
    struct Server {
        std::string host;
        int port = 0;
        std::string name;
        std::string token;
    } m_server;
};
