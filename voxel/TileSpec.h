#pragma once
// One face texture of a node as the meshers use it: the texture and its id from the
// texture source, how the face is blended, its flags, how its texture coordinates are
// turned (makeCuboid's rotations 0..9) and the part of the texture pack it takes.
#include "irr_v3d.h"

namespace irr {
namespace video {
class ITexture;
struct SMaterial;
} // namespace video
} // namespace irr

enum MaterialType : u8 {
    // Opaque where the texture's alpha is above one half.
    TILE_MATERIAL_BASIC = 0,
    // Blended by the texture's alpha.
    TILE_MATERIAL_ALPHA = 1,
    // Blended by the vertex alpha (liquids, see-through nodes).
    TILE_MATERIAL_LIQUID_TRANSPARENT = 2,
    TILE_MATERIAL_LIQUID_OPAQUE = 3,
};

// Material flags.
#define MATERIAL_FLAG_BACKFACE_CULLING 0x01
#define MATERIAL_FLAG_CRACK 0x02
#define MATERIAL_FLAG_CRACK_OVERLAY 0x04
#define MATERIAL_FLAG_ANIMATION_VERTICAL_FRAMES 0x08
#define MATERIAL_FLAG_HIGHLIGHTED 0x10

struct TileSpec {
    u32 texture_id = 0;
    irr::video::ITexture* texture = nullptr;
    u8 alpha = 255;
    u8 material_type = TILE_MATERIAL_BASIC;
    u8 material_flags = MATERIAL_FLAG_BACKFACE_CULLING;
    u16 animation_frame_count = 1;
    u16 animation_frame_length_ms = 0;
    // Texture coordinate turn, 0..9 (see makeCuboid).
    u8 rotation = 0;
    // Where the texture sits in the texture pack: left u, top v, right u, bottom v.
    float atlas[4] = {0, 0, 1, 1};

    // Same drawing state (what lets two faces share one mesh buffer); the rotation and
    // the atlas rectangle only change texture coordinates.
    bool operator==(const TileSpec& o) const
    {
        return texture_id == o.texture_id && texture == o.texture && alpha == o.alpha &&
               material_type == o.material_type && material_flags == o.material_flags;
    }
    bool operator!=(const TileSpec& o) const { return !(*this == o); }

    // Sets the material's type and back-face culling from this tile.
    void applyMaterialOptions(irr::video::SMaterial& material) const;
};
