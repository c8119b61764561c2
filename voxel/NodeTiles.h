#pragma once
// Preparing node definitions for the block meshers once the textures exist: the optional
// draw types become their chosen forms, node boxes that can be meshes become mesh nodes, and
// every face and special tile gets its texture, atlas rectangle, material and animation
// frames from the texture source.
#include "ContentFeatures.h"

class ITextureSource;

// Settings read: "new_style_leaves", "connected_glass", "new_style_water".
void prepareNodeDrawType(ContentFeatures& f);
// Fills f.tiles and f.special_tiles (needs the texture source's main thread).
void fillNodeTiles(ContentFeatures& f, ITextureSource* tsrc);
