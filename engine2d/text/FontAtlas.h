#pragma once
// The glyphs of one font at one pixel size (and outline width), rasterised by FreeType on
// first use into RGBA atlas pages: white pixels whose alpha is the glyph's coverage, so a
// quad's vertex colour tints them to any text colour.
//
// A font is a list of faces: the font file asked for first, then fallback faces (a CJK font
// behind a Latin one); each character is drawn by the first face that has it, and by the
// first face's missing-glyph box when none has. Line metrics (ascender, descender, line
// height) are the first face's, so a text's height does not depend on which characters it
// holds.
//
// With an outline width above 0, every glyph also gets its outline (the glyph stroked by
// FreeType's stroker, `outline` pixels wide), drawn behind the fill in the outline colour.
//
// Measuring (getAdvance, getKerning) loads metrics only; getGlyph rasterises the glyph and
// packs it into the shared atlas (render/SharedAtlas.h), whose pages every font and the icons
// share, so texts in different fonts batch together; a glyph too large for a shared page gets
// a texture of its own. getTextures() lists the pages this font's glyphs are on; pages never
// move or shrink, so glyph texture coordinates stay valid for the atlas's life.
//
// Threads: GL thread only (FreeType faces are not shared across threads).

#include "base/Geometry.h"
#include "render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace e2d {

// One rasterised bitmap of a glyph in an atlas page.
struct GlyphBitmap {
    int page = -1;    // index into FontAtlas::getTextures(); -1 when the glyph has no pixels
    Rect rect;        // in page pixels, origin top left
    float left = 0.f; // from the pen position to the bitmap's left edge
    float top = 0.f;  // from the baseline up to the bitmap's top edge
};

struct GlyphInfo {
    float advance = 0.f;
    GlyphBitmap fill;
    GlyphBitmap outline; // page -1 without an outline
};

class FontAtlas {
public:
    // Opens the faces (the first is the main font, the others fallbacks; a fallback that
    // cannot be opened is logged and skipped). Null when the main font cannot be opened.
    static std::shared_ptr<FontAtlas> create(const std::vector<std::string>& fontFiles,
                                             int pixelSize, int outlineSize = 0);

    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    int getPixelSize() const { return pixelSize_; }
    int getOutlineSize() const { return outlineSize_; }
    const std::string& getFontFile() const { return fontFile_; }

    float getAscender() const { return ascender_; }
    // Below the baseline, as a positive distance.
    float getDescender() const { return descender_; }
    // Baseline to baseline.
    float getLineHeight() const { return lineHeight_; }

    // The pen advance of `cp` in pixels (whole pixels: hinted metrics).
    float getAdvance(char32_t cp);
    // The kerning adjustment between two characters drawn by the same face (0 otherwise).
    float getKerning(char32_t left, char32_t right);
    // True when some face has a glyph for `cp`.
    bool hasGlyph(char32_t cp);

    // The glyph, rasterised and packed on first use.
    const GlyphInfo& getGlyph(char32_t cp);
    const std::vector<TexturePtr>& getTextures() const { return pages_; }

private:
    struct Face;
    struct Mapping {
        int face = 0;
        unsigned glyphIndex = 0;
    };

    FontAtlas() = default;
    Mapping map(char32_t cp);
    GlyphBitmap pack(const unsigned char* alpha, int width, int height, int pitch, float left,
                     float top);

    std::vector<std::unique_ptr<Face>> faces_;
    std::string fontFile_;
    int pixelSize_ = 0;
    int outlineSize_ = 0;
    float ascender_ = 0.f;
    float descender_ = 0.f;
    float lineHeight_ = 0.f;
    void* stroker_ = nullptr; // FT_Stroker

    std::unordered_map<char32_t, Mapping> mappings_;
    std::unordered_map<char32_t, float> advances_;
    std::unordered_map<char32_t, GlyphInfo> glyphs_;
    std::vector<TexturePtr> pages_; // the pages holding this font's glyphs, in order of use
};

using FontAtlasPtr = std::shared_ptr<FontAtlas>;

} // namespace e2d
