// Text through the Irrlicht backend on the Burnings software driver (headless): Latin and CJK
// glyphs from the atlases land inside their labels' boxes in their colours, checked in the
// PNG the frame is saved as.

#include "TextFonts.h"
#include "EngineFixtures.h"
#include "TempDir.h"

#include "base/Node.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "text/FontCache.h"
#include "ui/Text.h"

#include <gtest/gtest.h>


using namespace e2d;
using namespace texttest;

namespace {

int count(const Image& img, const Rect& box, bool (*match)(const Color4B&)) {
    return vxtest::countPixels(img, box, match);
}

bool red(const Color4B& c) { return c.r > 240 && c.g < 16 && c.b < 16; }
bool green(const Color4B& c) { return c.g > 240 && c.r < 16 && c.b < 16; }
bool notClear(const Color4B& c) { return !(c.r < 16 && c.g < 16 && c.b > 240); }

TEST(TextRender, LatinAndCjkGlyphsShowInTheirColoursInsideTheirBoxes) {
    vxtest::HeadlessFrame headless;
    ASSERT_TRUE(headless.open(GLView::DriverKind::Burnings, 1334, 750));
    FontCache::reset();

    auto root = Node::create();
    auto latin = ui::Text::create("HIH", SANS, 60);
    latin->setTextColor(Color4B(255, 0, 0, 255));
    latin->setAnchorPoint(Vec2(0, 0));
    latin->setPosition(100, 100);
    root->addChild(latin);
    auto cjk = ui::Text::create("你好", SANS, 60); // drawn by the fallback CJK face
    cjk->setTextColor(Color4B(0, 255, 0, 255));
    cjk->setAnchorPoint(Vec2(0, 0));
    cjk->setPosition(700, 100);
    root->addChild(cjk);

    headless.draw(*root, Color4F(0, 0, 1, 1));

    vxtest::TempDir dir("text-render-");
    Image frame = headless.saved(dir.file("frame.png"));
    ASSERT_EQ(frame.getWidth(), 1334);

    Rect latinBox(Vec2(100, 100), latin->getContentSize());
    Rect cjkBox(Vec2(700, 100), cjk->getContentSize());
    ASSERT_GT(latinBox.size.width, 60.f);
    ASSERT_GT(cjkBox.size.width, 90.f);
    // Solid glyph stems in the text colour: a good part of the box, but far from all of it.
    int redInside = count(frame, latinBox, red);
    EXPECT_GT(redInside, 400);
    EXPECT_LT(redInside, latinBox.size.width * latinBox.size.height * 0.6f);
    EXPECT_GT(count(frame, cjkBox, green), 400);
    // Nothing outside the boxes but the clear colour.
    EXPECT_EQ(count(frame, Rect(0, 0, 1334, 95), notClear), 0);
    EXPECT_EQ(count(frame, Rect(0, latinBox.getMaxY() + 5, 1334, 300), notClear), 0);
    EXPECT_EQ(count(frame, Rect(latinBox.getMaxX() + 5, 0, 700 - latinBox.getMaxX() - 10, 750),
                    notClear),
              0);
    FontCache::reset();
}

} // namespace
