#include "ImageBytes.h"

#include <zlib.h>

#include <cstdio>
#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace vxtest {

namespace {

void putU32(std::string& out, uint32_t v)
{
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& out, const char type[4], const std::string& body)
{
    putU32(out, static_cast<uint32_t>(body.size()));
    std::string typed = std::string(type, 4) + body;
    out += typed;
    putU32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                            static_cast<uInt>(typed.size()))));
}

std::string ihdr(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colour)
{
    std::string body;
    putU32(body, width);
    putU32(body, height);
    body += static_cast<char>(bitDepth);
    body += static_cast<char>(colour);
    body += std::string(3, '\0'); // deflate, adaptive filters, no interlace
    return body;
}

int channels(PngColour colour)
{
    switch (colour) {
    case PNG_RGB: return 3;
    case PNG_GREY_ALPHA: return 2;
    case PNG_RGBA: return 4;
    default: return 1;
    }
}

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

} // namespace

std::string pngFromScanlines(uint32_t width, uint32_t height, uint8_t bitDepth, PngColour colour,
                             const std::string& scanlines, int level)
{
    std::string out(kPngSignature, 8);
    chunk(out, "IHDR", ihdr(width, height, bitDepth, colour));
    if (colour == PNG_PALETTE)
        chunk(out, "PLTE", std::string("\0\0\0\xff\xff\xff", 6));
    uLongf packedSize = compressBound(static_cast<uLong>(scanlines.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(scanlines.data()), static_cast<uLong>(scanlines.size()),
                  level) != Z_OK)
        throw std::runtime_error("pngFromScanlines: compress2 failed");
    packed.resize(packedSize);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", "");
    return out;
}

std::string pngOfZeros(uint32_t width, uint32_t height, uint8_t bitDepth, PngColour colour)
{
    const size_t rowBytes = (static_cast<size_t>(width) * channels(colour) * bitDepth + 7) / 8;
    return pngFromScanlines(width, height, bitDepth, colour, std::string((rowBytes + 1) * height, '\0'));
}

std::string pngWithDeclaredSize(const std::string& png, uint32_t width, uint32_t height)
{
    // Signature (8), IHDR length and type (8), then the 13-byte body and its checksum.
    if (png.size() < 33 || png.compare(0, 8, kPngSignature, 8) != 0 || png.compare(12, 4, "IHDR") != 0)
        throw std::runtime_error("pngWithDeclaredSize: not a PNG");
    std::string out = png.substr(0, 8);
    std::string body = png.substr(16, 13);
    std::string size;
    putU32(size, width);
    putU32(size, height);
    body.replace(0, 8, size);
    chunk(out, "IHDR", body);
    out += png.substr(33);
    return out;
}

namespace {

// Encodes a colour JPEG whose pixel (x, y) has the colour pixel(x, y, rgb) writes.
template <typename Pixel>
std::string encodeJpeg(int width, int height, bool progressive, int quality, Pixel&& pixel)
{
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x)
            pixel(x, static_cast<int>(info.next_scanline), &row[static_cast<size_t>(x) * 3]);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&info, &r, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string bytes(reinterpret_cast<char*>(out), size);
    std::free(out);
    return bytes;
}

} // namespace

std::string jpegPattern(int width, int height, bool progressive, int quality)
{
    return encodeJpeg(width, height, progressive, quality, [](int x, int y, JSAMPLE* rgb) {
        rgb[0] = static_cast<JSAMPLE>((x * 37) ^ (y * 11));
        rgb[1] = static_cast<JSAMPLE>((x * y) >> 2);
        rgb[2] = static_cast<JSAMPLE>(x + 3 * y);
    });
}

std::string jpegOfColour(int width, int height, uint8_t r, uint8_t g, uint8_t b, int quality)
{
    return encodeJpeg(width, height, false, quality, [=](int, int, JSAMPLE* rgb) {
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
    });
}

namespace {

// Calls visit(markerOffset, marker) for each marker segment before the first scan's data;
// stops after SOS. Returns the offset just past the SOS segment.
template <typename Visit>
size_t walkJpegHeaders(const std::string& jpeg, Visit&& visit)
{
    size_t pos = 2; // after SOI
    while (pos + 4 <= jpeg.size()) {
        if (static_cast<unsigned char>(jpeg[pos]) != 0xff)
            throw std::runtime_error("walkJpegHeaders: marker expected");
        const unsigned char marker = static_cast<unsigned char>(jpeg[pos + 1]);
        const size_t length = (static_cast<unsigned char>(jpeg[pos + 2]) << 8) |
                              static_cast<unsigned char>(jpeg[pos + 3]);
        visit(pos, marker);
        if (marker == 0xda)
            return pos + 2 + length;
        pos += 2 + length;
    }
    throw std::runtime_error("walkJpegHeaders: no scan");
}

} // namespace

std::string jpegWithDeclaredSize(const std::string& jpeg, uint16_t width, uint16_t height)
{
    std::string out = jpeg;
    bool found = false;
    walkJpegHeaders(jpeg, [&](size_t at, unsigned char marker) {
        // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC): length, precision, height, width.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
            out[at + 5] = static_cast<char>(height >> 8);
            out[at + 6] = static_cast<char>(height);
            out[at + 7] = static_cast<char>(width >> 8);
            out[at + 8] = static_cast<char>(width);
            found = true;
        }
    });
    if (!found)
        throw std::runtime_error("jpegWithDeclaredSize: no frame header");
    return out;
}

size_t jpegScanDataOffset(const std::string& jpeg)
{
    return walkJpegHeaders(jpeg, [](size_t, unsigned char) {});
}

std::string le16(uint16_t v)
{
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

std::string le32(uint32_t v)
{
    return le16(static_cast<uint16_t>(v & 0xffff)) + le16(static_cast<uint16_t>(v >> 16));
}

std::string tgaFile(uint16_t width, uint16_t height, uint8_t type, uint8_t depth, uint8_t descriptor,
                    const std::string& pixels, const std::string& colourMap, uint16_t mapLength,
                    uint8_t mapEntryBits, uint16_t mapFirst)
{
    std::string out;
    out += '\0';                                  // no image id
    out += static_cast<char>(mapEntryBits ? 1 : 0); // colour map type
    out += static_cast<char>(type);
    out += le16(mapFirst) + le16(mapLength);
    out += static_cast<char>(mapEntryBits);
    out += le16(0) + le16(0); // origin
    out += le16(width) + le16(height);
    out += static_cast<char>(depth);
    out += static_cast<char>(descriptor);
    return out + colourMap + pixels;
}

std::string bmpFile(int32_t width, int32_t height, uint16_t depth, const std::string& rows, uint32_t compression,
                    const std::string& afterHeader, uint32_t headerSize, const std::string& headerTail,
                    uint32_t colours)
{
    std::string info;
    if (headerSize == 12) {
        info = le32(12) + le16(static_cast<uint16_t>(width)) + le16(static_cast<uint16_t>(height)) + le16(1) +
               le16(depth);
    } else {
        info = le32(headerSize) + le32(static_cast<uint32_t>(width)) + le32(static_cast<uint32_t>(height)) + le16(1) +
               le16(depth) + le32(compression) + le32(static_cast<uint32_t>(rows.size())) + le32(2835) + le32(2835) +
               le32(colours) + le32(0);
        info += headerTail;
        if (info.size() < headerSize)
            info += std::string(headerSize - info.size(), '\0');
    }
    const uint32_t pixelAt = static_cast<uint32_t>(14 + info.size() + afterHeader.size());
    return "BM" + le32(static_cast<uint32_t>(pixelAt + rows.size())) + le32(0) + le32(pixelAt) + info + afterHeader +
           rows;
}

} // namespace vxtest
