/*
 * Packs small pictures and glyph coverage into shared texture pages, so that quads from different
 * sources can use one texture. Input is widened by a gutter, given a place on a page's current
 * shelf and uploaded there; the slot returned covers the picture without its gutter. Pages and
 * shelves are parallel lists, one open shelf per page. Space is never given back singly, only by
 * dropping all pages at once.
 */
#include "render/SharedAtlas.h"

#include "render/Image.h"
#include "render/SpriteFrameCache.h"
#include "services/Log.h"

#include <algorithm>
#include <cstring>

namespace e2d {

namespace {

constexpr int kGutter = 1;
constexpr int kWhiteSide = 4; // the white block, at the top-left corner of the first page

} // namespace

SharedAtlas& SharedAtlas::getInstance() {
    static SharedAtlas atlas;
    return atlas;
}

size_t SharedAtlas::addPage() {
    // Transparent white: glyph gutters and unused space tint to nothing.
    std::vector<uint8_t> clear(static_cast<size_t>(PAGE_SIZE) * PAGE_SIZE * 4, 255);
    for (size_t i = 3; i < clear.size(); i += 4) clear[i] = 0;
    const bool first = pages_.empty();
    if (first) {
        for (int y = 0; y < kWhiteSide; ++y)
            for (int x = 0; x < kWhiteSide; ++x) clear[(static_cast<size_t>(y) * PAGE_SIZE + x) * 4 + 3] = 255;
    }
    auto page = Texture::create();
    page->initWithData(clear.data(), clear.size(), Texture::PixelFormat::RGBA8888, PAGE_SIZE, PAGE_SIZE);
    pages_.push_back(page);
    Shelf shelf;
    // The first shelf starts beside the white block and is at least as tall, so no placement can
    // overwrite the block.
    if (first) {
        shelf.x = kWhiteSide;
        shelf.height = kWhiteSide;
    }
    shelves_.push_back(shelf);
    return pages_.size() - 1;
}

bool SharedAtlas::fits(int width, int height) {
    return width + 2 * kGutter <= PAGE_SIZE && height + 2 * kGutter <= PAGE_SIZE;
}

// Takes the first page with room, adding one when none has. Sizes include the gutter. The check up
// front guarantees an end to the loop, because a newly added page after the first has an empty
// shelf that takes whatever passes it.
bool SharedAtlas::place(int w, int h, size_t& page, int& x, int& y) {
    if (w > PAGE_SIZE || h > PAGE_SIZE) return false;
    if (pages_.empty()) addPage();
    for (size_t i = 0;; ++i) {
        if (i == pages_.size()) addPage();
        Shelf& s = shelves_[i];
        // A shelf at y 0 whose tallest block is 12 high is followed by one at y 12. The closed
        // shelf's leftover width is not used again.
        if (s.x + w > PAGE_SIZE) {
            // The shelf is full: start the next one below it.
            s.y += s.height;
            s.x = 0;
            s.height = 0;
        }
        if (s.y + h > PAGE_SIZE) continue;
        page = i;
        x = s.x;
        y = s.y;
        s.x += w;
        // The shelf may still grow, as nothing lies below it until it is closed.
        s.height = std::max(s.height, h);
        return true;
    }
}

// White pixels with the coverage as alpha and a transparent border. A 3x2 glyph with border 1
// gives 5x4 pixels, and pixel (1, 1) takes the first coverage byte. The pitch is the source's
// bytes per row.
std::vector<uint8_t> coverageToPixels(const uint8_t* alpha, int width, int height, int pitch, int border) {
    const int bw = width + 2 * border, bh = height + 2 * border;
    std::vector<uint8_t> block(static_cast<size_t>(bw) * bh * 4, 255);
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            const bool inside = bx >= border && by >= border && bx < width + border && by < height + border;
            block[(static_cast<size_t>(by) * bw + bx) * 4 + 3] =
                inside ? alpha[static_cast<size_t>(by - border) * pitch + (bx - border)] : 0;
        }
    return block;
}

// The block must already contain the gutter, while width and height are those of the picture
// alone. A 10x6 picture placed at (4, 0) takes 12x8 pixels and gets the rect (5, 1, 10, 6). The
// slot stays empty when there is no place.
SharedAtlas::Slot SharedAtlas::addBlock(const std::vector<uint8_t>& block, int width, int height) {
    Slot slot;
    const int bw = width + 2 * kGutter, bh = height + 2 * kGutter;
    size_t page;
    int x, y;
    if (!place(bw, bh, page, x, y)) return slot;
    pages_[page]->updateWithData(block.data(), x, y, bw, bh);
    slot.page = pages_[page];
    slot.rect = Rect(float(x + kGutter), float(y + kGutter), float(width), float(height));
    return slot;
}

SharedAtlas::Slot SharedAtlas::addPixels(const uint8_t* rgba, int width, int height, int pitch) {
    if (!rgba || width <= 0 || height <= 0 || !fits(width, height)) return Slot();
    const int bw = width + 2 * kGutter, bh = height + 2 * kGutter;
    std::vector<uint8_t> block(static_cast<size_t>(bw) * bh * 4);
    for (int by = 0; by < bh; ++by) {
        // Clamping repeats the edge pixels into the gutter, so filtering at the rim blends a
        // picture with its own colour and not a neighbour's. For width 3 the source columns are 0,
        // 0, 1, 2, 2.
        const int sy = std::clamp(by - kGutter, 0, height - 1);
        for (int bx = 0; bx < bw; ++bx) {
            const int sx = std::clamp(bx - kGutter, 0, width - 1);
            std::memcpy(&block[(static_cast<size_t>(by) * bw + bx) * 4],
                        rgba + static_cast<size_t>(sy) * pitch + static_cast<size_t>(sx) * 4, 4);
        }
    }
    return addBlock(block, width, height);
}

SharedAtlas::Slot SharedAtlas::addCoverage(const uint8_t* alpha, int width, int height, int pitch) {
    if (!alpha || width <= 0 || height <= 0 || !fits(width, height)) return Slot();
    return addBlock(coverageToPixels(alpha, width, height, pitch, kGutter), width, height);
}

// The cache learns the name only once the pixels are placed. Adding the same name again takes new
// space, since no earlier frame is looked up.
SpriteFramePtr SharedAtlas::addSpriteFrame(const std::string& name, const Image& image) {
    if (image.isEmpty()) return nullptr;
    Slot slot = addPixels(image.getData().data(), image.getWidth(), image.getHeight(), image.getWidth() * 4);
    if (!slot) {
        engineLog("shared atlas: \"%s\" (%dx%d) does not fit a page", name.c_str(), image.getWidth(),
                  image.getHeight());
        return nullptr;
    }
    SpriteFramePtr frame = SpriteFrame::create(slot.page, slot.rect);
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    return frame;
}

SpriteFramePtr SharedAtlas::addSpriteFrameFromFile(const std::string& file) {
    Image image;
    if (!image.initWithImageFile(file)) return nullptr; // the image logs
    return addSpriteFrame(file, image);
}

// The reference points into the page list, so it holds only until a page is added or the atlas is
// reset.
const TexturePtr& SharedAtlas::whitePage() {
    if (pages_.empty()) addPage();
    return pages_.front();
}

// The middle of the 4x4 block, two texels in from each edge, so bilinear sampling there reads only
// white.
Vec2 SharedAtlas::whiteUv() const {
    const float c = 0.5f * kWhiteSide / PAGE_SIZE;
    return Vec2(c, c);
}

// Both lists go together to keep their indices matched. The next page added is a first page again,
// with its white block.
void SharedAtlas::reset() {
    pages_.clear();
    shelves_.clear();
}

} // namespace e2d
