#pragma once
// "network_block": takes every touch while the connection is blocked. Block requests
// ("game.net.disable.touch", optional time-out in seconds as text) are counted and answered one
// each by "game.net.enable.touch". The first request pauses the running scene's own input
// listeners and shows the screen on top of every other; 0.8 s later the looping "playload"
// animation starts, and the time-out of the newest request (20 s for 0 or none, -1 for none
// at all) runs from then. The last answer or the time-out resumes the listeners and hides the
// screen. The layout covers the window and swallows touches: that also stops touches that
// reach listeners with a fixed priority, which pausing the scene's listeners does not.
//
// GL thread only. Created at start and never released.

#include "ui/VxUIScreen.h"

#include <string>
#include <vector>

class VxUINetWorkBlock : public VxUIScreen {
public:
    static constexpr const char* kName = "network_block";
    static constexpr float kAnimationDelay = 0.8f;
    static constexpr float kDefaultTimeout = 20.f;

    VxUINetWorkBlock() : VxUIScreen("VxUINetWorkBlock") {}
    void onInit() override;

    size_t pending() const { return m_pending.size(); }
    // The time-out of a request's text: 20 for 0 or empty, a negative value for none.
    static float timeoutOf(const std::string& text);

private:
    void showLoading(const std::string& text);
    void hideLoading();
    void playLoadAni();
    void stopLoadAni();
    void raise();

    std::vector<std::string> m_pending;
    e2d::Node* m_pausedScene = nullptr;
};
