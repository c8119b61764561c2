/*
 * Turns a texture region into quads, either one stretched picture or up to nine slices. Loading
 * fills a TextureRegion from an image or a sprite frame; fillQuads() then pairs source pixels (y
 * down) with destination coordinates (y up), and finish() mirrors the quads and maps them to world
 * space. uvAt() is the one place that knows about rotated frames, so everything else works in
 * upright pixels. Drawing reads the slice without changing it.
 */
#include "ui/NineSlice.h"

#include "render/SpriteFrameCache.h"
#include "render/TextureCache.h"
#include "services/Log.h"

#include <algorithm>
#include <utility>

namespace e2d::ui {

Vec2 TextureRegion::uvAt(float x, float y) const {
    // Without a texture the divisor is 1, so the result is in plain pixels.
    const float tw = texture ? static_cast<float>(texture->getPixelsWide()) : 1.f;
    const float th = texture ? static_cast<float>(texture->getPixelsHigh()) : 1.f;
    if (rotated) {
        // Stored turned 90 degrees clockwise: the upright top edge runs down the sheet's right
        // column of the stored block.
        return Vec2((rect.origin.x + rect.size.height - y) / tw, (rect.origin.y + x) / th);
    }
    return Vec2((rect.origin.x + x) / tw, (rect.origin.y + y) / th);
}

TextureRegion TextureRegion::fromTexture(const TexturePtr& texture) {
    TextureRegion r;
    if (!texture) return r;
    r.texture = texture;
    r.rect = Rect(Vec2(), texture->getContentSize());
    r.originalSize = texture->getContentSize();
    return r;
}

TextureRegion TextureRegion::fromFrame(const SpriteFramePtr& frame) {
    TextureRegion r;
    if (!frame) return r;
    r.texture = frame->getTexture();
    r.rect = frame->getRect();
    r.rotated = frame->isRotated();
    r.offset = frame->getOffset();
    r.originalSize = frame->getOriginalSize();
    // fillQuads() divides by the original size, so a frame that gives none falls back to its rect.
    if (r.originalSize.width <= 0.f || r.originalSize.height <= 0.f) r.originalSize = r.rect.size;
    return r;
}

bool TextureRegion::load(const std::string& name, bool fromFrame, TextureRegion& out) {
    // Emptied first, so no failing path leaves the previous picture in place.
    out = TextureRegion();
    if (name.empty()) return false;
    if (fromFrame) {
        SpriteFramePtr frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) {
            engineLog("ui: no sprite frame \"%s\"", name.c_str());
            return false;
        }
        out = TextureRegion::fromFrame(frame);
    } else {
        TexturePtr texture = TextureCache::getInstance()->addImage(name);
        if (!texture) return false; // the cache logs
        out = TextureRegion::fromTexture(texture);
    }
    // A picture that was found can still fail here, if its texture is not valid or its rect has no
    // area.
    return out.valid();
}

bool NineSlice::load(const std::string& name, bool fromFrame) {
    TextureRegion region;
    const bool ok = TextureRegion::load(name, fromFrame, region);
    // Assigned even on failure: the old picture goes, while scale9_ and the insets remain.
    region_ = region;
    return ok;
}

Size NineSlice::getOriginalSize() const {
    return region_.valid() ? region_.originalSize : Size();
}

Rect NineSlice::effectiveInsets() const {
    const float w = region_.rect.size.width, h = region_.rect.size.height;
    Rect in = capInsets_;
    // The default applies only when all four values are zero or less. A 90 x 60 region then gives
    // (30, 20, 30, 20), while insets of (10, 0, 0, 0) are kept as a left cap of 10 with an empty
    // centre.
    if (in.size.width <= 0.f && in.size.height <= 0.f && in.origin.x <= 0.f && in.origin.y <= 0.f)
        in = Rect(w / 3.f, h / 3.f, w / 3.f, h / 3.f);
    // Keep the insets inside the region.
    in.origin.x = std::clamp(in.origin.x, 0.f, w);
    in.origin.y = std::clamp(in.origin.y, 0.f, h);
    // The origin must be clamped first, as it sets the room left and keeps the upper bound from
    // going negative. With w = 90, an x of 100 and a width of 20 become 90 and 0.
    in.size.width = std::clamp(in.size.width, 0.f, w - in.origin.x);
    in.size.height = std::clamp(in.size.height, 0.f, h - in.origin.y);
    return in;
}

namespace {

// Quads are built in content space first, then mirrored and mapped.
void finish(Quad* out, size_t count, const AffineTransform& world, const Rect& dest, bool flipX,
            bool flipY) {
    for (size_t i = 0; i < count; ++i) {
        Quad& q = out[i];
        QuadVertex* v[4] = {&q.bl, &q.br, &q.tl, &q.tr};
        if (flipX) {
            // Reflects about the middle of dest, so a trimmed frame's off-centre place is mirrored
            // as well. For dest x 10 and width 100, 10 becomes 110.
            for (QuadVertex* p : v) p->position.x = 2.f * dest.origin.x + dest.size.width - p->position.x;
            // After the reflection the left corners lie on the right; swapping whole vertices
            // makes the names fit the positions again while each uv stays with its point.
            std::swap(q.bl, q.br);
            std::swap(q.tl, q.tr);
        }
        if (flipY) {
            for (QuadVertex* p : v) p->position.y = 2.f * dest.origin.y + dest.size.height - p->position.y;
            std::swap(q.bl, q.tl);
            std::swap(q.br, q.tr);
        }
        // Comes last because the mirroring relies on dest, which is in content space.
        for (QuadVertex* p : v) p->position = world.apply(p->position);
    }
}

// Source [sx0, sx1] x [sy0, sy1] (upright pixels, y down) onto [x0, x1] x [y0, y1] (y up).
Quad piece(const TextureRegion& r, float sx0, float sy0, float sx1, float sy1, float x0, float y0,
           float x1, float y1, const Color4B& colour) {
    Quad q;
    q.bl.position = Vec2(x0, y0);
    q.br.position = Vec2(x1, y0);
    q.tl.position = Vec2(x0, y1);
    q.tr.position = Vec2(x1, y1);
    // The bottom corners take sy1, the larger source y, since source rows count downwards.
    q.bl.uv = r.uvAt(sx0, sy1);
    q.br.uv = r.uvAt(sx1, sy1);
    q.tl.uv = r.uvAt(sx0, sy0);
    q.tr.uv = r.uvAt(sx1, sy0);
    q.bl.color = q.br.color = q.tl.color = q.tr.color = colour;
    return q;
}

// [from, to] (texels) moved in by half a texel at each end; a part under one texel wide
// samples its middle.
std::pair<float, float> insetHalfTexel(float from, float to) {
    // 30 to 60 becomes 30.5 to 59.5. A span of 10 to 11 collapses to 10.5 at both ends, and a
    // narrower one would otherwise come out reversed.
    if (to - from <= 1.f) {
        const float mid = 0.5f * (from + to);
        return {mid, mid};
    }
    return {from + 0.5f, to - 0.5f};
}

// Splits `length` into (start cap, end cap), shrinking both in proportion when they do not fit.
std::pair<float, float> fitCaps(float startCap, float endCap, float length) {
    const float caps = startCap + endCap;
    if (caps > length && caps > 0.f) {
        // Caps of 30 and 10 in a length of 20 give k = 0.5, hence 15 and 5, which leaves no
        // middle.
        const float k = std::max(length, 0.f) / caps;
        return {startCap * k, endCap * k};
    }
    return {startCap, endCap};
}

} // namespace

void NineSlice::appendQuads(std::vector<Quad>& out, const AffineTransform& world, const Rect& dest,
                            const Color4B& colour, bool flipX, bool flipY) const {
    Quad quads[MAX_QUADS];
    const size_t n = fillQuads(quads, world, dest, colour, flipX, flipY);
    out.insert(out.end(), quads, quads + n);
}

size_t NineSlice::fillQuads(Quad* out, const AffineTransform& world, const Rect& dest,
                            const Color4B& colour, bool flipX, bool flipY) const {
    // Also protects the divisions below, which need a region with real dimensions.
    if (!region_.valid() || dest.size.width <= 0.f || dest.size.height <= 0.f) return 0;
    size_t n = 0;
    const TextureRegion& r = region_;
    const float w = r.rect.size.width, h = r.rect.size.height;

    if (!scale9_) {
        // The untrimmed picture stretched over dest; a trimmed frame keeps its place in it.
        const Size orig = r.originalSize;
        const float kx = dest.size.width / orig.width, ky = dest.size.height / orig.height;
        // Distance from the untrimmed left edge to the trimmed part. A 40 wide part of a 100 wide
        // picture with offset 10 starts at 30 + 10 = 40; stretched over 200 it covers 80 to 160.
        const float ox = (orig.width - w) * 0.5f + r.offset.x;
        const float oy = (orig.height - h) * 0.5f + r.offset.y;
        const float x0 = dest.origin.x + ox * kx, y0 = dest.origin.y + oy * ky;
        out[n++] = piece(r, 0.f, 0.f, w, h, x0, y0, x0 + w * kx, y0 + h * ky, colour);
        finish(out, n, world, dest, flipX, flipY);
        return n;
    }

    // Slicing uses the trimmed rect alone; offset and originalSize play no part from here on.
    const Rect in = effectiveInsets();
    const float sl = in.origin.x, st = in.origin.y;
    const float sr = w - in.getMaxX(), sb = h - in.getMaxY();
    // Source columns (x) and rows (y from the top).
    const float sxs[4] = {0.f, sl, in.getMaxX(), w};
    const float sys[4] = {0.f, st, in.getMaxY(), h};
    const auto [dl, dr] = fitCaps(sl, sr, dest.size.width);
    // The bottom cap goes first because destination y grows upwards, whereas the source rows are
    // listed from the top.
    const auto [db, dt] = fitCaps(sb, st, dest.size.height);
    // With caps of 30 and a dest 300 wide from 0, the edges are 0, 30, 270 and 300. At 40 wide the
    // caps shrink to 20 each and the edges are 0, 20, 20 and 40.
    const float dxs[4] = {dest.origin.x, dest.origin.x + dl, dest.getMaxX() - dr, dest.getMaxX()};
    // Destination rows from the top down, to pair with the source rows.
    const float dys[4] = {dest.getMaxY(), dest.getMaxY() - dt, dest.origin.y + db, dest.origin.y};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float x0 = dxs[col], x1 = dxs[col + 1];
            const float yTop = dys[row], yBottom = dys[row + 1];
            // Parts without area are left out, so callers must use the returned count: a middle
            // column squeezed to nothing leaves at most six quads.
            if (x1 - x0 <= 0.f || yTop - yBottom <= 0.f) continue;
            if (sxs[col + 1] - sxs[col] <= 0.f || sys[row + 1] - sys[row] <= 0.f) continue;
            // The stretched parts (the middle column and row) sample from the centre of their
            // first texel to the centre of their last, so bilinear filtering never reaches into
            // the neighbouring part (or around the picture).
            auto [u0, u1] = col == 1 ? insetHalfTexel(sxs[1], sxs[2]) : std::pair(sxs[col], sxs[col + 1]);
            auto [v0, v1] = row == 1 ? insetHalfTexel(sys[1], sys[2]) : std::pair(sys[row], sys[row + 1]);
            out[n++] = piece(r, u0, v0, u1, v1, x0, yBottom, x1, yTop, colour);
        }
    }
    finish(out, n, world, dest, flipX, flipY);
    return n;
}

void NineSlice::appendPartialQuad(std::vector<Quad>& out, const AffineTransform& world,
                                  const Rect& dest, float u0, float v0, float u1, float v1,
                                  const Color4B& colour) const {
    if (!region_.valid() || dest.size.width <= 0.f || dest.size.height <= 0.f) return;
    const float w = region_.rect.size.width, h = region_.rect.size.height;
    // v counts from the bottom while source rows count from the top, so the ends swap: v from 0 to
    // 0.25 of a 40 high region reads rows 30 to 40.
    Quad q = piece(region_, u0 * w, (1.f - v1) * h, u1 * w, (1.f - v0) * h, dest.origin.x,
                   dest.origin.y, dest.getMaxX(), dest.getMaxY(), colour);
    // No flips here; this only maps the corners to world space.
    finish(&q, 1, world, dest, false, false);
    out.push_back(q);
}

void NineSlice::draw(Renderer& renderer, const AffineTransform& world, const Rect& dest,
                     const Color4B& colour, float globalZ, bool flipX, bool flipY,
                     const BlendFunc& blend) const {
    // The quads are built in a fixed stack buffer, so drawing needs no vector; the buffer lasts
    // only until this method returns.
    Quad quads[MAX_QUADS];
    const size_t n = fillQuads(quads, world, dest, colour, flipX, flipY);
    if (n == 0) return;
    // A trimmed frame fills just part of dest, so this path passes no bounds derived from dest.
    if (!scale9_) {
        renderer.drawQuads(region_.texture.get(), quads, n, blend, globalZ);
        return;
    }
    // The nine parts tile the destination exactly.
    const Rect bounds = world.applyToRect(dest);
    renderer.drawQuads(region_.texture.get(), quads, n, blend, globalZ, &bounds);
}

Quad makeColourQuad(const AffineTransform& world, const Rect& rect, const Color4B& colour) {
    Quad q;
    // Each corner is mapped on its own, so a rotated or skewed transform gives the true shape and
    // not a bounding box.
    q.bl.position = world.apply(Vec2(rect.getMinX(), rect.getMinY()));
    q.br.position = world.apply(Vec2(rect.getMaxX(), rect.getMinY()));
    q.tl.position = world.apply(Vec2(rect.getMinX(), rect.getMaxY()));
    q.tr.position = world.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
    q.bl.color = q.br.color = q.tl.color = q.tr.color = colour;
    return q;
}

} // namespace e2d::ui
