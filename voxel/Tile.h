#pragma once
// One face texture of a node as the meshers use it: the texture (by id and pointer) from the
// texture source, how the face is blended (material type), its flags (back-face culling,
// crack, crack overlay, frame animation, highlight), how its texture coordinates are turned
// (makeCuboid's rotations 0..9), its animation frames and the part of the block texture atlas
// it takes (left u, top v, right u, bottom v; the whole texture unless its image is a frame of
// the atlas).
//
// The node definitions fill one per face and special tile when their textures are set up
// (NodeTiles.h); the meshers copy tiles whole.
#include <array>
#include <vector>

#include "irr_v3d.h"

namespace irr {
namespace video {
class ITexture;
class SMaterial;
} // namespace video
} // namespace irr

enum MaterialType : u8 {
    // Opaque where the texture's alpha is above one half (solid when no texel is below).
    TILE_MATERIAL_BASIC = 0,
    // Blended by the texture's alpha.
    TILE_MATERIAL_ALPHA = 1,
    // Blended by the vertex alpha (liquids, see-through nodes).
    TILE_MATERIAL_LIQUID_TRANSPARENT = 2,
    TILE_MATERIAL_LIQUID_OPAQUE = 3,
    TILE_MATERIAL_WAVING_LEAVES = 4,
    TILE_MATERIAL_WAVING_PLANTS = 5,
};

// Material flags.
#define MATERIAL_FLAG_BACKFACE_CULLING 0x01
#define MATERIAL_FLAG_CRACK 0x02
#define MATERIAL_FLAG_CRACK_OVERLAY 0x04
#define MATERIAL_FLAG_ANIMATION_VERTICAL_FRAMES 0x08
#define MATERIAL_FLAG_HIGHLIGHTED 0x10
// No texel of the tile's texture is below the alpha reference: the alpha test would keep them
// all, so a basic tile is drawn solid (the software driver's solid rasteriser is far cheaper
// than its alpha-tested one).
#define MATERIAL_FLAG_OPAQUE_TEXTURE 0x20

// Left u, top v, right u, bottom v.
typedef std::array<float, 4> AtlasRect;
inline AtlasRect fullAtlasRect()
{
    return AtlasRect{{0.f, 0.f, 1.f, 1.f}};
}

struct FrameSpec {
    u32 texture_id = 0;
    irr::video::ITexture* texture = nullptr;
    irr::video::ITexture* normal_texture = nullptr;
};

struct TileSpec {
    u32 texture_id = 0;
    irr::video::ITexture* texture = nullptr;
    irr::video::ITexture* normal_texture = nullptr;

    u8 alpha = 255;
    u8 material_type = TILE_MATERIAL_BASIC;
    u8 material_flags = MATERIAL_FLAG_BACKFACE_CULLING;
    // Frame animation: length of one frame and the frames in order.
    int animation_frame_count = 1;
    int animation_frame_length_ms = 0;
    std::vector<FrameSpec> frames;
    // Texture coordinate turn, 0..9 (see makeCuboid).
    u8 rotation = 0;
    AtlasRect atlas = fullAtlasRect();

    // Same drawing state (what lets two faces share one pre-mesh buffer): the texture, its
    // blending and flags, and the atlas rectangle; the rotation only changes texture
    // coordinates, the frames follow from the texture.
    bool operator==(const TileSpec& o) const
    {
        return texture_id == o.texture_id && texture == o.texture && alpha == o.alpha &&
               material_type == o.material_type && material_flags == o.material_flags && atlas == o.atlas;
    }
    bool operator!=(const TileSpec& o) const { return !(*this == o); }

    // Material type, depth writing and back-face culling of a block material drawn without
    // shaders, by the tile's kind: alpha -> alpha channel (13), liquid transparent -> vertex
    // alpha (15, no depth writing), liquid opaque -> solid (0), basic with an opaque texture
    // (MATERIAL_FLAG_OPAQUE_TEXTURE) -> solid (0), other basic and waving -> alpha channel
    // reference (14), anything else solid.
    void applyMaterialOptions(irr::video::SMaterial& material) const;
};
