#pragma once
// "backhome": a timed progress bar with its percent, a text and a close button, started by a
// request list ("TOCLIENT_GOBACKHOME", VxControlNotes.h). When the time is up the answer is
// posted with true and the screen hides; the layout's "cancel" posts it with false. A new
// request while one runs restarts the display and keeps the elapsed time.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include <string>
#include <vector>

class VxUIGoHome : public VxUIScreen {
public:
    static constexpr const char* kName = "backhome";
    static constexpr float kTick = 0.1f;

    VxUIGoHome() : VxUIScreen("VxUIGoHome") {}
    void onInit() override;

    void ReceivedBackhome(const std::vector<std::string>& request);
    void update(float dt);
    void cancel();
    float elapsed() const { return m_elapsed; }

private:
    void setBar(int percent);

    float m_duration = 0;
    float m_elapsed = 0;
    std::string m_answer;
};
