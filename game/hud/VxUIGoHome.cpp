/*
 * Runs a countdown bar on a repeating timer. A request list sets the duration, the text and the
 * name to answer to, and the timer callback advances the elapsed time until it reaches the
 * duration. Cancelling stops the timer, resets time and bar, posts the answer if one is named and
 * hides the screen; completion does the same in a layout that has the close button.
 */
#include "VxUIGoHome.h"

#include "VxControlNotes.h"

#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"

#include "base/Node.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIGoHome::kName, vxScreenFactory<VxUIGoHome>);

const char* const kUpdateKey = "GOHOME_UPDATE";

} // namespace

void VxUIGoHome::onInit()
{
    observe(notes::toClientGoBackHome, [this](const std::vector<std::string>& request) { ReceivedBackhome(request); });
    onEvent("cancel", [this] { cancel(); });
    setShown("node_gohome", false);
    setShown("panel_over_bg", false);
}

void VxUIGoHome::setBar(int percent)
{
    if (auto* bar = find<e2d::ui::LoadingBar>("backhome_bar"))
        bar->setPercent(static_cast<float>(percent));
}

void VxUIGoHome::ReceivedBackhome(const std::vector<std::string>& request)
{
    if (request.size() < 2)
        return;
    // Text that is no number parses as 0, and such a request completes on its first tick.
    m_duration = static_cast<float>(std::atof(request[0].c_str()));
    if (request.size() >= 3)
        m_answer = request[2];
    if (auto* text = find<e2d::ui::Text>("area_text"))
        text->setString(request[1]);
    setShown("btn_close", !(request.size() >= 4 && request[3] == "false"));
    if (!UIisVisible())
        postNotification(notes::uiShow, kName);
    if (m_pUINode) {
        if (e2d::Node* parent = m_pUINode->getParent()) {
            // Finds an order above all siblings and keeps the current one if it is higher: at 1
            // beside siblings at 3 and 7, the screen goes to 8.
            int top = m_pUINode->getLocalZOrder();
            for (const auto& sibling : parent->getChildren())
                if (sibling.get() != m_pUINode)
                    top = std::max(top, sibling->getLocalZOrder() + 1);
            m_pUINode->setLocalZOrder(top);
        }
    }
    setShown("node_gohome", true);
    setShown("panel_over_bg", true);
    if (m_pUINode) {
        m_pUINode->unschedule(kUpdateKey);
        m_pUINode->schedule([this](float dt) { update(dt); }, kTick, kUpdateKey);
    }
}

void VxUIGoHome::update(float dt)
{
    // The bar is drawn before dt is added, so a fresh countdown starts at 0 %; 2 of 5 seconds give
    // 40.
    if (m_elapsed < m_duration) {
        const int p = static_cast<int>(m_elapsed * 100.f / m_duration);
        setBar(p);
        m_elapsed += dt;
        if (auto* text = find<e2d::ui::Text>("text_percent")) {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "%d%%", p > 100 ? 0 : p);
            text->setString(buffer);
        }
        return;
    }
    setBar(100);
    if (m_pUINode)
        m_pUINode->unschedule(kUpdateKey);
    if (!getNodeByName("btn_close"))
        return;
    setShown("btn_close", false);
    m_elapsed = 0;
    // Without an answer name the finished bar hides all the same, reset, as after a named one.
    if (!m_answer.empty()) {
        // The answer is passed as the address of a local, so an observer must read it during the
        // post and not keep the pointer.
        bool done = true;
        VxNotificationCenter::getInstance()->postNotification(m_answer, &done);
    }
    hide();
    setBar(0);
}

void VxUIGoHome::cancel()
{
    m_elapsed = 0;
    if (m_pUINode)
        m_pUINode->unschedule(kUpdateKey);
    if (!m_answer.empty()) {
        bool done = false;
        VxNotificationCenter::getInstance()->postNotification(m_answer, &done);
    }
    setBar(0);
    hide();
}
