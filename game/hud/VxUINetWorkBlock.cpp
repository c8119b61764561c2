/*
 * Keeps a queue of block requests and holds the scene's input back until the queue is empty.
 * showLoading starts the block on the first entry, playLoadAni follows after a delay and arms the
 * time-out, and hideLoading undoes it all. The time-out goes through hideLoading as well, so there
 * is a single way out.
 */
#include "VxUINetWorkBlock.h"

#include "ui/VxUIMgr.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"

#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUINetWorkBlock::kName, vxScreenFactory<VxUINetWorkBlock>);

const char* const kPlayLoading = "PLAY_LOADING";
const char* const kHideLoading = "HIDE_LOADING";

} // namespace

float VxUINetWorkBlock::timeoutOf(const std::string& text)
{
    // Text that is not a number reads as 0 and gets the default: "" gives 20, "5" gives 5 and "-3"
    // gives -1.
    const float seconds = static_cast<float>(std::atof(text.c_str()));
    if (seconds == 0.f)
        return kDefaultTimeout;
    return seconds < 0.f ? -1.f : seconds;
}

void VxUINetWorkBlock::onInit()
{
    if (m_pUINode)
        m_pUINode->setVisible(false);
    observeText(notes::netDisableTouch, [this](const std::string& text, bool) { showLoading(text); });
    observe(notes::netEnableTouch, [this] { hideLoading(); });
}

void VxUINetWorkBlock::showLoading(const std::string& text)
{
    m_pending.push_back(text);
    // Later requests just join the queue; pausing and scheduling again would restart the animation
    // delay.
    if (m_pending.size() == 1) {
        e2d::Director* director = e2d::Director::getInstance();
        m_pausedScene = director->getRunningScene();
        if (m_pausedScene)
            director->getEventDispatcher()->pauseEventListenersForTarget(m_pausedScene, false);
        show();
        if (m_pUINode)
            m_pUINode->scheduleOnce([this](float) { playLoadAni(); }, kAnimationDelay, kPlayLoading);
    }
    // Done for later requests too, as another screen may have been put in front since the first.
    raise();
}

void VxUINetWorkBlock::raise()
{
    if (!m_pUINode || !m_pUINode->getParent())
        return;
    int z = 0;
    // Finds one above the highest sibling: orders 3 and 7 give 8. The screen is only ever lifted,
    // so an order of 9 would stay.
    for (const auto& sibling : m_pUINode->getParent()->getChildren())
        if (sibling.get() != m_pUINode && sibling->getLocalZOrder() >= z)
            z = sibling->getLocalZOrder() + 1;
    if (z > m_pUINode->getLocalZOrder())
        m_pUINode->setLocalZOrder(z);
}

void VxUINetWorkBlock::playLoadAni()
{
    if (!m_pUINode)
        return;
    m_pUINode->unschedule(kPlayLoading);
    playAnimation("playload", true);
    // The newest text is read now, at the start of the animation; a request that comes later does
    // not move the timer. With "5" the block ends 5.8 s after it began.
    const float timeout = timeoutOf(m_pending.empty() ? std::string() : m_pending.back());
    if (timeout < 0.f)
        return;
    m_pUINode->scheduleOnce([this](float) { stopLoadAni(); }, timeout, kHideLoading);
}

void VxUINetWorkBlock::hideLoading()
{
    if (!m_pending.empty())
        m_pending.erase(m_pending.begin());
    if (!m_pending.empty())
        return;
    e2d::Director* director = e2d::Director::getInstance();
    e2d::Node* scene = m_pausedScene ? m_pausedScene : director->getRunningScene();
    // The remembered scene is compared by address and used only if it is still the running one, as
    // it may have been replaced during the block.
    if (scene && scene == director->getRunningScene())
        director->getEventDispatcher()->resumeEventListenersForTarget(scene, false);
    m_pausedScene = nullptr;
    if (m_pUINode) {
        m_pUINode->stopAllActions();
        // The timeline goes with the actions: put it back for the next block.
        if (m_pUIAction) {
            m_pUIAction->pause();
            m_pUINode->runAction(m_pUIAction);
        }
        // An answer within the first 0.8 s must cancel the animation still to come, or it would
        // start on a hidden screen.
        m_pUINode->unschedule(kPlayLoading);
        m_pUINode->unschedule(kHideLoading);
    }
    hide();
}

void VxUINetWorkBlock::stopLoadAni()
{
    if (m_pUINode)
        m_pUINode->unschedule(kHideLoading);
    // Emptying the queue first makes hideLoading release the block however many requests were
    // unanswered.
    m_pending.clear();
    hideLoading();
}
