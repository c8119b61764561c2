/*
 * Collects node draws in a nested pass of the renderer and runs them into an offscreen texture
 * when the pass ends. The backend chosen at begin() is held until end(), which alone touches the
 * render target. Reading back goes through a driver lock for a real target and through the
 * texture's own pixels otherwise.
 */
#include "render/RenderTexture.h"

#include "base/Director.h"
#include "render/Image.h"
#include "render/RenderBackend.h"
#include "services/Log.h"

#include <irrlicht/irrlicht.h>

namespace e2d {

std::shared_ptr<RenderTexture> RenderTexture::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > Image::MAX_SIDE || height > Image::MAX_SIDE) {
        engineLog("render texture: size %dx%d refused", width, height);
        return nullptr;
    }
    auto rt = std::make_shared<RenderTexture>();
    rt->texture_ = Texture::create();
    if (irr::video::IVideoDriver* driver = Texture::boundVideoDriver()) {
        static unsigned long counter = 0;
        const std::string name = "e2d-render-target-" + std::to_string(++counter);
        // A driver without non-power-of-two textures (Burnings) mixes up the rows of a target
        // whose sides are not powers of two: it gets a power-of-two target, of which the picture
        // uses the first width x height pixels (the texture's uv scale says how much).
        const bool npot = driver->queryFeature(irr::video::EVDF_TEXTURE_NPOT);
        // Rounds a side up to a power of two when the driver needs it: 100 becomes 128, while 64
        // stays 64.
        auto side = [npot](int n) {
            irr::u32 s = static_cast<irr::u32>(n);
            if (npot) return s;
            irr::u32 p = 1;
            while (p < s) p <<= 1;
            return p;
        };
        irr::video::ITexture* target = driver->addRenderTargetTexture(
            irr::core::dimension2du(side(width), side(height)), name.c_str(), irr::video::ECF_A8R8G8B8);
        // The texture is told the picture size, not the rounded target size. On refusal the driver
        // still holds the target, so it is removed here.
        if (!target || !rt->texture_->initAsRenderTarget(target, width, height)) {
            engineLog("render texture: the driver gave no %dx%d target", width, height);
            if (target) driver->removeTexture(target);
            return nullptr;
        }
        // Start from transparent black, as a fresh GL texture would not promise.
        driver->setRenderTarget(target, true, true, irr::video::SColor(0, 0, 0, 0));
        // Hands drawing back to the window's frame buffer without clearing what is already there.
        driver->setRenderTarget(nullptr, false, false);
    } else {
        std::vector<uint8_t> clear(static_cast<size_t>(width) * height * 4, 0);
        rt->texture_->initWithData(clear.data(), clear.size(), Texture::PixelFormat::RGBA8888,
                                   width, height);
    }
    rt->sprite_ = Sprite::createWithTexture(rt->texture_);
    // The target is stored bottom row first; the sprite turns it upright.
    rt->sprite_->setFlippedY(rt->texture_->isFlippedVertically());
    rt->addChild(rt->sprite_);
    return rt;
}

// Null when no backend was set and the director's renderer is missing or is not a RenderBackend;
// begin() then opens nothing.
RenderBackend* RenderTexture::backendToUse() const {
    if (backend_) return backend_;
    return dynamic_cast<RenderBackend*>(Director::getInstance()->getRenderer());
}

void RenderTexture::begin() {
    if (open_) {
        engineLog("render texture: begin() while already drawing ignored");
        return;
    }
    RenderBackend* backend = backendToUse();
    if (!backend) {
        engineLog("render texture: no renderer to draw with");
        return;
    }
    open_ = backend;
    open_->beginNestedPass();
}

// The colour is only kept here. end() passes it on with the target, so the clear comes before the
// collected draws.
void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (open_) pendingClear_ = Color4F(r, g, b, a);
}

// With a draw origin of (100, 50), a node at (120, 80) lands at (20, 30) in the picture.
void RenderTexture::drawNode(Node& node) {
    if (!open_) {
        engineLog("render texture: drawNode() outside begin()/end() ignored");
        return;
    }
    node.visit(*open_, AffineTransform::translation(-origin_.x, -origin_.y));
}

// The target must be pushed before the nested pass ends, because ending the pass is what sends its
// draws. The pop is unconditional, as a refused push must be matched too. The clear pointer looks
// into pendingClear_, which is therefore reset only after the last backend call.
void RenderTexture::end() {
    if (!open_) return;
    RenderBackend* backend = open_;
    open_ = nullptr;
    const Color4F* clear = pendingClear_ ? &*pendingClear_ : nullptr;
    if (!backend->pushRenderTarget(texture_.get(), clear))
        engineLog("render texture: the renderer cannot draw into this target; draws dropped");
    // The nested pass is flushed either way so the outer queue comes back intact.
    backend->endNestedPass();
    backend->popRenderTarget();
    pendingClear_.reset();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// Returns false before touching the output when the texture is invalid or the target cannot be
// locked.
bool RenderTexture::readPixels(Image& out) const {
    if (!texture_ || !texture_->isValid()) return false;
    if (!texture_->isRenderTarget()) {
        const auto& px = texture_->getPixels();
        return out.initWithRawData(px.data(), texture_->getPixelsWide(), texture_->getPixelsHigh());
    }
    irr::video::ITexture* target = texture_->getDeviceTexture();
    if (!target) return false;
    const irr::u32* px = static_cast<const irr::u32*>(target->lock(irr::video::ETLM_READ_ONLY));
    if (!px) return false;
    // The pitch is in bytes and a pixel takes four. Rows are stepped by it and not by the picture
    // width, since a 100 pixel wide picture may lie in a 128 pixel wide target.
    const irr::u32 pitch = target->getPitch() / 4;
    const int w = texture_->getPixelsWide(), h = texture_->getPixelsHigh();
    out.initWithColor(w, h, Color4B(0, 0, 0, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const irr::u32 c = px[static_cast<size_t>(y) * pitch + x];
            // The locked words are ARGB with alpha in the top byte: 0x80FF4020 gives red 255,
            // green 64, blue 32, alpha 128.
            out.setPixel(x, y, Color4B((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, (c >> 24) & 0xff));
        }
    target->unlock();
    return true;
}

// A failed read stops here, so no file is written for it.
bool RenderTexture::saveToFile(const std::string& fullPath) const {
    Image image;
    return readPixels(image) && image.saveToFile(fullPath);
}

} // namespace e2d
