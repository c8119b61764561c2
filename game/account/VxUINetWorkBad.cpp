#include "VxUINetWorkBad.h"

#include "app/core/VxNotificationCenter.h"
#include "app/core/VxWallClock.h"
#include "ui/VxUIMgr.h"

namespace {

const VxUIBaseRegisterInstance s_networkBad(VxUINetWorkBad::kName, vxScreenFactory<VxUINetWorkBad>);

const char* const kCheckKey = "networkblock";

} // namespace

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
