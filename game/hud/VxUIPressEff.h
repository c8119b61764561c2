#pragma once
// "effect_press": a small press animation at every point where a touch begins, anywhere on the
// screen. The listener takes all touches at once and consumes none, so every other screen
// still receives them. Each press is a copy of this screen's own layout that removes itself
// at the end of its "show" animation.
//
// GL thread only. Created at start and never released.

#include "ui/VxUIScreen.h"

#include "base/EventListener.h"

class VxUIPressEff : public VxUIScreen {
public:
    static constexpr const char* kName = "effect_press";

    VxUIPressEff() : VxUIScreen("VxUIPressEff") {}
    ~VxUIPressEff() override;
    void onInit() override;

private:
    void press(const e2d::Vec2& point);

    std::shared_ptr<e2d::EventListenerTouchAllAtOnce> m_listener;
};
