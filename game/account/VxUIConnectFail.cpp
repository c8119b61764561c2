/*
 * Retries the connection from the account and server kept in the settings: the stored server is
 * chosen again, then the old connection is cleared and a new one requested.
 */
#include "VxUIConnectFail.h"

#include "VxAccountHost.h"
#include "VxServerList.h"

#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIBase.h"
#include "ui/VxUINotes.h"

#include "Settings.h"

#include <cstdlib>

namespace connectfail {

void connectWithSettings()
{
    // The four values are copied before clientClear runs, so nothing that call does to the
    // settings can change this attempt.
    const std::string address = g_settings->get("address");
    const int port = std::atoi(g_settings->get("port").c_str());
    const std::string accid = g_settings->get("login_accid");
    const std::string token = g_settings->get("login_token");
    VxAccountHost::get().clientClear(false);
    VxAccountHost::get().connectServer(address, port, accid, token);
}

void showFailureDialog(VxUIBase& dialog)
{
    postNotification(notes::netEnableTouch);
    postNotification(notes::uiHide, "network_bad");
    dialog.playAnimation("connect_delay", true);
}

} // namespace connectfail

void vxReconnectWithStoredAccount()
{
    const std::vector<Json::Value> list = VxAccountHost::get().getServerList();
    if (g_settings->get("login_accid").empty())
        return;
    // The entry is chosen before the address and port are checked, so the checks see whatever the
    // choice leaves in the settings.
    const std::string id = g_settings->get("serverlist_id");
    if (!id.empty()) {
        if (const Json::Value* entry = ServerList::findEntryById(list, id))
            ServerList::chooseEntry(*entry);
    }
    if (g_settings->get("login_token").empty() || g_settings->get("address").empty() || g_settings->get("port").empty())
        return;
    connectfail::connectWithSettings();
}
