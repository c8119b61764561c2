/*
 * Plain component structs, constexpr to build and compare; the 8-bit types default to white at
 * full alpha, the float one to opaque black.
 */
#pragma once
// Colour value types: 8-bit RGB (node colour), 8-bit RGBA (vertex colour) and float RGBA
// (clear colour).

#include <cstdint>

namespace e2d {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;

    constexpr Color3B() = default;
    // Wider integers wrap modulo 256 on the way in (a variable holding 300 arrives as 44), so
    // clamp sums before the call.
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
    static constexpr Color3B orange() { return {255, 127, 0}; }
    static constexpr Color3B gray() { return {166, 166, 166}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;

    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Joins an RGB colour to a separate alpha: orange() with 128 gives {255, 127, 0, 128}.
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
    constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }
};

struct Color4F {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;

    constexpr Color4F() = default;
    // Components are stored as given, with no clamping.
    constexpr Color4F(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Exact float comparison: values differing only by rounding are unequal, and a NaN component
    // makes a colour unequal to itself.
    constexpr bool operator==(const Color4F& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a;
    }
};

} // namespace e2d
