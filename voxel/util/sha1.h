#pragma once
// SHA-1 message digest: resource and media names are SHA-1 hashes, and media files are
// checked against the digest the server announces.

#include <cstddef>
#include <cstdint>
#include <string>

class SHA1 {
public:
	SHA1();

	// Feeds more message bytes; may be called any number of times before getDigest.
	void addBytes(const char *data, size_t length);
	void addBytes(const std::string &data) { addBytes(data.data(), data.size()); }

	// Finishes the message and returns the 20-byte raw digest. The hasher then starts over
	// with an empty message.
	std::string getDigest();

private:
	void processBlock(const uint8_t *block);
	void reset();

	uint32_t m_h[5];
	uint8_t m_block[64];
	size_t m_blockUsed = 0;
	uint64_t m_totalBytes = 0;
};

// The raw 20-byte SHA-1 of data.
std::string sha1_digest(const std::string &data);
// The SHA-1 of data as 40 lower-case hexadecimal characters.
std::string sha1_hex(const std::string &data);
