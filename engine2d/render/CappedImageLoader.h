#pragma once
// An image loader for a video driver that decodes every file with the capped decoder
// (e2d::Image: PNG, JPEG, TGA and BMP, size-checked before any pixel memory is taken). A
// file it refuses gives a 1 x 1 transparent image. It claims every file, and Irrlicht asks
// the loader added last first and stops at the first image, so no loader added before it
// (Irrlicht's own, which take whatever size a header declares) ever sees the bytes: install
// it where the driver loads files from outside (textures named by scene files and models).
//
// Threads: the driver's.

#include <irrlicht.h>

namespace e2d {

class CappedImageLoader : public irr::video::IImageLoader {
public:
    // The largest file read; longer ones are refused unread.
    static constexpr long kMaxBytes = 64L << 20;

    explicit CappedImageLoader(irr::video::IVideoDriver* driver) : driver_(driver) {}
    bool isALoadableFileExtension(const irr::io::path&) const override { return true; }
    bool isALoadableFileFormat(irr::io::IReadFile*) const override { return true; }
    irr::video::IImage* loadImage(irr::io::IReadFile* file) const override;

    // Adds one to the driver unless it has one already.
    static void install(irr::video::IVideoDriver* driver);

private:
    irr::video::IVideoDriver* driver_; // the driver owns its loaders
};

} // namespace e2d
