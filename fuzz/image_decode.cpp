// Decodes arbitrary bytes as a PNG, JPEG, TGA or BMP picture (textures and sprite sheets
// arrive as media from the server) and re-encodes what decodes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    e2d::Image image;
    if (!image.initWithImageData(data, size) || image.isEmpty()) return 0;
    // Large pictures are legal but slow to re-encode; the decoder is what is under test.
    if (static_cast<size_t>(image.getWidth()) * static_cast<size_t>(image.getHeight()) <= 512 * 512) {
        std::vector<unsigned char> png;
        image.encodePng(png);
    }
    return 0;
}
