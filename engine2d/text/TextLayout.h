#pragma once
// Line breaking, measuring and glyph placement for one font atlas.
//
// Breaking rules: an explicit "\n" always ends a line. When a width limit is given, a line
// may end at spaces (the spaces at the break are dropped and count in neither line) and
// before or after any CJK character, so CJK text breaks between any two characters while a
// Latin word moves whole to the next line. Only a word wider than the whole limit is cut
// between its letters (as late as possible, at least one character per line).
//
// Widths are pen advances plus kerning between neighbours on the same line; trailing spaces
// before a break do not count, spaces at the very end of the text do.
//
// Threads: GL thread only (atlases are).

#include "base/Color.h"
#include "base/Geometry.h"
#include "base/Renderer.h"
#include "text/FontAtlas.h"

#include <string>
#include <vector>

namespace e2d {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// One line: the characters [begin, end) of the decoded text and their width.
struct LineRange {
    size_t begin = 0;
    size_t end = 0;
    float width = 0.f;
};

// Breaks `text` into lines. `firstWidth` limits the first line and `maxWidth` the others
// (0 or less: no limit). When `firstMayBeEmpty` is true and not even the first word fits the
// first line, the first line is left empty (a run continuing a partly filled line).
std::vector<LineRange> breakLines(FontAtlas& atlas, const std::u32string& text, float firstWidth,
                                  float maxWidth, bool firstMayBeEmpty = false);

// The width of the characters [begin, end) on one line.
float measureRange(FontAtlas& atlas, const std::u32string& text, size_t begin, size_t end);

// The natural size of a UTF-8 text: the widest line (lines split at "\n" only) and the number
// of lines times the line height. Nothing is rasterised.
Size measure(FontAtlas& atlas, const std::string& text);

// A glyph's quad in the laid-out block: `dest` in points from the block's lower-left corner
// (y up), `uv` in atlas page pixels (origin top left).
struct GlyphQuad {
    int page = 0;
    Rect dest;
    Rect uv;
    bool outline = false;
};

struct TextLine {
    LineRange range;
    float x = 0.f; // left edge after alignment
};

struct TextLayoutResult {
    std::vector<TextLine> lines;
    std::vector<GlyphQuad> glyphs; // outlines (when any) before fills, in text order
    float lineHeight = 0.f;
    Size textSize;  // widest line x (lines x line height)
    Size blockSize; // the box the text was placed in
};

// Lays out a UTF-8 text: broken at `maxWidth` (0 or less: only at "\n"), aligned in a box of
// `boxSize` (a zero width or height takes the text's own), rasterising the glyphs it shows.
TextLayoutResult layoutText(FontAtlas& atlas, const std::string& text, float maxWidth,
                            const Size& boxSize = Size(),
                            TextHAlignment hAlign = TextHAlignment::LEFT,
                            TextVAlignment vAlign = TextVAlignment::TOP);

// Appends the quads of a layout to `out`, grouped by page (to the batch of their page when
// `out` has one already, else to a new batch), mapped through `world` (block space -> world
// space) and coloured `fill` (and `outline` for outline glyphs).
struct QuadBatch {
    TexturePtr texture;
    std::vector<Quad> quads;
};
void buildQuads(const FontAtlas& atlas, const TextLayoutResult& layout,
                const AffineTransform& world, const Color4B& fill, const Color4B& outline,
                std::vector<QuadBatch>& out);

} // namespace e2d
