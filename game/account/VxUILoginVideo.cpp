#include "VxUILoginVideo.h"

#include "VxSdkConnect.h"

#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"

#include "services/VideoPlayer.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_video(VxUILoginVideo::kName, vxScreenFactory<VxUILoginVideo>);

std::function<std::string()>& systemVersionSource()
{
    static std::function<std::string()> source = [] { return VxSdkConnect::GetSystemVersion(); };
    return source;
}

void openLogin()
{
    VxSdkConnect::RegUMeng();
    postNotification(notes::uiShow, "login");
}

} // namespace
void VxUILoginVideo::setSystemVersionSource(std::function<std::string()> source)
{
    systemVersionSource() = source ? std::move(source) : [] { return VxSdkConnect::GetSystemVersion(); };
}

void VxUILoginVideo::onInit()
{
    const std::string version = systemVersionSource()();
    const double number = version.empty() ? 0.0 : std::atof(version.c_str());
    e2d::Node* area = getNodeByName("login_video_panel");
    if (number < 8 || !area) {
        hideNoAction();
        openLogin();
        return;
    }
    m_player = e2d::VideoPlayer::create();
    m_player->setContentSize(area->getContentSize());
    area->addChild(m_player);
    m_player->setFileName(kVideoFile);
    m_player->setKeepAspectRatioEnabled(true);
    m_player->setFullScreenEnabled(true);
    // Any first report ends the video: played through, stopped, paused or failing to play.
    m_player->addEventListener([this](e2d::VideoPlayer*, e2d::VideoPlayer::EventType) { finish(); });
    m_player->play();
}

void VxUILoginVideo::finish()
{
    std::shared_ptr<e2d::VideoPlayer> player = std::move(m_player);
    if (!player)
        return;
    player->addEventListener(nullptr);
    player->setVisible(false);
    player->removeFromParent();
    hide();
    openLogin();
}
