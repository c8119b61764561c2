/*
 * Turns the argument list into a HostOptions or a one-line error. HostOptions::parse resets the
 * result, walks the arguments from left to right and lets each option that has a value fetch it
 * through one shared lambda. Rules that join several options are checked after the loop, so the
 * order on the command line does not matter to them. When an option with a single value is
 * repeated the last one wins, while --set collects its pairs.
 */
#include "HostOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {
// The folders are searched from the asset root, so a relative one is taken from the working
// folder here.
std::string absolute(const std::string& path)
{
    // An empty path stays empty, so a missing --user-dir can still be told from a given one.
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[4096];
    // When the working folder cannot be read, or its path does not fit the buffer, the path is
    // returned as typed.
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    // The parts are joined without tidying: "../data" in /srv/game becomes /srv/game/../data.
    return std::string(cwd) + "/" + path;
}
} // namespace

const char* HostOptions::usage()
{
    // One literal made of adjacent pieces, so each line needs its own \n. The defaults and limits
    // in it are typed by hand and must be kept in step with parse and with the members' initial
    // values.
    return "usage: voxelheim [OPTION]...\n"
           "Runs the Voxelheim client from its login screen: in an OpenGL window on the display,\n"
           "or headless.\n"
           "\n"
           "Drawing and running:\n"
           "  --headless          no window: draw off-screen on Irrlicht's software driver (Burnings),\n"
           "                      for screenshots and scripts on a machine without a display\n"
           "  --null              the null driver: no pixels at all, the game's logic only\n"
           "  --size WxH          the frame in pixels (default 1334x750: the window, or the headless\n"
           "                      frame); the screens keep their design width of 1334 points\n"
           "  --frames N          run N frames, then exit; without it the run lasts until the\n"
           "                      window is closed (or SIGINT/SIGTERM)\n"
           "  --screenshot FILE   write the last frame as a PNG file at exit (FILE ends in .png,\n"
           "                      in a folder that exists and is writable)\n"
           "  --script FILE       play a script of touches, typing, waits and screenshots (below);\n"
           "                      the run ends with it, exit status 3 when a line fails\n"
           "\n"
           "Files:\n"
           "  --user-dir DIR      the user folder: settings, accounts' last login, the media and map\n"
           "                      caches, and the log \"voxelheim.log\" (the whole log of the run;\n"
           "                      the terminal shows errors and actions). Default\n"
           "                      $XDG_DATA_HOME/voxelheim, else ~/.local/share/voxelheim\n"
           "  --assets DIR        the resource pack (default: the one built with the program)\n"
           "\n"
           "Settings:\n"
           "  --set KEY=VALUE     a setting over the defaults (repeatable); they hold over what the\n"
           "                      start-up writes. Keys a player needs:\n"
           "                        voxelheim_url=URL          the account service (login, register)\n"
           "                        serverlist_url=URL         the server list\n"
           "                        viewing_range_nodes_max=N  the farthest view, in nodes (start-up\n"
           "                                                   sets 42)\n"
           "                        chat_app_installed=true    the chat app counts as installed: the\n"
           "                                                   screenshot share offers it (shared\n"
           "                                                   pictures go to the user folder's shares/)\n"
           "\n"
           "Development and tests:\n"
           "  --join HOST:PORT    join a game server at once, skipping the login screens; a failed\n"
           "                      join is said with its reason\n"
           "  --name NAME         the account for --join (default \"player\")\n"
           "  --token TOKEN       its login token (default: the setting login_token)\n"
           "  --until-playing     with --join: exit 0 once the world is played, 1 when the join fails\n"
           "                      or --frames run out first\n"
           "  --frame-stats FILE  each frame's period and busy time in FILE; at exit frames, mean fps,\n"
           "                      p50, p95, p99, the longest frame and the count over 50 ms\n"
           "  --help              this text\n"
           "\n"
           "Scripts (--script): one command a line, \"#\" starts a comment; points are design points\n"
           "(1334 wide, origin bottom left):\n"
           "  tap SCREEN WIDGET | tap X Y       a touch on a widget of a shown screen, or at a point\n"
           "  down X Y, move X Y, up X Y        one finger in steps (holds and drags)\n"
           "  key NAME down|up                  a key held or let go (a letter, space, shift)\n"
           "  type TEXT, return                 typing into the focused field, the return key\n"
           "  wait SECONDS, wait-shown SCREEN, wait-hidden SCREEN, wait-playing, wait-drawn\n"
           "  shot FILE                         the next frame as a PNG\n"
           "  rejoin                            leave the world and join the same server again\n"
           "  chat TEXT, tell NAME TEXT         a world chat line (server commands start with /),\n"
           "  reply TEXT                        a private line to NAME, or to the newest partner\n"
           "  wait-chat TEXT                    until a chat line holding TEXT has arrived\n"
           "  frame-stats, memory LABEL         print the frame statistics so far, the resident memory\n"
           "\n"
           "Exit status: 0 on a clean end, 2 for a bad start (a bad option, no display without\n"
           "--headless, a screenshot that cannot be written where asked, no resource pack), 1 for\n"
           "a failed join with --until-playing or a screenshot not written, 3 for a failed script\n"
           "line.\n";
}

// Expects the arguments without the program's name, because element 0 is already read as an
// option. After false, out holds whatever was read up to the error and should not be used; after
// true, error is left as the caller passed it.
bool HostOptions::parse(const std::vector<std::string>& args, HostOptions& out, std::string& error)
{
    // Clears what an earlier parse left in the same object, the collected settings included.
    out = HostOptions();
    // The name has a default, so its value cannot tell whether --name was given; this flag can.
    bool named = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i onto it, so the loop's own step then
        // passes it. With "--frames" at 0 and "60" at 1, into gets "60", i becomes 1 and the loop
        // goes on at 2. A value that looks like an option is still a value: "--name --headless"
        // names the account "--headless". An empty argument counts as missing.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "--headless") {
            out.headless = true;
        } else if (a == "--null") {
            out.null = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so a bad option behind it still gives an error.
            out.help = true;
        } else if (a == "--frames") {
            std::string text;
            if (!value(text))
                return false;
            char* end = nullptr;
            // strtol sets errno on overflow but never clears it, so an old error would otherwise
            // refuse a good number.
            errno = 0;
            const long n = std::strtol(text.c_str(), &end, 10);
            // The end pointer must stand on the closing null: "60" passes, while "60x" stops at
            // the x and is refused. 0 is allowed, but -1, the field's mark for no limit, cannot be
            // typed.
            if (errno != 0 || !end || *end != '\0' || n < 0) {
                error = "--frames needs a whole number of frames, not \"" + text + "\"";
                return false;
            }
            out.frames = n;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot))
                return false;
            // Five characters are the least that leave a name before ".png", and testing the size
            // first keeps the subtraction from wrapping. The comparison is case-sensitive, so
            // "a.PNG" is refused.
            if (out.screenshot.size() < 5 || out.screenshot.compare(out.screenshot.size() - 4, 4, ".png") != 0) {
                error = "--screenshot writes a PNG file: its name must end in \".png\", not \"" + out.screenshot + "\"";
                return false;
            }
        } else if (a == "--size") {
            std::string text;
            if (!value(text))
                return false;
            int w = 0, h = 0;
            char rest = 0;
            // The trailing %c is there to catch extra text: "800x600" fills two fields and passes,
            // "800x600p" fills three and "800" only one, and both of those fail.
            if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &rest) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"" + text + "\"";
                return false;
            }
            out.width = w;
            out.height = h;
        } else if (a == "--user-dir") {
            if (!value(out.userDir))
                return false;
        } else if (a == "--assets") {
            if (!value(out.assets))
                return false;
        } else if (a == "--join") {
            std::string address;
            if (!value(address))
                return false;
            // Splitting at the last colon leaves the colons of an IPv6 address to the host:
            // "[::1]:30000" gives "[::1]" and port 30000, and the brackets are then taken off.
            // Without a colon both parts stay empty and the check below refuses the address.
            const size_t colon = address.rfind(':');
            std::string host = colon == std::string::npos ? "" : address.substr(0, colon);
            if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
            const std::string portText = colon == std::string::npos ? "" : address.substr(colon + 1);
            char* end = nullptr;
            errno = 0;
            // An empty port text skips strtol, so end stays null; the check below must test for
            // that before it reads *end.
            const long port = portText.empty() ? 0 : std::strtol(portText.c_str(), &end, 10);
            if (host.empty() || portText.empty() || errno != 0 || !end || *end != '\0' || port < 1 || port > 65535) {
                error = "--join needs HOST:PORT with a port from 1 to 65535, not \"" + address + "\"";
                return false;
            }
            out.joinHost = host;
            out.joinPort = static_cast<int>(port);
        } else if (a == "--name") {
            if (!value(out.name))
                return false;
            named = true;
        } else if (a == "--until-playing") {
            out.untilPlaying = true;
        } else if (a == "--set") {
            std::string kv;
            if (!value(kv))
                return false;
            // The first "=" splits, so a value may contain more of them: "k=a=b" sets k to "a=b".
            // An empty value is accepted, an empty key is not.
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set needs KEY=VALUE, not \"" + kv + "\"";
                return false;
            }
            // Pairs are kept in the order typed, repeated keys included.
            out.settings.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "--script") {
            if (!value(out.script))
                return false;
        } else if (a == "--frame-stats") {
            if (!value(out.frameStats))
                return false;
        } else if (a == "--token") {
            if (!value(out.token))
                return false;
        } else {
            // A word without dashes ends here too, as there are no positional arguments.
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (out.headless && out.null) {
        error = "--headless and --null exclude each other";
        return false;
    }
    // --until-playing is named first when both were given without --join. A --token without --join
    // is accepted.
    if (out.joinHost.empty() && (out.untilPlaying || named)) {
        error = std::string(out.untilPlaying ? "--until-playing" : "--name") + " needs --join HOST:PORT";
        return false;
    }
    if (out.null && !out.screenshot.empty()) {
        error = "--screenshot needs pixels: it cannot go with --null";
        return false;
    }
    // Only the user folder is made absolute; the other paths stay as typed.
    out.userDir = absolute(out.userDir);
    return true;
}
