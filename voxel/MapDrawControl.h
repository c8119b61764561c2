#pragma once
// What the client map is asked to draw, and what it reports back after drawing.
#include "irr_v3d.h"

struct MapDrawControl
{
    // Draw everything loaded, whatever the range.
    bool range_all = false;
    // Nodes.
    float wanted_range = 50.0f;
    u32 wanted_max_blocks = 0;
    float wanted_min_range = 0.0f;
    // Filled by the map: blocks drawn in the last frame and the farthest of them (nodes).
    u32 blocks_drawn = 0;
    float farthest_drawn = 0.0f;
};
