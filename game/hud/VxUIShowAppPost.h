#pragma once
// "show_apppost": the second step of the server's app post. Each show fills its four labels
// from the saved APP_POST; its buttons post "game.ui.apppost.callback" with "1" (go), "2"
// (later) or "3" (no), then hide the screen.
//
// GL thread only.

#include "ui/VxUIScreen.h"

class VxUIShowAppPost : public VxUIScreen {
public:
    static constexpr const char* kName = "show_apppost";

    VxUIShowAppPost() : VxUIScreen("VxUIShowAppPost") {}
    void onInit() override;
    void onShow() override { refreshMsg(); }

private:
    void refreshMsg();
    void answer(const char* choice);
};
