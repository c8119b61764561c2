// The block atlas and the icon atlases of the texture source.
#include "LogCapture.h"
#include "ResourceTree.h"
#include "Settings.h"
#include "TextureSet.h"
#include "ViewFixture.h"
#include "app/VxDefaultSettings.h"
#include "render/Image.h"
#include "render/SpriteFrameCache.h"

using namespace vxtest;
using namespace irr;

namespace {

// A sheet list in the form the client takes as the atlas.
std::string sheet(const std::vector<std::pair<std::string, std::string>>& frames, int format = 2,
                  const std::string& textureFile = "")
{
    // Frames are written in the order given, each rectangle as "{{x,y},{width,height}}" in texels.
    // Names go in unescaped, so they must not hold XML's special characters.
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    for (const auto& f : frames)
        out += "<key>" + f.first + "</key>\n<dict><key>frame</key><string>" + f.second + "</string></dict>\n";
    out += "</dict>\n<key>metadata</key>\n<dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + textureFile + "</string></dict>\n</dict>\n</plist>\n";
    return out;
}

// Gives each test a texture source that reads its files from an in-memory tree, where the atlas
// picture is a plain grey 256 x 128 image. Tests pass a sheet to loadAtlas() and then ask for
// coordinates, textures or sprite frames. The file delegate and the sprite frame cache are shared
// by the whole process, so TearDown puts the first back and empties the second.
class AtlasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_settings(g_settings);
        tree.addPlain("modtexpak.png", ResourceTree::makePng(256, 128, 90, 90, 90));
        // The tree takes over file access before the texture source exists; the delegate it
        // replaces is kept for TearDown.
        previous = e2d::FileUtils::setDelegate(tree.makeFileUtils());
        device = makeDevice();
        tsrc = std::make_unique<TextureSource>(device);
    }
    void TearDown() override
    {
        // The source was made on the device, so it is released before the device is dropped.
        tsrc.reset();
        device->drop();
        e2d::FileUtils::setDelegate(std::move(previous));
        // The cache outlives the test; frames left in it would satisfy a later test's
        // hasSpriteFrame().
        e2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
    }
    void loadAtlas(const std::string& text)
    {
        // Setting the text and loading it are separate steps: a later load without new text keeps
        // the frames it has.
        tsrc->setModTexturePackPlistData(text);
        tsrc->loadTexturePackPlist();
    }
    // The order is left, top, right, bottom, as fractions of the atlas's size.
    static void expectRect(const AtlasRect& r, float l, float t, float rr, float b)
    {
        EXPECT_FLOAT_EQ(l, r[0]);
        EXPECT_FLOAT_EQ(t, r[1]);
        EXPECT_FLOAT_EQ(rr, r[2]);
        EXPECT_FLOAT_EQ(b, r[3]);
    }

    ResourceTree tree;
    std::unique_ptr<e2d::FileUtils> previous;
    IrrlichtDevice* device = nullptr;
    std::unique_ptr<TextureSource> tsrc;
};

TEST_F(AtlasTest, AFrameGivesItsRectangleAsFractionsOfTheAtlasAndDrawsFromIt)
{
    loadAtlas(sheet({{"stone.png", "{{64,32},{16,16}}"}, {"dirt.png", "{{0,0},{32,64}}"}}));
    // 64/256 and 32/128 give the left and top, 80/256 and 48/128 the right and bottom. The crack
    // modifier after '^' does not hide the frame's name.
    expectRect(tsrc->getTextureCoords("stone.png^[crack:1:2"), 0.25f, 0.25f, 0.3125f, 0.375f);
    video::ITexture* atlas = tsrc->getTexture(TextureSource::kAtlasTextureId);
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ("modtexpak.png", tsrc->getTextureName(1));
    // A frame's texture is the whole atlas; its coordinates pick out the part to draw.
    EXPECT_EQ(atlas, tsrc->getTextureInPack("stone.png^[crack:1:2"));
    // Asking for the atlas by its own name gives 0, although its picture is grey.
    EXPECT_EQ(0u, tsrc->getImageColorRGB("modtexpak.png"));
    EXPECT_EQ(2u, tsrc->getAtlasFrameCount());
}

TEST_F(AtlasTest, TheFrameOfANameIsItsLastPartInTheTable)
{
    // The ".png" frame is one texel in size, so a lookup that wrongly took it would give 1/256 and
    // 1/128 rather than the full rectangle.
    loadAtlas(sheet({{"a.png", "{{0,0},{128,64}}"}, {"b.png", "{{128,64},{128,64}}"}, {".png", "{{0,0},{1,1}}"}}));
    struct Case {
        const char* name;
        AtlasRect rect;
        bool inPack;
    };
    // In the third case nothing after the first '^' is in the table, so the search falls back to
    // a.png. The colorize case still gets b.png's rectangle but no texture, so the coordinates
    // alone do not tell whether a name draws from the atlas.
    const Case cases[] = {
        {"a.png^b.png", {{0.5f, 0.5f, 1.0f, 1.0f}}, true},
        {"b.png^a.png", {{0.0f, 0.0f, 0.5f, 0.5f}}, true},
        {"a.png^[brighten^", {{0.0f, 0.0f, 0.5f, 0.5f}}, true},
        {"b.png^[colorize:red", {{0.5f, 0.5f, 1.0f, 1.0f}}, false}, // colourised: never from the atlas
        {".png", {{0, 0, 1, 1}}, false},                           // ".png" at position 0 never counts
        {"c.png^d.png", {{0, 0, 1, 1}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AtlasRect r = tsrc->getTextureCoords(c.name);
        expectRect(r, c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        EXPECT_EQ(c.inPack, tsrc->getTextureInPack(c.name) != nullptr);
    }
}

TEST_F(AtlasTest, AFrameNamedTwiceKeepsItsFirstRectangle)
{
    const std::string text = sheet({{"a.png", "{{0,0},{128,64}}"}});
    std::string twice = text;
    // This is where the frames dictionary closes, so the second a.png lands beside the first, in
    // the same dictionary.
    const size_t end = twice.find("</dict>\n<key>metadata</key>");
    twice.insert(end, "<key>a.png</key>\n<dict><key>frame</key><string>{{128,64},{128,64}}</string></dict>\n");
    loadAtlas(twice);
    // The second entry would have given 0.5, 0.5, 1, 1.
    expectRect(tsrc->getTextureCoords("a.png"), 0, 0, 0.5f, 0.5f);
}

TEST_F(AtlasTest, WithoutAValidSheetNoNameDrawsFromTheAtlas)
{
    // No text, a format of 3 instead of 2, and a sheet with neither frames nor metadata.
    for (const std::string& text : {std::string(), sheet({{"a.png", "{{0,0},{16,16}}"}}, 3),
                                    std::string("<plist version=\"1.0\"><dict><key>frames</key><dict/></dict></plist>")}) {
        // A new source for each text, because frames from an earlier load would be kept.
        TextureSource fresh(device);
        fresh.setModTexturePackPlistData(text);
        fresh.loadTexturePackPlist();
        expectRect(fresh.getTextureCoords("a.png"), 0, 0, 1, 1);
        EXPECT_EQ(nullptr, fresh.getTextureInPack("a.png"));
        // The atlas picture is in the tree, but without frames it is not loaded as the atlas.
        EXPECT_EQ(nullptr, fresh.getTexture(TextureSource::kAtlasTextureId));
    }
}

TEST_F(AtlasTest, ASecondLoadWithoutTextKeepsTheFramesAndRegistersTheShippedIconListsAgain)
{
    tree.addPlain("icon/icon.png", ResourceTree::makePng(32, 32, 1, 2, 3));
    tree.addPlain("icon/icon.plist", sheet({{"icon_one.png", "{{0,0},{16,16}}"}}, 2, "icon.png"));
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    loadAtlas(sheet({{"a.png", "{{0,0},{128,64}}"}}));
    EXPECT_TRUE(frames->hasSpriteFrame("icon_one.png"));
    // Clearing the cache shows that the second load itself registers the list again.
    frames->removeSpriteFrames();
    tsrc->loadTexturePackPlist();
    expectRect(tsrc->getTextureCoords("a.png"), 0, 0, 0.5f, 0.5f);
    EXPECT_TRUE(frames->hasSpriteFrame("icon_one.png"));
}

TEST_F(AtlasTest, IconAtlasesFromMediaBecomeSpriteFramesOnceAndThoseWithoutAPictureAreSkipped)
{
    tree.addPlain("bag_icons.png", ResourceTree::makePng(32, 32, 200, 10, 10));
    tsrc->addUIIconSpriteFramePlist("bag_icons", sheet({{"bag_sword.png", "{{0,0},{16,16}}"}}));
    // The tree holds no lost_icons.png, so this list has no picture to cut frames from.
    tsrc->addUIIconSpriteFramePlist("lost_icons", sheet({{"lost_one.png", "{{0,0},{16,16}}"}}));
    tsrc->addUIIconSpriteFramePlist("bag_icons", sheet({{"bag_shield.png", "{{16,0},{16,16}}"}}));
    // Three calls but two names: the second "bag_icons" sheet replaces the first, which is why
    // bag_shield.png appears below and bag_sword.png does not.
    EXPECT_EQ(2u, tsrc->getIconAtlasCount());
    tsrc->loadTexturePackPlist();
    e2d::SpriteFrameCache* frames = e2d::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->hasSpriteFrame("bag_shield.png"));
    EXPECT_FALSE(frames->hasSpriteFrame("bag_sword.png"));
    EXPECT_FALSE(frames->hasSpriteFrame("lost_one.png"));
    // Loading empties the waiting list, including the entry it skipped.
    EXPECT_EQ(0u, tsrc->getIconAtlasCount());
    // The icon texture holds the picture's pixels in RGBA order.
    auto frame = frames->getSpriteFrameByName("bag_shield.png");
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, frame->getTexture());
    const std::vector<uint8_t>& pixels = frame->getTexture()->getPixels();
    ASSERT_GE(pixels.size(), 4u);
    // Red is 200 and blue 10, so a buffer in BGRA order would show them swapped.
    EXPECT_EQ(200, pixels[0]);
    EXPECT_EQ(10, pixels[2]);
}

// The atlas has 256 * 128 = 32768 texels, so the limit is 65536. The frames a.png and b.png use it
// up, and c.png is reported as not opaque although its texels are the same. The frame d.png starts
// at x = 300, past the width of 256, and e.png has no area.
TEST_F(AtlasTest, FramesOfAnOpaqueAtlasAreOpaqueUntilOverlapsHaveCostTwiceItsTexels)
{
    // The atlas picture is one opaque grey: every frame of it passes the alpha test, but a
    // sheet of frames that each cover it all is looked through only twice; the rest keep the
    // alpha test. Frames outside the picture or of no size are not opaque.
    loadAtlas(sheet({{"a.png", "{{0,0},{256,128}}"},
                     {"b.png", "{{0,0},{256,128}}"},
                     {"c.png", "{{0,0},{256,128}}"},
                     {"d.png", "{{300,0},{16,16}}"},
                     {"e.png", "{{0,0},{0,0}}"}}));
    EXPECT_TRUE(tsrc->isOpaqueTexture("a.png"));
    EXPECT_TRUE(tsrc->isOpaqueTexture("b.png"));
    EXPECT_FALSE(tsrc->isOpaqueTexture("c.png"));
    EXPECT_FALSE(tsrc->isOpaqueTexture("d.png"));
    EXPECT_FALSE(tsrc->isOpaqueTexture("e.png"));
    // Running out of the limit costs a frame its opaque mark, not its place in the atlas.
    expectRect(tsrc->getTextureCoords("c.png"), 0, 0, 1, 1);
}

// Grass's cell starts at x = 64 and its 16 x 16 tile sits 8 texels inside, so it spans 72 to 88
// across and 8 to 24 down.
TEST_F(AtlasTest, TheDevServersTextureSetIsTakenAsTheAtlas)
{
    for (const texgen::TextureFile& f : texgen::makeTextureSet())
        tree.addPlain(f.name, f.bytes);
    const std::vector<texgen::TextureFile> files = texgen::makeTextureSet();
    std::string plist;
    for (const auto& f : files)
        if (f.name == "modtexpak.plist")
            plist = f.bytes;
    // 197 + 6 = 203 bytes are needed for the next check. A set without the sheet leaves the text
    // empty and stops here.
    ASSERT_GE(plist.size(), 203u);
    EXPECT_EQ("frames", plist.substr(197, 6));
    loadAtlas(plist);
    EXPECT_EQ(texgen::atlasTiles().size(), tsrc->getAtlasFrameCount());
    // Grass is the third tile of the first row of a 128 x 64 atlas, inside its 32 x 32 cell.
    expectRect(tsrc->getTextureCoords("default_grass.png"), 72 / 128.0f, 8 / 64.0f, 88 / 128.0f, 24 / 64.0f);
    EXPECT_NE(nullptr, tsrc->getTextureInPack("default_grass.png^[autoupscaleformesh"));

    // The ground's frames have no texel below the alpha reference, though their cells' gutters
    // around them may; the leaves have holes; the torch, outside the atlas, stands on a clear
    // ground of its own picture.
    for (const char* ground : {"default_stone.png", "default_dirt.png", "default_grass.png^[autoupscaleformesh",
                               "default_sand.png", "default_tree.png"})
        EXPECT_TRUE(tsrc->isOpaqueTexture(ground)) << ground;
    for (const char* seeThrough : {"default_leaves.png", "default_torch.png^[autoupscaleformesh"})
        EXPECT_FALSE(tsrc->isOpaqueTexture(seeThrough)) << seeThrough;
}

// Filtering between a hole and its edge blends towards the texel in the hole: every fully
// transparent texel of every picture of the set carries a colour of that picture's own range
// (the leaves' holes are green, not black or white), and stays transparent.
TEST_F(AtlasTest, TransparentTexelsOfTheTextureSetTakeTheColourOfTheirPicture)
{
    int holes = 0;
    for (const texgen::TextureFile& f : texgen::makeTextureSet()) {
        // The length is checked first, since size() - 4 would wrap round for a shorter name.
        if (f.name.size() < 4 || f.name.compare(f.name.size() - 4, 4, ".png") != 0)
            continue;
        e2d::Image image;
        ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(f.bytes.data()), f.bytes.size()))
            << f.name;
        // The atlas's cells after its last tile are never drawn from.
        const bool atlas = f.name == "modtexpak.png";
        // Integer division turns a texel into its cell: with 32-texel cells in 4 columns, (70, 40)
        // is row 1, column 2, so cell 1 * 4 + 2 = 6. The division by the cell size must come
        // before the multiplication, or the row would not be rounded down.
        auto used = [&](int x, int y) {
            return !atlas || size_t(y / texgen::kAtlasCell * texgen::kAtlasColumns + x / texgen::kAtlasCell) <
                                 texgen::atlasTiles().size();
        };
        // The range starts inverted, so a picture with no visible texel keeps lo above hi and its
        // first transparent texel fails the check.
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                const e2d::Color4B c = image.getPixel(x, y);
                // Partly transparent texels count towards the range; just those with alpha 0 are
                // left out.
                if (c.a == 0)
                    continue;
                const int rgb[3] = {c.r, c.g, c.b};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::min(lo[k], rgb[k]);
                    hi[k] = std::max(hi[k], rgb[k]);
                }
            }
        // A second pass is needed because the range is complete only after the whole picture has
        // been read.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                const e2d::Color4B c = image.getPixel(x, y);
                if (c.a != 0 || !used(x, y))
                    continue;
                ++holes;
                const int rgb[3] = {c.r, c.g, c.b};
                for (int k = 0; k < 3; ++k)
                    ASSERT_TRUE(rgb[k] >= lo[k] && rgb[k] <= hi[k])
                        << f.name << " at (" << x << ", " << y << "): channel " << k << " is " << rgb[k] << ", the picture's "
                        << lo[k] << ".." << hi[k];
            }
    }
    // Without this the test would also pass if no transparent texel had been looked at.
    EXPECT_GT(holes, 100) << "the leaves, the torch, the pick, the crack and the halo have holes";
}

} // namespace
