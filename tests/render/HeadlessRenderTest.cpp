// Frames through the Irrlicht backend: sprites drawn where they should be, in their colours,
// clipped by a scissor; a render texture drawn into mid-frame, read back upright and shown
// upright by its node. Pixels are checked in the PNG the frame is saved as, with a tolerance
// for the software rasteriser.
//
// Always on Burnings on the console device (headless, no display); also on OpenGL in a window
// when a display exists (for example under xvfb-run).

#include "RenderFixtures.h"

#include "EngineFixtures.h"
#include "TempDir.h"

#include "base/Director.h"
#include "base/Node.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/IrrlichtRenderer.h"
#include "render/RenderTexture.h"
#include "render/Sprite.h"
#include "render/SpriteFrame.h"
#include "render/SharedAtlas.h"
#include "render/SpriteFrameCache.h"
#include "text/FontCache.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/Scale9Sprite.h"
#include "ui/Text.h"

#include <irrlicht/irrlicht.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>

using namespace e2d;
using rendertest::near;

namespace {

constexpr int TOL = 8;
const Color4B kClear(0, 0, 255, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

class HeadlessRender : public ::testing::TestWithParam<GLView::DriverKind> {
protected:
    void SetUp() override {
        const std::string why = vxtest::HeadlessFrame::unavailableReason(GetParam());
        if (!why.empty()) GTEST_SKIP() << why;
        // Half the design width: one design point is half a pixel.
        ASSERT_TRUE(headless.open(GetParam(), 667, 375, true));
        view = &headless.view();
        renderer = &headless.renderer();
        ASSERT_EQ(view->getDriverKind(), GetParam());
        if (GetParam() == GLView::DriverKind::Burnings) {
            ASSERT_TRUE(view->isHeadless());
            ASSERT_NE(view->getFrameTarget(), nullptr);
        }
        white = rendertest::solidTexture(4, 4, {255, 255, 255, 255});
    }
    void TearDown() override { headless.close(); }

    // A sprite of the white texture tinted `colour`, covering the rectangle in design points.
    SpritePtr block(const Rect& r, const Color4B& colour) {
        auto s = Sprite::createWithTexture(white);
        s->setColor(Color3B(colour.r, colour.g, colour.b));
        s->setScale(r.size.width / 4.f, r.size.height / 4.f);
        s->setPosition(r.getMidX(), r.getMidY());
        return s;
    }

    // The frame as saved to a PNG file and read back.
    Image savedFrame() {
        Image image = headless.saved(dir.file("frame.png"));
        EXPECT_GT(image.getWidth(), 0) << "frame saved and read back";
        return image;
    }

    // A pixel given in frame pixels from the bottom left.
    static Color4B at(const Image& image, int x, int yFromBottom) {
        return vxtest::pixelFromBottom(image, x, yFromBottom);
    }

    vxtest::TempDir dir{"render-headless-"};
    vxtest::HeadlessFrame headless;
    GLView* view = nullptr;
    IrrlichtRenderer* renderer = nullptr;
    TexturePtr white;
};

} // namespace

TEST_P(HeadlessRender, SpritesLandWhereAndInTheColourTheyShould) {
    auto root = Node::create();
    // Design points (200..400, 150..250) -> frame pixels (100..200, 75..125).
    root->addChild(block(Rect(200, 150, 200, 100), kRed));

    // An 8x8 picture in quarters: yellow, cyan on top, magenta, white below. Shows the
    // texture's own orientation on the driver; checked at the quarters' centres, away from
    // the edges that Burnings' always-bilinear sampling blends.
    const Color4B yellow(255, 255, 0, 255), cyan(0, 255, 255, 255), magenta(255, 0, 255, 255),
        whiteC(255, 255, 255, 255);
    Image pic;
    pic.initWithColor(8, 8, whiteC);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (y < 4 || x < 4) pic.setPixel(x, y, y < 4 ? (x < 4 ? yellow : cyan) : magenta);
    auto quarters = Texture::create();
    ASSERT_TRUE(quarters->initWithImage(pic));
    auto picture = Sprite::createWithTexture(quarters);
    picture->setScale(25.f);         // 200x200 points, 100x100 pixels
    picture->setPosition(1000, 400); // points (900..1100, 300..500) -> pixels (450..550, 150..250)
    root->addChild(picture);

    ASSERT_EQ(view->getDesignResolutionSize(), Size(1334, 750));
    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    root->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    EXPECT_EQ(renderer->lastFlushStats().drawCalls, 2u);

    Image frame = savedFrame();
    ASSERT_EQ(frame.getWidth(), 667);
    ASSERT_EQ(frame.getHeight(), 375);
    EXPECT_TRUE(near(at(frame, 150, 100), kRed, TOL));
    EXPECT_TRUE(near(at(frame, 102, 77), kRed, TOL)) << "just inside the lower-left corner";
    EXPECT_TRUE(near(at(frame, 197, 122), kRed, TOL)) << "just inside the upper-right corner";
    EXPECT_TRUE(near(at(frame, 96, 100), kClear, TOL)) << "left of it";
    EXPECT_TRUE(near(at(frame, 150, 129), kClear, TOL)) << "above it";
    EXPECT_TRUE(near(at(frame, 150, 71), kClear, TOL)) << "below it";

    EXPECT_TRUE(near(at(frame, 475, 225), yellow, TOL)) << "top left";
    EXPECT_TRUE(near(at(frame, 525, 225), cyan, TOL)) << "top right";
    EXPECT_TRUE(near(at(frame, 475, 175), magenta, TOL)) << "bottom left";
    EXPECT_TRUE(near(at(frame, 525, 175), whiteC, TOL)) << "bottom right";
}

TEST_P(HeadlessRender, FadedOutSpriteDoesNotShow) {
    auto root = Node::create();
    auto faded = block(Rect(200, 150, 200, 100), kRed);
    faded->setOpacity(0);
    root->addChild(faded);
    root->addChild(block(Rect(600, 150, 200, 100), kGreen)); // same batch, still drawn
    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    root->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    Image frame = savedFrame();
    EXPECT_TRUE(near(at(frame, 150, 100), kClear, TOL));
    EXPECT_TRUE(near(at(frame, 350, 100), kGreen, TOL));
}

TEST_P(HeadlessRender, ScissorClipsToItsRectangle) {
    auto root = Node::create();
    root->addChild(block(Rect(600, 150, 200, 100), kGreen)); // pixels (300..400, 75..125)
    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    renderer->pushScissor(Rect(700, 0, 400, 750)); // from pixel x 350 on
    root->visit(*renderer, AffineTransform::identity());
    renderer->popScissor();
    // After the clip, drawing covers the whole frame again.
    auto after = block(Rect(0, 0, 100, 100), kRed); // pixels (0..50, 0..50)
    after->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();

    Image frame = savedFrame();
    EXPECT_TRUE(near(at(frame, 330, 100), kClear, TOL)) << "clipped away";
    EXPECT_TRUE(near(at(frame, 375, 100), kGreen, TOL)) << "inside the clip";
    EXPECT_TRUE(near(at(frame, 25, 25), kRed, TOL));
}

TEST_P(HeadlessRender, RenderTextureReadsBackUprightAndShowsUpright) {
    auto rt = RenderTexture::create(64, 32);
    ASSERT_TRUE(rt);
    ASSERT_TRUE(rt->getTexture()->isRenderTarget());
    rt->setRenderBackend(renderer);
    // Green in the target's lower-left quarter: points (0..16, 0..8).
    auto mark = block(Rect(0, 0, 16, 8), kGreen);
    auto root = Node::create();
    rt->setPosition(400, 400); // the picture spans points (368..432, 384..416)
    root->addChild(rt);

    // Drawn in the middle of a frame, as scheduled code does: the frame's own queue and target
    // come back afterwards.
    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    root->addChild(block(Rect(0, 0, 100, 100), kRed));
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*mark);
    rt->end();
    EXPECT_FALSE(rt->isDrawing());
    root->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();

    Image pixels;
    ASSERT_TRUE(rt->readPixels(pixels));
    ASSERT_EQ(pixels.getWidth(), 64);
    ASSERT_EQ(pixels.getHeight(), 32);
    EXPECT_TRUE(near(pixels.getPixel(6, 28), kGreen, TOL)) << "bottom-left of the picture";
    EXPECT_LE(pixels.getPixel(6, 4).a, 8) << "top-left stays transparent";
    EXPECT_LE(pixels.getPixel(40, 28).a, 8);

    const std::string png = dir.file("rt.png");
    ASSERT_TRUE(rt->saveToFile(png));
    Image saved;
    ASSERT_TRUE(saved.initWithImageFile(png));
    EXPECT_TRUE(near(saved.getPixel(6, 28), kGreen, TOL));

    // In the frame: the node's sprite shows the picture upright at the node's position.
    Image frame = savedFrame();
    EXPECT_TRUE(near(at(frame, 188, 194), kGreen, TOL)) << "green at the lower left of the picture";
    EXPECT_TRUE(near(at(frame, 188, 205), kClear, TOL)) << "transparent above it";
    EXPECT_TRUE(near(at(frame, 25, 25), kRed, TOL)) << "the frame's own draws still reach the frame";
}

// With a draw origin, a node placed in the window lands in a target covering only a part of it
// where it would be in a window-sized one: its bottom left at the point of the origin.
TEST_P(HeadlessRender, RenderTextureDrawOriginPlacesWindowNodesInsideIt) {
    auto rt = RenderTexture::create(64, 32);
    ASSERT_TRUE(rt);
    rt->setRenderBackend(renderer);
    rt->setDrawOrigin(Vec2(1000, 500));
    // Green at window points (1000..1016, 500..508): the target's lower-left corner.
    auto mark = block(Rect(1000, 500, 16, 8), kGreen);
    // Red at window points (0..16, 0..8): outside the target, so not in it.
    auto away = block(Rect(0, 0, 16, 8), kRed);
    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*mark);
    rt->drawNode(*away);
    rt->end();
    renderer->endFrame();

    Image pixels;
    ASSERT_TRUE(rt->readPixels(pixels));
    EXPECT_TRUE(near(pixels.getPixel(6, 28), kGreen, TOL)) << "bottom-left of the picture";
    EXPECT_LE(pixels.getPixel(24, 28).a, 8) << "right of the mark stays transparent";
    EXPECT_LE(pixels.getPixel(6, 4).a, 8) << "top-left stays transparent";
}

// Sides that are not powers of two (a window-sized screenshot): the picture reads back and shows
// like any other, also on Burnings, which has no such textures.
TEST_P(HeadlessRender, RenderTextureOfAnySizeReadsBackAndShowsUpright) {
    auto rt = RenderTexture::create(100, 60);
    ASSERT_TRUE(rt);
    rt->setRenderBackend(renderer);
    rt->setPosition(400, 400); // the picture spans points (350..450, 370..430)
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*block(Rect(0, 0, 50, 30), kGreen)); // its lower-left quarter
    rt->end();
    Image pixels;
    ASSERT_TRUE(rt->readPixels(pixels));
    ASSERT_EQ(pixels.getWidth(), 100);
    EXPECT_TRUE(near(pixels.getPixel(10, 50), kGreen, TOL)) << "lower left";
    EXPECT_LE(pixels.getPixel(80, 10).a, 8) << "upper right stays transparent";
    EXPECT_LE(pixels.getPixel(10, 10).a, 8) << "upper left too";

    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    rt->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    Image frame = savedFrame();
    EXPECT_TRUE(near(at(frame, 185, 190), kGreen, TOL)) << "green at the lower left of the picture";
    EXPECT_TRUE(near(at(frame, 215, 210), kClear, TOL)) << "the rest transparent";
    EXPECT_TRUE(near(at(frame, 185, 210), kClear, TOL));
}

TEST_P(HeadlessRender, PlainSpriteOfARenderTargetShowsItUpsideDown) {
    auto rt = RenderTexture::create(64, 32);
    ASSERT_TRUE(rt);
    rt->setRenderBackend(renderer);
    auto mark = block(Rect(0, 0, 16, 8), kGreen);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*mark);
    rt->end();

    // Stored bottom row first, as GL framebuffer textures are: a sprite that does not flip it
    // shows the mark at the top left.
    auto plain = Sprite::createWithTexture(rt->getTexture());
    ASSERT_FALSE(plain->isFlippedY());
    plain->setPosition(400, 400);
    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    plain->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    Image frame = savedFrame();
    EXPECT_TRUE(near(at(frame, 188, 205), kGreen, TOL));
    EXPECT_TRUE(near(at(frame, 188, 194), kClear, TOL));
}

// A render texture made while no driver was bound has no device target: its draws are dropped
// rather than landing in the frame.
TEST_P(HeadlessRender, RenderTextureWithoutDeviceTargetDropsItsDraws) {
    Texture::bindVideoDriver(nullptr);
    auto rt = RenderTexture::create(64, 32);
    Texture::bindVideoDriver(view->getVideoDriver());
    ASSERT_TRUE(rt);
    ASSERT_FALSE(rt->getTexture()->isRenderTarget());
    rt->setRenderBackend(renderer);
    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    rt->begin();
    rt->drawNode(*block(Rect(0, 0, 200, 200), kRed));
    rt->end();
    block(Rect(400, 0, 100, 100), kGreen)->visit(*renderer, AffineTransform::identity());
    renderer->endFrame();
    Image frame = savedFrame();
    EXPECT_TRUE(near(at(frame, 50, 50), kClear, TOL));
    EXPECT_TRUE(near(at(frame, 225, 25), kGreen, TOL)) << "the frame's draws carry on";
}

// A mask drawn into a render texture and a picture drawn over it with DST_ALPHA/ZERO: the
// picture shows only where the mask is opaque. Burnings has no such blending, so OpenGL only.
TEST_P(HeadlessRender, DestinationAlphaMasksInARenderTexture) {
    if (GetParam() == GLView::DriverKind::Burnings) GTEST_SKIP() << "Burnings has no general blending";
    auto rt = RenderTexture::create(64, 32);
    ASSERT_TRUE(rt);
    rt->setRenderBackend(renderer);
    // The mask: opaque on the left half only.
    Image maskPixels;
    maskPixels.initWithColor(64, 32, Color4B(255, 255, 255, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) maskPixels.setPixel(x, y, Color4B(255, 255, 255, 255));
    auto maskTexture = Texture::create();
    ASSERT_TRUE(maskTexture->initWithImage(maskPixels));
    auto mask = Sprite::createWithTexture(maskTexture);
    mask->setPosition(32, 16);
    ASSERT_TRUE(mask->setBlendFunc(1u, 0u));
    auto picture = block(Rect(0, 0, 64, 32), kRed);
    ASSERT_TRUE(picture->setBlendFunc(772u, 0u));

    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(*mask);
    rt->drawNode(*picture);
    rt->end();
    Image pixels;
    ASSERT_TRUE(rt->readPixels(pixels));
    EXPECT_TRUE(near(pixels.getPixel(10, 16), kRed, TOL)) << "under the opaque mask";
    EXPECT_TRUE(near(pixels.getPixel(50, 16), Color4B(0, 0, 0, 0), TOL, true)) << "masked out";
}

// A whole director frame: the clear, then the world drawn by scheduled code straight through
// the video driver with its own transforms and material, then the 2D scene on top of it.
TEST_P(HeadlessRender, DirectorFrameDrawsTheWorldFirstAndTheScreensOverIt) {
    Director* director = Director::getInstance();
    director->reset();
    auto clock = std::make_shared<ManualClock>();
    director->setClock(clock);
    director->setRenderer(renderer);
    director->setClearColor(Color4F(0, 0, 1, 1));
    view->attachToDirector(director);
    auto scene = Scene::create();
    scene->addChild(block(Rect(200, 150, 200, 100), kRed)); // pixels (100..200, 75..125)
    director->runWithScene(scene);

    irr::video::IVideoDriver* driver = view->getVideoDriver();
    int worldFrames = 0;
    scene->schedule(
        [&](float) {
            ++worldFrames;
            // A green wall over the left half of the frame, in clip space.
            driver->setTransform(irr::video::ETS_PROJECTION, irr::core::IdentityMatrix);
            driver->setTransform(irr::video::ETS_VIEW, irr::core::IdentityMatrix);
            driver->setTransform(irr::video::ETS_WORLD, irr::core::IdentityMatrix);
            irr::video::SMaterial m;
            m.Lighting = false;
            m.BackfaceCulling = false;
            driver->setMaterial(m);
            const irr::video::SColor g(255, 0, 255, 0);
            irr::video::S3DVertex v[4] = {{-1, -1, 0.5f, 0, 0, -1, g, 0, 1}, {0, -1, 0.5f, 0, 0, -1, g, 1, 1},
                                          {-1, 1, 0.5f, 0, 0, -1, g, 0, 0}, {0, 1, 0.5f, 0, 0, -1, g, 1, 0}};
            const irr::u16 idx[6] = {0, 1, 2, 2, 1, 3};
            driver->drawVertexPrimitiveList(v, 4, idx, 2, irr::video::EVT_STANDARD,
                                            irr::scene::EPT_TRIANGLES, irr::video::EIT_16BIT);
        },
        "world");

    // A custom command in the middle of the 2D pass (selection boxes, the wielded tool) draws
    // with its own transforms; the sprite queued after it still lands where it should.
    struct ToolNode : Node {
        irr::video::IVideoDriver* driver = nullptr;
        void draw(Renderer& r, const AffineTransform&) override {
            r.addCustomCommand(getGlobalZOrder(), [d = driver] {
                irr::core::matrix4 odd;
                odd.buildProjectionMatrixPerspectiveFovLH(1.f, 2.f, 0.1f, 100.f);
                d->setTransform(irr::video::ETS_PROJECTION, odd);
                d->setTransform(irr::video::ETS_VIEW, odd);
                irr::video::SMaterial m;
                m.Lighting = true;
                d->setMaterial(m);
            });
        }
    };
    auto tool = std::make_shared<ToolNode>();
    tool->driver = driver;
    scene->addChild(tool);
    scene->addChild(block(Rect(1000, 500, 100, 100), kRed)); // pixels (500..550, 250..300)

    ASSERT_TRUE(director->advance(1.f / 30));
    EXPECT_EQ(worldFrames, 1);
    EXPECT_EQ(renderer->lastFlushStats().customCommands, 1u);
    EXPECT_EQ(renderer->lastFlushStats().drawCalls, 2u) << "the command splits the batch";
    Image frame = savedFrame();
    EXPECT_TRUE(near(at(frame, 150, 100), kRed, TOL)) << "the sprite over the world";
    EXPECT_TRUE(near(at(frame, 50, 300), kGreen, TOL)) << "the world where no sprite is";
    EXPECT_TRUE(near(at(frame, 500, 200), kClear, TOL)) << "the clear colour elsewhere";
    EXPECT_TRUE(near(at(frame, 525, 275), kRed, TOL)) << "the sprite after the custom command";
    EXPECT_TRUE(near(at(frame, 560, 275), kClear, TOL));
    director->reset();
}

// A nine-sliced frame, each of its nine parts in its own colour, stretched far beyond its
// picture: every corner and edge and the centre keep their colour right up to the seams
// between the parts. Sampled bilinearly (Burnings always is), a stretched part whose texture
// coordinates reach the border of its source texels mixes in the neighbouring part, or, in a
// picture whose sides are powers of two, wraps around to the far side of the picture.
TEST_P(HeadlessRender, NineSlicePartsKeepTheirColoursUpToTheSeams) {
    const Color4B tl(255, 0, 0, 255), top(255, 0, 255, 255), tr(0, 255, 0, 255);
    const Color4B left(255, 128, 0, 255), centre(255, 255, 255, 255), right(128, 0, 255, 255);
    const Color4B bl(0, 0, 255, 255), bottom(0, 255, 255, 255), br(255, 255, 0, 255);
    const Color4B parts[3][3] = {{tl, top, tr}, {left, centre, right}, {bl, bottom, br}};
    // 16 x 16 (no padding: a wrap reaches the far side) and 12 x 12 (padded to 16 by Texture,
    // edge repeated), both with 4-texel caps.
    for (int side : {16, 12}) {
        SCOPED_TRACE(side);
        Image pic;
        ASSERT_TRUE(pic.initWithColor(side, side, centre));
        auto band = [side](int i) { return i < 4 ? 0 : (i >= side - 4 ? 2 : 1); };
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) pic.setPixel(x, y, parts[band(y)][band(x)]);
        auto tex = Texture::create();
        ASSERT_TRUE(tex->initWithImage(pic));
        auto frame = ui::Scale9Sprite::createWithSpriteFrame(
            SpriteFrame::create(tex, Rect(0, 0, float(side), float(side))),
            Rect(4, 4, float(side - 8), float(side - 8)));
        ASSERT_TRUE(frame);
        frame->setAnchorPoint(Vec2());
        frame->setPreferredSize(Size(300, 200)); // points, drawn at scale 2: 300 x 200 pixels
        frame->setScale(2.f);                    // a cap of 4 texels is 4 pixels
        frame->setPosition(100, 100);            // pixels (50..350, 50..250)
        auto root = Node::create();
        root->addChild(frame);
        headless.draw(*root, Color4F(0, 0, 0, 1));
        Image image = savedFrame();
        ASSERT_GT(image.getWidth(), 0);

        // Pixel columns and rows of the parts: caps of 4 pixels, the rest stretched. OpenGL
        // matches to the last pixel. Burnings places its samples a fraction of a texel off and
        // wraps at the picture's border, so one pixel along each seam and border may mix, and
        // its filter weights leave a few percent of the neighbouring texel elsewhere.
        const bool burnings = GetParam() == GLView::DriverKind::Burnings;
        const int m = burnings ? 1 : 0;
        const int tol = burnings ? 24 : TOL;
        const int x0 = 50, x1 = 350, y0 = 50, y1 = 250;
        struct Span {
            int from, to; // pixels, inclusive
        };
        const Span cols[3] = {{x0 + m, x0 + 3 - m}, {x0 + 4 + m, x1 - 5 - m}, {x1 - 4 + m, x1 - 1 - m}};
        const Span rows[3] = {{y1 - 4 + m, y1 - 1 - m}, {y0 + 4 + m, y1 - 5 - m}, {y0 + m, y0 + 3 - m}};
        for (int r = 0; r < 3; ++r) { // top row first
            for (int c = 0; c < 3; ++c) {
                int bad = 0;
                std::string first;
                for (int y = rows[r].from; y <= rows[r].to; ++y) {
                    for (int x = cols[c].from; x <= cols[c].to; ++x) {
                        const Color4B got = at(image, x, y);
                        if (near(got, parts[r][c], tol)) continue;
                        if (bad++ == 0)
                            first = "(" + std::to_string(x) + "," + std::to_string(y) + ") is " +
                                    std::to_string(got.r) + "," + std::to_string(got.g) + "," +
                                    std::to_string(got.b);
                    }
                }
                EXPECT_EQ(bad, 0) << "part row " << r << " column " << c << ": first off " << first;
            }
        }
        EXPECT_TRUE(near(at(image, x0 - 2, 150), Color4B(0, 0, 0, 255), TOL)) << "left of the frame";
        EXPECT_TRUE(near(at(image, 200, y1 + 1), Color4B(0, 0, 0, 255), TOL)) << "above the frame";
    }
}

// A colour panel, texts in two faces and an icon packed at run time all come from the shared
// atlas and reach the driver as one draw, each still in its own colour where it should be.
TEST_P(HeadlessRender, PanelTextsAndIconFromTheSharedAtlasDrawAsOne) {
    // Fonts and pictures start afresh on an empty atlas.
    SharedAtlas::getInstance().reset();
    FontCache::purge();
    Image iconPicture;
    ASSERT_TRUE(iconPicture.initWithColor(20, 20, Color4B(255, 0, 0, 255)));
    ASSERT_TRUE(SharedAtlas::getInstance().addSpriteFrame("icon_red.png", iconPicture));

    auto root = Node::create();
    auto panel = ui::Layout::create(); // points (100..1000, 100..400): pixels (50..500, 50..200)
    panel->setContentSize(Size(900, 300));
    panel->setPosition(100, 100);
    panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B(0, 0, 160));
    root->addChild(panel);
    auto regular = ui::Text::create("Regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 48);
    regular->setAnchorPoint(Vec2());
    regular->setPosition(20, 200); // points from (120, 300): pixels from (60, 150)
    regular->setTextColor(Color4B(255, 255, 255, 255));
    panel->addChild(regular);
    auto bold = ui::Text::create("Bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 48);
    bold->setAnchorPoint(Vec2());
    bold->setPosition(20, 100); // pixels from (60, 100)
    bold->setTextColor(Color4B(255, 255, 0, 255));
    panel->addChild(bold);
    auto icon = ui::ImageView::create("icon_red.png", ui::Widget::TextureResType::PLIST);
    icon->setScale(4.f);         // 80 points: pixels (410..450, 110..150)
    icon->setPosition(760, 160); // its middle at points (860, 260)
    panel->addChild(icon);

    headless.draw(*root, Color4F(0, 0, 0, 1));
    EXPECT_EQ(renderer->lastFlushStats().drawCalls, 1u);

    Image frame = savedFrame();
    const Color4B navy(0, 0, 160, 255), red(255, 0, 0, 255);
    EXPECT_TRUE(near(at(frame, 60, 60), navy, TOL)) << "the panel";
    EXPECT_TRUE(near(at(frame, 40, 40), Color4B(0, 0, 0, 255), TOL)) << "outside it";
    EXPECT_TRUE(near(at(frame, 430, 130), red, TOL)) << "the icon's middle";
    EXPECT_TRUE(near(at(frame, 400, 130), navy, TOL)) << "beside the icon";
    // The texts: glyph pixels of their colours inside their lines, none of the other's.
    auto count = [&](const Rect& box, const Color4B& c) {
        return vxtest::countPixels(frame, box, [&](const Color4B& p) { return vxtest::colourNear(p, c, 40); });
    };
    const Rect regularLine(55, 148, 150, 32), boldLine(55, 98, 150, 32);
    EXPECT_GT(count(regularLine, Color4B(255, 255, 255, 255)), 150);
    EXPECT_EQ(count(regularLine, Color4B(255, 255, 0, 255)), 0);
    EXPECT_GT(count(boldLine, Color4B(255, 255, 0, 255)), 150);
    EXPECT_EQ(count(boldLine, Color4B(255, 255, 255, 255)), 0);
    SpriteFrameCache::getInstance()->removeSpriteFrames();
}

// A dialog's backdrop: a panel of translucent black over the scene dims what is under it on
// both drivers, text drawn over it from the same atlas keeps its own alpha, and the frame
// read back is opaque.
TEST_P(HeadlessRender, TranslucentPanelDimsWhatIsUnderIt) {
    SharedAtlas::getInstance().reset();
    FontCache::purge();
    auto root = Node::create();
    root->addChild(block(Rect(0, 0, 1334, 750), kRed));
    auto backdrop = ui::Layout::create();
    backdrop->setContentSize(Size(667, 750)); // the left half: pixels (0..333, all)
    backdrop->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
    backdrop->setBackGroundColor(Color3B(0, 0, 0));
    backdrop->setBackGroundColorOpacity(150);
    root->addChild(backdrop);
    auto caption = ui::Text::create("Dim", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 64);
    caption->setAnchorPoint(Vec2());
    caption->setPosition(40, 500); // pixels from (20, 250)
    caption->setTextColor(Color4B(255, 255, 255, 255));
    backdrop->addChild(caption);
    headless.draw(*root, Color4F(0, 0, 1, 1));

    Image frame = savedFrame();
    const Color4B dimmed(105, 0, 0, 255); // red * (255 - 150) / 255
    EXPECT_TRUE(near(at(frame, 100, 100), dimmed, TOL)) << "under the backdrop";
    EXPECT_TRUE(near(at(frame, 500, 100), kRed, TOL)) << "beside it";
    EXPECT_EQ(at(frame, 100, 100).a, 255) << "the frame is opaque, as on a screen";
    // The glyphs are white where they are solid and the backdrop shows between them.
    const Rect line(18, 248, 120, 40);
    EXPECT_GT(vxtest::countPixels(frame, line, [](const Color4B& p) { return vxtest::colourNear(p, {255, 255, 255, 255}, 40); }), 100);
    EXPECT_GT(vxtest::countPixels(frame, line, [&](const Color4B& p) { return vxtest::colourNear(p, dimmed, TOL); }), 1000);
}

// Backdrops as large as the window or larger (a dialog's dimming, the guide's mask), flat or
// from a stretched picture, dim the whole frame up to its edges; each is drawn alone over red.
TEST_P(HeadlessRender, WindowSizedAndLargerTranslucentPanelsDimTheWholeFrame) {
    const Rect window(0, 0, 1334, 750);
    const Rect larger(-333, -225, 2000, 1200);
    auto flat = [](const Rect& r) -> NodePtr {
        auto panel = ui::Layout::create();
        panel->setContentSize(r.size);
        panel->setPosition(r.origin);
        panel->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        panel->setBackGroundColor(Color3B(0, 0, 0));
        panel->setBackGroundColorOpacity(150);
        return panel;
    };
    const TexturePtr shade = rendertest::solidTexture(4, 4, {0, 0, 0, 150});
    auto stretched = [&](const Rect& r) -> NodePtr {
        auto s = Sprite::createWithTexture(shade);
        s->setScale(r.size.width / 4.f, r.size.height / 4.f);
        s->setPosition(r.getMidX(), r.getMidY());
        return s;
    };
    struct Case {
        const char* what;
        NodePtr panel;
    } cases[] = {
        {"flat, the window's size", flat(window)},
        {"flat, larger than the window", flat(larger)},
        {"stretched picture, the window's size", stretched(window)},
        {"stretched picture, larger than the window", stretched(larger)},
    };
    const Color4B dimmed(105, 0, 0, 255); // red * (255 - 150) / 255
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto root = Node::create();
        root->addChild(block(window, kRed));
        root->addChild(c.panel);
        headless.draw(*root, Color4F(0, 0, 1, 1));
        Image frame = savedFrame();
        ASSERT_EQ(frame.getWidth(), 667);
        for (const auto& [x, y] : {std::pair{333, 187}, {1, 1}, {665, 1}, {1, 373}, {665, 373}})
            EXPECT_TRUE(near(at(frame, x, y), dimmed, TOL)) << "at " << x << "," << y;
    }
}

TEST_P(HeadlessRender, AnUnscaledPictureKeepsEveryTexelOnItsOwnPixelAlsoInAScissor) {
    // At the design size one point is one pixel. A 20x10 picture: green with a red left
    // column, a magenta right column and a yellow top row, drawn twice at whole points: as it
    // is, and in a scissor that cuts off its left five columns.
    headless.close();
    ASSERT_TRUE(headless.open(GetParam(), 1334, 750, true));
    renderer = &headless.renderer();
    const Color4B yellow(255, 255, 0, 255), magenta(255, 0, 255, 255);
    Image pic;
    pic.initWithColor(20, 10, kGreen);
    for (int y = 0; y < 10; ++y) {
        pic.setPixel(0, y, kRed);
        pic.setPixel(19, y, magenta);
    }
    for (int x = 1; x < 19; ++x) pic.setPixel(x, 0, yellow);
    auto texture = Texture::create();
    ASSERT_TRUE(texture->initWithImage(pic));
    auto placed = [&](float left) {
        auto s = Sprite::createWithTexture(texture);
        s->setPosition(left + 10, 105); // points (left..left + 20, 100..110)
        return s;
    };
    auto root = Node::create();
    root->addChild(placed(100));
    auto clipped = placed(300);
    renderer->beginFrame();
    renderer->clear(Color4F(0, 0, 1, 1));
    root->visit(*renderer, AffineTransform::identity());
    renderer->pushScissor(Rect(305, 0, 100, 750));
    clipped->visit(*renderer, AffineTransform::identity());
    renderer->popScissor();
    renderer->endFrame();

    Image frame = savedFrame();
    ASSERT_EQ(frame.getWidth(), 1334);
    struct Probe {
        int x, y;
        Color4B want;
        const char* what;
    };
    const Probe probes[] = {
        {99, 105, kClear, "left of it"},         {100, 105, kRed, "its left column"},
        {101, 105, kGreen, "inside"},            {119, 105, magenta, "its right column"},
        {120, 105, kClear, "right of it"},       {110, 109, yellow, "its top row"},
        {110, 110, kClear, "above it"},          {110, 100, kGreen, "its bottom row"},
        {110, 99, kClear, "below it"},           {304, 105, kClear, "the clipped columns"},
        {305, 105, kGreen, "from the clip's edge"}, {319, 105, magenta, "the clipped copy's right column"},
        {305, 109, yellow, "the clipped copy's top row"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(at(frame, p.x, p.y), p.want, TOL)) << p.what << " at " << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(Drivers, HeadlessRender,
                         ::testing::Values(GLView::DriverKind::Burnings, GLView::DriverKind::OpenGL),
                         [](const ::testing::TestParamInfo<GLView::DriverKind>& info) {
                             return info.param == GLView::DriverKind::Burnings ? "Burnings" : "OpenGL";
                         });
