/*
 * Maps a tile's kind and flags to an Irrlicht material's type and culling; fields it does not
 * write keep the caller's values.
 */
#include "Tile.h"

#include <SMaterial.h>

void TileSpec::applyMaterialOptions(irr::video::SMaterial& material) const
{
    switch (material_type) {
    case TILE_MATERIAL_ALPHA:
        material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
        break;
    case TILE_MATERIAL_LIQUID_TRANSPARENT:
        material.MaterialType = irr::video::EMT_TRANSPARENT_VERTEX_ALPHA;
        // Writing depth here would hide blended faces drawn later behind this one; no other case
        // turns the field back on.
        material.ZWriteEnable = false;
        break;
    case TILE_MATERIAL_LIQUID_OPAQUE:
        material.MaterialType = irr::video::EMT_SOLID;
        break;
    case TILE_MATERIAL_BASIC:
        // Flags 0x21 give solid, the default 0x01 the alpha test.
        material.MaterialType = (material_flags & MATERIAL_FLAG_OPAQUE_TEXTURE)
                                    ? irr::video::EMT_SOLID
                                    : irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
        break;
    case TILE_MATERIAL_WAVING_LEAVES:
    case TILE_MATERIAL_WAVING_PLANTS:
        material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
        break;
    default:
        material.MaterialType = irr::video::EMT_SOLID;
        break;
    }
    material.BackfaceCulling = (material_flags & MATERIAL_FLAG_BACKFACE_CULLING) != 0;
}
