#pragma once
// The texture source of one world connection: texture names (with their modifiers, see
// TextureGenerator.h) to Irrlicht textures for everything the world draws, each texture
// record with the average colour of its image and an atlas rectangle.
//
//   - Texture id 0 is the empty name; id 1 is reserved for the block atlas "modtexpak.png",
//     which has no texture until loadTexturePackPlist() builds it from the media sheet
//     "modtexpak.plist". getTextureCoords / getTextureInPack find a name's atlas frame.
//   - Source images are read by name through the 2D engine's file utilities (which resolve
//     media names to their stored files) and kept in a cache that forgets an image 5 seconds
//     after its last use (SourceImageCache).
//   - The media loader only records image media by name (insertFilename2HashTable).
//
// Threads: the constructing thread is the main (GL) thread; it generates textures, reads
// images, rebuilds and loads the atlas. Any thread may look textures up: names already known
// are answered under the texture table lock; an unknown name asked for on another thread is
// queued for the main thread, which answers one request per processQueue(), and the caller
// gives up with id 0 after the request time-out (1000 ms) without an answer. The timed
// images have a lock of their own; the permanent images are used by the main thread only.
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SColor.h>
#include <dimension2d.h>
#include <matrix4.h>

#include "SourceImageCache.h"
#include "Tile.h"
#include "irr_v3d.h"

namespace irr {
class IrrlichtDevice;
namespace scene {
class IMesh;
}
namespace video {
class IImage;
class ITexture;
class IVideoDriver;
} // namespace video
} // namespace irr

// What generateTextureFromMesh draws: a mesh seen from a camera with one light.
struct TextureFromMeshParams {
    irr::scene::IMesh* mesh = nullptr;
    irr::core::dimension2d<u32> dim;
    std::string rtt_texture_name;
    bool delete_texture_on_shutdown = false;
    v3f camera_position;
    v3f camera_lookat;
    irr::core::CMatrix4<f32> camera_projection_matrix;
    irr::video::SColorf ambient_light;
    v3f light_position;
    irr::video::SColorf light_color;
    f32 light_radius = 0;
};

class ITextureSource {
public:
    virtual ~ITextureSource() = default;
    virtual irr::video::ITexture* getTexture(const std::string& name, u32* id = nullptr) = 0;
    virtual u32 getTextureId(const std::string& name) = 0;
    virtual std::string getTextureName(u32 id) = 0;
    virtual irr::video::ITexture* getTexture(u32 id) = 0;
    // getTexture(name + "^[autoupscaleformesh").
    virtual irr::video::ITexture* getTextureForMesh(const std::string& name, u32* id = nullptr) = 0;
    virtual irr::IrrlichtDevice* getDevice() = 0;
    virtual bool isKnownSourceImage(const std::string& name) = 0;
    virtual irr::video::ITexture* generateTextureFromMesh(const TextureFromMeshParams& params) = 0;
    virtual irr::video::ITexture* getNormalTexture(const std::string& name) = 0;
    // Average colour of the name's image: 0xFF << 24 | blue << 16 | green << 8 | red; 0
    // without an image.
    virtual u32 getImageColorRGB(const std::string& name) = 0;
    // The atlas rectangle of the name's frame, or (0, 0, 1, 1).
    virtual AtlasRect getTextureCoords(const std::string& name) = 0;
    // The atlas texture when the name draws from the block atlas, else null.
    virtual irr::video::ITexture* getTextureInPack(const std::string& name) = 0;
    // Whether no texel the name draws (its frame of the block atlas when it draws from the
    // atlas, else its own image) has an alpha below the alpha reference (kAlphaRef): the
    // alpha test would keep every texel, so the texture can be drawn solid.
    virtual bool isOpaqueTexture(const std::string& name) = 0;
};

// The alpha reference of the alpha-test materials: a texel is drawn when its alpha is at least
// this (above one half).
constexpr u32 kAlphaRef = 128;

class IWritableTextureSource : public ITextureSource {
public:
    // Answers one texture request of another thread (main thread, once per frame).
    virtual void processQueue() = 0;
    virtual void insertSourceImage(const std::string& name, irr::video::IImage* image) = 0;
    virtual void rebuildImagesAndTextures() = 0;
    virtual void setModTexturePackPlistData(const std::string& text) = 0;
    virtual void loadTexturePackPlist() = 0;
    virtual void addUIIconSpriteFramePlist(const std::string& name, const std::string& text) = 0;
    // Records that the media image `name` is stored under `storedName`.
    virtual void insertFilename2HashTable(const std::string& name, const std::string& storedName) = 0;
    // Ages the timed source images by one frame.
    virtual void updateTimelimit(float dtime) = 0;
};

class TextureSource : public IWritableTextureSource {
public:
    // The id of the block atlas "modtexpak.png".
    static constexpr u32 kAtlasTextureId = 1;
    static const char* const kAtlasName;

    explicit TextureSource(irr::IrrlichtDevice* device);
    ~TextureSource() override;
    TextureSource(const TextureSource&) = delete;
    TextureSource& operator=(const TextureSource&) = delete;

    irr::video::ITexture* getTexture(const std::string& name, u32* id = nullptr) override;
    u32 getTextureId(const std::string& name) override;
    std::string getTextureName(u32 id) override;
    irr::video::ITexture* getTexture(u32 id) override;
    irr::video::ITexture* getTextureForMesh(const std::string& name, u32* id = nullptr) override;
    irr::IrrlichtDevice* getDevice() override { return m_device; }
    bool isKnownSourceImage(const std::string& name) override;
    irr::video::ITexture* generateTextureFromMesh(const TextureFromMeshParams& params) override;
    irr::video::ITexture* getNormalTexture(const std::string& name) override;
    u32 getImageColorRGB(const std::string& name) override;
    AtlasRect getTextureCoords(const std::string& name) override;
    irr::video::ITexture* getTextureInPack(const std::string& name) override;
    bool isOpaqueTexture(const std::string& name) override;

    void processQueue() override;
    void insertSourceImage(const std::string& name, irr::video::IImage* image) override;
    void rebuildImagesAndTextures() override;
    void setModTexturePackPlistData(const std::string& text) override;
    void loadTexturePackPlist() override;
    void addUIIconSpriteFramePlist(const std::string& name, const std::string& text) override;
    void insertFilename2HashTable(const std::string& name, const std::string& storedName) override;
    void updateTimelimit(float dtime) override;

    // ---- For the world view's set-up and for tests ----
    // The GL renderer string (the "inventory image" read-back works around some mobile
    // drivers by name) and the GL extension string (images are scaled up to powers of two
    // unless it holds "GL_OES_texture_npot"). By default both come from the driver's name.
    void setGLStrings(const std::string& renderer, const std::string& extensions);
    // How long another thread waits for a queued texture (1000 ms).
    // What a drawing into a texture hands the frame back to afterwards (the 2D engine's
    // headless frame target); the window's frame buffer is always restored first.
    void setRenderTargetRestorer(std::function<void(irr::video::IVideoDriver*)> fn) { m_restoreRenderTarget = std::move(fn); }
    void setRequestTimeoutMs(int ms) { m_requestTimeoutMs = ms; }
    int getRequestTimeoutMs() const { return m_requestTimeoutMs; }
    size_t getTextureCount();
    size_t pendingRequestCount();
    // The stored file name recorded for a media image, or "" (nothing in the game reads it).
    std::string getStoredName(const std::string& name) const;
    SourceImageCache& getSourceCache() { return m_sourcecache; }
    // The media sheets recorded and not yet loaded: the block atlas's and the icon sheets by
    // name (loadTexturePackPlist empties both).
    const std::string& texturePackPlist() const { return m_atlasPlistText; }
    const std::map<std::string, std::string>& iconSheets() const { return m_iconAtlases; }
    size_t getAtlasFrameCount();
    size_t getIconAtlasCount();
    // The image the name describes, aligned, with one reference for the caller (main thread).
    irr::video::IImage* generateImage(const std::string& name);

private:
    struct AtlasFrame {
        AtlasRect rect;
        // No texel of the frame below the alpha reference.
        bool opaque = false;
    };
    struct TextureInfo {
        std::string name;
        irr::video::ITexture* texture = nullptr;
        u32 color = 0;
        AtlasRect atlas = fullAtlasRect();
        // No texel below the alpha reference.
        bool opaque = false;
    };
    struct ResultQueue {
        std::mutex mutex;
        std::condition_variable cv;
        std::deque<std::pair<std::string, u32>> results;
    };
    struct Request {
        std::string name;
        std::shared_ptr<ResultQueue> dest;
    };

    u32 generateTexture(const std::string& name);
    bool isMainThread() const { return std::this_thread::get_id() == m_main_thread; }
    // The name's frame in the atlas table (lock held), or null.
    const AtlasFrame* findAtlasFrame(const std::string& name) const;
    irr::video::ITexture* textureFromImage(const std::string& name, irr::video::IImage* image);
    irr::video::ITexture* renderMeshReadBack(const TextureFromMeshParams& params);
    irr::video::ITexture* renderMeshToTarget(const TextureFromMeshParams& params);

    irr::IrrlichtDevice* m_device;
    std::thread::id m_main_thread;
    SourceImageCache m_sourcecache;

    std::mutex m_textureinfo_cache_mutex;
    std::vector<TextureInfo> m_textureinfo_cache;
    std::map<std::string, u32> m_name_to_id;
    std::map<std::string, AtlasFrame> m_atlas_frames;

    std::mutex m_requestMutex;
    std::deque<Request> m_requests;
    int m_requestTimeoutMs = 1000;

    std::vector<irr::video::ITexture*> m_texture_trash;

    mutable std::mutex m_known_mutex;
    std::map<std::string, bool> m_source_image_existence;
    std::map<std::string, std::string> m_media_names;

    std::string m_atlasPlistText;
    std::map<std::string, std::string> m_iconAtlases;

    std::string m_glRenderer;
    std::string m_glExtensions;
    bool m_warnedNoRenderTarget = false;
    std::function<void(irr::video::IVideoDriver*)> m_restoreRenderTarget;

    bool m_setting_trilinear_filter = false;
    bool m_setting_bilinear_filter = false;
    bool m_setting_anisotropic_filter = false;
};

IWritableTextureSource* createTextureSource(irr::IrrlichtDevice* device);

// The full path the 2D engine's file utilities find for a texture name; "" when none.
std::string getTexturePath(const std::string& name);
// Nothing to clear: there is no path cache.
void clearTextureNameCache();
// For `count` 32-bit pixels, swaps bits 0-7 with bits 16-23; source and destination may be
// the same buffer.
void convert_A8R8G8B8toA8B8G8R8(const u32* source, size_t count, u32* destination);
// Average colour of five sample points of a rectangle of the image, as in getImageColorRGB.
u32 imageAverageColor(irr::video::IImage* image, float x, float y, float width, float height);
