#pragma once
// The process-wide sprite-frame cache: frames by name, loaded from property-list sprite sheets.
//
// A sheet is a dictionary with "frames" (frame name -> frame dictionary) and, optionally,
// "metadata" ("format", "textureFileName"). Each frame dictionary is read by its keys, so every
// sheet format is accepted:
//   format 0:  "x", "y", "width", "height", "offsetX", "offsetY", "originalWidth", "originalHeight"
//   format 1/2: "frame" "{{x,y},{w,h}}", "offset" "{x,y}", "sourceSize" "{w,h}", "rotated" (2)
//   format 3:  "textureRect", "spriteOffset", "spriteSourceSize", "textureRotated", "aliases"
// A frame with no usable rectangle is skipped (logged). A frame whose name is already cached is
// replaced by the later sheet. Each sheet remembers the names it added so it can be removed.
//
// Threads: GL thread only.

#include "platform/Plist.h"
#include "render/SpriteFrame.h"

#include <map>
#include <memory>
#include <utility>
#include <string>
#include <vector>

namespace e2d {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    static void destroyInstance();

    // Reads the sheet through the file utilities; its texture is metadata's "textureFileName"
    // beside the sheet, or the sheet's name with ".png" for its extension.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, const TexturePtr& texture);
    // A sheet given as text, on a texture the caller made (sheets that arrive as media).
    bool addSpriteFramesWithFileContent(const std::string& plistText, const TexturePtr& texture);
    // A parsed sheet on a texture; `source` names it for removal ("" for none).
    bool addSpriteFramesWithDictionary(const PlistValue& sheet, const TexturePtr& texture,
                                       const std::string& source = "");

    void addSpriteFrame(const SpriteFramePtr& frame, const std::string& name);
    SpriteFramePtr getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    size_t count() const { return frames_.size(); }

    void removeSpriteFrameByName(const std::string& name);
    // Removes the frames the sheet added (those not replaced since by another sheet).
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFramesFromFileContent(const std::string& plistText);
    void removeSpriteFramesFromTexture(const Texture* texture);
    void removeSpriteFrames();
    // Drops the frames nobody but the cache holds.
    void removeUnusedSpriteFrames();

private:
    std::string sheetKey(const std::string& plist) const;
    void removeSheet(const std::string& key);

    std::map<std::string, SpriteFramePtr> frames_;
    // sheet key -> the frames it added, by name
    std::map<std::string, std::vector<std::pair<std::string, std::weak_ptr<SpriteFrame>>>> sheets_;
};

} // namespace e2d
