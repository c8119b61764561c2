#pragma once
// "game_set": the in-game settings panel. Three sliders (sound, music, view range) and nine
// switches (camera mode, centre aim, HP bars and names over nearby objects, minimap, barrage
// comments, pointed-node name, sun-and-moon lighting, energy saving), each stored in the user
// defaults the moment it changes and applied at once through the controller, the world
// client, the engine settings or a notification; entries to the wiki and two links, clearing
// the local map cache and leaving the world.
//
// The panel keeps one state per switch; every show reads the stored values again, so a value
// changed elsewhere (the controller's camera mode) is right on the next show. The defaults it
// reads with are its own: the HUD reads some of the same keys with others.
//
// GL thread only.

#include "ui/Switch.h"
#include "ui/VxUIScreen.h"

class VxUIGameSet : public VxUIScreen {
public:
    static constexpr const char* kName = "game_set";
    // Switch knobs rest this far inside their tracks.
    static constexpr float kSwitchMargin = 5.f;
    // The view range's setting at 100 %.
    static constexpr int kViewNodesMax = 140;

    VxUIGameSet();
    void onInit() override;
    void onShow() override;

    // The text "viewing_range_nodes_max" gets for a slider percent (30 gives "42").
    static std::string viewRangeNodes(int percent);

    // Flips a switch (nothing without its track or knob); the callback sees the new state.
    bool switchEvent(Switch& s, bool withCallback = true) { return s.flip(*this, withCallback); }
    void MapCallback(bool on);
    void HpSwitchCallback(bool on);
    void titleSwitchCallback(bool on);
    void viewSwitchCallback(bool on);
    void BarrageSwitchCallback(bool on);
    void voiceSwitchCallback(bool) {}
    void reLogin();
    void updateUI();

    // The switches, for the screen's tests.
    Switch& viewSwitch() { return m_view; }
    Switch& aimSwitch() { return m_aim; }
    Switch& hpSwitch() { return m_hp; }
    Switch& titleSwitch() { return m_title; }
    Switch& mapSwitch() { return m_map; }
    Switch& barrageSwitch() { return m_barrage; }
    Switch& nodedefSwitch() { return m_nodedef; }
    Switch& lightSwitch() { return m_light; }
    Switch& performanceSwitch() { return m_performance; }

private:
    bool setUp();
    int sliderPercent(const std::string& name) const;
    void openPublicAccount();
    // Sets the state to the negation of the stored value and flips without callback, so the
    // state ends equal to the value with the knob at its place.
    bool restore(Switch& s, bool stored);

    Switch m_view;
    Switch m_aim;
    Switch m_hp;
    Switch m_title;
    Switch m_map;
    Switch m_barrage;
    Switch m_nodedef;
    Switch m_light;
    Switch m_performance;
};
