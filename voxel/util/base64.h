#pragma once
// Base64 (standard alphabet, "=" padding), used for the digests the server announces.

#include <string>

std::string base64_encode(const unsigned char *data, unsigned int length);
inline std::string base64_encode(const std::string &data)
{
	return base64_encode(reinterpret_cast<const unsigned char *>(data.data()),
			static_cast<unsigned int>(data.size()));
}

// True when text is well-formed Base64: alphabet characters only, padding (at most two "=")
// only at the end, and a length that padding or the missing padding can complete to a
// multiple of four (a lone trailing character is not).
bool base64_is_valid(const std::string &text);

// Decodes text; padding is optional. Decoding stops at the first character outside the
// alphabet, so check base64_is_valid first when the text comes from outside.
std::string base64_decode(const std::string &text);
