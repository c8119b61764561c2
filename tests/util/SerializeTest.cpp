// Big-endian readers and writers, strings and the checked readers' refusal of short input.

#include "util/serialize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

namespace {

// Builds binary input from ints, so hex values above 0x7f and character literals can share one
// list. Appending one char at a time keeps zero bytes, which a plain C string would end at.
std::string bytes(std::initializer_list<int> values)
{
	std::string out;
	for (int v : values)
		out += static_cast<char>(v);
	return out;
}

TEST(Serialize, ReadsBigEndianValues)
{
	// The 19 bytes are the values back to back: 1 + 2 + 2 + 4 + 4 for the scalars and 6 for the
	// vector. Each read advances the stream, so the reads have to keep this order.
	std::istringstream is(bytes({0x81, 0x12, 0x34, 0xfe, 0xdc, 0x12, 0x34, 0x56, 0x78, 0xff,
			0xff, 0xfa, 0x24, 0x00, 0x01, 0xff, 0xff, 0x80, 0x00}));
	EXPECT_EQ(readU8(is), 0x81);
	EXPECT_EQ(readU16(is), 0x1234);
	EXPECT_EQ(readS16(is), -292); // 0xfedc
	EXPECT_EQ(readU32(is), 0x12345678u);
	EXPECT_FLOAT_EQ(readF1000(is), -1.5f); // 0xfffffa24 = -1500
	// The components are 0x0001, 0xffff and 0x8000, which checks the sign of each one separately.
	irr::core::vector3d<s16> v = readV3S16(is);
	EXPECT_EQ(v, irr::core::vector3d<s16>(1, -1, -32768));
}

TEST(Serialize, WritersRoundTripThroughStreamAndBufferReaders)
{
	std::ostringstream os;
	writeU8(os, 200);
	writeS8(os, -3);
	writeU16(os, 65535);
	writeS16(os, -32768);
	writeU32(os, 0xdeadbeefu);
	writeS32(os, std::numeric_limits<s32>::min());
	writeF1000(os, 2.5f);
	writeF32(os, 0.1f);
	writeV2S16(os, {7, -7});
	writeV3S32(os, {-100000, 0, 100000});
	writeV3F1000(os, {1.5f, -2.25f, 0.001f});
	writeARGB8(os, irr::video::SColor(10, 20, 30, 40));
	const std::string data = os.str();

	// Both readers walk the same bytes in the order written. A field read with the wrong width
	// would shift everything after it, so adding a write above means adding both reads at the same
	// place.
	std::istringstream is(data);
	BufReader br(data);
	EXPECT_EQ(readU8(is), 200);
	EXPECT_EQ(br.getU8(), 200);
	EXPECT_EQ(readS8(is), -3);
	EXPECT_EQ(br.getS8(), -3);
	EXPECT_EQ(readU16(is), 65535);
	EXPECT_EQ(br.getU16(), 65535);
	EXPECT_EQ(readS16(is), -32768);
	EXPECT_EQ(br.getS16(), -32768);
	EXPECT_EQ(readU32(is), 0xdeadbeefu);
	EXPECT_EQ(br.getU32(), 0xdeadbeefu);
	EXPECT_EQ(readS32(is), std::numeric_limits<s32>::min());
	EXPECT_EQ(br.getS32(), std::numeric_limits<s32>::min());
	EXPECT_FLOAT_EQ(readF1000(is), 2.5f);
	EXPECT_FLOAT_EQ(br.getF1000(), 2.5f);
	// Compared exactly, since a raw float has to survive unchanged; the F1000 values pass through
	// thousandths and get a tolerance.
	EXPECT_EQ(readF32(is), 0.1f);
	EXPECT_EQ(br.getF32(), 0.1f);
	EXPECT_EQ(readV2S16(is), irr::core::vector2d<s16>(7, -7));
	EXPECT_EQ(br.getV2S16(), irr::core::vector2d<s16>(7, -7));
	EXPECT_EQ(readV3S32(is), irr::core::vector3d<s32>(-100000, 0, 100000));
	EXPECT_EQ(br.getV3S32(), irr::core::vector3d<s32>(-100000, 0, 100000));
	irr::core::vector3df f = readV3F1000(is);
	EXPECT_FLOAT_EQ(f.X, 1.5f);
	EXPECT_FLOAT_EQ(f.Y, -2.25f);
	EXPECT_FLOAT_EQ(f.Z, 0.001f);
	EXPECT_EQ(br.getV3F1000(), f);
	EXPECT_EQ(readARGB8(is), irr::video::SColor(10, 20, 30, 40));
	EXPECT_EQ(br.getARGB8(), irr::video::SColor(10, 20, 30, 40));
	EXPECT_TRUE(br.atEnd());
	// The stream has to be used up too, so one more byte is refused.
	EXPECT_THROW(readU8(is), SerializationError);
}

// Values are stored as whole thousandths. 1.2349 becomes 1234.9 and is cut to 1234, where rounding
// would give 1235; -1.2349 gives -1234, where rounding down would give -1235. Results beyond the
// s32 range stop at its limits, and NaN becomes 0.
TEST(Serialize, FixedPointTruncatesTowardZeroAndSaturates)
{
	struct Case {
		f32 value;
		s32 fixed;
	} cases[] = {
			{1.2349f, 1234},
			{-1.2349f, -1234},
			{0.0004f, 0},
			{-0.0004f, 0},
			{1e10f, std::numeric_limits<s32>::max()},
			{-1e10f, std::numeric_limits<s32>::min()},
			{std::numeric_limits<f32>::infinity(), std::numeric_limits<s32>::max()},
			{std::nanf(""), 0},
	};
	for (const Case &c : cases) {
		u8 buf[4];
		writeF1000(buf, c.value);
		// Read back as a plain S32 to see the stored integer itself, without the division by 1000.
		EXPECT_EQ(readS32(buf), c.fixed) << c.value;
	}
}

// Every checked reader refuses input one byte short of what it needs.
TEST(Serialize, CheckedReadersThrowOnShortInput)
{
	struct Case {
		const char *name;
		// The exact size of a complete input. For the strings it is the length prefix, 2 or 4
		// bytes, plus 3 bytes of text.
		size_t need;
		std::function<void(std::istream &)> streamRead;
		std::function<void(BufReader &)> bufRead;
	} cases[] = {
			{"U8", 1, [](std::istream &is) { readU8(is); }, [](BufReader &b) { b.getU8(); }},
			{"U16", 2, [](std::istream &is) { readU16(is); }, [](BufReader &b) { b.getU16(); }},
			{"S16", 2, [](std::istream &is) { readS16(is); }, [](BufReader &b) { b.getS16(); }},
			{"U32", 4, [](std::istream &is) { readU32(is); }, [](BufReader &b) { b.getU32(); }},
			{"S32", 4, [](std::istream &is) { readS32(is); }, [](BufReader &b) { b.getS32(); }},
			{"F1000", 4, [](std::istream &is) { readF1000(is); },
					[](BufReader &b) { b.getF1000(); }},
			{"V3S16", 6, [](std::istream &is) { readV3S16(is); },
					[](BufReader &b) { b.getV3S16(); }},
			{"V3F1000", 12, [](std::istream &is) { readV3F1000(is); },
					[](BufReader &b) { b.getV3F1000(); }},
			{"String", 2 + 3, [](std::istream &is) { deSerializeString(is); },
					[](BufReader &b) { b.getString(); }},
			{"LongString", 4 + 3, [](std::istream &is) { deSerializeLongString(is); },
					[](BufReader &b) { b.getLongString(); }},
	};
	for (const Case &c : cases) {
		// Strings announce 3 bytes of text; the length prefix itself is all zeros otherwise.
		std::string full(c.need, 'x');
		// The 'x' filler would be read as a length of 0x7878, or 30840, so the string rows get a
		// real prefix that announces 3.
		if (std::string(c.name) == "String")
			full = bytes({0, 3}) + "abc";
		if (std::string(c.name) == "LongString")
			full = bytes({0, 0, 0, 3}) + "abc";
		// For U8 this leaves nothing at all; for the strings the prefix stays whole and only the
		// last character of the text is missing.
		std::string shortData = full.substr(0, full.size() - 1);

		// The complete input has to pass first, which shows that the later throw comes from the
		// missing byte and not from the content.
		std::istringstream whole(full);
		EXPECT_NO_THROW(c.streamRead(whole)) << c.name;
		std::istringstream is(shortData);
		EXPECT_THROW(c.streamRead(is), SerializationError) << c.name;

		BufReader ok(full);
		EXPECT_NO_THROW(c.bufRead(ok)) << c.name;
		// Guards the table as well: a size set too large would leave bytes unread.
		EXPECT_TRUE(ok.atEnd()) << c.name;
		BufReader br(shortData);
		EXPECT_THROW(c.bufRead(br), SerializationError) << c.name;
	}
}

TEST(Serialize, BufReaderKeepsPositionWhenARefusedReadThrows)
{
	std::string data = bytes({1, 2, 3});
	BufReader br(data);
	EXPECT_EQ(br.getU16(), 0x0102);
	// Only one byte is left and four are asked for. The position has to stay at 2, so that the
	// remaining byte can still be read as 3.
	EXPECT_THROW(br.getU32(), SerializationError);
	EXPECT_EQ(br.pos(), 2u);
	EXPECT_EQ(br.getU8(), 3);
}

TEST(Serialize, HugeAnnouncedLengthThrowsWithoutAllocatingIt)
{
	// The prefix announces 4294967295 bytes, but only two follow.
	std::istringstream is(bytes({0xff, 0xff, 0xff, 0xff, 'a', 'b'}));
	EXPECT_THROW(deSerializeLongString(is), SerializationError);
	std::string data = bytes({0xff, 0xff, 0xff, 0xff, 'a', 'b'});
	BufReader br(data);
	EXPECT_THROW(br.getLongString(), SerializationError);
}

TEST(Serialize, ShortAndLongStrings)
{
	EXPECT_EQ(serializeString("abc"), bytes({0, 3}) + "abc");
	EXPECT_EQ(serializeLongString(""), bytes({0, 0, 0, 0}));
	// The explicit length keeps the zero byte in the middle; without it the string would end after
	// "a".
	std::string binary("a\0b\xff", 4);
	// The long string can only be read correctly if the short one consumed exactly its 2 + 4
	// bytes.
	std::istringstream is(serializeString(binary) + serializeLongString(binary));
	EXPECT_EQ(deSerializeString(is), binary);
	EXPECT_EQ(deSerializeLongString(is), binary);

	// The limit itself is still allowed; one character more throws and is not cut off.
	EXPECT_NO_THROW(serializeString(std::string(STRING_MAX_LEN, 'x')));
	EXPECT_THROW(serializeString(std::string(STRING_MAX_LEN + 1, 'x')), SerializationError);
}

TEST(Serialize, JsonStringEscapesAndRoundTripsEveryByte)
{
	EXPECT_EQ(serializeJsonString("a\"b\\c\nd\te"), "\"a\\\"b\\\\c\\nd\\te\"");
	EXPECT_EQ(serializeJsonString(std::string("\x01\x7f\xc3", 3)), "\"\\u0001\\u007f\\u00c3\"");

	std::string all;
	for (int i = 0; i < 256; ++i)
		all += static_cast<char>(i);
	// The tail checks that reading stops right after the closing quote and leaves the rest of the
	// stream to the caller.
	std::istringstream is(serializeJsonString(all) + " tail");
	EXPECT_EQ(deSerializeJsonString(is), all);
	std::string rest;
	std::getline(is, rest);
	EXPECT_EQ(rest, " tail");
}

TEST(Serialize, JsonStringReading)
{
	struct Case {
		const char *text;
		const char *value; // nullptr: must throw
	} cases[] = {
			{"  \"plain\"", "plain"},
			{"\"\\/\\b\\f\\r\"", "/\b\f\r"},
			{"\"\\u20ac\"", "\xe2\x82\xac"}, // above 0xFF: UTF-8
			{"\"\\u00E9\"", "\xe9"},         // up to 0xFF: the byte itself
			{"plain", nullptr},
			{"\"unterminated", nullptr},
			{"\"bad escape \\q\"", nullptr},
			{"\"short \\u12\"", nullptr},
			{"\"trailing backslash \\", nullptr},
			{"", nullptr},
	};
	for (const Case &c : cases) {
		std::istringstream is(c.text);
		if (c.value)
			EXPECT_EQ(deSerializeJsonString(is), c.value) << c.text;
		else
			EXPECT_THROW(deSerializeJsonString(is), SerializationError) << c.text;
	}
}

} // namespace
