/*
 * Keeps a string's font atlas, measured size, layout and quads up to date and hands the quads to
 * the renderer. Setters do no font work: they store the value and clear the flags of what it
 * affects. The const methods then rebuild whatever is stale on first use, in the order atlas, size
 * or layout, quads. draw() recognises a new layout by layoutGeneration_, which layout() raises on
 * every rebuild.
 */
#include "ui/TextRenderer.h"

#include "text/FontCache.h"
#include "text/Utf8.h"

#include <algorithm>

namespace e2d::ui {

namespace {

// All four corners are compared because a rotated quad need not have its minimum at bl: corners
// (2,1), (6,3), (0,5), (4,7) give Rect(0, 1, 6, 6). An empty list gives a default Rect, as there
// is no first corner to start from.
Rect boundsOfQuads(const std::vector<Quad>& quads) {
    if (quads.empty()) return Rect();
    float x0 = quads[0].bl.position.x, x1 = x0, y0 = quads[0].bl.position.y, y1 = y0;
    for (const Quad& q : quads)
        for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
            x0 = std::min(x0, v->position.x);
            x1 = std::max(x1, v->position.x);
            y0 = std::min(y0, v->position.y);
            y1 = std::max(y1, v->position.y);
        }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

void TextRenderer::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    // The atlas stays valid, since it is looked up by font name, size and outline size only.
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
    // Stored before the early return, so a change of colour alone reaches the next draw() without
    // a new atlas or layout. A negative size counts as 0, which is no outline.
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
    // The measured size survives, because textSize() does not depend on alignment.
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
    // Fetched before cached_ is tested, because replacing the atlas clears that flag.
    FontAtlas* a = atlas();
    if (!cached_ || cachedWrap_ != wrapWidth || cachedBox_ != box) {
        if (a && !text_.empty())
            layout_ = layoutText(*a, text_, wrapWidth, box, hAlign_, vAlign_);
        else
            layout_ = TextLayoutResult();
        // Raised for an empty result too, so that draw() never takes quads of an earlier text for
        // current ones.
        ++layoutGeneration_;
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
    // Scales one channel by another as fractions of 255, rounding down: 255 leaves the other value
    // unchanged, and 200 with 128 gives 100.
    const auto mul = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>(x * y / 255); };
    Color4B fill(mul(colour_.r, tint.r), mul(colour_.g, tint.g), mul(colour_.b, tint.b),
                 mul(colour_.a, opacity));
    Color4B outline(mul(outlineColour_.r, tint.r), mul(outlineColour_.g, tint.g),
                    mul(outlineColour_.b, tint.b), mul(outlineColour_.a, opacity));
    // Transparent text still has to be drawn when its outline is visible.
    if (fill.a == 0 && (outlineSize_ == 0 || outline.a == 0)) return;
    // The quads of the last draw serve again while layout, place and colours stay; otherwise
    // they are rebuilt in the same storage.
    const bool same = quadsValid_ && quadsGeneration_ == layoutGeneration_ && quadsWorld_ == world &&
                      quadsFill_ == fill && quadsOutline_ == outline;
    if (!same) {
        for (QuadBatch& b : quads_) b.quads.clear();
        buildQuads(*a, l, world, fill, outline, quads_);
        // Kept index for index with quads_, as the draw loop below reads both with the same i.
        quadsBounds_.resize(quads_.size());
        for (size_t i = 0; i < quads_.size(); ++i) quadsBounds_[i] = boundsOfQuads(quads_[i].quads);
        quadsValid_ = true;
        quadsGeneration_ = layoutGeneration_;
        quadsWorld_ = world;
        quadsFill_ = fill;
        quadsOutline_ = outline;
    }
    // z is passed with each call and is not part of the stored quads, so a change of z alone
    // rebuilds nothing.
    for (size_t i = 0; i < quads_.size(); ++i)
        if (!quads_[i].quads.empty())
            renderer.drawQuads(quads_[i].texture.get(), quads_[i].quads.data(), quads_[i].quads.size(),
                               BlendFunc::alphaNonPremultiplied(), z, &quadsBounds_[i]);
}

} // namespace e2d::ui
