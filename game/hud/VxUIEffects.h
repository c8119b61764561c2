#pragma once
// "show_effects": the one place where every screen's effects play. An effect is a layout of
// its own whose timeline has a "show" animation.
//
// - "game.ui.showeffects" with [name, x, y, end notification, particle child, node
//   notification] (later entries may be missing): a new copy at (x, y), or at the window centre
//   unless the list has both x and y; the node notification gets the new node; a named
//   particle child that the effect lacks drops the request; at the end of "show" the copy goes
//   and the end notification is posted, once.
// - "game.ui.showeffects.func" with a VxUIEffectInfo: the same under a given parent, looping
//   or once.
// - "game.ui.effects.close.animation" with a name: the first effect of that name in this
//   screen's layout goes.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include <string>
#include <vector>

class VxUIEffects : public VxUIScreen {
public:
    static constexpr const char* kName = "show_effects";
    static constexpr size_t kMaxNameLength = 127;

    VxUIEffects() : VxUIScreen("VxUIEffects") {}
    void onInit() override;

private:
    void showEffects(const std::vector<std::string>* list);
    void showEffectsfunc(const VxUIEffectInfo* info);
    void closeEffects(const std::string& name);
};
