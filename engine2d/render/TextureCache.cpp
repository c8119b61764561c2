/*
 * Maps keys to shared textures so that an image file is decoded once and later requests get the
 * same object. File names are resolved to full paths before the lookup, while keys chosen by the
 * caller are stored as given, so lookup and removal by key try the literal key first and the
 * resolved path second. Reference counts decide what is unused: a count of one means that only the
 * map holds the texture.
 */
#include "render/TextureCache.h"

#include "platform/FileUtils.h"
#include "render/Image.h"
#include "services/Log.h"

#include <cstdio>

namespace e2d {

namespace {
TextureCache* g_cache = nullptr;
}

TextureCache* TextureCache::getInstance() {
    if (!g_cache) g_cache = new TextureCache();
    return g_cache;
}

// Textures held elsewhere outlive the cache, and the next getInstance() starts an empty one.
void TextureCache::destroyInstance() {
    delete g_cache;
    g_cache = nullptr;
}

std::string TextureCache::keyFor(const std::string& filename) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(filename);
    // A file that cannot be found keeps its plain name as the key.
    return full.empty() ? filename : full;
}

TexturePtr TextureCache::addImage(const std::string& filename) {
    if (filename.empty()) return nullptr;
    const std::string key = keyFor(filename);
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    Image image;
    // A failed load stores nothing, so a later call for the same name tries again.
    if (!image.initWithImageFile(key)) {
        engineLog("texture cache: no texture for \"%s\"", filename.c_str());
        return nullptr;
    }
    auto texture = Texture::create();
    if (!texture->initWithImage(image)) return nullptr;
    texture->setPath(key);
    textures_[key] = texture;
    return texture;
}

TexturePtr TextureCache::addImage(const Image& image, const std::string& key) {
    // An existing key wins and the given image is ignored; to replace a texture, use addTexture.
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    auto texture = Texture::create();
    if (!texture->initWithImage(image)) return nullptr;
    textures_[key] = texture;
    return texture;
}

void TextureCache::addTexture(const TexturePtr& texture, const std::string& key) {
    if (!texture) return;
    textures_[key] = texture;
}

TexturePtr TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second;
    it = textures_.find(keyFor(key));
    return it != textures_.end() ? it->second : nullptr;
}

std::string TextureCache::getTextureFilePath(const Texture* texture) const {
    for (const auto& [key, t] : textures_)
        if (t.get() == texture) return key;
    return "";
}

void TextureCache::removeTexture(const Texture* texture) {
    // Scans to the end without stopping at a match, because addTexture can put one texture under
    // several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture)
            it = textures_.erase(it);
        else
            ++it;
    }
}

void TextureCache::removeTextureForKey(const std::string& key) {
    if (textures_.erase(key) == 0) textures_.erase(keyFor(key));
}

void TextureCache::removeAllTextures() { textures_.clear(); }

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
}

std::string TextureCache::getCachedTextureInfo() const {
    std::string out;
    char line[64];
    for (const auto& [key, t] : textures_) {
        // The reference binding adds no count, so subtracting the cache's own share leaves the
        // outside holders: a use_count of 3 prints 2 users. The key is appended outside the fixed
        // buffer, so its length does not matter.
        std::snprintf(line, sizeof line, " %dx%d users %ld\n", t->getPixelsWide(),
                      t->getPixelsHigh(), t.use_count() - 1);
        out += "\"" + key + "\"" + line;
    }
    return out;
}

} // namespace e2d
