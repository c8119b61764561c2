// Textures from raw pixels and image files: update in place (in memory and on a real Burnings
// driver, padded to powers of two), refused updates, decoding errors, and the texture cache's
// keys and purges.

#include "RenderFixtures.h"

#include "ImageBytes.h"
#include "TempDir.h"

#include "render/GLView.h"
#include "render/Image.h"
#include "render/Texture.h"
#include "render/TextureCache.h"

#include <irrlicht/irrlicht.h>

using namespace e2d;
using rendertest::near;

namespace {

// Builds a tightly packed block of one colour, four bytes per pixel with no row padding. The cast
// widens the product before it is multiplied out.
std::vector<uint8_t> rgba(int w, int h, Color4B c) {
    std::vector<uint8_t> v(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < v.size(); i += 4) {
        v[i] = c.r;
        v[i + 1] = c.g;
        v[i + 2] = c.b;
        v[i + 3] = c.a;
    }
    return v;
}

// Reads the copy in memory, not the one on the device. Rows start at the top: in a texture 4 wide,
// pixel (3, 2) begins at byte (2 * 4 + 3) * 4 = 44.
Color4B pixelOf(const Texture& t, int x, int y) {
    const uint8_t* p = &t.getPixels()[(static_cast<size_t>(y) * t.getPixelsWide() + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

// A pixel of the device copy (A8R8G8B8), origin top left.
Color4B devicePixel(irr::video::ITexture* tex, int x, int y) {
    auto* px = static_cast<const irr::u32*>(tex->lock(irr::video::ETLM_READ_ONLY));
    // The pitch is in bytes and may exceed the width of the picture, so the row step is pitch / 4
    // pixels rather than the width.
    const irr::u32 c = px[static_cast<size_t>(y) * (tex->getPitch() / 4) + x];
    tex->unlock();
    // Alpha sits in the top byte of the 32-bit value, followed by red, green and blue.
    return Color4B((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, c >> 24);
}

// Burnings is Irrlicht's software renderer, so tests can lock and read real device textures
// without a graphics card.
std::unique_ptr<GLView> burnings() {
    GLView::Options o;
    o.driver = GLView::DriverKind::Burnings;
    o.frameWidth = 64;
    o.frameHeight = 32;
    return GLView::create(o);
}

} // namespace

TEST(Texture, RawPixelsUpdateInPlaceByBlockAndWhole) {
    auto t = Texture::create();
    auto red = rgba(4, 3, {255, 0, 0, 255});
    ASSERT_TRUE(t->initWithData(red.data(), red.size(), Texture::PixelFormat::RGBA8888, 4, 3));
    EXPECT_EQ(t->getPixelsWide(), 4);
    EXPECT_EQ(t->getPixelsHigh(), 3);
    EXPECT_EQ(t->getContentSize(), Size(4, 3));

    auto blue = rgba(2, 1, {0, 0, 255, 128});
    // The arguments after the data are x, y, width and height: a 2x1 block at (2, 2). The checks
    // below read both changed pixels, then the one to the left and one above, which must stay red.
    ASSERT_TRUE(t->updateWithData(blue.data(), 2, 2, 2, 1));
    EXPECT_EQ(pixelOf(*t, 1, 2), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixelOf(*t, 2, 2), Color4B(0, 0, 255, 128));
    EXPECT_EQ(pixelOf(*t, 3, 2), Color4B(0, 0, 255, 128));
    EXPECT_EQ(pixelOf(*t, 3, 1), Color4B(255, 0, 0, 255));

    auto green = rgba(4, 3, {0, 255, 0, 255});
    // Without a rectangle the data replaces the whole picture, so it must hold all 4x3 pixels.
    ASSERT_TRUE(t->updateWithData(green.data()));
    EXPECT_EQ(pixelOf(*t, 3, 2), Color4B(0, 255, 0, 255));
}

// Three-byte pixels are widened to four when stored, with alpha set to 255.
TEST(Texture, RgbDataGetsOpaqueAlpha) {
    const uint8_t rgb[2 * 3] = {10, 20, 30, 40, 50, 60};
    auto t = Texture::create();
    ASSERT_TRUE(t->initWithData(rgb, sizeof rgb, Texture::PixelFormat::RGB888, 2, 1));
    EXPECT_EQ(pixelOf(*t, 1, 0), Color4B(40, 50, 60, 255));
    const uint8_t one[3] = {1, 2, 3};
    // The update data is read in the format given at creation, three bytes per pixel here,
    // although the stored pixels have four.
    ASSERT_TRUE(t->updateWithData(one, 0, 0, 1, 1));
    EXPECT_EQ(pixelOf(*t, 0, 0), Color4B(1, 2, 3, 255));
}

TEST(Texture, RefusesBadSizesAndUpdatesOutside) {
    auto px = rgba(4, 4, {1, 2, 3, 4});
    auto t = Texture::create();
    EXPECT_FALSE(t->initWithData(px.data(), px.size(), Texture::PixelFormat::RGBA8888, 0, 4));
    // A 4x4 RGBA picture needs 64 bytes, and 63 must be refused before anything is read past the
    // end.
    EXPECT_FALSE(t->initWithData(px.data(), px.size() - 1, Texture::PixelFormat::RGBA8888, 4, 4));
    EXPECT_FALSE(t->initWithData(nullptr, 64, Texture::PixelFormat::RGBA8888, 4, 4));
    EXPECT_FALSE(t->isValid());
    // The failed attempts leave the object reusable: the same texture accepts valid data
    // afterwards.
    ASSERT_TRUE(t->initWithData(px.data(), px.size(), Texture::PixelFormat::RGBA8888, 4, 4));

    struct Block {
        int x, y, w, h;
    };
    // The blocks cover negative origins, edges crossed on the right and at the bottom (3 + 2 is
    // more than 4), zero width and too great a width. In the last one x + w overflows an int, so a
    // bounds check that adds them first could let it through.
    for (Block b : {Block{-1, 0, 1, 1}, Block{0, -1, 1, 1}, Block{3, 0, 2, 1}, Block{0, 3, 1, 2},
                    Block{0, 0, 0, 1}, Block{0, 0, 5, 4}, Block{2147483647, 0, 1, 1}}) {
        EXPECT_FALSE(t->updateWithData(px.data(), b.x, b.y, b.w, b.h))
            << b.x << "," << b.y << " " << b.w << "x" << b.h;
    }
    EXPECT_EQ(pixelOf(*t, 3, 3), Color4B(1, 2, 3, 4));
}

TEST(Texture, DeviceCopyOnBurningsIsPaddedAndFollowsUpdates) {
    auto view = burnings();
    ASSERT_TRUE(view);
    auto t = Texture::create();
    auto red = rgba(3, 5, {255, 0, 0, 255});
    ASSERT_TRUE(t->initWithData(red.data(), red.size(), Texture::PixelFormat::RGBA8888, 3, 5));
    // The device copy is fetched through this call after each change below, which is the point
    // where pending updates must have reached it.
    irr::video::ITexture* dev = t->getDeviceTexture();
    ASSERT_NE(dev, nullptr);
    // Burnings wants powers of two: the picture fills the top-left 3x5 of a 4x8 copy, and the
    // padding repeats the edge.
    EXPECT_EQ(dev->getSize(), irr::core::dimension2du(4, 8));
    // The scale maps the picture into the padded copy: 3/4 = 0.75 across and 5/8 = 0.625 down.
    EXPECT_FLOAT_EQ(t->getUvScale().x, 0.75f);
    EXPECT_FLOAT_EQ(t->getUvScale().y, 0.625f);
    // The far corner lies outside the 3x5 picture, so its red comes from the repeated edge.
    EXPECT_EQ(devicePixel(dev, 3, 7), Color4B(255, 0, 0, 255));

    auto green = rgba(1, 1, {0, 255, 0, 255});
    // Pixel (1, 4) is in the bottom row, so the padding in rows 5 to 7 of that column has to be
    // rewritten with it. Otherwise filtering at the edge would blend in the old red.
    ASSERT_TRUE(t->updateWithData(green.data(), 1, 4, 1, 1));
    irr::video::ITexture* again = t->getDeviceTexture();
    EXPECT_EQ(again, dev) << "an update refreshes the same device texture";
    EXPECT_EQ(devicePixel(again, 1, 4), Color4B(0, 255, 0, 255));
    EXPECT_EQ(devicePixel(again, 0, 4), Color4B(255, 0, 0, 255));
    EXPECT_EQ(devicePixel(again, 1, 7), Color4B(0, 255, 0, 255)) << "the padding below follows";

    // Two updates before the next use both reach the device copy.
    auto blue = rgba(1, 1, {0, 0, 255, 255});
    ASSERT_TRUE(t->updateWithData(blue.data(), 0, 0, 1, 1));
    // The second block must add to the pending area, not replace it. It also touches the right
    // edge, so column 3 changes as well.
    ASSERT_TRUE(t->updateWithData(blue.data(), 2, 1, 1, 1));
    again = t->getDeviceTexture();
    EXPECT_EQ(devicePixel(again, 0, 0), Color4B(0, 0, 255, 255));
    EXPECT_EQ(devicePixel(again, 2, 1), Color4B(0, 0, 255, 255));
    EXPECT_EQ(devicePixel(again, 3, 1), Color4B(0, 0, 255, 255)) << "the padding right follows";
    // A neighbour inside the area spanned by both updates keeps its colour, so widening the
    // refreshed region must copy current pixels.
    EXPECT_EQ(devicePixel(again, 1, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(devicePixel(again, 1, 4), Color4B(0, 255, 0, 255));

    // When the driver goes, the pixels stay and a later driver gets a fresh copy.
    view.reset();
    // With no driver bound there is no device copy. The pointers fetched earlier belonged to the
    // old driver and are not used again.
    EXPECT_EQ(t->getDeviceTexture(), nullptr);
    EXPECT_EQ(pixelOf(*t, 1, 4), Color4B(0, 255, 0, 255));
    auto view2 = burnings();
    ASSERT_TRUE(view2);
    irr::video::ITexture* fresh = t->getDeviceTexture();
    ASSERT_NE(fresh, nullptr);
    // The new copy is built from the current pixels, so it has the green update and not the red
    // given at creation.
    EXPECT_EQ(devicePixel(fresh, 1, 4), Color4B(0, 255, 0, 255));
}

TEST(Image, DecodesPngAndJpegAndRefusesMalformedBytes) {
    std::string png = rendertest::solidPng(5, 3, {10, 200, 30, 128});
    Image a;
    ASSERT_TRUE(a.initWithImageData(reinterpret_cast<const unsigned char*>(png.data()), png.size()));
    EXPECT_EQ(a.getWidth(), 5);
    EXPECT_EQ(a.getHeight(), 3);
    // PNG is lossless, so colour and alpha must match exactly. The colour also comes back unscaled
    // by the alpha of 128.
    EXPECT_EQ(a.getPixel(4, 2), Color4B(10, 200, 30, 128));

    std::string jpg = vxtest::jpegOfColour(8, 8, 200, 40, 40);
    Image b;
    ASSERT_TRUE(b.initWithImageData(reinterpret_cast<const unsigned char*>(jpg.data()), jpg.size()));
    EXPECT_EQ(b.getWidth(), 8);
    // JPEG is lossy, so each channel may differ by up to 6. This comparison ignores alpha, which
    // is why the next line checks it separately.
    EXPECT_TRUE(near(b.getPixel(3, 3), Color4B(200, 40, 40, 255), 6));
    EXPECT_EQ(b.getPixel(3, 3).a, 255);

    const std::string bad[] = {
        "",
        "not an image",
        png.substr(0, 8),               // signature only
        png.substr(0, png.size() / 2),  // cut short
        jpg.substr(0, 3),
        jpg.substr(0, jpg.size() / 3),
    };
    for (const std::string& bytes : bad) {
        // A fresh image for each input, so the emptiness check reflects this failure alone.
        Image c;
        EXPECT_FALSE(c.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
            << bytes.size() << " bytes";
        EXPECT_TRUE(c.isEmpty());
    }
}

TEST(TextureCache, LoadsOnceByFullPathAndPurgesOnlyUnused) {
    vxtest::TempDir dir("render-cache-");
    const std::string a = dir.write("a.png", rendertest::solidPng(2, 2, {1, 2, 3, 255}));
    const std::string b = dir.write("b.png", rendertest::solidPng(3, 1, {4, 5, 6, 255}));
    // The signature is right but the rest is not, so this file fails in the decoder rather than at
    // format detection.
    dir.write("broken.png", "\x89PNG\r\n\x1a\n garbage");
    TextureCache cache;

    TexturePtr ta = cache.addImage(a);
    ASSERT_TRUE(ta);
    // The same pointer shows that the second request was answered from the cache.
    EXPECT_EQ(cache.addImage(a), ta);
    EXPECT_EQ(ta->getPath(), a);
    EXPECT_EQ(cache.getTextureForKey(a), ta);
    {
        // The inner scope ends this reference, leaving the cache as the only owner of b when
        // unused textures are purged.
        TexturePtr tb = cache.addImage(b);
        ASSERT_TRUE(tb);
        EXPECT_EQ(tb->getPixelsWide(), 3);
    }
    EXPECT_EQ(cache.addImage(dir.file("missing.png")), nullptr);
    EXPECT_EQ(cache.addImage(dir.file("broken.png")), nullptr);
    // Failed loads leave no entry, so only a and b are counted.
    EXPECT_EQ(cache.count(), 2u);

    cache.removeUnusedTextures(); // b is held by nobody else
    EXPECT_FALSE(cache.hasTexture(b));
    EXPECT_TRUE(cache.hasTexture(a));

    cache.removeAllTextures();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_TRUE(ta->isValid()) << "a texture in use outlives the purge";
    // The old texture is still held by ta, so a new one cannot reuse its address and the pointer
    // comparison is meaningful.
    EXPECT_NE(cache.addImage(a), ta) << "after a purge the file is loaded afresh";
}
