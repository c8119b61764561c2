#pragma once
// "active_obj_chat": a chat bubble over the heads of the objects near the player, with the
// object's last line while it lasts: a player's last chat line for 6 s, an object's speech for
// its own duration, counted in whole seconds of the wall clock (a line of 5 s shows for the
// six whole-second values 0 to 5 after it arrived). The line is shown as rich text. Every
// object looked at uses a clone, the player's own included; only objects with a health maximum
// get a bubble, lifted 30 points over players and 100 over other objects.
//
// GL thread only.

#include "VxHudOverlay.h"

#include <string>

namespace e2d::ui {
class Text;
}

class VxUIActiveObjChat : public VxHudOverlay {
public:
    static constexpr const char* kName = "active_obj_chat";
    static constexpr float kPlayerLift = 30.f;
    static constexpr float kObjectLift = 100.f;

    // Whether a line that arrived at `arrival` (seconds) lasting `duration` seconds shows at
    // `now`.
    static bool lasts(int64_t now, int64_t arrival, int duration) { return now - arrival <= duration; }

    void updateChat() { update(); }

protected:
    bool beforePool() override;
    bool bindClone(int index, e2d::Node* clone) override;
    bool fillClone(int index, GenericCAO& object, float distance, Client& client) override;

private:
    struct Widgets {
        e2d::Node* bubble = nullptr;
        e2d::ui::Text* text = nullptr;
        std::string shown; // the line the bubble's rich text holds
    };
    std::vector<Widgets> m_widgets;
};
