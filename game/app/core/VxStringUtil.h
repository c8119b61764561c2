#pragma once

#include <ctime>
#include <string>
#include <vector>

// Small helpers over UTF-8 byte strings shared by the tables, the screens and
// the world view. Every test is on single bytes. None of them keeps state.

// Decimal text of the value.
std::string intToString(int value);

// The value printed with eight decimals, cut (not rounded) to `digits` decimals:
// 1.25 with 1 digit gives "1.2", with 0 digits "1.". A printout without a point
// (infinity, not-a-number) gives "". Digits outside 0..8 are clamped.
std::string floatToString(float value, int digits);

// Lower-case hexadecimal digits of the value, no prefix and no padding. The width
// is accepted for callers' sake and has no effect.
std::string inttoHex(unsigned long value, int width = 0);

// Local time as "year-month-day hour:minute:second", no field padded; "" for a null
// pointer or a time that cannot be converted.
std::string timestampConverttoLocaltime(const time_t* seconds);

// Removes leading and trailing '\n', '\r', '\t' and ' ' in place. A string made of
// these characters only is left unchanged.
void strTrim(std::string& text);
// The same for '\n', '\r' and '\t' only: spaces at either end are kept.
void strTrimWithSpace(std::string& text);

// First character of `text` that occurs in `chars`, or null.
const char* findStrAllChar(const char* text, const char* chars);

// Splits at any of the delimiter characters. Each stretch between delimiters is
// trimmed with strTrim and appended when not empty; every delimiter is appended as
// a token of its own: "a, b;;c" with ",;" gives a , b ; ; c. Appends to `out`.
void splitAllChar(std::vector<std::string>& out, const std::string& text, const std::string& delimiters);
// As splitAllChar, but only the pieces (tokens holding no delimiter) are appended.
void splitAllCharWithoutSplitchar(std::vector<std::string>& out, const std::string& text,
                                  const std::string& delimiters);

// Cuts `text` at each occurrence of `separator` (left to right, no overlap). Each
// piece is trimmed (strTrimWithSpace when keepSpaces, else strTrim) and appended,
// empty pieces included. An empty text appends nothing; a separator at the very end
// adds no empty last piece. With maxSplits > 0 cutting stops after that many cuts and
// the rest (trimmed) is the last piece, even when empty. An empty separator appends
// the whole text as one piece. Appends to `out`.
void splitByStr(std::vector<std::string>& out, const std::string& text, const std::string& separator,
                bool keepSpaces = false, int maxSplits = 0);

// Replaces every occurrence of `from` by `to` in place, left to right; each search
// continues behind the text just inserted, so inserted text is never searched again.
// An empty `from` changes nothing.
void ReplaceStr(std::string& text, const std::string& from, const std::string& to);

// A copy of `format` in which each "{n}" (n from 1 to args.size()) is replaced by the
// n-th string. A placeholder whose string is empty, or whose number has no string,
// stays as it is. Substitution is a single pass: placeholders inside substituted
// values are not expanded again, so outside data cannot change the result's shape.
std::string formatStringVec(const std::string& format, const std::vector<std::string>& args);
std::string formatString(const std::string& format, const std::string& s1 = "", const std::string& s2 = "",
                         const std::string& s3 = "", const std::string& s4 = "", const std::string& s5 = "",
                         const std::string& s6 = "", const std::string& s7 = "", const std::string& s8 = "");

// A copy of `text` without rich-text colour tags: "[" + a hexadecimal number as
// strtoul(…, 16) reads it (leading blanks, a sign and "0x" accepted, an empty inside
// counts) + "]". Other brackets stay.
std::string trimRichEdit(const std::string& text);

// Inflates the zlib stream held in `data`. Bad data raises the voxel engine's
// serialization error; output beyond the engine's inflate cap is refused the same way.
std::string uncompression(const std::string& data);

// First occurrence of `pattern` in `text` by the Sunday search, or null. An empty
// pattern matches at the start.
const char* sunday(const char* text, const char* pattern);

// Accepted and ignored, whatever the arguments.
template <typename... Args>
inline void LogInfo(const Args&...)
{
}
