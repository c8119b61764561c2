#pragma once
// A 2D texture: its pixels kept in memory (RGBA8888, top row first) and, while a video driver is
// bound, a copy on that driver made and refreshed on demand.
//
// Keeping the pixels lets textures be made, updated and read back with no device at all (logic
// tests), survive a change of driver, and be padded to powers of two on drivers that need it:
// the device copy may then be larger than the picture, and getUvScale() says which part of it
// the picture fills. Texture coordinates handed to the renderer stay fractions of the picture.
//
// A render target's texture (RenderTexture) lives on the driver only; like a GL framebuffer
// texture it is stored bottom row first, so a plain sprite of it shows the picture upside down
// (isFlippedVertically()); the render texture's own sprite turns it upright.
//
// Threads: GL thread only.

#include "base/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace irr::video {
class ITexture;
class IVideoDriver;
} // namespace irr::video

namespace e2d {

class Image;

class Texture {
public:
    enum class PixelFormat { RGBA8888, RGB888 };

    static std::shared_ptr<Texture> create() { return std::make_shared<Texture>(); }

    // The driver new device copies are made on; null unbinds (device copies are forgotten, the
    // pixels stay). The GL view binds its driver while it lives.
    static void bindVideoDriver(irr::video::IVideoDriver* driver);
    static irr::video::IVideoDriver* boundVideoDriver();

    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Copies `pixelsWide` x `pixelsHigh` pixels in `format` (rows packed, top row first).
    // `dataLen` must cover them. Returns false (texture unchanged) on bad arguments.
    bool initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide,
                      int pixelsHigh);
    bool initWithImage(const Image& image);
    // Replaces the `width` x `height` block at (`x`, `y`) (from the top left) with `data`, in
    // the texture's own format, rows packed. A block reaching outside the texture is refused.
    bool updateWithData(const void* data, int x, int y, int width, int height);
    // Replaces every pixel; the data must be in the texture's format and size.
    bool updateWithData(const void* data) { return updateWithData(data, 0, 0, wide_, high_); }

    int getPixelsWide() const { return wide_; }
    int getPixelsHigh() const { return high_; }
    // The size in points (one point per pixel).
    Size getContentSize() const { return Size(static_cast<float>(wide_), static_cast<float>(high_)); }
    PixelFormat getPixelFormat() const { return format_; }
    bool hasPremultipliedAlpha() const { return false; }
    bool isValid() const { return wide_ > 0 && high_ > 0; }

    // Nearest-neighbour sampling (crisp pixels) or linear (the default).
    void setAliasTexParameters() { antiAlias_ = false; }
    void setAntiAliasTexParameters() { antiAlias_ = true; }
    bool isAntiAlias() const { return antiAlias_; }

    // The pixels as RGBA8888, top row first. Empty for a render target (read it through the
    // render texture).
    const std::vector<uint8_t>& getPixels() const { return pixels_; }

    // The file this texture was loaded from ("" when made from data).
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    // The device copy on the bound driver, made or refreshed now if needed; null without a
    // driver or when the driver refuses.
    irr::video::ITexture* getDeviceTexture();
    // The part of the device copy the picture fills (1, 1 unless padded).
    Vec2 getUvScale() const { return uvScale_; }
    bool isFlippedVertically() const { return flipped_; }
    bool isRenderTarget() const { return renderTarget_; }

    // Wraps a render-target texture of the bound driver (not owned by the pixels; removed from
    // the driver with this texture).
    bool initAsRenderTarget(irr::video::ITexture* target, int pixelsWide, int pixelsHigh);

    // Forgets every device copy (the driver is going away and frees them itself).
    static void forgetAllDeviceTextures();
    // How many textures exist (for leak checks in tests and the texture cache's report).
    static size_t liveCount();

private:
    void releaseDeviceTexture();
    bool uploadPixels();

    std::vector<uint8_t> pixels_;
    int wide_ = 0;
    int high_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool antiAlias_ = true;
    std::string path_;

    irr::video::ITexture* device_ = nullptr;
    irr::video::IVideoDriver* deviceDriver_ = nullptr;
    bool dirty_ = true;
    // The pixels changed since the device copy was refreshed (x0, y0, x1, y1), when only some.
    int dirtyX0_ = 0, dirtyY0_ = 0, dirtyX1_ = 0, dirtyY1_ = 0;
    bool dirtyAll_ = true;
    Vec2 uvScale_{1.f, 1.f};
    bool flipped_ = false;
    bool renderTarget_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace e2d
