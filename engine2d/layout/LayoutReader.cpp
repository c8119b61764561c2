/*
 * Turns the keys of one JSON object into typed values, and throws LayoutError with the entry's
 * path when a present key has the wrong form. The getters look their key up through member() and
 * return the caller's fallback, or an empty result, when it is absent. Values that may be
 * percentages go through percentOrNumber(), which scales them by a length the caller picks.
 * Readers for nested entries point into the same parsed document and carry a longer path, so that
 * document must outlive them all.
 */
#include "layout/LayoutReader.h"

#include <rapidjson/document.h>

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace e2d {

namespace {

using rapidjson::Value;

// The header passes values as void pointers, which keeps rapidjson out of it; each pointer handed
// in here must really be a rapidjson Value.
const Value& V(const void* p) { return *static_cast<const Value*>(p); }

std::string quoted(const char* key) { return std::string("\"") + key + "\""; }

} // namespace

LayoutReader::LayoutReader(const void* value, std::string path, Size parentSize)
    : value_(value), path_(std::move(path)), parentSize_(parentSize) {}

void LayoutReader::fail(const std::string& what) const {
    throw LayoutError(path_ + ": " + what);
}

void LayoutReader::fail(const char* key, const std::string& what) const {
    fail(quoted(key) + " " + what);
}

// Returns a borrowed pointer into the document, or null when the key is absent or the entry is not
// an object. An explicit JSON null counts as present, so the typed getters reject it instead of
// using their fallback.
const void* LayoutReader::member(const char* key) const {
    const Value& v = V(value_);
    if (!v.IsObject()) return nullptr;
    auto it = v.FindMember(key);
    return it == v.MemberEnd() ? nullptr : &it->value;
}

bool LayoutReader::has(const char* key) const { return member(key) != nullptr; }

std::string LayoutReader::getString(const char* key, const std::string& fallback) const {
    const void* m = member(key);
    if (!m) return fallback;
    if (!V(m).IsString()) fail(key, "must be a string");
    // The length is passed along so that a string with an embedded NUL character is not cut short.
    return std::string(V(m).GetString(), V(m).GetStringLength());
}

bool LayoutReader::getBool(const char* key, bool fallback) const {
    const void* m = member(key);
    if (!m) return fallback;
    if (!V(m).IsBool()) fail(key, "must be true or false");
    return V(m).GetBool();
}

int LayoutReader::getInt(const char* key, int fallback) const {
    const void* m = member(key);
    if (!m) return fallback;
    // IsInt() also refuses 3.0, which rapidjson stores as a double, and whole numbers that do not
    // fit an int.
    if (!V(m).IsInt()) fail(key, "must be a whole number");
    return V(m).GetInt();
}

int LayoutReader::getInt(const char* key, int fallback, int lo, int hi) const {
    int v = getInt(key, fallback);
    // Only a value from the file is checked against the range; a fallback may lie outside it, such
    // as -1 for "not set" with a range of 0 to 10.
    if (has(key) && (v < lo || v > hi))
        fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return v;
}

float LayoutReader::getFloat(const char* key, float fallback) const {
    const void* m = member(key);
    if (!m) return fallback;
    if (!V(m).IsNumber()) fail(key, "must be a number");
    double d = V(m).GetDouble();
    // The limit is tested on the double, before the narrowing to float.
    if (!std::isfinite(d) || std::fabs(d) > 1e9) fail(key, "is out of range");
    return static_cast<float>(d);
}

float LayoutReader::getFloat(const char* key, float fallback, float lo, float hi) const {
    float v = getFloat(key, fallback);
    if (has(key) && (v < lo || v > hi))
        fail(key, "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    return v;
}

// Resolves one entry to a plain length: a number is taken as it is, a percentage is scaled by
// `whole`. With `whole` 640, "50%" gives 50 / 100 * 640 = 320, while the number 50 stays 50.
float LayoutReader::percentOrNumber(const void* p, const char* key, float whole) const {
    const Value& v = V(p);
    if (v.IsNumber()) {
        double d = v.GetDouble();
        if (!std::isfinite(d) || std::fabs(d) > 1e9) fail(key, "is out of range");
        return static_cast<float>(d);
    }
    if (v.IsString()) {
        std::string s(v.GetString(), v.GetStringLength());
        // A lone "%" is too short to hold a number and falls through to the error below.
        if (s.size() >= 2 && s.back() == '%') {
            std::string digits = s.substr(0, s.size() - 1);
            char* end = nullptr;
            double d = std::strtod(digits.c_str(), &end);
            // strtod() stops at the first character it cannot use, so the end pointer must have
            // reached the terminator; this refuses "12px%".
            if (end && *end == '\0' && !digits.empty() && std::isfinite(d) && std::fabs(d) <= 1e6)
                return static_cast<float>(d / 100.0 * whole);
        }
        fail(key, "has \"" + s + "\" where a number or a percentage such as \"50%\" belongs");
    }
    fail(key, "must hold numbers or percentages");
}

Vec2 LayoutReader::getVec2(const char* key, const Vec2& fallback, bool allowScalar) const {
    const void* m = member(key);
    if (!m) return fallback;
    const Value& v = V(m);
    if (allowScalar && v.IsNumber()) {
        // Goes through getFloat() to get the same range check as any single number; 2 then becomes
        // (2, 2).
        float f = getFloat(key, 0.f);
        return Vec2(f, f);
    }
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsNumber() || !v[1].IsNumber())
        fail(key, allowScalar ? "must be a number or [x, y]" : "must be [x, y]");
    double x = v[0].GetDouble(), y = v[1].GetDouble();
    if (std::fabs(x) > 1e9 || std::fabs(y) > 1e9) fail(key, "is out of range");
    return Vec2(static_cast<float>(x), static_cast<float>(y));
}

Vec2 LayoutReader::getPointOrPercent(const char* key, const Vec2& fallback,
                                     const Size& percentOf) const {
    const void* m = member(key);
    if (!m) return fallback;
    const Value& v = V(m);
    if (!v.IsArray() || v.Size() != 2) fail(key, "must be [x, y]");
    return Vec2(percentOrNumber(&v[0], key, percentOf.width),
                percentOrNumber(&v[1], key, percentOf.height));
}

Size LayoutReader::getSizeOrPercent(const char* key, const Size& fallback,
                                    const Size& percentOf) const {
    const void* m = member(key);
    if (!m) return fallback;
    const Value& v = V(m);
    if (!v.IsArray() || v.Size() != 2) fail(key, "must be [width, height]");
    Size s(percentOrNumber(&v[0], key, percentOf.width),
           percentOrNumber(&v[1], key, percentOf.height));
    // Checked after percentages are resolved, so a negative result is refused whichever form it
    // was written in.
    if (s.width < 0.f || s.height < 0.f) fail(key, "must not be negative");
    return s;
}

// Tells the caller whether both entries are strings. Numbers, a mixed pair or an absent key give
// false and leave `fractions` untouched, but a string that is not a valid percentage still throws.
bool LayoutReader::getPercentPair(const char* key, Vec2& fractions) const {
    const void* m = member(key);
    if (!m) return false;
    const Value& v = V(m);
    if (!v.IsArray() || v.Size() != 2 || !v[0].IsString() || !v[1].IsString()) return false;
    // A whole of 1 turns percentages into fractions: "25%" becomes 0.25.
    fractions = Vec2(percentOrNumber(&v[0], key, 1.f), percentOrNumber(&v[1], key, 1.f));
    return true;
}

Color3B LayoutReader::getColor(const char* key, const Color3B& fallback) const {
    const void* m = member(key);
    if (!m) return fallback;
    const Value& v = V(m);
    if (v.IsString()) {
        std::string s(v.GetString(), v.GetStringLength());
        bool ok = s.size() == 7 && s[0] == '#';
        // The cast matters because isxdigit() is undefined for negative char values, which bytes
        // outside ASCII can have.
        for (size_t i = 1; ok && i < s.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(s[i]));
        if (!ok) fail(key, "must be \"#rrggbb\" or [r, g, b]");
        unsigned long rgb = std::strtoul(s.c_str() + 1, nullptr, 16);
        // Each cast keeps the low eight bits: "#ff8000" gives 0xff, 0x80 and 0x00, that is 255,
        // 128 and 0.
        return Color3B(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                       static_cast<uint8_t>(rgb));
    }
    if (v.IsArray() && v.Size() == 3) {
        uint8_t c[3];
        for (unsigned i = 0; i < 3; ++i) {
            if (!v[i].IsInt() || v[i].GetInt() < 0 || v[i].GetInt() > 255)
                fail(key, "must hold three whole numbers 0..255");
            c[i] = static_cast<uint8_t>(v[i].GetInt());
        }
        return Color3B(c[0], c[1], c[2]);
    }
    fail(key, "must be \"#rrggbb\" or [r, g, b]");
}

Rect LayoutReader::getRect(const char* key, const Rect& fallback) const {
    const void* m = member(key);
    if (!m) return fallback;
    const Value& v = V(m);
    if (!v.IsArray() || v.Size() != 4) fail(key, "must be [x, y, width, height]");
    float f[4];
    for (unsigned i = 0; i < 4; ++i) {
        if (!v[i].IsNumber() || std::fabs(v[i].GetDouble()) > 1e9)
            fail(key, "must be [x, y, width, height]");
        f[i] = static_cast<float>(v[i].GetDouble());
    }
    return Rect(f[0], f[1], f[2], f[3]);
}

std::vector<std::string> LayoutReader::getStringList(const char* key) const {
    std::vector<std::string> out;
    const void* m = member(key);
    if (!m) return out;
    const Value& v = V(m);
    if (!v.IsArray()) fail(key, "must be a list of strings");
    for (const auto& item : v.GetArray()) {
        if (!item.IsString()) fail(key, "must be a list of strings");
        out.emplace_back(item.GetString(), item.GetStringLength());
    }
    return out;
}

// Gives the bound for a loop over getListObject(); an absent list counts as empty, so such a loop
// simply does not run.
size_t LayoutReader::getListSize(const char* key) const {
    const void* m = member(key);
    if (!m) return 0;
    if (!V(m).IsArray()) fail(key, "must be a list");
    return V(m).Size();
}

LayoutReader LayoutReader::getListObject(const char* key, size_t index) const {
    const void* m = member(key);
    // Built up front so that an entry of the wrong type is reported under its own path, such as
    // "Panel.items[2]", while a bad index is reported against the list's key.
    const std::string path = path_ + "." + key + "[" + std::to_string(index) + "]";
    if (!m || !V(m).IsArray() || index >= V(m).Size()) fail(key, "has no entry " + std::to_string(index));
    const Value& item = V(m)[static_cast<rapidjson::SizeType>(index)];
    if (!item.IsObject()) throw LayoutError(path + ": must be an object");
    // The nested reader keeps this entry's parent size, so percentages inside it refer to the same
    // parent.
    return LayoutReader(&item, path, parentSize_);
}

LayoutReader LayoutReader::getObject(const char* key) const {
    const void* m = member(key);
    // Unlike the value getters this has no fallback: an absent key throws too.
    if (!m || !V(m).IsObject()) fail(key, "must be an object");
    return LayoutReader(m, path_ + "." + key, parentSize_);
}

} // namespace e2d
