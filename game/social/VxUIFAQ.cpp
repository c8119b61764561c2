/*
 * Keeps a timed notice on screen by comparing the wall clock with its start and duration.
 * RegionEffCallback stores the notice and calls refreshUI, which draws the first countdown and
 * schedules tick once a second; tick hides the screen when no time is left. onHide stops the tick
 * and resets the shared state.
 */
#include "VxUIFAQ.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxWallClock.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxTimeText.h"
#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIFAQ::kName, vxScreenFactory<VxUIFAQ>);
}

// With 75 seconds left, "01:15" follows the text.
std::string VxUIFAQ::inttolefttimeString(int seconds, const std::string& text)
{
    return text + vxCountdownText(seconds);
}

int VxUIFAQ::now() const
{
    return static_cast<int>(VxWallClock::nowMicroseconds() / 1000000);
}

void VxUIFAQ::onInit()
{
    observe(notes::toClientChatMessage, [this] {
        if (UIisVisible())
            RegionEffCallback();
    });
}

void VxUIFAQ::onHide()
{
    if (m_pUINode && m_pUINode->isScheduled(kTick))
        m_pUINode->unschedule(kTick);
    m_countdownText.reset();
    m_noticeStart = 0;
    m_noticeDuration = 0;
    m_showCountdown = false;
}

void VxUIFAQ::RegionEffCallback()
{
    const auto* msg = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CHAT_MESSAGE>();
    if (!msg) {
        m_noticeStart = 0;
        hide();
        return;
    }
    // A chat line of another channel leaves the running notice untouched.
    if (msg->channel() != proto::CHAT_CHANNEL_TIME)
        return;
    m_noticeDuration = msg->elapsetime();
    m_showCountdown = msg->showlasttime();
    m_noticeStart = now();
    setValueRichText("text_msg", msg->msg(), false);
    refreshUI();
}

void VxUIFAQ::writeCountdown(int left)
{
    if (m_showCountdown && m_countdownText)
        setNodeValue(m_countdownText.get(), inttolefttimeString(left, getStrData("treasure_lefttime")));
}

void VxUIFAQ::refreshUI()
{
    if (m_noticeStart == 0) {
        hide();
        return;
    }
    if (!m_showCountdown)
        setValue("text_lasttime", std::string());
    e2d::Node* countdown = getNodeByName("text_lasttime");
    if (!countdown) {
        hide();
        return;
    }
    // Holding a shared pointer keeps the node alive for the ticks until onHide releases it.
    m_countdownText = countdown->shared_from_this();
    // Start 1000, duration 30 and the time 1010 leave 20 seconds.
    const int left = m_noticeStart + m_noticeDuration - now();
    if (left <= 0) {
        hide();
        return;
    }
    writeCountdown(left);
    // A notice that replaces a running one restarts the one-second tick.
    if (m_pUINode->isScheduled(kTick))
        m_pUINode->unschedule(kTick);
    m_pUINode->schedule([this](float) { tick(); }, 1.f, kTick);
}

void VxUIFAQ::tick()
{
    const int left = m_noticeStart + m_noticeDuration - now();
    if (left <= 0) {
        hide();
        return;
    }
    writeCountdown(left);
}
