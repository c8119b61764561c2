#pragma once
// The voxel engine's wire and file primitives: big-endian integers, fixed-point values
// (value x 1000 in an s32), vectors, short/long/JSON strings and zlib sections.
//
// Three ways to read:
// - pointer forms (readU16(const u8 *)) for callers that have already checked the length;
// - stream forms (readU16(std::istream &)) that throw SerializationError on short input;
// - BufReader over a byte block, which throws SerializationError on short input too.
// Everything that parses data from the server or from files uses the checked forms.

#include <irrTypes.h>
#include <SColor.h>
#include <vector2d.h>
#include <vector3d.h>

#include <cstddef>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

typedef irr::u8 u8;
typedef irr::s8 s8;
typedef irr::u16 u16;
typedef irr::s16 s16;
typedef irr::u32 u32;
typedef irr::s32 s32;
typedef irr::f32 f32;

// Thrown by every checked reader on short or malformed input.
class SerializationError : public std::runtime_error {
public:
	explicit SerializationError(const std::string &message) : std::runtime_error(message) {}
};

// Largest output decompressZlib produces unless the caller passes its own cap: data from
// outside inflates no further than this.
constexpr size_t ZLIB_DEFAULT_OUTPUT_LIMIT = 64u * 1024u * 1024u;

// Largest text serializeString can carry (its length is a u16).
constexpr size_t STRING_MAX_LEN = 0xFFFF;

// Fixed-point scale of F1000 values.
constexpr float FIXEDPOINT_FACTOR = 1000.0f;

// ---- Fixed point ----------------------------------------------------------------------

// value x 1000, truncated toward zero; values beyond the s32 range saturate and NaN gives 0.
s32 floatToFixed1000(f32 value);
inline f32 fixed1000ToFloat(s32 value)
{
	return static_cast<f32>(value) / FIXEDPOINT_FACTOR;
}

// ---- Pointer forms: the caller guarantees the bytes are there -------------------------

inline u8 readU8(const u8 *data)
{
	return data[0];
}
inline s8 readS8(const u8 *data)
{
	return static_cast<s8>(data[0]);
}
inline u16 readU16(const u8 *data)
{
	return static_cast<u16>((u16(data[0]) << 8) | u16(data[1]));
}
inline s16 readS16(const u8 *data)
{
	return static_cast<s16>(readU16(data));
}
inline u32 readU32(const u8 *data)
{
	return (u32(data[0]) << 24) | (u32(data[1]) << 16) | (u32(data[2]) << 8) | u32(data[3]);
}
inline s32 readS32(const u8 *data)
{
	return static_cast<s32>(readU32(data));
}
inline f32 readF1000(const u8 *data)
{
	return fixed1000ToFloat(readS32(data));
}
inline f32 readF32(const u8 *data)
{
	u32 bits = readU32(data);
	f32 value;
	std::memcpy(&value, &bits, sizeof(value));
	return value;
}
inline irr::core::vector2d<s16> readV2S16(const u8 *data)
{
	return {readS16(data), readS16(data + 2)};
}
inline irr::core::vector2d<s32> readV2S32(const u8 *data)
{
	return {readS32(data), readS32(data + 4)};
}
inline irr::core::vector3d<s16> readV3S16(const u8 *data)
{
	return {readS16(data), readS16(data + 2), readS16(data + 4)};
}
inline irr::core::vector3d<s32> readV3S32(const u8 *data)
{
	return {readS32(data), readS32(data + 4), readS32(data + 8)};
}
inline irr::core::vector2df readV2F1000(const u8 *data)
{
	return {readF1000(data), readF1000(data + 4)};
}
inline irr::core::vector3df readV3F1000(const u8 *data)
{
	return {readF1000(data), readF1000(data + 4), readF1000(data + 8)};
}
// Colour as four bytes a, r, g, b.
inline irr::video::SColor readARGB8(const u8 *data)
{
	return irr::video::SColor(data[0], data[1], data[2], data[3]);
}

inline void writeU8(u8 *data, u8 value)
{
	data[0] = value;
}
inline void writeS8(u8 *data, s8 value)
{
	data[0] = static_cast<u8>(value);
}
inline void writeU16(u8 *data, u16 value)
{
	data[0] = static_cast<u8>(value >> 8);
	data[1] = static_cast<u8>(value);
}
inline void writeS16(u8 *data, s16 value)
{
	writeU16(data, static_cast<u16>(value));
}
inline void writeU32(u8 *data, u32 value)
{
	data[0] = static_cast<u8>(value >> 24);
	data[1] = static_cast<u8>(value >> 16);
	data[2] = static_cast<u8>(value >> 8);
	data[3] = static_cast<u8>(value);
}
inline void writeS32(u8 *data, s32 value)
{
	writeU32(data, static_cast<u32>(value));
}
inline void writeF1000(u8 *data, f32 value)
{
	writeS32(data, floatToFixed1000(value));
}
inline void writeF32(u8 *data, f32 value)
{
	u32 bits;
	std::memcpy(&bits, &value, sizeof(bits));
	writeU32(data, bits);
}
inline void writeV2S16(u8 *data, const irr::core::vector2d<s16> &v)
{
	writeS16(data, v.X);
	writeS16(data + 2, v.Y);
}
inline void writeV2S32(u8 *data, const irr::core::vector2d<s32> &v)
{
	writeS32(data, v.X);
	writeS32(data + 4, v.Y);
}
inline void writeV3S16(u8 *data, const irr::core::vector3d<s16> &v)
{
	writeS16(data, v.X);
	writeS16(data + 2, v.Y);
	writeS16(data + 4, v.Z);
}
inline void writeV3S32(u8 *data, const irr::core::vector3d<s32> &v)
{
	writeS32(data, v.X);
	writeS32(data + 4, v.Y);
	writeS32(data + 8, v.Z);
}
inline void writeV2F1000(u8 *data, const irr::core::vector2df &v)
{
	writeF1000(data, v.X);
	writeF1000(data + 4, v.Y);
}
inline void writeV3F1000(u8 *data, const irr::core::vector3df &v)
{
	writeF1000(data, v.X);
	writeF1000(data + 4, v.Y);
	writeF1000(data + 8, v.Z);
}
inline void writeARGB8(u8 *data, irr::video::SColor c)
{
	data[0] = static_cast<u8>(c.getAlpha());
	data[1] = static_cast<u8>(c.getRed());
	data[2] = static_cast<u8>(c.getGreen());
	data[3] = static_cast<u8>(c.getBlue());
}

// ---- Stream forms: short input throws SerializationError ------------------------------

u8 readU8(std::istream &is);
s8 readS8(std::istream &is);
u16 readU16(std::istream &is);
s16 readS16(std::istream &is);
u32 readU32(std::istream &is);
s32 readS32(std::istream &is);
f32 readF1000(std::istream &is);
f32 readF32(std::istream &is);
irr::core::vector2d<s16> readV2S16(std::istream &is);
irr::core::vector2d<s32> readV2S32(std::istream &is);
irr::core::vector3d<s16> readV3S16(std::istream &is);
irr::core::vector3d<s32> readV3S32(std::istream &is);
irr::core::vector2df readV2F1000(std::istream &is);
irr::core::vector3df readV3F1000(std::istream &is);
irr::video::SColor readARGB8(std::istream &is);

void writeU8(std::ostream &os, u8 value);
void writeS8(std::ostream &os, s8 value);
void writeU16(std::ostream &os, u16 value);
void writeS16(std::ostream &os, s16 value);
void writeU32(std::ostream &os, u32 value);
void writeS32(std::ostream &os, s32 value);
void writeF1000(std::ostream &os, f32 value);
void writeF32(std::ostream &os, f32 value);
void writeV2S16(std::ostream &os, const irr::core::vector2d<s16> &v);
void writeV2S32(std::ostream &os, const irr::core::vector2d<s32> &v);
void writeV3S16(std::ostream &os, const irr::core::vector3d<s16> &v);
void writeV3S32(std::ostream &os, const irr::core::vector3d<s32> &v);
void writeV2F1000(std::ostream &os, const irr::core::vector2df &v);
void writeV3F1000(std::ostream &os, const irr::core::vector3df &v);
void writeARGB8(std::ostream &os, irr::video::SColor c);

// Reads exactly length bytes or throws.
std::string readRawString(std::istream &is, size_t length);

// ---- Strings --------------------------------------------------------------------------

// u16 length, then the bytes. A text longer than STRING_MAX_LEN throws SerializationError.
std::string serializeString(const std::string &text);
std::string deSerializeString(std::istream &is);

// u32 length, then the bytes. Reading never allocates more than the data holds.
std::string serializeLongString(const std::string &text);
std::string deSerializeLongString(std::istream &is);

// A double-quoted JSON string: quote, backslash and control characters are escaped, bytes
// outside printable ASCII are written as \u00XX so every byte string round-trips.
// The text is taken as bytes, not as characters: a UTF-8 "é" (C3 A9) is written as
// \u00c3\u00a9, one escape per byte, as the engine has always written it.
std::string serializeJsonString(const std::string &text);
// Reads one double-quoted JSON string (leading white space skipped). A \u00XX escape stands
// for the one raw byte XX, not for the character U+00XX: that is how the writer above (and
// the engine before it) writes bytes, so "\u00c3\u00a9" reads back as the two bytes of a
// UTF-8 "é", unchanged. Only escapes above 0xFF give their UTF-8 form. Malformed or
// unterminated text throws.
std::string deSerializeJsonString(std::istream &is);
// The same from the front of text, which is left holding what follows the string.
std::string deSerializeJsonString(std::string_view &text);

// ---- Checked reader over a byte block -------------------------------------------------

class BufReader {
public:
	BufReader(const u8 *data, size_t size) : m_data(data), m_size(size) {}
	explicit BufReader(const std::string &bytes)
		: m_data(reinterpret_cast<const u8 *>(bytes.data())), m_size(bytes.size())
	{
	}
	// The reader keeps a pointer into the bytes: a temporary would dangle.
	explicit BufReader(std::string &&) = delete;

	u8 getU8() { return readU8(take(1)); }
	s8 getS8() { return readS8(take(1)); }
	u16 getU16() { return readU16(take(2)); }
	s16 getS16() { return readS16(take(2)); }
	u32 getU32() { return readU32(take(4)); }
	s32 getS32() { return readS32(take(4)); }
	f32 getF1000() { return readF1000(take(4)); }
	f32 getF32() { return readF32(take(4)); }
	irr::core::vector2d<s16> getV2S16() { return readV2S16(take(4)); }
	irr::core::vector2d<s32> getV2S32() { return readV2S32(take(8)); }
	irr::core::vector3d<s16> getV3S16() { return readV3S16(take(6)); }
	irr::core::vector3d<s32> getV3S32() { return readV3S32(take(12)); }
	irr::core::vector2df getV2F1000() { return readV2F1000(take(8)); }
	irr::core::vector3df getV3F1000() { return readV3F1000(take(12)); }
	irr::video::SColor getARGB8() { return readARGB8(take(4)); }

	std::string getString() { return getRawString(getU16()); }
	std::string getLongString() { return getRawString(getU32()); }
	std::string getRawString(size_t length)
	{
		const u8 *p = take(length);
		return std::string(reinterpret_cast<const char *>(p), length);
	}
	void getRawData(void *out, size_t length) { std::memcpy(out, take(length), length); }
	void skip(size_t length) { take(length); }
	// Text: the bytes up to the next '\n' (taken, not included) or to the end; false at the
	// end, as std::getline.
	bool getLine(std::string_view &line)
	{
		if (m_pos == m_size)
			return false;
		const char *begin = reinterpret_cast<const char *>(m_data + m_pos);
		const void *newline = std::memchr(begin, '\n', m_size - m_pos);
		const size_t length = newline ? static_cast<const char *>(newline) - begin : m_size - m_pos;
		line = std::string_view(begin, length);
		m_pos += newline ? length + 1 : length;
		return true;
	}

	size_t pos() const { return m_pos; }
	size_t size() const { return m_size; }
	size_t remaining() const { return m_size - m_pos; }
	bool atEnd() const { return m_pos == m_size; }
	const u8 *current() const { return m_data + m_pos; }

private:
	const u8 *take(size_t length)
	{
		if (length > m_size - m_pos)
			throw SerializationError("BufReader: attempted read past end of data");
		const u8 *p = m_data + m_pos;
		m_pos += length;
		return p;
	}

	const u8 *m_data;
	size_t m_size;
	size_t m_pos = 0;
};

// ---- zlib -----------------------------------------------------------------------------

// Writes data as one zlib stream (RFC 1950). level: -1 default, 0 to 9.
void compressZlib(const std::string &data, std::ostream &os, int level = -1);
void compressZlib(const u8 *data, size_t size, std::ostream &os, int level = -1);
std::string compressZlib(const std::string &data, int level = -1);

// Inflates exactly one zlib stream from is and leaves is right after the stream's end, so
// the data that follows can be read next (is must be seekable, as string and file streams
// are). More than limit output bytes, a corrupt stream or input that ends before the stream
// does throw SerializationError.
void decompressZlib(std::istream &is, std::ostream &os, size_t limit = ZLIB_DEFAULT_OUTPUT_LIMIT);

// Inflates the zlib stream at the start of data; bytes after the stream's end are ignored.
// Throws as above.
std::string decompressZlib(const std::string &data, size_t limit = ZLIB_DEFAULT_OUTPUT_LIMIT);

// Inflates the zlib stream at the start of [data, data + size) into out and returns the
// number of input bytes the stream used. Throws as above; out is left alone then.
size_t decompressZlib(const u8 *data, size_t size, std::string &out,
		size_t limit = ZLIB_DEFAULT_OUTPUT_LIMIT);

// Inflates the zlib stream at the start of [data, data + size) straight into
// [out, out + capacity), sets produced to the number of bytes inflated and returns the
// number of input bytes the stream used. Output beyond capacity throws, as above.
size_t decompressZlib(const u8 *data, size_t size, u8 *out, size_t capacity, size_t &produced);
