// Parses arbitrary bytes as an XML property list, walks the tree with every conversion, and
// reads the result as a sprite sheet, as the sprite-frame cache does with sheets that arrive
// as media.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Plist.h"
#include "render/SpriteFrameCache.h"
#include "render/Texture.h"

namespace {

size_t walk(const e2d::PlistValue& v, int depth) {
    size_t n = v.asString().size() + static_cast<size_t>(v.asInt() & 1) + (v.asBool() ? 1 : 0);
    (void)v.asDouble();
    if (depth > 100) return n;
    for (const auto& item : v.asArray()) n += walk(item, depth + 1);
    for (const auto& [key, item] : v.asDict()) {
        n += key.size() + walk(item, depth + 1);
        (void)e2d::rectFromString(item.asString());
        (void)e2d::pointFromString(item.asString());
        (void)e2d::sizeFromString(item.asString());
    }
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    e2d::PlistValue root;
    std::string why;
    const char* text = reinterpret_cast<const char*>(data);
    size_t n = 0;
    if (e2d::Plist::parse(text, size, root, &why)) n += walk(root, 0);

    static const e2d::TexturePtr texture = [] {
        auto t = e2d::Texture::create();
        const uint8_t px[4] = {255, 255, 255, 255};
        t->initWithData(px, sizeof px, e2d::Texture::PixelFormat::RGBA8888, 1, 1);
        return t;
    }();
    e2d::SpriteFrameCache cache;
    std::string sheet(text, size);
    cache.addSpriteFramesWithFileContent(sheet, texture);
    n += cache.count();
    cache.removeSpriteFramesFromFileContent(sheet);
    return n == static_cast<size_t>(-1);
}
