#pragma once
// "active_obj_title": a name tag over the heads of the objects near the player, stacked
// upwards from the name line: the name ("%s.Lv.%d" for an object shown with a level, coloured
// by the level's distance from the player's own: blue three or more below, red three or more
// above, else white; an object's own name colour when it has no level), the family line
// ("family_name" of the string table filled with the family's name, never handed to the C
// library as a format) and the title. A player's name in a colour of its own blinks while its
// blink flag is set. The tag sits on the object's bar stack (its bar height), 65 points
// higher for objects that are not players. Skips the player's own object and, unless the
// player holds "trueeye", objects whose visual flags hold 2.
//
// GL thread only.

#include "VxHudOverlay.h"

#include "base/Color.h"

namespace e2d::ui {
class Text;
}

class VxUIActiveObjTitle : public VxHudOverlay {
public:
    static constexpr const char* kName = "active_obj_title";
    static constexpr u32 kTrueeyeFlag = 2;
    static constexpr float kObjectLift = 65.f;
    // The action tag of a blinking name.
    static constexpr int kBlinkTag = 100;
    static constexpr uint8_t kBlinkOpacity = 80;
    static constexpr float kBlinkFade = 0.3f;
    // The family line holds at most this many bytes.
    static constexpr size_t kFamilyBytes = 255;
    static const e2d::Color4B kWeaker;   // the object's level 3 or more below the player's
    static const e2d::Color4B kStronger; // 3 or more above
    static const e2d::Color4B kPlain;

    // The name line's colour for an object of `objectLevel` seen by a player of `playerLevel`.
    static e2d::Color4B levelColour(int playerLevel, int objectLevel);

    void updateTitle() { update(); }

protected:
    bool bindClone(int index, e2d::Node* clone) override;
    bool fillClone(int index, GenericCAO& object, float distance, Client& client) override;

private:
    struct Widgets {
        e2d::Node* tag = nullptr;
        e2d::ui::Text* name = nullptr;
        e2d::ui::Text* family = nullptr;
        e2d::ui::Text* title = nullptr;
        e2d::Color4B titleColour;
    };
    static void stack(e2d::Node* line, float& height);
    static void stopBlink(e2d::ui::Text* line);
    std::vector<Widgets> m_widgets;
};
