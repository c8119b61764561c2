#pragma once
// UTF-8 helpers for text display and input.
//
// Decoding never fails: every byte that does not start a well-formed sequence (stray
// continuation bytes, truncated sequences, overlong forms, surrogates, values above U+10FFFF)
// becomes one U+FFFD and decoding resumes at the next byte. Counting, truncating and removing
// characters work on the same decoded units, so a "character" is always one code point.

#include <cstddef>
#include <string>

namespace e2d {

constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

// The code points of `text`, invalid bytes replaced as above.
std::u32string utf8ToUtf32(const std::string& text);
// The UTF-8 form of `text`; code points that cannot be encoded (surrogates, above U+10FFFF)
// are written as U+FFFD.
std::string utf32ToUtf8(const std::u32string& text);
void appendUtf8(std::string& out, char32_t cp);

// How many characters `text` holds.
size_t utf8Length(const std::string& text);
// The first `count` characters of `text` (the whole text when it holds fewer).
std::string utf8Prefix(const std::string& text, size_t count);
// `text` without its last character (nothing happens to an empty text).
std::string utf8RemoveLast(const std::string& text);

// Characters of scripts that may break between any two characters: CJK ideographs, kana,
// hangul, CJK punctuation and full-width forms.
bool isCjkChar(char32_t cp);
// Spaces that may end a line (space, tab, ideographic space not included: it is CJK).
inline bool isBreakingSpace(char32_t cp) { return cp == U' ' || cp == U'\t'; }

} // namespace e2d
