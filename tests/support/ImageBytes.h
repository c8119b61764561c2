#pragma once
// PNG and JPEG files built byte by byte with zlib and libjpeg, and TGA and BMP files laid out
// field by field, for the decoder's tests, its fuzz seeds and its benchmarks: real
// encodings, including headers that declare a picture far larger than the data that follows
// (what a hostile server may send).

#include <cstdint>
#include <string>

namespace vxtest {

// PNG colour types (the header's byte 9).
enum PngColour : uint8_t { PNG_GREY = 0, PNG_RGB = 2, PNG_PALETTE = 3, PNG_GREY_ALPHA = 4, PNG_RGBA = 6 };

// A PNG file: the header, a palette of two entries for PNG_PALETTE, one IDAT chunk holding
// `scanlines` (each row a filter byte and the packed samples) compressed at zlib `level`,
// and the end chunk.
std::string pngFromScanlines(uint32_t width, uint32_t height, uint8_t bitDepth, PngColour colour,
                             const std::string& scanlines, int level = 9);
// A PNG of all-zero samples (black, or transparent for colours with alpha): the best case
// for compression, so the largest picture a file of its size can honestly hold.
std::string pngOfZeros(uint32_t width, uint32_t height, uint8_t bitDepth = 8, PngColour colour = PNG_GREY);
// A copy of a PNG whose header declares another size (its checksum recomputed); the image
// data is left as it was.
std::string pngWithDeclaredSize(const std::string& png, uint32_t width, uint32_t height);

// A colour JPEG of a busy pattern (so that its scan data is longer than its headers), baseline
// or progressive.
std::string jpegPattern(int width, int height, bool progressive = false, int quality = 90);
// A baseline JPEG of one colour.
std::string jpegOfColour(int width, int height, uint8_t r, uint8_t g, uint8_t b, int quality = 95);
// A copy of a JPEG whose frame header declares another size; the scan data is left as it was.
std::string jpegWithDeclaredSize(const std::string& jpeg, uint16_t width, uint16_t height);
// Offset of the first scan's entropy-coded data (just past its SOS header).
size_t jpegScanDataOffset(const std::string& jpeg);

// A TGA file: the 18-byte header (no image id), `colourMap` (mapLength entries of
// mapEntryBits, numbered from mapFirst) when mapEntryBits is not 0, then `pixels` exactly as
// given (in the file's row order and coding).
std::string tgaFile(uint16_t width, uint16_t height, uint8_t type, uint8_t depth, uint8_t descriptor,
                    const std::string& pixels, const std::string& colourMap = "", uint16_t mapLength = 0,
                    uint8_t mapEntryBits = 0, uint16_t mapFirst = 0);

// A BMP file: the 14-byte file header, an info header of headerSize bytes (the 40 standard
// bytes, then headerTail, padded with zeros), `afterHeader` (a palette, or bit masks after a
// 40-byte header), then `rows` as given (each padded to 4 bytes by the caller). A headerSize
// of 12 writes the old core header (16-bit width and height, no compression).
std::string bmpFile(int32_t width, int32_t height, uint16_t depth, const std::string& rows,
                    uint32_t compression = 0, const std::string& afterHeader = "", uint32_t headerSize = 40,
                    const std::string& headerTail = "", uint32_t colours = 0);

// Little-endian fields, for the pixels, palettes and masks of the two above.
std::string le16(uint16_t v);
std::string le32(uint32_t v);

} // namespace vxtest
