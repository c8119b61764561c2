#pragma once
// "center_aim": the crosshair of the centre-aim mode and the mode's switch in the game
// controller. The mode is the preference "gameset_conteraim_mode" (default off), always off
// while the local player is in battle mode. Refreshed once at creation and on
// "game.ui.main.showaim".
//
// GL thread only.

#include "ui/VxUIScreen.h"

class VxUIAim : public VxUIScreen {
public:
    static constexpr const char* kName = "center_aim";

    VxUIAim() : VxUIScreen("VxUIAim") {}
    void onInit() override;
    void RefreshUI();
    // Whether centre aim is on for the preference and the battle mode.
    static bool aimOn(bool preference, bool battleMode) { return preference && !battleMode; }
};
