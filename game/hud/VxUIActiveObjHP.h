#pragma once
// "active_obj_hp": a stack of bars over the heads of the objects near the player: health (in
// the object's bar colour, pure red when it gives none), satiety, and love as five hearts (a
// skull for a negative love). Each row shows only when the object has that maximum; the stack
// shows only when it has a height, lifted 65 points over objects that are not players. The
// stack's unscaled height is written back into the object for the name tag to sit on. Skips
// the player's own object and, unless the player holds "trueeye", objects whose visual flags
// hold 4.
//
// GL thread only.

#include "VxHudOverlay.h"

#include "base/Color.h"
#include "render/SpriteFrame.h"

#include <array>

namespace e2d {
class Sprite;
namespace ui {
class LoadingBar;
}
} // namespace e2d

class VxUIActiveObjHP : public VxHudOverlay {
public:
    static constexpr const char* kName = "active_obj_hp";
    static constexpr u32 kTrueeyeFlag = 4;
    static constexpr float kObjectLift = 65.f;
    // The health bar when the object names no colour of its own.
    static const e2d::Color3B kDefaultBarColour;

    void updateHP() { update(); }

protected:
    bool bindClone(int index, e2d::Node* clone) override;
    bool fillClone(int index, GenericCAO& object, float distance, Client& client) override;

private:
    struct Widgets {
        e2d::Node* bar = nullptr;
        e2d::Node* hpRow = nullptr;
        e2d::ui::LoadingBar* hp = nullptr;
        e2d::Node* hpIcon = nullptr;
        e2d::Node* eatRow = nullptr;
        e2d::ui::LoadingBar* eat = nullptr;
        e2d::Node* loveRow = nullptr;
        std::array<e2d::Sprite*, 5> hearts{};
        e2d::SpriteFramePtr full, empty, skull;
    };
    // Places a shown row at (its x, height) and adds its height.
    static void stack(e2d::Node* row, float& height);
    std::vector<Widgets> m_widgets;
};
