#pragma once
// The developer's text overlay "debuginfo" (the aim ray, the pointed node and object, the
// player's position, the driver's counters). Its constructor adds nothing to the screen
// base's; the overlay's per-frame text comes with the HUD's developer screens.

#include "ui/VxUIBase.h"

class VxUIDebugInfo : public VxUIBase {
public:
    VxUIDebugInfo() = default;
};
