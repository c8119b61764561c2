// The account service requests of VxSdkConnect: login, registration, the channel-login
// lookups, logout, password change and guest binding, and the handling of their replies.

#include "VxSdkConnect.h"

#include "VxAccountReply.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "VxAccountNotes.h"
#include "ui/VxUINotes.h"

#include "Settings.h"
#include "base/Director.h"
#include "base/Scheduler.h"
#include "services/HttpClient.h"
#include "services/Log.h"
#include "services/UserDefault.h"

#include <functional>
#include <memory>

std::string VxSdkConnect::s_platform;
std::string VxSdkConnect::s_devtoken;

namespace {

e2d::HttpClient* g_client = nullptr;

// The owner of the resend timers on the director's scheduler.
const char g_retryTarget = 0;
unsigned g_nextRetry = 0;

constexpr size_t kRetries = sizeof(VxSdkConnect::kRetryPauses) / sizeof(VxSdkConnect::kRetryPauses[0]);

// One account request: what it sends and what its reply does.
struct AccountCall {
    std::string path;
    VxQuery query;
    std::string tag;
    // Channel logins tell the player when the reply cannot be read.
    bool channelLogin = false;
    // Runs for a successful reply that carries the account record.
    std::function<void(const VxAccountReply&)> onAccepted;
};

std::string dev()
{
    return g_settings->get("login_dev");
}

void postLoginRecord(const VxNote<std::vector<std::string>>& notification, const std::string& kind, const std::string& name,
                     const std::string& accid, const std::string& token)
{
    std::vector<std::string> record{kind, name, accid, token};
    postNotification(notification, record);
}

void handleReply(const AccountCall& call, const VxAccountReply& reply)
{
    postNotification(notes::uiHide, "network_bad");
    switch (reply.kind) {
    case VxAccountReply::Kind::Unreadable:
        e2d::log("GetParseErro %s\n", reply.error.c_str());
        if (call.channelLogin)
            postNotification(notes::uiShowMessage, std::string(getStrData("login_fail_relogin")));
        return;
    case VxAccountReply::Kind::Ignored:
        return;
    case VxAccountReply::Kind::Refused:
        postNotification(notes::uiShowMessage, reply.msg);
        return;
    case VxAccountReply::Kind::Accepted:
        if (reply.hasRecord && call.onAccepted)
            call.onAccepted(reply);
        return;
    }
}

// The exchange failed for good: the wait screen goes and the player is told.
void giveUp()
{
    postNotification(notes::uiHide, "network_bad");
    postNotification(notes::uiShowMessage, std::string(getStrData("login_fail_relogin")));
}

void sendAccountCall(std::shared_ptr<const AccountCall> call)
{
    auto request = e2d::HttpRequest::create();
    request->setRequestType(e2d::HttpRequest::Type::GET);
    request->setUrl(vxAccountUrl(g_settings->get("voxelheim_url"), call->path, call->query,
                                 g_settings->get("game_language")));
    request->setTag(call->tag);
    request->setMaxResponseSize(kAccountReplyMaxBytes);
    auto tries = std::make_shared<size_t>(0);
    request->setResponseCallback([call, tries](e2d::HttpClient* client, e2d::HttpResponse* response) {
        // An oversized reply is an answer too, an unreadable one: sending again would only
        // fetch it again.
        if (response->isSucceed() || response->isTooLarge()) {
            handleReply(*call, readAccountReply(*response));
            return;
        }
        e2d::log("account request %s failed: %s", call->tag.c_str(), response->getErrorBuffer().c_str());
        if (*tries >= kRetries) {
            giveUp();
            return;
        }
        const float pause = VxSdkConnect::kRetryPauses[(*tries)++];
        // The timer holds the request; the client may be another one by then.
        std::shared_ptr<e2d::HttpRequest> again = response->getHttpRequest();
        const std::string key = "account_retry_" + std::to_string(g_nextRetry++);
        e2d::Scheduler* scheduler = e2d::Director::getInstance()->getScheduler();
        scheduler->schedule(
            [again, key](float) {
                e2d::Director::getInstance()->getScheduler()->unschedule(key, &g_retryTarget);
                VxSdkConnect::httpClient()->send(again);
            },
            &g_retryTarget, pause, 0, pause, false, key);
    });
    VxSdkConnect::httpClient()->send(request);
    postNotification(notes::uiShow, "network_bad");
}

// Keeps a whole account the service handed back in the user defaults; false (nothing kept)
// when a field is empty.
bool storeAccount(const VxAccountReply& r)
{
    if (r.name.empty() || r.accid.empty() || r.token.empty())
        return false;
    e2d::UserDefault* defaults = e2d::UserDefault::getInstance();
    defaults->setStringForKey("login_name", r.name);
    defaults->setStringForKey("login_accid", r.accid);
    defaults->setStringForKey("login_token", r.token);
    return true;
}

void send(AccountCall call)
{
    sendAccountCall(std::make_shared<const AccountCall>(std::move(call)));
}

} // namespace

constexpr float VxSdkConnect::kRetryPauses[];

void VxSdkConnect::setHttpClient(e2d::HttpClient* client)
{
    g_client = client;
}

e2d::HttpClient* VxSdkConnect::httpClient()
{
    return g_client ? g_client : e2d::HttpClient::getInstance();
}

void VxSdkConnect::VXLoginStart(const std::string& user, const std::string& code)
{
    AccountCall call;
    call.path = "login/";
    call.query = {{"ver", "mx"}, {"user", user}, {"code", code}, {"platform", "vx"}, {"dev", dev()}};
    call.tag = "vx_accid";
    call.onAccepted = [](const VxAccountReply& r) {
        postLoginRecord(notes::uiLoginState, "vx", r.name, r.accid, r.token);
    };
    send(std::move(call));
}

void VxSdkConnect::VXRegister(const std::string& user, const std::string& pwd, int guest)
{
    AccountCall call;
    call.path = "reg/";
    call.query = {{"user", user}, {"pwd", pwd}, {"dev", dev()}};
    if (guest == 1)
        call.query.emplace_back("guest", "1");
    call.tag = "vx_reg";
    const bool isGuest = guest == 1;
    call.onAccepted = [isGuest](const VxAccountReply& r) {
        postLoginRecord(isGuest ? notes::uiLoginState : notes::uiLoginRegisterCall,
                        isGuest ? "guest" : "vx", r.name, r.accid, r.token);
    };
    send(std::move(call));
}

void VxSdkConnect::GetLoginId6172(const std::string& code, const std::string& user)
{
    AccountCall call;
    call.path = "login/";
    call.query = {{"platform", "6172"}, {"user", user}, {"code", code}, {"ver", "mx"}, {"dev", dev()}};
    call.tag = "qh_accid";
    call.channelLogin = true;
    // Portal accounts are shown by the portal's number, not by the reply's name.
    call.onAccepted = [](const VxAccountReply& r) {
        postLoginRecord(notes::uiLoginState, "6172", "6172", r.accid, r.token);
    };
    send(std::move(call));
}

void VxSdkConnect::QHGetLoginId(const char* code, const char* user, const char* platform)
{
    const std::string codeText = code ? code : "";
    const std::string userText = user ? user : codeText;
    const std::string platformText = platform ? platform : "qh";
    AccountCall call;
    call.path = "login/";
    call.query = {{"ver", "mx"},      {"user", userText},         {"code", codeText},
                  {"platform", platformText}, {"dev", dev()}, {"devtype", "android"},
                  {"devtoken", s_devtoken}};
    call.tag = "qh_accid";
    call.channelLogin = true;
    call.onAccepted = [platformText](const VxAccountReply& r) {
        std::string shown = r.name;
        if (platformText == "zsdkkm")
            shown = "KM";
        else if (platformText == "zsdkqh")
            shown = "talkly";
        postLoginRecord(notes::uiLoginState, platformText, shown, r.accid, r.token);
    };
    send(std::move(call));
}

void VxSdkConnect::GameLogout()
{
    AccountCall call;
    call.path = "logout/";
    call.query = {{"dev", dev()}};
    call.tag = "game_logout";
    send(std::move(call));
}

void VxSdkConnect::gamePwdModify(const std::string& code, const std::string& newpwd)
{
    const std::string user = g_settings->get("login_name");
    if (user.empty())
        return;
    AccountCall call;
    call.path = "newpwd/";
    call.query = {{"code", code}, {"dev", dev()}, {"user", user}, {"newpwd", newpwd}};
    call.tag = "vx_pwd_modify";
    call.onAccepted = [](const VxAccountReply& r) {
        if (storeAccount(r))
            postNotification(notes::uiPswModifyOk);
    };
    send(std::move(call));
}

void VxSdkConnect::gameAccountBinding(const std::string& user, const std::string& pwd)
{
    const std::string accid = g_settings->get("login_accid");
    const std::string token = g_settings->get("login_token");
    if (accid.empty() || token.empty())
        return;
    AccountCall call;
    call.path = "guestbind/";
    call.query = {{"accid", accid}, {"token", token}, {"user", user}, {"pwd", pwd}, {"dev", dev()}};
    call.tag = "vx_account_binding";
    call.onAccepted = [](const VxAccountReply& r) {
        if (!storeAccount(r))
            return;
        e2d::UserDefault* defaults = e2d::UserDefault::getInstance();
        defaults->setStringForKey("login_model", "vx");
        defaults->setBoolForKey("GAME_LOGIN_STASION", false);
        defaults->setStringForKey("login_name_guest", "");
        defaults->setStringForKey("login_accid_guest", "");
        defaults->setStringForKey("login_token_guest", "");
        postNotification(notes::uiAccountBindingOk);
    };
    send(std::move(call));
}
