#pragma once
// Source images of the texture source, by name.
//
//   - Permanent images (inserted by the game, or read from a local path): kept until the
//     cache is destroyed. Main thread only.
//   - Timed images (read from media through the 2D engine's file utilities): each forgets its
//     image once it has gone more than 5 seconds of updateTimelimit() without use, so the many
//     source images read while textures are built do not stay for the whole connection.
//   - Each table holds one reference on its images; getOrLoad hands the caller one more.
//
// Threads: the timed table is guarded by the cache lock; everything else is the main thread's.
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace irr {
class IrrlichtDevice;
namespace video {
class IImage;
class IVideoDriver;
} // namespace video
} // namespace irr

class SourceImageCache {
public:
    // A timed image is forgotten when its age goes above this many seconds.
    static constexpr float kTimeLimit = 5.0f;

    SourceImageCache() = default;
    ~SourceImageCache();
    SourceImageCache(const SourceImageCache&) = delete;
    SourceImageCache& operator=(const SourceImageCache&) = delete;

    // Inserts a permanent image (the cache takes its own reference). With prefer_local, an
    // image file that the file utilities find under the name replaces the given image; with
    // the setting "texture_clean_transparent", fully transparent pixels take the colour of
    // their visible neighbours so that filtering does not bleed black into the edges.
    void insert(const std::string& name, irr::video::IImage* image, bool prefer_local, irr::IrrlichtDevice* device);
    // The permanent image of that name without a reference, or null.
    irr::video::IImage* get(const std::string& name) const;
    // The image of the name with one reference for the caller, read and decoded when neither
    // table has it; null when it cannot be read or its picture is refused (a refused picture
    // is never handed to another decoder).
    irr::video::IImage* getOrLoad(const std::string& name, irr::IrrlichtDevice* device);
    // Takes over the caller's reference; an existing entry keeps its age.
    void insertTimeLimitImage(const std::string& name, irr::video::IImage* image);
    void updateTimelimit(float dtime);

    bool hasTimedImage(const std::string& name) const;
    size_t timedCount() const;
    size_t permanentCount() const { return m_images.size(); }
    // How many images have been decoded from bytes or files.
    int decodeCount() const { return m_decodes; }

private:
    // The picture in the bytes, or in the file at a full path, decoded by the 2D engine's
    // capped decoder; null when it refuses them.
    irr::video::IImage* decodeBytes(const char* data, size_t size, irr::IrrlichtDevice* device);
    irr::video::IImage* decodeFile(const std::string& path, irr::IrrlichtDevice* device);

    std::map<std::string, irr::video::IImage*> m_images;
    mutable std::mutex m_mutex;
    std::map<std::string, std::pair<irr::video::IImage*, float>> m_timed;
    int m_decodes = 0;
};

// Gives fully transparent pixels the average colour of their visible neighbours.
void cleanTransparentPixels(irr::video::IImage* image);
