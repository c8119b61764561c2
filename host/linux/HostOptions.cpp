#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

namespace {
// The folders are searched from the asset root, so a relative one is taken from the working
// folder here.
std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}
} // namespace

const char* HostOptions::usage()
{
    return "usage: voxelheim [--headless | --null] [--frames N] [--screenshot FILE] [--user-dir DIR]\n"
           "                 [--assets DIR] [--set KEY=VALUE]... [--script FILE] [--frame-stats FILE]\n"
           "                 [--join HOST:PORT [--name NAME] [--token TOKEN] [--until-playing]]\n"
           "  --script FILE      play a script of touches, typing, waits and screenshots\n"
           "  --join HOST:PORT   join a game server directly (development: no login screens; the\n"
           "                     token is --token, else the setting login_token)\n"
           "  --until-playing    exit 0 once playing, 1 if --frames run out or the join fails\n"
           "  --frame-stats FILE each frame's period and busy time to FILE; the statistics at exit\n";
}

bool HostOptions::parse(const std::vector<std::string>& args, HostOptions& out, std::string& error)
{
    out = HostOptions();
    bool named = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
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
            out.help = true;
        } else if (a == "--frames") {
            std::string text;
            if (!value(text))
                return false;
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(text.c_str(), &end, 10);
            if (errno != 0 || !end || *end != '\0' || n < 0) {
                error = "--frames needs a whole number of frames, not \"" + text + "\"";
                return false;
            }
            out.frames = n;
        } else if (a == "--screenshot") {
            if (!value(out.screenshot))
                return false;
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
            const size_t colon = address.rfind(':');
            std::string host = colon == std::string::npos ? "" : address.substr(0, colon);
            if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
                host = host.substr(1, host.size() - 2);
            const std::string portText = colon == std::string::npos ? "" : address.substr(colon + 1);
            char* end = nullptr;
            errno = 0;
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
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set needs KEY=VALUE, not \"" + kv + "\"";
                return false;
            }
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
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (out.headless && out.null) {
        error = "--headless and --null exclude each other";
        return false;
    }
    if (out.joinHost.empty() && (out.untilPlaying || named)) {
        error = std::string(out.untilPlaying ? "--until-playing" : "--name") + " needs --join HOST:PORT";
        return false;
    }
    if (out.null && !out.screenshot.empty()) {
        error = "--screenshot needs pixels: it cannot go with --null";
        return false;
    }
    out.userDir = absolute(out.userDir);
    return true;
}
