#include "render/IrrlichtRenderer.h"
#include "DrawCalls.h"

#include "render/GLView.h"
#include "render/SharedAtlas.h"
#include "render/Texture.h"
#include "services/Log.h"

#include <irrlicht/irrlicht.h>

#include <algorithm>
#include <cmath>

namespace e2d {

using namespace irr;

namespace {

constexpr size_t MAX_QUADS_PER_DRAW = 16383; // 4 vertices each within 16-bit indices

video::E_BLEND_FACTOR toIrr(BlendFactor f) {
    switch (f) {
    case BlendFactor::Zero: return video::EBF_ZERO;
    case BlendFactor::One: return video::EBF_ONE;
    case BlendFactor::SrcColor: return video::EBF_SRC_COLOR;
    case BlendFactor::OneMinusSrcColor: return video::EBF_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SrcAlpha: return video::EBF_SRC_ALPHA;
    case BlendFactor::OneMinusSrcAlpha: return video::EBF_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DstAlpha: return video::EBF_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return video::EBF_ONE_MINUS_DST_ALPHA;
    case BlendFactor::DstColor: return video::EBF_DST_COLOR;
    case BlendFactor::OneMinusDstColor: return video::EBF_ONE_MINUS_DST_COLOR;
    }
    return video::EBF_ONE;
}

Vec2 perAxis(const Vec2& a, const Vec2& b) { return Vec2(a.x * b.x, a.y * b.y); }

} // namespace

IrrlichtRenderer::IrrlichtRenderer(GLView& view) : view_(view) {
    white_ = std::make_unique<Texture>();
    const uint8_t white[4] = {255, 255, 255, 255};
    white_->initWithData(white, 4, Texture::PixelFormat::RGBA8888, 1, 1);
    white_->setAliasTexParameters();
    targets_.push_back(screenTarget());

    // What every 2D draw shares; the draws fill in texture, filter and blend.
    material_ = std::make_unique<video::SMaterial>();
    video::SMaterial& m = *material_;
    m.Lighting = false;
    m.ZWriteEnable = false;
    m.BackfaceCulling = false;
    m.FrontfaceCulling = false;
    m.FogEnable = false;
    m.AntiAliasing = video::EAAM_OFF;
    m.TextureLayer[0].TrilinearFilter = false;
    m.TextureLayer[0].AnisotropicFilter = 0;
    m.TextureLayer[0].TextureWrapU = video::ETC_CLAMP_TO_EDGE;
    m.TextureLayer[0].TextureWrapV = video::ETC_CLAMP_TO_EDGE;
    if (view_.getDriverKind() != GLView::DriverKind::OpenGL) m.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    if (view_.getDriverKind() == GLView::DriverKind::Burnings) {
        // White at every alpha, texel i having alpha i (two rows: a one-row texture is not
        // sampled reliably).
        std::vector<uint8_t> ramp(256 * 2 * 4, 255);
        for (size_t i = 0; i < 256 * 2; ++i) ramp[i * 4 + 3] = static_cast<uint8_t>(i % 256);
        alphaRamp_ = std::make_unique<Texture>();
        alphaRamp_->initWithData(ramp.data(), ramp.size(), Texture::PixelFormat::RGBA8888, 256, 2);
        alphaRamp_->setAliasTexParameters();
    }
    useSharedWhite();
}

void IrrlichtRenderer::useSharedWhite() {
    SharedAtlas& atlas = SharedAtlas::getInstance();
    if (whitePage_ != atlas.whitePage()) {
        whitePage_ = atlas.whitePage();
        whitePageUv_ = atlas.whiteUv();
        setWhiteTexel(whitePage_.get(), whitePageUv_);
    }
}

IrrlichtRenderer::~IrrlichtRenderer() = default;

IrrlichtRenderer::Target IrrlichtRenderer::screenTarget() const {
    Target t;
    t.texture = view_.getFrameTarget();
    t.points = view_.getDesignResolutionSize();
    t.pixels = view_.getFrameSize();
    return t;
}

void IrrlichtRenderer::onBeginFrame() {
    targets_.clear();
    targets_.push_back(screenTarget());
    scissor_.reset();
    materialSet_ = viewSet_ = false;
    useSharedWhite();
    view_.beginFrame();
}

void IrrlichtRenderer::onEndFrame() {
    video::IVideoDriver* driver = view_.getVideoDriver();
    if (driver) {
        // Leave the driver with its whole viewport for whoever draws next.
        while (targets_.size() > 1) popRenderTarget();
        scissor_.reset();
        const Target& t = targets_.back();
        driver->setViewPort(core::recti(0, 0, static_cast<s32>(t.pixels.width),
                                        static_cast<s32>(t.pixels.height)));
    }
    viewSet_ = false;
    view_.endFrame();
}

void IrrlichtRenderer::onClear(const Color4F& c, bool depth) {
    video::IVideoDriver* driver = view_.getVideoDriver();
    if (!driver || targets_.back().dropping) return;
    auto byte = [](float v) { return static_cast<u32>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    video::SColor colour(byte(c.a), byte(c.r), byte(c.g), byte(c.b));
    driver->setRenderTarget(targets_.back().texture, true, depth, colour);
    viewSet_ = false; // setting a target resets the driver's viewport
}

void IrrlichtRenderer::onSetScissor(const Rect* rect) {
    if (rect)
        scissor_ = *rect;
    else
        scissor_.reset();
    viewSet_ = false;
}

bool IrrlichtRenderer::pushRenderTarget(Texture* target, const Color4F* clear) {
    video::IVideoDriver* driver = view_.getVideoDriver();
    video::ITexture* tex =
        driver && target && target->isRenderTarget() ? target->getDeviceTexture() : nullptr;
    targets_.back().scissor = scissor_;
    scissor_.reset();
    viewSet_ = false;
    Target t;
    if (!tex) {
        t.dropping = true;
        targets_.push_back(t);
        return false;
    }
    t.texture = tex;
    t.points = target->getContentSize();
    t.pixels = t.points;
    targets_.push_back(t);
    if (clear) {
        auto byte = [](float v) { return static_cast<u32>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
        driver->setRenderTarget(tex, true, true,
                                video::SColor(byte(clear->a), byte(clear->r), byte(clear->g), byte(clear->b)));
    } else {
        driver->setRenderTarget(tex, false, false);
    }
    return true;
}

void IrrlichtRenderer::popRenderTarget() {
    if (targets_.size() <= 1) return;
    const bool wasDropping = targets_.back().dropping;
    targets_.pop_back();
    scissor_ = targets_.back().scissor;
    viewSet_ = false;
    video::IVideoDriver* driver = view_.getVideoDriver();
    if (driver && !wasDropping) driver->setRenderTarget(targets_.back().texture, false, false);
}

void IrrlichtRenderer::onCustomCommand() {
    if (view_.getVideoDriver()) applyView();
    viewSet_ = false;
}

bool IrrlichtRenderer::applyView() {
    video::IVideoDriver* driver = view_.getVideoDriver();
    const Target& t = targets_.back();
    if (t.dropping || t.points.width <= 0.f || t.points.height <= 0.f) return false;
    const float sx = t.pixels.width / t.points.width;
    const float sy = t.pixels.height / t.points.height;

    // The clip in whole pixels (origin bottom left), then back in points so that the
    // projection and the viewport agree exactly.
    float px0 = 0.f, py0 = 0.f, px1 = t.pixels.width, py1 = t.pixels.height;
    if (scissor_) {
        px0 = std::max(px0, std::round(scissor_->getMinX() * sx));
        py0 = std::max(py0, std::round(scissor_->getMinY() * sy));
        px1 = std::min(px1, std::round(scissor_->getMaxX() * sx));
        py1 = std::min(py1, std::round(scissor_->getMaxY() * sy));
        if (px1 <= px0 || py1 <= py0) return false;
    }
    const s32 top = static_cast<s32>(t.pixels.height - py1);
    driver->setViewPort(core::recti(static_cast<s32>(px0), top, static_cast<s32>(px1),
                                    static_cast<s32>(t.pixels.height - py0)));

    const float x0 = px0 / sx, y0 = py0 / sy, w = (px1 - px0) / sx, h = (py1 - py0) / sy;
    core::matrix4 proj;
    proj.buildProjectionMatrixOrthoLH(w, h, 0.f, 1.f);
    core::matrix4 viewM;
    viewM.setTranslation(core::vector3df(-(x0 + w * 0.5f), -(y0 + h * 0.5f), 0.f));
    driver->setTransform(video::ETS_PROJECTION, proj);
    driver->setTransform(video::ETS_VIEW, viewM);
    driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
    return true;
}

void IrrlichtRenderer::applyMaterial(video::ITexture* tex, bool bilinear, const BlendFunc& blend) {
    const bool openGL = view_.getDriverKind() == GLView::DriverKind::OpenGL;
    // Burnings draws every blend the same way.
    if (cacheState_ && materialSet_ && materialTexture_ == tex && materialBilinear_ == bilinear &&
        (!openGL || materialBlend_ == blend))
        return;
    video::SMaterial& m = *material_;
    m.ZBuffer = depthTest_ ? video::ECFN_LESSEQUAL : video::ECFN_NEVER;
    m.setTexture(0, tex);
    m.TextureLayer[0].BilinearFilter = bilinear;
    if (openGL) {
        m.MaterialType = video::EMT_ONETEXTURE_BLEND;
        m.MaterialTypeParam = video::pack_textureBlendFunc(
            toIrr(blend.src), toIrr(blend.dst), video::EMFN_MODULATE_1X,
            video::EAS_TEXTURE | video::EAS_VERTEX_COLOR);
    }
    view_.getVideoDriver()->setMaterial(m);
    materialSet_ = true;
    materialTexture_ = tex;
    materialBilinear_ = bilinear;
    materialBlend_ = blend;
}

void IrrlichtRenderer::onDrawQuads(Texture* texture, const Quad* quads, size_t count,
                                   const BlendFunc& blend) {
    const QuadRun run{quads, count};
    drawRuns(texture, &run, 1, blend);
}

void IrrlichtRenderer::onDrawQuadRuns(Texture* texture, const QuadRun* runs, size_t runCount,
                                      size_t /*total*/, const BlendFunc& blend) {
    drawRuns(texture, runs, runCount, blend);
}

void IrrlichtRenderer::drawRuns(Texture* texture, const QuadRun* runs, size_t runCount,
                                const BlendFunc& blend) {
    video::IVideoDriver* driver = view_.getVideoDriver();
    if (!driver || runCount == 0) return;
    Texture* source = texture && texture->isValid() ? texture : white_.get();
    video::ITexture* tex = source->getDeviceTexture();
    if (!tex) {
        source = white_.get();
        tex = source->getDeviceTexture();
    }
    if (!cacheState_ || !viewSet_) {
        viewDrawable_ = applyView();
        viewSet_ = true;
    }
    if (!viewDrawable_) return;
    applyMaterial(tex, source->isAntiAlias(), blend);
    video::ITexture* ramp = alphaRamp_ ? alphaRamp_->getDeviceTexture() : nullptr;

    const Vec2 uvScale = source->getUvScale();
    const bool flip = source->isFlippedVertically();
    auto deviceUv = [&](const QuadVertex& q) {
        return Vec2(q.uv.x * uvScale.x, (flip ? 1.f - q.uv.y : q.uv.y) * uvScale.y);
    };
    // Burnings samples each pixel at its top-left corner, with texel centres on whole texel
    // coordinates, where GL samples pixel centres with texel centres half a texel in: the
    // same only at one texel per pixel. Moving a quad's texture coordinates by half a pixel's
    // worth of its own mapping, less half a texel, makes Burnings sample what GL samples, so a
    // stretched picture neither shifts nor wraps around at its right and bottom edges.
    const bool burnings = view_.getDriverKind() == GLView::DriverKind::Burnings;
    const core::dimension2du texSize = tex->getSize();
    const Vec2 texels(static_cast<float>(std::max(1u, texSize.Width)),
                      static_cast<float>(std::max(1u, texSize.Height)));
    const Target& target = targets_.back();
    const Vec2 pixelsPerPoint(target.pixels.width / target.points.width,
                              target.pixels.height / target.points.height);
    auto samplingOffset = [&](const Quad& q) {
        const Vec2 p0 = q.bl.position, t0 = deviceUv(q.bl);
        const Vec2 e1 = perAxis(q.br.position - p0, pixelsPerPoint);
        const Vec2 e2 = perAxis(q.tl.position - p0, pixelsPerPoint);
        const float det = e1.x * e2.y - e1.y * e2.x;
        if (std::fabs(det) < 1e-6f) return Vec2();
        const Vec2 t1 = perAxis(deviceUv(q.br) - t0, texels);
        const Vec2 t2 = perAxis(deviceUv(q.tl) - t0, texels);
        // The screen step (+0.5, -0.5) pixel (right and down, y up) in the quad's own axes.
        const float a = 0.5f * (e2.y + e2.x) / det;
        const float b = -0.5f * (e1.y + e1.x) / det;
        return Vec2((t1.x * a + t2.x * b - 0.5f) / texels.x, (t1.y * a + t2.y * b - 0.5f) / texels.y);
    };
    auto put = [&](video::S3DVertex& out, const QuadVertex& q, const Vec2& offset) {
        const Vec2 uv = deviceUv(q) + offset;
        out.Pos.set(q.position.x, q.position.y, 0.5f);
        out.Normal.set(0.f, 0.f, -1.f);
        out.Color.set(q.color.a, q.color.r, q.color.g, q.color.b);
        out.TCoords.set(uv.x, uv.y);
    };
    // Burnings ignores vertex alpha; a quad that is wholly transparent (a node faded out) is
    // left out there so it does not show at full strength.
    auto invisible = [&](const Quad& q) {
        return burnings && q.bl.color.a == 0 && q.br.color.a == 0 && q.tl.color.a == 0 && q.tr.color.a == 0;
    };
    // A translucent untextured quad (a dialog's dimmed backdrop) is drawn there from the alpha
    // ramp instead, each corner at the texel of its own alpha, which Burnings does blend by.
    const bool whiteSource = source == white_.get() || source == whitePage_.get();
    auto translucentFlat = [&](const Quad& q) {
        if (!ramp || !whiteSource) return false;
        if (source == whitePage_.get() &&
            !(q.bl.uv == whitePageUv_ && q.br.uv == whitePageUv_ && q.tl.uv == whitePageUv_ && q.tr.uv == whitePageUv_))
            return false;
        return q.bl.color.a < 255 || q.br.color.a < 255 || q.tl.color.a < 255 || q.tr.color.a < 255;
    };
    auto putRamp = [&](video::S3DVertex& out, const QuadVertex& q) {
        out.Pos.set(q.position.x, q.position.y, 0.5f);
        out.Normal.set(0.f, 0.f, -1.f);
        out.Color.set(255, q.color.r, q.color.g, q.color.b);
        out.TCoords.set(q.color.a / 256.f, 0.f); // Burnings' texel centres lie on whole texels
    };
    bool onRamp = false;

    // Burnings blits a picture several times faster than it fills the same pixels with
    // triangles. An untinted quad drawn one texel to a pixel at whole pixels comes out the same
    // either way (each pixel takes its texel, blended by the texel's alpha: Burnings draws a
    // triangle's vertex alpha as full too), so such a quad is blitted there, clipped here to the
    // scissor, which the blitter does not know. Only into the frame, which is shown opaque: the
    // blitter writes the texel's alpha into the target where triangles write full alpha, and a
    // render texture is drawn again by its alpha.
    const float targetHeight = target.pixels.height;
    const bool intoFrame = targets_.size() == 1;
    core::recti blitClip(0, 0, static_cast<s32>(target.pixels.width), static_cast<s32>(targetHeight));
    if (scissor_) {
        const float left = std::round(scissor_->getMinX() * pixelsPerPoint.x);
        const float right = std::round(scissor_->getMaxX() * pixelsPerPoint.x);
        const float bottom = std::round(scissor_->getMinY() * pixelsPerPoint.y);
        const float top = std::round(scissor_->getMaxY() * pixelsPerPoint.y);
        blitClip.clipAgainst(core::recti(static_cast<s32>(left), static_cast<s32>(targetHeight - top),
                                         static_cast<s32>(right), static_cast<s32>(targetHeight - bottom)));
    }
    auto whole = [](float v, int& out) {
        const float r = std::round(v);
        if (std::fabs(v - r) > 1e-3f) return false;
        out = static_cast<int>(r);
        return true;
    };
    auto untinted = [](const QuadVertex& v) { return v.color.r == 255 && v.color.g == 255 && v.color.b == 255; };
    auto blitRect = [&](const Quad& q, core::recti& dst, core::recti& src) {
        // The blitter tests no depth either.
        if (!burnings || !intoFrame || depthTest_) return false;
        if (!untinted(q.bl) || !untinted(q.br) || !untinted(q.tl) || !untinted(q.tr)) return false;
        if (q.bl.position.x != q.tl.position.x || q.br.position.x != q.tr.position.x ||
            q.bl.position.y != q.br.position.y || q.tl.position.y != q.tr.position.y)
            return false;
        const Vec2 uvTl = deviceUv(q.tl), uvBr = deviceUv(q.br), uvBl = deviceUv(q.bl), uvTr = deviceUv(q.tr);
        if (uvBl.x != uvTl.x || uvTr.x != uvBr.x || uvTl.y != uvTr.y || uvBl.y != uvBr.y) return false;
        int x0, x1, y0, y1, u0, u1, v0, v1;
        if (!whole(q.bl.position.x * pixelsPerPoint.x, x0) || !whole(q.br.position.x * pixelsPerPoint.x, x1) ||
            !whole(targetHeight - q.tl.position.y * pixelsPerPoint.y, y0) ||
            !whole(targetHeight - q.bl.position.y * pixelsPerPoint.y, y1) || !whole(uvTl.x * texels.x, u0) ||
            !whole(uvBr.x * texels.x, u1) || !whole(uvTl.y * texels.y, v0) || !whole(uvBr.y * texels.y, v1))
            return false;
        // One texel to a pixel, neither mirrored nor outside the texture.
        if (x1 <= x0 || y1 <= y0 || u1 - u0 != x1 - x0 || v1 - v0 != y1 - y0) return false;
        if (u0 < 0 || v0 < 0 || u1 > static_cast<int>(texSize.Width) || v1 > static_cast<int>(texSize.Height))
            return false;
        dst = core::recti(x0, y0, x1, y1);
        dst.clipAgainst(blitClip);
        src = core::recti(u0 + dst.UpperLeftCorner.X - x0, v0 + dst.UpperLeftCorner.Y - y0,
                          u0 + dst.LowerRightCorner.X - x0, v0 + dst.LowerRightCorner.Y - y0);
        return true;
    };

    // The vertices of up to MAX_QUADS_PER_DRAW quads at a time, drawn with the one index list
    // every batch shares: (bl, br, tl) and (tl, br, tr) of each quad.
    size_t quads = 0;
    auto drawVertices = [&]() {
        if (quads == 0) return;
        if (indices_.size() < quads * 6) {
            const size_t have = indices_.size() / 6;
            indices_.resize(quads * 6);
            for (size_t k = have; k < quads; ++k) {
                const uint16_t base = static_cast<uint16_t>(k * 4);
                uint16_t* idx = &indices_[k * 6];
                idx[0] = base;
                idx[1] = static_cast<uint16_t>(base + 1);
                idx[2] = static_cast<uint16_t>(base + 2);
                idx[3] = static_cast<uint16_t>(base + 2);
                idx[4] = static_cast<uint16_t>(base + 1);
                idx[5] = static_cast<uint16_t>(base + 3);
            }
        }
        irrext::countDrawCall();
        driver->drawVertexPrimitiveList(vertices_.data(), static_cast<u32>(quads * 4), indices_.data(),
                                        static_cast<u32>(quads * 2), video::EVT_STANDARD,
                                        scene::EPT_TRIANGLES, video::EIT_16BIT);
        quads = 0;
    };
    for (size_t r = 0; r < runCount; ++r) {
        for (size_t i = 0; i < runs[r].count; ++i) {
            const Quad& q = runs[r].quads[i];
            if (invisible(q)) continue;
            const bool flat = translucentFlat(q);
            core::recti dst, src;
            if (!flat && blitRect(q, dst, src)) {
                drawVertices();
                if (dst.getWidth() > 0 && dst.getHeight() > 0) {
                    irrext::countDrawCall();
                    driver->draw2DImage(tex, dst, src, nullptr, nullptr, true);
                }
                continue;
            }
            if (flat != onRamp) {
                drawVertices();
                onRamp = !onRamp;
                if (onRamp)
                    applyMaterial(ramp, false, blend);
                else
                    applyMaterial(tex, source->isAntiAlias(), blend);
            }
            if (quads == MAX_QUADS_PER_DRAW) drawVertices();
            if (vertices_.size() < (quads + 1) * 4) vertices_.resize(std::max<size_t>(64, vertices_.size() * 2));
            video::S3DVertex* v = &vertices_[quads * 4];
            if (onRamp) {
                putRamp(v[0], q.bl);
                putRamp(v[1], q.br);
                putRamp(v[2], q.tl);
                putRamp(v[3], q.tr);
            } else {
                const Vec2 offset = burnings ? samplingOffset(q) : Vec2();
                put(v[0], q.bl, offset);
                put(v[1], q.br, offset);
                put(v[2], q.tl, offset);
                put(v[3], q.tr, offset);
            }
            ++quads;
        }
    }
    drawVertices();
}

} // namespace e2d
