#pragma once
// The world connection's texture source, as far as the world client drives it: media
// images recorded under their stored names, the texture pack and icon sprite-sheet
// descriptions, the rebuild once every medium has arrived, the per-frame queue and the
// cache clock. This is the least form of it: it keeps what it is told and makes no
// textures; the world view replaces it with the full source behind the same interface.
//
// Threads: the mesh and minimap threads may look names up while the GL thread records
// them; one mutex guards the tables.
#include <map>
#include <mutex>
#include <string>
#include "irr_v3d.h"

namespace irr {
class IrrlichtDevice;
}

class ITextureSource {
public:
    virtual ~ITextureSource() = default;
    // The stored file name recorded for an image name, or the name itself.
    virtual std::string getHashFileName(const std::string& name) const = 0;
    // The colour recorded for a named texture (red in the low byte, 0xFF on top); 0 when unknown.
    virtual u32 getImageColorRGB(const std::string& name) const = 0;
};

class IWritableTextureSource : public ITextureSource {
public:
    // Serves the texture requests of other threads (GL thread, once per frame).
    virtual void processQueue() = 0;
    virtual void rebuildImagesAndTextures() = 0;
    // Later loads of `name` use the stored file `hashname`.
    virtual void insertFilename2HashTable(const std::string& name, const std::string& hashname) = 0;
    virtual void setModTexturePackPlistData(const std::string& data) = 0;
    virtual void addUIIconSpriteFramePlist(const std::string& name, const std::string& data) = 0;
    virtual void loadTexturePackPlist() = 0;
    // Advances the cache clock by one frame.
    virtual void updateTimelimit(float dtime) = 0;
};

class TextureSource : public IWritableTextureSource {
public:
    explicit TextureSource(irr::IrrlichtDevice* device) : m_device(device) {}
    irr::IrrlichtDevice* getDevice() const { return m_device; }

    std::string getHashFileName(const std::string& name) const override;
    u32 getImageColorRGB(const std::string& name) const override;

    void processQueue() override {}
    void rebuildImagesAndTextures() override;
    void insertFilename2HashTable(const std::string& name, const std::string& hashname) override;
    void setModTexturePackPlistData(const std::string& data) override;
    void addUIIconSpriteFramePlist(const std::string& name, const std::string& data) override;
    void loadTexturePackPlist() override;
    void updateTimelimit(float dtime) override;

    // What has been recorded (for the world view and tests).
    std::string texturePackPlist() const;
    bool texturePackLoaded() const;
    std::map<std::string, std::string> iconSheets() const;
    int rebuildCount() const;
    float cacheClock() const;

private:
    irr::IrrlichtDevice* m_device;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_nameToHash;
    std::map<std::string, u32> m_colors;
    std::map<std::string, std::string> m_iconSheets;
    std::string m_texturePackPlist;
    bool m_texturePackLoaded = false;
    int m_rebuilds = 0;
    float m_clock = 0;
};

IWritableTextureSource* createTextureSource(irr::IrrlichtDevice* device);
