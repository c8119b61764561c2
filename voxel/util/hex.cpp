/*
 * Converts bytes to hexadecimal text and back, high nibble first.
 */
#include "util/hex.h"

std::string hex_encode(const char *data, size_t length)
{
	static const char digits[] = "0123456789abcdef";
	std::string out;
	out.reserve(length * 2);
	for (size_t i = 0; i < length; ++i) {
		// A negative char would shift to a negative index, so the byte is made unsigned first.
		unsigned char c = static_cast<unsigned char>(data[i]);
		out += digits[c >> 4];
		out += digits[c & 0x0f];
	}
	return out;
}

int hex_digit_value(char c)
{
	if (c >= '0' && c <= '9')
		return c - '0';
	if (c >= 'a' && c <= 'f')
		return c - 'a' + 10;
	if (c >= 'A' && c <= 'F')
		return c - 'A' + 10;
	return -1;
}

bool hex_decode(const std::string &hex, std::string &out)
{
	out.clear();
	if (hex.size() % 2 != 0)
		return false;
	// Filled locally and swapped in last, so a bad digit midway leaves no partial result in out.
	std::string result;
	result.reserve(hex.size() / 2);
	for (size_t i = 0; i < hex.size(); i += 2) {
		int hi = hex_digit_value(hex[i]);
		int lo = hex_digit_value(hex[i + 1]);
		if (hi < 0 || lo < 0)
			return false;
		result += char((hi << 4) | lo);
	}
	out.swap(result);
	return true;
}
