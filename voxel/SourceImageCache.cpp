/*
 * Keeps decoded pictures under their names in two tables and balances their reference counts by
 * hand. getOrLoad tries the permanent table, the timed table, the bytes found under the plain name
 * and at last a local texture path; what the bytes give goes into the timed table, what the path
 * gives into the permanent one. Both ways of reading end in decodeBytes, which needs a device for
 * its driver. updateTimelimit has to be called regularly with the elapsed seconds, as nothing else
 * moves the ages of the timed images forward.
 */
#include "SourceImageCache.h"

#include <irrlicht.h>

#include <vector>

#include "Settings.h"
#include "TextureSource.h"
#include "log.h"
#include "platform/FileUtils.h"
#include "render/Image.h"

using namespace irr;

SourceImageCache::~SourceImageCache()
{
    for (auto& entry : m_images)
        entry.second->drop();
    m_images.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& entry : m_timed)
        entry.second.first->drop();
    m_timed.clear();
}

// A decoded local file arrives with a reference that the table simply keeps, while the given image
// has to be grabbed, because the caller keeps its own reference. A local file that is missing or
// does not decode leaves the given image in use.
void SourceImageCache::insert(const std::string& name, video::IImage* image, bool prefer_local,
                              IrrlichtDevice* device)
{
    if (!image)
        return;
    video::IImage* toadd = image;
    bool needToGrab = true;
    if (prefer_local && device) {
        const std::string path = getTexturePath(name);
        if (!path.empty()) {
            if (video::IImage* local = decodeFile(path, device)) {
                toadd = local;
                needToGrab = false;
            }
        }
    }
    if (needToGrab)
        toadd->grab();
    // The pixels are changed in place, so without a local replacement the caller's own image
    // changes too.
    if (g_settings && g_settings->getBool("texture_clean_transparent"))
        cleanTransparentPixels(toadd);
    auto it = m_images.find(name);
    // The new image holds its reference before the old one is dropped, so inserting the same image
    // again under its name cannot free it in between.
    if (it != m_images.end()) {
        it->second->drop();
        it->second = toadd;
    } else {
        m_images[name] = toadd;
    }
}

video::IImage* SourceImageCache::get(const std::string& name) const
{
    auto it = m_images.find(name);
    return it == m_images.end() ? nullptr : it->second;
}

video::IImage* SourceImageCache::decodeBytes(const char* data, size_t size, IrrlichtDevice* device)
{
    // Every picture goes through the 2D engine's decoder, which refuses pictures larger than
    // it takes and headers that promise more than their data holds (media come from the
    // server); the driver is handed the decoded pixels, never the file.
    e2d::Image decoded;
    if (!decoded.initWithImageData(reinterpret_cast<const unsigned char*>(data), size))
        return nullptr;
    video::IImage* image = decoded.toIrrlichtImage(device->getVideoDriver());
    if (image)
        ++m_decodes;
    return image;
}

video::IImage* SourceImageCache::decodeFile(const std::string& path, IrrlichtDevice* device)
{
    const e2d::Data bytes = e2d::FileUtils::getInstance()->getDataFromFile(path);
    return bytes.empty() ? nullptr : decodeBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size(), device);
}

video::IImage* SourceImageCache::getOrLoad(const std::string& name, IrrlichtDevice* device)
{
    if (video::IImage* permanent = get(name)) {
        permanent->grab();
        return permanent;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_timed.find(name);
        if (it != m_timed.end()) {
            // A hit sets the age back to zero. The grab happens under the lock, before
            // updateTimelimit on another thread could drop the table's reference.
            it->second.second = 0.0f;
            it->second.first->grab();
            return it->second.first;
        }
    }
    if (!device)
        return nullptr;
    const e2d::Data bytes = e2d::FileUtils::getInstance()->getDataFromFile(name);
    if (!bytes.empty()) {
        video::IImage* image = decodeBytes(reinterpret_cast<const char*>(bytes.data()), bytes.size(), device);
        if (!image) {
            // Refused is final: no other loader gets the same bytes.
            infostream << "SourceImageCache::getOrLoad(): Refused the picture \"" << name << "\"" << std::endl;
            return nullptr;
        }
        // decodeBytes gave one reference; the grab makes two, one for insertTimeLimitImage to take
        // over and one for the caller.
        image->grab();
        insertTimeLimitImage(name, image);
        return image;
    }
    const std::string path = getTexturePath(name);
    if (path.empty()) {
        infostream << "SourceImageCache::getOrLoad(): No path found for \"" << name << "\"" << std::endl;
        return nullptr;
    }
    infostream << "SourceImageCache::getOrLoad(): Loading path \"" << path << "\"" << std::endl;
    video::IImage* image = decodeFile(path, device);
    if (!image)
        return nullptr;
    // The reference from decoding stays with the table, and the grab below is the caller's.
    m_images[name] = image;
    image->grab();
    return image;
}

void SourceImageCache::insertTimeLimitImage(const std::string& name, video::IImage* image)
{
    if (!image)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_timed.find(name);
    if (it != m_timed.end()) {
        if (it->second.first != image)
            it->second.first->drop();
        else
            image->drop(); // the table already held this reference
        it->second.first = image;
        return;
    }
    m_timed[name] = std::make_pair(image, 0.0f);
}

void SourceImageCache::updateTimelimit(float dtime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_timed.begin(); it != m_timed.end();) {
        it->second.second += dtime;
        // With steps of 2 seconds the age runs 2, 4, 6, and the image goes at the third step.
        // erase gives the next entry, so the loop steps forward by itself only when nothing was
        // removed.
        if (it->second.second > kTimeLimit) {
            it->second.first->drop();
            it = m_timed.erase(it);
        } else {
            ++it;
        }
    }
}

bool SourceImageCache::hasTimedImage(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timed.count(name) != 0;
}

size_t SourceImageCache::timedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_timed.size();
}

// For example, a clear pixel with two visible neighbours of red 200 and 100 gets red 150 and keeps
// alpha 0. One without visible neighbours keeps its colour.
void cleanTransparentPixels(video::IImage* image)
{
    if (!image)
        return;
    const core::dimension2d<u32> dim = image->getDimension();
    // Colours are taken from the picture as it was, so a filled pixel never feeds another.
    std::vector<video::SColor> src(dim.Width * dim.Height);
    for (u32 y = 0; y < dim.Height; ++y)
        for (u32 x = 0; x < dim.Width; ++x)
            src[y * dim.Width + x] = image->getPixel(x, y);
    for (u32 y = 0; y < dim.Height; ++y) {
        for (u32 x = 0; x < dim.Width; ++x) {
            if (src[y * dim.Width + x].getAlpha() != 0)
                continue;
            u32 r = 0, g = 0, b = 0, n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = int(x) + dx, ny = int(y) + dy;
                    if (nx < 0 || ny < 0 || nx >= int(dim.Width) || ny >= int(dim.Height))
                        continue;
                    const video::SColor c = src[ny * dim.Width + nx];
                    // Neighbours below about half opacity do not count. The clear pixel itself has
                    // alpha 0, so the centre of the 3 by 3 block drops out here too.
                    if (c.getAlpha() < 128)
                        continue;
                    r += c.getRed();
                    g += c.getGreen();
                    b += c.getBlue();
                    ++n;
                }
            }
            if (n > 0)
                image->setPixel(x, y, video::SColor(0, r / n, g / n, b / n));
        }
    }
}
