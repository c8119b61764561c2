// What the picture widgets draw: the button's picture per state and its zoom on press,
// nine-slice geometry (corners kept, edges and centre stretched), mirrored image views, the
// loading bar's cut by percent and direction, and the progress timer's bar and sweep.

#include "WidgetFixture.h"

#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/LoadingBar.h"
#include "ui/ProgressTimer.h"
#include "ui/Scale9Sprite.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace e2d;
using namespace e2d::ui;
using widgettest::expectRect;
using widgettest::expectVec;
using widgettest::quadBounds;
using widgettest::WidgetFixture;

namespace {

// The quads of the draw calls made with `texture`, in order.
std::vector<Quad> quadsOf(const std::vector<NullRenderer::Draw>& draws, const Texture* texture) {
    // Quads from separate draw calls end up in one list, so the tests count what was drawn with a
    // picture without depending on how it was batched. An empty result means the picture was not
    // drawn at all.
    std::vector<Quad> out;
    for (const auto& d : draws)
        if (d.texture == texture) out.insert(out.end(), d.quads.begin(), d.quads.end());
    return out;
}

// Half the cross product of two edges. The absolute value makes the winding irrelevant, so a
// mirrored or reversed sweep still adds a positive area, and three points on a line give 0.
float triangleArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

// Area covered by a quad drawn as the triangles (bl, br, tl) and (tl, br, tr).
float quadArea(const Quad& q) {
    // Works for slanted quads too, where the bounding rectangle would overstate the area. If two
    // corners coincide, one triangle may collapse to 0 and the sum is still right.
    return triangleArea(q.bl.position, q.br.position, q.tl.position) +
           triangleArea(q.tl.position, q.br.position, q.tr.position);
}

} // namespace

using Pictures = WidgetFixture;

TEST_F(Pictures, ButtonShowsThePictureOfItsStateAndZoomsOnPress) {
    auto normal = picture("btn_n.png", 80, 40);
    auto pressed = picture("btn_p.png", 80, 40);
    auto disabled = picture("btn_d.png", 80, 40);
    const Rect rest(160, 80, 80, 40); // button centred at (200, 100)
    // Zoomed by a tenth about the centre: 80 x 40 becomes 88 x 44, so the lower-left corner moves
    // to (200 - 44, 100 - 22) = (156, 78).
    const Rect zoomed(156, 78, 88, 44);

    // `shown` is the texture the draw calls are filtered by, so a button that draws another
    // state's picture yields no quads and fails on the count before its place is compared.
    struct Case {
        const char* name;
        bool pressedPicture;
        bool pressedAction;
        bool press;
        bool bright;
        Texture* shown;
        Rect where;
    };
    // A press changes the picture only if there is a pressed one, and the size only if the pressed
    // action is on. Not being bright overrides both: the last row enables everything and still
    // expects the disabled picture at its resting size.
    const Case cases[] = {
        {"resting", true, false, false, true, normal.get(), rest},
        {"pressed picture, no action", true, false, true, true, pressed.get(), rest},
        {"pressed picture with action", true, true, true, true, pressed.get(), zoomed},
        {"no pressed picture zooms the normal one", false, false, true, true, normal.get(), zoomed},
        {"not bright", true, true, false, false, disabled.get(), rest},
        {"not bright and pressed", true, true, true, false, disabled.get(), rest},
    };
    for (const auto& c : cases) {
        auto b = Button::create("btn_n.png", c.pressedPicture ? "btn_p.png" : "", "btn_d.png");
        b->setPosition(200, 100);
        b->setPressedActionEnabled(c.pressedAction);
        b->setBright(c.bright);
        scene->addChild(b);
        EXPECT_EQ(b->getContentSize(), Size(80, 40)) << c.name << ": sized to the normal picture";
        // The touch stays down while the frame is drawn, since the pressed look is what is being
        // checked.
        if (c.press) touch(TouchPhase::Began, {200, 100});
        auto quads = quadsOf(drawFrame(), c.shown);
        ASSERT_EQ(quads.size(), 1u) << c.name;
        expectRect(quadBounds(quads[0]), c.where, c.name);
        // Ends the touch before the button leaves the scene, so the next case starts without a
        // press in progress.
        if (c.press) touch(TouchPhase::Cancelled, {200, 100});
        b->removeFromParent();
    }
}

TEST_F(Pictures, ZoomNeverWidensTheHitArea) {
    picture("btn_n.png", 80, 40);
    auto b = Button::create("btn_n.png");
    b->setPosition(200, 100);
    // The scale while pressed is 1 + 0.5. The picture then spans 140 to 260 across, while the
    // button itself still spans 160 to 240.
    b->setZoomScale(0.5f);
    int clicks = 0;
    b->addClickEventListener([&](Widget*) { ++clicks; });
    scene->addChild(b);
    touch(TouchPhase::Began, {200, 100});
    // Shows that the zoom really took place; without it the missing click below would prove
    // nothing about the zoomed area. No frame is drawn between the press and this check.
    EXPECT_FLOAT_EQ(b->getRendererScale(), 1.5f);
    // x = 245 is 5 units past the button's right edge and 15 short of the zoomed picture's, so the
    // two areas give different answers here.
    touch(TouchPhase::Moved, {245, 100}); // inside the zoomed picture, outside the button
    touch(TouchPhase::Ended, {245, 100});
    EXPECT_EQ(clicks, 0);
}

TEST_F(Pictures, NineSliceKeepsCornersAndStretchesTheRest) {
    auto tex = picture("panel.png", 30, 30);
    auto s = Scale9Sprite::create("panel.png", Rect(10, 10, 10, 10));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getPreferredSize(), Size(30, 30));
    // With the anchor at the lower-left corner the sprite starts at (0, 0), so the expected pieces
    // can be written in its own coordinates.
    s->setAnchorPoint(Vec2());
    s->setPreferredSize(Size(100, 60));
    scene->addChild(s);
    auto quads = quadsOf(drawFrame(), tex.get());
    ASSERT_EQ(quads.size(), 9u);
    // Rows from the top, columns from the left.
    const Rect want[9] = {
        {0, 50, 10, 10}, {10, 50, 80, 10}, {90, 50, 10, 10},
        {0, 10, 10, 40}, {10, 10, 80, 40}, {90, 10, 10, 40},
        {0, 0, 10, 10},  {10, 0, 80, 10},  {90, 0, 10, 10},
    };
    // The order of the quads matters: piece i is row i / 3 from the top and column i % 3. The
    // checks below rely on it, taking 6 as the lower-left corner, 4 as the centre and 7 as the
    // bottom edge. The stretched parts measure 100 - 20 = 80 by 60 - 20 = 40.
    for (int i = 0; i < 9; ++i) expectRect(quadBounds(quads[i]), want[i], "piece " + std::to_string(i));
    // The lower-left corner shows the lower-left third of the picture, upright.
    const Quad& corner = quads[6];
    // v grows downwards through the picture, so its bottom is v = 1 and the top of the lowest
    // third is v = 2/3. Corners are not inset.
    expectVec(corner.bl.uv, {0.f, 1.f}, "corner bl");
    expectVec(corner.tr.uv, {1.f / 3.f, 2.f / 3.f}, "corner tr");
    // The centre shows the middle of the picture, texels 10 to 19, from the centre of the
    // first to the centre of the last, so filtering does not reach into the caps.
    expectVec(quads[4].bl.uv, {10.5f / 30.f, 19.5f / 30.f}, "centre bl");
    // The same half-texel inset at the opposite corner. The upper corner has the smaller v, 10.5 /
    // 30, because v runs down while y runs up.
    expectVec(quads[4].tr.uv, {19.5f / 30.f, 10.5f / 30.f}, "centre tr");
    // An edge is inset along its stretch only.
    expectVec(quads[7].bl.uv, {10.5f / 30.f, 1.f}, "bottom edge bl");
    // Across the edge v still runs the full third, from 1 to 2/3, since the bottom edge is
    // stretched sideways only.
    expectVec(quads[7].tr.uv, {19.5f / 30.f, 2.f / 3.f}, "bottom edge tr");
}

TEST_F(Pictures, NineSliceSmallerThanItsCapsShrinksThemInProportion) {
    auto tex = picture("panel.png", 40, 40);
    struct Case {
        Rect insets;
        Size size;
        float leftCap, bottomCap;
    };
    // Insets are measured from the picture's top left. In the second row the side caps are 30 and
    // 40 - 30 - 5 = 5, together 35, so a width of 14 scales them by 0.4 to 12 and 2. The bottom
    // cap there is 40 - 5 - 5 = 30 and keeps its size, because a height of 100 has room for both
    // caps. Each axis is thus shrunk on its own.
    const Case cases[] = {
        {Rect(10, 10, 20, 20), Size(10, 10), 5.f, 5.f},   // caps 10 + 10 squeezed into 10
        {Rect(30, 5, 5, 5), Size(14, 100), 12.f, 30.f},   // left 30 and right 5 into 14
        {Rect(), Size(60, 60), 40.f / 3.f, 40.f / 3.f},   // no insets: the middle third
    };
    for (const auto& c : cases) {
        auto s = Scale9Sprite::create("panel.png", c.insets);
        s->setAnchorPoint(Vec2());
        s->setPreferredSize(c.size);
        scene->addChild(s);
        auto quads = quadsOf(drawFrame(), tex.get());
        ASSERT_FALSE(quads.empty());
        // Overlapping pieces would push the sum above the sprite's area and gaps would pull it
        // below. The size checks in the loop rule out pieces turned inside out, and the x limits
        // catch caps that stick out sideways.
        float area = 0.f;
        for (const Quad& q : quads) {
            const Rect r = quadBounds(q);
            EXPECT_GE(r.size.width, 0.f);
            EXPECT_GE(r.size.height, 0.f);
            EXPECT_GE(r.getMinX(), -1e-3f);
            EXPECT_LE(r.getMaxX(), c.size.width + 1e-3f);
            area += r.size.width * r.size.height;
        }
        EXPECT_NEAR(area, c.size.width * c.size.height, 1e-2f) << "pieces tile the sprite";
        // The lower-left corner (a squeezed centre may leave no piece between the caps).
        Rect lowerLeft = quadBounds(quads[0]);
        // Found by position, not by index: the corner is the piece that touches both the left and
        // the bottom edge, which the zero anchor puts at 0.
        for (const Quad& q : quads) {
            const Rect r = quadBounds(q);
            if (r.getMinX() < 1e-3f && r.getMinY() < 1e-3f) lowerLeft = r;
        }
        EXPECT_NEAR(lowerLeft.size.width, c.leftCap, 1e-3f);
        EXPECT_NEAR(lowerLeft.size.height, c.bottomCap, 1e-3f);
        // Each case draws with the same texture, so a sprite left in the scene would add its quads
        // to the next case's list.
        s->removeFromParent();
    }
}

TEST_F(Pictures, StretchedPictureMatchesSpriteForPlainAndRotatedFrames) {
    // A sheet frame drawn by a widget must sample the same texels as a sprite of that frame.
    auto sheet = picture("sheet.png", 64, 64);
    for (bool rotated : {false, true}) {
        // The rectangle gives the unrotated size, and the view must report 20 x 10 either way.
        // Both passes use the name "icon", so the second one also needs the lookup to return the
        // newer frame.
        auto frame = SpriteFrame::create(sheet, Rect(8, 4, 20, 10), rotated, Vec2(), Size(20, 10));
        SpriteFrameCache::getInstance()->addSpriteFrame(frame, "icon");
        auto view = ImageView::create("icon", Widget::TextureResType::PLIST);
        EXPECT_EQ(view->getContentSize(), Size(20, 10));
        auto sprite = Sprite::createWithSpriteFrame(frame);
        // The sprite serves as the reference and is never added to the scene, so the drawn frame
        // holds the view's quad alone. Only texture coordinates are compared, as the two quads
        // need not lie in the same place.
        Quad want = sprite->makeQuad(AffineTransform::identity());
        view->setAnchorPoint(Vec2(0.5f, 0.5f));
        scene->addChild(view);
        auto quads = quadsOf(drawFrame(), sheet.get());
        ASSERT_EQ(quads.size(), 1u);
        const char* what = rotated ? "rotated" : "plain";
        expectVec(quads[0].bl.uv, want.bl.uv, what);
        expectVec(quads[0].br.uv, want.br.uv, what);
        expectVec(quads[0].tl.uv, want.tl.uv, what);
        expectVec(quads[0].tr.uv, want.tr.uv, what);
        view->removeFromParent();
    }
}

TEST_F(Pictures, ImageViewSizesToItsPictureAndMirrors) {
    auto tex = picture("img.png", 50, 20);
    auto view = ImageView::create("img.png");
    EXPECT_EQ(view->getContentSize(), Size(50, 20));
    // The size is ignored but remembered: once adapting to the picture is switched off below, the
    // view takes on 10 x 10 without being told again.
    view->setContentSize(Size(10, 10)); // ignored while sized to the picture
    EXPECT_EQ(view->getContentSize(), Size(50, 20));
    view->ignoreContentAdaptWithSize(false);
    EXPECT_EQ(view->getContentSize(), Size(10, 10));
    view->ignoreContentAdaptWithSize(true);
    view->setAnchorPoint(Vec2());
    scene->addChild(view);

    struct Case {
        bool x, y;
        // Texture coordinates expected at the lower-left corner. Unflipped that is (0, 1), as v
        // runs downwards; flipping x turns u into 1 and flipping y turns v into 0.
        Vec2 blUv;
    };
    for (const Case& c : {Case{false, false, {0, 1}}, Case{true, false, {1, 1}},
                          Case{false, true, {0, 0}}, Case{true, true, {1, 0}}}) {
        view->setFlippedX(c.x);
        view->setFlippedY(c.y);
        auto quads = quadsOf(drawFrame(), tex.get());
        ASSERT_EQ(quads.size(), 1u);
        expectRect(quadBounds(quads[0]), Rect(0, 0, 50, 20), "mirroring keeps the place");
        // Mirroring has to swap texture coordinates, not positions: `bl` stays the lower-left
        // vertex whichever way the picture is flipped.
        expectVec(quads[0].bl.position, {0, 0}, "corners keep their roles");
        expectVec(quads[0].bl.uv, c.blUv, std::string("flip ") + (c.x ? "x" : "-") + (c.y ? "y" : "-"));
    }
    // Creation still returns a view when the picture cannot be found; callers learn of it from
    // `hasPicture`.
    EXPECT_FALSE(ImageView::create("missing.png")->hasPicture());
}

TEST_F(Pictures, LoadingBarClampsItsPercentAndCutsThePicture) {
    auto tex = picture("bar.png", 200, 20);
    auto bar = LoadingBar::create("bar.png");
    EXPECT_EQ(bar->getContentSize(), Size(200, 20));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN needs its own case because every ordered comparison with it is false, so a plain clamp
    // can let it through. Here it has to count as 0.
    const std::pair<float, float> clamps[] = {{-5, 0}, {0, 0}, {42.5f, 42.5f}, {100, 100}, {250, 100}, {nan, 0}};
    for (auto [in, want] : clamps) {
        bar->setPercent(in);
        EXPECT_FLOAT_EQ(bar->getPercent(), want) << in;
    }

    bar->setAnchorPoint(Vec2());
    bar->setColor(Color3B(0, 255, 0));
    scene->addChild(bar);
    struct Case {
        LoadingBar::Direction dir;
        float percent;
        Rect where;
        float u0, u1;
    };
    // The picture is cut, not squeezed: 40 percent of 200 is 80 units wide and shows 0.4 of the
    // texture. RIGHT keeps the right end, so it starts at 200 - 80 = 120, which is u = 0.6.
    const Case cases[] = {
        {LoadingBar::Direction::LEFT, 40, Rect(0, 0, 80, 20), 0.f, 0.4f},
        {LoadingBar::Direction::RIGHT, 40, Rect(120, 0, 80, 20), 0.6f, 1.f},
        {LoadingBar::Direction::LEFT, 100, Rect(0, 0, 200, 20), 0.f, 1.f},
    };
    for (const auto& c : cases) {
        bar->setDirection(c.dir);
        bar->setPercent(c.percent);
        auto quads = quadsOf(drawFrame(), tex.get());
        ASSERT_EQ(quads.size(), 1u);
        expectRect(quadBounds(quads[0]), c.where, "drawn width");
        EXPECT_NEAR(quads[0].bl.uv.x, c.u0, 1e-4f);
        EXPECT_NEAR(quads[0].br.uv.x, c.u1, 1e-4f);
        // The widget's colour must reach the vertices, with alpha left at full.
        EXPECT_EQ(quads[0].bl.color, Color4B(0, 255, 0, 255));
    }
    bar->setPercent(0);
    EXPECT_TRUE(quadsOf(drawFrame(), tex.get()).empty()) << "an empty bar draws nothing";
}

TEST_F(Pictures, ProgressTimerBarGrowsFromItsMidpoint) {
    auto tex = picture("pt.png", 100, 50);
    auto timer = ProgressTimer::create(Sprite::createWithTexture(tex));
    timer->setType(ProgressTimer::Type::BAR);
    struct Case {
        Vec2 mid, rate;
        float percent;
        Rect fractions;
    };
    // Where the rate is 1 the size is the percentage, and where it is 0 that axis stays full. In
    // these rows the origin equals midpoint x (1 - size): from the right, 1 x (1 - 0.25) = 0.75;
    // from the centre, 0.5 x (1 - 0.5) = 0.25.
    const Case cases[] = {
        {{0.f, 0.5f}, {1.f, 0.f}, 25.f, Rect(0.f, 0.f, 0.25f, 1.f)},      // from the left
        {{1.f, 0.5f}, {1.f, 0.f}, 25.f, Rect(0.75f, 0.f, 0.25f, 1.f)},    // from the right
        {{0.5f, 0.f}, {0.f, 1.f}, 60.f, Rect(0.f, 0.f, 1.f, 0.6f)},       // from the bottom
        {{0.5f, 0.5f}, {1.f, 1.f}, 50.f, Rect(0.25f, 0.25f, 0.5f, 0.5f)}, // from the centre
        {{0.f, 0.5f}, {1.f, 0.f}, 150.f, Rect(0.f, 0.f, 1.f, 1.f)},       // clamped
    };
    for (const auto& c : cases) {
        timer->setMidpoint(c.mid);
        timer->setBarChangeRate(c.rate);
        timer->setPercentage(c.percent);
        expectRect(timer->barFractions(), c.fractions);
        auto quads = timer->makeQuads(AffineTransform::identity());
        ASSERT_EQ(quads.size(), 1u);
        // The timer is never put in a scene; the identity transform gives quads in the picture's
        // own 100 x 50 space. The centre row, for example, becomes (25, 12.5) with size 50 x 25.
        expectRect(quadBounds(quads[0]),
                   Rect(c.fractions.origin.x * 100, c.fractions.origin.y * 50,
                        c.fractions.size.width * 100, c.fractions.size.height * 50));
    }
}

TEST_F(Pictures, RadialProgressCoversItsShareOfThePicture) {
    auto tex = picture("pt.png", 100, 100);
    auto timer = ProgressTimer::create(Sprite::createWithTexture(tex));
    timer->setType(ProgressTimer::Type::RADIAL);
    // The sweep is by angle; at multiples of 45 degrees the swept area of a square is the
    // same share of it.
    for (float percent : {0.f, 12.5f, 25.f, 37.5f, 40.f, 62.5f, 87.5f, 100.f}) {
        for (bool reverse : {false, true}) {
            timer->setPercentage(percent);
            timer->setReverseDirection(reverse);
            auto quads = timer->makeQuads(AffineTransform::identity());
            float area = 0.f;
            // Started at the opposite ends of the picture, so the first vertex replaces both.
            float minX = 100.f, maxX = 0.f;
            for (const Quad& q : quads) {
                area += quadArea(q);
                for (const QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
                    minX = std::min(minX, v->position.x);
                    maxX = std::max(maxX, v->position.x);
                    // Texture follows position on an unrotated, unflipped sprite.
                    EXPECT_NEAR(v->uv.x, v->position.x / 100.f, 1e-4f);
                    EXPECT_NEAR(v->uv.y, 1.f - v->position.y / 100.f, 1e-4f);
                }
            }
            // 40 percent is skipped here, since 144 degrees is no multiple of 45 and the shares
            // differ. As an example of a match, 12.5 percent is the triangle between the centre,
            // the top middle and the top right corner: 50 x 50 / 2 = 1250 of 10000. 12.5 is exact
            // in binary, so comparing the remainder with 0 is reliable.
            if (std::fmod(percent, 12.5f) == 0.f) {
                EXPECT_NEAR(area, percent / 100.f * 10000.f, 1.f) << percent << (reverse ? " reversed" : "");
            }
            // The two ends are left out: 0 and 100 percent have no distinct end ray, and an empty
            // list must not reach `back()`. The check relies on the last quad's `tl` being the
            // point where the sweep ends.
            if (percent > 0.f && percent < 100.f) {
                // The sweep ends on the ray at percent x 360 degrees clockwise from up.
                const Vec2 end = quads.back().tl.position - Vec2(50, 50);
                // Passing x before y measures the angle clockwise from up. A reversed sweep is the
                // mirror image, so negating x lets both share one expected value. Past half a turn
                // atan2 goes negative: 62.5 percent gives -135, and adding 360 makes it 225.
                float angle = std::atan2(reverse ? -end.x : end.x, end.y) * 180.f / 3.14159265f;
                if (angle < 0.f) angle += 360.f;
                EXPECT_NEAR(angle, percent * 3.6f, 1e-2f) << percent;
            }
            // Up to half a turn the sweep stays on one side of the vertical line through the
            // centre, which its own vertices at x = 50 may touch. Beyond 50 percent it enters the
            // other half, so the check no longer applies.
            if (percent > 0.f && percent <= 50.f) {
                // Clockwise sweeps the right half first, reversed the left half.
                if (reverse)
                    EXPECT_LE(maxX, 50.f + 1e-3f) << percent;
                else
                    EXPECT_GE(minX, 50.f - 1e-3f) << percent;
            }
        }
    }
}

TEST_F(Pictures, ButtonTitleIsDrawnCentredOverThePicture) {
    auto tex = picture("btn_n.png", 160, 60);
    auto b = Button::create("btn_n.png");
    b->setPosition(300, 200); // picture over 220..380 x 170..230
    b->setTitleText("OK");
    b->setTitleFontSize(20);
    b->setTitleColor(Color3B(255, 0, 0));
    scene->addChild(b);
    // A title without width would make the box checks below meaningless, so the test stops there.
    const Size text = b->getTitleSize();
    ASSERT_GT(text.width, 0.f);

    auto draws = drawFrame();
    ASSERT_GE(draws.size(), 2u);
    EXPECT_EQ(draws[0].texture, tex.get()) << "the picture first, the title over it";
    Rect glyphs;
    // The first glyph must replace `glyphs` instead of being joined to it, or the default
    // rectangle would count as part of the title. The flag also shows afterwards whether any glyph
    // was drawn.
    bool first = true;
    // Every draw after the first is taken to be title text, which holds because the button is the
    // only thing this test adds to the scene.
    for (size_t i = 1; i < draws.size(); ++i) {
        for (const Quad& q : draws[i].quads) {
            EXPECT_EQ(q.bl.color.r, 255);
            EXPECT_EQ(q.bl.color.g, 0);
            glyphs = first ? quadBounds(q) : glyphs.unionWithRect(quadBounds(q));
            first = false;
        }
    }
    ASSERT_FALSE(first);
    // The glyphs sit inside the title's box, and that box is centred on the button.
    EXPECT_GE(glyphs.getMinX(), 300 - text.width / 2 - 1);
    EXPECT_LE(glyphs.getMaxX(), 300 + text.width / 2 + 1);
    EXPECT_GE(glyphs.getMinY(), 200 - text.height / 2 - 1);
    EXPECT_LE(glyphs.getMaxY(), 200 + text.height / 2 + 1);
    // A loose check, as the glyphs need not fill the title's box evenly on both sides.
    EXPECT_NEAR(glyphs.getMidX(), 300, text.width / 4);

    // `clone` returns the base widget type, so the cast is needed to read the title and also shows
    // that the copy is still a button.
    auto copy = std::dynamic_pointer_cast<Button>(b->clone());
    EXPECT_EQ(copy->getTitleText(), "OK");
    EXPECT_EQ(copy->getTitleColor(), Color3B(255, 0, 0));
    EXPECT_FLOAT_EQ(copy->getTitleFontSize(), 20);
}

TEST_F(Pictures, ProgressTimerCloneDrawsTheSame) {
    auto tex = picture("pt.png", 100, 50);
    auto timer = ProgressTimer::create(Sprite::createWithTexture(tex));
    timer->setType(ProgressTimer::Type::BAR);
    timer->setMidpoint({0.f, 0.5f});
    timer->setBarChangeRate({1.f, 0.f});
    timer->setPercentage(40);
    auto copy = std::dynamic_pointer_cast<ProgressTimer>(timer->clone());
    ASSERT_TRUE(copy);
    auto want = timer->makeQuads(AffineTransform::identity());
    auto got = copy->makeQuads(AffineTransform::identity());
    ASSERT_EQ(got.size(), want.size());
    // Equal counts alone would also accept two empty lists; one quad is required before the first
    // is indexed.
    ASSERT_EQ(got.size(), 1u);
    expectRect(quadBounds(got[0]), quadBounds(want[0]));
    // Bounds alone would miss a copy that squeezes the whole picture into the bar. The right edge
    // must also show the same cut, which at 40 percent from the left is u = 0.4.
    expectVec(got[0].br.uv, want[0].br.uv);
}

// Buttons, image views and loading bars share one rule: nine-slice stretches the picture over
// the custom size, and turning it off brings back the size choice made before or meanwhile,
// also on a clone made while it was on.
TEST_F(Pictures, NineSliceUsesTheCustomSizeAndGivesBackTheSizeChoice) {
    picture("pic.png", 50, 20);
    // `setScale9Enabled` is called through the concrete class, so each row pairs a maker with a
    // matching setter. The static casts are valid only while `scale9` gets a widget from the same
    // row's `make`, or a clone of one.
    struct Kind {
        const char* name;
        std::function<WidgetPtr()> make;
        std::function<void(Widget&, bool)> scale9;
    };
    const Kind kinds[] = {
        {"button", [] { return Button::create("pic.png"); },
         [](Widget& w, bool on) { static_cast<Button&>(w).setScale9Enabled(on); }},
        {"image view", [] { return ImageView::create("pic.png"); },
         [](Widget& w, bool on) { static_cast<ImageView&>(w).setScale9Enabled(on); }},
        {"loading bar", [] { return LoadingBar::create("pic.png"); },
         [](Widget& w, bool on) { static_cast<LoadingBar&>(w).setScale9Enabled(on); }},
    };
    const Size natural(50, 20), custom(120, 40);
    for (const Kind& k : kinds) {
        WidgetPtr w = k.make();
        // Set while the widget still follows its picture, so it has no visible effect yet, but it
        // must be kept for the stretch below.
        w->setContentSize(custom);
        EXPECT_EQ(w->getContentSize(), natural) << k.name << ": sized to its picture";
        k.scale9(*w, true);
        EXPECT_EQ(w->getContentSize(), custom) << k.name << ": stretched over the custom size";
        w->ignoreContentAdaptWithSize(true); // asked for while stretched: waits
        EXPECT_EQ(w->getContentSize(), custom) << k.name;
        k.scale9(*w, false);
        EXPECT_EQ(w->getContentSize(), natural) << k.name << ": the choice asked for meanwhile";

        // Second round with the opposite choice: the custom size is now in force before stretching
        // starts, so switching the stretch off must not fall back to 50 x 20.
        w->ignoreContentAdaptWithSize(false);
        k.scale9(*w, true);
        // Cloned while stretched, when the visible size is 120 x 40 under either choice. Only
        // turning the stretch off on the copy reveals whether the underlying choice was carried
        // over.
        WidgetPtr copy = w->clone();
        k.scale9(*copy, false);
        EXPECT_EQ(copy->getContentSize(), custom) << k.name << ": the clone keeps the choice";
        k.scale9(*w, false);
        EXPECT_EQ(w->getContentSize(), custom) << k.name;
    }
}
