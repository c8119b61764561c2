#pragma once
// A web view node. This platform renders no pages: the view records what it is asked to load,
// and the host (or a test) reports how loading went, which raises the view's callbacks:
// should-start (may refuse the navigation), did-finish and did-fail.
//
// Threads: GL thread only.

#include "base/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace e2d {

class WebView : public Node {
public:
    using ShouldStartLoading = std::function<bool(WebView* sender, const std::string& url)>;
    using LoadingCallback = std::function<void(WebView* sender, const std::string& url)>;

    static std::shared_ptr<WebView> create() { return std::make_shared<WebView>(); }

    void loadURL(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL = "");
    void loadFile(const std::string& fileName);
    void reload();
    void stopLoading();
    void evaluateJS(const std::string& js);
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    bool getScalesPageToFit() const { return scalesPageToFit_; }

    // The address last asked for ("" before any load).
    const std::string& getURL() const { return url_; }
    // The address of the page last loaded to its end.
    const std::string& getLoadedURL() const { return loadedUrl_; }

    void setOnShouldStartLoading(ShouldStartLoading callback) { shouldStart_ = std::move(callback); }
    void setOnDidFinishLoading(LoadingCallback callback) { didFinish_ = std::move(callback); }
    void setOnDidFailLoading(LoadingCallback callback) { didFail_ = std::move(callback); }

    // Platform reports. Without a should-start callback every navigation is allowed.
    bool notifyShouldStartLoading(const std::string& url);
    void notifyDidFinishLoading(const std::string& url);
    void notifyDidFailLoading(const std::string& url);
    // Convenience for hosts and tests: runs should-start for the last address asked for, then,
    // when allowed, did-finish (success) or did-fail. Returns whether the navigation was allowed.
    bool completeLoading(bool success);

    // What the view was asked, in order ("loadURL <url>", "loadHTMLString", "loadFile <name>",
    // "reload", "stopLoading", "evaluateJS <js>").
    const std::vector<std::string>& calls() const { return calls_; }

private:
    std::string url_;
    std::string loadedUrl_;
    bool scalesPageToFit_ = false;
    ShouldStartLoading shouldStart_;
    LoadingCallback didFinish_;
    LoadingCallback didFail_;
    std::vector<std::string> calls_;
};

} // namespace e2d
