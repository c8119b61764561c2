/*
 * Turns UTF-8 text into placed glyph quads in stages: decode to UTF-32, split into units, pack the
 * units into lines, align the lines in a box, then build textured quads grouped by atlas page.
 * layoutText runs all but the last stage; buildQuads finishes the job and needs the same atlas,
 * because the page numbers in the layout index that atlas's textures. Line ranges count decoded
 * characters, not bytes, so they are meaningless against the original string.
 */
#include "text/TextLayout.h"

#include "base/Renderer.h"
#include "text/Utf8.h"

#include <algorithm>

namespace e2d {

namespace {

// Kerning against the previous character on the line, then the advance.
float step(FontAtlas& atlas, char32_t prev, bool hasPrev, char32_t cp) {
    float w = atlas.getAdvance(cp);
    if (hasPrev) w += atlas.getKerning(prev, cp);
    return w;
}

// A Cjk unit holds exactly one character, which is what allows a break on either side of it.
enum class UnitKind { Word, Cjk, Spaces, Newline };

struct Unit {
    UnitKind kind;
    size_t begin, end;
};

// The units cover the text in order without gaps, each holding at least one character. "ab  c\n"
// gives Word [0,2), Spaces [2,4), Word [4,5), Newline [5,6). A "\r" is not special here and
// becomes part of a word.
std::vector<Unit> splitUnits(const std::u32string& t) {
    std::vector<Unit> units;
    size_t i = 0;
    while (i < t.size()) {
        char32_t c = t[i];
        if (c == U'\n') {
            units.push_back({UnitKind::Newline, i, i + 1});
            ++i;
        } else if (isBreakingSpace(c)) {
            size_t j = i;
            while (j < t.size() && isBreakingSpace(t[j])) ++j;
            units.push_back({UnitKind::Spaces, i, j});
            i = j;
        } else if (isCjkChar(c)) {
            units.push_back({UnitKind::Cjk, i, i + 1});
            ++i;
        } else {
            size_t j = i;
            while (j < t.size() && t[j] != U'\n' && !isBreakingSpace(t[j]) && !isCjkChar(t[j])) ++j;
            units.push_back({UnitKind::Word, i, j});
            i = j;
        }
    }
    return units;
}

} // namespace

// The first character gets no kerning, so the width of a range is not simply the sum of the widths
// of its parts. That is why breakLines measures again from the line's start for each unit.
float measureRange(FontAtlas& atlas, const std::u32string& text, size_t begin, size_t end) {
    float w = 0.f;
    for (size_t i = begin; i < end && i < text.size(); ++i) {
        if (text[i] == U'\r') continue;
        w += step(atlas, i > begin ? text[i - 1] : 0, i > begin, text[i]);
    }
    return w;
}

// Fills lines greedily. With advances of 10, no kerning and a limit of 50, "ab cde f" first takes
// "ab" (20); adding " cde" would make 60, so the line closes as [0,2). The next starts at 3 and
// takes "cde f", exactly 50, which still fits.
std::vector<LineRange> breakLines(FontAtlas& atlas, const std::u32string& text, float firstWidth,
                                  float maxWidth, bool firstMayBeEmpty) {
    std::vector<LineRange> lines;
    LineRange line;
    bool hasContent = false;    // the line holds a word or CJK character
    bool pending = false;       // spaces wait for the next word on this line
    const auto limit = [&]() { return lines.empty() ? firstWidth : maxWidth; };
    // Spaces alone never move line.end, so closing a line here drops the ones still pending. Once
    // a line has been pushed, limit() switches from firstWidth to maxWidth.
    const auto finish = [&](size_t nextBegin) {
        lines.push_back(line);
        line = LineRange{nextBegin, nextBegin, 0.f};
        hasContent = false;
        pending = false;
    };

    for (const Unit& u : splitUnits(text)) {
        if (u.kind == UnitKind::Newline) {
            finish(u.end);
            continue;
        }
        if (u.kind == UnitKind::Spaces) {
            pending = true;
            continue;
        }
        // A word or a CJK character, with the spaces before it when they stay on this line.
        float width = measureRange(atlas, text, line.begin, u.end);
        float lim = limit();
        if (lim > 0.f && width > lim) {
            if (hasContent || (lines.empty() && firstMayBeEmpty)) {
                // Move the unit to a fresh line; the spaces before it are dropped.
                finish(u.begin);
                // The limit must be read again, as the unit may have moved from the first line to
                // one with a different width.
                lim = limit();
                width = measureRange(atlas, text, u.begin, u.end);
            }
            if (lim > 0.f && width > lim) {
                // Wider than a whole line: cut it between characters.
                size_t start = line.begin;
                // Each piece takes at least one character, so the loop advances even when a single
                // glyph exceeds the limit. With advances of 10 and a limit of 25, "abcde" becomes
                // "ab", "cd" and "e".
                size_t i = u.begin;
                while (i < u.end) {
                    size_t j = i + 1;
                    while (j < u.end && measureRange(atlas, text, start, j + 1) <= limit()) ++j;
                    if (j < u.end) {
                        line.end = j;
                        line.width = measureRange(atlas, text, start, j);
                        finish(j);
                        start = j;
                    }
                    i = j;
                }
                // The last piece stays open instead of being finished, so the following units can
                // still join its line.
                line.end = u.end;
                line.width = measureRange(atlas, text, line.begin, u.end);
                hasContent = true;
                pending = false;
                continue;
            }
        }
        line.end = u.end;
        line.width = width;
        hasContent = true;
        pending = false;
    }
    // Spaces at the very end of the text belong to the last line.
    if (pending) {
        float width = measureRange(atlas, text, line.begin, text.size());
        float lim = limit();
        // Final spaces that would overflow the limit are left out of the range; they never open a
        // line of their own.
        if (lim <= 0.f || width <= lim) {
            line.end = text.size();
            line.width = width;
        }
    }
    // The open line is pushed even when empty, so the result has at least one line: an empty text
    // measures one line high, and a final "\n" adds an empty line.
    lines.push_back(line);
    return lines;
}

Size measure(FontAtlas& atlas, const std::string& text) {
    std::u32string t = utf8ToUtf32(text);
    auto lines = breakLines(atlas, t, 0.f, 0.f);
    float w = 0.f;
    for (const LineRange& l : lines) w = std::max(w, l.width);
    return Size(w, atlas.getLineHeight() * static_cast<float>(lines.size()));
}

// maxWidth only decides the breaks and boxSize only the alignment. A box smaller than the text is
// kept as given, so centred or right-aligned lines can then start at a negative x.
TextLayoutResult layoutText(FontAtlas& atlas, const std::string& text, float maxWidth,
                            const Size& boxSize, TextHAlignment hAlign, TextVAlignment vAlign) {
    TextLayoutResult r;
    std::u32string t = utf8ToUtf32(text);
    auto ranges = breakLines(atlas, t, maxWidth, maxWidth);
    r.lineHeight = atlas.getLineHeight();
    float widest = 0.f;
    for (const LineRange& l : ranges) widest = std::max(widest, l.width);
    r.textSize = Size(widest, r.lineHeight * static_cast<float>(ranges.size()));
    r.blockSize = Size(boxSize.width > 0.f ? boxSize.width : widest,
                       boxSize.height > 0.f ? boxSize.height : r.textSize.height);

    float top; // distance from the block's bottom to the first line's top
    // For a block 100 high and text 40 high, top is 100 for TOP, 70 for CENTER (30 free above and
    // below) and 40 for BOTTOM.
    switch (vAlign) {
    case TextVAlignment::TOP: top = r.blockSize.height; break;
    case TextVAlignment::CENTER: top = (r.blockSize.height + r.textSize.height) * 0.5f; break;
    default: top = r.textSize.height; break;
    }

    // Outlines are gathered apart and put before all fills at the end; otherwise a glyph's outline
    // could cover the fill of its left neighbour.
    std::vector<GlyphQuad> outlines;
    for (size_t li = 0; li < ranges.size(); ++li) {
        const LineRange& range = ranges[li];
        TextLine line;
        line.range = range;
        switch (hAlign) {
        case TextHAlignment::LEFT: line.x = 0.f; break;
        case TextHAlignment::CENTER: line.x = (r.blockSize.width - range.width) * 0.5f; break;
        default: line.x = r.blockSize.width - range.width; break;
        }
        // y points up, so later lines subtract more. With top 70, line height 20 and ascender 15,
        // the baselines are 55, 35 and so on.
        float baseline = top - static_cast<float>(li) * r.lineHeight - atlas.getAscender();
        float pen = line.x;
        for (size_t i = range.begin; i < range.end; ++i) {
            char32_t c = t[i];
            if (c == U'\r' || c == U'\n') continue;
            // Kerning follows the same rule as measureRange, none for a line's first character, to
            // keep the pen in step with the width used for alignment.
            if (i > range.begin) pen += atlas.getKerning(t[i - 1], c);
            const GlyphInfo& g = atlas.getGlyph(c);
            const auto place = [&](const GlyphBitmap& b, bool outline) {
                // A negative page yields no quad, but the pen still moves on by the glyph's
                // advance.
                if (b.page < 0) return;
                GlyphQuad q;
                q.page = b.page;
                q.outline = outline;
                q.uv = b.rect;
                // b.top is measured up from the baseline to the bitmap's top edge, while dest
                // needs the lower edge: baseline 55, top 12 and height 14 give 53.
                q.dest = Rect(pen + b.left, baseline + b.top - b.rect.size.height,
                              b.rect.size.width, b.rect.size.height);
                (outline ? outlines : r.glyphs).push_back(q);
            };
            place(g.outline, true);
            place(g.fill, false);
            pen += g.advance;
        }
        r.lines.push_back(line);
    }
    if (!outlines.empty()) r.glyphs.insert(r.glyphs.begin(), outlines.begin(), outlines.end());
    return r;
}

void buildQuads(const FontAtlas& atlas, const TextLayoutResult& layout,
                const AffineTransform& world, const Color4B& fill, const Color4B& outline,
                std::vector<QuadBatch>& out) {
    const auto& pages = atlas.getTextures();
    // One batch per page, in the order pages are first met; outlines stay in front of fills
    // in their batch because they come first in the layout.
    for (const GlyphQuad& g : layout.glyphs) {
        if (g.page < 0 || static_cast<size_t>(g.page) >= pages.size()) continue;
        const TexturePtr& tex = pages[g.page];
        QuadBatch* batch = nullptr;
        // The search covers batches already in the caller's list, so several layouts can share
        // one. The pointer is looked up afresh for each glyph because push_back may move the
        // batches.
        for (size_t i = 0; i < out.size() && !batch; ++i)
            if (out[i].texture == tex) batch = &out[i];
        if (!batch) {
            out.push_back(QuadBatch{tex, {}});
            batch = &out.back();
        }
        float tw = static_cast<float>(tex->getPixelsWide());
        float th = static_cast<float>(tex->getPixelsHigh());
        float u0 = g.uv.getMinX() / tw, u1 = g.uv.getMaxX() / tw;
        // Page rows run downwards while dest runs upwards, so the top corners take v0 and the
        // bottom ones v1.
        float v0 = g.uv.getMinY() / th, v1 = g.uv.getMaxY() / th; // v0 is the glyph's top
        Color4B c = g.outline ? outline : fill;
        Quad q;
        q.bl = {world.apply({g.dest.getMinX(), g.dest.getMinY()}), {u0, v1}, c};
        q.br = {world.apply({g.dest.getMaxX(), g.dest.getMinY()}), {u1, v1}, c};
        q.tl = {world.apply({g.dest.getMinX(), g.dest.getMaxY()}), {u0, v0}, c};
        q.tr = {world.apply({g.dest.getMaxX(), g.dest.getMaxY()}), {u1, v0}, c};
        batch->quads.push_back(q);
    }
}

} // namespace e2d
