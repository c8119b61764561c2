#include "light.h"

// round(8 * (255 / 8) ^ (level / 14)) for level 0..14.
const u8 light_decode_table[LIGHT_MAX + 1] = {
    8, 10, 13, 17, 22, 28, 35, 45, 58, 74, 95, 121, 156, 199, 255,
};
