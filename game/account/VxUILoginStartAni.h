#pragma once
// "start_animation": fades the publication notice in and out once per process when the login
// screen is first shown; at its end it enters the game if the login screen asked for that
// meanwhile, or opens the system notice when a server list arrived while it played.
//
// GL thread only.

#include "ui/VxUIBase.h"

class VxUILoginStartAni : public VxUIBase {
public:
    static constexpr const char* kName = "start_animation";
    static constexpr float kFadeSeconds = 1.f;

    void initResolutionSize() override;
    void onShow() override;
    void onAnimationEnd();
};
