#include "render/Image.h"

#include "platform/FileUtils.h"
#include "services/Log.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace e2d {

Image::Format Image::detectFormat(const unsigned char* data, size_t size) {
    static const unsigned char pngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (data && size >= 8 && std::memcmp(data, pngSig, 8) == 0) return Format::Png;
    if (data && size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
        return Format::Jpeg;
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
    case Format::Unknown:
        break;
    }
    engineLog("image: unknown image format (%zu bytes)", size);
    return false;
}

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
    data_.resize(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < data_.size(); i += 4) {
        data_[i] = c.r;
        data_[i + 1] = c.g;
        data_[i + 2] = c.b;
        data_[i + 3] = c.a;
    }
    return true;
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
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

bool pixelCountAllowed(uint64_t width, uint64_t height) {
    return width > 0 && height > 0 && width <= static_cast<uint64_t>(Image::MAX_SIDE) &&
           height <= static_cast<uint64_t>(Image::MAX_SIDE) && width * height <= Image::MAX_PIXELS;
}

// The least number of bytes the inflated image data of a PNG holds: a filter byte per row
// and the packed samples (interlaced pictures store a little more). `data` is a PNG whose
// header libpng has accepted, so the header chunk sits at its fixed place.
uint64_t pngStoredBytes(const unsigned char* data, uint64_t width, uint64_t height) {
    const unsigned bitDepth = data[24], colourType = data[25];
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    return height + width * height * channels * bitDepth / 8;
}

} // namespace

bool Image::decodePng(const unsigned char* data, size_t size) {
    png_image img;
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
    if (pngStoredBytes(data, img.width, img.height) > kDeflateMaxRatio * size + kDeflateSlack) {
        engineLog("image: PNG of %zu bytes cannot hold %ux%u pixels", size, img.width, img.height);
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        engineLog("image: bad PNG: %s", img.message);
        png_image_free(&img);
        return false;
    }
    width_ = static_cast<int>(img.width);
    height_ = static_cast<int>(img.height);
    data_ = std::move(pixels);
    return true;
}

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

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
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegErrorExit;
    err.mgr.emit_message = jpegMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    // Checked before libjpeg or this decoder take pixel memory: a few bytes can declare a
    // huge picture.
    if (!pixelCountAllowed(info.image_width, info.image_height)) {
        engineLog("image: JPEG size %ux%u refused (at most %d on a side and %zu pixels)", info.image_width,
                  info.image_height, MAX_SIDE, MAX_PIXELS);
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!info.arith_code) {
        // Huffman coding spends at least one bit on every 8x8 block of every component
        // (its DC code), so the data bounds the number of blocks.
        uint64_t blocks = 0;
        for (int c = 0; c < info.num_components; ++c)
            blocks += static_cast<uint64_t>(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
        if (blocks > 8 * static_cast<uint64_t>(size)) {
            engineLog("image: JPEG of %zu bytes cannot hold %ux%u pixels", size, info.image_width,
                      info.image_height);
            jpeg_destroy_decompress(&info);
            return false;
        }
    }
    jpeg_start_decompress(&info);
    const size_t w = info.output_width, h = info.output_height;
    if (info.output_components != 3) {
        engineLog("image: JPEG with %d components refused", info.output_components);
        jpeg_destroy_decompress(&info);
        return false;
    }
    rgb.resize(w * 3);
    pixels.resize(w * h * 4);
    while (info.output_scanline < info.output_height) {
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
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    width_ = static_cast<int>(w);
    height_ = static_cast<int>(h);
    data_ = std::move(pixels);
    return true;
}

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
    out.resize(size);
    return true;
}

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
