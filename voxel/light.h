#pragma once
// Light levels to brightness. A light level (0..LIGHT_MAX) decodes to a byte through a curve
// that multiplies the brightness by the same factor at every step, from 8 at level 0 to 255
// at LIGHT_MAX, so each level looks as much brighter than the one below as the eye expects.
#include "constants.h"
#include "irr_v3d.h"

// light_decode_table[level], level 0..LIGHT_MAX.
extern const u8 light_decode_table[LIGHT_MAX + 1];

// The decoded brightness of a level; levels above LIGHT_MAX decode as LIGHT_MAX.
inline u8 decode_light(u8 level)
{
    return light_decode_table[level > LIGHT_MAX ? LIGHT_MAX : level];
}
