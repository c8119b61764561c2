/*
 * Combines the saved centre-aim preference with the local player's battle state and applies the
 * one result to both the game controller and the crosshair, so that the two agree.
 */
#include "VxUIAim.h"

#include "HudKit.h"
#include "VxHudNotes.h"

#include "app/VxAppGame.h"
#include "ui/VxUIMgr.h"

#include "LocalPlayer.h"
#include "services/UserDefault.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIAim::kName, vxScreenFactory<VxUIAim>);

} // namespace

void VxUIAim::onInit()
{
    observe(notes::uiMainShowAim, [this] { RefreshUI(); });
    RefreshUI();
}

void VxUIAim::RefreshUI()
{
    if (m_pUINode)
        m_pUINode->setLocalZOrder(1);
    e2d::Node* aim = getNodeByName("sprite_aim");
    if (!aim)
        return;
    const bool preference = e2d::UserDefault::getInstance()->getBoolForKey("gameset_conteraim_mode", false);
    // Stays false unless withLocalPlayer runs the lambda, which leaves the preference alone to
    // decide.
    bool battle = false;
    hudkit::withLocalPlayer([&](LocalPlayer& player) { battle = player.aimMode; });
    const bool on = aimOn(preference, battle);
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->changeToCenteraim(on);
    aim->setVisible(on);
}
