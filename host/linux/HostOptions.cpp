#include "HostOptions.h"

#include <cerrno>
#include <cstdlib>

const char* HostOptions::usage()
{
    return "usage: voxelheim [--headless | --null] [--frames N] [--screenshot FILE] [--user-dir DIR]\n"
           "                 [--assets DIR] [--set KEY=VALUE]... [--script FILE]\n"
           "                 [--join HOST:PORT [--name NAME] [--token TOKEN]] [--until-playing]\n";
}

bool HostOptions::parse(const std::vector<std::string>& args, HostOptions& out, std::string& error)
{
    out = HostOptions();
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
        } else if (a == "--join") {
            std::string where;
            if (!value(where))
                return false;
            const size_t colon = where.rfind(':');
            char* end = nullptr;
            const long port = colon == std::string::npos ? 0 : std::strtol(where.c_str() + colon + 1, &end, 10);
            if (colon == std::string::npos || colon == 0 || !end || *end != '\0' || port < 1 || port > 65535) {
                error = "--join needs HOST:PORT, not \"" + where + "\"";
                return false;
            }
            out.joinHost = where.substr(0, colon);
            out.joinPort = static_cast<int>(port);
        } else if (a == "--name") {
            if (!value(out.name))
                return false;
        } else if (a == "--token") {
            if (!value(out.token))
                return false;
        } else if (a == "--until-playing") {
            out.untilPlaying = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (out.headless && out.null) {
        error = "--headless and --null exclude each other";
        return false;
    }
    if (out.null && !out.screenshot.empty()) {
        error = "--screenshot needs pixels: it cannot go with --null";
        return false;
    }
    return true;
}
