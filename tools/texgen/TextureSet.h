#pragma once
// The texture set of the dev server's world, made from code: a distinct 16 x 16 picture for
// each node kind (stone, dirt, grass, sand, tree, leaves), the pick the player holds, the
// crack strip and the highlight halo the world view asks for, the block atlas "modtexpak.png" holding the node pictures
// (each in a cell of its own with its edges repeated around it, so that filtering never
// bleeds one tile into the next; the atlas stays a power of two on each side), and
// its sprite-sheet list "modtexpak.plist" in the form the client takes as the atlas (property
// list format 2, its "frames" key starting at byte 197 of the file). Every fully transparent
// texel of a picture carries the colour of its nearest visible texels, so filtering at a hole's
// edge (a leaf's, the torch's) blends towards the picture's colour instead of a halo.
#include <string>
#include <vector>

namespace texgen {

struct TextureFile {
    std::string name;
    std::string bytes;
};

// The pixel colour (0xAARRGGBB) of a tile at (x, y); the same every time.
unsigned tilePixel(const std::string& tile, int x, int y);
// The node pictures in the atlas, in atlas order.
const std::vector<std::string>& atlasTiles();
// The item icons of the sheet "itemicons.png" / "itemicons.plist", whose frames the client
// loads under these names.
const std::vector<std::string>& iconTiles();
constexpr int kTileSide = 16;
// Atlas cells: a tile in the middle of a 32 x 32 cell, its edges repeated around it.
constexpr int kAtlasCell = 32;
constexpr int kAtlasColumns = 4;

// Every file of the set, PNGs encoded.
std::vector<TextureFile> makeTextureSet();
// The atlas sheet for the given tiles on an atlas of that size (of "modtexpak.png", or of the
// named picture).
std::string atlasPlist(const std::vector<std::string>& tiles, int atlasWidth, int atlasHeight);
std::string atlasPlist(const std::vector<std::string>& tiles, int atlasWidth, int atlasHeight,
                       const std::string& textureName);
// Writes the set into a folder (made when missing); false with the reason in `error`.
bool writeTextureSet(const std::string& folder, std::string& error);

} // namespace texgen
