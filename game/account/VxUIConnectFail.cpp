#include "VxUIConnectFail.h"

#include "VxAccountHost.h"
#include "VxServerList.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxWallClock.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Settings.h"
#include "base/Director.h"
#include "render/GLView.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_notice(VxUIConnectFailNotice::kName, vxScreenFactory<VxUIConnectFailNotice>);
const VxUIBaseRegisterInstance s_continue(VxUIConnectFailContinue::kName, vxScreenFactory<VxUIConnectFailContinue>);
const VxUIBaseRegisterInstance s_networkBad(VxUINetWorkBad::kName, vxScreenFactory<VxUINetWorkBad>);

const char* const kReconnectKey = "reconnection";
const char* const kContinueKey = "reconnection_continue";
const char* const kWelcomeKey = "welcome_vx";
const char* const kCheckKey = "networkblock";

bool serverChangePending()
{
    return Client::s_instance && Client::s_instance->isServerChangePending();
}

void connectWithSettings()
{
    const std::string address = g_settings->get("address");
    const int port = std::atoi(g_settings->get("port").c_str());
    const std::string accid = g_settings->get("login_accid");
    const std::string token = g_settings->get("login_token");
    VxAccountHost::get().clientClear(false);
    VxAccountHost::get().connectServer(address, port, accid, token);
}

// The first show of a failure dialog: touches on, no wait indicator, the waiting animation.
void showFailureDialog(VxUIBase& dialog)
{
    postNotification("game.net.enable.touch");
    postNotification("game.ui.hide", std::string("network_bad"));
    dialog.playAnimation("connect_delay", true);
}

} // namespace

void vxReconnectWithStoredAccount()
{
    const std::vector<Json::Value> list = VxAccountHost::get().getServerList();
    if (g_settings->get("login_accid").empty())
        return;
    const std::string id = g_settings->get("serverlist_id");
    if (!id.empty()) {
        if (const Json::Value* entry = ServerList::findEntryById(list, id))
            ServerList::chooseEntry(*entry);
    }
    if (g_settings->get("login_token").empty() || g_settings->get("address").empty() || g_settings->get("port").empty())
        return;
    connectWithSettings();
}

// ---- the notice dialog --------------------------------------------------------------------

void VxUIConnectFailNotice::onInit()
{
    scheduleAttempt();
    addEventHandler("change_server", [this](void*) {
        if (m_pUINode)
            m_pUINode->stopAllActions();
        hide();
        VxAccountHost::get().clientClear(true);
        if (e2d::Node* exit = getNodeByName("change_server_exit"))
            exit->setVisible(false);
    });
    addObserver("TOCLIENT_ACCESS_DENIED",
                [this](void*) {
                    if (serverChangePending())
                        reconnectServer();
                },
                this);
    addObserver("net.connected", [](void*) {}, this);
    addObserver("net.closed", [](void*) {}, this);
    addObserver("net.connectfailed", [this](void*) { onFailure(); }, this);
    addObserver("net.exceptclosed", [this](void*) { onFailure(); }, this);
    addObserver("game.ui.reconnect_success",
                [this](void*) {
                    m_reconnectCount = 0;
                    if (!m_pUINode)
                        return;
                    m_pUINode->stopAllActions();
                    m_pUINode->scheduleOnce(
                        [this](float) {
                            hide();
                            if (!VxUIMgr::getInstance()->isShow("login"))
                                postNotification("game.ui.itemdefmessage", std::string(getStrData("welcome_vx")));
                        },
                        1.0f, kWelcomeKey);
                },
                this);
}

void VxUIConnectFailNotice::scheduleAttempt()
{
    if (!m_pUINode)
        return;
    m_pUINode->scheduleOnce([this](float) { reconnectServer(); }, kRetrySeconds, kReconnectKey);
}

void VxUIConnectFailNotice::onFailure()
{
    if (!VxAccountHost::get().isInWorld() || !UIisVisible())
        return;
    if (m_reconnectCount > kMaxAttempts) {
        if (m_pUINode)
            m_pUINode->stopAllActions();
        hide();
        VxAccountHost::get().clientClear(true);
        return;
    }
    scheduleAttempt();
}

void VxUIConnectFailNotice::reconnectServer()
{
    ++m_reconnectCount;
    e2d::Node* exit = getNodeByName("change_server_exit");
    if (!exit)
        return;
    exit->setVisible(m_reconnectCount > 1);
    if (serverChangePending()) {
        connectWithSettings();
        return;
    }
    vxReconnectWithStoredAccount();
}

void VxUIConnectFailNotice::onShow()
{
    showFailureDialog(*this);
    auto* sprite = dynamic_cast<e2d::Sprite*>(getNodeByName("connect_img"));
    if (!sprite)
        return;
    sprite->setVisible(false);
    m_framePng.clear();
    m_frameTexture = VxAccountHost::get().getScreenShotTexture(m_framePng);
    if (!m_frameTexture)
        return;
    const float frameW = static_cast<float>(m_frameTexture->getPixelsWide());
    const float frameH = static_cast<float>(m_frameTexture->getPixelsHigh());
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    sprite->setTexture(m_frameTexture);
    sprite->setTextureRect(e2d::Rect(0, 0, frameW, frameH));
    sprite->setPosition(window.width / 2, 375);
    if (frameH > 0)
        sprite->setScale(window.height / frameH);
    sprite->setVisible(true);
}

void VxUIConnectFailNotice::onHide()
{
    if (e2d::Node* exit = getNodeByName("change_server_exit"))
        exit->setVisible(false);
    if (auto* sprite = dynamic_cast<e2d::Sprite*>(getNodeByName("connect_img")))
        sprite->setTexture(std::shared_ptr<e2d::Texture>());
    m_frameTexture.reset();
    m_framePng.clear();
    m_framePng.shrink_to_fit();
    m_reconnectCount = 0;
}

// ---- the continue dialog -------------------------------------------------------------------

void VxUIConnectFailContinue::onInit()
{
    if (m_pUINode)
        m_pUINode->scheduleOnce([this](float) { reconnectServer(); }, VxUIConnectFailNotice::kRetrySeconds,
                                kReconnectKey);
    addObserver("net.connected",
                [this](void*) {
                    hide();
                    if (m_pUINode) {
                        m_pUINode->stopAllActions();
                        m_pUINode->unschedule(kContinueKey);
                    }
                },
                this);
    for (const char* failure : {"net.connectfailed", "net.closed", "net.exceptclosed"})
        addObserver(failure,
                    [this](void*) {
                        if (!UIisVisible() || !m_pUINode)
                            return;
                        m_pUINode->scheduleOnce([this](float) { reconnectServer(); },
                                                VxUIConnectFailNotice::kRetrySeconds, kContinueKey);
                    },
                    this);
}

void VxUIConnectFailContinue::onShow()
{
    showFailureDialog(*this);
}

void VxUIConnectFailContinue::reconnectServer()
{
    vxReconnectWithStoredAccount();
}

// ---- the wait indicator --------------------------------------------------------------------

void VxUINetWorkBad::onShow()
{
    e2d::Node* backdrop = getNodeByName("network_bad_bg");
    if (!backdrop)
        return;
    backdrop->setVisible(false);
    if (e2d::Node* note = getNodeByName("notice_node")) {
        note->setVisible(false);
        m_shownSecond = VxWallClock::nowMicroseconds() / 1000000;
        m_backdropShown = false;
        if (m_pUINode)
            m_pUINode->scheduleOnce([this](float) { check(); }, kBackdropSeconds, kCheckKey);
    }
}

void VxUINetWorkBad::check()
{
    const int64_t now = VxWallClock::nowMicroseconds() / 1000000;
    if (now - m_shownSecond < 2 || m_backdropShown)
        return;
    m_backdropShown = true;
    if (e2d::Node* backdrop = getNodeByName("network_bad_bg"))
        backdrop->setVisible(true);
    playAnimation("show_ani", std::function<void()>());
}

void VxUINetWorkBad::onHide()
{
    if (m_pUINode) {
        m_pUINode->stopAllActions();
        m_pUINode->unschedule(kCheckKey);
    }
    if (e2d::Node* backdrop = getNodeByName("network_bad_bg"))
        backdrop->setVisible(false);
}
