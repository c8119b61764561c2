#include "ui/TextRenderer.h"

#include "text/FontCache.h"
#include "text/Utf8.h"

#include <algorithm>

namespace e2d::ui {

void TextRenderer::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    cached_ = false;
    sizeCached_ = false;
}

void TextRenderer::setFontName(const std::string& name) {
    if (name == fontName_) return;
    fontName_ = name;
    invalidate();
}

void TextRenderer::setFontSize(float size) {
    if (size == fontSize_) return;
    fontSize_ = size;
    invalidate();
}

void TextRenderer::enableOutline(const Color4B& colour, int size) {
    outlineColour_ = colour;
    if (size < 0) size = 0;
    if (size == outlineSize_) return;
    outlineSize_ = size;
    invalidate();
}

void TextRenderer::disableOutline() {
    if (outlineSize_ == 0) return;
    outlineSize_ = 0;
    invalidate();
}

void TextRenderer::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    cached_ = false;
}

FontAtlas* TextRenderer::atlas() const {
    if (atlasDirty_) {
        atlas_ = FontCache::getFontAtlas(fontName_, fontSize_, outlineSize_);
        atlasDirty_ = false;
        cached_ = false;
        sizeCached_ = false;
    }
    return atlas_.get();
}

float TextRenderer::lineHeight() const {
    FontAtlas* a = atlas();
    return a ? a->getLineHeight() : 0.f;
}

Size TextRenderer::naturalSize() const { return textSize(0.f); }

Size TextRenderer::textSize(float wrapWidth) const {
    FontAtlas* a = atlas();
    if (!sizeCached_ || sizeWrap_ != wrapWidth) {
        size_ = Size();
        if (a && !text_.empty()) {
            auto lines = breakLines(*a, utf8ToUtf32(text_), wrapWidth, wrapWidth);
            for (const LineRange& l : lines) size_.width = std::max(size_.width, l.width);
            size_.height = a->getLineHeight() * static_cast<float>(lines.size());
        }
        sizeCached_ = true;
        sizeWrap_ = wrapWidth;
    }
    return size_;
}

const TextLayoutResult& TextRenderer::layout(float wrapWidth, const Size& box) const {
    FontAtlas* a = atlas();
    if (!cached_ || cachedWrap_ != wrapWidth || cachedBox_ != box) {
        if (a && !text_.empty())
            layout_ = layoutText(*a, text_, wrapWidth, box, hAlign_, vAlign_);
        else
            layout_ = TextLayoutResult();
        cached_ = true;
        cachedWrap_ = wrapWidth;
        cachedBox_ = box;
    }
    return layout_;
}

void TextRenderer::draw(Renderer& renderer, const AffineTransform& world, float wrapWidth,
                        const Size& box, const Color3B& tint, uint8_t opacity, float z) const {
    const TextLayoutResult& l = layout(wrapWidth, box);
    FontAtlas* a = atlas();
    if (!a || l.glyphs.empty()) return;
    const auto mul = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x * y / 255); };
    Color4B fill(mul(colour_.r, tint.r), mul(colour_.g, tint.g), mul(colour_.b, tint.b),
                 mul(colour_.a, opacity));
    Color4B outline(mul(outlineColour_.r, tint.r), mul(outlineColour_.g, tint.g),
                    mul(outlineColour_.b, tint.b), mul(outlineColour_.a, opacity));
    if (fill.a == 0 && (outlineSize_ == 0 || outline.a == 0)) return;
    std::vector<QuadBatch> batches;
    buildQuads(*a, l, world, fill, outline, batches);
    for (const QuadBatch& b : batches)
        renderer.drawQuads(b.texture.get(), b.quads.data(), b.quads.size(),
                           BlendFunc::alphaNonPremultiplied(), z);
}

} // namespace e2d::ui
