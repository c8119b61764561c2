#pragma once
// What the reading screens in a web view ("system_wiki", VxUISystemWiKi; "system_help",
// VxUISystemHelp) share: the view made at set-up and the address of the last player record
// they show. Only http and https addresses are loaded or followed: a server-given address
// never opens a file or runs a script.
//
// GL thread only.

#include "ui/VxUIBase.h"

#include <string>

namespace e2d {
class WebView;
}
namespace proto {
class PROTO_TOCLIENT_PLAYERINFO;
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
    // The last player record (command 36), or null.
    static const proto::PROTO_TOCLIENT_PLAYERINFO* savedPlayerInfo();
};
