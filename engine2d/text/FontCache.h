#pragma once
// The process-wide cache of font atlases, one per (font file, pixel size, outline width).
//
// Font names are looked up through the file utilities (search paths apply). A name that is
// empty, or does not resolve to a file, or does not open as a font, is drawn with the default
// font instead; each such name is logged once. Every atlas also carries the fallback fonts
// (by default the CJK font), so characters the main font lacks still show.
//
// The default font and the fallbacks start as the system's DejaVu Sans and WenQuanYi Micro Hei
// (Debian packages fonts-dejavu-core and fonts-wqy-microhei); the host may configure others.
//
// Threads: GL thread only.

#include "text/FontAtlas.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace e2d {

class FontCache {
public:
    // The atlas for `fontName` at `fontSize` points (rounded to whole pixels, at least 1),
    // falling back to the default font. Null only when even the default font cannot be opened.
    static FontAtlasPtr getFontAtlas(const std::string& fontName, float fontSize,
                                     int outlineSize = 0);

    static void setDefaultFont(const std::string& fontFile);
    static const std::string& getDefaultFont();
    static void setFallbackFonts(const std::vector<std::string>& fontFiles);
    static const std::vector<std::string>& getFallbackFonts();

    // The file `fontName` resolves to, or "" when it does not resolve.
    static std::string resolveFontFile(const std::string& fontName);

    // Drops every cached atlas (atlases still held elsewhere live on).
    static void purge();
    static size_t count();
    // Restores the default font and fallbacks and forgets which names were logged.
    static void reset();

private:
    using Key = std::tuple<std::string, int, int>;
    static FontCache& instance();
    FontAtlasPtr open(const std::string& file, int pixelSize, int outlineSize);

    std::map<Key, FontAtlasPtr> atlases_;
    std::string defaultFont_;
    std::vector<std::string> fallbacks_;
    std::set<std::string> loggedMissing_;
};

} // namespace e2d
