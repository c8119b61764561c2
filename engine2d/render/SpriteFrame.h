#pragma once
// A sprite frame: a rectangle of a texture (usually a sprite sheet) and how it was packed.
//
// `rect` is in pixels of the texture, origin top left. A rotated frame is stored turned 90
// degrees clockwise in the sheet: `rect` then gives its upright size and the sheet holds it as
// rect.height wide and rect.width high at rect.origin. A trimmed frame keeps its untrimmed
// `originalSize`; `offset` is how far the trimmed rectangle's centre sits from the untrimmed
// centre (x right, y up).
//
// Threads: GL thread only.

#include "base/Geometry.h"
#include "render/Texture.h"

#include <memory>

namespace e2d {

class SpriteFrame {
public:
    static std::shared_ptr<SpriteFrame> create(const TexturePtr& texture, const Rect& rect);
    static std::shared_ptr<SpriteFrame> create(const TexturePtr& texture, const Rect& rect,
                                               bool rotated, const Vec2& offset,
                                               const Size& originalSize);

    const TexturePtr& getTexture() const { return texture_; }
    void setTexture(const TexturePtr& texture) { texture_ = texture; }
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    const Size& getOriginalSize() const { return originalSize_; }

private:
    TexturePtr texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

using SpriteFramePtr = std::shared_ptr<SpriteFrame>;

} // namespace e2d
