#include "VxUILoginStartAni.h"

#include "VxAccountHost.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "VxAccountNotes.h"
#include "world/VxWorldNotes.h"

#include "Settings.h"
#include "base/Actions.h"
#include "base/Director.h"

namespace {
const VxUIBaseRegisterInstance s_startAni(VxUILoginStartAni::kName, vxScreenFactory<VxUILoginStartAni>);
} // namespace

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
        postNotification(notes::uiLoginEnterGame);
    } else if (host.getShowSystemNotice() && !g_settings->getBool("webview_sys_notice")) {
        g_settings->setBool("webview_sys_notice", true);
        postNotification(notes::uiOpenSystemNotice);
    }
    hide();
}
