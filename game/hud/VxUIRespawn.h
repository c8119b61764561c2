#pragma once
// "respawn_ui": the death screen; its button asks the HUD to respawn the player through the layout's own wiring. No behaviour of its own beyond the screen base.

#include "ui/VxUIScreen.h"

class VxUIRespawn : public VxUIScreen {
public:
    static constexpr const char* kName = "respawn_ui";

    VxUIRespawn() : VxUIScreen("VxUIRespawn") {}
};
