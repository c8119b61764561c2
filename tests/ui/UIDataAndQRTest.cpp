// The shared screen data, and QR sprites: the texture's size and texels, and the code read
// back by a real decoder (zbarimg), from the texture and from a frame that draws the sprite.

#include "EngineFixtures.h"
#include "TempDir.h"

#include "ui/QRSprite.h"
#include "ui/VxUIDataMgr.h"

#include "render/GLView.h"
#include "render/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// What zbarimg reads from a picture ("" when it finds no code or is missing).
std::string decode(const std::string& png) {
    const std::string command = "zbarimg --quiet --raw '" + png + "' 2>/dev/null";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    if (!pipe) return "";
    std::string out;
    std::array<char, 256> buffer;
    while (fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool haveDecoder() { return std::system("command -v zbarimg >/dev/null 2>&1") == 0; }

// The texture with a quiet zone of 4 modules, each module `scale` pixels, as a PNG file.
std::string padded(const e2d::Texture& texture, int scale, const std::string& path) {
    const int modules = texture.getPixelsWide();
    const int side = (modules + 8) * scale;
    e2d::Image image;
    EXPECT_TRUE(image.initWithColor(side, side, e2d::Color4B(255, 255, 255, 255)));
    const auto& texels = texture.getPixels();
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int mx = x / scale - 4, my = y / scale - 4;
            if (mx < 0 || my < 0 || mx >= modules || my >= modules) continue;
            const uint8_t* t = &texels[(size_t(my) * modules + mx) * 4];
            image.setPixel(x, y, e2d::Color4B(t[0], t[1], t[2], 255));
        }
    EXPECT_TRUE(image.saveToFile(path));
    return path;
}

} // namespace

TEST(UIData, ValuesHandedBetweenScreens) {
    VxUIDataMgr* data = VxUIDataMgr::getInstance();
    EXPECT_EQ(data, VxUIDataMgr::getInstance());
    data->clear();
    EXPECT_EQ(data->getReportNameVxUIAccusation(), "");
    EXPECT_FALSE(data->hasReportName());
    {
        std::string name = "Griefer";
        data->setReportNameVxUIAccusation(name);
        name.assign("something else entirely, long enough to move the buffer");
    }
    EXPECT_EQ(data->getReportNameVxUIAccusation(), "Griefer") << "a copy outlives the caller's text";
    data->setSkillPointVxUIRole(5);
    data->clear();
    EXPECT_FALSE(data->hasReportName());
    EXPECT_EQ(data->getSkillPointVxUIRole(), 5) << "clear keeps the skill points";
}

TEST(QRSpriteTest, ShortTextGivesVersionOneAtLevelHWithTheCallersColour) {
    int length = 0;
    e2d::TexturePtr texture = QRSprite::initWithString("hi", nullptr, length, 0u, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 21);
    EXPECT_EQ(texture->getPixelsHigh(), 21);
    EXPECT_EQ(length, 1764);
    EXPECT_EQ(texture->getContentSize(), e2d::Size(21, 21));
    // Colour 0: dark modules fully transparent, light ones opaque white. The top-left finder
    // pattern is dark at (0, 0) and light at (1, 1).
    const auto& t = texture->getPixels();
    EXPECT_EQ((std::array<uint8_t, 4>{t[0], t[1], t[2], t[3]}), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    const size_t light = (1 * 21 + 1) * 4;
    EXPECT_EQ((std::array<uint8_t, 4>{t[light], t[light + 1], t[light + 2], t[light + 3]}),
              (std::array<uint8_t, 4>{255, 255, 255, 255}));

    // The colour word as it is: red in the lowest byte, alpha in the highest.
    texture = QRSprite::initWithString("hi", nullptr, length, 0x80402010u, 0);
    const auto& c = texture->getPixels();
    EXPECT_EQ((std::array<uint8_t, 4>{c[0], c[1], c[2], c[3]}), (std::array<uint8_t, 4>{0x10, 0x20, 0x40, 0x80}));

    e2d::SpritePtr sprite = QRSprite::create("hi", nullptr, length, 0xff000000u, 0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), e2d::Size(21, 21));
    // Longer texts need larger versions.
    e2d::TexturePtr larger = QRSprite::initWithString(std::string(100, 'x'), nullptr, length, 0u, 0);
    EXPECT_GT(larger->getPixelsWide(), 21);
    EXPECT_EQ(length, larger->getPixelsWide() * larger->getPixelsWide() * 4);

    // Too long for any version: no texture, a sprite without content.
    int untouched = 7;
    EXPECT_EQ(QRSprite::initWithString(std::string(5000, 'x'), nullptr, untouched, 0u, 0), nullptr);
    EXPECT_EQ(untouched, 7);
    e2d::SpritePtr empty = QRSprite::create(std::string(5000, 'x'), nullptr, untouched, 0u, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
}

TEST(QRSpriteTest, TheCodeDecodesBackFromTheTextureAndFromADrawnFrame) {
    if (!haveDecoder()) GTEST_SKIP() << "zbarimg is not installed (scripts/setup installs zbar-tools)";
    vxtest::TempDir dir("qr-");
    const std::string text = "https://voxelheim.example/invite?player=Alice&code=7Q2X-91";
    int length = 0;
    e2d::TexturePtr texture = QRSprite::initWithString(text, nullptr, length, 0xff402010u, 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(decode(padded(*texture, 4, dir.file("texture.png"))), text);

    // The sprite as a screen shows it: scaled up on a white panel, drawn by the software driver.
    vxtest::HeadlessFrame frame;
    if (!frame.open(e2d::GLView::DriverKind::Burnings, 1334, 750)) GTEST_SKIP() << "no software driver";
    e2d::SpritePtr sprite = QRSprite::create(text, nullptr, length, 0xff000000u, 0);
    sprite->setPosition(667, 375);
    sprite->setScale(6.f);
    auto root = e2d::Node::create();
    root->addChild(sprite);
    frame.draw(*root, e2d::Color4F(1, 1, 1, 1));
    e2d::Image shot = frame.saved(dir.file("frame.png"));
    ASSERT_EQ(shot.getWidth(), 1334);
    EXPECT_EQ(decode(dir.file("frame.png")), text);
}
