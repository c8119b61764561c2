/*
 * Adds a closing button to the shared web page and supplies the help address; the button closes
 * only when the web view exists.
 */
#include "VxUISystemHelp.h"

#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_help(VxUISystemHelp::kName, vxScreenFactory<VxUISystemHelp>);
} // namespace

void VxUISystemHelp::onInit()
{
    VxUIWebPage::onInit();
    addEventHandler("notice_ok", [this](void*) {
        if (webView())
            close();
    });
}

std::string VxUISystemHelp::address() const
{
    const auto* info = savedPlayerInfo();
    return info ? info->helpurl() : std::string();
}
