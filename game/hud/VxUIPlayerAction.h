#pragma once
// "player_action": the emotes the player may perform, one row per action of the saved
// ACTION_LIST ("item_panel<id>" with "btn_item<id>" and "text_item<id>"), built once when the
// screen is made. A chosen row plays its action on the player's own model and rings its
// button with "effect_xuanzhong"; another choice within 4 s is refused.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include <cstdint>

class VxUIPlayerAction : public VxUIScreen {
public:
    static constexpr const char* kName = "player_action";
    // Whole seconds after an emote during which the next is refused.
    static constexpr int64_t kCalmSeconds = 4;
    static constexpr float kRowGap = 20.f;

    VxUIPlayerAction() : VxUIScreen("VxUIPlayerAction") {}
    void onInit() override;
    void onHide() override;
    // The screen's own centring, then the list, its background and well grow by the window's
    // height over 750.
    void initResolutionSize() override;

    e2d::Node* ring() const { return m_ring; }

private:
    void choose(int index, e2d::ui::Widget* button);
    void dropRing();

    int64_t m_lastEmote = 0;
    e2d::Node* m_ring = nullptr;
};
