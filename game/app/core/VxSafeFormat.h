#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

// printf-style formatting for texts that come from the string tables. Those tables are
// data (and may arrive as server media), so a text is never handed to the C library as
// a format: each conversion is read here and applied to the argument it stands for,
// with the argument's real type.
//
// Conversions: d i u x X o c s f F e E g G and %%, with flags "-+ 0#", a width and a
// precision written as digits (each capped at 64), and length modifiers (ignored).
// An argument of another kind is converted sensibly (a number for %s prints as
// decimal text, a text for %d prints as it is). A conversion without an argument left,
// "*" widths, %n and anything unknown are copied as plain text. Extra arguments are
// ignored.
class VxFormatArg
{
public:
    VxFormatArg(int v) : m_kind(Int), m_int(v) {}
    VxFormatArg(long v) : m_kind(Int), m_int(v) {}
    VxFormatArg(long long v) : m_kind(Int), m_int(v) {}
    VxFormatArg(unsigned v) : m_kind(UInt), m_uint(v) {}
    VxFormatArg(unsigned long v) : m_kind(UInt), m_uint(v) {}
    VxFormatArg(unsigned long long v) : m_kind(UInt), m_uint(v) {}
    VxFormatArg(double v) : m_kind(Double), m_double(v) {}
    VxFormatArg(const char* v) : m_kind(String), m_string(v ? v : "") {}
    VxFormatArg(const std::string& v) : m_kind(String), m_string(v) {}

    enum Kind { Int, UInt, Double, String };
    Kind kind() const { return m_kind; }
    long long asInt() const;
    unsigned long long asUInt() const;
    double asDouble() const;
    std::string asString() const;

private:
    Kind m_kind;
    long long m_int = 0;
    unsigned long long m_uint = 0;
    double m_double = 0.0;
    std::string m_string;
};

// Formats `format` with `args`. With maxBytes > 0 the result is cut to at most that many
// bytes, never inside a UTF-8 character (callers that printed into fixed buffers).
std::string formatPrintf(const std::string& format, std::initializer_list<VxFormatArg> args,
                         size_t maxBytes = 0);
