#pragma once
// Small builders shared by the render tests: solid pictures as PNG bytes and textures.

#include "EngineFixtures.h"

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
    return vxtest::colourNear(got, want, tol, alpha);
}

} // namespace rendertest
