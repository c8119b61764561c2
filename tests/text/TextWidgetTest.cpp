/*
 * Drives the text widgets and reads back the quads they would draw, so positions, colours and
 * texture coordinates are compared as numbers instead of pixels. The first fixture measures one
 * glyph advance and the line height from the font's own atlas, and its tests state expected sizes
 * as multiples of these. The second fixture writes a small digit map to a temporary directory and
 * checks which cell a character selects. Both clear a shared cache after a test, so what one test
 * loads does not reach the next.
 */
#include "EngineFixtures.h"
#include "TempDir.h"
#include "TextFonts.h"

#include "render/Image.h"
#include "render/NullRenderer.h"
#include "render/TextureCache.h"
#include "text/FontCache.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"

#include <gtest/gtest.h>

using namespace e2d;
using namespace e2d::ui;
using namespace texttest;

namespace {

// Flattens the draws in recorded order and keeps the quad order within a draw. The outline test
// relies on this, since it tells outline from fill by index.
std::vector<Quad> allQuads(const std::vector<NullRenderer::Draw>& draws) {
    std::vector<Quad> out;
    for (const auto& d : draws) out.insert(out.end(), d.quads.begin(), d.quads.end());
    return out;
}

class TextWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The cache is emptied before measuring as well as in TearDown, so the atlas measured here
        // is built afresh and not left over from another suite.
        FontCache::reset();
        auto atlas = FontCache::getFontAtlas(MONO, 20);
        adv = atlas->getAdvance(U'a');
        lh = atlas->getLineHeight();
    }
    void TearDown() override { FontCache::reset(); }

    TextPtr monoText(const std::string& s) { return Text::create(s, MONO, 20); }

    // Advance of 'a' and line height at size 20. One advance serves for spaces and the other
    // letters too, which holds only while MONO is a fixed-width font and monoText uses the same
    // size.
    float adv = 0.f, lh = 0.f;
};

TEST_F(TextWidgetTest, NaturalSizeAndWrapToATextArea) {
    auto t = monoText("aaa bbb ccc");
    EXPECT_EQ(t->getContentSize(), Size(11 * adv, lh));
    EXPECT_EQ(t->getAutoRenderSize(), Size(11 * adv, lh));
    EXPECT_EQ(t->getStringLength(), 11u);

    // A text area with free height: the width is the area's, the height the wrapped text's.
    t->setTextAreaSize(Size(4 * adv, 0));
    // Four advances hold "aaa" but not "aaa bbb", which needs seven, so the text breaks into three
    // lines.
    EXPECT_EQ(t->getContentSize(), Size(4 * adv, 3 * lh));
    EXPECT_EQ(t->getVirtualRendererSize(), Size(4 * adv, 3 * lh));
    EXPECT_EQ(t->getAutoRenderSize().width, 11 * adv); // the natural width stays unwrapped
    t->setString("aaa");
    // The text is now only 3 advances wide, yet the width stays at the area's 4; only the height
    // follows the text.
    EXPECT_EQ(t->getContentSize(), Size(4 * adv, lh));

    // A fixed box: the content size is the custom size, the text wraps at its width.
    auto fixed = monoText("aaa bbb ccc");
    fixed->ignoreContentAdaptWithSize(false);
    fixed->setContentSize(Size(8 * adv, 100));
    EXPECT_EQ(fixed->getContentSize(), Size(8 * adv, 100));
    // Eight advances take "aaa bbb" (7) but not the full 11, hence two lines. The renderer's
    // height is 2 * lh while the content size keeps the 100 it was given.
    EXPECT_EQ(fixed->getVirtualRendererSize().height, 2 * lh);
    EXPECT_EQ(fixed->getLayout().lines.size(), 2u);
    fixed->ignoreContentAdaptWithSize(true);
    EXPECT_EQ(fixed->getContentSize(), Size(11 * adv, lh));
}

TEST_F(TextWidgetTest, TextColourReachesTheDrawnQuads) {
    auto t = monoText("ab");
    t->setTextColor(Color4B(10, 200, 30, 255));
    auto draws = vxtest::recordDraws(*t);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, FontCache::getFontAtlas(MONO, 20)->getTextures()[0].get());
    ASSERT_EQ(draws[0].quads.size(), 2u);
    for (const Quad& q : draws[0].quads)
        for (const QuadVertex& v : {q.bl, q.br, q.tl, q.tr})
            EXPECT_EQ(v.color, Color4B(10, 200, 30, 255));

    // The node's colour and opacity tint the text colour.
    t->setColor(Color3B(255, 0, 255));
    // Channels multiply as fractions of 255: red 10 * 255 / 255 = 10, green 200 * 0 / 255 = 0,
    // blue 30 * 255 / 255 = 30, alpha 255 * 51 / 255 = 51.
    t->setOpacity(51);
    for (const Quad& q : allQuads(vxtest::recordDraws(*t))) EXPECT_EQ(q.tl.color, Color4B(10, 0, 30, 51));

    // Glyphs are placed where the node is: inside its box, after its transform.
    t->setAnchorPoint(Vec2(0, 0));
    // With the anchor at the lower left corner the position is the box's origin, so the bounds
    // below are simply 100 and 40 plus the text's size. The right edge gets one extra unit of
    // slack.
    t->setPosition(100, 40);
    for (const Quad& q : allQuads(vxtest::recordDraws(*t))) {
        EXPECT_GE(q.bl.position.x, 100.f);
        EXPECT_LE(q.br.position.x, 100.f + 2 * adv + 1);
        EXPECT_GE(q.bl.position.y, 40.f);
        EXPECT_LE(q.tl.position.y, 40.f + lh);
    }
    // Nothing is drawn for an empty or invisible text.
    t->setString("");
    EXPECT_TRUE(vxtest::recordDraws(*t).empty());
}

TEST_F(TextWidgetTest, OutlineDrawsBehindTheFillInItsColour) {
    auto t = monoText("H");
    t->enableOutline(Color4B(0, 0, 255, 255), 2);
    EXPECT_TRUE(t->isOutlineEnabled());
    auto quads = allQuads(vxtest::recordDraws(*t));
    // One glyph gives two quads. The outline comes first, so the fill is painted over it, and the
    // outline's quad must be the wider of the two. The fill is white because no text colour was
    // set.
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].tl.color, Color4B(0, 0, 255, 255));
    EXPECT_EQ(quads[1].tl.color, Color4B(255, 255, 255, 255));
    EXPECT_GT(quads[0].br.position.x - quads[0].bl.position.x,
              quads[1].br.position.x - quads[1].bl.position.x);
    t->disableEffect();
    EXPECT_EQ(allQuads(vxtest::recordDraws(*t)).size(), 1u);
}

TEST_F(TextWidgetTest, HorizontalAlignmentInAFixedBox) {
    auto t = monoText("ab");
    t->ignoreContentAdaptWithSize(false);
    t->setContentSize(Size(10 * adv, lh));
    t->setAnchorPoint(Vec2(0, 0));
    // Records the draws anew on every call, so it sees the alignment set just before. Comparing
    // two edges cancels the gap between the glyph's origin and its ink. The text must not be
    // empty, or index 0 would not exist.
    const auto leftEdge = [&]() { return allQuads(vxtest::recordDraws(*t))[0].bl.position.x; };
    float left = leftEdge();
    t->setTextHorizontalAlignment(TextHAlignment::RIGHT);
    // Two glyphs in a box of ten advances leave 8 free: right alignment moves the text by all 8,
    // centring by half, 4.
    EXPECT_NEAR(leftEdge() - left, 8 * adv, 0.01f);
    t->setTextHorizontalAlignment(TextHAlignment::CENTER);
    EXPECT_NEAR(leftEdge() - left, 4 * adv, 0.01f);
}

TEST_F(TextWidgetTest, CloneKeepsTextFontColourAndArea) {
    auto t = monoText("aaa bbb");
    t->setName("Text_title");
    t->setTextColor(Color4B(1, 2, 3, 4));
    t->setTextAreaSize(Size(4 * adv, 0));
    auto copy = std::dynamic_pointer_cast<Text>(t->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "Text_title");
    EXPECT_EQ(copy->getString(), "aaa bbb");
    EXPECT_EQ(copy->getFontName(), MONO);
    EXPECT_EQ(copy->getTextColor(), Color4B(1, 2, 3, 4));
    // The height of two lines shows that the copy wraps "aaa bbb" at the 4-advance area, and did
    // not merely take over the string.
    EXPECT_EQ(copy->getContentSize(), Size(4 * adv, 2 * lh));
}

// A font path that cannot be loaded must still give a measurable text with one quad for each of
// its three characters.
TEST_F(TextWidgetTest, MissingFontStillShowsTheText) {
    auto t = Text::create("abc", "font/xx_mnktzt.ttf", 20);
    EXPECT_GT(t->getContentSize().width, 0.f);
    EXPECT_EQ(allQuads(vxtest::recordDraws(*t)).size(), 3u);
}

class TextAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Four 10 x 12 cells side by side, then a second row of four.
        Image img;
        // White cells let the node's colour come through unchanged in the quads' tint.
        img.initWithColor(40, 24, Color4B(255, 255, 255, 255));
        path = dir.file("digits.png");
        ASSERT_TRUE(img.saveToFile(path));
    }
    void TearDown() override {
        // The texture cache is a singleton and would otherwise keep this test's texture beyond the
        // fixture.
        TextureCache::getInstance()->removeAllTextures();
    }
    vxtest::TempDir dir{"textatlas-"};
    std::string path;
};

TEST_F(TextAtlasTest, PicksTheCellOfEachCharacter) {
    auto a = TextAtlas::create("0159", path, 10, 12, "0");
    ASSERT_TRUE(a->getTexture());
    EXPECT_EQ(a->getString(), "0159");
    // Four characters of 10 units each: the blank "9" still takes up its place in the width.
    EXPECT_EQ(a->getContentSize(), Size(40, 12));
    a->setAnchorPoint(Vec2(0, 0));
    a->setColor(Color3B(255, 0, 0));
    auto quads = allQuads(vxtest::recordDraws(*a));
    // "9" is past the eight cells: its cell stays blank.
    ASSERT_EQ(quads.size(), 3u);
    struct Expect {
        float x, u, v;
    };
    // A cell is the character's distance from the start character, counted along the rows. "5" is
    // cell 5: column 5 % 4 = 1 and row 5 / 4 = 1, so u = 10 / 40 = 0.25 and v = 12 / 24 = 0.5. Its
    // x is 20 because it is the third character drawn.
    const Expect expected[] = {{0, 0.f, 0.f}, {10, 0.25f, 0.f}, {20, 0.25f, 0.5f}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(quads[i].bl.position.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(quads[i].tl.uv.x, expected[i].u) << i;
        EXPECT_FLOAT_EQ(quads[i].tl.uv.y, expected[i].v) << i;
        EXPECT_FLOAT_EQ(quads[i].br.uv.x - quads[i].bl.uv.x, 0.25f);
        EXPECT_EQ(quads[i].tl.color, Color4B(255, 0, 0, 255));
    }
    // "/" is the code just below "0", which gives the index -1. Nothing is drawn, but the width
    // still counts one cell.
    a->setString("/");
    EXPECT_TRUE(vxtest::recordDraws(*a).empty()); // before the start character
    EXPECT_EQ(a->getContentSize(), Size(10, 12));
}

TEST_F(TextAtlasTest, MissingMapDrawsNothingAndCloneKeepsProperties) {
    auto missing = TextAtlas::create("12", dir.file("none.png"), 10, 12, "0");
    // A missing image file still yields a usable widget, one without a texture, so callers get an
    // object they can query and draw.
    EXPECT_FALSE(missing->getTexture());
    EXPECT_TRUE(vxtest::recordDraws(*missing).empty());
    auto a = TextAtlas::create("12", path, 10, 12, "0");
    auto copy = std::dynamic_pointer_cast<TextAtlas>(a->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getString(), "12");
    EXPECT_EQ(copy->getItemWidth(), 10);
    EXPECT_EQ(copy->getStartChar(), '0');
    EXPECT_EQ(copy->getTexture(), a->getTexture());
}

} // namespace
