#include "VxUIGetAward.h"

#include "VxAccountHost.h"
#include "VxAccountReply.h"
#include "VxSdkConnect.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"

#include "packet_toclient.pb.h"

#include "Settings.h"
#include "services/HttpClient.h"
#include "services/Log.h"

namespace {

const VxUIBaseRegisterInstance s_award(VxUIGetAward::kName, vxScreenFactory<VxUIGetAward>);

const proto::PROTO_TOCLIENT_PLAYERINFO* savedPlayerInfo()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>();
}

} // namespace

void VxUIGetAward::onInit()
{
    AddEditBox("get_award_code", 3, 6);
    addEventHandler("get_award", [this](void*) { redeem(); });
}

std::string VxUIGetAward::awardUrl(const std::string& code)
{
    const proto::PROTO_TOCLIENT_PLAYERINFO* info = savedPlayerInfo();
    if (!info)
        return std::string();
    const proto::PROTO_PLAYER_INFO& player = info->playerinfo();
    return vxAccountUrl(g_settings->get("voxelheim_url"), "bonus/",
                        {{"code", code}, {"sid", std::to_string(player.serverid())}, {"pid", std::to_string(player.pid())}},
                        g_settings->get("game_language"));
}

void VxUIGetAward::redeem()
{
    if (!savedPlayerInfo())
        return;
    const std::string code = getValueString("get_award_code");
    if (code.empty()) {
        postNotification(notes::uiShowMessage, std::string(getStrData("get_award_code_null")));
        return;
    }
    auto request = e2d::HttpRequest::create();
    request->setRequestType(e2d::HttpRequest::Type::GET);
    request->setUrl(awardUrl(code));
    request->setTag("get_award");
    request->setMaxResponseSize(kAccountReplyMaxBytes);
    request->setResponseCallback([](e2d::HttpClient*, e2d::HttpResponse* response) {
        handleReply(readAccountReply(*response));
    });
    VxSdkConnect::httpClient()->send(request);
    postNotification(notes::uiShow, "network_bad");
}

void VxUIGetAward::handleReply(const VxAccountReply& reply)
{
    postNotification(notes::uiHide, "network_bad");
    if (reply.kind == VxAccountReply::Kind::Unreadable) {
        e2d::log("GetParseErro %s\n", reply.error.c_str());
        return;
    }
    if (reply.kind == VxAccountReply::Kind::Ignored)
        return;
    if (reply.kind == VxAccountReply::Kind::Accepted)
        postNotification(notes::uiHide, std::string(kName));
    postNotification(notes::uiShowMessage, reply.msg);
}
