// The texture source: average colours, the atlas id, the timed source images, the queue for
// other threads, the texture name language and textures drawn from meshes.
#include <atomic>
#include <chrono>
#include <thread>

#include "ImageBytes.h"
#include "LogCapture.h"
#include "ResourceTree.h"
#include "Settings.h"
#include "SourceImageCache.h"
#include "TextureGenerator.h"
#include "ViewFixture.h"
#include "app/VxDefaultSettings.h"

using namespace vxtest;
using namespace irr;

namespace {

// Every test gets its own resource tree, device and texture source, so ids, decode counts and
// cached images start afresh and exact values can be expected.
class TextureSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        set_default_settings(g_settings);
        // setDelegate hands back the delegate it replaces. It is kept here and put back in
        // TearDown, so the tree serves files only while a test runs.
        previous = e2d::FileUtils::setDelegate(tree.makeFileUtils());
        device = makeDevice();
        tsrc = std::make_unique<TextureSource>(device);
    }
    void TearDown() override
    {
        // The order matters: the source was built on the device, so it goes first, and the file
        // delegate is exchanged only when neither is left to use it.
        tsrc.reset();
        device->drop();
        e2d::FileUtils::setDelegate(std::move(previous));
    }
    // A picture made pixel by pixel, inserted as a source image.
    void image(const std::string& name, unsigned w, unsigned h, const std::function<video::SColor(unsigned, unsigned)>& px)
    {
        video::IImage* img = device->getVideoDriver()->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(w, h));
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x)
                img->setPixel(x, y, px(x, y));
        tsrc->insertSourceImage(name, img);
        // createImage gives this function a reference of its own, which is released here. The
        // source goes on using the picture under its name.
        img->drop();
    }
    void solid(const std::string& name, unsigned w, unsigned h, video::SColor c)
    {
        image(name, w, h, [c](unsigned, unsigned) { return c; });
    }
    // Runs fn on another thread, serving the queue here until it is done.
    template <class F>
    void onOtherThread(F fn, bool serve = true)
    {
        // Atomic, because the worker sets it while this thread polls it. The worker may hold
        // references to locals, since it is joined before this function returns.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            fn();
            done = true;
        });
        // The ten seconds limit only the serving of the queue, not the worker: join still waits
        // for fn, so fn has to return by itself. A texture request does, through its own timeout.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < end) {
            // With serve off the queue is left alone, so a request from fn finds nobody to answer
            // it.
            if (serve)
                tsrc->processQueue();
            std::this_thread::yield();
        }
        worker.join();
    }

    ResourceTree tree;
    std::unique_ptr<e2d::FileUtils> previous;
    // A plain pointer, because Irrlicht objects count their references; TearDown releases it with
    // drop.
    IrrlichtDevice* device = nullptr;
    std::unique_ptr<TextureSource> tsrc;
};

TEST_F(TextureSourceTest, TheColourWordHoldsTheAverageOfFiveSamplesWithAnOpaqueTopByte)
{
    tree.addPlain("c.png", ResourceTree::makePng(16, 16, 16, 32, 48));
    // The colours 16, 32, 48 are 0x10, 0x20, 0x30, and the word reads 0xFF302010: red is in the
    // lowest byte and blue in the third, the reverse of SColor's order.
    EXPECT_EQ(0xFF302010u, tsrc->getImageColorRGB("c.png"));

    // The five samples of an 8 x 8 picture: (2,2), (6,2), (4,4), (2,6), (6,6); their alpha
    // does not count and nothing else is sampled.
    const std::map<std::pair<unsigned, unsigned>, u32> samples = {
        {{2, 2}, 10}, {{6, 2}, 20}, {{4, 4}, 30}, {{2, 6}, 40}, {{6, 6}, 50}};
    image("s.png", 8, 8, [&](unsigned x, unsigned y) {
        auto it = samples.find({x, y});
        // Every other pixel is 200 in all channels, so reading even one of them would move the
        // average. The five samples have alpha 0, which must not show in the result.
        return it == samples.end() ? video::SColor(255, 200, 200, 200) : video::SColor(0, it->second, 5, 255);
    });
    // Red is (10 + 20 + 30 + 40 + 50) / 5 = 30, green 5 and blue 255, which makes 0xFFFF051E.
    EXPECT_EQ(0xFF000000u | (255u << 16) | (5u << 8) | 30u, tsrc->getImageColorRGB("s.png"));

    // A name that makes no image keeps its id, with no texture and colour 0.
    const u32 id = tsrc->getTextureId("^[brighten");
    // Ids 0 and 1 are reserved, so a name that was entered has an id above 1 even when it has no
    // picture.
    EXPECT_GT(id, 1u);
    EXPECT_EQ(nullptr, tsrc->getTexture(id));
    EXPECT_EQ(0u, tsrc->getImageColorRGB("^[brighten"));
    EXPECT_EQ(nullptr, tsrc->getTexture(1000000u));
    LogCapture log;
    // An id beyond the table is answered with an empty name and a log line, and with a null
    // texture above; it is not an error for the caller.
    EXPECT_EQ("", tsrc->getTextureName(1000000u));
    EXPECT_TRUE(log.contains("TextureSource::getTextureName(): id=1000000 >= m_textureinfo_cache.size()="));
}

TEST_F(TextureSourceTest, TheAtlasNameHasIdOneAndNoTextureBeforeTheAtlasIsLoaded)
{
    // Starts at a value that is not expected, so the check shows that the call wrote the id
    // although it returned no texture.
    u32 id = 99;
    EXPECT_EQ(nullptr, tsrc->getTexture("modtexpak.png", &id));
    EXPECT_EQ(1u, id);
    EXPECT_EQ(0u, tsrc->getTextureId(""));
    // Generated names follow the two reserved entries.
    solid("x.png", 2, 2, video::SColor(255, 1, 2, 3));
    // Inserting the source image takes no id; the first request for the name does, and gets the
    // first one after the reserved two.
    EXPECT_EQ(2u, tsrc->getTextureId("x.png"));
    EXPECT_NE(nullptr, tsrc->getTexture(2u));
    EXPECT_EQ("x.png", tsrc->getTextureName(2u));
}

TEST_F(TextureSourceTest, MediaImagesAreDecodedOnceWhileUsedAndForgottenAfterFiveIdleSeconds)
{
    tree.addPlain("img.png", ResourceTree::makePng(4, 4, 9, 9, 9));
    SourceImageCache& cache = tsrc->getSourceCache();
    tsrc->getTexture("img.png");
    EXPECT_EQ(1, cache.decodeCount());
    // Read again within 5 seconds: the same decoded image.
    tsrc->updateTimelimit(4.0f);
    // A new texture name is needed here: it makes the generator read img.png again, where the old
    // name could be answered with the finished texture.
    tsrc->getTexture("img.png^[brighten");
    EXPECT_EQ(1, cache.decodeCount());
    // Used every few seconds, it stays; six seconds idle, it goes and is decoded again.
    tsrc->updateTimelimit(4.0f);
    // Eight seconds have passed since the decoding but only four since the last use, and it is the
    // last use that counts.
    EXPECT_TRUE(cache.hasTimedImage("img.png"));
    tsrc->updateTimelimit(6.0f);
    EXPECT_FALSE(cache.hasTimedImage("img.png"));
    // Again a name not asked for before, so the source image has to be read and, being gone,
    // decoded a second time.
    tsrc->getTexture("img.png^[noalpha");
    EXPECT_EQ(2, cache.decodeCount());

    // The edge: exactly 5.0 seconds keeps an image, the next positive step removes it.
    cache.updateTimelimit(5.0f);
    EXPECT_TRUE(cache.hasTimedImage("img.png"));
    cache.updateTimelimit(0.001f);
    EXPECT_FALSE(cache.hasTimedImage("img.png"));
}

// A picture the capped decoder refuses is not decoded again by the driver's own loaders,
// whether it is read by name or preferred as the local file of an inserted image: nothing is
// decoded or kept. TGA and BMP pictures decode through the same decoder.
TEST_F(TextureSourceTest, RefusedPicturesAreNeverDecodedAnotherWay)
{
    // The limit is about the decoded size: a picture of zeros packs into a small file but would
    // unfold to 8192 x 8192 pixels.
    tree.addPlain("wide.png", pngOfZeros(8192, 8192));
    // The header claims 40000 x 40000 pixels and only 64 bytes follow, so the refusal has to come
    // from the claimed size.
    tree.addPlain("vast.tga", tgaFile(40000, 40000, 2, 32, 8, std::string(64, '\0')));
    tree.addPlain("vast.bmp", bmpFile(40000, 40000, 24, std::string(64, '\0')));
    // Four pixels of three bytes, stored blue first, so ff 00 00 is blue. The length is passed
    // because the data contains zero bytes, at which a plain C string would end.
    tree.addPlain("blue.tga", tgaFile(2, 2, 2, 24, 0, std::string("\xff\0\0\xff\0\0\xff\0\0\xff\0\0", 12)));
    // Blue first here too, so the third byte is red. The fourth byte pads the row, as BMP rows
    // fill up to a multiple of four bytes.
    tree.addPlain("red.bmp", bmpFile(1, 1, 24, std::string("\0\0\xff\0", 4)));
    SourceImageCache& cache = tsrc->getSourceCache();
    for (const char* name : {"wide.png", "vast.tga", "vast.bmp"})
        EXPECT_EQ(nullptr, cache.getOrLoad(name, device)) << name;
    EXPECT_EQ(0, cache.decodeCount());
    EXPECT_EQ(0u, cache.permanentCount());
    EXPECT_EQ(0u, cache.timedCount());
    // An inserted image would give way to a local file of the same name. That file is refused
    // here, so the inserted picture must stay.
    solid("wide.png", 2, 2, video::SColor(255, 1, 2, 3));
    ASSERT_NE(nullptr, cache.get("wide.png"));
    // 2 x 2 is the size of the inserted picture, so this tells which of the two was kept.
    EXPECT_EQ(core::dimension2du(2, 2), cache.get("wide.png")->getDimension());
    EXPECT_EQ(0, cache.decodeCount());

    for (const auto& [name, colour] : std::vector<std::pair<std::string, video::SColor>>{
             {"blue.tga", video::SColor(255, 0, 0, 255)}, {"red.bmp", video::SColor(255, 255, 0, 0)}}) {
        video::IImage* image = cache.getOrLoad(name, device);
        ASSERT_NE(nullptr, image) << name;
        EXPECT_EQ(colour, image->getPixel(0, 0)) << name;
        // getOrLoad gives the caller a reference to release, whereas the pointer from get above is
        // only borrowed.
        image->drop();
    }
    EXPECT_EQ(2, cache.decodeCount());
}

TEST_F(TextureSourceTest, TheMediaNameTableKeepsTheLastStoredName)
{
    tsrc->insertFilename2HashTable("stone.png", "aaaa");
    tsrc->insertFilename2HashTable("stone.png", "bbbb");
    // A later name for the same file replaces the earlier one, and a file that was never stored
    // gives an empty string.
    EXPECT_EQ("bbbb", tsrc->getStoredName("stone.png"));
    EXPECT_EQ("", tsrc->getStoredName("dirt.png"));
}

TEST_F(TextureSourceTest, AnotherThreadGetsKnownNamesAtOnceAndQueuesNewOnesForTheMainThread)
{
    solid("known.png", 2, 2, video::SColor(255, 10, 10, 10));
    solid("new.png", 2, 2, video::SColor(255, 20, 20, 20));
    // Asked for on the main thread first, so this name already has an id. new.png has a source
    // image but no id yet, and that is what makes its request go through the queue.
    const u32 known = tsrc->getTextureId("known.png");
    u32 seen = 0;
    // The queue is not served during this call, so the right id can only have come from the table
    // of known names.
    onOtherThread([&] { seen = tsrc->getTextureId("known.png"); }, false);
    EXPECT_EQ(known, seen);
    EXPECT_EQ(0u, tsrc->pendingRequestCount());

    LogCapture log;
    u32 queued = 0;
    // This time the loop in onOtherThread calls processQueue, which makes the texture here while
    // the worker waits for the id.
    onOtherThread([&] { queued = tsrc->getTextureId("new.png"); });
    EXPECT_TRUE(log.contains("getTextureId(): Queued: name=\"new.png\""));
    EXPECT_GT(queued, known);
    // The main thread finds the same id, so the request from the worker left one entry and not
    // two.
    EXPECT_EQ(queued, tsrc->getTextureId("new.png"));
    EXPECT_NE(nullptr, tsrc->getTexture(queued));
}

TEST_F(TextureSourceTest, AQueuedTextureThatNoOneMakesTimesOutWithIdZero)
{
    EXPECT_EQ(1000, tsrc->getRequestTimeoutMs());
    // The default is checked first, then shortened so that the test need not wait a full second.
    tsrc->setRequestTimeoutMs(30);
    LogCapture log;
    u32 id = 99;
    onOtherThread([&] { id = tsrc->getTextureId("late.png"); }, false);
    EXPECT_EQ(0u, id);
    EXPECT_TRUE(log.contains("Waiting for texture late.png timed out."));
    // The request is still answered when the main thread comes to it.
    EXPECT_EQ(1u, tsrc->pendingRequestCount());
    // Nobody waits for the answer any more; the request must still be taken off the queue without
    // trouble.
    tsrc->processQueue();
    EXPECT_EQ(0u, tsrc->pendingRequestCount());
}

// One texture name with the size and pixels expected of it. check only looks at the image; the
// loop that runs the cases releases it.
struct ModifierCase {
    const char* name;
    u32 w, h;
    std::function<void(video::IImage*)> check;
};

video::SColor px(video::IImage* img, u32 x, u32 y)
{
    return img->getPixel(x, y);
}

TEST_F(TextureSourceTest, TheModifiersTheGameUsesMakeTheirPictures)
{
    solid("white.png", 4, 4, video::SColor(255, 255, 255, 255));
    solid("blk.png", 4, 4, video::SColor(255, 0, 0, 0));
    solid("half.png", 4, 4, video::SColor(128, 0, 255, 0));
    solid("clear.png", 4, 4, video::SColor(0, 0, 0, 0));
    // Four frames of 4 x 4 on top of each other, with red 0, 50, 100 and 150, so a pixel's red
    // tells which frame it came from.
    image("frames.png", 4, 16, [](unsigned, unsigned y) { return video::SColor(255, (y / 4) * 50, 0, 0); });
    // White on the left two columns and all zero, alpha included, on the right two.
    image("maskimg.png", 4, 4, [](unsigned x, unsigned) { return video::SColor(x < 2 ? 0xFFFFFFFFu : 0u); });
    // Two crack stages of 4 x 4: the first marks only its corner pixel.
    image("crack_anylength.png", 4, 8, [](unsigned x, unsigned y) {
        // Rows 4 to 7 are the second stage, which is black all over. Pixels away from the corner
        // therefore tell the two stages apart.
        return (x == 0 && y == 0) || y >= 4 ? video::SColor(255, 0, 0, 0) : video::SColor(0, 0, 0, 0);
    });
    // This setting gives the 64 x 64 expected of the autoupscaleformesh case, whose source is 4 x
    // 4.
    g_settings->set("texture_min_size", "64");

    // Some expected values: brighten goes halfway to white, so 0 becomes 127; frame 2 of
    // frames.png has red 2 * 50 = 100; a crack stage of -1 draws nothing. Inside an inventorycube
    // name "&" stands for "^", so its brightened top is 127 as well. The transformR90 case checks
    // only the size, 4 x 16 turned into 16 x 4.
    const std::vector<ModifierCase> cases = {
        {"blk.png^[brighten", 4, 4, [](video::IImage* i) { EXPECT_EQ(127u, px(i, 1, 1).getRed()); }},
        {"frames.png^[verticalframe:4:2", 4, 4, [](video::IImage* i) { EXPECT_EQ(100u, px(i, 3, 3).getRed()); }},
        {"white.png^[colorize:#FF0000:255", 4, 4,
         [](video::IImage* i) { EXPECT_EQ(video::SColor(255, 255, 0, 0), px(i, 0, 0)); }},
        {"white.png^[colorize:#0000FF80", 4, 4,
         [](video::IImage* i) {
             // The colour's alpha 0x80 is the mixing ratio: 255 * (1 - 128 / 255) = 127 is left of
             // red, while blue is 255 on both sides and stays.
             EXPECT_NEAR(127, int(px(i, 0, 0).getRed()), 1);
             EXPECT_EQ(255u, px(i, 0, 0).getBlue());
         }},
        {"white.png^[colorize:red", 4, 4, [](video::IImage* i) { EXPECT_EQ(0u, px(i, 2, 2).getGreen()); }},
        {"white.png^[mask:maskimg.png", 4, 4,
         [](video::IImage* i) {
             EXPECT_EQ(0xFFFFFFFFu, px(i, 1, 0).color);
             // Outside the mask the whole word becomes 0, alpha as well as colour.
             EXPECT_EQ(0u, px(i, 3, 0).color);
         }},
        {"white.png^[crack:1:0", 4, 4,
         [](video::IImage* i) {
             EXPECT_EQ(video::SColor(255, 0, 0, 0), px(i, 0, 0));
             // Stage 0 marks only the corner, so this pixel must still be white. In the cracko
             // case the picture is fully transparent, and there even the corner stays clear.
             EXPECT_EQ(video::SColor(255, 255, 255, 255), px(i, 1, 1));
         }},
        {"white.png^[crack:1:1", 4, 4, [](video::IImage* i) { EXPECT_EQ(0u, px(i, 2, 2).getRed()); }},
        {"clear.png^[cracko:1:0", 4, 4, [](video::IImage* i) { EXPECT_EQ(0u, px(i, 0, 0).getAlpha()); }},
        {"white.png^[crack:1:-1", 4, 4, [](video::IImage* i) { EXPECT_EQ(255u, px(i, 0, 0).getRed()); }},
        {"blk.png^[autoupscaleformesh", 64, 64, [](video::IImage* i) { EXPECT_EQ(0u, px(i, 63, 63).getRed()); }},
        {"blk.png^white.png", 4, 4, [](video::IImage* i) { EXPECT_EQ(255u, px(i, 0, 0).getRed()); }},
        {"blk.png^half.png", 4, 4,
         [](video::IImage* i) {
             // Green 255 laid over black with alpha 128 gives 255 * 128 / 255 = 128.
             EXPECT_NEAR(128, int(px(i, 0, 0).getGreen()), 1);
             EXPECT_EQ(0u, px(i, 0, 0).getRed());
         }},
        {"blk.png^(white.png^[colorize:#00FF00:255)", 4, 4,
         [](video::IImage* i) { EXPECT_EQ(video::SColor(255, 0, 255, 0), px(i, 0, 0)); }},
        {"[inventorycube{white.png{blk.png{half.png", 16, 16,
         [](video::IImage* i) {
             EXPECT_EQ(0u, px(i, 0, 0).getAlpha());                        // outside the cube
             EXPECT_EQ(video::SColor(255, 255, 255, 255), px(i, 8, 3));     // top: as it is
             // The three faces come from a white, a black and a green picture, so faces in the
             // wrong order would show up here.
             EXPECT_EQ(video::SColor(255, 0, 0, 0), px(i, 3, 9));           // left face
             EXPECT_NEAR(161, int(px(i, 12, 10).getGreen()), 1);            // right face, darkest
         }},
        {"[inventorycube{blk.png&[brighten{blk.png{blk.png", 16, 16,
         [](video::IImage* i) { EXPECT_EQ(127u, px(i, 8, 3).getRed()); }},
        {"half.png^[noalpha", 4, 4, [](video::IImage* i) { EXPECT_EQ(255u, px(i, 0, 0).getAlpha()); }},
        {"white.png^[makealpha:255,255,255", 4, 4, [](video::IImage* i) { EXPECT_EQ(0u, px(i, 0, 0).getAlpha()); }},
        {"frames.png^[transformR90", 16, 4, [](video::IImage*) {}},
        {"[combine:8x4:0,0=white.png:4,0=blk.png", 8, 4,
         [](video::IImage* i) {
             EXPECT_EQ(255u, px(i, 0, 0).getRed());
             // The black picture starts at x = 4, so x = 5 lies in it and x = 0 in the white one.
             EXPECT_EQ(0u, px(i, 5, 0).getRed());
         }},
    };
    for (const ModifierCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Asks for the image and not the texture, so the pixels can be read directly.
        video::IImage* img = tsrc->generateImage(c.name);
        ASSERT_NE(nullptr, img);
        EXPECT_EQ(c.w, img->getDimension().Width);
        EXPECT_EQ(c.h, img->getDimension().Height);
        c.check(img);
        // The image from generateImage belongs to the caller and must be released, here and in the
        // tests below.
        img->drop();
    }
}

TEST_F(TextureSourceTest, UnknownModifiersAndMissingImagesAreLoggedAndStillMakeAPicture)
{
    solid("white.png", 4, 4, video::SColor(255, 255, 255, 255));
    LogCapture log;
    video::IImage* img = tsrc->generateImage("white.png^[bogus:1");
    ASSERT_NE(nullptr, img);
    // An unknown modifier is skipped and the picture built up to that point is kept.
    EXPECT_EQ(video::SColor(255, 255, 255, 255), img->getPixel(0, 0));
    img->drop();
    // The two spaces after "Invalid" are part of the logged text and must stay for the match.
    EXPECT_TRUE(log.contains("generateImagePart(): Invalid  modification: \"[bogus:1\""));

    img = tsrc->generateImage("missing.png");
    ASSERT_NE(nullptr, img);
    // A missing file is replaced by a single opaque pixel. Its colour is not checked.
    EXPECT_EQ(1u, img->getDimension().Width);
    EXPECT_EQ(255u, img->getPixel(0, 0).getAlpha());
    img->drop();
    EXPECT_TRUE(log.contains("generateImage(): Could not load image \"missing.png\""));
    EXPECT_TRUE(log.contains("generateImage(): Creating a dummy"));

    // Hostile names: unbalanced groups and deep nesting give no picture, never a crash.
    EXPECT_EQ(nullptr, tsrc->generateImage("(white.png"));
    std::string deep = "white.png";
    // All forty groups are closed properly, so it is the depth alone that makes the name fail.
    for (int i = 0; i < 40; ++i)
        deep = "(" + deep + ")";
    EXPECT_EQ(nullptr, tsrc->generateImage(deep));
}

TEST_F(TextureSourceTest, RebuildingMakesNewTexturesAndKeepsTheColours)
{
    solid("r.png", 2, 2, video::SColor(255, 200, 0, 0));
    const u32 id = tsrc->getTextureId("r.png");
    // Used below only to compare pointers and never dereferenced, since rebuilding may have
    // released this texture.
    video::ITexture* before = tsrc->getTexture(id);
    const u32 colour = tsrc->getImageColorRGB("r.png");
    tsrc->rebuildImagesAndTextures();
    // Rebuilding must keep ids valid, because callers hold on to ids: the same id now leads to
    // another texture.
    EXPECT_NE(nullptr, tsrc->getTexture(id));
    EXPECT_NE(before, tsrc->getTexture(id));
    EXPECT_EQ(colour, tsrc->getImageColorRGB("r.png"));
}

// ---- Textures drawn from meshes ----

// A quad with a red texture (a lit mesh takes its colour from its texture).
scene::IMesh* redQuad(video::IVideoDriver* driver)
{
    // A square of side 1 around the origin in the plane z = 0, with its normals toward negative z,
    // where quadParams puts both the camera and the light. The caller releases the mesh.
    scene::SMesh* mesh = new scene::SMesh();
    scene::SMeshBuffer* buf = new scene::SMeshBuffer();
    const video::SColor red(255, 255, 0, 0);
    buf->Vertices.push_back(video::S3DVertex(-0.5f, -0.5f, 0, 0, 0, -1, red, 0, 1));
    buf->Vertices.push_back(video::S3DVertex(-0.5f, 0.5f, 0, 0, 0, -1, red, 0, 0));
    buf->Vertices.push_back(video::S3DVertex(0.5f, 0.5f, 0, 0, 0, -1, red, 1, 0));
    buf->Vertices.push_back(video::S3DVertex(0.5f, -0.5f, 0, 0, 0, -1, red, 1, 1));
    // Two triangles, 0-1-2 and 2-3-0, that share the diagonal.
    for (u16 i : {0, 1, 2, 2, 3, 0})
        buf->Indices.push_back(i);
    // Both sides are drawn, so the order of the corners cannot make the quad vanish.
    buf->Material.BackfaceCulling = false;
    video::IImage* img = driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(2, 2));
    img->fill(red);
    buf->Material.setTexture(0, driver->addTexture("red_quad", img));
    img->drop();
    // The buffer's box comes first, because the mesh works out its own box from those of its
    // buffers.
    buf->recalculateBoundingBox();
    mesh->addMeshBuffer(buf);
    // The mesh took its own reference in addMeshBuffer, so this one can go.
    buf->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

// The mesh is borrowed and has to outlive the call that draws it.
TextureFromMeshParams quadParams(scene::IMesh* mesh, const char* name)
{
    TextureFromMeshParams p;
    p.mesh = mesh;
    p.dim.set(32, 32);
    p.rtt_texture_name = name;
    p.camera_position = v3f(0, 0, -2);
    p.camera_lookat = v3f(0, 0, 0);
    // The view is 2 x 2 units and the quad 1 x 1, so on 32 x 32 pixels it covers about 8 to 24
    // each way and the centre pixel lies well inside it.
    p.camera_projection_matrix.buildProjectionMatrixOrthoLH(2, 2, 0.1f, 100);
    // Without ambient light, the colour seen comes from the light in front of the quad.
    p.ambient_light = video::SColorf(0, 0, 0, 1);
    p.light_position = v3f(0, 0, -10);
    p.light_color = video::SColorf(1, 1, 1, 1);
    p.light_radius = 100;
    return p;
}

TEST_F(TextureSourceTest, WithoutRenderTargetsNoTextureIsDrawnAndThatIsSaidOnce)
{
    scene::IMesh* mesh = redQuad(device->getVideoDriver());
    LogCapture log;
    EXPECT_EQ(nullptr, tsrc->generateTextureFromMesh(quadParams(mesh, "a_RTT")));
    // A different name, so this is a second real attempt. It fails like the first, but the log
    // must not repeat the message.
    EXPECT_EQ(nullptr, tsrc->generateTextureFromMesh(quadParams(mesh, "b_RTT")));
    int said = 0;
    for (const std::string& l : log.lines)
        said += l.find("EVDF_RENDER_TO_TARGET not supported.") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, said);
    mesh->drop();
}

// The centre pixel of a texture (Burnings keeps A8R8G8B8 textures).
video::SColor centrePixel(video::ITexture* t)
{
    const core::dimension2d<u32> size = t->getSize();
    const u32* pixels = static_cast<const u32*>(t->lock(video::ETLM_READ_ONLY));
    // The pitch is in bytes and a pixel takes four, so pitch / 4 is the length of a row in pixels;
    // it may be more than the width.
    const video::SColor c(pixels[(size.Height / 2) * (t->getPitch() / 4) + size.Width / 2]);
    // The colour was copied out before this, as the pixel pointer is good only while the texture
    // is locked.
    t->unlock();
    return c;
}

TEST_F(TextureSourceTest, AMeshIsDrawnIntoATextureOrReadBackWithRedAndBlueExchangedOnNamedDrivers)
{
    // The fixture's own device cannot draw into textures, so this test makes one with the software
    // renderer and a texture source to go with it.
    IrrlichtDevice* burnings = makeDevice(video::EDT_BURNINGSVIDEO, 160, 160);
    ASSERT_NE(nullptr, burnings);
    {
        // The inner block ends the source's life before its device is dropped below.
        TextureSource source(burnings);
        video::IVideoDriver* driver = burnings->getVideoDriver();
        scene::IMesh* mesh = redQuad(driver);
        driver->beginScene(true, true, video::SColor(0, 0, 0, 0));
        video::ITexture* rtt = source.generateTextureFromMesh(quadParams(mesh, "INVENTORY_a_RTT"));
        ASSERT_NE(nullptr, rtt);
        EXPECT_EQ(core::dimension2d<u32>(32, 32), rtt->getSize());
        const video::SColor drawn = centrePixel(rtt);
        // Wide limits, since lighting may change the exact value; what matters is which channel
        // holds the colour.
        EXPECT_GT(drawn.getRed(), 200u);
        EXPECT_LT(drawn.getBlue(), 50u);

        // The read-back of the frame buffer, as on the mobile drivers that need it.
        source.setGLStrings("Mali-T760", "");
        // Another texture name, so the picture is drawn again and not taken from the first call.
        video::ITexture* readBack = source.generateTextureFromMesh(quadParams(mesh, "INVENTORY_b_RTT"));
        ASSERT_NE(nullptr, readBack);
        EXPECT_EQ(core::dimension2d<u32>(32, 32), readBack->getSize());
        const video::SColor swapped = centrePixel(readBack);
        // The quad is still red. It comes out blue because this path exchanges the two channels,
        // which is how the test knows the read-back was used.
        EXPECT_GT(swapped.getBlue(), 200u);
        EXPECT_LT(swapped.getRed(), 50u);
        mesh->drop();
    }
    burnings->drop();
}

} // namespace
