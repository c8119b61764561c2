// SHA-1, hex and Base64 against published vectors and against OpenSSL.

#include "util/base64.h"
#include "util/hex.h"
#include "util/sha1.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <random>

namespace {

std::string opensslSha1(const std::string &data)
{
	unsigned char md[EVP_MAX_MD_SIZE];
	unsigned int len = 0;
	EVP_Digest(data.data(), data.size(), md, &len, EVP_sha1(), nullptr);
	return std::string(reinterpret_cast<char *>(md), len);
}

TEST(Sha1, PublishedVectors)
{
	struct Case {
		std::string input;
		const char *hex;
	} cases[] = {
			{"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
			{"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
			{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
					"84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
			{std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
			// The resource table's own file name.
			{"resfiletable.bin", "29a20091edb864bffeab2eb92db6a77a7e8127fe"},
	};
	for (const Case &c : cases) {
		EXPECT_EQ(sha1_hex(c.input), c.hex) << "input length " << c.input.size();
		EXPECT_EQ(sha1_digest(c.input).size(), 20u);
	}
}

// Lengths around the 55/56/64-byte padding boundaries, fed in uneven pieces, must agree
// with OpenSSL; the hasher must also start over after getDigest.
TEST(Sha1, BlockBoundariesAndSplitFeedsMatchOpenssl)
{
	std::mt19937 rng(7);
	SHA1 reused;
	for (size_t length : {0, 1, 55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000}) {
		std::string data(length, '\0');
		for (char &c : data)
			c = static_cast<char>(rng());
		for (size_t piece : {1, 7, 64}) {
			for (size_t at = 0; at < data.size(); at += piece)
				reused.addBytes(data.data() + at, std::min(piece, data.size() - at));
			EXPECT_EQ(reused.getDigest(), opensslSha1(data))
					<< "length " << length << " piece " << piece;
		}
	}
}

TEST(Hex, EncodesLowerCaseAndDecodesEitherCase)
{
	EXPECT_EQ(hex_encode(std::string("\x00\xff\x10\xab", 4)), "00ff10ab");
	std::string out;
	ASSERT_TRUE(hex_decode("00FF10aB", out));
	EXPECT_EQ(out, std::string("\x00\xff\x10\xab", 4));
	ASSERT_TRUE(hex_decode("", out));
	EXPECT_EQ(out, "");
}

TEST(Hex, RejectsOddLengthAndNonDigits)
{
	for (const char *bad : {"0", "abc", "0g", "zz", " 0", "0x"}) {
		std::string out = "stale";
		EXPECT_FALSE(hex_decode(bad, out)) << bad;
		EXPECT_TRUE(out.empty()) << bad;
	}
}

TEST(Base64, Rfc4648Vectors)
{
	struct Case {
		const char *plain, *encoded;
	} cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
			{"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
	for (const Case &c : cases) {
		EXPECT_EQ(base64_encode(c.plain), c.encoded);
		EXPECT_TRUE(base64_is_valid(c.encoded)) << c.encoded;
		EXPECT_EQ(base64_decode(c.encoded), c.plain);
	}
}

TEST(Base64, DigestRoundTripsWithAndWithoutPadding)
{
	std::string digest = sha1_digest("stone.png");
	std::string text = base64_encode(digest);
	ASSERT_EQ(text.size(), 28u);
	EXPECT_EQ(base64_decode(text), digest);
	std::string unpadded = text.substr(0, text.find('='));
	EXPECT_TRUE(base64_is_valid(unpadded));
	EXPECT_EQ(base64_decode(unpadded), digest);
}

TEST(Base64, Validity)
{
	struct Case {
		const char *text;
		bool valid;
	} cases[] = {
			{"Zg", true},      // padding may be left out
			{"Z", false},      // a lone character carries no whole byte
			{"Zg=", false},    // padding must complete a group of four
			{"Z===", false},   // at most two padding characters
			{"Zm=v", false},   // padding only at the end
			{"Zm9v=", false},
			{"Zm 9v", false},  // no white space
			{"Zm9-", false},   // not the URL-safe alphabet
			{"+/+/", true},
	};
	for (const Case &c : cases)
		EXPECT_EQ(base64_is_valid(c.text), c.valid) << c.text;
}

} // namespace
