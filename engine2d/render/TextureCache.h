#pragma once
// The process-wide texture cache: textures by key (the full path of the file, or a key the
// caller chooses for textures made from data).
//
// A texture stays alive while the cache or any sprite holds it: removeAllTextures() only drops
// the cache's references, removeUnusedTextures() drops those nobody else holds.
//
// Threads: GL thread only.

#include "render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace e2d {

class Image;

class TextureCache {
public:
    static TextureCache* getInstance();
    static void destroyInstance();

    // The texture of an image file found through the file utilities, loaded on first use.
    // Null (logged) when the file is missing or does not decode.
    TexturePtr addImage(const std::string& filename);
    // A texture made from a decoded image and kept under `key` (an earlier one with that key
    // is returned instead).
    TexturePtr addImage(const Image& image, const std::string& key);
    // Keeps `texture` under `key`, replacing what was there.
    void addTexture(const TexturePtr& texture, const std::string& key);

    TexturePtr getTextureForKey(const std::string& key) const;
    bool hasTexture(const std::string& key) const { return getTextureForKey(key) != nullptr; }
    // The key a cached texture is kept under, or "".
    std::string getTextureFilePath(const Texture* texture) const;

    void removeTexture(const Texture* texture);
    void removeTextureForKey(const std::string& key);
    void removeAllTextures();
    // Drops the textures only the cache still holds.
    void removeUnusedTextures();

    size_t count() const { return textures_.size(); }
    // One line per cached texture: key, size, users.
    std::string getCachedTextureInfo() const;

private:
    std::string keyFor(const std::string& filename) const;

    std::map<std::string, TexturePtr> textures_;
};

} // namespace e2d
