// Render textures on the recording backend (no driver): what is drawn between begin() and end()
// goes to the target as its own pass, the frame's queue around it is untouched, and misuse
// (drawing outside a pass, a target the backend cannot use) reaches neither target nor frame.

#include "RenderFixtures.h"

#include "render/NullRenderer.h"
#include "render/RenderTexture.h"
#include "render/Sprite.h"

#include <gtest/gtest.h>

using namespace e2d;

namespace {

class RenderTextureNull : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(Texture::boundVideoDriver(), nullptr); }
    NullRenderer r;
    TexturePtr a = rendertest::solidTexture(4, 4, {255, 255, 255, 255});
    TexturePtr b = rendertest::solidTexture(4, 4, {255, 255, 255, 255});
};

} // namespace

TEST_F(RenderTextureNull, PassGoesToTheTargetAndTheFrameQueueSurvives) {
    auto rt = RenderTexture::create(32, 16);
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->getPixelsWide(), 32);
    rt->setRenderBackend(&r);
    auto before = Sprite::createWithTexture(a);
    auto inside = Sprite::createWithTexture(b);
    inside->setPosition(8, 4);

    r.beginFrame();
    before->visit(r, AffineTransform::identity()); // queued for the frame
    rt->beginWithClear(0, 0, 0, 0);
    EXPECT_TRUE(rt->isDrawing());
    rt->drawNode(*inside);
    rt->end();
    ASSERT_EQ(r.draws().size(), 1u) << "the pass ran at end()";
    EXPECT_EQ(r.draws()[0].target, rt->getTexture().get());
    EXPECT_EQ(r.draws()[0].texture, b.get());
    // The sprite's own transform places it in the target's points.
    EXPECT_FLOAT_EQ(r.draws()[0].quads[0].bl.position.x, 6.f);
    r.endFrame();
    ASSERT_EQ(r.draws().size(), 2u);
    EXPECT_EQ(r.draws()[1].target, nullptr);
    EXPECT_EQ(r.draws()[1].texture, a.get());

    using K = NullRenderer::EventKind;
    std::vector<K> kinds;
    for (const auto& e : r.events()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<K>{K::BeginFrame, K::PushTarget, K::Clear, K::Draw, K::PopTarget,
                                     K::Draw, K::EndFrame}));
}

TEST_F(RenderTextureNull, MisuseDrawsNothingAnywhere) {
    auto rt = RenderTexture::create(8, 8);
    rt->setRenderBackend(&r);
    auto s = Sprite::createWithTexture(a);
    r.beginFrame();
    rt->drawNode(*s); // no pass open
    rt->end();        // nothing to end
    r.endFrame();
    EXPECT_TRUE(r.draws().empty());

    EXPECT_EQ(RenderTexture::create(0, 8), nullptr);
    EXPECT_EQ(RenderTexture::create(8, -1), nullptr);
}

TEST_F(RenderTextureNull, UnusableTargetDropsItsDraws) {
    Texture empty; // no pixels: no backend can draw into it
    r.beginFrame();
    EXPECT_FALSE(r.pushRenderTarget(&empty, nullptr));
    Quad q;
    r.drawQuads(a.get(), &q, 1, BlendFunc());
    r.flush();
    r.popRenderTarget();
    r.drawQuads(a.get(), &q, 1, BlendFunc());
    r.endFrame();
    ASSERT_EQ(r.draws().size(), 1u) << "only the draw after the pop";
    EXPECT_EQ(r.draws()[0].target, nullptr);
}
