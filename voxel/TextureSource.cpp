#include "TextureSource.h"

std::string TextureSource::getHashFileName(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_nameToHash.find(name);
    return it == m_nameToHash.end() ? name : it->second;
}

u32 TextureSource::getImageColorRGB(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_colors.find(name);
    return it == m_colors.end() ? 0 : it->second;
}

void TextureSource::rebuildImagesAndTextures()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_rebuilds;
}

void TextureSource::insertFilename2HashTable(const std::string& name, const std::string& hashname)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nameToHash[name] = hashname;
}

void TextureSource::setModTexturePackPlistData(const std::string& data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texturePackPlist = data;
}

void TextureSource::addUIIconSpriteFramePlist(const std::string& name, const std::string& data)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_iconSheets[name] = data;
}

void TextureSource::loadTexturePackPlist()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_texturePackLoaded = true;
}

void TextureSource::updateTimelimit(float dtime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock += dtime;
}

std::string TextureSource::texturePackPlist() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texturePackPlist;
}

bool TextureSource::texturePackLoaded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_texturePackLoaded;
}

std::map<std::string, std::string> TextureSource::iconSheets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_iconSheets;
}

int TextureSource::rebuildCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rebuilds;
}

float TextureSource::cacheClock() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clock;
}

IWritableTextureSource* createTextureSource(irr::IrrlichtDevice* device)
{
    return new TextureSource(device);
}
