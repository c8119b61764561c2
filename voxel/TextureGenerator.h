#pragma once
// The texture name language: how a texture name becomes an image.
//
// A name is a chain of parts joined by "^", applied left to right onto the image built so
// far; a part in parentheses is a whole name of its own whose image is laid over the image so
// far. A plain part is a source image (read through the texture source's image cache, scaled
// up to power-of-two sides where the GL needs them) laid over the image so far with its alpha;
// the first part is the base. A source image that cannot be read becomes a 1x1 image of a
// random colour (logged). Parts that start with "[" are modifiers of the image so far:
//
//   [crack:N:P         the crack picture "crack_anylength.png" (a vertical strip of crack
//   [cracko:N:P        stages, one per square) at stage P drawn over each of the N vertical
//                      frames of the image; "cracko" draws it only over visible pixels.
//   [autoupscaleformesh  scales a small image up by a whole factor (nearest neighbour) until
//                      both sides reach the setting "texture_min_size".
//   [brighten          moves every colour channel halfway to white.
//   [verticalframe:N:I keeps frame I of N stacked vertical frames.
//   [inventorycube{T{L{R  an isometric cube from three names (in each, "&" stands for "^"):
//                      T on top, L on the left face (darker), R on the right face (darkest).
//   [colorize:C[:R]    blends every pixel's colour toward C ("#RGB", "#RRGGBB", "#RRGGBBAA" or
//                      a colour name) by R of 255, by C's alpha without R; R "alpha" blends by
//                      each pixel's own alpha. The pixel's alpha stays.
//   [mask:NAME         keeps of each pixel only the bits the same pixel of NAME has.
//   [noalpha           makes every pixel opaque.
//   [makealpha:R,G,B   makes the pixels of that colour fully transparent.
//   [transformT        rotates or flips: T is 0..7 or I, R90, R180, R270, FX, FXR90, FY, FYR90.
//   [lowpart:P:NAME    lays the lowest P percent of NAME's image over the image.
//   [combine:WxH:X,Y=NAME:...  a W x H image with each NAME placed at X,Y.
//
// Any other modifier is logged as invalid and leaves the image unchanged. Names come from the
// server: images are at most 4096 pixels on a side and 4M pixels in all, nesting is bounded,
// and a name that would touch more than 64M pixels in all gives no image.
//
// Threads: the main (GL) thread, which owns the driver and the image cache.
#include <functional>
#include <random>
#include <string>

#include <dimension2d.h>

#include "irr_v3d.h"

namespace irr {
namespace video {
class IImage;
class IVideoDriver;
} // namespace video
} // namespace irr

struct TextureGenContext {
    irr::video::IVideoDriver* driver = nullptr;
    // A source image by name with one reference for the caller, or null.
    std::function<irr::video::IImage*(const std::string&)> loadSource;
    // The GL takes textures of any size (no scaling up to powers of two).
    bool npot = false;
    std::minstd_rand rng{1};
    // Nesting of the name being made (groups and the names inside modifiers).
    static constexpr int kMaxDepth = 16;
    int depth = 0;
    // Pixels a name may still touch: every part costs the area of the image it works on, so
    // a hostile name cannot keep the main thread busy for long.
    long long budget = 64ll * 1024 * 1024;
};

// The image of a whole name with one reference for the caller, or null.
irr::video::IImage* generateImage(const std::string& name, TextureGenContext& ctx);
// Applies one part to `base` (which may be null before the first part). False when the part
// cannot be made at all; the base may then be partly changed.
bool generateImagePart(const std::string& part, irr::video::IImage*& base, TextureGenContext& ctx);

// The image scaled up to power-of-two sides unless `npot`; hands back the same image (its
// reference moved) or a new one (the given reference dropped).
irr::video::IImage* Align2Npot2(irr::video::IImage* image, irr::video::IVideoDriver* driver, bool npot);
// The path of an image name under a folder ("" when the folder has no such file).
std::string getImagePath(const std::string& path);
void brighten(irr::video::IImage* image);
// Transform numbers: 0 none, 1..3 rotations by 90, 180, 270 degrees, 4 flip x, 5 flip x then
// rotate 90, 6 flip y, 7 flip y then rotate 90; -1 for an unknown text.
int parseImageTransform(const std::string& text);
irr::core::dimension2d<u32> imageTransformDimension(u32 transform, irr::core::dimension2d<u32> dim);
void imageTransform(u32 transform, irr::video::IImage* src, irr::video::IImage* dst);
