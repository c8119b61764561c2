// A screen built from a layout file, drawn headless through the Irrlicht backend (Burnings on
// the console device) after its "show" animation, and checked by pixels in the saved PNG: the
// panel's background colour, the picture, the button's picture and title, the Latin and CJK texts where the
// layout puts them.

#include "LayoutFixture.h"
#include "EngineFixtures.h"
#include "ResourceTree.h"
#include "TempDir.h"

#include "render/GLView.h"
#include "render/Image.h"
#include "render/TextureCache.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace e2d;

namespace {

constexpr int TOL = 8;
const Color4B kClear(0, 0, 255, 255);
const Color4B kPanel(40, 40, 40, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 160, 0, 255);

bool near(const Color4B& got, const Color4B& want) {
    return static_cast<bool>(vxtest::colourNear(got, want, TOL));
}

std::string describe(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

std::string readSource(const std::string& relative) {
    const char* root = std::getenv("VX_SOURCE_DIR");
    std::ifstream in(std::string(root ? root : ".") + "/" + relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class LayoutRenderTest : public layouttest::LayoutFixture {
protected:
    void TearDown() override {
        TextureCache::getInstance()->removeAllTextures();
        FileUtils::setDelegate(std::move(saved));
        LayoutFixture::TearDown();
    }

    // The pixel at design point (x, y) from the bottom left (the frame is at design size).
    Color4B at(int x, int y) const { return vxtest::pixelFromBottom(frame, x, y); }

    // Pixels of the world rectangle that match `pred`.
    template <class Pred> int count(const Rect& box, Pred pred) const {
        return vxtest::countPixels(frame, box, pred);
    }

    vxtest::ResourceTree tree;
    std::unique_ptr<FileUtils> saved;
    vxtest::TempDir dir{"layout-render-"};
    Image frame;
};

} // namespace

TEST_F(LayoutRenderTest, SmallScreenFromALayoutRendersWhereTheLayoutSays) {
    const std::string layout = readSource("tests/layout/fixtures/small_screen.csb");
    ASSERT_FALSE(layout.empty());
    tree.addPlain("small_screen.csb", layout);
    tree.addPlain("ui/icon.png", vxtest::ResourceTree::makePng(8, 8, 255, 0, 0));
    tree.addPlain("ui/button.png", vxtest::ResourceTree::makePng(8, 8, 0, 160, 0));
    saved = FileUtils::setDelegate(tree.makeFileUtils());

    vxtest::HeadlessFrame headless;
    ASSERT_TRUE(headless.open(GLView::DriverKind::Burnings, 1334, 750));

    NodePtr root = loader.createNode("small_screen.csb");
    ASSERT_TRUE(root) << loader.getLastError();
    ActionTimelinePtr timeline = loader.createTimeline("small_screen.csb");
    ASSERT_TRUE(timeline) << loader.getLastError();
    scene->addChild(root);
    root->runAction(timeline);
    timeline->play("show", false);
    frames(6, 1.f / 30.f);
    ASSERT_FALSE(timeline->isPlaying());

    headless.draw(*root, Color4F(0, 0, 1, 1));
    frame = headless.saved(dir.file("frame.png"));
    ASSERT_EQ(frame.getWidth(), 1334);
    ASSERT_EQ(frame.getHeight(), 750);

    // The panel covers (100..900, 100..600): 60% of the root's width, 500 high.
    EXPECT_TRUE(near(at(50, 50), kClear)) << describe(at(50, 50));
    EXPECT_TRUE(near(at(1000, 300), kClear)) << describe(at(1000, 300)) << " right of the panel";
    EXPECT_TRUE(near(at(105, 105), kPanel)) << describe(at(105, 105));
    EXPECT_TRUE(near(at(890, 590), kPanel)) << describe(at(890, 590));
    EXPECT_TRUE(near(at(100 + 400, 100 + 450), kPanel)) << "open background";

    // The picture at its place after "show": centre (250, 450), 100 x 100.
    EXPECT_TRUE(near(at(250, 450), kRed)) << describe(at(250, 450));
    EXPECT_TRUE(near(at(205, 405), kRed)) << describe(at(205, 405));
    EXPECT_TRUE(near(at(190, 450), kPanel)) << describe(at(190, 450)) << " left of the picture";

    // The button: centre (700, 200), 200 x 80, its picture stretched over it.
    EXPECT_TRUE(near(at(610, 170), kGreen)) << describe(at(610, 170));
    EXPECT_TRUE(near(at(790, 230), kGreen)) << describe(at(790, 230));
    EXPECT_TRUE(near(at(700, 250), kPanel)) << describe(at(700, 250)) << " above the button";

    // Its white title centred on it, the picture all around.
    auto whiteInk = [](const Color4B& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    EXPECT_GT(count(Rect(650, 175, 100, 50), whiteInk), 150) << "button title drawn";
    EXPECT_EQ(count(Rect(605, 165, 30, 70), whiteInk), 0) << "title centred, not at the left";

    // The texts inside their boxes, in their colours.
    auto* latin = root->findChildByName<ui::Text>("Text_latin");
    auto* cjk = root->findChildByName<ui::Text>("Text_cjk");
    ASSERT_TRUE(latin && cjk);
    const Rect latinBox(Vec2(200, 250), latin->getContentSize());
    const Rect cjkBox(Vec2(500, 350), cjk->getContentSize());
    ASSERT_GT(latinBox.size.width, 60.f);
    ASSERT_GT(cjkBox.size.width, 120.f);
    auto white = [](const Color4B& c) { return c.r > 200 && c.g > 200 && c.b > 200; };
    const int latinInk = count(latinBox, white);
    EXPECT_GT(latinInk, 300);
    EXPECT_LT(latinInk, latinBox.size.width * latinBox.size.height * 0.6f);
    auto yellow = [](const Color4B& c) { return c.r > 200 && c.g > 200 && c.b < 60; };
    EXPECT_GT(count(cjkBox, yellow), 500) << "CJK glyphs drawn";
    // Outside the text boxes the panel stays plain.
    EXPECT_EQ(count(Rect(latinBox.getMinX(), latinBox.getMaxY() + 4, latinBox.size.width, 30),
                    [](const Color4B& c) { return !near(c, kPanel); }),
              0);
}
