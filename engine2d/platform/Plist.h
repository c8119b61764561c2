#pragma once
// Property lists in their XML form (sprite sheets, particle lists): a tree of dictionaries,
// arrays, strings, numbers and booleans, plus the text forms of points, sizes and rectangles
// the sheets use ("{x,y}", "{w,h}", "{{x,y},{w,h}}").
//
// The reader takes outside bytes: any malformed input gives false and a reason, never a crash;
// nesting is limited (MAX_DEPTH) so hostile input cannot exhaust the stack.
//
// Threads: plain values; parse on any thread.

#include "base/Geometry.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace e2d {

class PlistValue {
public:
    enum class Type { None, Boolean, Integer, Real, String, Date, Data, Array, Dict };
    using Array = std::vector<PlistValue>;
    using Dict = std::map<std::string, PlistValue>;

    PlistValue() = default;
    static PlistValue boolean(bool v);
    static PlistValue integer(long long v);
    static PlistValue real(double v);
    static PlistValue string(std::string v, Type type = Type::String);
    static PlistValue array();
    static PlistValue dict();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }
    bool isString() const { return type_ == Type::String; }

    // Conversions in the loose way sheets need them: a string "2" reads as the integer 2, a
    // number as its text, "true"/"YES"/non-zero as true; anything else gives 0, "" or false.
    std::string asString() const;
    long long asInt() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    bool asBool() const;

    // Empty for a value of another type.
    const Array& asArray() const;
    const Dict& asDict() const;
    Array& arrayRef();
    Dict& dictRef();

    // A dictionary member, or a shared null value when absent (or not a dictionary).
    const PlistValue& operator[](const std::string& key) const;
    const PlistValue* find(const std::string& key) const;
    bool has(const std::string& key) const { return find(key) != nullptr; }

private:
    Type type_ = Type::None;
    bool bool_ = false;
    long long int_ = 0;
    double real_ = 0.0;
    std::string string_;
    std::shared_ptr<Array> array_;
    std::shared_ptr<Dict> dict_;
};

// What the file utilities read from property-list files: the top dictionary or array.
using ValueMap = PlistValue::Dict;
using ValueVector = PlistValue::Array;

class Plist {
public:
    static constexpr int MAX_DEPTH = 64;

    // Parses an XML property list. `root` receives the top value (usually a dictionary).
    static bool parse(const char* data, size_t size, PlistValue& root, std::string* error = nullptr);
    static bool parse(const std::string& text, PlistValue& root, std::string* error = nullptr) {
        return parse(text.data(), text.size(), root, error);
    }
    // Reads the file through the current file utilities (getValueMapFromFile, so every lookup
    // they apply applies); a missing or malformed file gives an empty dictionary (logged).
    static PlistValue dictionaryFromFile(const std::string& filename);
    static PlistValue dictionaryFromData(const char* data, size_t size);
    // The array at the top of the bytes; malformed input or another top gives an empty array
    // (logged).
    static PlistValue arrayFromData(const char* data, size_t size);
};

// "{x,y}" -> point; malformed text gives (0, 0).
Vec2 pointFromString(const std::string& text);
// "{w,h}" -> size; malformed text gives (0, 0).
Size sizeFromString(const std::string& text);
// "{{x,y},{w,h}}" -> rectangle; malformed text gives a zero rectangle.
Rect rectFromString(const std::string& text);

} // namespace e2d
