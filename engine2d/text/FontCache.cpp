/*
 * Turns a font name, size and outline into a shared atlas. getFontAtlas() normalises the numbers
 * and resolves the name, then open() reuses or builds the atlas; if either step yields nothing,
 * the default font is opened at the same size. All state sits in one instance made on first use.
 */
#include "text/FontCache.h"

#include "platform/FileUtils.h"
#include "services/Log.h"

#include <cmath>

namespace e2d {

namespace {
const char* const SYSTEM_DEFAULT_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const SYSTEM_CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
} // namespace

FontCache& FontCache::instance() {
    static FontCache cache = [] {
        FontCache c;
        c.defaultFont_ = SYSTEM_DEFAULT_FONT;
        c.fallbacks_ = {SYSTEM_CJK_FONT};
        return c;
    }();
    return cache;
}

std::string FontCache::resolveFontFile(const std::string& fontName) {
    if (fontName.empty()) return "";
    return FileUtils::getInstance()->fullPathForFilename(fontName);
}

FontAtlasPtr FontCache::open(const std::string& file, int pixelSize, int outlineSize) {
    Key key{file, pixelSize, outlineSize};
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return it->second;
    std::vector<std::string> files{file};
    // The main file is left out of its own fallbacks, where it could add no characters.
    for (const std::string& f : fallbacks_)
        if (f != file) files.push_back(f);
    FontAtlasPtr atlas = FontAtlas::create(files, pixelSize, outlineSize);
    // Failures are not cached, so a font that cannot be opened is tried again on the next request.
    if (atlas) atlases_.emplace(key, atlas);
    return atlas;
}

FontAtlasPtr FontCache::getFontAtlas(const std::string& fontName, float fontSize,
                                     int outlineSize) {
    FontCache& c = instance();
    // Halves round away from zero: 12.5 gives 13, while 0.3 gives 0 and is raised to 1. Clamping
    // before the key is built makes outlines -1 and 0 share one atlas.
    int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize)));
    outlineSize = std::max(0, outlineSize);
    std::string file = resolveFontFile(fontName);
    FontAtlasPtr atlas;
    if (!file.empty()) atlas = c.open(file, pixelSize, outlineSize);
    if (!atlas) {
        // An empty name falls back silently. insert().second is true only for a name not yet in
        // the set.
        if (!fontName.empty() && c.loggedMissing_.insert(fontName).second)
            log("text: font \"%s\" not found, using the default font \"%s\"", fontName.c_str(),
                c.defaultFont_.c_str());
        atlas = c.open(c.defaultFont_, pixelSize, outlineSize);
    }
    return atlas;
}

// The cache can stay: atlases are keyed by file, so a new default only changes which file later
// fallbacks open.
void FontCache::setDefaultFont(const std::string& fontFile) { instance().defaultFont_ = fontFile; }
const std::string& FontCache::getDefaultFont() { return instance().defaultFont_; }

void FontCache::setFallbackFonts(const std::vector<std::string>& fontFiles) {
    FontCache& c = instance();
    c.fallbacks_ = fontFiles;
    c.atlases_.clear(); // atlases carry their fallbacks; new ones pick up the new list
}
const std::vector<std::string>& FontCache::getFallbackFonts() { return instance().fallbacks_; }

void FontCache::purge() { instance().atlases_.clear(); }
size_t FontCache::count() { return instance().atlases_.size(); }

void FontCache::reset() {
    FontCache& c = instance();
    c.atlases_.clear();
    c.defaultFont_ = SYSTEM_DEFAULT_FONT;
    c.fallbacks_ = {SYSTEM_CJK_FONT};
    c.loggedMissing_.clear();
}

} // namespace e2d
