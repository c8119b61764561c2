/*
 * Checks the conversion between UTF-8 and UTF-32, the helpers that count and cut by character, and
 * the CJK test. The rule running through it is that malformed input never fails: a bad byte turns
 * into one replacement character and counts as one character.
 */
#include "text/Utf8.h"

#include <gtest/gtest.h>

using namespace e2d;

namespace {

struct DecodeCase {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

TEST(Utf8, DecodesValidTextAndReplacesEachBadByte) {
    const std::u32string R(1, REPLACEMENT_CHAR);
    // Some literals are split, as in "\x80" "b", because a hex escape swallows every hex digit
    // after it. The case with a NUL passes its length, since the string would otherwise end at the
    // NUL.
    const DecodeCase cases[] = {
        {"ascii", "abc", U"abc"},
        {"two three four bytes", "\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80", U"\u00E9\u4F60\U0001F600"},
        {"stray continuation", "a\x80" "b", U"a" + R + U"b"},
        {"truncated at the end", "a\xE4\xBD", U"a" + R + R},
        {"lead byte before ascii", "\xE4" "a", R + U"a"},
        {"overlong slash", "\xC0\xAF", R + R},
        {"overlong three bytes", "\xE0\x80\xAF", R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"invalid lead bytes", "\xFE\xFF", R + R},
        {"nul kept", std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf32(c.bytes), c.expected) << c.name;
}

TEST(Utf8, EncodesAndRoundTrips) {
    std::u32string text = U"a\u00E9\u4F60\U0001F600";
    EXPECT_EQ(utf8ToUtf32(utf32ToUtf8(text)), text);
    // What cannot be encoded becomes the replacement character, never a broken sequence.
    EXPECT_EQ(utf32ToUtf8(std::u32string(1, char32_t(0xD800))), "\xEF\xBF\xBD");
    // 0xD800 above is a lone surrogate and 0x110000 is one past the last code point, U+10FFFF.
    EXPECT_EQ(utf32ToUtf8(std::u32string(1, char32_t(0x110000))), "\xEF\xBF\xBD");
}

TEST(Utf8, CountsCutsAndRemovesWholeCharacters) {
    const std::string text = "a\xE4\xBD\xA0" "b\xF0\x9F\x98\x80"; // a 你 b 😀
    // The text has 1 + 3 + 1 + 4 = 9 bytes but 4 characters. A prefix of 2 is therefore 4 bytes
    // long, and a prefix longer than the text returns all of it.
    EXPECT_EQ(utf8Length(text), 4u);
    EXPECT_EQ(utf8Prefix(text, 2), "a\xE4\xBD\xA0");
    EXPECT_EQ(utf8Prefix(text, 10), text);
    EXPECT_EQ(utf8RemoveLast(text), "a\xE4\xBD\xA0" "b");
    EXPECT_EQ(utf8RemoveLast(""), "");
    // A bad byte counts as one character and goes as one.
    EXPECT_EQ(utf8Length("a\x80"), 2u);
    EXPECT_EQ(utf8RemoveLast("a\x80"), "a");
}

TEST(Utf8, CjkCharacters) {
    // Kana, Hangul and full-width or ideographic punctuation count as CJK along with the Han
    // characters.
    for (char32_t c : {U'\u4F60', U'\u3042', U'\uAC00', U'\uFF0C', U'\u3002'})
        EXPECT_TRUE(isCjkChar(c)) << std::hex << static_cast<unsigned>(c);
    for (char32_t c : {U'a', U'\u00E9', U' ', U'1', U'\u0416'})
        EXPECT_FALSE(isCjkChar(c)) << std::hex << static_cast<unsigned>(c);
}

} // namespace
