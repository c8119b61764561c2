// The GL view's design resolution under the fixed-width policy and its coordinate conversions,
// on a real Irrlicht null device; and a window's read-back on Mesa's OpenGL: only the frames
// asked for are copied.

#include "EngineFixtures.h"

#include "base/Director.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/Texture.h"

#include <irrlicht/irrlicht.h>

#include <gtest/gtest.h>

using namespace e2d;

TEST(GLViewDesign, HeightFollowsTheFrameAspectAtFixedWidth) {
    struct Case {
        Size frame;
        Size design;
    };
    const Case cases[] = {
        {{1334, 750}, {1334, 750}},
        {{2668, 1500}, {1334, 750}},
        {{1920, 1080}, {1334, 750.375f}},
        {{800, 600}, {1334, 1000.5f}},
        {{1080, 1920}, {1334, 2371.5557f}},
        {{0, 600}, {0, 0}},
        {{800, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        Size d = GLView::fixedWidthDesignSize(c.frame);
        EXPECT_FLOAT_EQ(d.width, c.design.width) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(d.height, c.design.height, 1e-3) << c.frame.width << "x" << c.frame.height;
    }
}

TEST(GLViewDesign, NullDeviceScalesPointsToPixelsAndFeedsTheDirector) {
    GLView::Options o;
    o.driver = GLView::DriverKind::Null;
    o.frameWidth = 1920;
    o.frameHeight = 1080;
    auto view = GLView::create(o);
    ASSERT_TRUE(view);
    ASSERT_NE(view->getDevice(), nullptr);
    EXPECT_EQ(view->getVideoDriver()->getDriverType(), irr::video::EDT_NULL);
    EXPECT_EQ(Texture::boundVideoDriver(), view->getVideoDriver());

    const float scale = 1920.f / 1334.f;
    EXPECT_FLOAT_EQ(view->getScaleX(), scale);
    EXPECT_FLOAT_EQ(view->getScaleY(), scale);
    EXPECT_FLOAT_EQ(view->pointsToPixels(100.f), 100.f * scale);
    Rect px = view->pointsToPixels(Rect(10, 20, 30, 40));
    EXPECT_FLOAT_EQ(px.origin.x, 10 * scale);
    EXPECT_FLOAT_EQ(px.size.height, 40 * scale);
    // Window pixels come in from the top left; GL points start at the bottom left.
    Vec2 gl = view->framePixelToGL(Vec2(0, 0));
    EXPECT_FLOAT_EQ(gl.x, 0.f);
    EXPECT_NEAR(gl.y, 750.375f, 1e-3);
    gl = view->framePixelToGL(Vec2(1920, 1080));
    EXPECT_NEAR(gl.x, 1334.f, 1e-3);
    EXPECT_NEAR(gl.y, 0.f, 1e-3);

    Director* director = Director::getInstance();
    director->reset();
    view->attachToDirector(director);
    EXPECT_EQ(director->getOpenGLView(), view.get());
    EXPECT_FLOAT_EQ(director->getWinSize().width, 1334.f);
    EXPECT_NEAR(director->getWinSize().height, 750.375f, 1e-3);
    EXPECT_NEAR(director->getVisibleSize().height, 750.375f, 1e-3);

    // A resize keeps the width and follows the new aspect, down to the director.
    view->setFrameSize(1000, 1000);
    EXPECT_FLOAT_EQ(view->getDesignResolutionSize().height, 1334.f);
    EXPECT_FLOAT_EQ(director->getWinSize().height, 1334.f);
    EXPECT_FLOAT_EQ(view->getScaleX(), 1000.f / 1334.f);

    view.reset();
    EXPECT_EQ(director->getOpenGLView(), nullptr);
    EXPECT_EQ(Texture::boundVideoDriver(), nullptr);
    director->reset();
}

TEST(GLViewDesign, RefusesAFrameWithoutArea) {
    GLView::Options o;
    o.driver = GLView::DriverKind::Null;
    o.frameWidth = 0;
    EXPECT_EQ(GLView::create(o), nullptr);
}

namespace {

// One frame of the window filled with one colour.
void fillFrame(GLView& view, irr::video::SColor colour) {
    view.beginFrame();
    const Size size = view.getFrameSize();
    view.getVideoDriver()->draw2DRectangle(
        colour, irr::core::recti(0, 0, static_cast<int>(size.width), static_cast<int>(size.height)));
}

Color4B centre(const Image& image) { return image.getPixel(image.getWidth() / 2, image.getHeight() / 2); }

} // namespace

TEST(GLViewReadBack, AWindowCopiesOnlyTheFramesAskedForAndNeverHandsOutAnOlderOne) {
    const std::string why = vxtest::HeadlessFrame::unavailableReason(GLView::DriverKind::OpenGL);
    if (!why.empty()) GTEST_SKIP() << why;
    GLView::Options o;
    o.driver = GLView::DriverKind::OpenGL;
    o.window = true;
    o.frameWidth = 64;
    o.frameHeight = 48;
    std::unique_ptr<GLView> view = GLView::create(o);
    ASSERT_NE(view, nullptr);
    Image image;

    // A frame nobody asked for is not copied.
    fillFrame(*view, irr::video::SColor(255, 255, 0, 0));
    view->endFrame();
    EXPECT_FALSE(view->readFramePixels(image));

    // While a frame is drawn, the read gives what it holds so far (the game's own screenshot).
    fillFrame(*view, irr::video::SColor(255, 0, 0, 255));
    ASSERT_TRUE(view->readFramePixels(image));
    EXPECT_EQ(image.getWidth(), 64);
    EXPECT_EQ(image.getHeight(), 48);
    EXPECT_EQ(centre(image), Color4B(0, 0, 255, 255));
    view->endFrame();

    // The frame after captureNextFrame is kept until the next one ends.
    view->captureNextFrame();
    fillFrame(*view, irr::video::SColor(255, 0, 255, 0));
    view->endFrame();
    ASSERT_TRUE(view->readFramePixels(image));
    EXPECT_EQ(centre(image), Color4B(0, 255, 0, 255));
    // Rows come top first: the top row drawn red reads as row 0.
    view->captureNextFrame();
    fillFrame(*view, irr::video::SColor(255, 0, 255, 0));
    view->getVideoDriver()->draw2DRectangle(irr::video::SColor(255, 255, 0, 0), irr::core::recti(0, 0, 64, 1));
    view->endFrame();
    ASSERT_TRUE(view->readFramePixels(image));
    EXPECT_EQ(image.getPixel(5, 0), Color4B(255, 0, 0, 255));
    EXPECT_EQ(image.getPixel(5, 1), Color4B(0, 255, 0, 255));

    fillFrame(*view, irr::video::SColor(255, 0, 0, 255));
    view->endFrame();
    EXPECT_FALSE(view->readFramePixels(image)) << "the copy of an older frame was handed out";

    // Frame capture copies every frame.
    view->setFrameCapture(true);
    for (int i = 0; i < 2; ++i) {
        fillFrame(*view, irr::video::SColor(255, 255, 255, 0));
        view->endFrame();
        ASSERT_TRUE(view->readFramePixels(image));
        EXPECT_EQ(centre(image), Color4B(255, 255, 0, 255));
    }
}
