// A button's title drawn whichever way it was set: from a layout entry, by setTitleText after
// loading, and on a clone. Checked through the quads the NullRenderer records: glyph quads from a
// font atlas page, in the title colour, inside the button and centred on it.

#include "LayoutFixture.h"

#include "ui/Button.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace e2d;

namespace {

const char* const kButtonLayout = R"({"root": {"kind": "Node", "name": "root", "children": [
  {"kind": "Button", "name": "btn_ok", "size": [200, 80], "anchor": [0, 0], "position": [100, 50],
   "title": "OK", "titleColor": [255, 0, 0], "titleFontSize": 30,
   "titleFontName": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
  {"kind": "Button", "name": "btn_plain", "size": [200, 80], "anchor": [0, 0],
   "position": [100, 200]}
]}})";

struct TitleInk {
    size_t quads = 0;
    Rect bounds;
    bool allRed = true;
};

// The textured quads drawn for `node` (a button without pictures draws only its title).
TitleInk drawTitle(Node& node) {
    TitleInk ink;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& d : vxtest::recordDraws(node)) {
        if (!d.texture) continue;
        for (const Quad& q : d.quads) {
            ++ink.quads;
            for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                x0 = std::min(x0, v->position.x);
                y0 = std::min(y0, v->position.y);
                x1 = std::max(x1, v->position.x);
                y1 = std::max(y1, v->position.y);
                if (v->color.r != 255 || v->color.g != 0 || v->color.b != 0) ink.allRed = false;
            }
        }
    }
    if (ink.quads) ink.bounds = Rect(x0, y0, x1 - x0, y1 - y0);
    return ink;
}

void expectCentredIn(const TitleInk& ink, const Rect& button) {
    ASSERT_GT(ink.quads, 0u) << "no title drawn";
    EXPECT_GE(ink.bounds.getMinX(), button.getMinX());
    EXPECT_LE(ink.bounds.getMaxX(), button.getMaxX());
    EXPECT_GE(ink.bounds.getMinY(), button.getMinY());
    EXPECT_LE(ink.bounds.getMaxY(), button.getMaxY());
    EXPECT_NEAR(ink.bounds.getMidX(), button.getMidX(), 6.f);
    EXPECT_NEAR(ink.bounds.getMidY(), button.getMidY(), 12.f);
}

class ButtonTitleTest : public layouttest::LayoutFixture {};

} // namespace

TEST_F(ButtonTitleTest, TitleFromALayoutEntryIsDrawn) {
    NodePtr root = loader.createNodeFromString(kButtonLayout, "buttons.csb");
    ASSERT_TRUE(root) << loader.getLastError();
    auto* ok = root->findChildByName<ui::Button>("btn_ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getTitleText(), "OK");

    const TitleInk ink = drawTitle(*ok->getParent());
    expectCentredIn(ink, Rect(100, 50, 200, 80));
    EXPECT_GE(ink.quads, 2u) << "one quad a glyph";
    EXPECT_TRUE(ink.allRed) << "title colour from the entry";
    // 30-point glyphs, not the 14-point default.
    EXPECT_GT(ink.bounds.size.height, 18.f);
}

TEST_F(ButtonTitleTest, TitleSetAfterLoadingAndOnACloneIsDrawn) {
    NodePtr root = loader.createNodeFromString(kButtonLayout, "buttons.csb");
    ASSERT_TRUE(root) << loader.getLastError();
    auto* plain = root->findChildByName<ui::Button>("btn_plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(drawTitle(*plain).quads, 0u) << "no title, nothing drawn";

    plain->setTitleColor(Color3B(255, 0, 0));
    plain->setTitleText("Later");
    NodePtr lone = plain->clone();
    root->removeAllChildren();
    root->addChild(lone);
    expectCentredIn(drawTitle(*root), Rect(100, 200, 200, 80));

    root->removeAllChildren();
    root->addChild(NodePtr(lone->clone()));
    lone.reset();
    expectCentredIn(drawTitle(*root), Rect(100, 200, 200, 80));
}
