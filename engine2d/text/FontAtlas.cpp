/*
 * Builds glyph bitmaps on demand from a chain of font faces. create() opens the faces and takes
 * the line metrics from the first. After that, lookups go through map(), which picks the face and
 * glyph index; getAdvance() gives the pen step, and getGlyph() renders the glyph and hands its
 * coverage to pack(). Results are kept per character and not evicted, so an atlas grows with the
 * characters used and a repeated request is a hash lookup.
 */
#include "text/FontAtlas.h"

#include "platform/FileUtils.h"
#include "render/SharedAtlas.h"
#include "services/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>

namespace e2d {

namespace {

// One FreeType library for the process (GL thread only, like every atlas).
FT_Library library() {
    // Runs once. If initialisation fails, the null is kept as well, and later create() calls
    // return null without another try.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) {
            log("text: FreeType could not be initialised");
            return static_cast<FT_Library>(nullptr);
        }
        return l;
    }();
    return lib;
}

// FreeType gives these values in 26.6 fixed point, 64 units to a pixel: 832 becomes 13.
float fromFixed(FT_Pos v) { return static_cast<float>(v) / 64.f; }

} // namespace

// An open font together with the memory behind it. The destructor body runs before the members are
// destroyed, so FT_Done_Face still finds the bytes in place.
struct FontAtlas::Face {
    Data bytes; // FreeType reads the face from this memory for its whole life
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

std::shared_ptr<FontAtlas> FontAtlas::create(const std::vector<std::string>& fontFiles,
                                             int pixelSize, int outlineSize) {
    if (fontFiles.empty() || pixelSize <= 0 || !library()) return nullptr;
    std::shared_ptr<FontAtlas> atlas(new FontAtlas());
    atlas->pixelSize_ = pixelSize;
    atlas->outlineSize_ = std::max(0, outlineSize);
    for (size_t i = 0; i < fontFiles.size(); ++i) {
        auto face = std::make_unique<Face>();
        face->bytes = FileUtils::getInstance()->getDataFromFile(fontFiles[i]);
        // Empty data never reaches FreeType. The 0 after the size picks the first face of a
        // collection file. A face that opens but rejects the size is closed by ~Face when the loop
        // moves on.
        bool ok = !face->bytes.empty() &&
                  FT_New_Memory_Face(library(), face->bytes.data(),
                                     static_cast<FT_Long>(face->bytes.size()), 0,
                                     &face->face) == 0;
        if (ok && FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            // Bitmap-only faces without this size cannot serve.
            ok = false;
        }
        if (!ok) {
            log("text: cannot open font \"%s\"", fontFiles[i].c_str());
            // Skipped fallbacks shift the later indices, but faces_[0] is the main font in any
            // finished atlas; the metrics below and the default Mapping rely on that.
            if (i == 0) return nullptr;
            continue;
        }
        atlas->faces_.push_back(std::move(face));
    }
    atlas->fontFile_ = fontFiles[0];
    const FT_Size_Metrics& m = atlas->faces_[0]->face->size->metrics;
    atlas->ascender_ = std::round(fromFixed(m.ascender));
    // FreeType reports the descender as negative below the baseline: -3.7 becomes 4.
    atlas->descender_ = std::round(std::fabs(fromFixed(m.descender)));
    atlas->lineHeight_ = std::round(fromFixed(m.height));
    // The three values are rounded separately and may not add up: ascender 15 and descender 4 with
    // a height of 18 give 19, so neighbouring lines do not overlap.
    if (atlas->lineHeight_ < atlas->ascender_ + atlas->descender_)
        atlas->lineHeight_ = atlas->ascender_ + atlas->descender_;
    if (atlas->outlineSize_ > 0) {
        FT_Stroker stroker = nullptr;
        if (FT_Stroker_New(library(), &stroker) == 0) {
            // The radius is in 1/64 pixel too, so an outline of 2 is passed as 128. If no stroker
            // can be made, the atlas still works and its glyphs have no outline.
            FT_Stroker_Set(stroker, atlas->outlineSize_ * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
            atlas->stroker_ = stroker;
        }
    }
    return atlas;
}

FontAtlas::~FontAtlas() {
    if (stroker_) FT_Stroker_Done(static_cast<FT_Stroker>(stroker_));
}

// FreeType uses glyph index 0 for a missing character. When no face has `cp`, the default mapping
// (face 0, index 0) stands and leads to the missing-glyph box. That result is cached too, so the
// faces are searched once per character.
FontAtlas::Mapping FontAtlas::map(char32_t cp) {
    auto it = mappings_.find(cp);
    if (it != mappings_.end()) return it->second;
    Mapping m;
    for (size_t i = 0; i < faces_.size(); ++i) {
        FT_UInt index = FT_Get_Char_Index(faces_[i]->face, cp);
        if (index != 0) {
            m.face = static_cast<int>(i);
            m.glyphIndex = index;
            break;
        }
    }
    mappings_.emplace(cp, m);
    return m;
}

bool FontAtlas::hasGlyph(char32_t cp) {
    return map(cp).glyphIndex != 0;
}

float FontAtlas::getAdvance(char32_t cp) {
    auto it = advances_.find(cp);
    if (it != advances_.end()) return it->second;
    Mapping m = map(cp);
    FT_Face face = faces_[m.face]->face;
    float advance = 0.f;
    // A glyph that fails to load gets an advance of 0, which is cached like any other.
    if (FT_Load_Glyph(face, m.glyphIndex, FT_LOAD_DEFAULT) == 0)
        advance = std::round(fromFixed(face->glyph->advance.x));
    advances_.emplace(cp, advance);
    return advance;
}

float FontAtlas::getKerning(char32_t left, char32_t right) {
    Mapping a = map(left);
    Mapping b = map(right);
    // Glyph indices have meaning only within their own face, so a pair split between the main font
    // and a fallback cannot be looked up.
    if (a.face != b.face || a.glyphIndex == 0 || b.glyphIndex == 0) return 0.f;
    FT_Face face = faces_[a.face]->face;
    if (!FT_HAS_KERNING(face)) return 0.f;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face, a.glyphIndex, b.glyphIndex, FT_KERNING_DEFAULT, &k) != 0) return 0.f;
    return std::round(fromFixed(k.x));
}

GlyphBitmap FontAtlas::pack(const unsigned char* alpha, int width, int height, int pitch,
                            float left, float top) {
    GlyphBitmap out;
    out.left = left;
    out.top = top;
    if (width <= 0 || height <= 0 || !alpha) return out;
    SharedAtlas::Slot slot = SharedAtlas::getInstance().addCoverage(alpha, width, height, pitch);
    if (!slot) {
        // Too large for a shared page: a texture of its own, with the same transparent border.
        const std::vector<uint8_t> pixels = coverageToPixels(alpha, width, height, pitch, 1);
        slot.page = Texture::create();
        slot.page->initWithData(pixels.data(), pixels.size(), Texture::PixelFormat::RGBA8888, width + 2,
                                height + 2);
        slot.rect = Rect(1, 1, static_cast<float>(width), static_cast<float>(height));
    }
    // The index is computed before push_back, which may invalidate `it`. For a new page it equals
    // the old size, the place the page then takes. Pages are only appended, so indices stored in
    // earlier glyphs stay right.
    auto it = std::find(pages_.begin(), pages_.end(), slot.page);
    out.page = static_cast<int>(it - pages_.begin());
    if (it == pages_.end()) pages_.push_back(slot.page);
    out.rect = slot.rect;
    return out;
}

const GlyphInfo& FontAtlas::getGlyph(char32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    GlyphInfo info;
    info.advance = getAdvance(cp);
    Mapping m = map(cp);
    FT_Face face = faces_[m.face]->face;
    // Spaces and control characters have no pixels; their advance is all they give.
    bool blank = cp == U' ' || cp == U'\t' || cp == U'\n' || cp == U'\r' || cp == 0x3000;
    if (!blank && FT_Load_Glyph(face, m.glyphIndex, FT_LOAD_DEFAULT) == 0) {
        FT_Glyph glyph = nullptr;
        if (FT_Get_Glyph(face->glyph, &glyph) == 0) {
            // The outline has to be made before the fill, because FT_Glyph_To_Bitmap below
            // replaces the vector shape in `glyph` with pixels. The stroker therefore works on a
            // copy.
            if (stroker_ && glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
                FT_Glyph stroked = nullptr;
                if (FT_Glyph_Copy(glyph, &stroked) == 0) {
                    // The 0 selects the outer border. The final 1 in both calls frees the glyph
                    // being replaced, so FT_Done_Glyph has just the current form of `stroked` to
                    // release.
                    if (FT_Glyph_StrokeBorder(&stroked, static_cast<FT_Stroker>(stroker_), 0, 1) ==
                            0 &&
                        FT_Glyph_To_Bitmap(&stroked, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                        auto* bg = reinterpret_cast<FT_BitmapGlyph>(stroked);
                        info.outline = pack(bg->bitmap.buffer, static_cast<int>(bg->bitmap.width),
                                            static_cast<int>(bg->bitmap.rows), bg->bitmap.pitch,
                                            static_cast<float>(bg->left),
                                            static_cast<float>(bg->top));
                    }
                    FT_Done_Glyph(stroked);
                }
            }
            if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0) {
                auto* bg = reinterpret_cast<FT_BitmapGlyph>(glyph);
                // Only 8-bit coverage is packed; a glyph that comes as a 1-bit embedded bitmap,
                // for instance, keeps its advance but gets no fill.
                if (bg->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                    info.fill = pack(bg->bitmap.buffer, static_cast<int>(bg->bitmap.width),
                                     static_cast<int>(bg->bitmap.rows), bg->bitmap.pitch,
                                     static_cast<float>(bg->left), static_cast<float>(bg->top));
            }
            FT_Done_Glyph(glyph);
        }
    }
    // References into an unordered_map survive rehashing and glyphs_ is never erased from, so the
    // result stays valid while the atlas lives.
    return glyphs_.emplace(cp, info).first->second;
}

} // namespace e2d
