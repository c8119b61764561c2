/*
 * Reads sprite sheets into frames that are found by name, and remembers which sheet added which
 * names so that a sheet can be taken out again. The loaders settle on a key and a texture, then
 * meet in addSpriteFramesWithDictionary(), which fills both maps. The name map owns the frames,
 * while the record of each sheet holds weak handles. Adding and removing must arrive at the same
 * key, a resolved path or a hash of the text, or the sheet is not found.
 */
#include "render/SpriteFrameCache.h"

#include "platform/FileUtils.h"
#include "render/TextureCache.h"
#include "services/Log.h"

#include <cmath>
#include <functional>

namespace e2d {

namespace {
SpriteFrameCache* g_frames = nullptr;

// NaN, infinite and empty rectangles are refused here, so they never reach the division into
// texture coordinates.
bool finiteRect(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width > 0.f && r.size.height > 0.f;
}

// One frame dictionary in any of the sheet formats; false when it has no usable rectangle.
bool readFrame(const PlistValue& f, Rect& rect, bool& rotated, Vec2& offset, Size& original,
               std::vector<std::string>& aliases) {
    // Every output is reset first because the caller reuses one alias list for all frames;
    // otherwise a frame would inherit the aliases of the one before.
    rotated = false;
    offset = Vec2();
    original = Size();
    aliases.clear();
    // The keys present decide the format, tested in this order. Only the middle format has
    // aliases, and the last one, with plain numbers, has no rotation.
    if (f.has("frame")) {
        rect = rectFromString(f["frame"].asString());
        rotated = f["rotated"].asBool();
        offset = pointFromString(f["offset"].asString());
        original = sizeFromString(f["sourceSize"].asString());
    } else if (f.has("textureRect")) {
        rect = rectFromString(f["textureRect"].asString());
        rotated = f["textureRotated"].asBool();
        offset = pointFromString(f["spriteOffset"].asString());
        original = sizeFromString(f["spriteSourceSize"].asString());
        for (const PlistValue& a : f["aliases"].asArray())
            if (!a.asString().empty()) aliases.push_back(a.asString());
    } else if (f.has("width") && f.has("height")) {
        rect = Rect(f["x"].asFloat(), f["y"].asFloat(), f["width"].asFloat(), f["height"].asFloat());
        offset = Vec2(f["offsetX"].asFloat(), f["offsetY"].asFloat());
        // A negative size counts by its magnitude: -100 is read as 100.
        original = Size(std::fabs(f["originalWidth"].asFloat()), std::fabs(f["originalHeight"].asFloat()));
    } else {
        return false;
    }
    if (!finiteRect(rect)) return false;
    // Written as a negated test so that NaN, which fails every comparison, also falls back to the
    // rectangle's size.
    if (!(original.width > 0.f && original.height > 0.f && std::isfinite(original.width) &&
          std::isfinite(original.height)))
        original = rect.size;
    // A bad offset costs only the placement: the frame is kept and centred.
    if (!std::isfinite(offset.x) || !std::isfinite(offset.y)) offset = Vec2();
    return true;
}

// Equal texts give equal keys within a run, so the text itself need not be stored, but removal
// needs exactly the text that was added.
std::string contentKey(const std::string& text) {
    return "#content:" + std::to_string(std::hash<std::string>()(text));
}

} // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!g_frames) g_frames = new SpriteFrameCache();
    return g_frames;
}

void SpriteFrameCache::destroyInstance() {
    delete g_frames;
    // Cleared so that the next getInstance() builds a new, empty cache. Pointers to the old one
    // are dead, while frames held elsewhere live on through their shared pointers.
    g_frames = nullptr;
}

std::string SpriteFrameCache::sheetKey(const std::string& plist) const {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    // A name that does not resolve serves as its own key.
    return full.empty() ? plist : full;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    const std::string key = sheetKey(plist);
    PlistValue sheet = Plist::dictionaryFromFile(key);
    // Tested before the texture is looked for, so a file that is no sheet loads no picture.
    if (!sheet.has("frames")) {
        engineLog("sprite frames: \"%s\" is not a sprite sheet", plist.c_str());
        return false;
    }
    std::string textureFile = sheet["metadata"]["textureFileName"].asString();
    if (!textureFile.empty()) {
        textureFile = FileUtils::getInstance()->fullPathFromRelativeFile(textureFile, key);
    } else {
        textureFile = key;
        size_t dot = textureFile.find_last_of('.');
        size_t slash = textureFile.find_last_of('/');
        // Only a dot after the last slash starts an extension: "ui/icons.plist" becomes
        // "ui/icons.png", and "ui.v2/icons" becomes "ui.v2/icons.png".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
            textureFile.erase(dot);
        textureFile += ".png";
    }
    TexturePtr texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        engineLog("sprite frames: no texture \"%s\" for \"%s\"", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(sheet, texture, key);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    TexturePtr texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        engineLog("sprite frames: no texture \"%s\" for \"%s\"", textureFile.c_str(), plist.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const TexturePtr& texture) {
    const std::string key = sheetKey(plist);
    PlistValue sheet = Plist::dictionaryFromFile(key);
    return addSpriteFramesWithDictionary(sheet, texture, key);
}

bool SpriteFrameCache::addSpriteFramesWithFileContent(const std::string& plistText,
                                                      const TexturePtr& texture) {
    PlistValue sheet = Plist::dictionaryFromData(plistText.data(), plistText.size());
    return addSpriteFramesWithDictionary(sheet, texture, contentKey(plistText));
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& sheet,
                                                     const TexturePtr& texture,
                                                     const std::string& source) {
    if (!texture) {
        engineLog("sprite frames: no texture given");
        return false;
    }
    const PlistValue* frames = sheet.find("frames");
    if (!frames || !frames->isDict()) {
        engineLog("sprite frames: sheet has no \"frames\" dictionary");
        return false;
    }
    // The record is made only after the checks above, so a refused sheet does not count as loaded.
    // An empty source keeps no record, and its frames cannot be removed as a sheet.
    auto* names = source.empty() ? nullptr : &sheets_[source];
    if (names) names->clear();
    std::vector<std::string> aliases;
    for (const auto& [name, f] : frames->asDict()) {
        Rect rect;
        bool rotated = false;
        Vec2 offset;
        Size original;
        if (!readFrame(f, rect, rotated, offset, original, aliases)) {
            engineLog("sprite frames: frame \"%s\" has no usable rectangle", name.c_str());
            // One bad frame is skipped and the rest still load; the answer is true even when none
            // was usable.
            continue;
        }
        auto frame = SpriteFrame::create(texture, rect, rotated, offset, original);
        frames_[name] = frame;
        if (names) names->emplace_back(name, frame);
        for (const std::string& alias : aliases) {
            // An alias shares the frame object with the main name, and replaces whatever had that
            // name before.
            frames_[alias] = frame;
            if (names) names->emplace_back(alias, frame);
        }
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(const SpriteFramePtr& frame, const std::string& name) {
    // No sheet records this frame, so it stays when a sheet that used the same name is removed.
    if (frame) frames_[name] = frame;
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second;
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    // Tells whether the sheet has a record. Removing frames by name, by texture or for lack of use
    // leaves that record in place.
    return sheets_.count(sheetKey(plist)) != 0;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeSheet(const std::string& key) {
    auto it = sheets_.find(key);
    if (it == sheets_.end()) return;
    // Only frames the sheet itself put there go: a later sheet may have replaced a name.
    for (const auto& [name, added] : it->second) {
        auto f = frames_.find(name);
        // If sheets A and B both define "ok.png" and B came later, removing A leaves B's frame. An
        // expired handle locks to null and matches nothing, since null frames are never stored.
        if (f != frames_.end() && f->second == added.lock()) frames_.erase(f);
    }
    // Erased last, because the loop above reads the names from this entry.
    sheets_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) { removeSheet(sheetKey(plist)); }

void SpriteFrameCache::removeSpriteFramesFromFileContent(const std::string& plistText) {
    removeSheet(contentKey(plistText));
}

void SpriteFrameCache::removeSpriteFramesFromTexture(const Texture* texture) {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // Sprites already showing such a frame hold the texture themselves and are not affected.
        if (it->second->getTexture().get() == texture)
            it = frames_.erase(it);
        else
            ++it;
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    sheets_.clear();
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 means that this entry is the sole owner. The weak handles in the sheet
        // records do not add to it.
        if (it->second.use_count() == 1)
            it = frames_.erase(it);
        else
            ++it;
    }
}

} // namespace e2d
