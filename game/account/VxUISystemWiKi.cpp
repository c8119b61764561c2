/*
 * Supplies the wiki address, empty without a player record, and closes on "notice_ok" whether or
 * not a web view was made.
 */
#include "VxUISystemWiKi.h"

#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_wiki(VxUISystemWiKi::kName, vxScreenFactory<VxUISystemWiKi>);
} // namespace

void VxUISystemWiKi::onInit()
{
    VxUIWebPage::onInit();
    addEventHandler("notice_ok", [this](void*) { close(); });
}

std::string VxUISystemWiKi::address() const
{
    const auto* info = savedPlayerInfo();
    return info ? info->wikiurl() : std::string();
}
