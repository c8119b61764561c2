/*
 * Turns a percentage into textured quads cut from a sprite's picture. Shapes are worked out as
 * fractions of the box, from 0 to 1 with the origin at the lower left, and vertexAt maps each
 * fraction to a world position and a texture coordinate. makeQuads produces one rectangle for a
 * bar, or a fan of triangles around the midpoint for a radial timer. draw rebuilds them each time,
 * so the setters just store clamped values and have nothing to invalidate.
 */
#include "ui/ProgressTimer.h"

#include "ui/NineSlice.h"

#include <algorithm>
#include <cmath>

namespace e2d::ui {

ProgressTimerPtr ProgressTimer::create(const SpritePtr& sprite) {
    auto p = std::make_shared<ProgressTimer>();
    p->setSprite(sprite);
    return p;
}

ProgressTimer::ProgressTimer() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

void ProgressTimer::setSprite(const SpritePtr& sprite) {
    sprite_ = sprite;
    // The size is taken at this moment; a later change to the sprite's own size does not reach the
    // timer. No sprite gives a zero size.
    setContentSize(sprite_ ? sprite_->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN compares false with both limits, so the clamp alone would let it through.
    if (std::isnan(percentage)) percentage = 0.f;
    percentage_ = std::clamp(percentage, 0.f, 100.f);
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    // The radial code casts rays from this point to the sides of the box, which works only from
    // inside the box or on its edge.
    midpoint_ = Vec2(std::clamp(m.x, 0.f, 1.f), std::clamp(m.y, 0.f, 1.f));
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
    barChangeRate_ = Vec2(std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f));
}

// Reads sprite_ without a check; makeQuads returns early when there is no sprite or texture.
QuadVertex ProgressTimer::vertexAt(const Vec2& f, const AffineTransform& world,
                                   const Color4B& colour) const {
    const Size size = getContentSize();
    TextureRegion region;
    region.texture = sprite_->getTexture();
    region.rect = sprite_->getTextureRect();
    region.rotated = sprite_->isTextureRectRotated();
    QuadVertex v;
    v.position = world.apply(Vec2(f.x * size.width, f.y * size.height));
    float u = f.x, w = f.y;
    // Flipping changes just the texture coordinate. The revealed shape stays where it is while the
    // picture inside it is mirrored.
    if (sprite_->isFlippedX()) u = 1.f - u;
    if (sprite_->isFlippedY()) w = 1.f - w;
    // Fractions count upwards but the region is read from its top: unflipped, f.y = 1 gives offset
    // 0 and f.y = 0 the full height.
    v.uv = region.uvAt(u * region.rect.size.width, (1.f - w) * region.rect.size.height);
    v.color = colour;
    return v;
}

Rect ProgressTimer::barFractions() const {
    const float a = percentage_ / 100.f;
    // At 25% with rate 1, len is 0.25: a midpoint of 0.5 shows 0.375 to 0.625, and a midpoint of 0
    // gives -0.125 to 0.125, which is shifted to 0 to 0.25. With rate 0, len is 1 and the axis is
    // full at any percentage.
    auto axis = [a](float mid, float rate) {
        const float len = 1.f - rate + rate * a;
        float lo = mid - len * 0.5f, hi = mid + len * 0.5f;
        // The span is shifted, not cut, so its length still matches the percentage. The overshoot
        // must be added to the other end before this end is reset.
        if (lo < 0.f) { hi -= lo; lo = 0.f; }
        if (hi > 1.f) { lo -= hi - 1.f; hi = 1.f; }
        return std::pair<float, float>(std::max(lo, 0.f), std::min(hi, 1.f));
    };
    const auto [x0, x1] = axis(midpoint_.x, barChangeRate_.x);
    const auto [y0, y1] = axis(midpoint_.y, barChangeRate_.y);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

std::vector<Quad> ProgressTimer::makeQuads(const AffineTransform& world) const {
    std::vector<Quad> out;
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0.f) return out;
    const Color4B colour(getDisplayedColor(), getDisplayedOpacity());
    if (type_ == Type::BAR) {
        const Rect f = barFractions();
        if (f.size.width <= 0.f || f.size.height <= 0.f) return out;
        Quad q;
        q.bl = vertexAt(Vec2(f.getMinX(), f.getMinY()), world, colour);
        q.br = vertexAt(Vec2(f.getMaxX(), f.getMinY()), world, colour);
        q.tl = vertexAt(Vec2(f.getMinX(), f.getMaxY()), world, colour);
        q.tr = vertexAt(Vec2(f.getMaxX(), f.getMaxY()), world, colour);
        out.push_back(q);
        return out;
    }
    // Radial: a fan of triangles from the midpoint to points on the box's edge. Angles are
    // measured clockwise from straight up; the edge points are where the rays leave the unit
    // box, with the box corners added wherever the sweep passes one.
    const float sweep = percentage_ / 100.f * 360.f;
    const Vec2 m = midpoint_;
    // Zero degrees points up and 90 right, hence sine for x and cosine for y. t is the distance to
    // the nearest side the ray heads for: from the centre at 45 degrees it is about 0.707, which
    // lands on corner (1, 1).
    auto edgePoint = [&](float degrees) {
        const float r = degrees * 3.14159265358979f / 180.f;
        Vec2 d(std::sin(r), std::cos(r));
        if (reverse_) d.x = -d.x;
        float t = 1e9f;
        // The small threshold skips an axis the ray hardly moves along, such as x at 180 degrees,
        // where the float sine is not exactly zero.
        if (d.x > 1e-6f) t = std::min(t, (1.f - m.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -m.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1.f - m.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -m.y / d.y);
        if (t > 1e8f) t = 0.f;
        return Vec2(std::clamp(m.x + d.x * t, 0.f, 1.f), std::clamp(m.y + d.y * t, 0.f, 1.f));
    };
    // Corner angles (clockwise from up, mirrored when reversed).
    auto angleOf = [&](const Vec2& p) {
        // The inverse of edgePoint, so x must be mirrored here in the same way. From the centre,
        // corner (0, 1) comes out as -45 and becomes 315, or 45 when reversed.
        Vec2 d = p - m;
        if (reverse_) d.x = -d.x;
        float a = std::atan2(d.x, d.y) * 180.f / 3.14159265358979f;
        if (a < 0.f) a += 360.f;
        return a;
    };
    // At 50% around the centre the sweep is 180, corners at 45 and 135 fall inside it, and the
    // angles 0, 45, 135, 180 make three triangles. Without the corner angles, a triangle spanning
    // two sides would cut the corner off.
    std::vector<float> angles{0.f};
    for (const Vec2& corner : {Vec2(0.f, 0.f), Vec2(1.f, 0.f), Vec2(0.f, 1.f), Vec2(1.f, 1.f)}) {
        const float a = angleOf(corner);
        if (a > 0.f && a < sweep) angles.push_back(a);
    }
    angles.push_back(sweep);
    // Corners were tested in no angular order, and the loop below needs neighbouring angles side
    // by side.
    std::sort(angles.begin(), angles.end());
    const QuadVertex centre = vertexAt(m, world, colour);
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        if (angles[i + 1] - angles[i] <= 0.f) continue;
        Quad q;
        q.bl = centre;
        q.br = vertexAt(edgePoint(angles[i]), world, colour);
        q.tl = q.tr = vertexAt(edgePoint(angles[i + 1]), world, colour);
        out.push_back(q);
    }
    return out;
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world) {
    std::vector<Quad> quads = makeQuads(world);
    if (!quads.empty())
        renderer.drawQuads(sprite_->getTexture().get(), quads.data(), quads.size(),
                           sprite_->getBlendFunc(), getGlobalZOrder());
}

void ProgressTimer::copySpecialProperties(const Node& source) {
    Node::copySpecialProperties(source);
    if (const auto* p = dynamic_cast<const ProgressTimer*>(&source)) {
        // Assigned directly and not through setSprite, so the content size is not reset to the
        // sprite's here.
        sprite_ = p->sprite_; // the sprite is only read for its picture, so clones share it
        type_ = p->type_;
        percentage_ = p->percentage_;
        reverse_ = p->reverse_;
        midpoint_ = p->midpoint_;
        barChangeRate_ = p->barChangeRate_;
    }
}

} // namespace e2d::ui
