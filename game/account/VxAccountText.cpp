/*
 * Byte-level rules for account and role names, plus URL encoding. Text is taken as UTF-8 without
 * being validated: a byte with the high bit set belongs to a multi-byte character, and one of the
 * form 10xxxxxx continues it.
 */
#include "VxAccountText.h"

namespace {

constexpr size_t kShownNameBytes = 6;

bool highBit(char c)
{
    return (static_cast<unsigned char>(c) & 0x80) != 0;
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

bool isAsciiWordChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

bool includeChinese(const std::string& text)
{
    // A multi-byte UTF-8 character brings two such bytes by itself, so one is enough, whatever its
    // script.
    for (size_t i = 1; i < text.size(); ++i)
        if (highBit(text[i - 1]) && highBit(text[i]))
            return true;
    return false;
}

std::string accountShownName(const std::string& name)
{
    if (name.size() <= kShownNameBytes)
        return name;
    // Five letters and a three-byte character (8 bytes) put byte 6 inside that character, so the
    // cut moves back to 5 and only the letters are shown.
    size_t cut = kShownNameBytes;
    // Back off to the start of the character that byte 6 belongs to.
    while (cut > 0 && isContinuation(name[cut]))
        --cut;
    return name.substr(0, cut) + "**";
}

int utf8CharCount(const std::string& text)
{
    int count = 0;
    for (char c : text)
        if (!isContinuation(c))
            ++count;
    return count;
}

bool isAccountNameText(const std::string& text)
{
    for (char c : text)
        if (!isAsciiWordChar(c))
            return false;
    return true;
}

bool roleNameAllowed(const std::string& text)
{
    for (char c : text)
        if (!highBit(c) && !isAsciiWordChar(c))
            return false;
    return true;
}

bool roleNameTooShort(const std::string& name)
{
    if (name.size() > 5)
        return false;
    // Sizes are in bytes: a lone three-byte character is too short, but passes with one letter
    // added (4 bytes); plain ASCII needs two.
    return includeChinese(name) ? name.size() <= 3 : name.size() <= 1;
}

std::string percentEncode(const std::string& value)
{
    static const char* const kDigits = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char c : value) {
        // Without the cast a signed char above 0x7F would give a negative index below; 0xE4
        // becomes "%E4".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0x0F]);
        }
    }
    return out;
}
