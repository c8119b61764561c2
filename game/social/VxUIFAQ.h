#pragma once
// "faq_ui": a timed notice (chat channel 11) shown for `elapsetime` seconds from its arrival,
// with a countdown when `showlasttime` asks for one; a new notice while one runs starts over
// with its own text and time. The world client shows the screen before it announces the
// message, and the screen reads the saved message only while it is shown.
//
// GL thread only.
#include "ui/VxUIScreen.h"

class VxUIFAQ : public VxUIScreen {
public:
    static constexpr const char* kName = "faq_ui";
    static constexpr const char* kTick = "schedule_faq_time";

    VxUIFAQ() : VxUIScreen("VxUIFAQ") {}

    void onInit() override;
    void onHide() override;

    // `text` followed by the remaining time: "HH:MM:SS" from an hour, "MM:SS" from a minute,
    // else "SS".
    static std::string inttolefttimeString(int seconds, const std::string& text);

    int noticeStart() const { return m_noticeStart; }

private:
    void RegionEffCallback();
    void refreshUI();
    void tick();
    int now() const;
    void writeCountdown(int left);

    int m_noticeStart = 0;
    int m_noticeDuration = 0;
    bool m_showCountdown = false;
    e2d::NodePtr m_countdownText;
};
