/*
 * Feeds a picture and its cap insets into a NineSlice member and has that slice draw over the
 * node's content size. The factories create an empty sprite and run an init method on it, handing
 * back null when that fails. Both init methods and setSpriteFrame end in setRegion, which replaces
 * picture, insets and size together, so a preferred size has to be set after the picture.
 */
#include "ui/Scale9Sprite.h"

namespace e2d::ui {

Scale9Sprite::Scale9Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    slice_.setScale9Enabled(true);
}

Scale9SpritePtr Scale9Sprite::create() { return std::make_shared<Scale9Sprite>(); }

Scale9SpritePtr Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    auto s = create();
    // On failure the half-made sprite is dropped with its last shared pointer, so the caller gets
    // null, not an empty sprite.
    return s->initWithFile(file, capInsets) ? s : nullptr;
}

Scale9SpritePtr Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                        const Rect& capInsets) {
    auto s = create();
    return s->initWithSpriteFrameName(name, capInsets) ? s : nullptr;
}

Scale9SpritePtr Scale9Sprite::createWithSpriteFrame(const SpriteFramePtr& frame,
                                                    const Rect& capInsets) {
    // setSpriteFrame ignores a null frame without telling, so the check has to be here for the
    // result to be null.
    if (!frame) return nullptr;
    auto s = create();
    s->setSpriteFrame(frame, capInsets);
    return s;
}

void Scale9Sprite::setRegion(const TextureRegion& region, const Rect& capInsets) {
    slice_.setRegion(region);
    slice_.setCapInsets(capInsets);
    setContentSize(slice_.getOriginalSize());
}

bool Scale9Sprite::initWithFile(const std::string& file, const Rect& capInsets) {
    TextureRegion r;
    // Loads into a local region first: when that fails, the current picture, insets and size stay
    // as they were.
    if (!TextureRegion::load(file, false, r)) return false;
    setRegion(r, capInsets);
    return true;
}

bool Scale9Sprite::initWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    TextureRegion r;
    if (!TextureRegion::load(name, true, r)) return false;
    setRegion(r, capInsets);
    return true;
}

void Scale9Sprite::setSpriteFrame(const SpriteFramePtr& frame, const Rect& capInsets) {
    if (!frame) return;
    setRegion(TextureRegion::fromFrame(frame), capInsets);
}

// Moves the left cut and keeps the right one. Starting from the effective insets turns the default
// middle third into explicit numbers. Region width 30, insets x 10 and width 10: right is 10, so v
// = 5 gives x 5 and width 15.
void Scale9Sprite::setInsetLeft(float v) {
    Rect in = slice_.effectiveInsets();
    const float right = slice_.getRegion().rect.size.width - in.getMaxX();
    slice_.setCapInsets(Rect(v, in.origin.y, slice_.getRegion().rect.size.width - v - right,
                             in.size.height));
}

void Scale9Sprite::setInsetTop(float v) {
    Rect in = slice_.effectiveInsets();
    const float bottom = slice_.getRegion().rect.size.height - in.getMaxY();
    slice_.setCapInsets(Rect(in.origin.x, v, in.size.width,
                             slice_.getRegion().rect.size.height - v - bottom));
}

// The left cut stays, so only the width changes: region width 30, x 10 and v = 4 give a width of
// 16.
void Scale9Sprite::setInsetRight(float v) {
    Rect in = slice_.effectiveInsets();
    slice_.setCapInsets(Rect(in.origin.x, in.origin.y,
                             slice_.getRegion().rect.size.width - in.origin.x - v, in.size.height));
}

void Scale9Sprite::setInsetBottom(float v) {
    Rect in = slice_.effectiveInsets();
    slice_.setCapInsets(Rect(in.origin.x, in.origin.y, in.size.width,
                             slice_.getRegion().rect.size.height - in.origin.y - v));
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& world) {
    slice_.draw(renderer, world, Rect(Vec2(), getContentSize()),
                Color4B(getDisplayedColor(), getDisplayedOpacity()), getGlobalZOrder(), flippedX_,
                flippedY_, blend_);
}

void Scale9Sprite::copySpecialProperties(const Node& source) {
    Node::copySpecialProperties(source);
    // A source of another type gives only what Node copies.
    if (const auto* s = dynamic_cast<const Scale9Sprite*>(&source)) {
        slice_ = s->slice_;
        flippedX_ = s->flippedX_;
        flippedY_ = s->flippedY_;
        blend_ = s->blend_;
    }
}

} // namespace e2d::ui
