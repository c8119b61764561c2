#include "platform/Plist.h"

#include "platform/FileUtils.h"
#include "services/Log.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace e2d {

// ----- PlistValue -----

PlistValue PlistValue::boolean(bool v) {
    PlistValue p;
    p.type_ = Type::Boolean;
    p.bool_ = v;
    return p;
}
PlistValue PlistValue::integer(long long v) {
    PlistValue p;
    p.type_ = Type::Integer;
    p.int_ = v;
    return p;
}
PlistValue PlistValue::real(double v) {
    PlistValue p;
    p.type_ = Type::Real;
    p.real_ = v;
    return p;
}
PlistValue PlistValue::string(std::string v, Type type) {
    PlistValue p;
    p.type_ = type;
    p.string_ = std::move(v);
    return p;
}
PlistValue PlistValue::array() {
    PlistValue p;
    p.type_ = Type::Array;
    p.array_ = std::make_shared<Array>();
    return p;
}
PlistValue PlistValue::dict() {
    PlistValue p;
    p.type_ = Type::Dict;
    p.dict_ = std::make_shared<Dict>();
    return p;
}

namespace {

bool parseDouble(const std::string& s, double& out) {
    const char* b = s.c_str();
    while (*b == ' ' || *b == '\t' || *b == '\n' || *b == '\r') ++b;
    if (!*b) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(b, &end);
    if (end == b || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}

} // namespace

std::string PlistValue::asString() const {
    switch (type_) {
    case Type::String:
    case Type::Date:
    case Type::Data:
        return string_;
    case Type::Integer:
        return std::to_string(int_);
    case Type::Real: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.17g", real_);
        return buf;
    }
    case Type::Boolean:
        return bool_ ? "true" : "false";
    default:
        return "";
    }
}

long long PlistValue::asInt() const {
    switch (type_) {
    case Type::Integer:
        return int_;
    case Type::Real:
        if (real_ >= -9.2e18 && real_ <= 9.2e18) return static_cast<long long>(real_);
        return 0;
    case Type::Boolean:
        return bool_ ? 1 : 0;
    case Type::String: {
        double v = 0;
        if (!parseDouble(string_, v) || v < -9.2e18 || v > 9.2e18) return 0;
        return static_cast<long long>(v);
    }
    default:
        return 0;
    }
}

double PlistValue::asDouble() const {
    switch (type_) {
    case Type::Integer:
        return static_cast<double>(int_);
    case Type::Real:
        return real_;
    case Type::Boolean:
        return bool_ ? 1.0 : 0.0;
    case Type::String: {
        double v = 0;
        return parseDouble(string_, v) ? v : 0.0;
    }
    default:
        return 0.0;
    }
}

bool PlistValue::asBool() const {
    switch (type_) {
    case Type::Boolean:
        return bool_;
    case Type::Integer:
        return int_ != 0;
    case Type::Real:
        return real_ != 0.0;
    case Type::String:
        return string_ == "true" || string_ == "YES" || string_ == "yes" || asDouble() != 0.0;
    default:
        return false;
    }
}

const PlistValue::Array& PlistValue::asArray() const {
    static const Array empty;
    return array_ && type_ == Type::Array ? *array_ : empty;
}

const PlistValue::Dict& PlistValue::asDict() const {
    static const Dict empty;
    return dict_ && type_ == Type::Dict ? *dict_ : empty;
}

PlistValue::Array& PlistValue::arrayRef() {
    if (type_ != Type::Array || !array_) *this = array();
    return *array_;
}

PlistValue::Dict& PlistValue::dictRef() {
    if (type_ != Type::Dict || !dict_) *this = dict();
    return *dict_;
}

const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict || !dict_) return nullptr;
    auto it = dict_->find(key);
    return it == dict_->end() ? nullptr : &it->second;
}

const PlistValue& PlistValue::operator[](const std::string& key) const {
    static const PlistValue none;
    const PlistValue* v = find(key);
    return v ? *v : none;
}

// ----- XML reader -----

namespace {

class Reader {
public:
    Reader(const char* data, size_t size) : p_(data), end_(data + size) {}

    bool document(PlistValue& root) {
        skipMisc();
        // The <plist> wrapper is optional: a bare value is accepted too.
        Tag tag;
        if (!readTag(tag)) return fail("no root element");
        if (tag.name == "plist" && !tag.closing) {
            if (tag.selfClosing) {
                root = PlistValue::dict();
                return finish();
            }
            skipMisc();
            Tag inner;
            if (!readTag(inner)) return fail("no value in plist");
            if (inner.closing && inner.name == "plist") {
                root = PlistValue::dict();
                return finish();
            }
            if (!value(inner, root, 1)) return false;
            skipMisc();
            Tag close;
            if (!readTag(close) || !close.closing || close.name != "plist")
                return fail("plist not closed");
            return finish();
        }
        if (!value(tag, root, 1)) return false;
        return finish();
    }

    std::string error;

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    bool fail(const char* why) {
        if (error.empty()) error = why;
        return false;
    }

    bool finish() {
        skipMisc();
        return p_ == end_ ? true : fail("text after the root element");
    }

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpace() {
        while (p_ < end_ && isSpace(*p_)) ++p_;
    }

    bool startsWith(const char* s) const {
        size_t n = std::strlen(s);
        return static_cast<size_t>(end_ - p_) >= n && std::memcmp(p_, s, n) == 0;
    }

    bool skipPast(const char* s) {
        size_t n = std::strlen(s);
        while (static_cast<size_t>(end_ - p_) >= n) {
            if (std::memcmp(p_, s, n) == 0) {
                p_ += n;
                return true;
            }
            ++p_;
        }
        p_ = end_;
        return false;
    }

    // Whitespace, the XML declaration, processing instructions, comments and the doctype.
    void skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<?")) {
                skipPast("?>");
            } else if (startsWith("<!--")) {
                skipPast("-->");
            } else if (startsWith("<!DOCTYPE") || startsWith("<!doctype")) {
                skipDoctype();
            } else {
                return;
            }
        }
    }

    void skipDoctype() {
        int bracket = 0;
        while (p_ < end_) {
            char c = *p_++;
            if (c == '[') ++bracket;
            else if (c == ']') --bracket;
            else if (c == '>' && bracket <= 0) return;
        }
    }

    bool readTag(Tag& tag) {
        tag = Tag{};
        if (p_ >= end_ || *p_ != '<') return false;
        ++p_;
        if (p_ < end_ && *p_ == '/') {
            tag.closing = true;
            ++p_;
        }
        const char* start = p_;
        while (p_ < end_ && !isSpace(*p_) && *p_ != '>' && *p_ != '/') ++p_;
        tag.name.assign(start, p_);
        if (tag.name.empty()) return fail("empty tag name");
        // Attributes are skipped (quoted values may hold '>').
        while (p_ < end_ && *p_ != '>') {
            if (*p_ == '"' || *p_ == '\'') {
                char q = *p_++;
                while (p_ < end_ && *p_ != q) ++p_;
                if (p_ >= end_) return fail("unterminated attribute");
                ++p_;
                continue;
            }
            if (*p_ == '/' && p_ + 1 < end_ && p_[1] == '>') {
                tag.selfClosing = true;
                ++p_;
                continue;
            }
            ++p_;
        }
        if (p_ >= end_) return fail("unterminated tag");
        ++p_;
        return true;
    }

    static void appendUtf8(std::string& out, unsigned long cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xc0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xe0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (cp & 0x3f));
        }
    }

    // Character data up to the next tag, entities decoded, CDATA kept as written.
    bool text(std::string& out) {
        out.clear();
        while (p_ < end_) {
            if (startsWith("<![CDATA[")) {
                p_ += 9;
                const char* start = p_;
                if (!skipPast("]]>")) return fail("unterminated CDATA");
                out.append(start, p_ - 3);
                continue;
            }
            if (startsWith("<!--")) {
                if (!skipPast("-->")) return fail("unterminated comment");
                continue;
            }
            char c = *p_;
            if (c == '<') return true;
            if (c == '&') {
                const char* semi = static_cast<const char*>(std::memchr(p_, ';', std::min<size_t>(end_ - p_, 12)));
                if (!semi) return fail("bad entity");
                std::string ent(p_ + 1, semi);
                p_ = semi + 1;
                if (ent == "lt") out += '<';
                else if (ent == "gt") out += '>';
                else if (ent == "amp") out += '&';
                else if (ent == "quot") out += '"';
                else if (ent == "apos") out += '\'';
                else if (ent.size() > 1 && ent[0] == '#') {
                    char* e = nullptr;
                    unsigned long cp = ent[1] == 'x' || ent[1] == 'X'
                                           ? std::strtoul(ent.c_str() + 2, &e, 16)
                                           : std::strtoul(ent.c_str() + 1, &e, 10);
                    if (!e || *e || cp == 0 || cp > 0x10ffff) return fail("bad character reference");
                    appendUtf8(out, cp);
                } else {
                    return fail("unknown entity");
                }
                continue;
            }
            out += c;
            ++p_;
        }
        return fail("unexpected end of input");
    }

    // Reads the text of a simple element whose start tag was `tag`, through its end tag.
    bool simpleContent(const Tag& tag, std::string& out) {
        out.clear();
        if (tag.selfClosing) return true;
        if (!text(out)) return false;
        Tag close;
        if (!readTag(close)) return fail("element not closed");
        if (!close.closing || close.name != tag.name) return fail("mismatched end tag");
        return true;
    }

    static std::string trimmed(const std::string& s) {
        size_t b = 0, e = s.size();
        while (b < e && isSpace(s[b])) ++b;
        while (e > b && isSpace(s[e - 1])) --e;
        return s.substr(b, e - b);
    }

    bool value(const Tag& tag, PlistValue& out, int depth) {
        if (tag.closing) return fail("unexpected end tag");
        if (depth > Plist::MAX_DEPTH) return fail("nesting too deep");
        const std::string& n = tag.name;
        std::string s;
        if (n == "string") {
            if (!simpleContent(tag, s)) return false;
            out = PlistValue::string(std::move(s));
            return true;
        }
        if (n == "date" || n == "data") {
            if (!simpleContent(tag, s)) return false;
            out = PlistValue::string(trimmed(s), n == "date" ? PlistValue::Type::Date
                                                             : PlistValue::Type::Data);
            return true;
        }
        if (n == "integer") {
            if (!simpleContent(tag, s)) return false;
            std::string t = trimmed(s);
            char* e = nullptr;
            errno = 0;
            long long v = std::strtoll(t.c_str(), &e, 10);
            if (t.empty() || *e || errno == ERANGE) return fail("bad integer");
            out = PlistValue::integer(v);
            return true;
        }
        if (n == "real") {
            if (!simpleContent(tag, s)) return false;
            double v = 0;
            std::string t = trimmed(s);
            char* e = nullptr;
            v = std::strtod(t.c_str(), &e);
            if (t.empty() || *e) return fail("bad real");
            out = PlistValue::real(v);
            return true;
        }
        if (n == "true" || n == "false") {
            if (!simpleContent(tag, s)) return false;
            out = PlistValue::boolean(n == "true");
            return true;
        }
        if (n == "array") {
            out = PlistValue::array();
            if (tag.selfClosing) return true;
            auto& items = out.arrayRef();
            for (;;) {
                skipMisc();
                Tag child;
                if (!readTag(child)) return fail("array not closed");
                if (child.closing) {
                    if (child.name != "array") return fail("mismatched end tag");
                    return true;
                }
                items.emplace_back();
                if (!value(child, items.back(), depth + 1)) return false;
            }
        }
        if (n == "dict") {
            out = PlistValue::dict();
            if (tag.selfClosing) return true;
            auto& members = out.dictRef();
            for (;;) {
                skipMisc();
                Tag keyTag;
                if (!readTag(keyTag)) return fail("dict not closed");
                if (keyTag.closing) {
                    if (keyTag.name != "dict") return fail("mismatched end tag");
                    return true;
                }
                if (keyTag.name != "key") return fail("dict member without key");
                std::string key;
                if (!simpleContent(keyTag, key)) return false;
                skipMisc();
                Tag valTag;
                if (!readTag(valTag)) return fail("key without value");
                PlistValue v;
                if (!value(valTag, v, depth + 1)) return false;
                // A repeated key keeps its first value.
                members.emplace(std::move(key), std::move(v));
            }
        }
        return fail("unknown element");
    }

    const char* p_;
    const char* end_;
};

} // namespace

bool Plist::parse(const char* data, size_t size, PlistValue& root, std::string* error) {
    root = PlistValue();
    if (!data || size == 0) {
        if (error) *error = "empty input";
        return false;
    }
    Reader reader(data, size);
    PlistValue value;
    if (!reader.document(value)) {
        if (error) *error = reader.error.empty() ? "malformed" : reader.error;
        return false;
    }
    root = std::move(value);
    return true;
}

PlistValue Plist::dictionaryFromData(const char* data, size_t size) {
    PlistValue root;
    std::string why;
    if (!parse(data, size, root, &why) || !root.isDict()) {
        engineLog("plist: not a dictionary: %s", why.empty() ? "root is not a dict" : why.c_str());
        return PlistValue::dict();
    }
    return root;
}

PlistValue Plist::arrayFromData(const char* data, size_t size) {
    PlistValue root;
    std::string why;
    if (!parse(data, size, root, &why) || !root.isArray()) {
        engineLog("plist: not an array: %s", why.empty() ? "root is not an array" : why.c_str());
        return PlistValue::array();
    }
    return root;
}

PlistValue Plist::dictionaryFromFile(const std::string& filename) {
    PlistValue root = PlistValue::dict();
    root.dictRef() = FileUtils::getInstance()->getValueMapFromFile(filename);
    return root;
}

// ----- geometry text -----

namespace {

// Reads "{a,b}" starting at `pos` (spaces allowed around numbers); advances `pos` past '}'.
bool readPair(const std::string& s, size_t& pos, float& a, float& b) {
    while (pos < s.size() && s[pos] == ' ') ++pos;
    if (pos >= s.size() || s[pos] != '{') return false;
    size_t close = s.find('}', pos);
    if (close == std::string::npos) return false;
    std::string inner = s.substr(pos + 1, close - pos - 1);
    size_t comma = inner.find(',');
    if (comma == std::string::npos || inner.find(',', comma + 1) != std::string::npos) return false;
    double x = 0, y = 0;
    if (!parseDouble(inner.substr(0, comma), x) || !parseDouble(inner.substr(comma + 1), y))
        return false;
    a = static_cast<float>(x);
    b = static_cast<float>(y);
    pos = close + 1;
    return true;
}

} // namespace

Vec2 pointFromString(const std::string& text) {
    size_t pos = 0;
    float x = 0, y = 0;
    if (!readPair(text, pos, x, y)) return Vec2();
    return Vec2(x, y);
}

Size sizeFromString(const std::string& text) {
    size_t pos = 0;
    float w = 0, h = 0;
    if (!readPair(text, pos, w, h)) return Size();
    return Size(w, h);
}

Rect rectFromString(const std::string& text) {
    size_t pos = text.find('{');
    if (pos == std::string::npos) return Rect();
    ++pos;
    float x = 0, y = 0, w = 0, h = 0;
    if (!readPair(text, pos, x, y)) return Rect();
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size() || text[pos] != ',') return Rect();
    ++pos;
    if (!readPair(text, pos, w, h)) return Rect();
    return Rect(x, y, w, h);
}

} // namespace e2d
