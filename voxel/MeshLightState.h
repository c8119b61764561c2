#pragma once
// The environment's light as block meshes read it: the day-night ratio, the time of day and
// the game controller's switch for the fake sun and moon light. Read on the mesh worker as
// well as the main thread, so an implementation answers from atomics.
#include "irr_v3d.h"

class IMeshLightState {
public:
    virtual ~IMeshLightState() = default;
    // 0..1000 (1000 full day).
    virtual u32 getDayNightRatio() const = 0;
    // 0..1.
    virtual float getTimeOfDayF() const = 0;
    virtual bool getShowLightScene() const = 0;
};
