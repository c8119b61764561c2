#pragma once
// Short names for the integer types and the Irrlicht vector and box types that the
// world model uses everywhere, plus a hash for block and node positions.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <irrTypes.h>
#include <vector2d.h>
#include <vector3d.h>
#include <aabbox3d.h>

typedef irr::u8 u8;
typedef irr::s8 s8;
typedef irr::u16 u16;
typedef irr::s16 s16;
typedef irr::u32 u32;
typedef irr::s32 s32;
typedef std::uint64_t u64;
typedef std::int64_t s64;
typedef irr::f32 f32;

typedef irr::core::vector3d<s16> v3s16;
typedef irr::core::vector3d<s32> v3s32;
typedef irr::core::vector3df v3f;
typedef irr::core::vector2d<s16> v2s16;
typedef irr::core::vector2d<s32> v2s32;
typedef irr::core::vector2df v2f;
typedef irr::core::vector2d<u32> v2u32;
typedef irr::core::aabbox3d<f32> aabb3f;

// Hash of a 16-bit position, for unordered containers keyed by block or node position.
struct V3s16Hash {
    std::size_t operator()(const v3s16& p) const
    {
        return (std::size_t(u16(p.X))) | (std::size_t(u16(p.Y)) << 16) | (std::size_t(u16(p.Z)) << 32);
    }
};

// Strict ordering of positions (x, then y, then z) for ordered containers.
struct V3s16Less {
    bool operator()(const v3s16& a, const v3s16& b) const
    {
        if (a.X != b.X) return a.X < b.X;
        if (a.Y != b.Y) return a.Y < b.Y;
        return a.Z < b.Z;
    }
};
