/*
 * Reads a whole file into memory for e2d::Image to decode and hands the driver the result; an
 * empty, oversized, short-read or undecodable file leaves the Image empty and ends in the same 1 x
 * 1 placeholder.
 */
#include "render/CappedImageLoader.h"

#include "render/Image.h"
#include "services/Log.h"

#include <vector>

namespace e2d {

irr::video::IImage* CappedImageLoader::loadImage(irr::io::IReadFile* file) const {
    using namespace irr;
    if (!file) return nullptr;
    const long size = file->getSize();
    Image decoded;
    if (size > 0 && size <= kMaxBytes) {
        std::vector<unsigned char> bytes(static_cast<size_t>(size));
        file->seek(0);
        if (file->read(bytes.data(), static_cast<u32>(size)) == static_cast<s32>(size))
            decoded.initWithImageData(bytes.data(), bytes.size());
    }
    if (video::IImage* image = decoded.toIrrlichtImage(driver_)) return image;
    engineLog("image: \"%s\" refused", file->getFileName().c_str());
    // Not null: the loaders before this one would be asked next.
    video::IImage* none = driver_->createImage(video::ECF_A8R8G8B8, core::dimension2du(1, 1));
    if (none) none->fill(video::SColor(0, 0, 0, 0));
    return none;
}

void CappedImageLoader::install(irr::video::IVideoDriver* driver) {
    if (!driver) return;
    // A second install finds the first loader by its type and adds nothing.
    for (irr::u32 i = 0; i < driver->getImageLoaderCount(); ++i)
        if (dynamic_cast<CappedImageLoader*>(driver->getImageLoader(i))) return;
    CappedImageLoader* loader = new CappedImageLoader(driver);
    driver->addExternalImageLoader(loader);
    // The driver took its own reference when adding, so this gives up the one from new.
    loader->drop();
}

} // namespace e2d
