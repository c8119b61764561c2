#pragma once
// "tips": the floating tooltip shown while the player holds an item, a skill or a magic
// attribute in another screen: an icon, a name and a column of wrapped, coloured lines on a
// background that grows with them, placed on the half of the window away from the finger.
// Each request clears and refills it; "game.ui.hide" "tips" (and showing any other screen)
// hides it, and every hide clears it.
//
// Threads: GL thread only.

#include "ui/VxUIBase.h"

#include <cstdint>
#include <string>

struct ItemStack;

class VxUITips : public VxUIBase {
public:
    void onInit() override;
    void onHide() override;

    // An item's tip: its icon, show name, the bound line, the time its effect has left, the
    // strengthening bonuses and the description.
    void RefreshUI(const ItemStack& stack);
    // A skill's tip from the saved skill list, at the level the character sheet stored.
    void onShowUISkill(int32_t skillId);
    // A magic attribute's tip from the saved list of magic attributes.
    void onShowUIMagicTips(int32_t magicId);

    // The tooltip emptied: no icon, name or lines, the background back to its own height.
    void clear();
    // One wrapped line under the others.
    void addAttachText(const std::string& text, const e2d::Color3B& colour);

    // The strengthening bonus of one value: value x level x rate (ten-thousandths), as the line
    // ends with it ("+ 0.60", "+ 1"); empty for a bonus of 0 or less.
    static std::string bonusText(int64_t value, int64_t level, int64_t rate);
    // The time an effect has left as "item_effecttime" shows it (count and unit), or empty.
    static std::string effectTimeText(int64_t secondsLeft);
    // Where the tooltip's node goes for a touch at `touchX` in a window of `window`, with lines
    // `linesHeight` high.
    static e2d::Vec2 placement(float touchX, const e2d::Size& window, float linesHeight);

private:
    // The icon from the sprite frame `frameName`; false (the tooltip is not shown) without one.
    bool setIcon(const std::string& frameName);
    // Moves the tooltip to the half of the window away from the last touch and shows it.
    void place();
};
