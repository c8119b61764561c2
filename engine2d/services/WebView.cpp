/*
 * Logs each request and keeps the address of the latest load in url_, while loadedUrl_ changes
 * only when a finished load is reported. completeLoading() runs a whole navigation through the
 * three notify methods, each of which turns an exception from its callback into a log line instead
 * of passing it on to the host.
 */
#include "services/WebView.h"

#include "services/Log.h"

namespace e2d {

void WebView::loadURL(const std::string& url) {
    url_ = url;
    calls_.push_back("loadURL " + url);
}

void WebView::loadHTMLString(const std::string& /*html*/, const std::string& baseURL) {
    url_ = baseURL;
    calls_.push_back("loadHTMLString");
}

void WebView::loadFile(const std::string& fileName) {
    url_ = fileName;
    calls_.push_back("loadFile " + fileName);
}

void WebView::reload() { calls_.push_back("reload"); }
void WebView::stopLoading() { calls_.push_back("stopLoading"); }
void WebView::evaluateJS(const std::string& js) { calls_.push_back("evaluateJS " + js); }

bool WebView::notifyShouldStartLoading(const std::string& url) {
    std::shared_ptr<Node> keep = weak_from_this().lock();
    // A copy, so the callback may install another one while it runs.
    ShouldStartLoading callback = shouldStart_;
    if (!callback) return true;
    try {
        return callback(this, url);
    } catch (const std::exception& e) {
        e2d::log("WebView: should-start callback failed: %s", e.what());
    } catch (...) {
        e2d::log("WebView: should-start callback failed");
    }
    // Reached only after an exception: the navigation then counts as refused, whereas having no
    // callback allows it.
    return false;
}

void WebView::notifyDidFinishLoading(const std::string& url) {
    std::shared_ptr<Node> keep = weak_from_this().lock();
    // Set before the callback, so getLoadedURL() already gives the new address inside it.
    loadedUrl_ = url;
    LoadingCallback callback = didFinish_;
    if (!callback) return;
    try {
        callback(this, url);
    } catch (const std::exception& e) {
        e2d::log("WebView: did-finish callback failed: %s", e.what());
    } catch (...) {
        e2d::log("WebView: did-finish callback failed");
    }
}

void WebView::notifyDidFailLoading(const std::string& url) {
    std::shared_ptr<Node> keep = weak_from_this().lock();
    LoadingCallback callback = didFail_;
    if (!callback) return;
    try {
        callback(this, url);
    } catch (const std::exception& e) {
        e2d::log("WebView: did-fail callback failed: %s", e.what());
    } catch (...) {
        e2d::log("WebView: did-fail callback failed");
    }
}

bool WebView::completeLoading(bool success) {
    std::shared_ptr<Node> keep = weak_from_this().lock();
    // Copied because should-start may call loadURL() and change url_; the report that follows
    // still names the address that was judged.
    const std::string url = url_;
    if (!notifyShouldStartLoading(url)) return false;
    if (success) notifyDidFinishLoading(url);
    else notifyDidFailLoading(url);
    return true;
}

} // namespace e2d
