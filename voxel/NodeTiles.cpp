#include "NodeTiles.h"

#include <ITexture.h>

#include "Settings.h"
#include "TextureSource.h"

namespace {

bool setting(const char* name, bool fallback)
{
    return g_settings && g_settings->exists(name) ? g_settings->getBool(name) : fallback;
}

void fillTile(TileSpec& tile, const TileDef& def, const ContentFeatures& f, ITextureSource* tsrc, bool liquid)
{
    tile = TileSpec();
    if (def.name.empty())
        return;
    tile.texture = tsrc->getTextureForMesh(def.name, &tile.texture_id);
    tile.atlas = tsrc->getTextureCoords(def.name);
    tile.alpha = f.alpha;
    tile.material_type = liquid ? (f.alpha == 255 ? TILE_MATERIAL_LIQUID_OPAQUE : TILE_MATERIAL_LIQUID_TRANSPARENT)
                                : TILE_MATERIAL_BASIC;
    tile.material_flags = 0;
    if (def.backface_culling)
        tile.material_flags |= MATERIAL_FLAG_BACKFACE_CULLING;
    // The alpha test multiplies in the vertex alpha, so only a tile drawn at full alpha whose
    // texels all pass it can go without it.
    if (tile.material_type == TILE_MATERIAL_BASIC && tile.alpha == 255 && tile.texture &&
        tsrc->isOpaqueTexture(def.name))
        tile.material_flags |= MATERIAL_FLAG_OPAQUE_TEXTURE;
    if (def.animationType != TAT_VERTICAL_FRAMES || !tile.texture)
        return;
    // Frames stacked vertically, each as high as its aspect makes it.
    const irr::core::dimension2d<u32> size = tile.texture->getOriginalSize();
    const int aspectW = def.animationAspectW > 0 ? def.animationAspectW : 1;
    const int aspectH = def.animationAspectH > 0 ? def.animationAspectH : 1;
    const int frameHeight = int(size.Width) * aspectH / aspectW;
    const int count = frameHeight > 0 ? int(size.Height) / frameHeight : 0;
    if (count < 1)
        return;
    tile.animation_frame_count = count;
    tile.animation_frame_length_ms = int(def.animationLength * 1000.0f / count);
    tile.material_flags |= MATERIAL_FLAG_ANIMATION_VERTICAL_FRAMES;
    tile.frames.resize(count);
    for (int i = 0; i < count; ++i) {
        FrameSpec& frame = tile.frames[i];
        const std::string name = def.name + "^[verticalframe:" + std::to_string(count) + ":" + std::to_string(i);
        frame.texture = tsrc->getTextureForMesh(name, &frame.texture_id);
    }
}

} // namespace

void prepareNodeDrawType(ContentFeatures& f)
{
    switch (f.drawtype) {
    case NDT_ALLFACES_OPTIONAL:
        f.drawtype = setting("new_style_leaves", true) ? NDT_ALLFACES : NDT_NORMAL;
        f.updateSolidness();
        break;
    case NDT_GLASSLIKE_FRAMED_OPTIONAL:
        f.drawtype = setting("connected_glass", false) ? NDT_GLASSLIKE_FRAMED : NDT_GLASSLIKE;
        f.updateSolidness();
        break;
    default:
        break;
    }
    // Liquid sources are drawn by the special mesher in the new style, else as cubes.
    if (f.drawtype == NDT_LIQUID)
        f.solidness = setting("new_style_water", false) ? 0 : 1;
    // A node box of fixed boxes is meshed as a mesh made from its boxes.
    f.mesh_from_nodebox = false;
    if (f.drawtype == NDT_NODEBOX && (f.node_box.type == NODEBOX_REGULAR || f.node_box.type == NODEBOX_FIXED) &&
        !f.node_box.fixed.empty()) {
        f.drawtype = NDT_MESH;
        f.mesh_from_nodebox = true;
    }
}

void fillNodeTiles(ContentFeatures& f, ITextureSource* tsrc)
{
    if (!tsrc)
        return;
    const bool liquid = f.drawtype == NDT_LIQUID || f.drawtype == NDT_FLOWINGLIQUID;
    for (int i = 0; i < CF_TILES; ++i)
        fillTile(f.tiles[i], f.tiledef[i], f, tsrc, liquid);
    for (int i = 0; i < CF_SPECIAL_COUNT; ++i)
        if (!f.tiledef_special[i].name.empty())
            fillTile(f.special_tiles[i], f.tiledef_special[i], f, tsrc, liquid);
}
