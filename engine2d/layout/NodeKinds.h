#pragma once
// Helpers the kind factories share.

#include "layout/LayoutReader.h"
#include "render/Sprite.h"

namespace e2d {

// A sprite from the entry's "spriteFrame" (a frame of the sprite-frame cache) or "texture" (a
// picture file). A picture that cannot be found gives an empty sprite (logged): art may be
// missing, the layout still stands.
SpritePtr makeLayoutSprite(const LayoutReader& entry);

} // namespace e2d
