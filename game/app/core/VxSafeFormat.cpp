/*
 * Formats texts by scanning the format itself and handing the C library one rebuilt specification
 * at a time. formatPrintf copies plain text, parses each conversion, filters its flags and passes
 * the specification with the next argument to printOne. printOne converts the argument according
 * to the conversion letter, so the C type given to snprintf matches the specification. Arguments
 * are consumed left to right, and only by conversions that are really formatted.
 */
#include "VxSafeFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const int kMaxField = 64;

std::string printOne(const std::string& spec, const VxFormatArg& arg, char conv)
{
    // The longest result is %f of a double near -1.8e308: a sign, 309 digits, a point and at most
    // 64 decimals, 375 characters.
    char buf[512];  // width and precision are capped, so every conversion fits
    // Width and precision are dropped here: "%5d" with the text "abc" gives "abc".
    if (arg.kind() == VxFormatArg::String && conv != 's')
        return arg.asString();  // a text where a number was expected: shown as it is
    switch (conv) {
    case 'd':
    case 'i':
        std::snprintf(buf, sizeof buf, (spec + "lld").c_str(), arg.asInt());
        break;
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        const std::string f = spec + "ll" + conv;
        std::snprintf(buf, sizeof buf, f.c_str(), arg.asUInt());
        break;
    }
    case 'c':
        std::snprintf(buf, sizeof buf, (spec + "c").c_str(), static_cast<int>(static_cast<unsigned char>(arg.asInt())));
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
        const std::string f = spec + conv;
        std::snprintf(buf, sizeof buf, f.c_str(), arg.asDouble());
        break;
    }
    default: {  // 's'
        const std::string text = arg.asString();
        // Width and precision of %s apply to bytes; apply them to the text we own.
        std::vector<char> big(text.size() + kMaxField + 1);
        // The output is never longer than the text or the width cap of 64, whichever is larger, so
        // the buffer holds it with its terminator.
        std::snprintf(big.data(), big.size(), (spec + "s").c_str(), text.c_str());
        return std::string(big.data());
    }
    }
    return buf;
}

}  // namespace

long long VxFormatArg::asInt() const
{
    switch (m_kind) {
    case Int: return m_int;
    case UInt: return static_cast<long long>(m_uint);
    case Double: return static_cast<long long>(m_double);
    default: return std::atoll(m_string.c_str());
    }
}

unsigned long long VxFormatArg::asUInt() const
{
    switch (m_kind) {
    case Int: return static_cast<unsigned long long>(m_int);
    case UInt: return m_uint;
    // Converting a negative double to an unsigned type is undefined in C++, so it becomes 0. A
    // negative Int wraps instead: -1 prints under %x as sixteen f digits.
    case Double: return m_double < 0 ? 0 : static_cast<unsigned long long>(m_double);
    default: return std::strtoull(m_string.c_str(), nullptr, 10);
    }
}

double VxFormatArg::asDouble() const
{
    switch (m_kind) {
    case Int: return static_cast<double>(m_int);
    case UInt: return static_cast<double>(m_uint);
    case Double: return m_double;
    default: return std::atof(m_string.c_str());
    }
}

std::string VxFormatArg::asString() const
{
    switch (m_kind) {
    case Int: return std::to_string(m_int);
    case UInt: return std::to_string(m_uint);
    case Double: {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%g", m_double);
        return buf;
    }
    default: return m_string;
    }
}

std::string formatPrintf(const std::string& format, std::initializer_list<VxFormatArg> args, size_t maxBytes)
{
    std::string out;
    const VxFormatArg* next = args.begin();
    size_t i = 0;
    const size_t n = format.size();
    while (i < n) {
        if (format[i] != '%') {
            out.push_back(format[i++]);
            continue;
        }
        if (i + 1 < n && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        // Read "%[flags][width][.precision][length]conv".
        size_t j = i + 1;
        // Example: "%-08.3ld" gives flags "-0", width 8 and precision 3, loses its l and reaches
        // printOne as "%-08.3"; snprintf then sees "%-08.3lld".
        std::string flags;
        while (j < n && std::strchr("-+ 0#", format[j]) != nullptr)
            flags.push_back(format[j++]);
        bool ok = true;
        int width = 0;
        while (j < n && format[j] >= '0' && format[j] <= '9') {
            width = width * 10 + (format[j++] - '0');
            if (width > kMaxField)
                ok = false;
        }
        int precision = -1;
        if (j < n && format[j] == '.') {
            ++j;
            precision = 0;
            while (j < n && format[j] >= '0' && format[j] <= '9') {
                precision = precision * 10 + (format[j++] - '0');
                if (precision > kMaxField)
                    ok = false;
            }
        }
        // Length modifiers are skipped because printOne adds its own "ll" to fit the long long
        // values it passes.
        while (j < n && std::strchr("hlLqjzt", format[j]) != nullptr)
            ++j;
        const char conv = j < n ? format[j] : '\0';
        const bool known = conv != '\0' && std::strchr("diuxXocsfFeEgG", conv) != nullptr;
        if (!ok || !known || next == args.end()) {
            // Not something we format: keep the text as written.
            const size_t end = known ? j + 1 : (j > i + 1 ? j : i + 1);
            // No argument is consumed here. "%d" without an argument is copied whole, "%5k" copies
            // "%5" and leaves k to the plain-text branch, and "%n" copies just the "%". At least
            // one byte is taken each time, so the scan advances.
            out.append(format, i, end - i);
            i = end;
            continue;
        }
        // Keep only the flags the C library defines for this conversion.
        const char* allowed = "-";
        if (conv == 'd' || conv == 'i')
            allowed = "-+ 0";
        else if (conv == 'u')
            allowed = "-0";
        else if (conv == 'x' || conv == 'X' || conv == 'o')
            allowed = "-0#";
        else if (std::strchr("fFeEgG", conv) != nullptr)
            allowed = "-+ 0#";
        std::string spec = "%";
        for (char f : flags)
            if (std::strchr(allowed, f) != nullptr && spec.find(f) == std::string::npos)
                spec.push_back(f);
        if (width > 0)
            spec += std::to_string(width);
        // C leaves a precision on %c undefined, so it is dropped.
        if (precision >= 0 && conv != 'c')
            spec += "." + std::to_string(precision);
        out += printOne(spec, *next++, conv);
        i = j + 1;
    }
    if (maxBytes > 0 && out.size() > maxBytes) {
        // out[cut] is the first byte to be dropped; it exists because out is longer than maxBytes.
        // Cutting "aé" (61 C3 A9) to 2 bytes lands on A9, steps back to C3 and leaves "a".
        size_t cut = maxBytes;
        // Step back over UTF-8 continuation bytes so no character is split.
        while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80)
            --cut;
        out.resize(cut);
    }
    return out;
}
