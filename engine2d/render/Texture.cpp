/*
 * Keeps each picture as RGBA bytes in memory and copies it to the bound Irrlicht driver only when
 * the device texture is asked for. Writes go through updateWithData, which changes the bytes and
 * widens a dirty rectangle; getDeviceTexture then has uploadPixels refresh the existing copy or
 * build a new one. The bound driver and the registry of live textures are shared by all textures,
 * and a change of driver walks the registry so that none keeps a pointer into the old one. A
 * render target takes another path, with no bytes in memory and no upload.
 */
#include "render/Texture.h"

#include "render/Image.h"
#include "services/Log.h"

#include <irrlicht/irrlicht.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>

namespace e2d {

namespace {

// Every live texture, for forgetAllDeviceTextures() and liveCount(). Textures are held by
// process-wide caches (font atlases, the texture cache, sprite frames) whose static storage is
// torn down at exit in an order nobody controls, and each texture leaves the registry in its
// destructor; so the registry itself is never destroyed and outlives every holder.
struct Registry {
    std::mutex mutex;
    std::set<Texture*> live;
};
Registry& theRegistry() {
    static Registry* r = new Registry();
    return *r;
}
std::mutex& registryMutex() { return theRegistry().mutex; }
std::set<Texture*>& registry() { return theRegistry().live; }
irr::video::IVideoDriver* g_driver = nullptr;
// Incremented before use, so each device texture gets a name of its own, starting from 1.
unsigned long g_nextId = 0;

// Doubles from 1 until v fits: 300 gives 512, 256 stays 256, and 0 gives 1.
unsigned nextPowerOfTwo(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

} // namespace

// Binding the driver already bound changes nothing. Otherwise the old copies are forgotten before
// the pointer moves, without calling the old driver to remove them.
void Texture::bindVideoDriver(irr::video::IVideoDriver* driver) {
    if (driver == g_driver) return;
    if (g_driver) forgetAllDeviceTextures();
    g_driver = driver;
}

irr::video::IVideoDriver* Texture::boundVideoDriver() { return g_driver; }

void Texture::forgetAllDeviceTextures() {
    std::lock_guard<std::mutex> lock(registryMutex());
    for (Texture* t : registry()) {
        t->device_ = nullptr;
        t->deviceDriver_ = nullptr;
        // Marking everything dirty makes the next getDeviceTexture upload the whole picture to
        // whichever driver is bound then.
        t->dirty_ = t->dirtyAll_ = true;
        if (t->renderTarget_) {
            // A render target has no pixels to rebuild from: it becomes an empty texture.
            t->renderTarget_ = false;
            t->flipped_ = false;
            // A zero size makes isValid() false, so getDeviceTexture returns null until the
            // texture is initialised again.
            t->wide_ = t->high_ = 0;
        }
    }
}

size_t Texture::liveCount() {
    std::lock_guard<std::mutex> lock(registryMutex());
    return registry().size();
}

Texture::Texture() {
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().insert(this);
}

Texture::~Texture() {
    releaseDeviceTexture();
    std::lock_guard<std::mutex> lock(registryMutex());
    registry().erase(this);
}

void Texture::releaseDeviceTexture() {
    // The driver owns its textures, so the copy is removed through it, and only while it is still
    // the bound one. A pointer from any other driver is dropped without being touched.
    if (device_ && deviceDriver_ && deviceDriver_ == g_driver) deviceDriver_->removeTexture(device_);
    device_ = nullptr;
    deviceDriver_ = nullptr;
    dirty_ = dirtyAll_ = true;
}

bool Texture::initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide,
                           int pixelsHigh) {
    if (!data || pixelsWide <= 0 || pixelsHigh <= 0 || pixelsWide > Image::MAX_SIDE ||
        pixelsHigh > Image::MAX_SIDE) {
        engineLog("texture: bad size %dx%d or no data", pixelsWide, pixelsHigh);
        return false;
    }
    const size_t bpp = format == PixelFormat::RGBA8888 ? 4 : 3;
    // Widened to size_t before multiplying, so the product is not computed in int. A 100x50 RGB888
    // picture needs 15000 bytes here, although 20000 are stored once alpha is added.
    const size_t need = static_cast<size_t>(pixelsWide) * pixelsHigh * bpp;
    if (dataLen < need) {
        engineLog("texture: %zu bytes given, %zu needed for %dx%d", dataLen, need, pixelsWide,
                  pixelsHigh);
        return false;
    }
    // Comes after the checks, so a refused call keeps the old picture and its copy. It also sets
    // both dirty flags, which updateWithData leaves set, so a new picture is uploaded whole.
    releaseDeviceTexture();
    renderTarget_ = false;
    flipped_ = false;
    format_ = format;
    wide_ = pixelsWide;
    high_ = pixelsHigh;
    pixels_.assign(static_cast<size_t>(wide_) * high_ * 4, 255);
    return updateWithData(data, 0, 0, wide_, high_);
}

bool Texture::initWithImage(const Image& image) {
    if (image.isEmpty()) return false;
    return initWithData(image.getData().data(), image.getData().size(), PixelFormat::RGBA8888,
                        image.getWidth(), image.getHeight());
}

bool Texture::updateWithData(const void* data, int x, int y, int width, int height) {
    if (renderTarget_) {
        engineLog("texture: a render target is not updated from data");
        return false;
    }
    // Comparing x with wide_ - width avoids the sum x + width, which could overflow for a huge x.
    // A texture with no size yet refuses every block, since wide_ - width is then negative.
    if (!data || width <= 0 || height <= 0 || x < 0 || y < 0 || x > wide_ - width ||
        y > high_ - height) {
        engineLog("texture: update of %dx%d at (%d, %d) outside %dx%d refused", width, height, x,
                  y, wide_, high_);
        return false;
    }
    const uint8_t* src = static_cast<const uint8_t*>(data);
    const size_t bpp = format_ == PixelFormat::RGBA8888 ? 4 : 3;
    for (int row = 0; row < height; ++row) {
        // Offset of the block's row in the stored picture, four bytes a pixel: with a width of
        // 100, row 2 and x 5 give (2 * 100 + 5) * 4 = 820.
        uint8_t* out = &pixels_[(static_cast<size_t>(y + row) * wide_ + x) * 4];
        const uint8_t* in = src + static_cast<size_t>(row) * width * bpp;
        if (bpp == 4) {
            std::memcpy(out, in, static_cast<size_t>(width) * 4);
        } else {
            for (int i = 0; i < width; ++i) {
                out[i * 4] = in[i * 3];
                out[i * 4 + 1] = in[i * 3 + 1];
                out[i * 4 + 2] = in[i * 3 + 2];
                out[i * 4 + 3] = 255;
            }
        }
    }
    // The first change since an upload starts the rectangle; later ones grow it to the box around
    // both. Blocks of 10x10 at (0, 0) and 5x5 at (20, 20) make one 25x25 upload. The far edges are
    // exclusive.
    if (!dirty_ || dirtyAll_) {
        dirtyX0_ = x;
        dirtyY0_ = y;
        dirtyX1_ = x + width;
        dirtyY1_ = y + height;
    } else {
        dirtyX0_ = std::min(dirtyX0_, x);
        dirtyY0_ = std::min(dirtyY0_, y);
        dirtyX1_ = std::max(dirtyX1_, x + width);
        dirtyY1_ = std::max(dirtyY1_, y + height);
    }
    // Only a copy that was up to date may switch to a partial refresh. If a full upload is already
    // pending, dirtyAll_ has to stay set, or the pixels outside this block would never reach the
    // driver.
    if (!dirty_) dirtyAll_ = false;
    dirty_ = true;
    return true;
}

bool Texture::initAsRenderTarget(irr::video::ITexture* target, int pixelsWide, int pixelsHigh) {
    if (!target || pixelsWide <= 0 || pixelsHigh <= 0) return false;
    // Has to run before device_ is overwritten, or the earlier copy would stay on the driver with
    // nothing left pointing to it.
    releaseDeviceTexture();
    pixels_.clear();
    wide_ = pixelsWide;
    high_ = pixelsHigh;
    format_ = PixelFormat::RGBA8888;
    device_ = target;
    deviceDriver_ = g_driver;
    dirty_ = false;
    renderTarget_ = true;
    flipped_ = true;
    const auto size = target->getSize();
    // The target may be larger than the picture: 300 pixels on a 512 wide target give 0.586. The
    // max with 1 keeps a reported size of zero from dividing by zero.
    uvScale_ = Vec2(static_cast<float>(wide_) / static_cast<float>(std::max(1u, size.Width)),
                    static_cast<float>(high_) / static_cast<float>(std::max(1u, size.Height)));
    return true;
}

irr::video::ITexture* Texture::getDeviceTexture() {
    if (!g_driver || !isValid()) return nullptr;
    // Checked ahead of the render-target return, so a target made on another driver yields null
    // instead of a stale pointer.
    if (device_ && deviceDriver_ != g_driver) {
        device_ = nullptr; // made on a driver that is gone
        dirty_ = dirtyAll_ = true;
    }
    if (renderTarget_) return device_;
    if (!device_ || dirty_) {
        if (!uploadPixels()) return nullptr;
    }
    return device_;
}

bool Texture::uploadPixels() {
    using namespace irr;
    // Without support for odd sizes both sides are rounded up, so a 300x200 picture gets a 512x256
    // copy and uvScale_ shrinks to match.
    const bool npot = g_driver->queryFeature(video::EVDF_TEXTURE_NPOT);
    const unsigned w = npot ? static_cast<unsigned>(wide_) : nextPowerOfTwo(wide_);
    const unsigned h = npot ? static_cast<unsigned>(high_) : nextPowerOfTwo(high_);

    // Converts the block [x0, x1) x [y0, y1) of the device copy. Padding repeats the last
    // column and row so linear sampling at the edge does not pick up colour that is not in the
    // picture.
    auto fillBlock = [&](u32* dst, u32 pitchPixels, unsigned x0, unsigned y0, unsigned x1, unsigned y1) {
        for (unsigned row = y0; row < y1; ++row) {
            const unsigned sy = std::min<unsigned>(row, high_ - 1);
            const uint8_t* src = &pixels_[static_cast<size_t>(sy) * wide_ * 4];
            // Rows are stepped by the driver's pitch, which may exceed the block's width. Callers
            // pass it in pixels, hence their division of the byte pitch by 4.
            u32* out = dst + static_cast<size_t>(row) * pitchPixels;
            for (unsigned col = x0; col < x1; ++col) {
                const uint8_t* p = src + static_cast<size_t>(std::min<unsigned>(col, wide_ - 1)) * 4;
                // Reorders the stored R, G, B, A bytes into one A8R8G8B8 word: 255, 128, 0, 255
                // becomes 0xFFFF8000.
                out[col] = (u32(p[3]) << 24) | (u32(p[0]) << 16) | (u32(p[1]) << 8) | u32(p[2]);
            }
        }
    };
    auto fill = [&](u32* dst, u32 pitchPixels) { fillBlock(dst, pitchPixels, 0, 0, w, h); };

    if (device_ && deviceDriver_ == g_driver) {
        const auto size = device_->getSize();
        // The copy is rewritten in place only if the driver really kept this size and 32-bit
        // layout, because the fill writes raw u32 pixels. Otherwise, or when the lock fails, it is
        // released and built anew below.
        if (size.Width == w && size.Height == h &&
            device_->getColorFormat() == video::ECF_A8R8G8B8) {
            void* locked = device_->lock(video::ETLM_WRITE_ONLY);
            if (locked) {
                if (dirtyAll_) {
                    fill(static_cast<u32*>(locked), device_->getPitch() / 4);
                } else {
                    // Only the changed block, reaching into the padding when it touches an edge.
                    const unsigned x1 = dirtyX1_ >= wide_ ? w : static_cast<unsigned>(dirtyX1_);
                    const unsigned y1 = dirtyY1_ >= high_ ? h : static_cast<unsigned>(dirtyY1_);
                    fillBlock(static_cast<u32*>(locked), device_->getPitch() / 4,
                              static_cast<unsigned>(dirtyX0_), static_cast<unsigned>(dirtyY0_), x1, y1);
                }
                device_->unlock();
                dirty_ = false;
                dirtyAll_ = false;
                return true;
            }
        }
        releaseDeviceTexture();
    }

    video::IImage* image = g_driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(w, h));
    if (!image) return false;
    fill(static_cast<u32*>(image->lock()), image->getPitch() / 4);
    image->unlock();
    const std::string name = "e2d-texture-" + std::to_string(++g_nextId);
    // 2D textures: no mip-maps, always 32-bit; the 3D side's own creation flags are put back.
    const bool mip = g_driver->getTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS);
    const bool bits32 = g_driver->getTextureCreationFlag(video::ETCF_ALWAYS_32_BIT);
    g_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, false);
    g_driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, true);
    video::ITexture* tex = g_driver->addTexture(name.c_str(), image);
    g_driver->setTextureCreationFlag(video::ETCF_CREATE_MIP_MAPS, mip);
    g_driver->setTextureCreationFlag(video::ETCF_ALWAYS_32_BIT, bits32);
    // Drops the reference that createImage gave us. The texture from addTexture belongs to the
    // driver and is not dropped here; releaseDeviceTexture removes it.
    image->drop();
    if (!tex) {
        engineLog("texture: the driver refused a %ux%u texture", w, h);
        return false;
    }
    device_ = tex;
    deviceDriver_ = g_driver;
    const auto size = tex->getSize();
    uvScale_ = Vec2(static_cast<float>(wide_) / static_cast<float>(std::max(1u, size.Width)),
                    static_cast<float>(high_) / static_cast<float>(std::max(1u, size.Height)));
    dirty_ = false;
    dirtyAll_ = false;
    return true;
}

} // namespace e2d
