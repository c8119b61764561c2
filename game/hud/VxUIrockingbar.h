#pragma once
// "rocking_bar": the floating movement stick on the left of the world view. Where the finger
// lands on "panel_listener" the base jumps (kept between the "left_corner" and "right_corner"
// markers) and the knob follows the finger within a circle of a third of the base's width.
// Past a dead zone of a tenth of that width the control record's `stick_move` is set and
// `move_angle` follows the finger (0 ahead, 90 left, -90 right, ±180 back); the controller
// walks the player that way from the camera's heading. During the newbie guide a walk of
// three nodes ends the direction hint.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include "irr_v3d.h"

namespace e2d {
class Vec2;
}

class VxUIrockingbar : public VxUIScreen {
public:
    static constexpr const char* kName = "rocking_bar";
    // World units the player walks during the guide before the direction hint goes.
    static constexpr float kGuideDistance = 30.f;

    VxUIrockingbar() : VxUIScreen("VxUIrockingbar") {}
    void onInit() override;
    void onShow() override;

    // The stick's direction for an offset (y up): 0 ahead, 90 left, -90 right, ±180 back.
    static float angleOf(float x, float y);
    // The stick size D (the base ring's scaled width); 0 while the stick is inert.
    float stickSize() const { return m_size; }
    bool touchActive() const { return m_active; }

private:
    void handletouch();
    void began(const e2d::Vec2& point);
    void moved(const e2d::Vec2& point);
    void ended();
    void cancelled();
    void guidanceCheck();

    float m_size = 0;
    bool m_active = false;
    float m_centreX = 0, m_centreY = 0;
    float m_dx = 0, m_dy = 0, m_length = 0;
    v3f m_guideStart{-1, -1, -1};
    v3f m_guideNow{-1, -1, -1};
};
