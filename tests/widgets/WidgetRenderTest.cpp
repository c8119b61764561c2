// A small screen of widgets drawn by the Irrlicht backend on the Burnings software driver
// (headless): a clipped panel cutting off its child, a nine-sliced frame keeping its corners,
// a half-full loading bar and a pressed button showing its pressed picture. Pixels are read
// from the saved frame with a tolerance for the software rasteriser.

#include "EngineFixtures.h"
#include "TempDir.h"

#include "base/Director.h"
#include "render/GLView.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/LoadingBar.h"
#include "ui/Scale9Sprite.h"

#include <gtest/gtest.h>


using namespace e2d;
using namespace e2d::ui;

namespace {

constexpr int TOL = 12;
const Color4B kClear(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kYellow(255, 255, 0, 255);

::testing::AssertionResult near(const Color4B& got, const Color4B& want) {
    return vxtest::colourNear(got, want, TOL);
}

void solid(const std::string& key, int w, int h, const Color4B& c) {
    Image image;
    ASSERT_TRUE(image.initWithColor(w, h, c));
    auto t = Texture::create();
    ASSERT_TRUE(t->initWithImage(image));
    TextureCache::getInstance()->addTexture(t, key);
}

class WidgetRender : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance()->reset();
        // One design point is half a pixel.
        ASSERT_TRUE(headless.open(GLView::DriverKind::Burnings, 667, 375));
    }
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        headless.close();
        Director::getInstance()->reset();
    }
    Image draw(Node& root) {
        headless.draw(root, Color4F(0, 0, 0, 1));
        return headless.saved(dir.file("frame.png"));
    }
    // A pixel at design point (x, y) from the bottom left.
    static Color4B at(const Image& image, float x, float y) {
        return vxtest::pixelFromBottom(image, static_cast<int>(x / 2), static_cast<int>(y / 2));
    }

    vxtest::TempDir dir{"widgets-render-"};
    vxtest::HeadlessFrame headless;
};

} // namespace

TEST_F(WidgetRender, ScreenOfWidgetsDrawsAsLaidOut) {
    solid("red.png", 400, 100, kRed);
    solid("green.png", 200, 40, kGreen);
    solid("btn_n.png", 100, 60, kBlue);
    solid("btn_p.png", 100, 60, kYellow);
    // A 60 x 60 frame picture: 20-point red corners, white elsewhere.
    Image frame;
    ASSERT_TRUE(frame.initWithColor(60, 60, kWhite));
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            if ((x < 20 || x >= 40) && (y < 20 || y >= 40)) frame.setPixel(x, y, kRed);
    auto frameTex = Texture::create();
    ASSERT_TRUE(frameTex->initWithImage(frame));
    TextureCache::getInstance()->addTexture(frameTex, "frame.png");

    auto root = Node::create();
    // Clipped panel over (700..900, 100..300), white background; its red child reaches to 1100.
    auto panel = Layout::create();
    panel->setContentSize(Size(200, 200));
    panel->setPosition(700, 100);
    panel->setClippingEnabled(true);
    panel->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    panel->setBackGroundColor(Color3B::white());
    auto child = ImageView::create("red.png");
    child->setAnchorPoint(Vec2());
    child->setPosition(0, 50); // (700..1100, 150..250) before clipping
    panel->addChild(child);
    root->addChild(panel);

    // Nine-sliced frame over (100..500, 100..260).
    auto s9 = Scale9Sprite::create("frame.png", Rect(20, 20, 20, 20));
    ASSERT_TRUE(s9);
    s9->setAnchorPoint(Vec2());
    s9->setPosition(100, 100);
    s9->setPreferredSize(Size(400, 160));
    root->addChild(s9);

    // Half-full bar over (100..300, 600..640).
    auto bar = LoadingBar::create("green.png", Widget::TextureResType::LOCAL, 50);
    bar->setAnchorPoint(Vec2());
    bar->setPosition(100, 600);
    root->addChild(bar);

    // A pressed button at (1100, 600).
    auto button = Button::create("btn_n.png", "btn_p.png");
    button->setPosition(1100, 600);
    button->setHighlighted(true);
    root->addChild(button);

    Image image = draw(*root);
    EXPECT_TRUE(near(at(image, 800, 200), kRed)) << "the child inside the panel";
    EXPECT_TRUE(near(at(image, 800, 120), kWhite)) << "the panel's background";
    EXPECT_TRUE(near(at(image, 1000, 200), kClear)) << "the child beyond the panel is clipped";
    EXPECT_TRUE(near(at(image, 800, 320), kClear)) << "above the panel";

    EXPECT_TRUE(near(at(image, 110, 110), kRed)) << "lower-left corner";
    EXPECT_TRUE(near(at(image, 490, 250), kRed)) << "upper-right corner";
    EXPECT_TRUE(near(at(image, 140, 110), kWhite)) << "a corner keeps its 20 points";
    EXPECT_TRUE(near(at(image, 300, 180), kWhite)) << "the stretched centre";

    EXPECT_TRUE(near(at(image, 150, 620), kGreen)) << "filled half";
    EXPECT_TRUE(near(at(image, 250, 620), kClear)) << "empty half";

    EXPECT_TRUE(near(at(image, 1100, 600), kYellow)) << "the pressed picture";
}
