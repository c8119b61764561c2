/*
 * Builds an image from a name that works like a small program: parts joined by "^" run from left
 * to right on one image, base. generateImage splits the name, charges the work to ctx.budget and
 * hands plain parts to generateImagePart, which lays a source picture over base or runs a modifier
 * starting with "[". Modifiers that take other pictures call generateImage again with the same
 * ctx, so depth and budget span the whole tree. The running generateImage owns base; helpers that
 * swap it drop the old image. A part returning false gives up the whole image.
 */
#include "TextureGenerator.h"

#include <irrlicht.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Settings.h"
#include "log.h"
#include "platform/FileUtils.h"

using namespace irr;

namespace {

bool startsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

bool endsWith(const std::string& s, const std::string& suffix)
{
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

// Reads the leading number, so "12x" gives 12, and text without one gives the fallback. Holding
// the result within 1048576 either way keeps later sums, such as a position plus a pixel offset,
// inside an int.
int toInt(const std::string& s, int fallback = 0)
{
    if (s.empty())
        return fallback;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str())
        return fallback;
    return static_cast<int>(std::max<long>(std::min<long>(v, 1 << 20), -(1 << 20)));
}

// Sides and areas larger than these are refused: names come from the server.
const u32 kMaxSide = 4096;
const u64 kMaxArea = 4096 * 1024;

// Refuses an empty size, a side above 4096 or more than 4194304 pixels: 2048 by 2048 just passes,
// 4096 by 2048 does not. The product is taken in 64 bits so that it cannot wrap. The image starts
// fully transparent, which the canvas of a combine and the corners of the cube rely on. The caller
// owns the result and has to expect null.
video::IImage* newImage(video::IVideoDriver* driver, core::dimension2d<u32> dim)
{
    if (dim.Width == 0 || dim.Height == 0 || dim.Width > kMaxSide || dim.Height > kMaxSide ||
        u64(dim.Width) * dim.Height > kMaxArea)
        return nullptr;
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, dim);
    if (image)
        image->fill(video::SColor(0, 0, 0, 0));
    return image;
}

video::IImage* copyImage(video::IVideoDriver* driver, video::IImage* src)
{
    video::IImage* out = newImage(driver, src->getDimension());
    if (out)
        src->copyTo(out);
    return out;
}

video::IImage* scaledCopy(video::IVideoDriver* driver, video::IImage* src, core::dimension2d<u32> dim)
{
    video::IImage* out = newImage(driver, dim);
    if (!out)
        return nullptr;
    if (src->getDimension() == dim)
        src->copyTo(out);
    else
        src->copyToScaling(out);
    return out;
}

// Lays src over dst with src's alpha; src covers dst's whole size when scale is set, else it
// is placed at (x, y) as it is. With overlay, only pixels of dst that are not fully
// transparent are drawn over.
void blend(video::IImage* src, video::IImage* dst, int x, int y, bool overlay = false)
{
    const core::dimension2d<u32> sd = src->getDimension();
    const core::dimension2d<u32> dd = dst->getDimension();
    for (u32 sy = 0; sy < sd.Height; ++sy) {
        // Source pixels that fall outside dst are skipped, so x and y may be negative or lie
        // beyond the edge.
        const int ty = y + int(sy);
        if (ty < 0 || ty >= int(dd.Height))
            continue;
        for (u32 sx = 0; sx < sd.Width; ++sx) {
            const int tx = x + int(sx);
            if (tx < 0 || tx >= int(dd.Width))
                continue;
            const video::SColor s = src->getPixel(sx, sy);
            const video::SColor d = dst->getPixel(tx, ty);
            if (overlay && d.getAlpha() == 0)
                continue;
            const u32 a = s.getAlpha();
            if (a == 0)
                continue;
            if (a == 255) {
                dst->setPixel(tx, ty, overlay ? video::SColor(d.getAlpha(), s.getRed(), s.getGreen(), s.getBlue()) : s);
                continue;
            }
            // With a = 128, a top value of 200 over 100 gives (200 * 128 + 100 * 127) / 255 = 150.
            // Without overlay, alpha 128 over 100 gives 128 + 49 = 177; with it dst keeps its
            // alpha, so the drawing takes the outline of what was there.
            auto mix = [a](u32 top, u32 bottom) { return (top * a + bottom * (255 - a)) / 255; };
            const u32 outA = overlay ? d.getAlpha() : std::min<u32>(255, a + d.getAlpha() * (255 - a) / 255);
            dst->setPixel(tx, ty, video::SColor(outA, mix(s.getRed(), d.getRed()), mix(s.getGreen(), d.getGreen()),
                                                mix(s.getBlue(), d.getBlue())));
        }
    }
}

// Lays src over the whole of dst, scaled to dst's size.
void blendScaled(video::IVideoDriver* driver, video::IImage* src, video::IImage* dst, bool overlay = false)
{
    if (src->getDimension() == dst->getDimension()) {
        blend(src, dst, 0, 0, overlay);
        return;
    }
    if (video::IImage* scaled = scaledCopy(driver, src, dst->getDimension())) {
        blend(scaled, dst, 0, 0, overlay);
        scaled->drop();
    }
}

// The first character is cut off unseen, so the caller must have found the "#". Short forms double
// their digits: "#f80" becomes ff8800, which is red 255, green 136, blue 0. Eight digits, or four
// doubled, carry alpha last; otherwise alpha is 255. On failure out stays untouched.
bool parseHexColor(const std::string& text, video::SColor& out)
{
    std::string hex = text.substr(1);
    // strtoul would accept a leading sign or blank and stop quietly at a stray letter, so such
    // text is refused first.
    if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    if (hex.size() == 3 || hex.size() == 4) {
        std::string wide;
        for (char c : hex) {
            wide.push_back(c);
            wide.push_back(c);
        }
        hex = wide;
    }
    if (hex.size() != 6 && hex.size() != 8)
        return false;
    const unsigned long v = std::strtoul(hex.c_str(), nullptr, 16);
    if (hex.size() == 6)
        out = video::SColor(255, (v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    else
        out = video::SColor(v & 0xFF, (v >> 24) & 0xFF, (v >> 16) & 0xFF, (v >> 8) & 0xFF);
    return true;
}

bool parseColor(const std::string& text, video::SColor& out)
{
    if (!text.empty() && text[0] == '#')
        return parseHexColor(text, out);
    static const struct {
        const char* name;
        u32 argb;
    } named[] = {
        {"white", 0xFFFFFFFF}, {"black", 0xFF000000}, {"red", 0xFFFF0000},     {"green", 0xFF008000},
        {"lime", 0xFF00FF00},  {"blue", 0xFF0000FF},  {"yellow", 0xFFFFFF00},  {"cyan", 0xFF00FFFF},
        {"magenta", 0xFFFF00FF}, {"orange", 0xFFFFA500}, {"brown", 0xFFA52A2A}, {"grey", 0xFF808080},
        {"gray", 0xFF808080},  {"pink", 0xFFFFC0CB},  {"purple", 0xFF800080},  {"violet", 0xFFEE82EE},
    };
    for (const auto& entry : named) {
        if (text == entry.name) {
            out = video::SColor(entry.argb);
            return true;
        }
    }
    return false;
}

// ratio is the share of the new colour out of 255; a negative one takes the pixel's own alpha as
// the share. It must not exceed 255, or the unsigned 255 - r wraps. With 51, a value of 100 moving
// toward 200 becomes (200 * 51 + 100 * 204) / 255 = 120.
void colorize(video::IImage* image, video::SColor color, int ratio)
{
    const core::dimension2d<u32> dim = image->getDimension();
    for (u32 y = 0; y < dim.Height; ++y) {
        for (u32 x = 0; x < dim.Width; ++x) {
            const video::SColor c = image->getPixel(x, y);
            const u32 r = ratio < 0 ? c.getAlpha() : u32(ratio);
            auto mix = [r](u32 to, u32 from) { return (to * r + from * (255 - r)) / 255; };
            image->setPixel(x, y, video::SColor(c.getAlpha(), mix(color.getRed(), c.getRed()),
                                                mix(color.getGreen(), c.getGreen()), mix(color.getBlue(), c.getBlue())));
        }
    }
}

// The isometric cube of three face images, each scaled to the same square first.
video::IImage* drawInventoryCube(video::IVideoDriver* driver, video::IImage* top, video::IImage* left,
                                 video::IImage* right)
{
    u32 side = 16;
    for (video::IImage* img : {top, left, right})
        side = std::max(side, std::max(img->getDimension().Width, img->getDimension().Height));
    side = std::min<u32>(side, 256);
    const float n = float(side);
    video::IImage* out = newImage(driver, core::dimension2d<u32>(side, side));
    if (!out)
        return nullptr;
    struct Face {
        video::IImage* image;
        core::vector2df origin, ea, eb;
        float shade;
    };
    // For n = 16 the three faces meet at C (8, 8), with L (0, 4), R (16, 4), BL (0, 12) and B (8,
    // 16) around it. A face is a parallelogram: ea runs along its picture's width, eb along its
    // height. The top picture therefore has its first pixel at C and its width toward R.
    const core::vector2df C(n / 2, n / 2), L(0, n / 4), R(n, n / 4), BL(0, 3 * n / 4), B(n / 2, n);
    const Face faces[3] = {
        {top, C, R - C, L - C, 1.0f},
        {left, L, C - L, BL - L, 0.836f},
        {right, C, R - C, B - C, 0.631f},
    };
    for (u32 py = 0; py < side; ++py) {
        for (u32 px = 0; px < side; ++px) {
            const core::vector2df p(px + 0.5f, py + 0.5f);
            for (const Face& f : faces) {
                // p = origin + a * ea + b * eb, solved for a and b.
                const core::vector2df d = p - f.origin;
                // For n = 16 and pixel (8, 4), p is (8.5, 4.5) and d from C is (0.5, -3.5). In the
                // top face det is -64, a is 30 / 64 and b is 26 / 64, so a 16 by 16 picture is
                // read at (7, 6).
                const float det = f.ea.X * f.eb.Y - f.ea.Y * f.eb.X;
                const float a = (d.X * f.eb.Y - d.Y * f.eb.X) / det;
                const float b = (f.ea.X * d.Y - f.ea.Y * d.X) / det;
                // The half-open ranges keep a point on a shared edge from counting as the end of
                // one face and the start of the next. Pixels in no face stay transparent.
                if (a < 0 || a >= 1 || b < 0 || b >= 1)
                    continue;
                const core::dimension2d<u32> td = f.image->getDimension();
                const video::SColor c = f.image->getPixel(std::min<u32>(u32(a * td.Width), td.Width - 1),
                                                          std::min<u32>(u32(b * td.Height), td.Height - 1));
                out->setPixel(px, py, video::SColor(c.getAlpha(), u32(c.getRed() * f.shade),
                                                    u32(c.getGreen() * f.shade), u32(c.getBlue() * f.shade)));
                break;
            }
        }
    }
    return out;
}

// Replaces base by a new image (dropping the old one).
void replace(video::IImage*& base, video::IImage* next)
{
    // A null next, as newImage gives for a refused size, leaves base as it was; otherwise base
    // takes over the reference that next came with.
    if (!next)
        return;
    if (base)
        base->drop();
    base = next;
}

// Reads "[crack:frames:progression"; the "[cracko" form draws only where base is not fully
// transparent. Without a base or a crack picture the part is skipped and still counts as done.
bool applyCrack(const std::string& part, video::IImage*& base, TextureGenContext& ctx)
{
    if (!base)
        return true;
    const bool overlay = startsWith(part, "[cracko");
    const std::vector<std::string> args = split(part, ':');
    const int frames = std::max(1, toInt(args.size() > 1 ? args[1] : "", 1));
    const int progression = toInt(args.size() > 2 ? args[2] : "", 0);
    video::IImage* crack = ctx.loadSource ? ctx.loadSource("crack_anylength.png") : nullptr;
    if (!crack)
        return true;
    const core::dimension2d<u32> cd = crack->getDimension();
    const core::dimension2d<u32> bd = base->getDimension();
    // The crack picture is a column of square stages: 16 by 80 holds 5, and a progression of 7 is
    // then held at the last, stage 4.
    const int stages = cd.Width ? int(cd.Height / cd.Width) : 0;
    // base may itself be a column of frames, and the same stage is drawn on each. A height of 64
    // with 4 frames puts it at rows 0, 16, 32 and 48. More frames than rows give a height of 0 and
    // draw nothing, which also bounds the loop below by the height of base.
    const u32 frameH = bd.Height / u32(frames);
    if (stages > 0 && progression >= 0 && frameH > 0) {
        const int stage = std::min(progression, stages - 1);
        video::IImage* stageImg = newImage(ctx.driver, core::dimension2d<u32>(cd.Width, cd.Width));
        if (stageImg) {
            crack->copyTo(stageImg, core::position2d<s32>(0, 0),
                          core::rect<s32>(0, stage * s32(cd.Width), cd.Width, (stage + 1) * s32(cd.Width)));
            video::IImage* scaled = scaledCopy(ctx.driver, stageImg, core::dimension2d<u32>(bd.Width, frameH));
            if (scaled) {
                for (int f = 0; f < frames; ++f)
                    blend(scaled, base, 0, int(frameH) * f, overlay);
                scaled->drop();
            }
            stageImg->drop();
        }
    }
    crack->drop();
    return true;
}

bool applyAutoUpscale(video::IImage*& base, TextureGenContext& ctx)
{
    if (!base)
        return true;
    const u32 minSize = g_settings ? g_settings->getU16("texture_min_size") : 64;
    const core::dimension2d<u32> dim = base->getDimension();
    const u32 smaller = std::min(dim.Width, dim.Height);
    if (smaller == 0 || smaller >= minSize)
        return true;
    // Rounds up so that the smaller side reaches minSize: 24 with a minimum of 64 gives (64 + 23)
    // / 24 = 3, hence 72. A whole factor turns a pixel into an even square block.
    const u32 scale = (minSize + smaller - 1) / smaller;
    const core::dimension2d<u32> to(dim.Width * scale, dim.Height * scale);
    video::IImage* out = newImage(ctx.driver, to);
    if (!out)
        return true;
    for (u32 y = 0; y < to.Height; ++y)
        for (u32 x = 0; x < to.Width; ++x)
            out->setPixel(x, y, base->getPixel(x / scale, y / scale));
    replace(base, out);
    return true;
}

bool applyVerticalFrame(const std::string& part, video::IImage*& base, TextureGenContext& ctx)
{
    if (!base)
        return true;
    const std::vector<std::string> args = split(part, ':');
    const int count = toInt(args.size() > 1 ? args[1] : "", 0);
    const int index = toInt(args.size() > 2 ? args[2] : "", 0);
    const core::dimension2d<u32> dim = base->getDimension();
    if (count <= 0 || index < 0 || index >= count || dim.Height < u32(count))
        return true;
    // "[verticalframe:4:2" on a 16 by 64 picture keeps rows 32 to 47. The check above makes h at
    // least 1. Rows left over by the division, such as the last 2 of 70 with 4 frames, belong to
    // no frame.
    const u32 h = dim.Height / u32(count);
    video::IImage* out = newImage(ctx.driver, core::dimension2d<u32>(dim.Width, h));
    if (!out)
        return true;
    base->copyTo(out, core::position2d<s32>(0, 0), core::rect<s32>(0, index * s32(h), dim.Width, (index + 1) * s32(h)));
    replace(base, out);
    return true;
}

bool applyInventoryCube(const std::string& part, video::IImage*& base, TextureGenContext& ctx)
{
    std::vector<std::string> names = split(part.substr(std::char_traits<char>::length("[inventorycube")), '{');
    // The text after the prefix starts with "{", so "[inventorycube{a.png{b.png{c.png" splits into
    // an empty string and the names of the top, left and right faces.
    if (names.size() != 4 || !names[0].empty()) {
        errorstream << "generateImagePart(): Invalid inventorycube \"" << part << "\"" << std::endl;
        return false;
    }
    video::IImage* faces[3] = {nullptr, nullptr, nullptr};
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        std::string name = names[i + 1];
        // Outside parentheses a "^" would have split the part before it came here, so face names
        // write "&" instead: "a.png&[brighten" is built as "a.png^[brighten".
        std::replace(name.begin(), name.end(), '&', '^');
        faces[i] = generateImage(name, ctx);
        ok = ok && faces[i];
    }
    if (ok)
        replace(base, drawInventoryCube(ctx.driver, faces[0], faces[1], faces[2]));
    for (video::IImage* f : faces)
        if (f)
            f->drop();
    return ok;
}

bool applyColorize(const std::string& part, video::IImage*& base)
{
    if (!base)
        return true;
    const std::vector<std::string> args = split(part, ':');
    video::SColor color;
    if (args.size() < 2 || !parseColor(args[1], color)) {
        errorstream << "generateImagePart(): Invalid colorize \"" << part << "\"" << std::endl;
        return true;
    }
    int ratio = int(color.getAlpha());
    // Without a third field the colour's own alpha is the ratio, 64 for "#ff000040". The word
    // "alpha" becomes -1, which makes colorize go by the alpha of the pixels. Text that is no
    // number falls back to the colour's alpha.
    if (args.size() > 2)
        ratio = args[2] == "alpha" ? -1 : std::max(0, std::min(255, toInt(args[2], ratio)));
    colorize(base, color, ratio);
    return true;
}

bool applyMask(const std::string& part, video::IImage*& base, TextureGenContext& ctx)
{
    if (!base)
        return true;
    // The rest is taken whole instead of being split at ":", so the mask's name may hold modifiers
    // with fields of their own.
    const std::string name = part.substr(std::char_traits<char>::length("[mask:"));
    video::IImage* mask = generateImage(name, ctx);
    if (!mask)
        return true;
    video::IImage* scaled = scaledCopy(ctx.driver, mask, base->getDimension());
    mask->drop();
    if (!scaled)
        return true;
    const core::dimension2d<u32> dim = base->getDimension();
    // The bitwise and covers alpha and colours alike: opaque white in the mask keeps a pixel and
    // all zero clears it. Values in between cut bits and do not scale, so 200 with 100 gives 64.
    for (u32 y = 0; y < dim.Height; ++y)
        for (u32 x = 0; x < dim.Width; ++x)
            base->setPixel(x, y, video::SColor(base->getPixel(x, y).color & scaled->getPixel(x, y).color));
    scaled->drop();
    return true;
}

bool applyMakeAlpha(const std::string& part, video::IImage*& base)
{
    if (!base)
        return true;
    const std::vector<std::string> rgb = split(part.substr(std::char_traits<char>::length("[makealpha:")), ',');
    if (rgb.size() != 3)
        return true;
    // The numbers are not clamped: 256 or -1 equals no channel value, so such a colour matches
    // nothing.
    const u32 r = toInt(rgb[0]), g = toInt(rgb[1]), b = toInt(rgb[2]);
    const core::dimension2d<u32> dim = base->getDimension();
    for (u32 y = 0; y < dim.Height; ++y) {
        for (u32 x = 0; x < dim.Width; ++x) {
            video::SColor c = base->getPixel(x, y);
            if (c.getRed() == r && c.getGreen() == g && c.getBlue() == b) {
                c.setAlpha(0);
                base->setPixel(x, y, c);
            }
        }
    }
    return true;
}

bool applyTransform(const std::string& part, video::IImage*& base, TextureGenContext& ctx)
{
    if (!base)
        return true;
    const int t = parseImageTransform(part.substr(std::char_traits<char>::length("[transform")));
    // Covers both 0, which changes nothing, and -1 for an unknown transform.
    if (t <= 0)
        return true;
    video::IImage* out = newImage(ctx.driver, imageTransformDimension(t, base->getDimension()));
    if (!out)
        return true;
    imageTransform(t, base, out);
    replace(base, out);
    return true;
}

bool applyLowPart(const std::string& part, video::IImage*& base, TextureGenContext& ctx)
{
    const std::vector<std::string> args = split(part, ':');
    if (args.size() < 3)
        return true;
    const int percent = std::max(0, std::min(100, toInt(args[1])));
    // The 2 stands for the two colons, so later colons stay in the name. In "[lowpart:25:a.png" it
    // starts at 8 + 2 + 2 = 12.
    std::string name = part.substr(args[0].size() + args[1].size() + 2);
    video::IImage* img = generateImage(name, ctx);
    if (!img)
        return true;
    // With nothing below it, the picture goes on a transparent canvas of its own size, and the
    // part above the cut stays empty.
    if (!base)
        base = newImage(ctx.driver, img->getDimension());
    if (base) {
        video::IImage* scaled = scaledCopy(ctx.driver, img, base->getDimension());
        if (scaled) {
            const core::dimension2d<u32> dim = base->getDimension();
            // A height of 64 and 25 percent give from = 48, so rows 48 to 63 are covered. At 0
            // percent from equals the height, newImage refuses the empty size and nothing is
            // drawn.
            const u32 from = dim.Height - dim.Height * u32(percent) / 100;
            video::IImage* low = newImage(ctx.driver, core::dimension2d<u32>(dim.Width, dim.Height - from));
            if (low) {
                scaled->copyTo(low, core::position2d<s32>(0, 0), core::rect<s32>(0, from, dim.Width, dim.Height));
                blend(low, base, 0, int(from));
                low->drop();
            }
            scaled->drop();
        }
    }
    img->drop();
    return true;
}

// "[combine:16x32:0,0=a.png:0,16=b.png" makes a 16 by 32 canvas with the second picture from row
// 16 down. A bad size fails the whole image, whereas a malformed entry or a picture that cannot be
// built is skipped. The canvas takes the place of base, so what earlier parts drew is dropped.
bool applyCombine(const std::string& part, video::IImage*& base, TextureGenContext& ctx)
{
    const std::vector<std::string> args = split(part, ':');
    if (args.size() < 2)
        return false;
    const size_t x = args[1].find('x');
    if (x == std::string::npos)
        return false;
    const int w = toInt(args[1].substr(0, x)), h = toInt(args[1].substr(x + 1));
    if (w <= 0 || h <= 0)
        return false;
    video::IImage* canvas = newImage(ctx.driver, core::dimension2d<u32>(u32(w), u32(h)));
    if (!canvas)
        return false;
    for (size_t i = 2; i < args.size(); ++i) {
        const size_t comma = args[i].find(','), eq = args[i].find('=');
        if (comma == std::string::npos || eq == std::string::npos || eq < comma)
            continue;
        const int px = toInt(args[i].substr(0, comma)), py = toInt(args[i].substr(comma + 1, eq - comma - 1));
        if (video::IImage* img = generateImage(args[i].substr(eq + 1), ctx)) {
            blend(img, canvas, px, py);
            img->drop();
        }
    }
    replace(base, canvas);
    return true;
}

} // namespace

// Takes over the caller's reference: the result is the image itself or a scaled copy made before
// the image was dropped, so the caller must go on with the returned pointer alone. Without npot,
// sides are rounded up to powers of two, at most 4096: 20 by 30 becomes 32 by 32.
video::IImage* Align2Npot2(video::IImage* image, video::IVideoDriver* driver, bool npot)
{
    if (!image || npot)
        return image;
    const core::dimension2d<u32> dim = image->getDimension();
    const core::dimension2d<u32> pot = dim.getOptimalSize(true, false, true, kMaxSide);
    if (pot == dim)
        return image;
    video::IImage* out = driver->createImage(video::ECF_A8R8G8B8, pot);
    if (!out)
        return image;
    image->copyToScaling(out);
    image->drop();
    return out;
}

std::string getImagePath(const std::string& path)
{
    static const char* const exts[] = {"", ".png", ".jpg", ".bmp", ".tga", ".pcx", ".ppm", ".psd", ".wal", ".rgb"};
    std::string stem = path;
    const size_t dot = path.rfind('.');
    // A dot followed by a "/" belongs to a directory, so "a.d/stone" stays whole as the stem.
    if (dot != std::string::npos && path.find('/', dot) == std::string::npos)
        stem = path.substr(0, dot);
    e2d::FileUtils* files = e2d::FileUtils::getInstance();
    if (files->isFileExist(path))
        return files->fullPathForFilename(path);
    // The order of the list decides: a missing "stone.tga" is found as "stone.png" before
    // "stone.jpg".
    for (const char* ext : exts) {
        if (!*ext)
            continue;
        const std::string candidate = stem + ext;
        if (files->isFileExist(candidate))
            return files->fullPathForFilename(candidate);
    }
    return "";
}

void brighten(video::IImage* image)
{
    if (!image)
        return;
    const core::dimension2d<u32> dim = image->getDimension();
    for (u32 y = 0; y < dim.Height; ++y) {
        for (u32 x = 0; x < dim.Width; ++x) {
            const video::SColor c = image->getPixel(x, y);
            // Halves the distance to white: 0 becomes 127, 100 becomes 177 and 255 stays.
            auto up = [](u32 v) { return (v + 255) / 2; };
            image->setPixel(x, y, video::SColor(c.getAlpha(), up(c.getRed()), up(c.getGreen()), up(c.getBlue())));
        }
    }
}

// Both "R90" and "1" give 1, and unknown text gives -1. The position in the table is the
// transform's number, which imageTransform and imageTransformDimension take apart, so the names
// cannot be reordered alone.
int parseImageTransform(const std::string& text)
{
    static const char* const names[] = {"I", "R90", "R180", "R270", "FX", "FXR90", "FY", "FYR90"};
    for (int i = 0; i < 8; ++i)
        if (text == names[i])
            return i;
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '7')
        return text[0] - '0';
    return -1;
}

core::dimension2d<u32> imageTransformDimension(u32 transform, core::dimension2d<u32> dim)
{
    // The odd numbers are those with a quarter turn left over, so width and height change places.
    return (transform % 2 == 1) ? core::dimension2d<u32>(dim.Height, dim.Width) : dim;
}

// src and dst must be two different images, since dst is written while src is still being read. A
// dst whose size does not fit the transform is left untouched.
void imageTransform(u32 transform, video::IImage* src, video::IImage* dst)
{
    if (!src || !dst)
        return;
    const core::dimension2d<u32> sd = src->getDimension();
    const core::dimension2d<u32> dd = dst->getDimension();
    if (imageTransformDimension(transform, sd) != dd)
        return;
    for (u32 y = 0; y < dd.Height; ++y) {
        for (u32 x = 0; x < dd.Width; ++x) {
            // Destination (x, y) reads the source point that the transform brings there.
            s32 sx = x, sy = y;
            const u32 rot = transform < 4 ? transform : (transform == 4 || transform == 6 ? 0 : 1);
            // Undo the rotation first (rotations are clockwise by 90 degrees per step).
            for (u32 r = 0; r < rot; ++r) {
                // cur is the size of the picture the point lies in, and it swaps at each step. For
                // R90 a 2 by 3 source fills a 3 by 2 dst: (0, 0) becomes sx = 0, sy = 3 - 1 - 0 =
                // 2, so the bottom left source pixel lands at the top left.
                const core::dimension2d<u32> cur = r % 2 == 0 ? dd : core::dimension2d<u32>(dd.Height, dd.Width);
                const s32 nx = sy, ny = s32(cur.Width) - 1 - sx;
                sx = nx;
                sy = ny;
            }
            // The flip is undone after the rotation, so FXR90 means flipped first and then turned.
            if (transform == 4 || transform == 5)
                sx = s32(sd.Width) - 1 - sx;
            if (transform == 6 || transform == 7)
                sy = s32(sd.Height) - 1 - sy;
            if (sx < 0 || sy < 0 || sx >= s32(sd.Width) || sy >= s32(sd.Height))
                continue;
            dst->setPixel(x, y, src->getPixel(sx, sy));
        }
    }
}

bool generateImagePart(const std::string& part, video::IImage*& base, TextureGenContext& ctx)
{
    if (part.empty())
        return true;
    if (part[0] != '[') {
        video::IImage* image = ctx.loadSource ? ctx.loadSource(part) : nullptr;
        if (!image) {
            if (endsWith(part, "_normal.png")) {
                infostream << "generateImage(): Could not load normal map \"" << part << "\"" << std::endl;
            } else {
                errorstream << "generateImage(): Could not load image \"" << part << "\"" << std::endl;
                errorstream << "generateImage(): Creating a dummy" << " image for \"" << part << "\"" << std::endl;
            }
            // One opaque pixel of random colour replaces the picture. blendScaled stretches it, so
            // over an existing base it covers everything.
            image = ctx.driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<u32>(1, 1));
            if (!image)
                return false;
            std::uniform_int_distribution<u32> channel(0, 255);
            image->setPixel(0, 0, video::SColor(255, channel(ctx.rng), channel(ctx.rng), channel(ctx.rng)));
        }
        image = Align2Npot2(image, ctx.driver, ctx.npot);
        if (!base) {
            // base starts as a copy so that later modifiers, which write into it in place, leave
            // the loaded source as it was. A picture beyond newImage's limits gives null here and
            // fails the part.
            base = copyImage(ctx.driver, image);
        } else {
            blendScaled(ctx.driver, image, base);
        }
        image->drop();
        return base != nullptr;
    }
    if (startsWith(part, "[crack"))
        return applyCrack(part, base, ctx);
    if (part == "[autoupscaleformesh")
        return applyAutoUpscale(base, ctx);
    if (part == "[brighten") {
        brighten(base);
        return true;
    }
    if (startsWith(part, "[verticalframe:"))
        return applyVerticalFrame(part, base, ctx);
    if (startsWith(part, "[inventorycube"))
        return applyInventoryCube(part, base, ctx);
    if (startsWith(part, "[colorize:"))
        return applyColorize(part, base);
    if (startsWith(part, "[mask:"))
        return applyMask(part, base, ctx);
    if (part == "[noalpha") {
        if (base) {
            const core::dimension2d<u32> dim = base->getDimension();
            for (u32 y = 0; y < dim.Height; ++y)
                for (u32 x = 0; x < dim.Width; ++x) {
                    video::SColor c = base->getPixel(x, y);
                    c.setAlpha(255);
                    base->setPixel(x, y, c);
                }
        }
        return true;
    }
    if (startsWith(part, "[makealpha:"))
        return applyMakeAlpha(part, base);
    if (startsWith(part, "[transform"))
        return applyTransform(part, base, ctx);
    if (startsWith(part, "[lowpart:"))
        return applyLowPart(part, base, ctx);
    if (startsWith(part, "[combine:"))
        return applyCombine(part, base, ctx);
    // An unknown modifier is logged and skipped, and base goes on to the next part unchanged.
    errorstream << "generateImagePart(): Invalid " " modification: \"" << part << "\"" << std::endl;
    return true;
}

video::IImage* generateImage(const std::string& name, TextureGenContext& ctx)
{
    // Names come from the server: nesting (groups and the names inside modifiers) is bounded.
    struct DepthGuard {
        int& depth;
        explicit DepthGuard(int& d) : depth(d) { ++depth; }
        ~DepthGuard() { --depth; }
    } guard(ctx.depth);
    // The guard has already counted this call and counts it back on every return, so parts side by
    // side do not add up; nested names do.
    if (ctx.depth > TextureGenContext::kMaxDepth) {
        errorstream << "generateImage(): Too deeply nested \"" << name.substr(0, 64) << "\"" << std::endl;
        return nullptr;
    }
    // Top-level parts, split at every "^" outside parentheses.
    std::vector<std::string> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '(') {
            ++depth;
        } else if (name[i] == ')') {
            // A ")" too many leaves depth at -1, so the test after the loop reports both kinds of
            // mismatch. A good name such as "a^(b^c)^d" splits into "a", "(b^c)" and "d".
            if (--depth < 0)
                break;
        } else if (name[i] == '^' && depth == 0) {
            parts.push_back(name.substr(start, i - start));
            start = i + 1;
        }
    }
    if (depth != 0) {
        errorstream << "generateImage(): Mismatched parentheses in \"" << name << "\"" << std::endl;
        return nullptr;
    }
    parts.push_back(name.substr(start));

    video::IImage* base = nullptr;
    for (const std::string& part : parts) {
        // A part is charged the pixels of base before it runs, or 1 while there is no base: on a
        // 64 by 64 base it costs 4096. Nested names draw on the same budget and nothing here
        // refills it, so it has to be set before the outermost call.
        ctx.budget -= base ? (long long)(base->getDimension().Width) * base->getDimension().Height : 1;
        if (ctx.budget < 0) {
            errorstream << "generateImage(): too much work in \"" << name.substr(0, 64) << "\"" << std::endl;
            if (base)
                base->drop();
            return nullptr;
        }
        if (part.size() >= 2 && part.front() == '(' && part.back() == ')') {
            video::IImage* group = generateImage(part.substr(1, part.size() - 2), ctx);
            // A group that yields no image, "()" included, fails the whole name, unlike a missing
            // single picture, which gets a dummy.
            if (!group) {
                if (base)
                    base->drop();
                return nullptr;
            }
            if (!base) {
                // The group's image belongs to this call, so it can become base without a copy.
                base = group;
            } else {
                blendScaled(ctx.driver, group, base);
                group->drop();
            }
            continue;
        }
        if (!generateImagePart(part, base, ctx)) {
            errorstream << "generateImage(): Failed to generate \"" << part << "\"" << std::endl;
            if (base)
                base->drop();
            return nullptr;
        }
    }
    // The caller owns the one reference. The result is null when no part made a picture, as with
    // an empty name or "[brighten" alone.
    return base;
}
