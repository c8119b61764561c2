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
    return hasScheme("http://", 7) || hasScheme("https://", 8);
}

bool UrlOpener::openURL(const std::string& url) {
    if (!isOpenable(url)) {
        e2d::log("openURL: refused an address that is not http or https");
        return false;
    }
    Handler h;
    {
        std::lock_guard<std::mutex> lock(handlerMutex());
        h = handler();
    }
    if (!h) {
        e2d::log("openURL: no handler installed; not opening %s", url.c_str());
        return false;
    }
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
