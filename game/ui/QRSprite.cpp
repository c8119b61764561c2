/*
 * Encodes a text with libqrencode, expands each module into one RGBA texel and wraps the resulting
 * texture in a sprite.
 */
#include "QRSprite.h"

#include <qrencode.h>

#include <cstring>
#include <memory>
#include <vector>

e2d::TexturePtr QRSprite::initWithString(const std::string& text, unsigned char* /*data*/,
                                         int& dataLength, uint32_t colour, int /*extra*/)
{
    // The unique_ptr frees the code on every return path. The text is passed as a C string, so
    // encoding stops at its first NUL byte.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_H, QR_MODE_8, 1), &QRcode_free);
    if (!code || code->width <= 0)
        return nullptr;
    const int modules = code->width;
    // Four bytes per module: a code 21 modules wide takes 21 x 21 x 4 = 1764 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(modules) * modules * 4);
    for (int i = 0; i < modules * modules; ++i) {
        // The lowest bit alone says dark or light; libqrencode keeps other information about the
        // module in the higher bits.
        const bool dark = code->data[i] & 1;
        const uint32_t texel = dark ? colour : 0xffffffffu;
        // The colour's lowest byte is red: the bytes in memory order are R, G, B, A.
        pixels[i * 4 + 0] = static_cast<unsigned char>(texel & 0xff);
        pixels[i * 4 + 1] = static_cast<unsigned char>((texel >> 8) & 0xff);
        pixels[i * 4 + 2] = static_cast<unsigned char>((texel >> 16) & 0xff);
        pixels[i * 4 + 3] = static_cast<unsigned char>((texel >> 24) & 0xff);
    }
    auto texture = e2d::Texture::create();
    if (!texture->initWithData(pixels.data(), pixels.size(), e2d::Texture::PixelFormat::RGBA8888,
                               modules, modules))
        return nullptr;
    // Shown scaled up, modules stay sharp-edged squares.
    texture->setAliasTexParameters();
    // Written on success only; after a failure the caller's value is unchanged.
    dataLength = static_cast<int>(pixels.size());
    return texture;
}

e2d::SpritePtr QRSprite::create(const std::string& text, unsigned char* data, int& dataLength,
                                uint32_t colour, int extra)
{
    // A failed encoding still yields a sprite, so the caller has to look at its content, not at
    // the pointer, to notice.
    e2d::TexturePtr texture = initWithString(text, data, dataLength, colour, extra);
    if (!texture)
        return e2d::Sprite::create();
    return e2d::Sprite::createWithTexture(texture);
}
