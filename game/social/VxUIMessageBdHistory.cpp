/*
 * Shows the visit log of a home from the saved packet and opens a private chat from a visitor's
 * head. onShow() draws what is already saved and then asks the server for a new log, whose arrival
 * runs refreshUI() again. Rows are made by fillRow() as they load, and it looks the packet up anew
 * for each row.
 */
#include "VxUIMessageBdHistory.h"

#include "social/SocialScreens.h"
#include "social/VxSocialNotes.h"
#include "social/store/VxChatMgr.h"

#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMessageBdHistory::kName, vxScreenFactory<VxUIMessageBdHistory>);

const proto::PROTO_TOCLIENT_HOME_LOG* savedLog()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_HOME_LOG>();
}

// Gives 0 while no player info is saved.
int localPlayerId()
{
    const auto* info = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>();
    return info ? info->playerinfo().pid() : 0;
}

} // namespace

void VxUIMessageBdHistory::onInit()
{
    observe(notes::toClientHomeLog, [this] { refreshUI(); });
}

void VxUIMessageBdHistory::onShow()
{
    // The saved log is drawn first, so the player sees rows while the request is under way.
    refreshUI();
    social::withClient([](Client& client) { client.sendHomeLog(); });
    if (const auto* home = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_HOME>())
        setShown("btn_report", !home->playername().empty());
}

void VxUIMessageBdHistory::refreshUI()
{
    auto* view = find<e2d::ui::ScrollView>("scroll_list");
    // The log's note can also arrive while the window is closed; nothing is drawn then.
    if (!UIisVisible() || !view)
        return;
    // Cleared before the packet is tested, so a missing log leaves an empty list and no old rows.
    view->removeAllChildren(true);
    view->jumpToTop();
    const proto::PROTO_TOCLIENT_HOME_LOG* log = savedLog();
    if (!log)
        return;
    scheduleScrollListLoad(
        kLoadKey, "scroll_list", "panel_member2", 1, log->logs_size(), 0, kFirstRows, nullptr,
        [this](int index, e2d::ui::Widget* row) { fillRow(index, row); }, nullptr, true);
}

void VxUIMessageBdHistory::fillRow(int index, e2d::ui::Widget* row)
{
    const proto::PROTO_TOCLIENT_HOME_LOG* log = savedLog();
    // The row count was fixed when loading was scheduled. If a shorter log has replaced it since,
    // the late indices stop here.
    if (!log || index < 0 || index >= log->logs_size())
        return;
    // A copy, because the tap handler below keeps it and may run after the packet has been
    // replaced.
    const proto::PROTO_HOME_LOG entry = log->logs(index);
    // A row keeps no template name: the next row is cloned from the template, not from it.
    row->setName("panel_member2_" + std::to_string(index));
    if (auto* head = dynamic_cast<e2d::ui::Widget*>(_getNodeByName("image_head", row))) {
        social::placeIcon(head, social::headIcon(entry.icon()), 0.8f, "head");
        social::onRelease(head, [this, entry] {
            if (entry.pid() == localPlayerId())
                return;
            // The icon is text holding a decimal number: "12" gives 12, and text that doesn't
            // start with a number gives 0.
            const auto head16 = static_cast<int16_t>(std::strtol(entry.icon().c_str(), nullptr, 10));
            // The visitor is entered among the latest chats before the friends window is shown and
            // told to open its chat.
            VxChatMgr::getInstance()->addLatestChat(entry.name(), head16, entry.pid());
            postNotification(notes::uiShow, "friends");
            postNotification(notes::uiFriendChat);
            hide();
        });
    }
    if (e2d::Node* msg = _getNodeByName("text_msg", row))
        setNodevalueRichText(msg, entry.msg(), true);
    if (e2d::Node* name = _getNodeByName("text_name", row))
        setNodeValue(name, entry.name());
}
