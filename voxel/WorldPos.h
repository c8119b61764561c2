#pragma once
// Between world units and node positions: a node's centre is at its position times BS, and a
// point belongs to the node whose centre is nearest (each coordinate rounded to nearest).
#include <algorithm>
#include <cmath>

#include "constants.h"
#include "irr_v3d.h"

inline v3s16 floatToInt(const v3f& p, float d = BS)
{
    // Positions come from the server: far ones saturate at the ends of the node range (the
    // map ends well inside it) and a position that is not a number is node 0.
    auto cell = [d](float v) {
        const float c = std::floor(v / d + 0.5f);
        if (!(c == c))
            return s16(0);
        return static_cast<s16>(std::min(std::max(c, -32768.0f), 32767.0f));
    };
    return v3s16(cell(p.X), cell(p.Y), cell(p.Z));
}

inline v3f intToFloat(const v3s16& p, float d = BS)
{
    return v3f(p.X * d, p.Y * d, p.Z * d);
}
