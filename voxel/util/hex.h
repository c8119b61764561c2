#pragma once
// Hexadecimal text of byte strings (lower case), as media and resource names use it.

#include <cstddef>
#include <string>

std::string hex_encode(const char *data, size_t length);
inline std::string hex_encode(const std::string &data)
{
	return hex_encode(data.data(), data.size());
}

// Decodes pairs of hexadecimal digits (either case) into out. Returns false, leaving out
// empty, when the text has an odd length or a character that is not a hexadecimal digit.
bool hex_decode(const std::string &hex, std::string &out);

// The value of one hexadecimal digit, or -1 when c is not one.
int hex_digit_value(char c);
