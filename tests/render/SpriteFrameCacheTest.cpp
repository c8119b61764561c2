// Sprite sheets read into the sprite-frame cache: frames found by name in every sheet format,
// the texture taken from beside the sheet, removal by file without losing frames another sheet
// replaced, and sheets that cannot be used.

#include "RenderFixtures.h"

#include "TempDir.h"

#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

using namespace e2d;

namespace {

// A format 2 sheet shared by several tests. Its three entries are a plain frame, a turned frame
// whose source size of 20x30 exceeds its 16x24 rectangle, and one whose frame string holds a
// single pair instead of origin and size. One test cuts the texture name out by searching for it,
// so that name should appear just once in the text.
const char* const kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
        <key>btn_ok.png</key>
        <dict>
            <key>frame</key><string>{{2,4},{30,20}}</string>
            <key>offset</key><string>{0,0}</string>
            <key>rotated</key><false/>
            <key>sourceColorRect</key><string>{{0,0},{30,20}}</string>
            <key>sourceSize</key><string>{30,20}</string>
        </dict>
        <key>icon_sword.png</key>
        <dict>
            <key>frame</key><string>{{40,0},{16,24}}</string>
            <key>offset</key><string>{1,-2}</string>
            <key>rotated</key><true/>
            <key>sourceSize</key><string>{20,30}</string>
        </dict>
        <key>broken.png</key>
        <dict><key>frame</key><string>{{1,2}}</string></dict>
    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>textureFileName</key><string>atlas.png</string>
    </dict>
</dict>
</plist>
)";

// The frame cache is a member, so each test starts with no frames. The texture cache is a
// process-wide singleton, so it is emptied after each test to keep textures from one temporary
// directory out of the next test.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    vxtest::TempDir dir{"render-frames-"};
    SpriteFrameCache cache;
    void TearDown() override { TextureCache::getInstance()->removeAllTextures(); }
};

} // namespace

// Covers the normal path: the sheet lies in a subfolder, its metadata names the picture, and one
// call loads both.
TEST_F(SpriteFrameCacheTest, FindsFramesByNameWithTheSheetTexture) {
    const std::string plist = dir.write("ui/sheet.plist", kSheet);
    dir.write("ui/atlas.png", rendertest::solidPng(64, 32, {9, 9, 9, 255}));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded(plist));

    SpriteFramePtr ok = cache.getSpriteFrameByName("btn_ok.png");
    ASSERT_TRUE(ok);
    // The string {{2,4},{30,20}} is read as origin, then size.
    EXPECT_EQ(ok->getRect(), Rect(2, 4, 30, 20));
    EXPECT_FALSE(ok->isRotated());
    ASSERT_TRUE(ok->getTexture());
    // The bare name atlas.png resolves against the folder of the sheet, here ui/, and not against
    // the root of the temporary directory.
    EXPECT_EQ(ok->getTexture()->getPath(), dir.file("ui/atlas.png"));
    EXPECT_EQ(ok->getTexture()->getPixelsWide(), 64);

    // This entry has no sourceColorRect and must load all the same. Its offset keeps the sign of
    // the y part.
    SpriteFramePtr sword = cache.getSpriteFrameByName("icon_sword.png");
    ASSERT_TRUE(sword);
    EXPECT_TRUE(sword->isRotated());
    EXPECT_EQ(sword->getOffset(), Vec2(1, -2));
    EXPECT_EQ(sword->getOriginalSize(), Size(20, 30));
    // Compares pointers: frames of one sheet share a single texture object, which is what lets
    // their sprites batch together.
    EXPECT_EQ(sword->getTexture(), ok->getTexture());

    // A malformed entry is skipped by itself. The sheet still counts as loaded and its other
    // frames stay usable.
    EXPECT_FALSE(cache.hasSpriteFrame("broken.png"));
    EXPECT_FALSE(cache.getSpriteFrameByName("missing.png"));
}

TEST_F(SpriteFrameCacheTest, TextureDefaultsToTheSheetNameAsPng) {
    std::string sheet = kSheet;
    // Takes the nine characters of atlas.png out of the metadata, so the picture has to be found
    // from the sheet's own name: icons.plist leads to icons.png in the same folder.
    sheet.replace(sheet.find("atlas.png"), 9, "");
    const std::string plist = dir.write("icons.plist", sheet);
    dir.write("icons.png", rendertest::solidPng(64, 32, {1, 1, 1, 255}));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(plist));
    EXPECT_EQ(cache.getSpriteFrameByName("btn_ok.png")->getTexture()->getPath(), dir.file("icons.png"));
}

// Each way of failing must return false and leave no partial state, which the single count at the
// end checks for all of them together.
TEST_F(SpriteFrameCacheTest, SheetWithoutTextureOrFramesAddsNothing) {
    // The sheet itself is well formed, but no atlas.png was written beside it, so its frames have
    // no texture to refer to.
    const std::string noTexture = dir.write("lonely.plist", kSheet);
    EXPECT_FALSE(cache.addSpriteFramesWithFile(noTexture));
    // The reverse case: the picture exists and the plist parses, but there is no frames
    // dictionary.
    const std::string notSheet = dir.write("other.plist", "<plist><dict><key>a</key><true/></dict></plist>");
    dir.write("other.png", rendertest::solidPng(1, 1, {1, 1, 1, 255}));
    EXPECT_FALSE(cache.addSpriteFramesWithFile(notSheet));
    EXPECT_FALSE(cache.addSpriteFramesWithFile(dir.file("absent.plist")));
    EXPECT_FALSE(cache.addSpriteFramesWithFileContent(kSheet, nullptr));
    EXPECT_EQ(cache.count(), 0u);
}

// One sheet mixes both key styles under metadata that says format 3. The old.png entry uses
// separate numeric keys and new.png uses strings, and both must be read.
TEST_F(SpriteFrameCacheTest, ReadsFormatZeroAndThreeFromText) {
    auto texture = rendertest::solidTexture(128, 128, {0, 0, 0, 255});
    const std::string sheet = R"(<plist><dict><key>frames</key><dict>
        <key>old.png</key><dict>
            <key>x</key><real>1</real><key>y</key><real>2</real>
            <key>width</key><real>10</real><key>height</key><real>12</real>
            <key>offsetX</key><real>0.5</real><key>offsetY</key><real>-1</real>
            <key>originalWidth</key><integer>-14</integer><key>originalHeight</key><integer>16</integer>
        </dict>
        <key>new.png</key><dict>
            <key>textureRect</key><string>{{20,30},{8,9}}</string>
            <key>textureRotated</key><true/>
            <key>spriteOffset</key><string>{2,3}</string>
            <key>spriteSourceSize</key><string>{10,11}</string>
            <key>aliases</key><array><string>new_alias.png</string></array>
        </dict>
    </dict><key>metadata</key><dict><key>format</key><integer>3</integer></dict></dict></plist>)";
    ASSERT_TRUE(cache.addSpriteFramesWithFileContent(sheet, texture));

    SpriteFramePtr old = cache.getSpriteFrameByName("old.png");
    ASSERT_TRUE(old);
    EXPECT_EQ(old->getRect(), Rect(1, 2, 10, 12));
    EXPECT_EQ(old->getOffset(), Vec2(0.5f, -1));
    // The sheet gives the original width as -14, and the frame must report 14: the sign of an
    // original size is dropped.
    EXPECT_EQ(old->getOriginalSize(), Size(14, 16));

    SpriteFramePtr fresh = cache.getSpriteFrameByName("new.png");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->getRect(), Rect(20, 30, 8, 9));
    EXPECT_TRUE(fresh->isRotated());
    EXPECT_EQ(fresh->getOriginalSize(), Size(10, 11));
    // An alias is a second name for the same frame object, not a copy.
    EXPECT_EQ(cache.getSpriteFrameByName("new_alias.png"), fresh);
    EXPECT_EQ(fresh->getTexture(), texture);

    // Removal from text takes the names out of the same sheet content that added them, so nothing
    // may be left behind.
    cache.removeSpriteFramesFromFileContent(sheet);
    EXPECT_EQ(cache.count(), 0u);
}

// Both sheets define shared.png with different rectangles and textures, which shows whose frame is
// stored at each step. The textures are passed in, so no picture files are needed.
TEST_F(SpriteFrameCacheTest, RemovingASheetKeepsFramesAnotherSheetReplaced) {
    auto t1 = rendertest::solidTexture(64, 64, {1, 0, 0, 255});
    auto t2 = rendertest::solidTexture(64, 64, {0, 1, 0, 255});
    const std::string a = dir.write("a.plist", R"(<plist><dict><key>frames</key><dict>
        <key>shared.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>
        <key>only_a.png</key><dict><key>frame</key><string>{{4,0},{4,4}}</string></dict>
        </dict></dict></plist>)");
    const std::string b = dir.write("b.plist", R"(<plist><dict><key>frames</key><dict>
        <key>shared.png</key><dict><key>frame</key><string>{{8,8},{2,2}}</string></dict>
        </dict></dict></plist>)");
    ASSERT_TRUE(cache.addSpriteFramesWithFile(a, t1));
    ASSERT_TRUE(cache.addSpriteFramesWithFile(b, t2));
    EXPECT_EQ(cache.getSpriteFrameByName("shared.png")->getTexture(), t2) << "the later sheet wins";

    // Removing by name alone would also delete shared.png, which by now belongs to sheet b. Only
    // the frame that a still owns may go.
    cache.removeSpriteFramesFromFile(a);
    EXPECT_FALSE(cache.hasSpriteFrame("only_a.png"));
    ASSERT_TRUE(cache.hasSpriteFrame("shared.png"));
    // The rectangle at (8, 8) comes from b. Sheet a had (0, 0, 4, 4), so this also rules out a's
    // frame being put back.
    EXPECT_EQ(cache.getSpriteFrameByName("shared.png")->getRect(), Rect(8, 8, 2, 2));
    EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(a));

    // Removing b as well must empty the cache, so the surviving frame was still recorded as
    // belonging to b.
    cache.removeSpriteFramesFromFile(b);
    EXPECT_EQ(cache.count(), 0u);
}
