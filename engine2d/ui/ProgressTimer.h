#pragma once
// Shows part of a sprite by a percentage (0 to 100, clamped): a radial sweep or a bar.
//
// Radial: the part swept clockwise (counter-clockwise when reversed) from twelve o'clock
// around the midpoint, percentage x 360 degrees. Bar: a rectangle that grows from the
// midpoint; the bar change rate says how much each axis takes part ((1, 0) grows only in
// width, (0, 1) only in height): along an axis with rate r the shown fraction is
// 1 - r + r x percentage/100, centred on the midpoint and pushed back inside the sprite. So a
// midpoint of (0, y) with rate (1, 0) fills from the left.
//
// The sprite is drawn with the timer's displayed colour and opacity, at the timer's size (its
// content size is the sprite's).
//
// Threads: GL thread only.

#include "base/Node.h"
#include "render/Sprite.h"

#include <memory>
#include <vector>

namespace e2d::ui {

class ProgressTimer;
using ProgressTimerPtr = std::shared_ptr<ProgressTimer>;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimerPtr create(const SpritePtr& sprite);
    ProgressTimer();

    void setSprite(const SpritePtr& sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    // The quads the timer draws under `world` (radial parts are triangles: a quad whose top
    // corners coincide).
    std::vector<Quad> makeQuads(const AffineTransform& world) const;
    // The shown rectangle of a bar timer, as fractions of the sprite ((0,0) lower left).
    Rect barFractions() const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

protected:
    NodePtr createCloneInstance() const override { return std::make_shared<ProgressTimer>(); }
    void copySpecialProperties(const Node& source) override;

private:
    // A point of the sprite's box given as fractions, as a vertex.
    QuadVertex vertexAt(const Vec2& fraction, const AffineTransform& world, const Color4B& c) const;

    SpritePtr sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0.f;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
};

} // namespace e2d::ui
