/*
 * Builds sprite frames; the short form fills in an upright, untrimmed packing and passes it to the
 * full one.
 */
#include "render/SpriteFrame.h"

namespace e2d {

std::shared_ptr<SpriteFrame> SpriteFrame::create(const TexturePtr& texture, const Rect& rect) {
    return create(texture, rect, false, Vec2(), rect.size);
}

std::shared_ptr<SpriteFrame> SpriteFrame::create(const TexturePtr& texture, const Rect& rect,
                                                 bool rotated, const Vec2& offset,
                                                 const Size& originalSize) {
    auto f = std::make_shared<SpriteFrame>();
    f->texture_ = texture;
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // One side that is zero, negative or NaN discards the whole size: 100 x 0 with a 60 x 40
    // rectangle gives 60 x 40.
    f->originalSize_ = originalSize.width > 0.f && originalSize.height > 0.f ? originalSize : rect.size;
    return f;
}

} // namespace e2d
