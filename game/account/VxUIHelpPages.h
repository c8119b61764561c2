#pragma once
// The reading screens:
//
//  - "system_wiki" (VxUISystemWiKi) and "system_help" (VxUISystemHelp): the game's wiki and
//    help pages, at the addresses of the last player record, in an embedded web view. Only
//    http and https addresses are loaded or followed: a server-given address never opens a
//    file or runs a script.
//  - "userprotocol" (VxUIProtocol): the user agreement from a text file shipped with the
//    app, split into pages at two blank lines in a row, turned with "last" and "next".
//
// GL thread only.

#include "ui/VxUIBase.h"

#include <string>
#include <vector>

namespace e2d {
class WebView;
}

// What the two web pages share: the view made at set-up and the address they show.
class VxUIWebPage : public VxUIBase {
public:
    void onInit() override;
    void onShow() override;
    e2d::WebView* webView() const;

protected:
    virtual const char* viewName() const = 0;
    // The address from the player record.
    virtual std::string address() const = 0;
    // Whether a page without an address reports a failed load (the wiki does).
    virtual bool failsWithoutAddress() const = 0;
    void close();
};

class VxUISystemWiKi : public VxUIWebPage {
public:
    static constexpr const char* kName = "system_wiki";
    static constexpr const char* kViewName = "systemWikiWebView";
    void onInit() override;

protected:
    const char* viewName() const override { return kViewName; }
    std::string address() const override;
    bool failsWithoutAddress() const override { return true; }
};

class VxUISystemHelp : public VxUIWebPage {
public:
    static constexpr const char* kName = "system_help";
    static constexpr const char* kViewName = "system_help_webview";
    void onInit() override;

protected:
    const char* viewName() const override { return kViewName; }
    std::string address() const override;
    bool failsWithoutAddress() const override { return false; }
};

class VxUIProtocol : public VxUIBase {
public:
    static constexpr const char* kName = "userprotocol";

    void onInit() override;
    void onShow() override;
    void onHide() override;

    // Shows page n (from 1); nothing outside 1 ..number of pages.
    void settextval(int page);
    // Fills the pages from the file (only while they are empty).
    void readFile(const std::string& path);
    // The pages of an agreement text.
    static std::vector<std::string> splitPages(const std::string& text);

    const std::vector<std::string>& pages() const { return m_pages; }
    int currentPage() const { return m_current; }

private:
    std::vector<std::string> m_pages;
    int m_current = 0;
};
