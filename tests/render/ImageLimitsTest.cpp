// What the picture decoder does with pictures larger than their data: headers that
// declare a huge picture are refused before any pixel memory is taken, a JPEG whose data
// ends early fails instead of decoding with filler rows, and honest pictures up to the
// pixel cap still decode. The largest single allocation is measured by replacing the
// global allocation functions of this test program (AllocationHooks.h).

#include "AllocationHooks.h"
#include "ImageBytes.h"
#include "render/Image.h"

#include <gtest/gtest.h>

using e2d::Image;
using namespace vxtest;

namespace {

struct Decoded {
    bool ok;
    size_t largestAllocation;
};

Decoded decode(Image& image, const std::string& bytes) {
    AllocationWatch watch;
    bool ok = image.initWithImageData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    watch.stop();
    return {ok, watch.largest()};
}

TEST(ImageLimits, HeadersDeclaringMoreThanTheDataHoldsAreRefusedBeforeAllocating) {
    const std::string png = pngOfZeros(4, 3, 8, PNG_RGBA);
    const std::string jpeg = jpegPattern(16, 16);
    const std::string progressive = jpegPattern(16, 16, true);
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"PNG declaring 16384 x 16384", pngWithDeclaredSize(png, 16384, 16384)},
        {"PNG declaring 4096 x 4096", pngWithDeclaredSize(png, 4096, 4096)},
        {"PNG declaring 16384 x 2", pngWithDeclaredSize(png, 16384, 2)},
        {"JPEG declaring 16384 x 16384", jpegWithDeclaredSize(jpeg, 16384, 16384)},
        {"JPEG declaring 4096 x 4096", jpegWithDeclaredSize(jpeg, 4096, 4096)},
        {"progressive JPEG declaring 4096 x 4096", jpegWithDeclaredSize(progressive, 4096, 4096)},
        {"TGA declaring 40000 x 40000", tgaFile(40000, 40000, 2, 32, 8, std::string(64, '\0'))},
        {"TGA declaring 4096 x 4096", tgaFile(4096, 4096, 2, 32, 8, std::string(4096, '\0'))},
        {"run-length TGA declaring 4096 x 4096", tgaFile(4096, 4096, 10, 32, 8, std::string(4096, '\xff'))},
        {"BMP declaring 40000 x 40000", bmpFile(40000, 40000, 24, std::string(64, '\0'))},
        {"BMP declaring 4096 x 4096", bmpFile(4096, 4096, 32, std::string(4096, '\0'))},
    };
    for (const Case& c : cases) {
        Image image;
        const Decoded d = decode(image, c.bytes);
        EXPECT_FALSE(d.ok) << c.what;
        EXPECT_TRUE(image.isEmpty()) << c.what;
        EXPECT_LT(d.largestAllocation, size_t(1) << 20) << c.what << " (" << c.bytes.size() << " bytes)";
    }
}

TEST(ImageLimits, JpegWhoseDataEndsEarlyFails) {
    for (bool progressive : {false, true}) {
        const std::string jpeg = jpegPattern(64, 64, progressive);
        Image whole;
        ASSERT_TRUE(decode(whole, jpeg).ok) << "progressive " << progressive;
        EXPECT_EQ(whole.getWidth(), 64);

        const size_t scan = jpegScanDataOffset(jpeg);
        ASSERT_LT(scan + 64, jpeg.size());
        for (size_t cut : {scan + 16, (scan + jpeg.size()) / 2}) {
            Image image;
            EXPECT_FALSE(decode(image, jpeg.substr(0, cut)).ok)
                << "progressive " << progressive << ", cut at " << cut << " of " << jpeg.size();
            EXPECT_TRUE(image.isEmpty());
        }
    }
}

TEST(ImageLimits, PicturesUpToThePixelCapDecodeAndOneRowMoreIsRefused) {
    static_assert(Image::MAX_PIXELS == 4096 * 4096, "the cases below sit on the cap");
    // All-zero samples compress as well as deflate can, so these files are as small as an
    // honest file of their size can be.
    struct Case {
        const char* what;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"grey 2048 x 2048", pngOfZeros(2048, 2048, 8, PNG_GREY), true},
        {"1-bit palette 4096 x 4096, the cap", pngOfZeros(4096, 4096, 1, PNG_PALETTE), true},
        {"1-bit palette 4096 x 4097", pngOfZeros(4096, 4097, 1, PNG_PALETTE), false},
        {"JPEG 4096 x 4097", jpegWithDeclaredSize(jpegPattern(16, 16), 4096, 4097), false},
    };
    for (const Case& c : cases) {
        Image image;
        const Decoded d = decode(image, c.bytes);
        EXPECT_EQ(d.ok, c.ok) << c.what << " (" << c.bytes.size() << " bytes)";
        if (!c.ok) {
            EXPECT_LT(d.largestAllocation, size_t(1) << 20) << c.what;
            continue;
        }
        EXPECT_EQ(image.getPixel(image.getWidth() - 1, image.getHeight() - 1), e2d::Color4B(0, 0, 0, 255))
            << c.what;
    }
}

} // namespace
