#pragma once
// Opening an address outside the program (the system browser) through a replaceable handler.
//
// Only http and https addresses to a plain host name (letters, digits, dots and dashes, an
// optional port; no user part, no blanks, quotes or control characters anywhere, at most 2048
// bytes) are handed to the handler; anything else (file:, javascript:, custom schemes,
// "http://a.example@b.example/") is refused and logged, because the addresses come from
// servers and settings.
// Without a handler every address is refused and logged: the host installs one (for example a
// launcher that passes the address as a single argument, never through a shell).
//
// Threads: the handler is guarded by a mutex; openURL may be called from any thread and runs
// the handler on the calling thread.

#include <functional>
#include <string>

namespace e2d {

class UrlOpener {
public:
    // Returns whether the address was opened.
    using Handler = std::function<bool(const std::string& url)>;

    static bool openURL(const std::string& url);
    static void setHandler(Handler handler);
    // Back to the default: refuse and log.
    static void resetHandler();
    // Whether the address may be opened: http or https (any letter case) and a valid host.
    static bool isOpenable(const std::string& url);
    // Whether what follows the scheme's "//" starts with a plain host (and port).
    static bool hasValidHost(const std::string& afterScheme);
    static constexpr size_t kMaxLength = 2048;
};

} // namespace e2d
