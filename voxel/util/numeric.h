#pragma once
// Numbers from outside (the server, files) checked and turned into integers. A plain cast of
// NaN, or of a value beyond the target type's range, is undefined; saturatingCast gives 0 for
// NaN and the nearest end of the range beyond it, and otherwise cuts toward zero as a cast
// does.
#include <cmath>
#include <limits>

#include <vector3d.h>

template <class Int>
Int saturatingCast(double value)
{
    static_assert(std::numeric_limits<Int>::is_integer, "an integer type");
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    if (std::isnan(value))
        return 0;
    if (value <= static_cast<double>(lo))
        return lo;
    if (value >= static_cast<double>(hi))
        return hi;
    return static_cast<Int>(value);
}

// Every coordinate a number, none infinite.
inline bool isFinite(const irr::core::vector3df& v)
{
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}
