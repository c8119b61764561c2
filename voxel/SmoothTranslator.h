#pragma once
// The position an object is shown at, moving smoothly toward where the server last put it.
//
// Each update starts a glide from the position shown now to the new aim that lasts one update
// interval (the server's time between two position messages, 0.2 s when it gives none). An
// end position (the object stopped there) is reached in the same time; a glide that runs out
// of time stays at its aim. `translate` advances the glide by a frame.
#include "irr_v3d.h"

class SmoothTranslator {
public:
    static constexpr float DEFAULT_INTERVAL = 0.2f;

    // Jumps to a position: shown, start and aim all there.
    void init(v3f position)
    {
        vect_old = vect_show = vect_aim = position;
        anim_time = DEFAULT_INTERVAL;
        anim_time_counter = 0;
    }
    void update(v3f newAim, bool isEndPosition = false, float updateInterval = -1)
    {
        aim_is_end = isEndPosition;
        vect_old = vect_show;
        vect_aim = newAim;
        anim_time = updateInterval > 0.001f ? updateInterval : DEFAULT_INTERVAL;
        anim_time_counter = 0;
    }
    void translate(float dtime)
    {
        anim_time_counter += dtime;
        const float ratio = anim_time > 0 ? anim_time_counter / anim_time : 1.f;
        vect_show = ratio >= 1.f ? vect_aim : vect_old + (vect_aim - vect_old) * ratio;
    }

    v3f vect_old;
    v3f vect_show;
    v3f vect_aim;
    float anim_time = DEFAULT_INTERVAL;
    float anim_time_counter = 0;
    bool aim_is_end = false;
};
