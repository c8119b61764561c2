#pragma once
// A node that draws a rectangle of a texture (or a sprite frame) as one quad, tinted by its
// displayed colour and opacity, optionally mirrored.
//
// The content size is the frame's untrimmed size; a trimmed frame's quad sits inside it where
// the frame's offset puts it. The texture rectangle is in texture pixels, origin top left.
// A sprite without a texture (or with an empty rectangle) draws nothing.
//
// Threads: GL thread only.

#include "base/Node.h"
#include "base/Renderer.h"
#include "render/SpriteFrame.h"
#include "render/Texture.h"

#include <memory>
#include <string>

namespace e2d {

// A blend factor from its GL number; false for a number that is not one.
bool blendFactorFromGL(unsigned gl, BlendFactor& out);

class Sprite;
using SpritePtr = std::shared_ptr<Sprite>;

class Sprite : public Node {
public:
    static SpritePtr create();
    // From an image file through the texture cache; null when it cannot be loaded.
    static SpritePtr create(const std::string& filename);
    static SpritePtr create(const std::string& filename, const Rect& rect);
    static SpritePtr createWithTexture(const TexturePtr& texture);
    static SpritePtr createWithTexture(const TexturePtr& texture, const Rect& rect,
                                       bool rotated = false);
    static SpritePtr createWithSpriteFrame(const SpriteFramePtr& frame);
    // From the sprite-frame cache; null when no frame has that name.
    static SpritePtr createWithSpriteFrameName(const std::string& name);

    // Keeps the texture rectangle unless it is empty (then the whole texture).
    void setTexture(const TexturePtr& texture);
    // Through the texture cache; false (sprite unchanged) when it cannot be loaded.
    bool setTexture(const std::string& filename);
    const TexturePtr& getTexture() const { return texture_; }

    // Sets the rectangle and makes the content size its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }
    const Vec2& getOffsetPosition() const { return frameOffset_; }

    void setSpriteFrame(const SpriteFramePtr& frame);
    // From the sprite-frame cache; false (unchanged) when no frame has that name.
    bool setSpriteFrame(const std::string& name);
    // The frame the sprite shows now (a new frame built from its state).
    SpriteFramePtr getSpriteFrame() const;
    bool isFrameDisplayed(const SpriteFramePtr& frame) const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    // The same in GL numbering (GL_ONE 1, GL_ZERO 0, GL_SRC_ALPHA 770, GL_DST_ALPHA 772, ...);
    // an unknown value is logged and leaves the blend as it was.
    bool setBlendFunc(unsigned glSrc, unsigned glDst);
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The quad this sprite draws under `world` (content space -> world space).
    Quad makeQuad(const AffineTransform& world) const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    // Clones are sprites showing the same texture rectangle, mirrored and blended alike.
    NodePtr createCloneInstance() const override { return std::make_shared<Sprite>(); }
    void copySpecialProperties(const Node& source) override;

private:
    TexturePtr texture_;
    Rect rect_;
    bool rotated_ = false;
    Vec2 frameOffset_; // the frame's offset (trimmed centre from untrimmed centre)
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_;
};

} // namespace e2d
