// The login screen's server choice, its loading indicator and retry, the device identity and
// the version text.

#include "VxUILogin.h"

#include "VxAccountHost.h"
#include "VxSdkConnect.h"
#include "VxServerList.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxMd5.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxRandom.h"
#include "app/core/VxStringUtil.h"
#include "app/core/VxWallClock.h"
#include "VxAccountNotes.h"
#include "world/VxWorldNotes.h"

#include "Settings.h"
#include "services/Log.h"
#include "services/UserDefault.h"

#include <cstdio>

using e2d::Node;

namespace {

const char* const kServerUpdateKey = "SERVER_UPDATE";
constexpr float kLoadingIndicatorDelay = 0.8f;
const char* const kDefaultVersion = "1.2.2";

e2d::UserDefault* defaults()
{
    return e2d::UserDefault::getInstance();
}

void setVisible(Node* node, bool visible)
{
    if (node)
        node->setVisible(visible);
}

} // namespace

void VxUILogin::initVersionAndServerList()
{
    const std::string version = VxAccountHost::get().getGameCurVersion();
    setValue("text_version", version.empty() ? std::string(kDefaultVersion) : version);
    defaults()->setStringForKey("game_version", version);
    addObserver(notes::uiRefreshServerList, [this](const std::vector<Json::Value>&) { RefreshServerlist(); }, this);
    if (VxAccountHost::get().getServerList().empty()) {
        loadServerList();
        postNotification(notes::uiServerListRefresh);
    } else {
        RefreshServerlist();
    }
}

void VxUILogin::registerServerObservers()
{
    addObserver(notes::loginUiUpdateServe, [this] { UpdateServe(); }, this);
    addObserver(notes::uiLoadServerFail,
                [this] {
                    loadServerFinish();
                    if (m_pUINode)
                        setVisible(getNodeByName("panel_reset"), true);
                },
                this);
    auto loaded = [this] {
        loadServerFinish();
        setVisible(getNodeByName("panel_reset"), false);
    };
    addObserver(notes::uiLoadNotifSuccess, loaded, this);
    addObserver(notes::uiLoadNotifFail, loaded, this);
    addObserver(notes::uiLoginVersionUpdate, [this](const char* text) { versionUpdate(text ? text : ""); }, this);
}

void VxUILogin::initDeviceIdentity()
{
    const std::string saved = defaults()->getStringForKey("login_dev");
    if (!saved.empty()) {
        g_settings->set("login_dev", saved);
        return;
    }
    std::string identity = VxSdkConnect::getIDFA();
    if (identity.empty()) {
        char buffer[128];
        const long seconds = static_cast<long>(VxWallClock::nowMicroseconds() / 1000000);
        const int random = static_cast<int>(VxRandom::getInstance().next() >> 1);
        std::snprintf(buffer, sizeof(buffer), "%s_%d_%ld", "android", random, seconds);
        identity = md5(buffer);
    }
    // The identity stands for the device at the account service: it is not written out.
    e2d::logTrace(" VxUILogin::onInit_md5dev_%s", "<set>");
    defaults()->setStringForKey("login_dev", identity);
    g_settings->set("login_dev", identity);
}

void VxUILogin::loadServerList()
{
    if (!m_pUINode)
        return;
    m_pUINode->unschedule(kServerUpdateKey);
    m_serverListLoading = true;
    m_pUINode->schedule(
        [this](float) {
            if (!m_pUINode)
                return;
            m_pUINode->unschedule(kServerUpdateKey);
            if (m_serverListLoading)
                setVisible(getNodeByName("panel_reset_0"), true);
        },
        kLoadingIndicatorDelay, kServerUpdateKey);
}

void VxUILogin::loadServerFinish()
{
    setVisible(getNodeByName("panel_reset_0"), false);
    m_serverListLoading = false;
}

void VxUILogin::choose(const Json::Value& entry)
{
    setValue("text_serve_name", ServerList::entryText(entry, "name"));
    ServerList::chooseEntry(entry);
}

void VxUILogin::RefreshServerlist()
{
    loadServerFinish();
    if (!m_pUINode)
        return;
    const std::vector<Json::Value> list = VxAccountHost::get().getServerList();
    const std::string savedId = g_settings->get("serverlist_id");
    if (!savedId.empty()) {
        const Json::Value* favourite = nullptr;
        bool found = false;
        for (const Json::Value& entry : list) {
            if (std::to_string(ServerList::entryInt(entry, "id")) == savedId) {
                choose(entry);
                found = true;
                break;
            }
            if (!favourite && ServerList::entryInt(entry, "mylike") != 0 &&
                !ServerList::entryText(entry, "name").empty())
                favourite = &entry;
        }
        if (!found && getValueString("text_serve_name").empty() && favourite &&
            !ServerList::entryAddress(*favourite).empty())
            choose(*favourite);
    } else {
        for (const Json::Value& entry : list) {
            if (ServerList::entryInt(entry, "mylike") != 0) {
                choose(entry);
                break;
            }
        }
    }
    if (list.empty())
        setValue("text_serve_name", std::string(getStrData("server_maintenance")));
    if (getValueString("text_serve_name").empty() && !list.empty())
        choose(list[VxRandom::getInstance().next() % list.size()]);

    if (defaults()->getBoolForKey("GAME_LOGIN_STASION", false) && m_loggedIn) {
        setValue("check_accect", 1);
        m_agreementAccepted = true;
        VxAccountHost& host = VxAccountHost::get();
        if (!host.getShowStartAni()) {
            enterGame();
            host.setAllowEnterGame(false);
        } else {
            host.setAllowEnterGame(true);
        }
    }
}

void VxUILogin::UpdateServe()
{
    const std::string savedId = g_settings->get("serverlist_id");
    if (savedId.empty())
        return;
    if (const Json::Value* entry = ServerList::findEntryById(VxAccountHost::get().getServerList(), savedId))
        setValue("text_serve_name", ServerList::entryText(*entry, "name"));
}

void VxUILogin::versionUpdate(const std::string& version)
{
    if (version.find('.') == std::string::npos)
        return;
    std::vector<std::string> pieces;
    splitAllChar(pieces, version, ".");
    // The first three numbers with the dots between them; a shorter text shows what it has.
    std::string shown;
    for (size_t i = 0; i < pieces.size() && i < 5; ++i)
        shown += pieces[i];
    setValue("text_version", shown);
    defaults()->setStringForKey("game_version", shown);
}
