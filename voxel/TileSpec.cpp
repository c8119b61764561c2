/*
 * Sets the blending type from the tile's kind and culling from its flags, leaving depth writing as
 * the caller had it.
 */
#include "TileSpec.h"

#include <SMaterial.h>

void TileSpec::applyMaterialOptions(irr::video::SMaterial& material) const
{
    switch (material_type) {
    case TILE_MATERIAL_ALPHA:
        material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
        break;
    case TILE_MATERIAL_LIQUID_TRANSPARENT:
        material.MaterialType = irr::video::EMT_TRANSPARENT_VERTEX_ALPHA;
        break;
    case TILE_MATERIAL_LIQUID_OPAQUE:
        material.MaterialType = irr::video::EMT_SOLID;
        break;
    case TILE_MATERIAL_BASIC:
    // The kind is a plain u8, so a value outside the enum, such as 4, is alpha-tested too.
    default:
        material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
        break;
    }
    material.BackfaceCulling = (material_flags & MATERIAL_FLAG_BACKFACE_CULLING) != 0;
}
