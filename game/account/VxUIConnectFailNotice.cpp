/*
 * Covers a lost world connection with a still picture and retries until the reconnection is
 * confirmed. Control runs in a loop: scheduleAttempt waits and calls reconnectServer, and a
 * failure note reaches onFailure, which either schedules again or gives up. m_reconnectCount links
 * the two, decides whether the exit button shows, and returns to 0 on success or hide. The picture
 * is held from onShow to onHide.
 */
#include "VxUIConnectFailNotice.h"

#include "VxAccountHost.h"
#include "VxUIConnectFail.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"
#include "world/VxWorldNotes.h"

#include "Settings.h"
#include "base/Director.h"
#include "render/GLView.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace {

const VxUIBaseRegisterInstance s_notice(VxUIConnectFailNotice::kName, vxScreenFactory<VxUIConnectFailNotice>);

using connectfail::kReconnectKey;
const char* const kWelcomeKey = "welcome_vx";

bool serverChangePending()
{
    return Client::s_instance && Client::s_instance->isServerChangePending();
}

} // namespace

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
    // A denied access matters only while a server change is pending; the attempt then starts at
    // once, without the usual delay.
    addObserver(notes::toClientAccessDenied,
                [this] {
                    if (serverChangePending())
                        reconnectServer();
                },
                this);
    // Connecting or closing alone changes nothing here: the dialog stays up until
    // uiReconnectSuccess arrives.
    addObserver(notes::netConnected, [] {}, this);
    addObserver(notes::netClosed, [](const char*) {}, this);
    addObserver(notes::netConnectFailed, [this] { onFailure(); }, this);
    addObserver(notes::netExceptClosed, [this] { onFailure(); }, this);
    addObserver(notes::uiReconnectSuccess,
                [this] {
                    m_reconnectCount = 0;
                    if (!m_pUINode)
                        return;
                    m_pUINode->stopAllActions();
                    m_pUINode->scheduleOnce(
                        [this](float) {
                            hide();
                            if (!VxUIMgr::getInstance()->isShow("login"))
                                postNotification(notes::uiItemDefMessage, std::string(getStrData("welcome_vx")));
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
    // The count already includes the attempt that just failed: at 10000 another one is scheduled,
    // at 10001 the dialog gives up.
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
    // During a server change the stored address is used as it is; the other path would first
    // choose the server list entry of serverlist_id again.
    if (serverChangePending()) {
        connectfail::connectWithSettings();
        return;
    }
    vxReconnectWithStoredAccount();
}

void VxUIConnectFailNotice::onShow()
{
    connectfail::showFailureDialog(*this);
    auto* sprite = dynamic_cast<e2d::Sprite*>(getNodeByName("connect_img"));
    if (!sprite)
        return;
    // Hidden until a picture is ready, so the early return below leaves no empty or old sprite on
    // screen.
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
    // One factor scales both axes to fill the height: a frame 640 pixels high in a window of 720
    // gets 1.125. The test avoids a division by zero.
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
    // The member is reset as well as the sprite's texture, or it would keep the picture alive
    // while the dialog is hidden. clear() alone keeps the buffer's capacity, hence shrink_to_fit.
    m_frameTexture.reset();
    m_framePng.clear();
    m_framePng.shrink_to_fit();
    m_reconnectCount = 0;
}
