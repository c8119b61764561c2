#pragma once
// QR codes as sprites (libqrencode: automatic version, error correction H, 8-bit mode, case
// sensitive). The texture has one texel per module and no quiet zone, rows from the code's
// first row: a dark module is the caller's 32-bit colour as it is (red in the lowest byte,
// alpha in the highest), a light one opaque white. Whoever scans it draws the quiet zone.

#include "render/Sprite.h"
#include "render/Texture.h"

#include <cstdint>
#include <string>

class QRSprite : public e2d::Sprite {
public:
    // The QR texture of `text`, content size modules x modules; `dataLength` gets its pixel
    // byte count (4 x modules x modules). Null when the text cannot be encoded. `data` and
    // `extra` are not used.
    static e2d::TexturePtr initWithString(const std::string& text, unsigned char* data,
                                          int& dataLength, uint32_t colour, int extra);
    // A plain sprite showing that texture; without content when encoding failed.
    static e2d::SpritePtr create(const std::string& text, unsigned char* data, int& dataLength,
                                 uint32_t colour, int extra);
};
