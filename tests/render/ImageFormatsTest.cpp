// TGA and BMP pictures through the capped decoder: each kind the decoder reads gives the
// pixels it stores, in the right place, and damaged or oversized files are refused.

#include "ImageBytes.h"
#include "render/Image.h"

#include <gtest/gtest.h>

using e2d::Color4B;
using e2d::Image;
using namespace vxtest;

namespace {

// Hand-writes tiny picture files, decodes them from memory and compares the outcome with values
// listed beside each file. A first table pairs valid files with four expected pixels; a second
// holds files that must fail and leave the image empty. The file builders lay out headers around
// pixel bytes made here, so a case reads as header settings followed by raw data. Each case
// decodes into its own Image, so nothing carries over between cases.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    // Appending one char at a time keeps zero bytes, and taking ints lets values such as 255 stand
    // in the list without a narrowing error.
    for (int v : values) out += static_cast<char>(v);
    return out;
}

// Alpha is 255 because a picture that stores no alpha is expected to come out opaque.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);

struct Case {
    const char* what;
    std::string file;
    std::vector<Color4B> topRowFirst; // 2 x 2
};

// Pixel bytes are stored blue, green, red, so 255, 0, 0 is blue. Where the bottom row comes first,
// the data reads blue, white, red, green and must come out as red, green over blue, white. BMP
// rows fill up to four bytes: two 24-bit pixels take 6 bytes plus 2 of padding. In run-length data
// 0x82 repeats the next pixel three times, while 0x00 introduces one literal pixel. In the 1-bit
// case 0x40 starts with bits 0, 1, giving red, white.
TEST(ImageFormats, EachKindOfTgaAndBmpGivesItsPixelsInPlace) {
    // Colour must stay at 255 beside alpha 128; a decoder that multiplied colour by alpha would
    // give 128 in all four channels and fail.
    const Color4B halfWhite(255, 255, 255, 128);
    // 16-bit 5-5-5: red 0x7c00, green 0x03e0, blue 0x001f, white 0x7fff; the top bit is alpha.
    const Case cases[] = {
        {"TGA 24-bit, bottom row first",
         tgaFile(2, 2, 2, 24, 0, bytes({255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0})),
         {kRed, kGreen, kBlue, kWhite}},
        {"TGA 32-bit, top row first, with alpha",
         tgaFile(2, 2, 2, 32, 0x28, bytes({0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128})),
         {kRed, kGreen, kBlue, halfWhite}},
        {"TGA 32-bit, top row first, right column first",
         tgaFile(2, 2, 2, 32, 0x38, bytes({0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255})),
         {kRed, kGreen, kBlue, kWhite}},
        {"TGA 16-bit without an alpha bit",
         tgaFile(2, 2, 2, 16, 0x20, le16(0x7c00) + le16(0x03e0) + le16(0x001f) + le16(0x7fff)),
         {kRed, kGreen, kBlue, kWhite}},
        {"TGA 16-bit with an alpha bit",
         tgaFile(2, 2, 2, 16, 0x21, le16(0xfc00) + le16(0x83e0) + le16(0x801f) + le16(0x7fff)),
         {kRed, kGreen, kBlue, Color4B(255, 255, 255, 0)}},
        {"TGA grey", tgaFile(2, 2, 3, 8, 0x20, bytes({0, 255, 128, 255})),
         {Color4B(0, 0, 0, 255), kWhite, Color4B(128, 128, 128, 255), kWhite}},
        {"TGA colour-mapped, the map numbered from 1",
         tgaFile(2, 2, 1, 8, 0x20, bytes({1, 2, 3, 4}),
                 bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}), 4, 24, 1),
         {kRed, kGreen, kBlue, kWhite}},
        {"TGA run-length coded, a run across rows",
         // Bottom row first: a run of three blues, then one white as it is.
         tgaFile(2, 2, 10, 24, 0, bytes({0x82, 255, 0, 0, 0x00, 255, 255, 255})), {kBlue, kWhite, kBlue, kBlue}},
        {"TGA run-length coded, one run over every pixel", tgaFile(2, 2, 11, 8, 0, bytes({0x83, 255})),
         {kWhite, kWhite, kWhite, kWhite}},
        {"BMP 24-bit, bottom row first, rows padded",
         bmpFile(2, 2, 24, bytes({255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0})),
         {kRed, kGreen, kBlue, kWhite}},
        {"BMP 32-bit, top row first, the fourth byte unused",
         bmpFile(2, -2, 32, bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0})),
         {kRed, kGreen, kBlue, kWhite}},
        {"BMP 32-bit with bit masks and an alpha mask (124-byte header)",
         bmpFile(2, -2, 32, bytes({0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 128}), 3, "", 124,
                 le32(0xff0000) + le32(0xff00) + le32(0xff) + le32(0xff000000)),
         {kRed, kGreen, kBlue, halfWhite}},
        {"BMP 16-bit 5-6-5 by bit masks",
         bmpFile(2, -2, 16, le16(0xf800) + le16(0x07e0) + le16(0x001f) + le16(0xffff), 3,
                 le32(0xf800) + le32(0x07e0) + le32(0x001f)),
         {kRed, kGreen, kBlue, kWhite}},
        {"BMP 16-bit 5-5-5", bmpFile(2, -2, 16, le16(0x7c00) + le16(0x03e0) + le16(0x001f) + le16(0x7fff)),
         {kRed, kGreen, kBlue, kWhite}},
        {"BMP 8-bit palette",
         bmpFile(2, -2, 8, bytes({0, 1, 0, 0, 2, 3, 0, 0}), 0,
                 bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}), 40, "", 4),
         {kRed, kGreen, kBlue, kWhite}},
        {"BMP 4-bit palette", bmpFile(2, -2, 4, bytes({0x01, 0, 0, 0, 0x23, 0, 0, 0}), 0,
                                      bytes({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}), 40, "", 4),
         {kRed, kGreen, kBlue, kWhite}},
        {"BMP 1-bit palette", bmpFile(2, -2, 1, bytes({0x40, 0, 0, 0, 0x80, 0, 0, 0}), 0,
                                      bytes({0, 0, 255, 0, 255, 255, 255, 0})),
         {kRed, kWhite, kWhite, kRed}},
        {"BMP with the old 12-byte header, 8-bit palette",
         bmpFile(2, 2, 8, bytes({2, 3, 0, 0, 0, 1, 0, 0}), 0, bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}), 12),
         {kRed, kGreen, kBlue, kWhite}},
    };
    for (const Case& c : cases) {
        Image image;
        ASSERT_TRUE(image.initWithImageData(reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size()))
            << c.what;
        // A BMP height of -2 only marks the top row as first, so the reported height must still be
        // 2. Both sizes are asserted before pixels are read at fixed positions.
        ASSERT_EQ(2, image.getWidth()) << c.what;
        ASSERT_EQ(2, image.getHeight()) << c.what;
        // Index i walks the expected list row by row: i = 2 is column 0, row 1, the left pixel of
        // the lower row.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.topRowFirst[size_t(i)], image.getPixel(i % 2, i / 2)) << c.what << ", pixel " << i;
    }
}

// Sizes sit just short of what the header asks for: four 24-bit TGA pixels need 12 bytes and get
// 11, and two padded BMP rows need 16 and get 12. The 4096 x 4096 files are exactly at the pixel
// cap, so they must fail for lack of data, not for size. In the run-length one, 0xff starts a run
// of 128 pixels, so 82 bytes yield only 2560 full-run pixels.
TEST(ImageFormats, DamagedOrOversizedTgaAndBmpAreRefused) {
    // Two entries of four bytes, red then green, so index 7 in the palette case points past the
    // end.
    const std::string palette = bytes({0, 0, 255, 0, 0, 255, 0, 0});
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"TGA declaring 40000 x 40000", tgaFile(40000, 40000, 2, 32, 8, std::string(64, '\0'))},
        {"TGA declaring 4096 x 4096 in 100 bytes", tgaFile(4096, 4096, 2, 24, 0, std::string(82, '\0'))},
        {"run-length TGA declaring 4096 x 4096 in 100 bytes", tgaFile(4096, 4096, 10, 24, 0, std::string(82, '\xff'))},
        {"TGA cut in its pixels", tgaFile(2, 2, 2, 24, 0, std::string(11, '\0'))},
        {"run-length TGA cut in a run", tgaFile(2, 2, 10, 24, 0, bytes({0x03, 1, 2, 3, 4}))},
        {"TGA cut in its colour map", tgaFile(2, 2, 1, 8, 0, "", bytes({0, 0}), 4, 24)},
        {"TGA pixel outside its colour map", tgaFile(1, 1, 1, 8, 0, bytes({5}), bytes({0, 0, 255}), 1, 24)},
        {"BMP declaring 40000 x 40000", bmpFile(40000, 40000, 24, std::string(64, '\0'))},
        {"BMP declaring 4096 x -4096 in 100 bytes", bmpFile(4096, -4096, 8, std::string(40, '\0'))},
        {"BMP cut in its rows", bmpFile(2, 2, 24, std::string(12, '\0'))},
        {"run-length coded BMP", bmpFile(2, 2, 8, std::string(16, '\0'), 1, palette)},
        {"BMP pixel outside its palette", bmpFile(1, 1, 8, bytes({7, 0, 0, 0}), 0, palette, 40, "", 2)},
        {"BMP of no width", bmpFile(0, 2, 24, std::string(16, '\0'))},
        {"BMP with a 64-byte header", bmpFile(2, 2, 24, std::string(16, '\0'), 0, "", 64)},
        {"BMP cut in its header", std::string("BM\0\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0", 18)},
    };
    for (const auto& c : cases) {
        Image image;
        EXPECT_FALSE(image.initWithImageData(reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size()))
            << c.what;
        EXPECT_TRUE(image.isEmpty()) << c.what;
    }
    // Text is no TGA.
    const std::string text = "not a picture at all";
    // TGA has no signature at its start, so detection has to rest on header fields. This text is
    // 20 bytes, longer than the 18-byte TGA header, so length alone does not rule it out; its
    // third byte, 't' (116), is no TGA image type.
    EXPECT_EQ(Image::Format::Unknown,
              Image::detectFormat(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

} // namespace
