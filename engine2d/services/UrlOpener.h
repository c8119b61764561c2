#pragma once
// Opening an address outside the program (the system browser) through a replaceable handler.
//
// Only http and https addresses are handed to the handler; anything else (file:, javascript:,
// custom schemes) is refused and logged, because the addresses come from servers and settings.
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
    // Whether the address has a scheme that may be opened (http or https, any letter case).
    static bool isOpenable(const std::string& url);
};

} // namespace e2d
