/*
 * Draws text into an RGBA picture on the CPU, copying glyph coverage out of the font atlas pages.
 * The layout decides the picture's size and the place of each glyph; quads are then blended in
 * layout order, later ones over earlier ones. `out` is reset first, so empty text, a missing font
 * or an empty block leaves a blank image.
 */
#include "text/TextImage.h"

#include "text/FontCache.h"

#include <algorithm>
#include <cmath>

namespace e2d {

bool renderTextToImage(const std::string& text, const TextImageDefinition& def, Image& out) {
    out = Image();
    if (text.empty()) return false;
    FontAtlasPtr atlas = FontCache::getFontAtlas(def.fontName, def.fontSize, def.outlineSize);
    if (!atlas) return false;
    Size box(static_cast<float>(std::max(0, def.width)), static_cast<float>(std::max(0, def.height)));
    TextLayoutResult layout =
        layoutText(*atlas, text, box.width, box, def.hAlign, def.vAlign);
    // Rounded up so that a fractional edge keeps its pixels: 100.2 becomes 101.
    int w = static_cast<int>(std::ceil(layout.blockSize.width));
    int h = static_cast<int>(std::ceil(layout.blockSize.height));
    if (w <= 0 || h <= 0) return false;
    std::vector<unsigned char> clear(static_cast<size_t>(w) * h * 4, 0);
    if (!out.initWithRawData(clear.data(), w, h)) return false;
    std::vector<uint8_t>& px = out.getData();
    const auto& pages = atlas->getTextures();
    for (const GlyphQuad& g : layout.glyphs) {
        const std::vector<uint8_t>& src = pages[g.page]->getPixels();
        int pw = pages[g.page]->getPixelsWide();
        Color4B c = g.outline ? def.outline : def.fill;
        // With a block 40 high and a quad whose top is at y = 36, dy0 is 4.
        int dx0 = static_cast<int>(std::lround(g.dest.getMinX()));
        // Block space is y up from the bottom; the picture's rows run down from the top.
        int dy0 = static_cast<int>(std::lround(layout.blockSize.height - g.dest.getMaxY()));
        int sx0 = static_cast<int>(g.uv.getMinX());
        int sy0 = static_cast<int>(g.uv.getMinY());
        for (int y = 0; y < static_cast<int>(g.uv.size.height); ++y) {
            // Glyph pixels outside the picture are skipped, which keeps the write index below
            // within the buffer.
            int dy = dy0 + y;
            if (dy < 0 || dy >= h) continue;
            for (int x = 0; x < static_cast<int>(g.uv.size.width); ++x) {
                int dx = dx0 + x;
                if (dx < 0 || dx >= w) continue;
                // Byte 3 of each RGBA pixel is the alpha, where the atlas stores coverage.
                unsigned cov = src[(static_cast<size_t>(sy0 + y) * pw + sx0 + x) * 4 + 3];
                // Coverage 128 with colour alpha 128 gives 64. Skipping 0 also keeps `oa` above
                // zero for the division below.
                unsigned a = cov * c.a / 255;
                if (a == 0) continue;
                uint8_t* d = &px[(static_cast<size_t>(dy) * w + dx) * 4];
                // "Over" compositing of a straight-alpha source on a straight-alpha picture.
                float sa = a / 255.f, da = d[3] / 255.f;
                // White with a = 128 over opaque black gives alpha 255 and a grey of 128; over an
                // empty pixel the source colour is kept unchanged.
                float oa = sa + da * (1.f - sa);
                const uint8_t s[3] = {c.r, c.g, c.b};
                for (int k = 0; k < 3; ++k)
                    d[k] = static_cast<uint8_t>(
                        std::lround((s[k] * sa + d[k] * da * (1.f - sa)) / oa));
                d[3] = static_cast<uint8_t>(std::lround(oa * 255.f));
            }
        }
    }
    return true;
}

} // namespace e2d
