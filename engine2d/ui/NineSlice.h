#pragma once
// What a widget draws a picture with: a texture region (a whole image file or a sprite frame)
// and, optionally, nine-slice stretching with cap insets.
//
// Cap insets are a rectangle in the region's upright pixels, origin top left: its x and y are
// the left and top caps, its width and height the centre; the right and bottom caps are what is
// left of the region. A zero rectangle means "the middle third" on each axis. Corners keep
// their size, edges stretch along one axis and the centre along both; a destination smaller
// than the caps shrinks them in proportion so nothing turns inside out. Along a stretched axis
// a part samples from the centre of its first texel to the centre of its last, so bilinear
// filtering never mixes in the neighbouring part or wraps around the picture.
//
// Threads: GL thread only.

#include "base/Geometry.h"
#include "base/Renderer.h"
#include "render/SpriteFrame.h"
#include "render/Texture.h"

#include <string>
#include <vector>

namespace e2d::ui {

// A rectangle of a texture, as a sprite frame describes it (rotated frames included).
struct TextureRegion {
    TexturePtr texture;
    Rect rect;          // texture pixels, origin top left; the upright size
    bool rotated = false;
    Size originalSize;  // untrimmed size (the natural size of the picture)
    Vec2 offset;        // trimmed centre from the untrimmed centre

    bool valid() const {
        return texture && texture->isValid() && rect.size.width > 0.f && rect.size.height > 0.f;
    }
    // Texture coordinates (fractions of the picture) of the upright point (x from the left,
    // y from the top) of the region.
    Vec2 uvAt(float x, float y) const;

    // An image file through the texture cache (the whole image), or a sprite frame by name
    // (`fromFrame`); false (region emptied, logged) when it is missing.
    static bool load(const std::string& name, bool fromFrame, TextureRegion& out);
    static TextureRegion fromFrame(const SpriteFramePtr& frame);
    static TextureRegion fromTexture(const TexturePtr& texture);
};

class NineSlice {
public:
    // Shows the picture of an image file or, with `fromFrame`, of a sprite frame, keeping the
    // slicing and cap insets. An empty name leaves no picture (quietly); a missing picture is
    // logged. False when there is no picture afterwards.
    bool load(const std::string& name, bool fromFrame);
    void setRegion(const TextureRegion& region) { region_ = region; }
    const TextureRegion& getRegion() const { return region_; }
    bool hasPicture() const { return region_.valid(); }
    void clear() { region_ = TextureRegion(); }

    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    // The natural size of the picture (the frame's untrimmed size), zero without one.
    Size getOriginalSize() const;

    // At most this many quads fill a destination.
    static constexpr size_t MAX_QUADS = 9;
    // Appends the quads that fill `dest` (content space) mapped through `world`. Without
    // nine-slice the picture is stretched over `dest`. Flips mirror the picture inside `dest`.
    void appendQuads(std::vector<Quad>& out, const AffineTransform& world, const Rect& dest,
                     const Color4B& colour, bool flipX = false, bool flipY = false) const;
    // The same into `out` (room for MAX_QUADS); returns how many were written.
    size_t fillQuads(Quad* out, const AffineTransform& world, const Rect& dest, const Color4B& colour,
                     bool flipX = false, bool flipY = false) const;
    // Appends the quad of the part [u0, u1] x [v0, v1] (fractions of the region from its left
    // and bottom) drawn over `dest` (a stretched picture cut by a progress bar).
    void appendPartialQuad(std::vector<Quad>& out, const AffineTransform& world, const Rect& dest,
                           float u0, float v0, float u1, float v1, const Color4B& colour) const;
    // Queues the quads on `renderer` (nothing without a picture).
    void draw(Renderer& renderer, const AffineTransform& world, const Rect& dest,
              const Color4B& colour, float globalZ, bool flipX = false, bool flipY = false,
              const BlendFunc& blend = BlendFunc()) const;

    // The cap insets in effect: the given ones, or the middle third when zero; clamped to the
    // region.
    Rect effectiveInsets() const;

private:
    TextureRegion region_;
    bool scale9_ = false;
    Rect capInsets_;
};

// One untextured quad of `colour` over `rect` (content space) mapped through `world`.
Quad makeColourQuad(const AffineTransform& world, const Rect& rect, const Color4B& colour);

} // namespace e2d::ui
