#include "Database.h"

s64 Database::getBlockAsInteger(const v3s16& pos)
{
    return s64(pos.Z) * 16777216 + s64(pos.Y) * 4096 + s64(pos.X);
}

namespace {
// The signed 12-bit value in the low bits of i, and i moved past it.
s16 takeSigned12(s64& i)
{
    s64 v = i % 4096;
    if (v < 0)
        v += 4096;
    if (v >= 2048)
        v -= 4096;
    i = (i - v) / 4096;
    return static_cast<s16>(v);
}
} // namespace

v3s16 Database::getIntegerAsBlock(s64 i)
{
    const s16 x = takeSigned12(i);
    const s16 y = takeSigned12(i);
    const s16 z = takeSigned12(i);
    return v3s16(x, y, z);
}
