#pragma once
// "system_wiki": the game's wiki page, at the address of the last player record,
// in an embedded web view (VxUIWebPage). Only http and https addresses are loaded or
// followed: a server-given address never opens a file or runs a script.
//
// GL thread only.

#include "VxUIWebPage.h"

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
