#pragma once
// Text drawn straight into a picture, for code that needs the pixels rather than a node
// (labels drawn into the 3D world as textures).
//
// The picture is `width` x `height` pixels; a width of 0 takes the text's widest line (no
// wrapping), otherwise the text wraps at that width; a height of 0 takes the text's height.
// Pixels are RGBA8888, top row first, not premultiplied: the fill colour with the glyph
// coverage as alpha, transparent elsewhere; an outline (outlineSize > 0) is drawn behind.

#include "base/Color.h"
#include "render/Image.h"
#include "text/TextLayout.h"

#include <string>

namespace e2d {

struct TextImageDefinition {
    std::string fontName; // "" for the default font
    float fontSize = 20.f;
    TextHAlignment hAlign = TextHAlignment::CENTER;
    TextVAlignment vAlign = TextVAlignment::CENTER;
    int width = 0;
    int height = 0;
    Color4B fill{255, 255, 255, 255};
    int outlineSize = 0;
    Color4B outline{0, 0, 0, 255};
};

// False (image left empty) for an empty text or when no font can be opened.
bool renderTextToImage(const std::string& text, const TextImageDefinition& def, Image& out);

} // namespace e2d
