/*
 * Hashes a byte stream incrementally: addBytes gathers input in a 64-byte buffer, processBlock
 * folds each full block into five 32-bit state words, and getDigest pads the tail and serialises
 * those words. Between calls the buffer holds at most 63 bytes, so the padding marker always has
 * room.
 */
#include "util/sha1.h"

#include "util/hex.h"

#include <cstring>

namespace {

inline uint32_t rotl(uint32_t x, int n)
{
	// n must stay within 1 to 31, since a shift by 32 is undefined; the callers pass 1, 5 and 30.
	return (x << n) | (x >> (32 - n));
}

} // namespace

SHA1::SHA1()
{
	reset();
}

void SHA1::reset()
{
	m_h[0] = 0x67452301u;
	m_h[1] = 0xEFCDAB89u;
	m_h[2] = 0x98BADCFEu;
	m_h[3] = 0x10325476u;
	m_h[4] = 0xC3D2E1F0u;
	m_blockUsed = 0;
	m_totalBytes = 0;
}

void SHA1::addBytes(const char *data, size_t length)
{
	const uint8_t *p = reinterpret_cast<const uint8_t *>(data);
	m_totalBytes += length;
	while (length > 0) {
		// With 60 bytes buffered and 10 arriving, the first pass takes 4 and hashes the block, and
		// the second leaves 6 buffered.
		size_t take = sizeof(m_block) - m_blockUsed;
		if (take > length)
			take = length;
		std::memcpy(m_block + m_blockUsed, p, take);
		m_blockUsed += take;
		p += take;
		length -= take;
		if (m_blockUsed == sizeof(m_block)) {
			processBlock(m_block);
			m_blockUsed = 0;
		}
	}
}

void SHA1::processBlock(const uint8_t *block)
{
	uint32_t w[80];
	for (int i = 0; i < 16; ++i) {
		// Shifts build big-endian words whatever the host byte order.
		w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16) |
				(uint32_t(block[4 * i + 2]) << 8) | uint32_t(block[4 * i + 3]);
	}
	for (int i = 16; i < 80; ++i)
		w[i] = rotl(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

	uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4];
	for (int i = 0; i < 80; ++i) {
		uint32_t f, k;
		if (i < 20) {
			f = (b & c) | (~b & d);
			k = 0x5A827999u;
		} else if (i < 40) {
			f = b ^ c ^ d;
			k = 0x6ED9EBA1u;
		} else if (i < 60) {
			f = (b & c) | (b & d) | (c & d);
			k = 0x8F1BBCDCu;
		} else {
			f = b ^ c ^ d;
			k = 0xCA62C1D6u;
		}
		uint32_t t = rotl(a, 5) + f + e + k + w[i];
		e = d;
		d = c;
		c = rotl(b, 30);
		b = a;
		a = t;
	}
	m_h[0] += a;
	m_h[1] += b;
	m_h[2] += c;
	m_h[3] += d;
	m_h[4] += e;
}

std::string SHA1::getDigest()
{
	const uint64_t bitLength = m_totalBytes * 8;
	// Padding: one 0x80 byte, zeros up to 56 mod 64, then the 64-bit big-endian bit length.
	m_block[m_blockUsed++] = 0x80;
	// A 55-byte tail plus marker makes 56, leaving room for the length; a 56-byte tail makes 57
	// and needs an extra block.
	if (m_blockUsed > 56) {
		std::memset(m_block + m_blockUsed, 0, sizeof(m_block) - m_blockUsed);
		processBlock(m_block);
		m_blockUsed = 0;
	}
	std::memset(m_block + m_blockUsed, 0, 56 - m_blockUsed);
	for (int i = 0; i < 8; ++i)
		m_block[56 + i] = uint8_t(bitLength >> (56 - 8 * i));
	processBlock(m_block);

	std::string digest(20, '\0');
	for (int i = 0; i < 5; ++i) {
		digest[4 * i] = char(m_h[i] >> 24);
		digest[4 * i + 1] = char(m_h[i] >> 16);
		digest[4 * i + 2] = char(m_h[i] >> 8);
		digest[4 * i + 3] = char(m_h[i]);
	}
	// Must follow the copy above, because it overwrites m_h.
	reset();
	return digest;
}

std::string sha1_digest(const std::string &data)
{
	SHA1 sha1;
	sha1.addBytes(data);
	return sha1.getDigest();
}

std::string sha1_hex(const std::string &data)
{
	return hex_encode(sha1_digest(data));
}
