#pragma once
// A decoded picture in memory: 8-bit RGBA, not premultiplied, top row first.
//
// Decodes PNG (libpng), JPEG (libjpeg), TGA and BMP from bytes or from a file found through
// the file utilities, and encodes PNG. Malformed or oversized input is refused with a logged
// reason, never a crash: the declared size is checked against MAX_SIDE, MAX_PIXELS and what
// the data can hold before pixel memory is taken, and data that ends early fails.
//   TGA: colour-mapped (8-bit indices into 15-, 16-, 24- or 32-bit entries), true colour
//   (15, 16, 24, 32 bits) and grey (8 bits), plain or run-length coded, in either row and
//   column order; 16-bit pixels take their top bit as alpha only when the header gives them
//   an alpha bit. A TGA has no signature: bytes are taken as one when the header's fields
//   hold values these kinds allow.
//   BMP: the 12-byte header and the 40- to 124-byte ones; 1-, 4- and 8-bit palettes, 16 and
//   32 bits plain or with bit masks (alpha only from an alpha mask), 24 bits; bottom-up or
//   top-down. Run-length coded BMPs are refused.
// Threads: an Image is a plain value; decoding is safe on any thread.

#include "base/Color.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace irr::video {
class IImage;
class IVideoDriver;
} // namespace irr::video

namespace e2d {

class Image {
public:
    enum class Format { Unknown, Png, Jpeg, Tga, Bmp };

    // The largest width or height accepted from a file or made here.
    static constexpr int MAX_SIDE = 16384;
    // The most pixels a decoded picture may hold (64 MiB of RGBA).
    static constexpr size_t MAX_PIXELS = 4096 * 4096;

    static Format detectFormat(const unsigned char* data, size_t size);

    // Decodes the bytes in any of the formats above. On failure the image is left empty.
    bool initWithImageData(const unsigned char* data, size_t size);
    // Reads the file through the file utilities' search paths and decodes it.
    bool initWithImageFile(const std::string& filename);
    // Copies `width` x `height` RGBA8888 pixels (top row first).
    bool initWithRawData(const unsigned char* rgba, int width, int height);
    // A picture of one colour.
    bool initWithColor(int width, int height, const Color4B& colour);

    bool isEmpty() const { return width_ == 0 || height_ == 0; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<uint8_t>& getData() const { return data_; }
    std::vector<uint8_t>& getData() { return data_; }
    // (0, 0) is the top-left pixel; outside the picture gives transparent black.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& colour);

    void flipVertically();

    // The picture as an A8R8G8B8 image of the driver, with one reference for the caller;
    // null when empty or when the driver makes none.
    irr::video::IImage* toIrrlichtImage(irr::video::IVideoDriver* driver) const;

    bool encodePng(std::vector<unsigned char>& out) const;
    // Writes a PNG file atomically (the path is used as given).
    bool saveToFile(const std::string& fullPath) const;

private:
    bool decodePng(const unsigned char* data, size_t size);
    bool decodeJpeg(const unsigned char* data, size_t size);
    bool decodeTga(const unsigned char* data, size_t size);
    bool decodeBmp(const unsigned char* data, size_t size);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> data_;
};

} // namespace e2d
