#pragma once
// The shared director fixture with a recording renderer, pictures registered by name in
// the texture and sprite-frame caches, and helpers to inject touches and run frames.

#include "EngineFixtures.h"

#include "base/EventDispatcher.h"
#include "render/Image.h"
#include "render/NullRenderer.h"
#include "render/SpriteFrame.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"
#include "render/TextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace widgettest {

class WidgetFixture : public vxtest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        director->setRenderer(&renderer);
    }
    void TearDown() override {
        DirectorFixture::TearDown();
        e2d::SpriteFrameCache::getInstance()->removeSpriteFrames();
        e2d::TextureCache::getInstance()->removeAllTextures();
    }

    // A solid w x h texture kept in the texture cache under `name` (so widgets load it as a
    // file) and in the sprite-frame cache under the same name.
    e2d::TexturePtr picture(const std::string& name, int w, int h,
                            const e2d::Color4B& colour = {255, 255, 255, 255}) {
        e2d::Image image;
        EXPECT_TRUE(image.initWithColor(w, h, colour));
        auto t = e2d::Texture::create();
        EXPECT_TRUE(t->initWithImage(image));
        e2d::TextureCache::getInstance()->addTexture(t, name);
        e2d::SpriteFrameCache::getInstance()->addSpriteFrame(
            e2d::SpriteFrame::create(t, e2d::Rect(0, 0, float(w), float(h))), name);
        return t;
    }

    void touch(e2d::TouchPhase phase, const e2d::Vec2& p, int id = 1) {
        director->getEventDispatcher()->dispatchTouch(phase, id, p);
    }
    void tap(const e2d::Vec2& p) {
        touch(e2d::TouchPhase::Began, p);
        touch(e2d::TouchPhase::Ended, p);
    }
    // Runs one frame and returns what it drew.
    std::vector<e2d::NullRenderer::Draw> drawFrame() {
        renderer.reset();
        director->advance(1.f / 30.f);
        return renderer.draws();
    }

    e2d::NullRenderer renderer;
};

// The bounding box of a quad's corners.
inline e2d::Rect quadBounds(const e2d::Quad& q) {
    float x0 = std::min({q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x});
    float x1 = std::max({q.bl.position.x, q.br.position.x, q.tl.position.x, q.tr.position.x});
    float y0 = std::min({q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y});
    float y1 = std::max({q.bl.position.y, q.br.position.y, q.tl.position.y, q.tr.position.y});
    return e2d::Rect(x0, y0, x1 - x0, y1 - y0);
}

inline void expectRect(const e2d::Rect& got, const e2d::Rect& want, const std::string& what = "",
                       float eps = 1e-3f) {
    EXPECT_NEAR(got.origin.x, want.origin.x, eps) << what;
    EXPECT_NEAR(got.origin.y, want.origin.y, eps) << what;
    EXPECT_NEAR(got.size.width, want.size.width, eps) << what;
    EXPECT_NEAR(got.size.height, want.size.height, eps) << what;
}

inline void expectVec(const e2d::Vec2& got, const e2d::Vec2& want, const std::string& what = "",
                      float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps) << what;
    EXPECT_NEAR(got.y, want.y, eps) << what;
}

} // namespace widgettest
