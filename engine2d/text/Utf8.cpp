#include "text/Utf8.h"

namespace e2d {

namespace {

// Decodes one code point at `i`, advancing `i` past what was consumed.
char32_t decodeOne(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        ++i; // continuation byte out of place, or a lead byte that cannot start a valid form
        return REPLACEMENT_CHAR;
    }
    size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
            i = i + 1; // only the lead byte is replaced; the next byte is read afresh
            return REPLACEMENT_CHAR;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        i = i + 1;
        return REPLACEMENT_CHAR;
    }
    i = k;
    return cp;
}

} // namespace

std::u32string utf8ToUtf32(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) out.push_back(decodeOne(text, i));
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT_CHAR;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string utf32ToUtf8(const std::u32string& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) appendUtf8(out, cp);
    return out;
}

size_t utf8Length(const std::string& text) {
    size_t n = 0;
    size_t i = 0;
    while (i < text.size()) {
        decodeOne(text, i);
        ++n;
    }
    return n;
}

std::string utf8Prefix(const std::string& text, size_t count) {
    size_t i = 0;
    for (size_t n = 0; n < count && i < text.size(); ++n) decodeOne(text, i);
    return text.substr(0, i);
}

std::string utf8RemoveLast(const std::string& text) {
    size_t i = 0;
    size_t lastStart = 0;
    while (i < text.size()) {
        lastStart = i;
        decodeOne(text, i);
    }
    return text.substr(0, lastStart);
}

bool isCjkChar(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) ||   // hangul jamo
           (c >= 0x2E80 && c <= 0x2FFF) ||   // radicals, kangxi
           (c >= 0x3000 && c <= 0x303F) ||   // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) ||   // hiragana, katakana
           (c >= 0x3100 && c <= 0x31FF) ||   // bopomofo, hangul compatibility jamo
           (c >= 0x3200 && c <= 0x4DBF) ||   // enclosed, compatibility, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||   // unified ideographs
           (c >= 0xA000 && c <= 0xA4CF) ||   // yi
           (c >= 0xAC00 && c <= 0xD7AF) ||   // hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||   // compatibility ideographs
           (c >= 0xFE30 && c <= 0xFE4F) ||   // compatibility forms
           (c >= 0xFF00 && c <= 0xFFEF) ||   // half- and full-width forms
           (c >= 0x20000 && c <= 0x2FFFF);   // supplementary ideographs
}

} // namespace e2d
