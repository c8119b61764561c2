#include "VxUILoginIntro.h"

#include "VxAccountHost.h"
#include "VxSdkConnect.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"

#include "Settings.h"
#include "base/Actions.h"
#include "base/Director.h"
#include "services/VideoPlayer.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_startAni(VxUILoginStartAni::kName, vxScreenFactory<VxUILoginStartAni>);
const VxUIBaseRegisterInstance s_video(VxUILoginVideo::kName, vxScreenFactory<VxUILoginVideo>);

std::function<std::string()>& systemVersionSource()
{
    static std::function<std::string()> source = [] { return VxSdkConnect::GetSystemVersion(); };
    return source;
}

void openLogin()
{
    VxSdkConnect::RegUMeng();
    postNotification("game.ui.show", std::string("login"));
}

} // namespace

// ---- the start animation ---------------------------------------------------------------

void VxUILoginStartAni::initResolutionSize()
{
    VxUIBase::initResolutionSize();
    if (!m_pUINode)
        return;
    const float h = e2d::Director::getInstance()->getVisibleSize().height;
    const float y = (m_pUINode->getContentSize().height - h) / 2;
    e2d::Node* normal = getNodeByName("node_normal");
    if (!normal)
        return;
    if (e2d::Node* bg = normal->getChildByName("panel_bg"))
        bg->setPosition(0, y);
    e2d::Node* portal = getNodeByName("node_6172");
    if (!portal)
        return;
    if (e2d::Node* bg = portal->getChildByName("panel_bg_6172"))
        bg->setPosition(0, y);
    if (e2d::Node* texts = getNodeByName("text_node_6172"))
        texts->setPosition(0, y);
    if (e2d::Node* black = m_pUINode->getChildByName("panel_bg_black"))
        black->setPosition(0, y);
}

void VxUILoginStartAni::onShow()
{
    e2d::Node* normal = getNodeByName("node_normal");
    e2d::Node* portal = getNodeByName("node_6172");
    e2d::Node* texts = getNodeByName("text_node_6172");
    e2d::ui::Widget* panel = getWidgetByName("panel_ani");
    if (!normal || !portal || !texts || !panel)
        return;
    panel->setVisible(true);
    setValue("text_author", std::string(getStrData("start_ani_text_1")));
    setValue("text_publish", std::string(getStrData("start_ani_text_3")));
    setValue("text_file_num", std::string(getStrData("start_ani_text_4")));
    setValue("text_isbn", std::string(getStrData("start_ani_text_5")));
    normal->setVisible(false);
    portal->setVisible(true);
    panel->setOpacity(0);
    panel->runAction(e2d::Sequence::create(e2d::FadeIn::create(kFadeSeconds), e2d::FadeOut::create(kFadeSeconds),
                                           e2d::CallFunc::create([this] { onAnimationEnd(); })));
}

void VxUILoginStartAni::onAnimationEnd()
{
    VxAccountHost& host = VxAccountHost::get();
    host.setShowStartAni(false);
    if (host.getAllowEnterGame()) {
        postNotification("game.ui.login.entergame");
    } else if (host.getShowSystemNotice() && !g_settings->getBool("webview_sys_notice")) {
        g_settings->setBool("webview_sys_notice", true);
        postNotification("game.ui.open_system_notice");
    }
    hide();
}

// ---- the login video ----------------------------------------------------------------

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
