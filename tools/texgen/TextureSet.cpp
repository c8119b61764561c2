#include <cstdlib>
#include "TextureSet.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "render/Image.h"

namespace texgen {

namespace {

uint32_t hash(uint32_t x, uint32_t y, uint32_t salt)
{
    uint32_t h = x * 374761393u + y * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

uint32_t salt(const std::string& name)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : name)
        h = (h ^ c) * 16777619u;
    return h;
}

unsigned argb(int a, int r, int g, int b)
{
    auto clamp = [](int v) { return unsigned(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return (clamp(a) << 24) | (clamp(r) << 16) | (clamp(g) << 8) | clamp(b);
}

// -range..range of noise for a pixel.
int noise(const std::string& name, int x, int y, int range)
{
    return int(hash(uint32_t(x), uint32_t(y), salt(name)) % uint32_t(2 * range + 1)) - range;
}

// A picture's pixels (0xAARRGGBB, rows top first) with every fully transparent texel given the
// mean colour of the nearest texels that are not, still at alpha 0: filtering between a hole
// and its edge then blends towards the picture's own colour, never towards black or white.
std::vector<unsigned> picture(const std::string& name, int w, int h)
{
    std::vector<unsigned> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * w + x] = tilePixel(name, x, y);
    const std::vector<unsigned> drawn = px;
    auto visible = [&](int x, int y) { return (drawn[size_t(y) * w + x] >> 24) != 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (visible(x, y))
                continue;
            for (int ring = 1; ring < std::max(w, h); ++ring) {
                unsigned r = 0, g = 0, b = 0, n = 0;
                for (int ny = std::max(0, y - ring); ny <= std::min(h - 1, y + ring); ++ny)
                    for (int nx = std::max(0, x - ring); nx <= std::min(w - 1, x + ring); ++nx) {
                        if (std::max(std::abs(nx - x), std::abs(ny - y)) != ring || !visible(nx, ny))
                            continue;
                        const unsigned c = drawn[size_t(ny) * w + nx];
                        r += (c >> 16) & 0xFF;
                        g += (c >> 8) & 0xFF;
                        b += c & 0xFF;
                        ++n;
                    }
                if (n > 0) {
                    px[size_t(y) * w + x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
                    break;
                }
            }
        }
    return px;
}

std::string png(int w, int h, const std::string& name)
{
    const std::vector<unsigned> px = picture(name, w, h);
    std::vector<unsigned char> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned c = px[size_t(y) * w + x];
            unsigned char* p = &rgba[(size_t(y) * w + x) * 4];
            p[0] = (c >> 16) & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = c & 0xFF;
            p[3] = (c >> 24) & 0xFF;
        }
    e2d::Image image;
    std::vector<unsigned char> out;
    if (!image.initWithRawData(rgba.data(), w, h) || !image.encodePng(out))
        return "";
    return std::string(out.begin(), out.end());
}

// Each tile sits in the middle of a cell twice its size, its edge pixels repeated out to the
// cell's border, so that filtering at a frame's edge never reaches the next tile.
std::string atlasPng(const std::vector<std::string>& tiles)
{
    const int rows = int((tiles.size() + kAtlasColumns - 1) / kAtlasColumns);
    const int w = kAtlasColumns * kAtlasCell, h = rows * kAtlasCell;
    const int pad = (kAtlasCell - kTileSide) / 2;
    std::vector<unsigned char> rgba(size_t(w) * h * 4, 0);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int ox = int(i % kAtlasColumns) * kAtlasCell, oy = int(i / kAtlasColumns) * kAtlasCell;
        const std::vector<unsigned> px = picture(tiles[i], kTileSide, kTileSide);
        for (int y = 0; y < kAtlasCell; ++y)
            for (int x = 0; x < kAtlasCell; ++x) {
                const int tx = std::min(std::max(x - pad, 0), kTileSide - 1);
                const int ty = std::min(std::max(y - pad, 0), kTileSide - 1);
                const unsigned c = px[size_t(ty) * kTileSide + tx];
                unsigned char* p = &rgba[(size_t(oy + y) * w + ox + x) * 4];
                p[0] = (c >> 16) & 0xFF;
                p[1] = (c >> 8) & 0xFF;
                p[2] = c & 0xFF;
                p[3] = (c >> 24) & 0xFF;
            }
    }
    e2d::Image image;
    std::vector<unsigned char> out;
    if (!image.initWithRawData(rgba.data(), w, h) || !image.encodePng(out))
        return "";
    return std::string(out.begin(), out.end());
}

bool makeFolder(const std::string& path)
{
    std::string partial;
    for (size_t i = 0; i <= path.size(); ++i) {
        if ((i == path.size() || path[i] == '/') && !partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 &&
            errno != EEXIST)
            return false;
        if (i < path.size())
            partial.push_back(path[i]);
    }
    return true;
}

} // namespace

const std::vector<std::string>& atlasTiles()
{
    static const std::vector<std::string> tiles = {"default_stone.png", "default_dirt.png", "default_grass.png",
                                                   "default_sand.png",  "default_tree.png", "default_leaves.png",
                                                   "default_workbench.png", "default_magicbox.png"};
    return tiles;
}

const std::vector<std::string>& iconTiles()
{
    static const std::vector<std::string> tiles = {
        "default_stone.png",  "default_dirt.png",   "default_plank.png",   "default_brick.png",
        "default_lantern.png", "default_sword.png", "default_tool_stonepick.png", "default_gem_bound.png",
        "default_apple.png",  "shop_coins.png",     "shop_blueprint.png",  "default_helmet_gold.png"};
    return tiles;
}

unsigned tilePixel(const std::string& tile, int x, int y)
{
    const int n = noise(tile, x, y, 12);
    if (tile == "default_stone.png") {
        // Grey with darker cracks along a few rows.
        const int v = 128 + n + ((y % 5 == 0 && x % 7 < 4) ? -30 : 0);
        return argb(255, v, v, v + 4);
    }
    if (tile == "default_dirt.png")
        return argb(255, 134 + n, 96 + n, 67 + n / 2);
    if (tile == "default_grass.png")
        return argb(255, 70 + n, 160 + n, 50 + n / 2);
    if (tile == "default_sand.png")
        return argb(255, 222 + n / 2, 205 + n / 2, 150 + n);
    if (tile == "default_tree.png") {
        // Bark: darker vertical grooves.
        const int groove = (x % 4 == 0) ? -35 : 0;
        return argb(255, 110 + n + groove, 76 + n + groove, 44 + groove);
    }
    if (tile == "default_leaves.png") {
        // Leaves with holes the sky shows through.
        if (hash(uint32_t(x), uint32_t(y), 77) % 7 == 0)
            return argb(0, 0, 0, 0);
        return argb(255, 40 + n, 120 + n, 35 + n / 2);
    }
    if (tile == "default_torch.png") {
        // A stick two pixels wide in the middle, its top four rows a flame; clear around it.
        if (x < 7 || x > 8 || y < 3)
            return argb(0, 0, 0, 0);
        if (y < 7)
            return y < 5 ? argb(255, 255, 230, 90) : argb(255, 255, 150, 30);
        return argb(255, 100 + n / 2, 70 + n / 2, 35);
    }
    if (tile == "crack_anylength.png") {
        // Five stages, each a 16 x 16 square, more cracked the further down.
        const int stage = y / kTileSide;
        const int ly = y % kTileSide;
        const bool line = (x == ly) || (x + ly == 15 && stage >= 1) || (x == 8 && stage >= 2) ||
                          (ly == 8 && stage >= 3) || (hash(uint32_t(x), uint32_t(ly), 5) % 5 == 0 && stage >= 4);
        return line ? argb(200, 20, 20, 20) : argb(0, 0, 0, 0);
    }
    if (tile == "default_tool_stonepick.png") {
        // The pick held in the hand: a wooden handle from the lower left up to a stone head
        // across the top right, on a clear background.
        if (x + y == 15 && x >= 2 && x <= 12)
            return argb(255, 120 + n, 82 + n, 40);
        const bool head = (x - y == 9 && y <= 4) || (y - x == -9 && y <= 4) || (x >= 9 && x <= 15 && y + (15 - x) == 6) ||
                          (y >= 0 && y <= 2 && x >= 9 && x <= 14 && x + y >= 11 && x + y <= 13) ||
                          (std::abs(x - 12) + std::abs(y - 3) <= 2 && (x + y) >= 13 && (x + y) <= 17);
        if (head)
            return argb(255, 130 + n, 130 + n, 136 + n);
        return argb(0, 0, 0, 0);
    }
    if (tile == "default_helmet_iron.png" || tile == "default_helmet_gold.png") {
        // A helmet: a dome over the upper rows, a slit for the eyes, open below; iron or gold.
        const int dx = x - 8, dy = y - 9;
        const bool dome = dx * dx + dy * dy <= 42 && y <= 12 && y >= 3;
        if (!dome || (y == 8 && x >= 4 && x <= 11) || (y >= 10 && x >= 6 && x <= 9))
            return argb(0, 0, 0, 0);
        if (tile == "default_helmet_gold.png")
            return argb(255, 230 + n / 2, 180 + n, 60 + n);
        return argb(255, 150 + n, 156 + n, 168 + n);
    }
    if (tile == "default_jacket_leather.png") {
        // A leather jacket: a body with two sleeves and a lighter seam down the middle.
        const bool body = x >= 4 && x <= 11 && y >= 3 && y <= 14;
        const bool sleeves = y >= 3 && y <= 9 && ((x >= 1 && x <= 3) || (x >= 12 && x <= 14));
        const bool collar = y == 3 && x >= 7 && x <= 8;
        if (!(body || sleeves) || collar)
            return argb(0, 0, 0, 0);
        return x == 8 && body ? argb(255, 176 + n, 120 + n, 70) : argb(255, 130 + n, 80 + n, 40);
    }
    if (tile == "default_boots_leather.png") {
        // A pair of leather boots: two shafts over two feet pointing right.
        const bool shaft = y >= 3 && y <= 10 && ((x >= 2 && x <= 5) || (x >= 9 && x <= 12));
        const bool foot = y >= 11 && y <= 13 && ((x >= 2 && x <= 7) || (x >= 9 && x <= 14));
        if (!(shaft || foot))
            return argb(0, 0, 0, 0);
        return y == 13 ? argb(255, 70, 44, 24) : argb(255, 140 + n, 90 + n, 48);
    }
    if (tile == "default_shears.png") {
        // Shears: two blades crossing near the middle, red handles below.
        const bool bladeA = std::abs(x - y) <= 1 && y <= 9 && y >= 1;
        const bool bladeB = std::abs(x + y - 16) <= 1 && y <= 9 && y >= 1;
        if (bladeA || bladeB)
            return argb(255, 200 + n / 2, 204 + n / 2, 210);
        const bool ring = (std::abs(x - 4) + std::abs(y - 12) == 2) || (std::abs(x - 11) + std::abs(y - 12) == 2);
        return ring ? argb(255, 200, 40 + n, 40) : argb(0, 0, 0, 0);
    }
    if (tile == "default_gem_bound.png") {
        // A blue gem: a diamond shape with a lighter upper facet.
        const int d = std::abs(x - 8) + std::abs(y - 8);
        if (d > 6)
            return argb(0, 0, 0, 0);
        return y < 7 ? argb(255, 120, 190 + n, 255) : argb(255, 40, 90 + n, 210);
    }
    if (tile == "default_apple.png") {
        // A red apple with a brown stem.
        if (x == 8 && y >= 1 && y <= 3)
            return argb(255, 100, 70, 30);
        const int dx = x - 8, dy = y - 9;
        if (dx * dx + dy * dy > 30)
            return argb(0, 0, 0, 0);
        return argb(255, 200 + n, 30 + n, 30);
    }
    if (tile == "default_workbench.png") {
        // Planks with a darker frame and a saw and hammer mark on the top.
        const bool frame = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
        if (frame)
            return argb(255, 90, 60, 30);
        if ((y == 5 && x >= 3 && x <= 12) || (x == 10 && y >= 8 && y <= 12) || (y == 8 && x >= 8 && x <= 12))
            return argb(255, 70, 70, 80);
        const int seam = (y % 5 == 0) ? -25 : 0;
        return argb(255, 186 + n + seam, 140 + n + seam, 84 + seam);
    }
    if (tile == "default_plank.png") {
        // Three boards.
        if (y < 2 || y > 13)
            return argb(0, 0, 0, 0);
        const int seam = (y == 6 || y == 10) ? -40 : 0;
        return argb(255, 196 + n + seam, 150 + n + seam, 90 + seam);
    }
    if (tile == "default_stick.png") {
        // A stick from the lower left to the upper right.
        const int d = x + y - (kTileSide - 1);
        if (d < -1 || d > 1 || x < 2 || x > 13)
            return argb(0, 0, 0, 0);
        return argb(255, 130 + n, 90 + n, 50);
    }
    if (tile == "default_brick.png") {
        // Red bricks in a running bond.
        const bool mortar = y % 4 == 3 || (x + ((y / 4) % 2) * 4) % 8 == 7;
        return mortar ? argb(255, 200, 190, 170) : argb(255, 170 + n, 70 + n / 2, 50);
    }
    if (tile == "default_lantern.png") {
        // A lantern: a dark frame round a yellow glow, with a handle.
        if (y <= 2 && x >= 6 && x <= 9 && (y == 0 || x == 6 || x == 9))
            return argb(255, 60, 60, 70);
        if (y < 3 || y > 14 || x < 3 || x > 12)
            return argb(0, 0, 0, 0);
        if (x == 3 || x == 12 || y == 3 || y == 14)
            return argb(255, 60, 60, 70);
        return argb(255, 255, 210 + n / 2, 90 + n);
    }
    if (tile == "default_sword.png") {
        // A wooden sword pointing to the upper right, its hilt at the lower left.
        const int d = x + y - (kTileSide - 1);
        if ((x == 3 && y >= 10 && y <= 14) || (y == 12 && x >= 1 && x <= 5))
            return argb(255, 90, 60, 30);
        if (d < -1 || d > 1 || x < 4 || x > 14)
            return argb(0, 0, 0, 0);
        return argb(255, 210 + n, 175 + n, 110);
    }
    if (tile == "fastbuild_hut.png") {
        // A hut: a grey stone front under a brown roof, with a dark doorway.
        const int roof = std::abs(x - 8);
        if (y <= 6 && y >= 1 && roof <= y + 1)
            return argb(255, 150 + n, 90 + n, 40);
        if (y < 7 || y > 14 || x < 3 || x > 13)
            return argb(0, 0, 0, 0);
        if (x >= 7 && x <= 9 && y >= 10)
            return argb(255, 50, 35, 20);
        return argb(255, 135 + n, 135 + n, 140 + n);
    }
    if (tile == "default_magicbox.png") {
        // A violet chest with a gold band and a glowing star mark on every face.
        const bool frame = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
        if (frame || y == 7)
            return argb(255, 210, 170, 60);
        const int dx = std::abs(x - 8), dy = std::abs(y - 11);
        if (y > 7 && dx + dy <= 2)
            return argb(255, 255, 240, 170);
        return argb(255, 90 + n, 50 + n / 2, 140 + n);
    }
    if (tile == "magic_ember.png" || tile == "magic_dew.png" || tile == "magic_charm.png") {
        // A round drop: an ember red, dew blue, the charm gold with a darker ring.
        const int dx = x - 8, dy = y - 8, d = dx * dx + dy * dy;
        if (d > 36)
            return argb(0, 0, 0, 0);
        if (tile == "magic_ember.png")
            return argb(255, 230 + n / 2, 90 + 20 * (d < 9) + n, 40);
        if (tile == "magic_dew.png")
            return argb(255, 90 + n, 170 + n, 240);
        return d > 20 && d <= 36 ? argb(255, 170, 120, 30) : argb(255, 250, 205 + n, 90);
    }
    if (tile == "magic_rune.png") {
        // A grey stone tablet with a green rune cut into it.
        if (x < 3 || x > 12 || y < 2 || y > 13)
            return argb(0, 0, 0, 0);
        if ((x == 7 && y >= 4 && y <= 11) || (y == 6 && x >= 5 && x <= 9) || (x - y == 2 && x >= 8 && x <= 10))
            return argb(255, 80, 230, 120);
        return argb(255, 120 + n, 120 + n, 128 + n);
    }
    if (tile == "magic_unknow.png") {
        // A white question mark on a violet disc.
        const int dx = x - 8, dy = y - 8;
        if (dx * dx + dy * dy > 56)
            return argb(0, 0, 0, 0);
        const bool hook = (y == 3 && x >= 6 && x <= 10) || (x == 11 && y >= 4 && y <= 6) || (y == 7 && x >= 8 && x <= 10) ||
                          (x == 8 && y >= 8 && y <= 10) || (x == 5 && y == 4);
        if (hook || (x == 8 && y == 12))
            return argb(255, 255, 255, 255);
        return argb(255, 110 + n, 60, 170 + n);
    }
    if (tile == "shop_coins.png") {
        // A stack of three gold coins.
        for (int c = 0; c < 3; ++c) {
            const int cx = 5 + c * 3, cy = 11 - c * 3;
            const int dx = x - cx, dy = y - cy;
            if (dx * dx + dy * dy * 4 <= 16)
                return dx * dx + dy * dy * 4 >= 10 ? argb(255, 170, 120, 20) : argb(255, 250, 205, 60 + n);
        }
        return argb(0, 0, 0, 0);
    }
    if (tile == "shop_blueprint.png") {
        // A rolled-out blue sheet with a white house drawn on it.
        if (x < 1 || x > 14 || y < 2 || y > 13)
            return argb(0, 0, 0, 0);
        const bool roof = y >= 4 && y <= 7 && std::abs(x - 8) <= y - 3 && std::abs(x - 8) >= y - 4;
        const bool walls = (y >= 7 && y <= 11 && (x == 4 || x == 12)) || (y == 11 && x >= 4 && x <= 12);
        return roof || walls ? argb(255, 235, 240, 255) : argb(255, 40, 90 + n, 170 + n);
    }
    if (tile == "default_pick_iron.png") {
        // An iron pick: the stone pick's handle and a blue-grey head.
        const unsigned pick = tilePixel("default_tool_stonepick.png", x, y);
        if (x + y == 15 && x >= 2 && x <= 12)
            return pick;
        return (pick >> 24) != 0 ? argb(255, 150 + n, 165 + n, 190 + n) : pick;
    }
    if (tile == "default_sword_steel.png") {
        // The sword's shape with a steel blade.
        const unsigned sword = tilePixel("default_sword.png", x, y);
        const int d = x + y - (kTileSide - 1);
        return (sword >> 24) != 0 && d >= -1 && d <= 1 && x >= 4 ? argb(255, 200 + n, 210 + n, 225) : sword;
    }
    if (tile == "default_stone_ruby.png" || tile == "default_stone_emerald.png") {
        // A cut stone: a diamond with a lighter upper facet, red or green.
        if (std::abs(x - 8) + std::abs(y - 8) > 6)
            return argb(0, 0, 0, 0);
        const bool ruby = tile == "default_stone_ruby.png";
        const int light = y < 7 ? 70 : 0;
        return ruby ? argb(255, 200 + n / 2, 30 + light, 50 + light) : argb(255, 30 + light, 170 + n, 70 + light);
    }
    if (tile == "default_battery.png") {
        // A battery standing up: a grey can with a copper cap and a yellow band.
        if (x < 5 || x > 10 || y < 2 || y > 14)
            return y == 1 && x >= 7 && x <= 8 ? argb(255, 200, 120, 60) : argb(0, 0, 0, 0);
        if (y >= 7 && y <= 9)
            return argb(255, 240, 200 + n / 2, 40);
        return argb(255, 80 + n, 84 + n, 92 + n);
    }
    if (tile == "halo.png") {
        const bool edge = x == 0 || y == 0 || x == kTileSide - 1 || y == kTileSide - 1;
        return edge ? argb(255, 255, 255, 255) : argb(0, 0, 0, 0);
    }
    return argb(255, 255, 0, 255);
}

std::string atlasPlist(const std::vector<std::string>& tiles, int atlasWidth, int atlasHeight)
{
    return atlasPlist(tiles, atlasWidth, atlasHeight, "modtexpak.png");
}

std::string atlasPlist(const std::vector<std::string>& tiles, int atlasWidth, int atlasHeight,
                       const std::string& textureName)
{
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       "<plist version=\"1.0\">\n<dict>\n";
    // The client recognises an atlas sheet by "frames" at byte 197: indent the first key so
    // that it lands there.
    const size_t keyAt = 197 - std::strlen("<key>");
    if (head.size() < keyAt)
        head.append(keyAt - head.size(), ' ');
    std::string out = head + "<key>frames</key>\n<dict>\n";
    char buf[1024];
    const int pad = (kAtlasCell - kTileSide) / 2;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int x = int(i % kAtlasColumns) * kAtlasCell + pad, y = int(i / kAtlasColumns) * kAtlasCell + pad;
        std::snprintf(buf, sizeof(buf),
                      "<key>%s</key>\n<dict>\n<key>frame</key>\n<string>{{%d,%d},{%d,%d}}</string>\n"
                      "<key>offset</key>\n<string>{0,0}</string>\n<key>rotated</key>\n<false/>\n"
                      "<key>sourceColorRect</key>\n<string>{{0,0},{%d,%d}}</string>\n"
                      "<key>sourceSize</key>\n<string>{%d,%d}</string>\n</dict>\n",
                      tiles[i].c_str(), x, y, kTileSide, kTileSide, kTileSide, kTileSide, kTileSide, kTileSide);
        out += buf;
    }
    std::snprintf(buf, sizeof(buf),
                  "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key>\n<integer>2</integer>\n"
                  "<key>realTextureFileName</key>\n<string>%s</string>\n"
                  "<key>size</key>\n<string>{%d,%d}</string>\n"
                  "<key>textureFileName</key>\n<string>%s</string>\n</dict>\n</dict>\n</plist>\n",
                  textureName.c_str(), atlasWidth, atlasHeight, textureName.c_str());
    out += buf;
    return out;
}

std::vector<TextureFile> makeTextureSet()
{
    std::vector<TextureFile> files;
    for (const std::string& tile : atlasTiles())
        files.push_back({tile, png(kTileSide, kTileSide, tile)});
    files.push_back({"crack_anylength.png", png(kTileSide, kTileSide * 5, "crack_anylength.png")});
    files.push_back({"halo.png", png(kTileSide, kTileSide, "halo.png")});
    files.push_back({"default_tool_stonepick.png", png(kTileSide, kTileSide, "default_tool_stonepick.png")});
    files.push_back({"default_torch.png", png(kTileSide, kTileSide, "default_torch.png")});
    // The bag's items besides the nodes and the pick: armour, a stacking tool, a bound gem
    // and food the family takes; the character sheet's gear; what the workbench makes; the hut
    // kit; the magic items, the magic box's charm and the picture of an unknown output.
    for (const char* item : {"default_helmet_iron.png", "default_shears.png", "default_gem_bound.png", "default_apple.png",
                             "default_helmet_gold.png", "default_jacket_leather.png", "default_boots_leather.png",
                             "default_plank.png", "default_stick.png", "default_brick.png", "default_lantern.png",
                             "default_sword.png", "fastbuild_hut.png", "magic_ember.png", "magic_dew.png",
                             "magic_rune.png", "magic_charm.png", "magic_unknow.png", "default_pick_iron.png",
                             "default_sword_steel.png", "default_stone_ruby.png", "default_stone_emerald.png",
                             "default_battery.png"})
        files.push_back({item, png(kTileSide, kTileSide, item)});
    const int rows = int((atlasTiles().size() + kAtlasColumns - 1) / kAtlasColumns);
    files.push_back({"modtexpak.png", atlasPng(atlasTiles())});
    files.push_back({"modtexpak.plist", atlasPlist(atlasTiles(), kAtlasColumns * kAtlasCell, rows * kAtlasCell)});
    // The item icons as a sheet of sprite frames (the shop and the tooltip draw only those).
    const int iconRows = int((iconTiles().size() + kAtlasColumns - 1) / kAtlasColumns);
    files.push_back({"itemicons.png", atlasPng(iconTiles())});
    files.push_back({"itemicons.plist",
                     atlasPlist(iconTiles(), kAtlasColumns * kAtlasCell, iconRows * kAtlasCell, "itemicons.png")});
    return files;
}

bool writeTextureSet(const std::string& folder, std::string& error)
{
    if (!makeFolder(folder)) {
        error = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    for (const TextureFile& file : makeTextureSet()) {
        if (file.bytes.empty()) {
            error = "could not encode " + file.name;
            return false;
        }
        const std::string path = folder + "/" + file.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.bytes.data(), std::streamsize(file.bytes.size()));
        if (!out) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

} // namespace texgen
