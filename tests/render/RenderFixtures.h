#pragma once
// Small builders shared by the render tests: solid pictures as PNG bytes and textures.

#include "render/Image.h"
#include "render/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace rendertest {

inline std::string solidPng(int w, int h, const e2d::Color4B& c) {
    e2d::Image image;
    image.initWithColor(w, h, c);
    std::vector<unsigned char> png;
    EXPECT_TRUE(image.encodePng(png));
    return std::string(png.begin(), png.end());
}

inline e2d::TexturePtr solidTexture(int w, int h, const e2d::Color4B& c) {
    e2d::Image image;
    image.initWithColor(w, h, c);
    auto t = e2d::Texture::create();
    EXPECT_TRUE(t->initWithImage(image));
    return t;
}

// Whether two colours match within `tol` per channel (alpha ignored unless asked).
inline ::testing::AssertionResult near(const e2d::Color4B& got, const e2d::Color4B& want, int tol,
                                       bool alpha = false) {
    auto d = [](int a, int b) { return std::abs(a - b); };
    if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol &&
        (!alpha || d(got.a, want.a) <= tol))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ") tol " << tol;
}

} // namespace rendertest
