/*
 * Turns PNG, JPEG, TGA and BMP bytes into one layout, packed 8-bit RGBA with the top row first,
 * and that layout into PNG bytes or an Irrlicht image. initWithImageData empties the image and
 * picks a decoder by the leading bytes. The decoders check the declared size before allocating
 * pixels and work in local buffers, which reach width_, height_ and data_ only after the whole
 * picture is read, so a failed decode leaves the image empty. decodeTga and decodeBmp rely on
 * detectFormat for their first 18 bytes.
 */
#include "render/Image.h"

#include "platform/FileUtils.h"
#include "services/Log.h"

#include <irrlicht.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace e2d {

namespace {

// Built byte by byte, so alignment and the host's byte order do not matter: 0x34 0x12 gives
// 0x1234. Callers check that the bytes exist.
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const unsigned char* p) {
    // Each byte is widened first; as an int, a top byte of 0x80 or more would be shifted into the
    // sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool tgaColourDepth(unsigned bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// A TGA has no signature: its header's fields must hold values the kinds read here allow.
bool looksLikeTga(const unsigned char* d, size_t size) {
    if (size < 18) return false;
    const unsigned mapType = d[1], type = d[2], mapEntry = d[7], depth = d[16], descriptor = d[17];
    if (mapType > 1 || (descriptor & 0xc0) != 0 || le16(d + 12) == 0 || le16(d + 14) == 0) return false;
    // A map may also come with a picture that does not use it. decodeTga then skips it, so its
    // entry size must still make sense.
    if (mapType == 1 && (!tgaColourDepth(mapEntry) || le16(d + 5) == 0)) return false;
    switch (type) {
    // Types 9 to 11 are the run-length coded forms of 1 to 3. Mapped pictures need one-byte
    // indices because decodeTga reads a single byte as the index.
    case 1:
    case 9:
        return mapType == 1 && depth == 8;
    case 2:
    case 10:
        return tgaColourDepth(depth);
    case 3:
    case 11:
        return depth == 8;
    default:
        return false;
    }
}

} // namespace

Image::Format Image::detectFormat(const unsigned char* data, size_t size) {
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Formats with a signature are tried first; TGA, guessed from its fields, comes last.
    if (data && size >= 8 && std::memcmp(data, pngSig, 8) == 0) return Format::Png;
    if (data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
        return Format::Jpeg;
    // Two bytes would identify it, but decodeBmp reads the header size at bytes 14 to 17 before it
    // checks a length.
    if (data && size >= 18 && data[0] == 'B' && data[1] == 'M') return Format::Bmp;
    if (data && looksLikeTga(data, size)) return Format::Tga;
    return Format::Unknown;
}

bool Image::initWithImageData(const unsigned char* data, size_t size) {
    width_ = height_ = 0;
    data_.clear();
    switch (detectFormat(data, size)) {
    case Format::Png:
        return decodePng(data, size);
    case Format::Jpeg:
        return decodeJpeg(data, size);
    case Format::Tga:
        return decodeTga(data, size);
    case Format::Bmp:
        return decodeBmp(data, size);
    case Format::Unknown:
        break;
    }
    engineLog("image: unknown image format (%zu bytes)", size);
    return false;
}

// An unreadable file empties the image just as a failed decode does. The decoder logs the reason
// and this adds the name.
bool Image::initWithImageFile(const std::string& filename) {
    Data bytes = FileUtils::getInstance()->getDataFromFile(filename);
    if (bytes.empty()) {
        engineLog("image: cannot read \"%s\"", filename.c_str());
        width_ = height_ = 0;
        data_.clear();
        return false;
    }
    if (!initWithImageData(bytes.data(), bytes.size())) {
        engineLog("image: cannot decode \"%s\"", filename.c_str());
        return false;
    }
    return true;
}

// Copies width * height * 4 bytes, which the caller must supply. Refused arguments leave the
// current picture in place, unlike initWithImageData.
bool Image::initWithRawData(const unsigned char* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
    width_ = width;
    height_ = height;
    data_.assign(rgba, rgba + static_cast<size_t>(width) * height * 4);
    return true;
}

bool Image::initWithColor(int width, int height, const Color4B& c) {
    if (width <= 0 || height <= 0 || width > MAX_SIDE || height > MAX_SIDE) return false;
    width_ = width;
    height_ = height;
    // Refilling at the same size reuses the storage; the loop overwrites all old pixels.
    data_.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < data_.size(); i += 4) {
        data_[i] = c.r;
        data_[i + 1] = c.g;
        data_[i + 2] = c.b;
        data_[i + 3] = c.a;
    }
    return true;
}

// Points outside, and so every point of an empty image, read as transparent black.
Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    // In a picture 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 4 = 36. The cast keeps the product
    // out of int.
    const uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &data_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

// Swaps rows from both ends inwards: with height 5, rows 0 and 4, then 1 and 3, while row 2 stays.
void Image::flipVertically() {
    const size_t row = static_cast<size_t>(width_) * 4;
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < height_ / 2; ++y) {
        uint8_t* a = &data_[static_cast<size_t>(y) * row];
        uint8_t* b = &data_[static_cast<size_t>(height_ - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

namespace {

// Deflate codes at most 258 bytes with one two-bit length and distance pair, so no zlib
// stream inflates to more than 1032 times its size (plus a few bytes of start-up).
constexpr uint64_t kDeflateMaxRatio = 1032;
constexpr uint64_t kDeflateSlack = 1024;

// Takes 64-bit sides, tested one by one before the product, so the product cannot wrap. Zero is
// refused too, as decodeTga divides by the width.
bool pixelCountAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= static_cast<uint64_t>(Image::MAX_SIDE) &&
           height <= static_cast<uint64_t>(Image::MAX_SIDE) && width * height <= Image::MAX_PIXELS;
}

// The least number of bytes the inflated image data of a PNG holds: a filter byte per row
// and the packed samples (interlaced pictures store a little more). `data` is a PNG whose
// header libpng has accepted, so the header chunk sits at its fixed place.
uint64_t pngStoredBytes(const unsigned char* data, uint64_t width, uint64_t height) {
    // The signature, chunk length, chunk name, width and height come first: 8 + 4 + 4 + 4 + 4 =
    // 24.
    const unsigned bitDepth = data[24], colourType = data[25];
    // Grey (0) and palette (3) pictures store one sample a pixel.
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // 100 x 100 RGBA at 8 bits needs 100 + 40000 = 40100 bytes. The division rounds down, so the
    // need is never overstated.
    return height + width * height * channels * bitDepth / 8;
}

} // namespace

bool Image::decodePng(const unsigned char* data, size_t size) {
    png_image img;
    // libpng's simplified interface wants a zeroed struct with the version set. It reports errors
    // by return value, so no setjmp is needed here.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        engineLog("image: bad PNG: %s", img.message);
        png_image_free(&img);
        return false;
    }
    // Checked before any pixel memory is taken: a few bytes can declare a huge picture.
    if (!pixelCountAllowed(img.width, img.height)) {
        engineLog("image: PNG size %ux%u refused (at most %d on a side and %zu pixels)", img.width,
                  img.height, MAX_SIDE, MAX_PIXELS);
        png_image_free(&img);
        return false;
    }
    // A 70-byte file can inflate to at most 1032 * 70 + 1024 = 73264 bytes: 8-bit RGBA of 135 x
    // 135 (73035) passes, 136 x 136 (74120) is refused.
    if (pngStoredBytes(data, img.width, img.height) > kDeflateMaxRatio * size + kDeflateSlack) {
        engineLog("image: PNG of %zu bytes cannot hold %ux%u pixels", size, img.width, img.height);
        png_image_free(&img);
        return false;
    }
    // Must follow the header read and precede PNG_IMAGE_SIZE, which depends on it; libpng converts
    // the other pixel kinds to this one.
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        engineLog("image: bad PNG: %s", img.message);
        png_image_free(&img);
        return false;
    }
    // A finished read has already released libpng's state, so this path needs no png_image_free.
    width_ = static_cast<int>(img.width);
    height_ = static_cast<int>(img.height);
    data_ = std::move(pixels);
    return true;
}

namespace {

// mgr must stay the first member: libjpeg hands back a pointer to it, which the callbacks cast to
// the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default ends the process. This one jumps
// back into decodeJpeg, which then gives false.
void jpegErrorExit(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    engineLog("image: bad JPEG: %s", message);
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Warnings are dropped, except that the data ran out: libjpeg then fills the rest of the
// picture with grey and calls it a success, which would show a broken texture.
void jpegMessage(j_common_ptr info, int level) {
    if (level >= 0) return; // trace messages
    const int code = info->err->msg_code;
    // Other warnings simply return, and decoding goes on with what libjpeg could recover.
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER) {
        char message[JMSG_LENGTH_MAX];
        info->err->format_message(info, message);
        engineLog("image: truncated JPEG: %s", message);
        std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
    }
}

} // namespace

bool Image::decodeJpeg(const unsigned char* data, size_t size) {
    // Everything that must be released after a longjmp lives outside the jump's frame.
    jpeg_decompress_struct info;
    JpegError err;
    std::vector<uint8_t> rgb;
    std::vector<uint8_t> pixels;
    // The handlers and the jump target are in place before jpeg_create_decompress, since that call
    // can fail as well.
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    // Zero on the first pass; a longjmp from a callback arrives here with 1, whichever libjpeg
    // call was running.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // jpeg_read_header chooses a default output space, so this has to come after it and before
    // jpeg_start_decompress.
    info.out_color_space = JCS_RGB;
    // Checked before libjpeg or this decoder take pixel memory: a few bytes can declare a
    // huge picture.
    if (!pixelCountAllowed(info.image_width, info.image_height)) {
        engineLog("image: JPEG size %ux%u refused (at most %d on a side and %zu pixels)", info.image_width,
                  info.image_height, MAX_SIDE, MAX_PIXELS);
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Arithmetic coding can spend less than a bit on a block, so the bound below does not hold for
    // it.
    if (!info.arith_code) {
        // Huffman coding spends at least one bit on every 8x8 block of every component
        // (its DC code), so the data bounds the number of blocks.
        uint64_t blocks = 0;
        for (int c = 0; c < info.num_components; ++c)
            blocks += static_cast<uint64_t>(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
        // 1000 bytes allow 8000 blocks: one component at 712 x 712 (89 * 89 = 7921) passes, 720 x
        // 720 (90 * 90 = 8100) is refused.
        if (blocks > 8 * static_cast<uint64_t>(size)) {
            engineLog("image: JPEG of %zu bytes cannot hold %ux%u pixels", size, info.image_width,
                      info.image_height);
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    jpeg_start_decompress(&info);
    const size_t w = info.output_width, h = info.output_height;
    // The row buffer has three bytes a pixel, so rows of another layout must not be read into it.
    if (info.output_components != 3) {
        engineLog("image: JPEG with %d components refused", info.output_components);
        jpeg_destroy_decompress(&info);
        return false;
    }
    rgb.resize(w * 3);
    pixels.resize(w * h * 4);
    while (info.output_scanline < info.output_height) {
        // Taken before the read, which advances output_scanline.
        const size_t y = info.output_scanline;
        JSAMPROW row = rgb.data();
        jpeg_read_scanlines(&info, &row, 1);
        uint8_t* out = &pixels[y * w * 4];
        for (size_t x = 0; x < w; ++x) {
            out[x * 4] = rgb[x * 3];
            out[x * 4 + 1] = rgb[x * 3 + 1];
            out[x * 4 + 2] = rgb[x * 3 + 2];
            out[x * 4 + 3] = 255;
        }
    }
    // This call can still fail and jump, so the members are set after it.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    data_ = std::move(pixels);
    return true;
}

namespace {

// 15- and 16-bit TGA colours: X/A RRRRR GGGGG BBBBB, little-endian.
Color4B tgaColour(const unsigned char* p, unsigned depth, bool alphaBit) {
    // Repeats the high bits in the low ones to reach the full range: 31 gives 248 | 7 = 255, 16
    // gives 128 | 4 = 132.
    auto widen = [](unsigned v) { return static_cast<uint8_t>(v << 3 | v >> 2); };
    switch (depth) {
    case 8:
        return Color4B(p[0], p[0], p[0], 255);
    case 15:
    case 16: {
        const unsigned v = le16(p);
        // The top bit counts as alpha only if the descriptor declares alpha bits; otherwise a file
        // that leaves it zero would turn invisible.
        const uint8_t a = depth == 16 && alphaBit ? ((v & 0x8000) ? 255 : 0) : 255;
        return Color4B(widen(v >> 10 & 31), widen(v >> 5 & 31), widen(v & 31), a);
    }
    case 24:
        return Color4B(p[2], p[1], p[0], 255);
    // Only 32 bits is left here, as looksLikeTga admits no other depth.
    default:
        return Color4B(p[2], p[1], p[0], p[3]);
    }
}

// A channel of a bit-masked BMP pixel, widened to 8 bits.
struct MaskChannel {
    // Mask 0x7c00 gives shift 10 and top 31, so a stored 16 becomes 16 * 255 / 31 = 131. A zero
    // mask gives top 0, and the channel then reads as 0 without a division.
    explicit MaskChannel(uint32_t m) : mask(m) {
        while (m != 0 && (m & 1) == 0) m >>= 1, ++shift;
        top = m;
    }
    uint8_t operator()(uint32_t pixel) const {
        return top == 0 ? 0 : static_cast<uint8_t>(uint64_t((pixel & mask) >> shift) * 255 / top);
    }
    uint32_t mask;
    unsigned shift = 0;
    uint32_t top = 0;
};

} // namespace

bool Image::decodeTga(const unsigned char* d, size_t size) {
    const unsigned idLength = d[0], mapType = d[1], type = d[2], depth = d[16], descriptor = d[17];
    const unsigned mapFirst = le16(d + 3), mapLength = le16(d + 5), mapEntry = d[7];
    const uint64_t width = le16(d + 12), height = le16(d + 14);
    if (!pixelCountAllowed(width, height)) {
        engineLog("image: TGA size %llux%llu refused (at most %d on a side and %zu pixels)",
                  static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), MAX_SIDE,
                  MAX_PIXELS);
        return false;
    }
    // Entries take whole bytes: 256 entries of 15 bits take 512.
    const size_t mapBytes = mapType ? size_t(mapLength) * ((mapEntry + 7) / 8) : 0;
    size_t at = 18 + idLength;
    // Also keeps size - at from wrapping further down.
    if (at + mapBytes > size) {
        engineLog("image: TGA of %zu bytes cut in its colour map", size);
        return false;
    }
    const bool alphaBit = (descriptor & 0x0f) != 0;
    std::vector<Color4B> map;
    // Holds for types 1 and 9. For the others map stays empty, which is how put knows that a pixel
    // is a colour and not an index.
    if ((type & 7) == 1) {
        for (unsigned i = 0; i < mapLength; ++i)
            map.push_back(tgaColour(d + at + i * ((mapEntry + 7) / 8), mapEntry, alphaBit));
    }
    at += mapBytes;
    const size_t bytes = (depth + 7) / 8, pixels = static_cast<size_t>(width * height), left = size - at;
    // With 100 bytes left, packets can give at most 100 * 64 = 6400 pixels, and plain 24-bit data
    // 100 / 3 = 33.
    const bool rle = (type & 8) != 0;
    // A run of up to 128 pixels takes at least two bytes.
    if (rle ? pixels > left * 64 : pixels > left / bytes) {
        engineLog("image: TGA of %zu bytes cannot hold %llux%llu pixels", size,
                  static_cast<unsigned long long>(width), static_cast<unsigned long long>(height));
        return false;
    }
    std::vector<uint8_t> out(pixels * 4);
    const bool topFirst = (descriptor & 0x20) != 0, rightFirst = (descriptor & 0x10) != 0;
    const unsigned char* p = d + at;
    const unsigned char* const end = d + size;
    // Pixels stored so far in file order. put derives the position from it, so a packet may cross
    // from one row to the next.
    size_t n = 0;
    auto put = [&](const unsigned char* src) {
        Color4B c;
        if (!map.empty()) {
            const unsigned index = src[0];
            // Indices count from mapFirst: if that is 16, index 20 is map[4]. The first test keeps
            // the subtraction from wrapping.
            if (index < mapFirst || index - mapFirst >= map.size()) return false;
            c = map[index - mapFirst];
        } else {
            c = tgaColour(src, depth, alphaBit);
        }
        const size_t row = n / width, col = n % width;
        // In a 2 x 2 picture stored bottom row first from the left, pixel 0 lands at (0, 1) and
        // pixel 2 at (0, 0).
        const size_t y = topFirst ? row : height - 1 - row, x = rightFirst ? width - 1 - col : col;
        uint8_t* o = &out[(y * width + x) * 4];
        o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        ++n;
        return true;
    };
    // One pixel from p (p moves on unless the pixel is repeated); false when it fails.
    auto take = [&](bool advance) {
        if (size_t(end - p) < bytes) {
            engineLog("image: TGA of %zu bytes ends inside its pixels", size);
            return false;
        }
        if (!put(p)) {
            engineLog("image: TGA pixel names colour %u outside its map", unsigned(p[0]));
            return false;
        }
        if (advance) p += bytes;
        return true;
    };
    while (n < pixels) {
        if (!rle) {
            if (!take(true)) return false;
            continue;
        }
        if (p == end) {
            engineLog("image: TGA of %zu bytes ends inside its pixels", size);
            return false;
        }
        // The low seven bits hold the count less one: 0x83 repeats the next pixel 4 times, 0x02 is
        // followed by 3 separate pixels.
        const unsigned head = *p++;
        const bool repeat = (head & 0x80) != 0;
        // n < pixels cuts off a packet that runs past the picture; without it put would write
        // outside out.
        for (size_t k = 0, count = (head & 0x7f) + 1u; k < count && n < pixels; ++k)
            if (!take(!repeat)) return false;
        // take(false) left p on the repeated pixel. It ran at least once and checked those bytes,
        // so p cannot pass end.
        if (repeat) p += bytes;
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    data_ = std::move(out);
    return true;
}

bool Image::decodeBmp(const unsigned char* d, size_t size) {
    const uint32_t pixelAt = le32(d + 10), header = le32(d + 14);
    // The 12-byte header has unsigned 16-bit sides, 3-byte palette entries and no compression
    // field.
    const bool core = header == 12;
    if (!core && header != 40 && header != 52 && header != 56 && header != 108 && header != 124) {
        engineLog("image: BMP with a %u-byte header is not read", header);
        return false;
    }
    // Covers the header fields read below: with a 40-byte header 54 bytes exist and the last field
    // ends at 50.
    if (size < 14 + size_t(header)) {
        engineLog("image: BMP of %zu bytes cut in its header", size);
        return false;
    }
    int64_t width, height;
    unsigned depth;
    uint32_t compression = 0, colours = 0;
    if (core) {
        width = le16(d + 18);
        height = le16(d + 20);
        depth = le16(d + 24);
    } else {
        width = static_cast<int32_t>(le32(d + 18));
        height = static_cast<int32_t>(le32(d + 22));
        depth = le16(d + 28);
        compression = le32(d + 30);
        colours = le32(d + 46);
    }
    // A negative height marks rows stored top first. In 64 bits even -2^31 can be negated.
    const bool topFirst = height < 0;
    if (topFirst) height = -height;
    if (!pixelCountAllowed(width > 0 ? uint64_t(width) : 0, uint64_t(height))) {
        engineLog("image: BMP size %lldx%lld refused (at most %d on a side and %zu pixels)",
                  static_cast<long long>(width), static_cast<long long>(height), MAX_SIDE, MAX_PIXELS);
        return false;
    }
    // Compression 3 brings masks for red, green and blue, 6 one for alpha as well.
    const bool masked = compression == 3 || compression == 6;
    const bool paletted = depth == 1 || depth == 4 || depth == 8;
    if (!(compression == 0 && (paletted || depth == 16 || depth == 24 || depth == 32)) &&
        !(masked && (depth == 16 || depth == 32))) {
        engineLog("image: BMP of %u bits with compression %u is not read", depth, compression);
        return false;
    }
    size_t after = 14 + size_t(header);
    uint32_t masks[4] = {0, 0, 0, 0};
    if (masked) {
        const size_t count = compression == 6 ? 4 : 3;
        // A 40-byte header has no room for masks, so they follow it and push the palette back.
        // Longer ones hold them from byte 54, with alpha at 66 once the header has 56 bytes.
        if (header == 40) {
            if (size < after + count * 4) {
                engineLog("image: BMP of %zu bytes cut in its bit masks", size);
                return false;
            }
            for (size_t i = 0; i < count; ++i) masks[i] = le32(d + after + i * 4);
            after += count * 4;
        } else {
            for (size_t i = 0; i < 3; ++i) masks[i] = le32(d + 54 + i * 4);
            if (header >= 56 || compression == 6) masks[3] = header >= 56 ? le32(d + 66) : 0;
        }
    } else if (depth == 16) {
        // Five bits a channel with the top bit unused. masks[3] stays 0 here and for plain 32-bit
        // pixels, which makes them opaque.
        masks[0] = 0x7c00, masks[1] = 0x03e0, masks[2] = 0x001f;
    } else if (depth == 32) {
        masks[0] = 0xff0000, masks[1] = 0xff00, masks[2] = 0xff;
    }
    std::vector<Color4B> palette;
    if (paletted) {
        // As many entries as the header says (all 2^depth when it says none), no more than
        // lie before the pixels.
        const size_t entry = core ? 3 : 4, most = size_t(1) << depth;
        size_t count = colours == 0 || colours > most ? most : colours;
        // With a 40-byte header and pixels at 1078, (1078 - 54) / 4 = 256 entries fit. No gap
        // gives an empty palette, and the first pixel is then refused.
        count = std::min(count, pixelAt > after ? (pixelAt - after) / entry : 0);
        if (size < after + count * entry) {
            engineLog("image: BMP of %zu bytes cut in its palette", size);
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            const unsigned char* e = d + after + i * entry;
            palette.push_back(Color4B(e[2], e[1], e[0], 255));
        }
    }
    // Rows are padded to four bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 = 12
    // bytes.
    const uint64_t stride = (uint64_t(width) * depth + 31) / 32 * 4;
    // pixelAt is tested first so that the subtraction cannot wrap. Past this check the row reads
    // stay inside the data.
    if (pixelAt > size || stride * uint64_t(height) > size - pixelAt) {
        engineLog("image: BMP of %zu bytes cannot hold %lldx%lld pixels", size, static_cast<long long>(width),
                  static_cast<long long>(height));
        return false;
    }
    const MaskChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4);
    for (int64_t row = 0; row < height; ++row) {
        const unsigned char* src = d + pixelAt + size_t(row) * stride;
        uint8_t* o = &out[size_t(topFirst ? row : height - 1 - row) * size_t(width) * 4];
        for (int64_t x = 0; x < width; ++x, o += 4) {
            Color4B c;
            if (paletted) {
                const size_t bit = size_t(x) * depth;
                // The leftmost pixel sits in the high bits: at 4 bits, pixel 0 is shifted down by
                // 4 and pixel 1 by 0.
                const unsigned index = (src[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
                if (index >= palette.size()) {
                    engineLog("image: BMP pixel names colour %u outside its palette", index);
                    return false;
                }
                c = palette[index];
            } else if (depth == 24) {
                const unsigned char* p = src + size_t(x) * 3;
                c = Color4B(p[2], p[1], p[0], 255);
            } else {
                const uint32_t v = depth == 16 ? le16(src + size_t(x) * 2) : le32(src + size_t(x) * 4);
                c = Color4B(red(v), green(v), blue(v), masks[3] ? alpha(v) : 255);
            }
            o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
        }
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    data_ = std::move(out);
    return true;
}

// The caller owns the result and must drop it. An empty image gives null, which CappedImageLoader
// takes as the sign of a refused file.
irr::video::IImage* Image::toIrrlichtImage(irr::video::IVideoDriver* driver) const {
    using namespace irr;
    if (!driver || isEmpty()) return nullptr;
    const core::dimension2d<u32> dim(static_cast<u32>(width_), static_cast<u32>(height_));
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, dim);
    if (!image) return nullptr;
    u32* out = static_cast<u32*>(image->lock());
    const u32 pitch = image->getPitch() / 4;
    for (u32 y = 0; y < dim.Height; ++y)
        for (u32 x = 0; x < dim.Width; ++x) {
            const uint8_t* p = &data_[(size_t(y) * dim.Width + x) * 4];
            // SColor takes alpha first and packs the pixel as 0xAARRGGBB, hence the changed order.
            out[y * pitch + x] = video::SColor(p[3], p[0], p[1], p[2]).color;
        }
    image->unlock();
    return image;
}

// Runs the encoder twice: without a buffer to learn the size, then into one of that size. After a
// failure out is empty.
bool Image::encodePng(std::vector<unsigned char>& out) const {
    out.clear();
    if (isEmpty()) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width_);
    img.height = static_cast<png_uint_32>(height_);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(img, size, 0, data_.data(), 0, nullptr)) {
        engineLog("image: PNG encoding failed: %s", img.message);
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, data_.data(), 0, nullptr)) {
        engineLog("image: PNG encoding failed: %s", img.message);
        out.clear();
        return false;
    }
    // size now holds the bytes really written.
    out.resize(size);
    return true;
}

// Encodes fully before touching the file, so a failed encoding leaves an existing one as it was.
bool Image::saveToFile(const std::string& fullPath) const {
    std::vector<unsigned char> png;
    if (!encodePng(png)) return false;
    if (!FileUtils::getInstance()->writeToFile(fullPath, png)) {
        engineLog("image: cannot write \"%s\"", fullPath.c_str());
        return false;
    }
    return true;
}

} // namespace e2d
