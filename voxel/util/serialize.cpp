/*
 * Implements the stream, string and zlib halves of the serialization layer on top of the header's
 * pointer forms. Stream readers fill a fixed buffer and pass it to the pointer overload; writers
 * do the reverse. Length-prefixed strings combine an integer form with readRawString, and both
 * JSON readers run one parser over different byte sources. Most inflating goes through inflateOne,
 * which takes its input and output as callbacks, while the overload writing to a caller's buffer
 * drives zlib itself. Failures are reported by throwing SerializationError, and InflateGuard then
 * releases the inflate state.
 */
#include "util/serialize.h"

#include <zlib.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

// ---- Fixed point ----------------------------------------------------------------------

s32 floatToFixed1000(f32 value)
{
	if (std::isnan(value))
		return 0;
	double scaled = static_cast<double>(value) * FIXEDPOINT_FACTOR;
	// Scaled in double, where both s32 limits are exact. The comparisons come before the cast
	// because an out-of-range conversion is undefined, and they catch the infinities too.
	if (scaled >= static_cast<double>(std::numeric_limits<s32>::max()))
		return std::numeric_limits<s32>::max();
	if (scaled <= static_cast<double>(std::numeric_limits<s32>::min()))
		return std::numeric_limits<s32>::min();
	return static_cast<s32>(scaled); // truncates toward zero
}

// ---- Stream forms ---------------------------------------------------------------------

namespace {

// N is deduced from the array, so the number of bytes requested always matches the buffer. A
// partial read counts as a failure, and the bytes it took are not put back.
template <size_t N>
void readExact(std::istream &is, u8 (&buf)[N])
{
	is.read(reinterpret_cast<char *>(buf), N);
	if (static_cast<size_t>(is.gcount()) != N)
		throw SerializationError("attempted read past end of data");
}

template <size_t N>
void writeBytes(std::ostream &os, const u8 (&buf)[N])
{
	os.write(reinterpret_cast<const char *>(buf), N);
}

} // namespace

// Defines the stream overload of one reader. The cast to const u8 * selects the pointer overload,
// which does the decoding. Size must equal the bytes that overload reads: 6 for V3S16, three s16
// values of 2 bytes each.
#define VX_STREAM_READER(Name, Type, Size)                                                  \
	Type read##Name(std::istream &is)                                                       \
	{                                                                                       \
		u8 buf[Size];                                                                       \
		readExact(is, buf);                                                                 \
		return read##Name(static_cast<const u8 *>(buf));                                   \
	}

// The mirror of the reader macro: the pointer overload encodes into the buffer, which is then
// written whole. A Size smaller than what that overload writes would overrun buf.
#define VX_STREAM_WRITER(Name, Type, Size)                                                  \
	void write##Name(std::ostream &os, Type value)                                          \
	{                                                                                       \
		u8 buf[Size];                                                                       \
		write##Name(static_cast<u8 *>(buf), value);                                         \
		writeBytes(os, buf);                                                                \
	}

VX_STREAM_READER(U8, u8, 1)
VX_STREAM_READER(S8, s8, 1)
VX_STREAM_READER(U16, u16, 2)
VX_STREAM_READER(S16, s16, 2)
VX_STREAM_READER(U32, u32, 4)
VX_STREAM_READER(S32, s32, 4)
VX_STREAM_READER(F1000, f32, 4)
VX_STREAM_READER(F32, f32, 4)
VX_STREAM_READER(V2S16, irr::core::vector2d<s16>, 4)
VX_STREAM_READER(V2S32, irr::core::vector2d<s32>, 8)
VX_STREAM_READER(V3S16, irr::core::vector3d<s16>, 6)
VX_STREAM_READER(V3S32, irr::core::vector3d<s32>, 12)
VX_STREAM_READER(V2F1000, irr::core::vector2df, 8)
VX_STREAM_READER(V3F1000, irr::core::vector3df, 12)
VX_STREAM_READER(ARGB8, irr::video::SColor, 4)

VX_STREAM_WRITER(U8, u8, 1)
VX_STREAM_WRITER(S8, s8, 1)
VX_STREAM_WRITER(U16, u16, 2)
VX_STREAM_WRITER(S16, s16, 2)
VX_STREAM_WRITER(U32, u32, 4)
VX_STREAM_WRITER(S32, s32, 4)
VX_STREAM_WRITER(F1000, f32, 4)
VX_STREAM_WRITER(F32, f32, 4)
VX_STREAM_WRITER(V2S16, const irr::core::vector2d<s16> &, 4)
VX_STREAM_WRITER(V2S32, const irr::core::vector2d<s32> &, 8)
VX_STREAM_WRITER(V3S16, const irr::core::vector3d<s16> &, 6)
VX_STREAM_WRITER(V3S32, const irr::core::vector3d<s32> &, 12)
VX_STREAM_WRITER(V2F1000, const irr::core::vector2df &, 8)
VX_STREAM_WRITER(V3F1000, const irr::core::vector3df &, 12)
VX_STREAM_WRITER(ARGB8, irr::video::SColor, 4)

#undef VX_STREAM_READER
#undef VX_STREAM_WRITER

std::string readRawString(std::istream &is, size_t length)
{
	// Read in bounded chunks so that a bogus length never allocates more than the data holds.
	std::string out;
	char chunk[16384];
	while (length > 0) {
		// A length of 20000 is read as 16384 and then 3616 bytes; a length of 0 never touches the
		// stream.
		size_t want = length < sizeof(chunk) ? length : sizeof(chunk);
		is.read(chunk, static_cast<std::streamsize>(want));
		size_t got = static_cast<size_t>(is.gcount());
		out.append(chunk, got);
		if (got != want)
			throw SerializationError("attempted read past end of data");
		length -= got;
	}
	return out;
}

// ---- Strings --------------------------------------------------------------------------

std::string serializeString(const std::string &text)
{
	// Checked before the cast to u16, which would turn a size of 65536 into a length of 0 and
	// misalign whatever is read next.
	if (text.size() > STRING_MAX_LEN)
		throw SerializationError("serializeString: string too long");
	// The two zero bytes hold the place of the length: "abc" becomes 00 03 61 62 63.
	std::string out(2, '\0');
	writeU16(reinterpret_cast<u8 *>(&out[0]), static_cast<u16>(text.size()));
	out += text;
	return out;
}

std::string deSerializeString(std::istream &is)
{
	u16 length = readU16(is);
	return readRawString(is, length);
}

std::string serializeLongString(const std::string &text)
{
	// Can only be true where size_t is wider than 32 bits.
	if (text.size() > std::numeric_limits<u32>::max())
		throw SerializationError("serializeLongString: string too long");
	std::string out(4, '\0');
	writeU32(reinterpret_cast<u8 *>(&out[0]), static_cast<u32>(text.size()));
	out += text;
	return out;
}

std::string deSerializeLongString(std::istream &is)
{
	u32 length = readU32(is);
	return readRawString(is, length);
}

std::string serializeJsonString(const std::string &text)
{
	static const char digits[] = "0123456789abcdef";
	std::string out;
	out.reserve(text.size() + 2);
	out += '"';
	for (char ch : text) {
		unsigned char c = static_cast<unsigned char>(ch);
		switch (c) {
		case '"': out += "\\\""; break;
		case '\\': out += "\\\\"; break;
		case '\b': out += "\\b"; break;
		case '\f': out += "\\f"; break;
		case '\n': out += "\\n"; break;
		case '\r': out += "\\r"; break;
		case '\t': out += "\\t"; break;
		default:
			if (c < 0x20 || c >= 0x7f) {
				out += "\\u00";
				out += digits[c >> 4];
				out += digits[c & 0x0f];
			} else {
				out += ch;
			}
		}
	}
	out += '"';
	return out;
}

namespace {

// Covers only the two-byte and three-byte forms, so cp must be at least 0x80 and at most 0xFFFF;
// the caller passes 0x100 and above, from four hex digits. 0x20AC gives E2 82 AC.
void appendUtf8(std::string &out, unsigned int cp)
{
	if (cp < 0x800) {
		out += char(0xC0 | (cp >> 6));
		out += char(0x80 | (cp & 0x3F));
	} else {
		out += char(0xE0 | (cp >> 12));
		out += char(0x80 | ((cp >> 6) & 0x3F));
		out += char(0x80 | (cp & 0x3F));
	}
}

// Reads one JSON string literal; next() gives the next byte as an int, or EOF at the end.
template <class Next>
std::string readJsonString(Next next)
{
	// Used once the opening quote has been read, where the end of input is an error at every
	// point. Before that, next() is called directly and an EOF fails the test for the quote.
	auto getOrThrow = [&next] {
		int c = next();
		if (c == std::char_traits<char>::eof())
			throw SerializationError("deSerializeJsonString: unterminated string");
		return c;
	};
	int c;
	do {
		c = next();
	} while (c == ' ' || c == '\t' || c == '\n' || c == '\r');
	if (c != '"')
		throw SerializationError("deSerializeJsonString: expected a string");

	std::string out;
	for (;;) {
		c = getOrThrow();
		if (c == '"')
			return out;
		if (c != '\\') {
			out += static_cast<char>(c);
			continue;
		}
		c = getOrThrow();
		switch (c) {
		case '"': out += '"'; break;
		case '\\': out += '\\'; break;
		case '/': out += '/'; break;
		case 'b': out += '\b'; break;
		case 'f': out += '\f'; break;
		case 'n': out += '\n'; break;
		case 'r': out += '\r'; break;
		case 't': out += '\t'; break;
		case 'u': {
			unsigned int cp = 0;
			for (int i = 0; i < 4; ++i) {
				int d = getOrThrow();
				int v = (d >= '0' && d <= '9')   ? d - '0'
						: (d >= 'a' && d <= 'f') ? d - 'a' + 10
						: (d >= 'A' && d <= 'F') ? d - 'A' + 10
												 : -1;
				if (v < 0)
					throw SerializationError("deSerializeJsonString: bad \\u escape");
				// Each digit moves the earlier ones up four bits, so "20ac" builds 0x2, 0x20,
				// 0x20A, 0x20AC.
				cp = (cp << 4) | unsigned(v);
			}
			if (cp <= 0xFF)
				out += static_cast<char>(cp);
			else
				appendUtf8(out, cp);
			break;
		}
		default:
			throw SerializationError("deSerializeJsonString: unknown escape");
		}
	}
}

} // namespace

std::string deSerializeJsonString(std::istream &is)
{
	// get() returns bytes as 0 to 255, so EOF stays distinct from every byte. Nothing past the
	// closing quote is read.
	return readJsonString([&is] { return is.get(); });
}

std::string deSerializeJsonString(std::string_view &text)
{
	return readJsonString([&text] {
		if (text.empty())
			return std::char_traits<char>::eof();
		// Without the unsigned cast, a 0xFF byte could come out as -1 and be taken for EOF. The
		// view shrinks as bytes are read, so after a throw it has already moved past those
		// consumed.
		const int c = static_cast<unsigned char>(text.front());
		text.remove_prefix(1);
		return c;
	});
}

// ---- zlib -----------------------------------------------------------------------------

namespace {

std::string zlibMessage(const char *what, int status, const z_stream &z)
{
	std::string message = std::string(what) + ": zlib error " + std::to_string(status);
	// zlib leaves msg null when it has no text for the error.
	if (z.msg)
		message += std::string(" (") + z.msg + ")";
	return message;
}

// Inflates one stream pulling input from `fill` until Z_STREAM_END. fill(z) must point
// z.next_in/avail_in at more input and return false when there is none. Returns with the
// stream ended; z.avail_in is then the number of unused input bytes.
template <class Fill, class Sink>
void inflateOne(z_stream &z, Fill fill, Sink sink, size_t limit)
{
	unsigned char out[16384];
	size_t produced = 0;
	for (;;) {
		if (z.avail_in == 0 && !fill(z))
			throw SerializationError("decompressZlib: stream ends before its end marker");
		z.next_out = out;
		z.avail_out = sizeof(out);
		int status = inflate(&z, Z_NO_FLUSH);
		if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR)
			throw SerializationError(zlibMessage("decompressZlib", status, z));
		size_t got = sizeof(out) - z.avail_out;
		// Subtracting avoids the overflow that produced + got could hit, and produced never
		// exceeds limit, so the difference cannot wrap. The test precedes sink, which therefore
		// never receives more than limit bytes in total, though earlier blocks have been delivered
		// by the time this throws.
		if (got > limit - produced)
			throw SerializationError("decompressZlib: inflated data exceeds the limit of " +
					std::to_string(limit) + " bytes");
		produced += got;
		sink(out, got);
		if (status == Z_STREAM_END)
			return;
		// Z_BUF_ERROR means no progress was possible. With the input used up, the next round
		// simply refills it; with input left and a fresh output buffer, another round would change
		// nothing, so the loop has to stop.
		if (status == Z_BUF_ERROR && z.avail_in != 0)
			throw SerializationError(zlibMessage("decompressZlib", status, z));
	}
}

// Owns the inflate state, so inflateEnd runs on a normal return and on a throw alike. Zeroing z
// makes zlib use its default allocators and start without input. If inflateInit fails, the
// constructor throws and the destructor does not run.
struct InflateGuard {
	z_stream z{};
	InflateGuard()
	{
		if (inflateInit(&z) != Z_OK)
			throw SerializationError("decompressZlib: inflateInit failed");
	}
	~InflateGuard() { inflateEnd(&z); }
};

} // namespace

void compressZlib(const u8 *data, size_t size, std::ostream &os, int level)
{
	z_stream z{};
	if (deflateInit(&z, level) != Z_OK)
		throw SerializationError("compressZlib: deflateInit failed");
	unsigned char out[16384];
	const u8 *p = data;
	size_t left = size;
	int status;
	do {
		// Feed at most what fits in zlib's unsigned counter at a time.
		if (z.avail_in == 0 && left > 0) {
			size_t chunk = left > (1u << 30) ? (1u << 30) : left;
			z.next_in = const_cast<u8 *>(p);
			z.avail_in = static_cast<uInt>(chunk);
			p += chunk;
			left -= chunk;
		}
		z.next_out = out;
		z.avail_out = sizeof(out);
		// left has already been reduced by the current chunk, so Z_FINISH goes along with the last
		// one and is repeated until all pending output is out. Empty data starts with Z_FINISH and
		// still gives a complete stream.
		status = deflate(&z, left == 0 ? Z_FINISH : Z_NO_FLUSH);
		if (status == Z_STREAM_ERROR) {
			deflateEnd(&z);
			throw SerializationError(zlibMessage("compressZlib", status, z));
		}
		os.write(reinterpret_cast<const char *>(out), sizeof(out) - z.avail_out);
	} while (status != Z_STREAM_END);
	deflateEnd(&z);
}

void compressZlib(const std::string &data, std::ostream &os, int level)
{
	compressZlib(reinterpret_cast<const u8 *>(data.data()), data.size(), os, level);
}

std::string compressZlib(const std::string &data, int level)
{
	std::ostringstream os(std::ios::binary);
	compressZlib(data, os, level);
	return os.str();
}

size_t decompressZlib(const u8 *data, size_t size, std::string &out, size_t limit)
{
	InflateGuard guard;
	const u8 *p = data;
	size_t left = size;
	// Output gathers here and reaches out only after the stream has ended properly, so a throw
	// leaves the caller's string unchanged.
	std::string result;
	inflateOne(
			guard.z,
			[&](z_stream &z) {
				if (left == 0)
					return false;
				size_t chunk = left > (1u << 30) ? (1u << 30) : left;
				z.next_in = const_cast<u8 *>(p);
				z.avail_in = static_cast<uInt>(chunk);
				p += chunk;
				left -= chunk;
				return true;
			},
			[&](const unsigned char *bytes, size_t n) {
				result.append(reinterpret_cast<const char *>(bytes), n);
			},
			limit);
	out.swap(result);
	// left counts bytes never given to zlib, avail_in those given but unused. For a 60-byte stream
	// in 100 bytes of data they are 0 and 40, so 60 is returned.
	return size - left - guard.z.avail_in;
}

size_t decompressZlib(const u8 *data, size_t size, u8 *out, size_t capacity, size_t &produced)
{
	// zlib counts in unsigned int: both buffers go to it in pieces of at most this.
	constexpr size_t piece = size_t(1) << 30;
	InflateGuard guard;
	z_stream &z = guard.z;
	const u8 *in = data;
	size_t inLeft = size;
	u8 *const outEnd = out + capacity;
	z.next_out = out;
	for (;;) {
		if (z.avail_in == 0 && inLeft > 0) {
			const size_t n = inLeft < piece ? inLeft : piece;
			z.next_in = const_cast<u8 *>(in);
			z.avail_in = static_cast<uInt>(n);
			in += n;
			inLeft -= n;
		}
		// avail_out starts at 0, so the first pass sets it as well. Later passes extend it in
		// place, because next_out already stands where the previous piece ended.
		if (z.avail_out == 0) {
			const size_t room = static_cast<size_t>(outEnd - z.next_out);
			z.avail_out = static_cast<uInt>(room < piece ? room : piece);
		}
		// One call when the output fits, and then zlib keeps no window.
		const int status = inflate(&z, Z_FINISH);
		if (status == Z_STREAM_END) {
			produced = static_cast<size_t>(z.next_out - out);
			return size - inLeft - z.avail_in;
		}
		// Under Z_FINISH, Z_BUF_ERROR may just mean that the current input or output piece ran
		// out, so the cause is worked out below.
		if (status != Z_OK && status != Z_BUF_ERROR)
			throw SerializationError(zlibMessage("decompressZlib", status, z));
		// Goes round again only if the side that ran out can be topped up: input is waiting, or
		// capacity remains past the current piece. Otherwise a full buffer is reported as the
		// limit, and anything else as input that ended early.
		if ((z.avail_in == 0 && inLeft > 0) || (z.avail_out == 0 && z.next_out != outEnd))
			continue;
		if (z.avail_out == 0)
			throw SerializationError("decompressZlib: inflated data exceeds the limit of " +
					std::to_string(capacity) + " bytes");
		throw SerializationError("decompressZlib: stream ends before its end marker");
	}
}

std::string decompressZlib(const std::string &data, size_t limit)
{
	std::string out;
	decompressZlib(reinterpret_cast<const u8 *>(data.data()), data.size(), out, limit);
	return out;
}

void decompressZlib(std::istream &is, std::ostream &os, size_t limit)
{
	InflateGuard guard;
	char in[16384];
	inflateOne(
			guard.z,
			[&](z_stream &z) {
				// The last block is usually short, which sets failbit although its bytes are good,
				// so gcount decides and not the stream state. Reusing the buffer loses nothing, as
				// inflateOne refills only when avail_in is 0.
				is.read(in, sizeof(in));
				std::streamsize got = is.gcount();
				if (got <= 0)
					return false;
				z.next_in = reinterpret_cast<unsigned char *>(in);
				z.avail_in = static_cast<uInt>(got);
				return true;
			},
			[&](const unsigned char *bytes, size_t n) {
				os.write(reinterpret_cast<const char *>(bytes), static_cast<std::streamsize>(n));
			},
			limit);
	// Hand the bytes read past the stream's end back to the stream.
	is.clear();
	// Block reads can run past the end marker and set failbit, which would make seekg fail; hence
	// the clear first. With a 100-byte stream followed by 50 bytes, one read takes 150, avail_in
	// ends at 50 and the position moves back by 50. A throw from inflateOne skips this, leaving
	// the input wherever reading stopped and os with the output so far.
	if (guard.z.avail_in > 0) {
		is.seekg(-static_cast<std::streamoff>(guard.z.avail_in), std::ios::cur);
		if (!is)
			throw SerializationError("decompressZlib: cannot rewind the input stream");
	}
}
