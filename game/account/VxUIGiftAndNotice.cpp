#include "VxUIGiftAndNotice.h"

#include "VxAccountHost.h"
#include "VxAccountReply.h"
#include "VxSdkConnect.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"

#include "Settings.h"
#include "services/HttpClient.h"
#include "services/Log.h"
#include "services/UrlOpener.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_award(VxUIGetAward::kName, vxScreenFactory<VxUIGetAward>);
const VxUIBaseRegisterInstance s_notice(VxUISystemNotice::kName, vxScreenFactory<VxUISystemNotice>);

const proto::PROTO_TOCLIENT_PLAYERINFO* savedPlayerInfo()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>(36);
}

} // namespace

// ---- gift code ----------------------------------------------------------------------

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
        postNotification("game.ui.showmessage", std::string(getStrData("get_award_code_null")));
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
    postNotification("game.ui.show", std::string("network_bad"));
}

void VxUIGetAward::handleReply(const VxAccountReply& reply)
{
    postNotification("game.ui.hide", std::string("network_bad"));
    if (reply.kind == VxAccountReply::Kind::Unreadable) {
        e2d::log("GetParseErro %s\n", reply.error.c_str());
        return;
    }
    if (reply.kind == VxAccountReply::Kind::Ignored)
        return;
    if (reply.kind == VxAccountReply::Kind::Accepted)
        postNotification("game.ui.hide", std::string(kName));
    postNotification("game.ui.showmessage", reply.msg);
}

// ---- system notice ---------------------------------------------------------------------

void VxUISystemNotice::onInit()
{
    addObserver("game.ui.open_system_notice", [this](void*) { openNotice(); }, this);
    addEventHandler("goto_url", [](void*) { e2d::UrlOpener::openURL(g_settings->get("webview_sys_notice_url")); });
}

void VxUISystemNotice::openNotice()
{
    ui::Widget* link = dynamic_cast<ui::Widget*>(getNodeByName("url_btn"));
    if (!link)
        return;
    link->setVisible(false);
    const Json::Value& document = VxAccountHost::get().getJsonValueList();
    const Json::Value news = document.isObject() ? document["news2"] : Json::Value();
    if (!news.isObject())
        return;
    auto text = [&news](const char* member) { return news[member].isString() ? news[member].asString() : std::string(); };
    const std::string url = text("news_url");
    if (!url.empty()) {
        g_settings->set("webview_sys_notice_url", url);
        link->setVisible(true);
    }
    setValueRichText("news_title", text("news_title"), false);
    auto* view = dynamic_cast<ui::ScrollView*>(getNodeByName("scrollview_text"));
    auto* body = dynamic_cast<ui::Text*>(getNodeByName("news_body"));
    if (!view || !body)
        return;
    const float width = view->getContentSize().width;
    body->setTextAreaSize(e2d::Size(width - 30, 0));
    body->setString(text("news_body"));
    const e2d::Size rendered = body->getVirtualRendererSize();
    body->setContentSize(e2d::Size(body->getContentSize().width, rendered.height));
    view->setInnerContainerSize(e2d::Size(width, rendered.height + 10));
    view->jumpToTop();
    const float containerHeight = view->getInnerContainer()->getContentSize().height;
    body->setPosition(body->getPosition().x, containerHeight - (1 - body->getAnchorPoint().y) * rendered.height);
    createRichText(body, text("news_body"), false);
    show();
}
