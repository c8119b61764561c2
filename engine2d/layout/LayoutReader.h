#pragma once
// Reading one node's entry of a layout file: typed access to its keys, with errors that name
// the file, the node's path in the tree and the key. A kind's factory receives one and reads
// the keys its kind knows; a wrong type or a bad value throws LayoutError, which the loader
// turns into its error report (the loader never lets it escape).
//
// Value forms: numbers; booleans; strings; points and sizes as [x, y] where each entry is a
// number, or, where a key allows it, a percent string of the parent's size ("50%"); colours as
// "#rrggbb" or [r, g, b] with entries 0..255.
//
// Threads: GL thread only (whoever runs the loader).

#include "base/Color.h"
#include "base/Geometry.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace e2d {

class LayoutError : public std::runtime_error {
public:
    explicit LayoutError(const std::string& what) : std::runtime_error(what) {}
};

class LayoutReader {
public:
    // `value` is the entry (a JSON object); `path` names it in errors ("Layer/Panel_1").
    LayoutReader(const void* value, std::string path, Size parentSize);

    const std::string& path() const { return path_; }
    // The content size of the node this one is added to (the design size for the root).
    const Size& parentSize() const { return parentSize_; }

    bool has(const char* key) const;
    std::string getString(const char* key, const std::string& fallback = std::string()) const;
    bool getBool(const char* key, bool fallback) const;
    int getInt(const char* key, int fallback) const;
    // An integer within [lo, hi].
    int getInt(const char* key, int fallback, int lo, int hi) const;
    float getFloat(const char* key, float fallback) const;
    // A number within [lo, hi].
    float getFloat(const char* key, float fallback, float lo, float hi) const;
    // [x, y] of numbers; a single number n means (n, n) when `allowScalar`.
    Vec2 getVec2(const char* key, const Vec2& fallback, bool allowScalar = false) const;
    // [x, y] of numbers or percent strings of `percentOf` (x of its width, y of its height).
    Vec2 getPointOrPercent(const char* key, const Vec2& fallback, const Size& percentOf) const;
    Size getSizeOrPercent(const char* key, const Size& fallback, const Size& percentOf) const;
    // True, with the fractions (0.5 for "50%"), when the key holds two percentages.
    bool getPercentPair(const char* key, Vec2& fractions) const;
    Color3B getColor(const char* key, const Color3B& fallback) const;
    // Four numbers [x, y, width, height] (cap insets, texture rectangles).
    Rect getRect(const char* key, const Rect& fallback) const;
    std::vector<std::string> getStringList(const char* key) const;
    // The number of entries of the list under `key` (0 when absent); throws when it is no list.
    size_t getListSize(const char* key) const;
    // The index-th entry of that list, which must be an object; its path is "path.key[index]".
    LayoutReader getListObject(const char* key, size_t index) const;
    // A nested object; throws when the key holds something else. Check has() first.
    LayoutReader getObject(const char* key) const;

    // Throws a LayoutError naming this entry's path and the key.
    [[noreturn]] void fail(const char* key, const std::string& what) const;
    [[noreturn]] void fail(const std::string& what) const;

private:
    const void* member(const char* key) const;
    float percentOrNumber(const void* v, const char* key, float whole) const;

    const void* value_;
    std::string path_;
    Size parentSize_;
};

} // namespace e2d
