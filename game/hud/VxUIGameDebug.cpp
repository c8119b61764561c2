/*
 * Connects the panel's screen events to its switches. Each event flips one switch, whose callback
 * passes the new state to a controller setter or, for fps, to fpsCallback. The Index enum, kRows
 * and m_switches are matched by position alone, so a new switch needs the same place in all three.
 */
#include "VxUIGameDebug.h"

#include "VxUIDebugInfo.h"

#include "app/VxAppGame.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"

#include "base/Director.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIGameDebug::kName, vxScreenFactory<VxUIGameDebug>);

// Calls a controller setter with the new state, when there is a controller.
Switch::Callback toGame(void (VxAppGame::*setter)(bool))
{
    return [setter](bool on) {
        // The controller is looked up at the flip, not when the panel is built, so the panel may
        // exist before it.
        if (VxAppGame::s_instance)
            (VxAppGame::s_instance->*setter)(on);
    };
}

// One switch: its screen event, the names of its track and knob nodes, and its state at creation.
struct Row {
    const char* event;
    const char* track;
    const char* knob;
    bool initial;
};

// The layout spells the map and fps pairs "swtich".
constexpr Row kRows[VxUIGameDebug::kCount] = {
    {"show_bones", "btn_bones_switch", "img_bones_switch", false},
    {"sky", "btn_sky_switch", "img_sky_switch", true},
    {"clouds", "btn_clouds_switch", "img_clouds_switch", true},
    {"map", "btn_map_swtich", "img_map_swtich", true},
    {"fps", "btn_fps_swtich", "img_fps_swtich", false},
    {"particle", "btn_particle_switch", "img_particle_switch", true},
    {"particles", "btn_particles_switch", "img_particles_switch", true},
    {"models", "btn_models_switch", "img_models_switch", true},
    {"render", "btn_render_switch", "img_render_switch", true},
    {"mapupdate", "btn_mapupdate_switch", "img_mapupdate_switch", true},
};

Switch makeSwitch(int i, Switch::Callback callback)
{
    Switch s(kRows[i].track, kRows[i].knob, VxUIGameDebug::kSwitchMargin, std::move(callback));
    s.setState(kRows[i].initial);
    return s;
}

} // namespace

const char* VxUIGameDebug::eventOf(Index i)
{
    // Valid below kCount only; kCount itself is one past the table.
    return kRows[i].event;
}

// makeSwitch takes names and initial state from the given row, while the slot in the array comes
// from the order written here; a swapped pair would make an event flip the wrong switch. The fps
// callback holds this, so it is bound to this very object.
VxUIGameDebug::VxUIGameDebug()
    : VxUIScreen("VxUIGameDebug"),
      m_switches{makeSwitch(Bones, toGame(&VxAppGame::setShowBonesOnOff)),
                 makeSwitch(Sky, toGame(&VxAppGame::setSkyRenderOnOff)),
                 makeSwitch(Clouds, toGame(&VxAppGame::setCloudsRenderOnOff)),
                 makeSwitch(Map, toGame(&VxAppGame::setMinimapOnOff)),
                 makeSwitch(Fps, [this](bool on) { fpsCallback(on); }),
                 makeSwitch(Particle, toGame(&VxAppGame::setParticleOnOff)),
                 makeSwitch(Particles, toGame(&VxAppGame::setParticlesOnOff)),
                 makeSwitch(Models, toGame(&VxAppGame::setModelsOnOff)),
                 makeSwitch(Render, toGame(&VxAppGame::setMapRenderOnOff)),
                 makeSwitch(MapUpdate, toGame(&VxAppGame::setMapUpdateOnOff))}
{
}

void VxUIGameDebug::onInit()
{
    for (int i = 0; i < kCount; ++i)
        onEvent(kRows[i].event, [this, i] { m_switches[i].flip(*this); });
}

void VxUIGameDebug::fpsCallback(bool on)
{
    e2d::Director::getInstance()->setDisplayStats(on);
    postNotification(on ? notes::uiShow : notes::uiHide, VxUIDebugInfo::kName);
    // Only this last step needs the controller; statistics and overlay follow the switch without
    // one.
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->setFPSOnOff(on);
}
