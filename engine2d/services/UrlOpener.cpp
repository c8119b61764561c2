/*
 * Checks an address by its text alone and passes it to an installed handler, which runs on the
 * caller's thread. The check comes first, so a refused address never reaches the handler, and a
 * missing or throwing handler counts as not opened. The handler is the only shared state and sits
 * behind a mutex.
 */
#include "services/UrlOpener.h"

#include "services/Log.h"

#include <mutex>
#include <strings.h>

namespace e2d {
namespace {

std::mutex& handlerMutex() {
    static std::mutex m;
    return m;
}
UrlOpener::Handler& handler() {
    static UrlOpener::Handler h;
    return h;
}

} // namespace

bool UrlOpener::isOpenable(const std::string& url) {
    auto hasScheme = [&](const char* scheme, size_t n) {
        return url.size() > n && ::strncasecmp(url.c_str(), scheme, n) == 0;
    };
    size_t start = 0;
    if (hasScheme("http://", 7))
        start = 7;
    else if (hasScheme("https://", 8))
        start = 8;
    else
        return false;
    return url.size() <= kMaxLength && hasValidHost(url.substr(start));
}

bool UrlOpener::hasValidHost(const std::string& rest) {
    // Nothing a launcher could take for a separator or an option, anywhere in the address.
    for (unsigned char c : rest)
        if (c <= ' ' || c == 0x7f || c == '\\' || c == '"' || c == '\'' || c == '`')
            return false;
    const std::string authority = rest.substr(0, rest.find_first_of("/?#"));
    // A user part ("trusted.example@elsewhere.example") hides the host the address really names.
    if (authority.empty() || authority.find('@') != std::string::npos)
        return false;
    // Without a colon this is npos and the whole authority becomes the host. The first colon
    // splits, so for "[::1]" the host is "[", which the letter check below refuses.
    const size_t colon = authority.find(':');
    const std::string host = authority.substr(0, colon);
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-' || host.back() == '.' ||
        host.back() == '-' || host.find("..") != std::string::npos)
        return false;
    for (char c : host)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
            return false;
    if (colon != std::string::npos) {
        const std::string port = authority.substr(colon + 1);
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
            return false;
    }
    return true;
}

bool UrlOpener::openURL(const std::string& url) {
    if (!isOpenable(url)) {
        e2d::log("openURL: refused an address that is not http or https to a plain host name");
        return false;
    }
    Handler h;
    {
        // The handler is copied out and called after the lock is released, so it may replace
        // itself through setHandler without deadlock, and a slow one blocks no other caller.
        std::lock_guard<std::mutex> lock(handlerMutex());
        h = handler();
    }
    if (!h) {
        e2d::log("openURL: no handler installed; not opening %s", url.c_str());
        return false;
    }
    // Exceptions stop here: the caller sees a failed open as false, whatever the handler throws.
    try {
        return h(url);
    } catch (const std::exception& e) {
        e2d::log("openURL: handler failed: %s", e.what());
    } catch (...) {
        e2d::log("openURL: handler failed");
    }
    return false;
}

void UrlOpener::setHandler(Handler h) {
    std::lock_guard<std::mutex> lock(handlerMutex());
    handler() = std::move(h);
}

void UrlOpener::resetHandler() { setHandler(nullptr); }

} // namespace e2d
