#pragma once
// "drop_hp_eff": the red flash of a hit, shown by the HUD when the player loses hit points.
// The layout takes the window's aspect ratio without shrinking. The screen hides itself at the
// end of its "flash" animation, so the next hit shows it again.
//
// GL thread only.

#include "ui/VxUIScreen.h"

class VxUIDropHpeff : public VxUIScreen {
public:
    static constexpr const char* kName = "drop_hp_eff";

    VxUIDropHpeff() : VxUIScreen("VxUIDropHpeff") {}
    void onInit() override;
    void onShow() override;
    // The root's size for a layout of `layout` shown in a window of `window`.
    static e2d::Size fitted(const e2d::Size& layout, const e2d::Size& window);
};
