/*
 * Trims, splits, searches, replaces and formats byte strings; results are returned, written in
 * place or appended to the caller's vector. The trimming helpers underlie the splitters, and
 * splitAllChar in turn serves splitAllCharWithoutSplitchar and floatToString, so a change to how
 * it trims or emits tokens reaches both. formatString only packs its eight strings for
 * formatStringVec. The functions that take pointers test them for null before reading.
 */
#include "VxStringUtil.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kTrimAll = "\n\r\t ";
const char* const kTrimNoSpace = "\n\r\t";

void trimChars(std::string& text, const char* chars)
{
    const size_t first = text.find_first_not_of(chars);
    if (first == std::string::npos)
        return;  // only trim characters (or empty): left unchanged
    const size_t last = text.find_last_not_of(chars);
    text = text.substr(first, last - first + 1);
}

}  // namespace

std::string intToString(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return buf;
}

std::string floatToString(float value, int digits)
{
    if (digits < 0)
        digits = 0;
    if (digits > 8)
        digits = 8;
    // Eight decimals are printed whatever `digits` is and the surplus is cut afterwards, since a
    // smaller precision would make snprintf round. 1.25 becomes "1.25000000", splits into "1", "."
    // and "25000000", and with 1 digit gives "1.2".
    const std::string format = "%." + intToString(8) + "f";
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format.c_str(), static_cast<double>(value));
    std::string printed;
    if (n >= static_cast<int>(sizeof buf)) {
        printed.resize(static_cast<size_t>(n) + 1);
        std::snprintf(&printed[0], printed.size(), format.c_str(), static_cast<double>(value));
        printed.resize(static_cast<size_t>(n));
    } else {
        printed = buf;
    }
    std::vector<std::string> parts;
    splitAllChar(parts, printed, ".");
    // A number with a point yields exactly three tokens; "inf" or "nan" yields one.
    if (parts.size() != 3 || parts[1] != ".")
        return "";
    return parts[0] + "." + parts[2].substr(0, static_cast<size_t>(digits));
}

std::string inttoHex(unsigned long value, int /*width*/)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lx", value);
    return buf;
}

std::string timestampConverttoLocaltime(const time_t* seconds)
{
    if (seconds == nullptr)
        return "";
    struct tm local;
    if (localtime_r(seconds, &local) == nullptr)
        return "";
    char buf[96];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    std::snprintf(buf, sizeof buf, "%d-%d-%d %d:%d:%d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                  local.tm_hour, local.tm_min, local.tm_sec);
    return buf;
}

void strTrim(std::string& text)
{
    trimChars(text, kTrimAll);
}

void strTrimWithSpace(std::string& text)
{
    trimChars(text, kTrimNoSpace);
}

const char* findStrAllChar(const char* text, const char* chars)
{
    if (text == nullptr || chars == nullptr)
        return nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        if (std::strchr(chars, *p) != nullptr)
            return p;
    }
    return nullptr;
}

void splitAllChar(std::vector<std::string>& out, const std::string& text, const std::string& delimiters)
{
    std::string stretch;
    auto flush = [&]() {
        // strTrim leaves a stretch of blanks as it is, so such a stretch is still appended: "a,
        // ,b" with "," gives five tokens, the middle one a space.
        strTrim(stretch);
        if (!stretch.empty())
            out.push_back(stretch);
        stretch.clear();
    };
    for (char c : text) {
        if (c != '\0' && delimiters.find(c) != std::string::npos) {
            flush();
            out.push_back(std::string(1, c));
        } else {
            stretch.push_back(c);
        }
    }
    flush();
}

void splitAllCharWithoutSplitchar(std::vector<std::string>& out, const std::string& text,
                                  const std::string& delimiters)
{
    std::vector<std::string> tokens;
    splitAllChar(tokens, text, delimiters);
    for (const std::string& token : tokens) {
        if (token.find_first_of(delimiters) == std::string::npos)
            out.push_back(token);
    }
}

void splitByStr(std::vector<std::string>& out, const std::string& text, const std::string& separator,
                bool keepSpaces, int maxSplits)
{
    if (text.empty())
        return;
    auto append = [&](std::string piece) {
        if (keepSpaces)
            strTrimWithSpace(piece);
        else
            strTrim(piece);
        out.push_back(std::move(piece));
    };
    if (separator.empty()) {
        append(text);
        return;
    }
    size_t pos = 0;
    int cuts = 0;
    for (;;) {
        // Tested before the search, so the rest is appended even when empty: "a|" cut at "|" with
        // maxSplits 1 gives "a" and "", but without a limit just "a".
        if (maxSplits > 0 && cuts == maxSplits) {
            append(text.substr(pos));
            return;
        }
        const size_t found = text.find(separator, pos);
        if (found == std::string::npos) {
            if (pos < text.size())
                append(text.substr(pos));
            return;
        }
        append(text.substr(pos, found - pos));
        pos = found + separator.size();
        ++cuts;
    }
}

void ReplaceStr(std::string& text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Skipping the inserted text also guarantees an end: replacing "a" by "aa" would otherwise
        // keep finding its own output.
        pos += to.size();
    }
}

std::string formatStringVec(const std::string& format, const std::vector<std::string>& args)
{
    std::string result;
    result.reserve(format.size());
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] == '{') {
            // Only the exact form "{n}" with n in 1..size() is a placeholder.
            size_t j = i + 1;
            size_t n = 0;
            // At most nine digits are read, so n stays below 1000000000 and cannot overflow.
            while (j < format.size() && format[j] >= '0' && format[j] <= '9' && j - i <= 9) {
                n = n * 10 + static_cast<size_t>(format[j] - '0');
                ++j;
            }
            // Refuses "{}" and numbers with a leading zero, such as "{01}".
            const bool digitsOk = j > i + 1 && format[i + 1] != '0';
            if (digitsOk && j < format.size() && format[j] == '}' && n >= 1 && n <= args.size() &&
                !args[n - 1].empty()) {
                result += args[n - 1];
                i = j + 1;
                continue;
            }
        }
        // After a failed placeholder only the "{" is copied and scanning resumes at the next byte,
        // so "{{1}" still expands its inner "{1}".
        result.push_back(format[i]);
        ++i;
    }
    return result;
}

std::string formatString(const std::string& format, const std::string& s1, const std::string& s2,
                         const std::string& s3, const std::string& s4, const std::string& s5,
                         const std::string& s6, const std::string& s7, const std::string& s8)
{
    return formatStringVec(format, {s1, s2, s3, s4, s5, s6, s7, s8});
}

std::string trimRichEdit(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    const char* base = text.c_str();
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '[') {
            char* end = nullptr;
            std::strtoul(base + i + 1, &end, 16);
            const size_t close = static_cast<size_t>(end - base);
            // strtoul sets end to the first unread byte, or back to its starting point when it
            // reads no number, which is why "[]" is removed too. "[ff0000]x" leaves "x" and
            // "[face]" vanishes as valid hexadecimal, while "[hello]" stays.
            if (close < text.size() && text[close] == ']') {
                i = close + 1;
                continue;
            }
        }
        result.push_back(text[i]);
        ++i;
    }
    return result;
}

const char* sunday(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr)
        return nullptr;
    const size_t n = std::strlen(text);
    const size_t m = std::strlen(pattern);
    if (m == 0)
        return text;
    if (m > n)
        return nullptr;
    size_t shift[256];
    for (size_t& s : shift)
        s = m + 1;
    // Later positions overwrite earlier ones, so each byte keeps the distance from its last
    // occurrence to just past the pattern: "abd" gives a 3, b 2, d 1 and other bytes 4.
    for (size_t i = 0; i < m; ++i)
        shift[static_cast<unsigned char>(pattern[i])] = m - i;
    size_t pos = 0;
    while (pos + m <= n) {
        if (std::memcmp(text + pos, pattern, m) == 0)
            return text + pos;
        if (pos + m == n)
            break;
        // Lines up the byte just after the window with its last occurrence in the pattern, or
        // jumps past it. Searching "abd" in "abcabd" fails at 0, sees "a" at index 3, moves by 3
        // and matches.
        pos += shift[static_cast<unsigned char>(text[pos + m])];
    }
    return nullptr;
}
