#pragma once
// Texture pages that the small pictures drawn all over the screens share, so that what is
// drawn from them reaches the driver in one batch: the glyphs of every font, icons packed at
// run time, and a white block that untextured (colour) quads are drawn from.
//
// Pages are PAGE_SIZE x PAGE_SIZE RGBA textures, shelf-packed; a page is added when the others
// are full, and pages are never resized, repacked or dropped while the atlas lives, so a slot's
// rectangle stays valid. Each picture keeps a gutter of one texel around it, repeating its edge
// (pictures) or transparent (coverage masks), so filtering at its border never reaches a
// neighbour. A picture that does not fit in an empty page with its gutter is refused: give it a
// texture of its own.
//
// Icons: addSpriteFrame() packs a picture and registers a sprite frame over it in the
// sprite-frame cache under a name (for icon files, the file name), so widgets and sprites that
// take sprite frames draw it from the shared page.
//
// Threads: GL thread only.

#include "base/Geometry.h"
#include "render/SpriteFrame.h"
#include "render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2d {

class Image;

class SharedAtlas {
public:
    static constexpr int PAGE_SIZE = 1024;

    struct Slot {
        TexturePtr page; // null when the picture was refused
        Rect rect;       // in texels of the page, origin top left, without the gutter
        explicit operator bool() const { return page != nullptr; }
    };

    static SharedAtlas& getInstance();

    // Packs `width` x `height` RGBA8888 pixels (rows of `pitch` bytes, top row first) with a
    // gutter that repeats the picture's edge.
    Slot addPixels(const uint8_t* rgba, int width, int height, int pitch);
    // Packs a coverage mask (one byte a pixel, rows of `pitch` bytes) as white pixels with that
    // alpha, with a transparent gutter: how glyphs are stored.
    Slot addCoverage(const uint8_t* alpha, int width, int height, int pitch);

    // Packs `image` and registers a sprite frame over it in the sprite-frame cache under
    // `name`, replacing a frame of that name. Null (logged) when it does not fit.
    SpriteFramePtr addSpriteFrame(const std::string& name, const Image& image);
    // The same for a picture file found through the file utilities, under the file's name as
    // given. Null (logged) when the file cannot be read or does not fit.
    SpriteFramePtr addSpriteFrameFromFile(const std::string& file);

    // The page holding the white block, and the texture coordinates of its middle: an
    // untextured quad drawn with them shows its vertex colours exactly.
    const TexturePtr& whitePage();
    Vec2 whiteUv() const;

    const std::vector<TexturePtr>& pages() const { return pages_; }
    // Forgets every page; slots and frames handed out keep their pages alive. For tests.
    void reset();

private:
    struct Shelf {
        int x = 0, y = 0, height = 0;
    };
    SharedAtlas() = default;
    // Whether a picture of this size fits an empty page with its gutter.
    static bool fits(int width, int height);
    // A place for a block of `w` x `h` texels (gutter included): its page and top-left corner.
    bool place(int w, int h, size_t& page, int& x, int& y);
    // Places and stores `block`, a picture of `width` x `height` with its gutter around it.
    Slot addBlock(const std::vector<uint8_t>& block, int width, int height);
    size_t addPage();

    std::vector<TexturePtr> pages_;
    std::vector<Shelf> shelves_; // one per page: the shelf being filled
};

// A coverage mask (one byte a pixel, rows of `pitch` bytes) as RGBA8888 white pixels with that
// alpha, inside a transparent border `border` texels wide: how glyphs are stored.
std::vector<uint8_t> coverageToPixels(const uint8_t* alpha, int width, int height, int pitch, int border);

} // namespace e2d
