#pragma once
// "jump": the right-hand touch pad of the world view. The jump, fly, swim, sneak, attack and
// battle buttons set flags of the controller's control record, switch fly mode (the settings
// "free_move" and "noclip" with the record's `fly_mode`) and battle mode (the local player's
// `aimMode`), and turn the camera when dragged; three skill slots show the profession's
// skills from the saved PLAYER_UPDATE, SKILL_LIST and SKILL_CD with a cool-down sweep, and a
// tap on a ready slot uses the skill on the pointed or nearest object.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include "irr_v3d.h"

#include <cstdint>
#include <string>

namespace proto {
class SKILL_INFO;
}
namespace e2d {
class Vec2;
}

class VXUIJump : public VxUIScreen {
public:
    static constexpr const char* kName = "jump";
    static constexpr int kSlots = 3;
    // Seconds between two ticks of a cool-down.
    static constexpr float kTick = 0.1f;
    // How far (world units) a skill looks for a target when nothing is pointed at.
    static constexpr float kTargetRange = 200.f;

    VXUIJump() : VxUIScreen("VXUIJump") {}
    void onInit() override;
    void onShow() override;

    void changeToFly(bool on);
    void RefreshFlyState(const char* argument);
    void checkDoublePress();
    void changetoBattle(bool on);
    void showSkilIcon();
    void stopSkillAllSchedule();
    bool flyShown() const { return m_flyShown; }

    // The double press shared by the four buttons: true when the last single press was less
    // than 250 ms ago (the stored time then restarts the count), else the press is single.
    static bool isDoubleTouch();
    static void resetDoubleTouch() { s_lastPress = 0; }

    // What a cool-down of `length` seconds shows after `elapsed` seconds: the sweep's percent
    // and the seconds text.
    static int coolDownPercent(float elapsed, int length);
    static std::string coolDownText(float elapsed, int length);

    // The names of slot n's widgets (1 to 3).
    static std::string slotName(const char* prefix, int slot) { return prefix + std::to_string(slot); }

private:
    struct Slot {
        float elapsed = 0;
        int length = 0;
    };
    void wireButtons();
    void useSkill(int skillId);
    void fillSlot(int slot, const proto::SKILL_INFO& skill, int length);
    void tickSlot(int slot, float dt);
    void updateCamelView(const e2d::Vec2& point);
    bool allSlotWidgets() const;

    static int64_t s_lastPress;
    bool m_flyShown = false;
    float m_dragX = 0, m_dragY = 0;
    Slot m_slots[kSlots];
};
