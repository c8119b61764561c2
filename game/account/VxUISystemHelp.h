#pragma once
// "system_help": the game's help page, at the address of the last player record,
// in an embedded web view (VxUIWebPage). Only http and https addresses are loaded or
// followed: a server-given address never opens a file or runs a script.
//
// GL thread only.

#include "VxUIWebPage.h"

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
