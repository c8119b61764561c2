// zlib sections: round trips, reading exactly one stream, and the output cap.

#include "util/serialize.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace {

// mt19937 gives the same sequence for the same seed on any platform, so a failure repeats with
// identical bytes. Output like this barely compresses, which exercises long packed streams.
std::string randomBytes(size_t n, unsigned seed)
{
	std::mt19937 rng(seed);
	std::string out(n, '\0');
	for (char &c : out)
		c = static_cast<char>(rng());
	return out;
}

TEST(Zlib, RoundTrips)
{
	// Empty, single-byte, highly repetitive and nearly incompressible data; the size printed on
	// failure tells which one broke.
	for (const std::string &data : {std::string(), std::string("a"), std::string(100000, 'z'),
				 randomBytes(300000, 1)}) {
		std::string packed = compressZlib(data);
		EXPECT_EQ(decompressZlib(packed), data) << data.size();

		std::istringstream is(packed);
		std::ostringstream os;
		decompressZlib(is, os);
		EXPECT_EQ(os.str(), data) << data.size();
	}
}

// A section reader must stop at the stream's end so the next field can be read, even when
// the reader pulled more input than the stream used.
TEST(Zlib, StreamFormLeavesInputRightAfterTheStream)
{
	std::string first = randomBytes(50000, 2);
	std::string second = "second section";
	std::ostringstream packed;
	compressZlib(first, packed);
	compressZlib(second, packed);
	// This marker sits directly behind the second stream. It reads back intact below only if both
	// decompressions left the position at their own stream's end, and the throwing readU8 then
	// shows nothing was left over.
	writeU16(packed, 0xbeef);

	std::istringstream is(packed.str());
	std::ostringstream a, b;
	decompressZlib(is, a);
	decompressZlib(is, b);
	EXPECT_EQ(a.str(), first);
	EXPECT_EQ(b.str(), second);
	EXPECT_EQ(readU16(is), 0xbeef);
	EXPECT_THROW(readU8(is), SerializationError);
}

TEST(Zlib, BufferFormReportsBytesUsed)
{
	std::string packed = compressZlib("payload");
	std::string withTail = packed + "TAIL";
	std::string out;
	// The return value counts input bytes consumed, not output: the four bytes of "TAIL" must stay
	// out of it.
	size_t used = decompressZlib(reinterpret_cast<const u8 *>(withTail.data()), withTail.size(),
			out);
	EXPECT_EQ(out, "payload");
	EXPECT_EQ(used, packed.size());

	// Straight into a buffer of the caller's: the output fills it exactly or stops short.
	for (size_t capacity : {size_t(7), size_t(100)}) {
		// "payload" is 7 bytes, so capacity 7 is filled to the brim and 100 leaves 93 bytes
		// untouched; the buffer is uninitialised, so produced must bound what is read.
		u8 buffer[100];
		size_t produced = 0;
		used = decompressZlib(reinterpret_cast<const u8 *>(withTail.data()), withTail.size(), buffer,
				capacity, produced);
		EXPECT_EQ(std::string(reinterpret_cast<char *>(buffer), produced), "payload") << capacity;
		EXPECT_EQ(used, packed.size()) << capacity;
	}
}

TEST(Zlib, OutputCapRefusesABomb)
{
	// 8 MiB of zeros packs into a few KiB.
	const size_t inflated = 8u << 20;
	std::string bomb = compressZlib(std::string(inflated, '\0'), 9);
	ASSERT_LT(bomb.size(), 64u * 1024);

	// The cap is inclusive: 8388608 bytes pass a limit of 8388608 and fail one of 8388607.
	EXPECT_EQ(decompressZlib(bomb, inflated).size(), inflated);
	EXPECT_THROW(decompressZlib(bomb, inflated - 1), SerializationError);
	EXPECT_THROW(decompressZlib(bomb, 1u << 20), SerializationError);

	std::istringstream is(bomb);
	std::ostringstream os;
	EXPECT_THROW(decompressZlib(is, os, 1u << 20), SerializationError);
	// Output may already have reached the stream before the throw, but no more than the cap.
	EXPECT_LE(os.str().size(), 1u << 20);

	std::vector<u8> buffer(inflated);
	size_t produced = 0;
	const u8 *packed = reinterpret_cast<const u8 *>(bomb.data());
	EXPECT_EQ(decompressZlib(packed, bomb.size(), buffer.data(), inflated, produced), bomb.size());
	EXPECT_EQ(produced, inflated);
	EXPECT_THROW(decompressZlib(packed, bomb.size(), buffer.data(), inflated - 1, produced),
			SerializationError);
}

TEST(Zlib, DefaultCapApplies)
{
	std::string bomb = compressZlib(std::string(ZLIB_DEFAULT_OUTPUT_LIMIT + 1, '\0'), 9);
	EXPECT_THROW(decompressZlib(bomb), SerializationError);
}

TEST(Zlib, CorruptOrTruncatedInputThrows)
{
	std::string packed = compressZlib(randomBytes(10000, 3));
	std::string corrupt = packed;
	// XOR with a nonzero value is sure to change the byte. Damage in nearly incompressible data
	// may still decode, leaving the checksum at the stream's end to reveal it.
	corrupt[packed.size() / 2] ^= 0x55;
	std::string badHeader = packed;
	// The low four bits of a zlib stream's first byte name the method and must be 8, so zero is
	// refused at once.
	badHeader[0] = 0x00;

	for (const std::string &bad : {packed.substr(0, packed.size() / 2),
				 packed.substr(0, packed.size() - 1), corrupt, badHeader, std::string(),
				 std::string("not zlib at all")}) {
		EXPECT_THROW(decompressZlib(bad), SerializationError) << bad.size();
		// Exactly the original size, so a throw cannot be blamed on too little room.
		u8 buffer[10000];
		size_t produced = 0;
		EXPECT_THROW(decompressZlib(reinterpret_cast<const u8 *>(bad.data()), bad.size(), buffer,
							 sizeof(buffer), produced),
				SerializationError)
				<< bad.size();
		std::istringstream is(bad);
		std::ostringstream os;
		EXPECT_THROW(decompressZlib(is, os), SerializationError) << bad.size();
	}
}

} // namespace
