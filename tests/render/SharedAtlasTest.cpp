// The shared atlas: pictures and glyph masks packed side by side with gutters that keep
// filtering from reaching a neighbour, new pages when a page is full, pictures too large for a
// page refused, icons registered as sprite frames, and the white block colour quads use.

#include "RenderFixtures.h"

#include "EngineFixtures.h"
#include "TempDir.h"

#include "platform/FileUtils.h"
#include "render/Image.h"
#include "render/NullRenderer.h"
#include "render/SharedAtlas.h"
#include "render/Sprite.h"
#include "render/SpriteFrameCache.h"
#include "services/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace e2d;

namespace {

class SharedAtlasTest : public ::testing::Test {
protected:
    void SetUp() override { atlas.reset(); }
    void TearDown() override {
        atlas.reset();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    // The page pixel at (x, y), texels from the top left.
    static Color4B texel(const Texture& page, int x, int y) {
        const uint8_t* p = &page.getPixels()[(static_cast<size_t>(y) * page.getPixelsWide() + x) * 4];
        return Color4B(p[0], p[1], p[2], p[3]);
    }
    SharedAtlas& atlas = SharedAtlas::getInstance();
};

} // namespace

TEST_F(SharedAtlasTest, PicturesAndMasksShareAPageWithGuttersAroundEach) {
    // A 3 x 2 picture: red, green, blue over yellow, cyan, magenta.
    const Color4B px[6] = {{255, 0, 0, 255},   {0, 255, 0, 255},   {0, 0, 255, 255},
                           {255, 255, 0, 255}, {0, 255, 255, 255}, {255, 0, 255, 255}};
    SharedAtlas::Slot pic = atlas.addPixels(reinterpret_cast<const uint8_t*>(px), 3, 2, 3 * 4);
    const uint8_t mask[4] = {0, 100, 200, 255};
    SharedAtlas::Slot glyph = atlas.addCoverage(mask, 2, 2, 2);
    ASSERT_TRUE(pic && glyph);
    EXPECT_EQ(pic.page, glyph.page) << "one page for both";
    EXPECT_EQ(pic.rect.size, Size(3, 2));
    const Texture& page = *pic.page;
    const int x = int(pic.rect.origin.x), y = int(pic.rect.origin.y);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(texel(page, x + i, y + j), px[j * 3 + i]);
    // The gutter repeats the edge, corners included.
    EXPECT_EQ(texel(page, x - 1, y - 1), px[0]);
    EXPECT_EQ(texel(page, x + 3, y), px[2]);
    EXPECT_EQ(texel(page, x + 1, y + 2), px[4]);
    EXPECT_EQ(texel(page, x + 3, y + 2), px[5]);

    const int gx = int(glyph.rect.origin.x), gy = int(glyph.rect.origin.y);
    EXPECT_EQ(texel(page, gx + 1, gy), Color4B(255, 255, 255, 100)) << "white, coverage in alpha";
    EXPECT_EQ(texel(page, gx + 1, gy + 1), Color4B(255, 255, 255, 255));
    EXPECT_EQ(texel(page, gx - 1, gy).a, 0) << "a transparent gutter";
    EXPECT_EQ(texel(page, gx + 2, gy + 1).a, 0);
    // Slots and their gutters never overlap.
    const Rect a(pic.rect.origin.x - 1, pic.rect.origin.y - 1, 5, 4);
    const Rect b(glyph.rect.origin.x - 1, glyph.rect.origin.y - 1, 4, 4);
    EXPECT_FALSE(a.intersection(b).size.width > 0 && a.intersection(b).size.height > 0);
}

TEST_F(SharedAtlasTest, FullPagesAreFollowedByNewOnesAndOversizedPicturesRefused) {
    const int side = 300; // three a row with gutters, three rows a page
    std::vector<uint8_t> px(static_cast<size_t>(side) * side * 4, 200);
    std::vector<SharedAtlas::Slot> slots;
    for (int i = 0; i < 10; ++i) slots.push_back(atlas.addPixels(px.data(), side, side, side * 4));
    for (const auto& s : slots) ASSERT_TRUE(s);
    EXPECT_EQ(atlas.pages().size(), 2u);
    EXPECT_EQ(slots[8].page, slots[0].page);
    EXPECT_NE(slots[9].page, slots[0].page) << "the tenth starts a second page";
    for (const auto& s : slots) {
        EXPECT_GE(s.rect.getMinX(), 1.f);
        EXPECT_LE(s.rect.getMaxX(), SharedAtlas::PAGE_SIZE - 1.f);
        EXPECT_LE(s.rect.getMaxY(), SharedAtlas::PAGE_SIZE - 1.f);
    }

    const int big = SharedAtlas::PAGE_SIZE - 1; // no room for the gutter
    std::vector<uint8_t> huge(static_cast<size_t>(big) * 4, 0);
    EXPECT_FALSE(atlas.addPixels(huge.data(), big, 1, big * 4));
    EXPECT_FALSE(atlas.addCoverage(huge.data(), 1, big, 1));
    EXPECT_EQ(atlas.pages().size(), 2u) << "nothing added for a refused picture";
}

TEST_F(SharedAtlasTest, IconsBecomeSpriteFramesOnTheSharedPage) {
    vxtest::TempDir dir("shared-atlas-");
    const std::string file = dir.write("icon.png", rendertest::solidPng(8, 4, {10, 20, 30, 255}));
    SpriteFramePtr frame = atlas.addSpriteFrameFromFile(file);
    ASSERT_TRUE(frame);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName(file), frame);
    EXPECT_EQ(frame->getTexture(), atlas.pages()[0]);
    EXPECT_EQ(frame->getRect().size, Size(8, 4));

    // A sprite of it draws from the page, over exactly the icon's texels.
    auto sprite = Sprite::createWithSpriteFrameName(file);
    ASSERT_TRUE(sprite);
    auto draws = vxtest::recordDraws(*sprite);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].texture, atlas.pages()[0].get());
    const Rect r = frame->getRect();
    const float page = SharedAtlas::PAGE_SIZE;
    EXPECT_FLOAT_EQ(draws[0].quads[0].tl.uv.x, r.getMinX() / page);
    EXPECT_FLOAT_EQ(draws[0].quads[0].tl.uv.y, r.getMinY() / page);
    EXPECT_FLOAT_EQ(draws[0].quads[0].br.uv.x, r.getMaxX() / page);
    EXPECT_FLOAT_EQ(draws[0].quads[0].br.uv.y, r.getMaxY() / page);

    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(atlas.addSpriteFrameFromFile(dir.file("missing.png")));
    setLogSink(nullptr);
    EXPECT_FALSE(lines.empty());
    EXPECT_FALSE(SpriteFrameCache::getInstance()->hasSpriteFrame(dir.file("missing.png")));
}

TEST_F(SharedAtlasTest, WhiteBlockIsWhiteAllAroundItsMiddle) {
    const TexturePtr& page = atlas.whitePage();
    const Vec2 uv = atlas.whiteUv();
    const int cx = int(uv.x * SharedAtlas::PAGE_SIZE), cy = int(uv.y * SharedAtlas::PAGE_SIZE);
    // Bilinear filtering at the middle reads the four texels around it, and a little beyond.
    for (int y = cy - 2; y <= cy + 1; ++y)
        for (int x = cx - 2; x <= cx + 1; ++x) EXPECT_EQ(texel(*page, x, y), Color4B(255, 255, 255, 255));
    // Pictures packed later never land on it.
    const uint8_t black[4] = {0, 0, 0, 255};
    SharedAtlas::Slot s = atlas.addPixels(black, 1, 1, 4);
    EXPECT_EQ(texel(*page, cx, cy), Color4B(255, 255, 255, 255));
    EXPECT_TRUE(s.rect.getMinX() - 1 >= cx + 2 || s.rect.getMinY() - 1 >= cy + 2);
}
