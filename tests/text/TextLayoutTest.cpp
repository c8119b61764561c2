/*
 * Checks the path from a string to pixels: glyph metrics, line breaking, alignment, glyph packing,
 * coloured quads and finally a finished image. The monospaced font gives widths that are exact
 * multiples of one advance, so most cases state their widths in characters; the proportional and
 * CJK fonts serve where that would hide a difference. Atlases come from the shared FontCache,
 * which is reset before and after each test, so a font or fallback set up by one test does not
 * reach the next. Some tests build an atlas directly with FontAtlas::create, to compare it with
 * the cached one.
 */
#include "TextFonts.h"

#include "services/Log.h"
#include "text/FontCache.h"
#include "text/TextImage.h"
#include "text/TextLayout.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace e2d;
using namespace texttest;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontCache::reset();
        mono = FontCache::getFontAtlas(MONO, 20);
        sans = FontCache::getFontAtlas(SANS, 20);
        // Both atlases must exist before the next line reads a metric through one of them.
        ASSERT_TRUE(mono && sans);
        adv = mono->getAdvance(U'a');
    }
    void TearDown() override {
        // A test may install a sink that writes into one of its local vectors. That vector is gone
        // by now, so the sink has to be removed before anything else logs.
        setLogSink(nullptr);
        FontCache::reset();
    }

    // The lines of `text` broken at `width` as strings.
    std::vector<std::string> lines(FontAtlas& atlas, const std::string& text, float width,
                                   float first = -1.f, bool firstMayBeEmpty = false) {
        // Line ranges count characters and not bytes, so the text is cut in its UTF-32 form and
        // each piece is turned back into UTF-8.
        std::u32string t = utf8ToUtf32(text);
        std::vector<std::string> out;
        // A negative first width means that the first line is as wide as the others; another value
        // imitates a run that starts partway along a line.
        for (const LineRange& r : breakLines(atlas, t, first < 0 ? width : first, width,
                                             firstMayBeEmpty))
            out.push_back(utf32ToUtf8(t.substr(r.begin, r.end - r.begin)));
        return out;
    }

    FontAtlasPtr mono, sans;
    float adv = 0.f;
};

TEST_F(TextLayoutTest, MetricsArePlausibleForThePinnedFonts) {
    // DejaVu Sans Mono advances 1233/2048 em: 12 whole pixels at 20 px.
    EXPECT_EQ(adv, 12.f);
    for (char32_t c : {U'W', U'i', U' ', U'.'}) EXPECT_EQ(mono->getAdvance(c), adv);
    for (auto* a : {mono.get(), sans.get()}) {
        EXPECT_GE(a->getLineHeight(), 20.f);
        EXPECT_LE(a->getLineHeight(), 28.f);
        EXPECT_GT(a->getAscender(), a->getDescender());
        EXPECT_GE(a->getLineHeight(), a->getAscender() + a->getDescender());
    }
    // Proportional: "i" is narrower than "W"; a word's width is stable across atlases.
    EXPECT_LT(sans->getAdvance(U'i'), sans->getAdvance(U'W'));
    // The bounds are loose, to catch a wrong scale; the comparison with a newly built atlas below
    // is exact.
    float hello = measure(*sans, "Hello").width;
    EXPECT_GT(hello, 40.f);
    EXPECT_LT(hello, 70.f);
    auto fresh = FontAtlas::create({SANS}, 20);
    EXPECT_EQ(measure(*fresh, "Hello").width, hello);
}

TEST_F(TextLayoutTest, MeasureIsExactWithTheMonospacedFont) {
    EXPECT_EQ(measure(*mono, "abc").width, 3 * adv);
    EXPECT_EQ(measure(*mono, "abc").height, mono->getLineHeight());
    // The widest line, and one line height per line, empty lines included.
    Size s = measure(*mono, "ab\n\nabcd");
    EXPECT_EQ(s.width, 4 * adv);
    EXPECT_EQ(s.height, 3 * mono->getLineHeight());
    EXPECT_EQ(measure(*mono, "").width, 0.f);
    // Bad bytes measure as the replacement character, not as nothing.
    EXPECT_GT(measure(*sans, "\xFF").width, 0.f);
}

TEST_F(TextLayoutTest, BreaksLatinAtSpacesWithoutSplittingWords) {
    struct Case {
        const char* text;
        int widthInChars;
        std::vector<std::string> expected;
    };
    // "aaa bbb" is seven characters wide, so it fits at 7 and breaks at 6. At 8 the space after it
    // would fit as well but is still left out of the line, and at width 1 both spaces of "a  b"
    // vanish at the break.
    const Case cases[] = {
        {"aaa bbb ccc", 20, {"aaa bbb ccc"}},
        {"aaa bbb ccc", 8, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"aaa bbb ccc", 6, {"aaa", "bbb", "ccc"}},
        {"hello world", 7, {"hello", "world"}},
        {"a  b", 1, {"a", "b"}},
        // Only a word wider than the whole line is cut, as late as possible.
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"ab abcdefgh", 4, {"ab", "abcd", "efgh"}},
        // Explicit newlines always break; leading spaces of a new paragraph stay.
        {"a\n\n  b", 10, {"a", "", "  b"}},
    };
    // Half a pixel of slack keeps a line of exactly the given number of characters from failing on
    // rounding, and is far too little to let one more in.
    for (const auto& c : cases)
        EXPECT_EQ(lines(*mono, c.text, c.widthInChars * adv + 0.5f), c.expected)
            << c.text << " at " << c.widthInChars;
}

TEST_F(TextLayoutTest, BreaksBetweenAnyTwoCjkCharacters) {
    auto cjk = FontCache::getFontAtlas(CJK, 20);
    ASSERT_TRUE(cjk);
    float w = cjk->getAdvance(U'\u4F60');
    EXPECT_GE(w, 18.f);
    // Two and a half widths hold two characters, so the text breaks after every second one without
    // any space in it.
    EXPECT_EQ(lines(*cjk, "你好世界你好", 2.5f * w),
              (std::vector<std::string>{"你好", "世界", "你好"}));
    // Latin words next to CJK characters keep together; the break falls at the CJK side.
    float wa = cjk->getAdvance(U'a');
    // Wide enough for the ideograph and the three letters, with one pixel to spare, so the last
    // ideograph moves down.
    auto mixed = lines(*cjk, "你abc好", w + 3 * wa + 1.f);
    EXPECT_EQ(mixed, (std::vector<std::string>{"你abc", "好"}));
    // Now just the letters fit. The first ideograph stays alone on its line, since the word after
    // it is moved whole and not split to fill the gap.
    auto mixed2 = lines(*cjk, "你abc好", 3 * wa + 1.f);
    EXPECT_EQ(mixed2, (std::vector<std::string>{"你", "abc", "好"}));
}

TEST_F(TextLayoutTest, WrappedHeightIsLinesTimesLineHeight) {
    const float lh = mono->getLineHeight();
    TextLayoutResult one = layoutText(*mono, "aaa bbb", 20 * adv);
    EXPECT_EQ(one.lines.size(), 1u);
    EXPECT_EQ(one.textSize.height, lh);
    // Two words need seven characters and four are allowed, so each word gets its own line and the
    // widest line is three advances.
    TextLayoutResult three = layoutText(*mono, "aaa bbb ccc", 4 * adv);
    EXPECT_EQ(three.lines.size(), 3u);
    EXPECT_EQ(three.textSize.height, 3 * lh);
    EXPECT_EQ(three.textSize.width, 3 * adv);
    // Glyph quads sit inside their lines: the first line's glyphs above the second's.
    ASSERT_FALSE(three.glyphs.empty());
    // The y axis points up: the first line has the larger y, and the last glyph's top must stay
    // below the first glyph's bottom.
    EXPECT_GT(three.glyphs.front().dest.getMinY(), three.glyphs.back().dest.getMaxY());
    for (const GlyphQuad& g : three.glyphs) {
        EXPECT_GE(g.dest.getMinY(), 0.f);
        EXPECT_LE(g.dest.getMaxY(), 3 * lh);
    }
}

TEST_F(TextLayoutTest, RunContinuingALineMayLeaveTheFirstLineEmpty) {
    // 2 characters left on the current line, 10 on the next ones.
    EXPECT_EQ(lines(*mono, "abc de", 10 * adv, 2 * adv, true),
              (std::vector<std::string>{"", "abc de"}));
    // "ab" fills the remaining two characters exactly and stays on the current line.
    EXPECT_EQ(lines(*mono, "ab cde", 10 * adv, 2 * adv, true),
              (std::vector<std::string>{"ab", "cde"}));
}

TEST_F(TextLayoutTest, AlignmentPlacesLinesInTheBox) {
    // Two characters in a box ten wide leave eight free: centring puts half of them, four, on the
    // left, and right alignment all eight.
    Size box(10 * adv, 3 * mono->getLineHeight());
    auto centred = layoutText(*mono, "ab", 0.f, box, TextHAlignment::CENTER, TextVAlignment::CENTER);
    EXPECT_EQ(centred.lines[0].x, 4 * adv);
    auto right = layoutText(*mono, "ab", 0.f, box, TextHAlignment::RIGHT, TextVAlignment::BOTTOM);
    EXPECT_EQ(right.lines[0].x, 8 * adv);
    auto top = layoutText(*mono, "ab", 0.f, box, TextHAlignment::LEFT, TextVAlignment::TOP);
    // Vertical: top-aligned glyphs sit higher than centred ones, centred higher than bottom.
    EXPECT_GT(top.glyphs[0].dest.getMinY(), centred.glyphs[0].dest.getMinY());
    EXPECT_GT(centred.glyphs[0].dest.getMinY(), right.glyphs[0].dest.getMinY());
}

TEST_F(TextLayoutTest, MissingFontFallsBackToTheDefaultAndLogsOnce) {
    std::vector<std::string> logged;
    // The sink captures the local vector by reference, which holds as long as the test body runs;
    // TearDown takes the sink away.
    setLogSink([&](const std::string& line) { logged.push_back(line); });
    auto a = FontCache::getFontAtlas("font/zz_mnktzt.ttf", 20);
    // The second request gets the same atlas from the cache and adds no further log line.
    auto b = FontCache::getFontAtlas("font/zz_mnktzt.ttf", 20);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->getFontFile(), FontCache::getDefaultFont());
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("font/zz_mnktzt.ttf"), std::string::npos);
    // The empty name is the default font, silently.
    EXPECT_EQ(FontCache::getFontAtlas("", 20), a);
    EXPECT_EQ(logged.size(), 1u);
    // A configured default font is used for missing names.
    FontCache::setDefaultFont(MONO);
    EXPECT_EQ(FontCache::getFontAtlas("nope.ttf", 20)->getFontFile(), MONO);
}

TEST_F(TextLayoutTest, CjkCharactersComeFromTheFallbackFont) {
    // DejaVu Sans has no ideographs; the fallback face draws them.
    EXPECT_TRUE(sans->hasGlyph(U'\u4F60'));
    const GlyphInfo& g = sans->getGlyph(U'\u4F60');
    EXPECT_GE(g.fill.page, 0);
    EXPECT_GT(g.fill.rect.size.width, 8.f);
    auto alone = FontAtlas::create({SANS}, 20);
    EXPECT_FALSE(alone->hasGlyph(U'\u4F60'));
}

TEST_F(TextLayoutTest, GlyphsArePackedAsWhiteCoverageInTheAtlas) {
    const GlyphInfo& g = mono->getGlyph(U'H');
    ASSERT_GE(g.fill.page, 0);
    const Texture& page = *mono->getTextures()[g.fill.page];
    int maxAlpha = 0;
    for (int y = 0; y < g.fill.rect.size.height; ++y)
        for (int x = 0; x < g.fill.rect.size.width; ++x) {
            // Index of the pixel's first byte: whole page rows above it, then the columns to its
            // left, times four bytes per pixel. The fourth byte, at i + 3, is the alpha.
            size_t i = ((static_cast<size_t>(g.fill.rect.origin.y) + y) * page.getPixelsWide() +
                        static_cast<size_t>(g.fill.rect.origin.x) + x) * 4;
            // The colour bytes stay white even where the glyph has no coverage, and the shape is
            // in the alpha alone, so a quad's colour can tint the glyph without dark edges.
            EXPECT_EQ(page.getPixels()[i], 255);
            maxAlpha = std::max<int>(maxAlpha, page.getPixels()[i + 3]);
        }
    // At least one pixel of the letter is fully covered; an empty or faint rendering would stay
    // below 255.
    EXPECT_EQ(maxAlpha, 255);
    // The same glyph is packed once.
    const GlyphInfo& again = mono->getGlyph(U'H');
    EXPECT_EQ(again.fill.rect, g.fill.rect);
    // Spaces have an advance and no pixels.
    EXPECT_EQ(mono->getGlyph(U' ').fill.page, -1);
}

TEST_F(TextLayoutTest, OutlineGlyphsAreWiderThanTheirFill) {
    auto outlined = FontCache::getFontAtlas(SANS, 20, 2);
    // The outline size is part of what identifies a cached atlas, so the same font and size
    // without an outline gives a different one.
    ASSERT_NE(outlined, sans);
    const GlyphInfo& g = outlined->getGlyph(U'H');
    ASSERT_GE(g.outline.page, 0);
    // An outline of 2 adds two pixels on each side, four in all; the tolerance allows for rounding
    // to whole pixels.
    EXPECT_NEAR(g.outline.rect.size.width, g.fill.rect.size.width + 4.f, 1.5f);
    EXPECT_EQ(sans->getGlyph(U'H').outline.page, -1);
    // Outlines are laid out before (beneath) fills.
    auto layout = layoutText(*outlined, "HI", 0.f);
    // Two letters with an outline and a fill each: both outlines come first, so no outline can
    // cover a neighbour's fill.
    ASSERT_EQ(layout.glyphs.size(), 4u);
    EXPECT_TRUE(layout.glyphs[0].outline && layout.glyphs[1].outline);
    EXPECT_FALSE(layout.glyphs[2].outline || layout.glyphs[3].outline);
}

TEST_F(TextLayoutTest, QuadsCarryTheColourAndTheAtlasTexture) {
    auto layout = layoutText(*mono, "ab", 0.f);
    std::vector<QuadBatch> batches;
    buildQuads(*mono, layout, AffineTransform::translation(100.f, 50.f), Color4B(10, 20, 30, 40),
               Color4B(), batches);
    // Quads are grouped by texture, and both letters lie on the same atlas page, so one batch
    // holds them.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].texture, mono->getTextures()[0]);
    ASSERT_EQ(batches[0].quads.size(), 2u);
    for (const Quad& q : batches[0].quads) {
        EXPECT_EQ(q.tl.color, Color4B(10, 20, 30, 40));
        // The transform has already been applied to the corners, so the translation by 100 shows
        // in the positions.
        EXPECT_GE(q.bl.position.x, 100.f);
        EXPECT_LT(q.tl.uv.y, q.bl.uv.y); // texture rows run downward
    }
    EXPECT_LT(batches[0].quads[0].bl.position.x, batches[0].quads[1].bl.position.x);
}

TEST_F(TextLayoutTest, TextImageHasTheFillColourAndWrapHeight) {
    TextImageDefinition def;
    def.fontName = MONO;
    def.fontSize = 20;
    def.fill = Color4B(255, 0, 0, 255);
    Image img;
    ASSERT_TRUE(renderTextToImage("HH", def, img));
    // The image is cut to the text: two advances wide and one line high.
    EXPECT_EQ(img.getWidth(), static_cast<int>(2 * adv));
    EXPECT_EQ(img.getHeight(), static_cast<int>(mono->getLineHeight()));
    int opaque = 0;
    for (int y = 0; y < img.getHeight(); ++y)
        for (int x = 0; x < img.getWidth(); ++x) {
            Color4B p = img.getPixel(x, y);
            // Pixels on the edge of a stroke are partly covered and are left out; the colour is
            // compared where coverage is full. The count then makes sure that such pixels exist.
            if (p.a == 255) {
                ++opaque;
                EXPECT_EQ(p, Color4B(255, 0, 0, 255));
            }
        }
    EXPECT_GT(opaque, 20);
    // The corner lies outside the letters and stays transparent, so the background is not filled.
    EXPECT_EQ(img.getPixel(0, 0).a, 0);
    // Three characters per line put each two-letter word on its own line, and the image takes the
    // given width even though the words are narrower.
    def.width = static_cast<int>(3 * adv);
    ASSERT_TRUE(renderTextToImage("aa bb cc", def, img));
    EXPECT_EQ(img.getWidth(), def.width);
    EXPECT_EQ(img.getHeight(), static_cast<int>(3 * mono->getLineHeight()));
    // An empty string gives no image and is reported by the return value, so callers have to check
    // it before they use the image.
    EXPECT_FALSE(renderTextToImage("", def, img));
}

} // namespace
