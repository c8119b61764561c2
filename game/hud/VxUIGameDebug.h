#pragma once
// "game_debug": the developer panel, ten switches that turn parts of the rendering and the
// world's updating on and off through the controller, and the fps switch that opens and
// closes the overlay "debuginfo" with the 2D engine's statistics. The states are the panel's
// own from its creation (all on but bones and fps), never read back from the controller: a
// flip sends the panel's new value. The HUD shows its button to admins only.
//
// GL thread only.

#include "ui/Switch.h"
#include "ui/VxUIScreen.h"

#include <array>

class VxUIGameDebug : public VxUIScreen {
public:
    static constexpr const char* kName = "game_debug";
    // The knobs rest at the very ends of their tracks.
    static constexpr float kSwitchMargin = 0.f;

    // The switches in the order of their screen events.
    enum Index { Bones, Sky, Clouds, Map, Fps, Particle, Particles, Models, Render, MapUpdate, kCount };
    // A switch's screen event.
    static const char* eventOf(Index i);

    VxUIGameDebug();
    void onInit() override;
    void onShow() override {}

    Switch& switchAt(Index i) { return m_switches[i]; }
    void fpsCallback(bool on);

private:
    std::array<Switch, kCount> m_switches;
};
