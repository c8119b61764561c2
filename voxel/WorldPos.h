#pragma once
// Between world units and node positions: a node's centre is at its position times BS, and a
// point belongs to the node whose centre is nearest (each coordinate rounded to nearest).
#include <cmath>

#include "constants.h"
#include "irr_v3d.h"

inline v3s16 floatToInt(const v3f& p, float d = BS)
{
    auto cell = [d](float v) { return static_cast<s16>(std::floor(v / d + 0.5f)); };
    return v3s16(cell(p.X), cell(p.Y), cell(p.Z));
}

inline v3f intToFloat(const v3s16& p, float d = BS)
{
    return v3f(p.X * d, p.Y * d, p.Z * d);
}
