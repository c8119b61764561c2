/*
 * Turns a texture, a rectangle in it and a trim offset into one tinted quad for the renderer. The
 * factories take a texture or frame, looked up in a cache when given a name, and build on the
 * plain create(), so their sprites are anchored at the centre. The setters change rectangle,
 * rotation, offset and content size together, because makeQuad() combines them to find the corners
 * and texture coordinates. draw() leaves early when there is nothing to show.
 */
#include "render/Sprite.h"

#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "services/Log.h"

#include <utility>

namespace e2d {

// Writes `out` only when it answers true, so a caller's factor survives an unknown number.
bool blendFactorFromGL(unsigned gl, BlendFactor& out) {
    switch (gl) {
    case 0: out = BlendFactor::Zero; return true;
    case 1: out = BlendFactor::One; return true;
    case 0x0300: out = BlendFactor::SrcColor; return true;
    case 0x0301: out = BlendFactor::OneMinusSrcColor; return true;
    case 0x0302: out = BlendFactor::SrcAlpha; return true;
    case 0x0303: out = BlendFactor::OneMinusSrcAlpha; return true;
    case 0x0304: out = BlendFactor::DstAlpha; return true;
    case 0x0305: out = BlendFactor::OneMinusDstAlpha; return true;
    case 0x0306: out = BlendFactor::DstColor; return true;
    case 0x0307: out = BlendFactor::OneMinusDstColor; return true;
    default: return false;
    }
}

// Both factors go into a local first, so a good source with a bad destination changes nothing. For
// example (770, 771) is 0x0302 and 0x0303: SrcAlpha and OneMinusSrcAlpha.
bool Sprite::setBlendFunc(unsigned glSrc, unsigned glDst) {
    BlendFunc b;
    if (!blendFactorFromGL(glSrc, b.src) || !blendFactorFromGL(glDst, b.dst)) {
        engineLog("sprite: blend function (%u, %u) is not a GL blend", glSrc, glDst);
        return false;
    }
    blend_ = b;
    return true;
}

SpritePtr Sprite::create() {
    auto s = std::make_shared<Sprite>();
    s->setAnchorPoint(Vec2(0.5f, 0.5f));
    return s;
}

SpritePtr Sprite::create(const std::string& filename) {
    TexturePtr t = TextureCache::getInstance()->addImage(filename);
    return t ? createWithTexture(t) : nullptr;
}

SpritePtr Sprite::create(const std::string& filename, const Rect& rect) {
    TexturePtr t = TextureCache::getInstance()->addImage(filename);
    return t ? createWithTexture(t, rect) : nullptr;
}

SpritePtr Sprite::createWithTexture(const TexturePtr& texture) {
    if (!texture) return nullptr;
    return createWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
}

SpritePtr Sprite::createWithTexture(const TexturePtr& texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    auto s = create();
    s->texture_ = texture;
    s->setTextureRect(rect, rotated, rect.size);
    return s;
}

SpritePtr Sprite::createWithSpriteFrame(const SpriteFramePtr& frame) {
    if (!frame) return nullptr;
    auto s = create();
    s->setSpriteFrame(frame);
    return s;
}

SpritePtr Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFramePtr frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        engineLog("sprite: no sprite frame \"%s\"", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

void Sprite::setTexture(const TexturePtr& texture) {
    texture_ = texture;
    // A kept rectangle also keeps its rotation, offset and content size, which suits swapping in a
    // texture of the same layout. The overload taking a file name differs: it resets to the whole
    // picture each time.
    if (texture_ && (rect_.size.width <= 0.f || rect_.size.height <= 0.f))
        setTextureRect(Rect(Vec2(), texture_->getContentSize()));
}

bool Sprite::setTexture(const std::string& filename) {
    TexturePtr t = TextureCache::getInstance()->addImage(filename);
    if (!t) return false;
    texture_ = t;
    setTextureRect(Rect(Vec2(), t->getContentSize()));
    return true;
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    rect_ = rect;
    rotated_ = rotated;
    // A rectangle set directly carries no trim offset. One left from an earlier frame would shift
    // the quad, so it is cleared and the rectangle sits centred in the untrimmed size.
    frameOffset_ = Vec2();
    setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(const SpriteFramePtr& frame) {
    // A null frame is ignored and the sprite goes on showing what it had.
    if (!frame) return;
    texture_ = frame->getTexture();
    rect_ = frame->getRect();
    rotated_ = frame->isRotated();
    frameOffset_ = frame->getOffset();
    // The content size is the untrimmed one, so frames of an animation trimmed differently keep
    // the same anchor and layout.
    setContentSize(frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFramePtr frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        engineLog("sprite: no sprite frame \"%s\"", name.c_str());
        return false;
    }
    setSpriteFrame(frame);
    return true;
}

SpriteFramePtr Sprite::getSpriteFrame() const {
    // The untrimmed size is read from the node, so a content size changed after the frame was set
    // ends up in the new frame.
    return SpriteFrame::create(texture_, rect_, rotated_, frameOffset_, getContentSize());
}

bool Sprite::isFrameDisplayed(const SpriteFramePtr& frame) const {
    // Compares texture and rectangle, not the frame pointer, since getSpriteFrame() builds a new
    // object at each call. Rotation and offset are not compared.
    return frame && frame->getTexture() == texture_ && frame->getRect() == rect_;
}

Quad Sprite::makeQuad(const AffineTransform& world) const {
    const Size content = getContentSize();
    const float w = rect_.size.width, h = rect_.size.height;
    // Where the (possibly trimmed) rectangle sits inside the content.
    float x0 = (content.width - w) * 0.5f + frameOffset_.x;
    // Content 100 x 80 with a 60 x 40 rectangle and offset (10, -5) gives x0 = 20 + 10 = 30 and y0
    // = 20 - 5 = 15. Mirrored in x, the left edge becomes 100 - 30 - 60 = 10, so the trimmed
    // margins swap sides too.
    float y0 = (content.height - h) * 0.5f + frameOffset_.y;
    if (flippedX_) x0 = content.width - x0 - w;
    if (flippedY_) y0 = content.height - y0 - h;
    const float x1 = x0 + w, y1 = y0 + h;

    Quad q;
    q.bl.position = world.apply(Vec2(x0, y0));
    q.br.position = world.apply(Vec2(x1, y0));
    q.tl.position = world.apply(Vec2(x0, y1));
    q.tr.position = world.apply(Vec2(x1, y1));

    // Without a texture the divisor is 1, which avoids dividing by zero.
    const float tw = texture_ ? static_cast<float>(texture_->getPixelsWide()) : 1.f;
    const float th = texture_ ? static_cast<float>(texture_->getPixelsHigh()) : 1.f;
    if (rotated_) {
        // Stored turned 90 degrees clockwise: h wide and w high in the sheet.
        const float l = rect_.origin.x / tw, r = (rect_.origin.x + h) / tw;
        // Width and height trade places here: an upright 60 x 40 frame at (100, 50) covers x 100
        // to 140 and y 50 to 110 in the sheet. The clockwise turn puts its upright top left at the
        // sheet's top right, hence (r, t) for tl.
        const float t = rect_.origin.y / th, b = (rect_.origin.y + w) / th;
        q.tl.uv = Vec2(r, t);
        q.tr.uv = Vec2(r, b);
        q.br.uv = Vec2(l, b);
        q.bl.uv = Vec2(l, t);
    } else {
        // Texture v grows downwards while node y grows upwards, so the bottom corners take the
        // larger v.
        const float l = rect_.origin.x / tw, r = (rect_.origin.x + w) / tw;
        const float t = rect_.origin.y / th, b = (rect_.origin.y + h) / th;
        q.bl.uv = Vec2(l, b);
        q.br.uv = Vec2(r, b);
        q.tl.uv = Vec2(l, t);
        q.tr.uv = Vec2(r, t);
    }
    // Mirroring swaps the coordinates between corners of the upright quad, so it works the same
    // for rotated frames.
    if (flippedX_) {
        std::swap(q.bl.uv, q.br.uv);
        std::swap(q.tl.uv, q.tr.uv);
    }
    if (flippedY_) {
        std::swap(q.bl.uv, q.tl.uv);
        std::swap(q.br.uv, q.tr.uv);
    }

    const Color4B colour(getDisplayedColor(), getDisplayedOpacity());
    q.bl.color = q.br.color = q.tl.color = q.tr.color = colour;
    return q;
}

void Sprite::copySpecialProperties(const Node& source) {
    const auto* from = dynamic_cast<const Sprite*>(&source);
    // A source of another node type leaves this sprite as it is.
    if (!from) return;
    texture_ = from->texture_;
    rect_ = from->rect_;
    rotated_ = from->rotated_;
    frameOffset_ = from->frameOffset_;
    flippedX_ = from->flippedX_;
    flippedY_ = from->flippedY_;
    blend_ = from->blend_;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    if (!texture_ || !texture_->isValid() || rect_.size.width <= 0.f || rect_.size.height <= 0.f)
        return;
    // The quad lives on the stack, so the pointer given to the renderer is good only during this
    // call.
    Quad q = makeQuad(world);
    renderer.drawQuads(texture_.get(), &q, 1, blend_, getGlobalZOrder());
}

} // namespace e2d
