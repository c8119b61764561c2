/*
 * Turns bytes into Base64 text and back, six bits per character, and checks text separately.
 * Encoding indexes the alphabet table, while checking and decoding share decodeChar as its
 * inverse.
 */
#include "util/base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int decodeChar(char c)
{
	if (c >= 'A' && c <= 'Z')
		return c - 'A';
	if (c >= 'a' && c <= 'z')
		return c - 'a' + 26;
	if (c >= '0' && c <= '9')
		return c - '0' + 52;
	if (c == '+')
		return 62;
	if (c == '/')
		return 63;
	return -1;
}

} // namespace

std::string base64_encode(const unsigned char *data, unsigned int length)
{
	std::string out;
	out.reserve((length + 2) / 3 * 4);
	unsigned int i = 0;
	// Three bytes form 24 bits, cut into four indexes: "Man" is 0x4D616E, which gives 19, 22, 5,
	// 46 and so "TWFu".
	for (; i + 3 <= length; i += 3) {
		unsigned int v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
		out += kAlphabet[(v >> 18) & 63];
		out += kAlphabet[(v >> 12) & 63];
		out += kAlphabet[(v >> 6) & 63];
		out += kAlphabet[v & 63];
	}
	unsigned int rest = length - i;
	if (rest == 1) {
		unsigned int v = data[i] << 16;
		out += kAlphabet[(v >> 18) & 63];
		out += kAlphabet[(v >> 12) & 63];
		out += "==";
	} else if (rest == 2) {
		unsigned int v = (data[i] << 16) | (data[i + 1] << 8);
		out += kAlphabet[(v >> 18) & 63];
		out += kAlphabet[(v >> 12) & 63];
		out += kAlphabet[(v >> 6) & 63];
		out += '=';
	}
	return out;
}

bool base64_is_valid(const std::string &text)
{
	size_t dataLength = text.size();
	size_t padding = 0;
	while (dataLength > 0 && text[dataLength - 1] == '=') {
		--dataLength;
		++padding;
	}
	if (padding > 2)
		return false;
	for (size_t i = 0; i < dataLength; ++i) {
		if (decodeChar(text[i]) < 0)
			return false;
	}
	// "TQ==" passes, but "TQ=" fails because its full length is 3.
	if (padding > 0)
		return text.size() % 4 == 0 && dataLength % 4 != 1;
	return dataLength % 4 != 1;
}

std::string base64_decode(const std::string &text)
{
	std::string out;
	out.reserve(text.size() / 4 * 3 + 2);
	unsigned int acc = 0;
	int bits = 0;
	for (char c : text) {
		int v = decodeChar(c);
		if (v < 0)
			break;
		// Only the low `bits` bits are still unread; older ones shift out of the unsigned value
		// harmlessly. "TQ" yields one byte and leaves 4 bits, which are dropped.
		acc = (acc << 6) | unsigned(v);
		bits += 6;
		if (bits >= 8) {
			bits -= 8;
			out += char((acc >> bits) & 0xff);
		}
	}
	return out;
}
