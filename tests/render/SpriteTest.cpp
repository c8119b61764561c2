// Sprites as the renderer sees them: corner positions under the node transform, texture
// coordinates of plain, rotated, trimmed and mirrored frames, colour and opacity in the
// vertices, and how a scene of sprites batches into backend draws.

#include "RenderFixtures.h"

#include "EngineFixtures.h"

#include "base/Node.h"
#include "render/NullRenderer.h"
#include "render/Sprite.h"

#include <gtest/gtest.h>

using namespace e2d;

namespace {

// Compares with a small tolerance, since positions and texture coordinates come out of float
// arithmetic. The text in what names the corner or case in a failure.
void expectVec(const Vec2& got, const Vec2& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
}

} // namespace

// The size of 40x20 doubled is 80x40, and the centre anchor sits at (100, 50). The corners are
// therefore 40 across and 20 up or down from it: (60, 30) at the bottom left and (140, 70) at the
// top right.
TEST(Sprite, QuadCornersFollowPositionAnchorAndScale) {
    auto tex = rendertest::solidTexture(40, 20, {255, 255, 255, 255});
    auto s = Sprite::createWithTexture(tex);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(40, 20));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    s->setPosition(100, 50);
    s->setScale(2.f);
    Quad q = s->makeQuad(s->getNodeToWorldTransform());
    expectVec(q.bl.position, {60, 30}, "bl");
    expectVec(q.tr.position, {140, 70}, "tr");
    // Node space has y pointing up while texture rows start at the top, so the bottom corner has v
    // = 1 and the top corner v = 0.
    expectVec(q.bl.uv, {0, 1}, "bl uv");
    expectVec(q.tr.uv, {1, 0}, "tr uv");
}

TEST(Sprite, TextureCoordinatesOfFrames) {
    auto tex = rendertest::solidTexture(100, 50, {255, 255, 255, 255});
    // One frame setup and the texture coordinates expected at each corner of the quad.
    struct Case {
        const char* name;
        Rect rect;
        bool rotated;
        bool flipX, flipY;
        Vec2 bl, br, tl, tr;
    };
    // On the 100x50 texture the plain rectangle spans u from 10/100 = 0.1 to 30/100 = 0.3 and v
    // from 5/50 = 0.1 to 15/50 = 0.3. The rotated one covers 10x20 texels, so u ends at 20/100 =
    // 0.2 and v at 25/50 = 0.5, and the sprite's bottom edge runs down the left side of the stored
    // block. A flip swaps the u or v values between opposite corners and leaves the covered area
    // alone.
    const Case cases[] = {
        {"plain", {10, 5, 20, 10}, false, false, false, {0.1f, 0.3f}, {0.3f, 0.3f}, {0.1f, 0.1f}, {0.3f, 0.1f}},
        // Stored turned clockwise: 10 wide, 20 high in the sheet at (10, 5).
        {"rotated", {10, 5, 20, 10}, true, false, false, {0.1f, 0.1f}, {0.1f, 0.5f}, {0.2f, 0.1f}, {0.2f, 0.5f}},
        {"flip x", {10, 5, 20, 10}, false, true, false, {0.3f, 0.3f}, {0.1f, 0.3f}, {0.3f, 0.1f}, {0.1f, 0.1f}},
        {"flip y", {10, 5, 20, 10}, false, false, true, {0.1f, 0.1f}, {0.3f, 0.1f}, {0.1f, 0.3f}, {0.3f, 0.3f}},
    };
    for (const Case& c : cases) {
        auto s = Sprite::createWithTexture(tex, c.rect, c.rotated);
        s->setFlippedX(c.flipX);
        s->setFlippedY(c.flipY);
        // The rectangle holds the upright size, so a rotated frame still reports 20x10 even though
        // it is stored as 10x20.
        EXPECT_EQ(s->getContentSize(), c.rect.size) << c.name;
        Quad q = s->makeQuad(AffineTransform::identity());
        expectVec(q.bl.uv, c.bl, c.name);
        expectVec(q.br.uv, c.br, c.name);
        expectVec(q.tl.uv, c.tl, c.name);
        expectVec(q.tr.uv, c.tr, c.name);
    }
}

// The content box is 20x10 with its centre at (10, 5). The offset (3, -1) moves the trimmed
// picture's centre to (13, 4), and half of 10x6 on either side gives corners (8, 1) and (18, 7).
TEST(Sprite, TrimmedFrameSitsAtItsOffsetInsideTheUntrimmedSize) {
    auto tex = rendertest::solidTexture(64, 64, {255, 255, 255, 255});
    // 10x6 of a 20x10 picture, its centre 3 right and 1 down of the picture's centre.
    auto frame = SpriteFrame::create(tex, Rect(0, 0, 10, 6), false, Vec2(3, -1), Size(20, 10));
    auto s = Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    Quad q = s->makeQuad(AffineTransform::identity());
    expectVec(q.bl.position, {8, 1}, "bl");
    expectVec(q.tr.position, {18, 7}, "tr");
    // Flipping has to mirror the offset too, not just the texture coordinates. The centre moves
    // from 10 + 3 to 10 - 3 = 7, so x runs from 2 to 12 while y is unchanged.
    s->setFlippedX(true); // mirrored inside the content box
    q = s->makeQuad(AffineTransform::identity());
    expectVec(q.bl.position, {2, 1}, "flipped bl");
    expectVec(q.tr.position, {12, 7}, "flipped tr");
}

// Parent and sprite values multiply per channel. Green is 100 * 0 / 255 = 0, and alpha is 255 *
// 128 / 255, about 128, with one step allowed for rounding.
TEST(Sprite, VertexColourIsTheDisplayedColourAndOpacity) {
    auto tex = rendertest::solidTexture(4, 4, {255, 255, 255, 255});
    auto parent = Node::create();
    // Both cascade flags are needed. Without them the parent's colour and opacity would not reach
    // the sprite, and green would stay at 100.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    parent->setOpacity(128);
    parent->setColor(Color3B(255, 0, 255));
    auto s = Sprite::createWithTexture(tex);
    s->setColor(Color3B(200, 100, 50));
    s->setOpacity(255);
    parent->addChild(s);
    auto draws = vxtest::recordDraws(*parent);
    ASSERT_EQ(draws.size(), 1u);
    const Color4B c = draws[0].quads[0].tl.color;
    EXPECT_EQ(c.r, s->getDisplayedColor().r);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.a, s->getDisplayedOpacity());
    EXPECT_NEAR(c.a, 128, 1);
}

// A sprite with no texture and one with a zero-width rectangle are valid nodes, but they must not
// submit a quad.
TEST(Sprite, WithoutTextureOrRectDrawsNothing) {
    auto root = Node::create();
    root->addChild(Sprite::create());
    root->addChild(Sprite::createWithTexture(rendertest::solidTexture(4, 4, {1, 1, 1, 255}), Rect(0, 0, 0, 4)));
    EXPECT_TRUE(vxtest::recordDraws(*root).empty());
    // An unknown frame name or an unreadable file gives null instead of an empty sprite, so
    // callers have to check the result.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    EXPECT_EQ(Sprite::create("/no/such/file.png"), nullptr);
}

// Layout subtrees are cloned (list items, copied widgets); a sprite inside must come out a
// sprite that draws what the original draws.
TEST(Sprite, CloneIsASpriteDrawingTheSameQuad) {
    auto tex = rendertest::solidTexture(64, 32, {255, 255, 255, 255});
    // The frame is rotated, trimmed and offset, and the sprite adds a flip, blend, position and
    // colour, so a clone that drops one of the drawn properties gives a different draw.
    auto frame = SpriteFrame::create(tex, Rect(8, 4, 10, 6), true, Vec2(2, -1), Size(12, 14));
    auto s = Sprite::createWithSpriteFrame(frame);
    s->setFlippedX(true);
    s->setBlendFunc(BlendFunc::additive());
    s->setPosition(30, 20);
    s->setColor(Color3B(10, 20, 30));
    auto panel = Node::create();
    panel->addChild(s);

    // Clones the parent rather than the sprite, so the copy of the child is made through the base
    // class, as happens with real subtrees.
    NodePtr copy = panel->clone();
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    auto* spriteCopy = dynamic_cast<Sprite*>(copy->getChildren()[0].get());
    ASSERT_NE(spriteCopy, nullptr);
    EXPECT_EQ(spriteCopy->getTexture(), tex);
    // The clone shows the same frame, not merely the same texture with a similar rectangle.
    EXPECT_TRUE(spriteCopy->isFrameDisplayed(frame));
    EXPECT_EQ(spriteCopy->getContentSize(), Size(12, 14));

    auto original = vxtest::recordDraws(*panel), cloned = vxtest::recordDraws(*copy);
    ASSERT_EQ(original.size(), 1u);
    ASSERT_EQ(cloned.size(), 1u);
    EXPECT_EQ(cloned[0].texture, original[0].texture);
    EXPECT_EQ(cloned[0].blend, BlendFunc::additive());
    const QuadVertex* want[] = {&original[0].quads[0].bl, &original[0].quads[0].br,
                                &original[0].quads[0].tl, &original[0].quads[0].tr};
    const QuadVertex* got[] = {&cloned[0].quads[0].bl, &cloned[0].quads[0].br,
                               &cloned[0].quads[0].tl, &cloned[0].quads[0].tr};
    // The trace index names the corner: 0 is bottom left, 1 bottom right, 2 top left and 3 top
    // right. Blue is 30 in the original, so a clone left at the default white would fail.
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        expectVec(got[i]->position, want[i]->position, "position");
        expectVec(got[i]->uv, want[i]->uv, "uv");
        EXPECT_EQ(got[i]->color.b, 30);
    }
}

// Factors arrive as GL numbers and must map to the engine's own enum, whether written in decimal
// or in hexadecimal: 772 is 0x304.
TEST(Sprite, BlendFunctionInGLNumbering) {
    auto s = Sprite::create();
    EXPECT_TRUE(s->setBlendFunc(1u, 0u));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::disable());
    EXPECT_TRUE(s->setBlendFunc(772u, 0u));
    EXPECT_EQ(s->getBlendFunc(), (BlendFunc{BlendFactor::DstAlpha, BlendFactor::Zero}));
    EXPECT_TRUE(s->setBlendFunc(0x302u, 0x303u));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::alphaNonPremultiplied());
    EXPECT_FALSE(s->setBlendFunc(2u, 0u));
    // The source factor 770 is 0x302, accepted above, but the destination is refused. The pair
    // must be checked as a whole before storing, or half of it would stick.
    EXPECT_FALSE(s->setBlendFunc(770u, 0x308u));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::alphaNonPremultiplied()) << "unchanged";
}

// The scene-graph path into the backend: a run of sprites on one texture is one draw; a
// different texture, blend or clip in between splits it.
TEST(SpriteBatching, MergesOneTextureAndSplitsOnTextureBlendAndScissor) {
    auto atlas = rendertest::solidTexture(8, 8, {255, 255, 255, 255});
    auto other = rendertest::solidTexture(8, 8, {255, 255, 255, 255});
    struct Case {
        const char* layout; // one letter per sprite: a/b texture, + additive a, | clip
        std::vector<size_t> quadsPerDraw;
    };
    // Only neighbours in drawing order may merge. Layout abab stays at four draws because grouping
    // by texture would change what overlaps what. In aa+a the last sprite cannot rejoin the first
    // two across the additive one.
    const Case cases[] = {
        {"aaaa", {4}},
        {"aabb", {2, 2}},
        {"abab", {1, 1, 1, 1}},
        {"aa+a", {2, 1, 1}},
        {"aa|aa", {2, 2}},
    };
    for (const Case& c : cases) {
        auto root = Node::create();
        // The node that receives the next sprites. It becomes the clip node at a bar and stays so
        // for the rest of the layout.
        Node* parent = root.get();
        std::shared_ptr<Node> clip;
        for (const char* p = c.layout; *p; ++p) {
            if (*p == '|') {
                // A clipping node: its children draw inside a scissor rectangle.
                struct Clip : Node {
                    // The scissor is pushed before the children are visited and popped after them,
                    // so it applies to exactly this subtree.
                    void visit(Renderer& r, const AffineTransform& t) override {
                        r.pushScissor(Rect(0, 0, 50, 50));
                        Node::visit(r, t);
                        r.popScissor();
                    }
                };
                clip = std::make_shared<Clip>();
                root->addChild(clip);
                parent = clip.get();
                continue;
            }
            // Every letter except b uses the first texture, the plus sign included, so its split
            // comes from the blend function alone.
            auto s = Sprite::createWithTexture(*p == 'b' ? other : atlas);
            if (*p == '+') s->setBlendFunc(BlendFunc::additive());
            parent->addChild(s);
        }
        auto draws = vxtest::recordDraws(*root);
        std::vector<size_t> sizes;
        for (const auto& d : draws) sizes.push_back(d.quads.size());
        EXPECT_EQ(sizes, c.quadsPerDraw) << c.layout;
        // The scissor must cover only the second draw. The sprites queued before the clip must not
        // pick it up.
        if (std::string(c.layout).find('|') != std::string::npos) {
            ASSERT_EQ(draws.size(), 2u);
            EXPECT_FALSE(draws[0].scissor.has_value());
            ASSERT_TRUE(draws[1].scissor.has_value());
            EXPECT_EQ(*draws[1].scissor, Rect(0, 0, 50, 50));
        }
    }
}
