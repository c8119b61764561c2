// Draws the UI skin of the resource pack: one palette, nine-slice pictures with rounded
// corners (48 x 48, 12-point caps: cap insets {12, 12, 24, 24}), round buttons and marks.
// Every edge is antialiased by 4 x 4 supersampling.
//
//   vxart OUT_DIR      writes the PNG files into OUT_DIR and OUT_DIR/art.manifest, one line
//                      per file: "<pack path>\t<file>"
//
// The pictures are made, not copied: the same program gives the same bytes on every machine.

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

// A colour with straight alpha: r, g and b are not multiplied by a. Canvas stores, blends and
// saves pixels in the same form and byte order, so a colour can be written into the buffer byte by
// byte without conversion.
struct Rgba {
    uint8_t r, g, b, a;
};

// The palette: night blue panels with a steel edge, amber actions, a few signal colours.
constexpr Rgba kPanel{30, 42, 58, 240};
constexpr Rgba kPanelEdge{91, 127, 166, 255};
constexpr Rgba kPanelLight{44, 60, 82, 240};
constexpr Rgba kInset{16, 24, 32, 255};
constexpr Rgba kSlot{36, 52, 71, 255};
constexpr Rgba kSlotEdge{60, 86, 117, 255};
constexpr Rgba kAmber{232, 163, 61, 255};
// Amber has three steps so a button can show its state: plates that can be pressed fade from this
// light tone at the top to kAmber, while the pressed picture is flat kAmberDark with the same
// kAmberEdge rim.
constexpr Rgba kAmberLight{247, 196, 112, 255};
constexpr Rgba kAmberDark{185, 122, 34, 255};
constexpr Rgba kAmberEdge{122, 76, 16, 255};
constexpr Rgba kGrey{107, 115, 128, 255};
constexpr Rgba kGreyEdge{70, 76, 86, 255};
constexpr Rgba kTab{46, 64, 87, 255};
constexpr Rgba kRed{217, 83, 79, 255};
constexpr Rgba kRedEdge{140, 40, 38, 255};
constexpr Rgba kGreen{127, 211, 107, 255};
constexpr Rgba kCyan{79, 179, 232, 255};
constexpr Rgba kCyanDark{40, 120, 170, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// A picture built up by painting shapes one over another. A shape is a predicate over canvas
// coordinates in pixels, with y growing downwards and pixel (0, 0) covering 0..1 both ways. Later
// paints cover earlier ones, so the call order is the layer order: rim before face, face before
// details. Painting can add colour but cannot clear a pixel again; a hole has to be left out by
// the predicate itself.
class Canvas {
public:
    // The width is widened to size_t before the multiplication, so the byte count is not computed
    // in int. Zero bytes mean transparent black, which is why parts no shape touches stay clear in
    // the saved file.
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h * 4, 0) {}

    // Paints `colour` over the picture, source-over, where `inside(x, y)` holds (sampled 4 x 4
    // per pixel for the coverage).
    void paint(const Rgba& colour, const std::function<bool(float, float)>& inside) {
        // With equal ends mix() gives the same value for each row, as b - a is 0, so a flat colour
        // goes through the same sampling and blending as a gradient.
        paintGradient(colour, colour, inside);
    }
    // A vertical gradient from `top` to `bottom` inside the shape.
    void paintGradient(const Rgba& top, const Rgba& bottom, const std::function<bool(float, float)>& inside) {
        // The gradient is spread over the height of the canvas, not of the shape. A shape that
        // fills part of the canvas shows just that part of the range: in a 200-row picture a box
        // over rows 0 to 119 ends at t = 119 / 199, about 0.6, and never reaches `bottom`.
        for (int y = 0; y < h_; ++y) {
            // A canvas one row high would divide by zero here, so it takes the top colour.
            const float t = h_ > 1 ? float(y) / float(h_ - 1) : 0.f;
            const Rgba c{mix(top.r, bottom.r, t), mix(top.g, bottom.g, t), mix(top.b, bottom.b, t),
                         mix(top.a, bottom.a, t)};
            // The predicate runs 16 times for each pixel of the canvas, however small the shape.
            // On the 1334 x 750 backdrop that is about 16 million calls per paint, so the cost
            // grows with the canvas size times the number of shapes.
            for (int x = 0; x < w_; ++x) {
                // Samples lie at 0.125, 0.375, 0.625 and 0.875 of the pixel in both directions,
                // never on a whole coordinate. A box with whole-number edges therefore covers its
                // pixels fully or not at all and stays sharp, while curves and slanted edges get a
                // count between 0 and 16.
                int hits = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        hits += inside(x + (sx + 0.5f) / 4.f, y + (sy + 0.5f) / 4.f);
                // Untouched pixels are skipped and keep their bytes exactly. Otherwise the count
                // becomes the coverage, for example 8 hits give 0.5, which scales the alpha of the
                // colour.
                if (hits) blend(x, y, c, hits / 16.f);
            }
        }
    }
    // Sets a pixel outright (no blending).
    void set(int x, int y, const Rgba& c) {
        // There is no range check, so x must be in 0..width-1 and y in 0..height-1. Unlike
        // blend(), this keeps the colour bytes even when alpha is 0.
        uint8_t* d = &px_[(size_t(y) * w_ + x) * 4];
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
        d[3] = c.a;
    }
    // Uses libpng's simplified write API, which reports success as a non-zero result. The struct
    // has to start zeroed with its version set. A row stride of 0 tells libpng that the rows are
    // packed without padding, which is how px_ is laid out, and the null pointer stands for the
    // colour map that RGBA pictures do not have.
    bool save(const std::string& path) const {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w_);
        image.height = static_cast<png_uint_32>(h_);
        image.format = PNG_FORMAT_RGBA;
        return png_image_write_to_file(&image, path.c_str(), 0, px_.data(), 0, nullptr) != 0;
    }
    int width() const { return w_; }
    int height() const { return h_; }

private:
    // The bytes are promoted to int, so b - a may be negative when the gradient gets darker. With
    // t in 0..1 the result stays between a and b and fits a byte: mix(247, 232, 0.5) is 239.5,
    // rounded to 240.
    static uint8_t mix(uint8_t a, uint8_t b, float t) { return uint8_t(std::lround(a + (b - a) * t)); }
    // Source-over for straight alpha: both colours are weighted by their alpha, added, then
    // divided by the resulting alpha to undo the weighting. An opaque colour with coverage 0.5 on
    // a clear pixel gives sa = 0.5, da = 0 and oa = 0.5; the channels come out as the pure colour
    // and alpha as 127.5, rounded to 128. Over an opaque pixel oa is 1, so a translucent paint
    // tints it but leaves it opaque.
    void blend(int x, int y, const Rgba& c, float coverage) {
        uint8_t* d = &px_[(size_t(y) * w_ + x) * 4];
        const float sa = c.a / 255.f * coverage;
        const float da = d[3] / 255.f;
        const float oa = sa + da * (1 - sa);
        // When both the paint and the pixel are fully transparent oa is 0, and the division would
        // have no meaning, so the channel becomes 0.
        auto channel = [&](uint8_t s, uint8_t dst) {
            return oa > 0 ? uint8_t(std::lround((s * sa + dst * da * (1 - sa)) / oa)) : uint8_t(0);
        };
        d[0] = channel(c.r, d[0]);
        d[1] = channel(c.g, d[1]);
        d[2] = channel(c.b, d[2]);
        d[3] = uint8_t(std::lround(oa * 255));
    }

    int w_, h_;
    // Four bytes per pixel in the order r, g, b, a, rows from top to bottom. save() passes this
    // buffer straight to libpng, so the layout must keep matching PNG_FORMAT_RGBA.
    std::vector<uint8_t> px_;
};

// Inside a rectangle with rounded corners, inset by `inset` from the canvas edges.
std::function<bool(float, float)> rounded(const Canvas& c, float inset, float radius) {
    // Just the size of the canvas is read, and the bounds are captured by value, so the predicate
    // stays valid after the canvas is gone and can be used on another one. Inset plus radius must
    // not exceed half of either side: std::clamp below needs its lower bound not above the upper
    // one. A 44-high canvas with inset 2 and radius 20 is exactly at that limit and gives a pill.
    const float x0 = inset, y0 = inset, x1 = c.width() - inset, y1 = c.height() - inset;
    return [=](float x, float y) {
        if (x < x0 || x > x1 || y < y0 || y > y1) return false;
        // Clamping the point into the rectangle of corner centres finds the nearest of them. Along
        // the straight sides one difference is 0, so just the corners are cut. With side 48, inset
        // 0.5 and radius 12 the centres lie at 12.5 and 35.5: the point (1, 1) is 11.5 off both
        // ways, 264.5 > 144, outside; (24, 1) is 11.5 off one way, 132.25, inside.
        const float cx = std::clamp(x, x0 + radius, x1 - radius);
        const float cy = std::clamp(y, y0 + radius, y1 - radius);
        const float dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= radius * radius;
    };
}

// Squared distances are compared, which spares a square root per sample. Two discs about the same
// centre, the larger painted first, are the usual way here to get a rim: its width is the
// difference of the radii.
std::function<bool(float, float)> disc(float cx, float cy, float radius) {
    return [=](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius; };
}

// Within `half` of the segment from a to b.
std::function<bool(float, float)> stroke(float ax, float ay, float bx, float by, float half) {
    // The two ends must differ, since the squared length of the segment is a divisor below.
    return [=](float x, float y) {
        const float vx = bx - ax, vy = by - ay;
        // t is the place of the point's projection along the segment, 0 at a and 1 at b. Clamping
        // it makes the nearest end count beyond the segment, which gives round ends and lets
        // strokes that share an end join without a notch. For (16, 16) to (32, 32) the point (40,
        // 40) has t = 1.5, taken as 1, so its distance is measured from (32, 32).
        const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.f, 1.f);
        const float dx = x - (ax + t * vx), dy = y - (ay + t * vy);
        return dx * dx + dy * dy <= half * half;
    };
}

// A framed nine-slice plate: an edge colour, then the face (a gradient) inside it.
Canvas plate(int size, float radius, float border, const Rgba& edge, const Rgba& top, const Rgba& bottom) {
    // The half-pixel inset lets the edge shape cover half of the outermost pixels, so along the
    // straight sides they come out at half alpha and the plate has a soft outline.
    Canvas c(size, size);
    c.paint(edge, rounded(c, 0.5f, radius));
    // Taking the border off the radius keeps both corner arcs on one centre, so the frame is
    // equally wide round the corner: 0.5 + 12 and 2.5 + 10 are both 12.5. The radius does not go
    // below 1 when the border is thick. The face lies on top of the full edge plate, so a
    // translucent face shows the edge colour through it, not what is behind the picture.
    c.paintGradient(top, bottom, rounded(c, 0.5f + border, std::max(1.f, radius - border)));
    return c;
}

// A plate of `size` with `margin` clear rows below it (a button that sits on the screen's
// bottom edge keeps its lower border in view).
Canvas plateAbove(int size, int margin, float radius, float border, const Rgba& edge, const Rgba& top,
                  const Rgba& bottom) {
    // The canvas is taller than the plate: for size 48 and margin 12 it has 60 rows, and rows 48
    // to 59 are never painted.
    Canvas c(size, size + margin);
    // Never painted or saved; it lends rounded() the square size, so the shapes end at `size` and
    // not at the lower edge of the taller canvas.
    const Canvas shape(size, size);
    c.paint(edge, rounded(shape, 0.5f, radius));
    // The gradient still runs over all size + margin rows, so with two different colours the plate
    // would end before reaching `bottom`. With equal colours, as for the tab, this makes no
    // difference.
    c.paintGradient(top, bottom, rounded(shape, 0.5f + border, std::max(1.f, radius - border)));
    return c;
}

// Half open: the left and top edges belong to the box, the right and bottom ones do not. Boxes
// that share an edge therefore never both claim a point, which lets the blocks of the backdrop lie
// side by side without a seam or a double blend.
std::function<bool(float, float)> box(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}

// The login backdrop: a sky over blocky hills and a ground of grass and dirt blocks, the
// sizes of the 1334 x 750 design. The hills follow a fixed sequence, so the bytes never vary.
Canvas loginBackdrop() {
    // The width is exactly 29 blocks of 46, so no column is cut at the right edge. The height is
    // not a multiple, so the lowest row of dirt runs past the canvas and is clipped by the paint
    // loop.
    constexpr int W = 1334, H = 750, kBlock = 46;
    Canvas c(W, H);
    c.paintGradient(Rgba{34, 64, 112, 255}, Rgba{160, 206, 236, 255}, box(0, 0, W, H));
    c.paint(Rgba{255, 240, 200, 60}, disc(760, 130, 80));
    c.paint(Rgba{255, 244, 210, 255}, disc(760, 130, 52));
    // One generator serves both layers through the reference in `next`. Adding a draw, or changing
    // the number of columns of the far hills, therefore also changes the near hills.
    uint32_t seed = 12345;
    auto next = [&seed](int range) {
        // A linear congruential step that relies on unsigned wrap-around modulo 2^32, so the
        // sequence is the same everywhere. The result is taken from the upper 16 bits, as the low
        // bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % uint32_t(range));
    };
    // Far hills, then near hills: columns of blocks of varying height.
    const struct {
        // `base` is the pixel row of the hilltop at height 0, `spread` the greatest height in
        // steps of half a block. The far layer has to come first in the array, because the near
        // one is painted over it.
        int base, spread;
        Rgba colour;
    } layers[] = {{420, 5, Rgba{104, 140, 150, 255}}, {500, 4, Rgba{78, 120, 96, 255}}};
    for (const auto& layer : layers) {
        int height = 2;
        for (int x = 0; x < W; x += kBlock) {
            // next(3) - 1 is -1, 0 or 1, so neighbouring columns differ by at most one step and
            // the outline rolls instead of jumping. A step is 23 pixels: at height 5 a far column
            // starts at 420 - 115 = 305. The column is painted down to the bottom of the picture,
            // where the nearer hills and the ground cover it.
            height = std::clamp(height + next(3) - 1, 0, layer.spread);
            c.paint(layer.colour, box(float(x), float(layer.base - height * kBlock / 2), float(x + kBlock), float(H)));
        }
    }
    // The ground: one row of grass over rows of dirt, with the block seams.
    const int ground = 600;
    // Each column is painted from the block colours to its seam. The seam lies within the column's
    // own first two pixels, so the next column does not paint over it.
    for (int x = 0; x < W; x += kBlock) {
        c.paint(Rgba{96, 170, 72, 255}, box(float(x), float(ground), float(x + kBlock), float(ground + kBlock)));
        // A lighter strip of 8 rows over the top of the grass block just painted.
        c.paint(Rgba{124, 196, 92, 255}, box(float(x), float(ground), float(x + kBlock), float(ground + 8)));
        for (int y = ground + kBlock; y < H; y += kBlock)
            c.paint(Rgba{134, 96, 62, 255}, box(float(x), float(y), float(x + kBlock), float(y + kBlock)));
        // The seam is translucent, so one colour darkens both grass and dirt; it has to follow the
        // blocks it shades.
        c.paint(Rgba{70, 50, 34, 120}, box(float(x), float(ground), float(x + 2), float(H)));
    }
    // The level seams wait until all columns are done, since a later column would cover them. They
    // start at row 646, between grass and dirt, and where they cross an upright seam both shades
    // add up.
    for (int y = ground + kBlock; y < H; y += kBlock)
        c.paint(Rgba{70, 50, 34, 120}, box(0, float(y), float(W), float(y + 2)));
    return c;
}

// Writes the pictures and texts and remembers where each belongs in the pack. The files land side
// by side in one directory whatever their pack folder, so file names have to be unique over the
// whole program: a second one with the same name would overwrite the first.
struct Output {
    // Used as a plain prefix. Nothing here creates the directory, so it must exist before the
    // program starts.
    std::string dir;
    // Finished lines in the order of the add calls; main() writes them out at the end.
    std::vector<std::string> manifest;
    // Goes to false at the first failed write and is never set back, so the run carries on,
    // reports further failures too, and main() can still return an error.
    bool ok = true;

    // A skin picture, stored in the pack as "ui/skin/<name>".
    void add(const std::string& name, const Canvas& canvas) { addAt("ui/skin/" + name, name, canvas); }
    // A picture stored in the pack under `packPath`, written here as `file`.
    void addAt(const std::string& packPath, const std::string& file, const Canvas& canvas) {
        const std::string path = dir + "/" + file;
        if (!canvas.save(path)) {
            std::fprintf(stderr, "vxart: cannot write %s\n", path.c_str());
            ok = false;
        }
        // The second field holds the path including the directory, not the bare name: with the
        // directory "out" the line reads "ui/skin/skin_tab.png", a tab, "out/skin_tab.png". The
        // line is added after a failed write as well, so success is told by the exit status, not
        // by the manifest.
        manifest.push_back(packPath + "\t" + path);
    }
    // A text file stored in the pack under `packPath`, written here as `file`.
    void addText(const std::string& packPath, const std::string& file, const std::string& text) {
        const std::string path = dir + "/" + file;
        // Binary mode keeps the line ends as they are in the string, so a platform that translates
        // them does not change the bytes.
        std::ofstream out(path, std::ios::trunc | std::ios::binary);
        out << text;
        if (!out) {
            std::fprintf(stderr, "vxart: cannot write %s\n", path.c_str());
            ok = false;
        }
        manifest.push_back(packPath + "\t" + path);
    }
};

// A role's head on a rounded plate, as the role choice's icon grid shows it.
void paintRoleHead(Canvas& c, float x0, const Rgba& hair, bool longHair) {
    // Coordinates are relative to x0, the left edge of a 64 x 64 cell, so several heads can share
    // one canvas as a sheet.
    const Rgba skin{240, 200, 160, 255}, eyes{30, 36, 60, 255};
    // The plate: the canvas's rounded shape taken at this icon's place.
    const Canvas cell(64, 64);
    // These shapes know just a 64 x 64 square at the origin; subtracting x0 from the sample moves
    // them to this head's cell. Inset 2 with radius 8 keeps the same corner centres as inset 0
    // with radius 10, which gives an even rim.
    const auto edge = rounded(cell, 0, 10), face = rounded(cell, 2, 8);
    c.paint(kSlotEdge, [&](float x, float y) { return edge(x - x0, y); });
    c.paint(kPanelLight, [&](float x, float y) { return face(x - x0, y); });
    // Long hair goes under the face: the face then covers its middle and leaves a strip 4 wide on
    // either side. Painted later, it would hide the face.
    if (longHair) c.paint(hair, box(x0 + 14, 14, x0 + 50, 52));
    c.paint(skin, box(x0 + 18, 20, x0 + 46, 50));
    c.paint(hair, box(x0 + 14, 12, x0 + 50, 22));
    c.paint(eyes, box(x0 + 23, 30, x0 + 28, 35));
    c.paint(eyes, box(x0 + 36, 30, x0 + 41, 35));
    c.paint(Rgba{200, 120, 110, 255}, box(x0 + 28, 42, x0 + 36, 44));
}

// A sprite sheet's property list: frames of w x h side by side in one row of `texture`.
std::string iconSheet(const std::vector<std::string>& frames, const std::string& texture, int w, int h) {
    // Builds the text by plain joining, without escaping, so frame and texture names must not hold
    // characters that are special in XML.
    const std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>frames</key>\n<dict>\n";
    // The position in the list decides the place in the picture: frame i starts at x = i * w. For
    // the portraits, 200 wide, the third frame becomes {{400,0},{200,260}}. The names must be
    // listed in the order in which the cells are painted. Offset 0 and a source size equal to the
    // frame say that nothing was trimmed.
    for (size_t i = 0; i < frames.size(); ++i)
        out += "<key>" + frames[i] + "</key>\n<dict>\n<key>frame</key>\n<string>{{" + std::to_string(i * w) +
               ",0}," + size + "}</string>\n<key>offset</key>\n<string>{0,0}</string>\n<key>rotated</key>\n<false/>\n"
               "<key>sourceSize</key>\n<string>" + size + "</string>\n</dict>\n";
    // The texture is named without a folder, so it must match the file name under which the
    // picture is stored beside the list.
    out += "</dict>\n<key>metadata</key>\n<dict>\n<key>format</key>\n<integer>2</integer>\n"
           "<key>textureFileName</key>\n<string>" + texture + "</string>\n</dict>\n</dict>\n</plist>\n";
    return out;
}

// The login screens' sprite sheet: the role icons side by side, 64 x 64 each.
std::string loginIconSheet(const std::vector<std::string>& frames) {
    // The name and the cell size have to agree with the picture main() paints with
    // paintRoleHead(), which works in cells of 64.
    return iconSheet(frames, "loginicon.png", 64, 64);
}

// A character's portrait, 200 x 260 at x0: hair, face, shirt and arms.
void paintPortrait(Canvas& c, float x0, const Rgba& hair, const Rgba& shirt, bool longHair) {
    const Rgba skin{240, 200, 160, 255}, eyes{30, 36, 60, 255};
    // The shoulders widen downwards: half the width is 40 at row 170 and 94 at row 260, so the
    // shirt stays within its 200-wide cell and does not reach the neighbour in a sheet.
    c.paint(shirt, [&](float x, float y) { return y >= 170 && std::abs(x - (x0 + 100)) <= 40 + (y - 170) * 0.6f; });
    c.paint(skin, box(x0 + 86, 150, x0 + 114, 176));
    // Painted before the face disc, so just the hair beside and below the face remains in view.
    if (longHair) c.paint(hair, box(x0 + 46, 50, x0 + 154, 170));
    c.paint(skin, disc(x0 + 100, 100, 52));
    // A disc 4 wider than the face about the same centre, cut off below row 82, so the hair stands
    // out a little round the head and ends in a straight fringe above the eyes.
    c.paint(hair, [&](float x, float y) { return y < 82 && std::hypot(x - (x0 + 100), y - 100) <= 56; });
    c.paint(eyes, disc(x0 + 80, 104, 6));
    c.paint(eyes, disc(x0 + 120, 104, 6));
    c.paint(Rgba{200, 110, 100, 255}, box(x0 + 90, 128, x0 + 110, 132));
}

} // namespace

// Paints the pictures group by group, hands each to Output, and writes the manifest last. Returns
// 0 when everything was written, 1 when a write was found to fail and 2 for a wrong argument
// count. The groups share nothing but `out` and the palette, so they can be moved or extended on
// their own as long as file names stay unique.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vxart OUT_DIR\n");
        return 2;
    }
    Output out{argv[1], {}, true};

    // Panels: the window frame, a lighter inner panel, an inset well, an item slot.
    out.add("skin_panel.png", plate(48, 12, 2, kPanelEdge, kPanelLight, kPanel));
    out.add("skin_panel_inner.png", plate(48, 10, 1, kSlotEdge, kPanelLight, kPanelLight));
    out.add("skin_field.png", plate(48, 8, 2, kPanelEdge, kInset, kInset));
    out.add("skin_slot.png", plate(48, 8, 2, kSlotEdge, kSlot, kSlot));

    // Buttons: normal, pressed (darker, no highlight), disabled; tabs normal and selected.
    out.add("skin_button.png", plate(48, 12, 2, kAmberEdge, kAmberLight, kAmber));
    // Same size, radius and border as the normal and disabled buttons, so a button can change its
    // picture without its outline or cap insets changing.
    out.add("skin_button_pressed.png", plate(48, 12, 2, kAmberEdge, kAmberDark, kAmberDark));
    out.add("skin_button_disabled.png", plate(48, 12, 2, kGreyEdge, kGrey, kGrey));
    out.add("skin_tab.png", plate(48, 12, 2, kPanelEdge, kTab, kTab));
    out.add("skin_tab_selected.png", plate(48, 12, 2, kAmberEdge, kAmberLight, kAmber));
    // The tab with 12 clear rows below (cap insets {12, 12, 24, 24}: the lower cap holds them).
    out.add("skin_tab_edge.png", plateAbove(48, 12, 12, 2, kPanelEdge, kTab, kTab));
    // A choice among a few (the role templates): a ring, and the ring round an amber dot.
    {
        Canvas ring(40, 40);
        // Two discs make the ring: the dark one of radius 15 leaves 3 pixels of the rim in view.
        ring.paint(kPanelEdge, disc(20, 20, 18));
        ring.paint(kInset, disc(20, 20, 15));
        out.add("skin_choice.png", ring);
        Canvas chosen(40, 40);
        chosen.paint(kAmberEdge, disc(20, 20, 18));
        chosen.paint(kInset, disc(20, 20, 15));
        // The dot of radius 10 leaves a dark gap of 5 to the ring, whose size is that of the
        // unselected picture, so the two can replace each other.
        chosen.paint(kAmberLight, disc(20, 20, 10));
        out.add("skin_choice_selected.png", chosen);
    }

    // The close button: a red disc with a white cross.
    {
        Canvas c(48, 48);
        c.paint(kRedEdge, disc(24, 24, 23));
        // The smaller disc leaves a dark rim 2.5 wide; the two white strokes after it cross in the
        // centre.
        c.paint(kRed, disc(24, 24, 20.5f));
        c.paint(kWhite, stroke(16, 16, 32, 32, 2.8f));
        c.paint(kWhite, stroke(32, 16, 16, 32, 2.8f));
        out.add("skin_close.png", c);
    }
    // Check box: an inset square and a green tick.
    out.add("skin_check.png", plate(40, 6, 2, kPanelEdge, kInset, kInset));
    {
        Canvas c(40, 40);
        // The tick is two strokes that share the point (17, 28), where their round ends close the
        // corner. The canvas is 40 x 40 like the box's plate, so the mark fits when laid over it
        // unscaled.
        c.paint(kGreen, stroke(10, 21, 17, 28, 3.2f));
        c.paint(kGreen, stroke(17, 28, 31, 12, 3.2f));
        out.add("skin_check_mark.png", c);
    }
    // Bars: the track and its fill.
    out.add("skin_bar.png", plate(48, 8, 2, kPanelEdge, kInset, kInset));
    out.add("skin_bar_fill.png", plate(48, 8, 2, kCyanDark, kCyan, kCyanDark));
    // The settings' on/off switch: a pill-shaped track whose right part is green (bare while
    // the knob rests at the left end: on; covered by the knob at the right end: off) and its
    // left half grey, a round knob; the slider's ball.
    {
        // Radius 22 is half the height of 44, which turns the rounded rectangle into a pill. The
        // next shape, inset by 2 with radius 20, follows it at an even distance.
        Canvas track(96, 44);
        track.paint(kPanelEdge, rounded(track, 0, 22));
        track.paint(kGreyEdge, rounded(track, 2, 20));
        const auto inner = rounded(track, 2, 20);
        // The green is limited by x and also by the inner pill, so it does not spill over the rim
        // at the round end. `inner` is copied into the predicate.
        track.paint(Rgba{70, 150, 80, 255}, [inner](float x, float y) { return x >= 50 && x < 92 && inner(x, y); });
        out.add("skin_switch_track.png", track);
        Canvas knob(40, 40);
        knob.paint(kAmberEdge, disc(20, 20, 19));
        knob.paint(kAmber, disc(20, 20, 16.5f));
        // The highlight sits up and left of the centre, which makes the flat disc look round.
        knob.paint(kAmberLight, disc(16, 15, 7));
        out.add("skin_switch_knob.png", knob);
        Canvas ball(36, 36);
        ball.paint(kAmberEdge, disc(18, 18, 17));
        ball.paint(kAmberLight, disc(18, 18, 14));
        out.add("skin_slider_ball.png", ball);
    }

    // The login screens' backdrop.
    out.add("login_bg.png", loginBackdrop());

    // The login sprite sheet: the icons of the two role templates the servers offer.
    {
        // Two cells of 64. The head painted at x = 0 belongs to the first name in the list below
        // and the one at 64 to the second.
        Canvas c(128, 64);
        paintRoleHead(c, 0, Rgba{110, 70, 40, 255}, false);
        paintRoleHead(c, 64, Rgba{236, 190, 90, 255}, true);
        out.addAt("ui/icon/loginicon.png", "loginicon.png", c);
        out.addText("ui/icon/loginicon.plist", "loginicon.plist", loginIconSheet({"role_m_icon.png", "role_f_icon.png"}));
    }

    // The newbie guide and the NPC dialogs: the portraits sheet (the guide's girl, the miner
    // and a blush the dialogs lay over a face), the default portrait of a character the app
    // has no portrait for, the hole's outline, the pointing hand and a story picture.
    {
        // Three cells of 200, in the order of the names given to iconSheet(). The third holds no
        // portrait but two translucent spots on a clear ground.
        Canvas c(600, 260);
        paintPortrait(c, 0, Rgba{236, 190, 90, 255}, Rgba{79, 179, 232, 255}, true);
        paintPortrait(c, 200, Rgba{90, 60, 40, 255}, Rgba{150, 100, 60, 255}, false);
        // Cell three starts at x = 400, so its centre is 500 and the spots lie 32 to either side.
        // A face painted by paintPortrait() has its centre at the middle of its cell too, so the
        // spots land on the cheeks when the frames are laid over each other.
        c.paint(Rgba{240, 120, 130, 170}, disc(468, 130, 13));
        c.paint(Rgba{240, 120, 130, 170}, disc(532, 130, 13));
        out.addAt("ui/icon/guideicon.png", "guideicon.png", c);
        out.addText("ui/icon/guideicon.plist", "guideicon.plist",
                    iconSheet({"guide_girl.png", "npc_miner.png", "npc_blush.png"}, "guideicon.png", 200, 260));
        Canvas stranger(200, 260);
        paintPortrait(stranger, 0, Rgba{70, 76, 86, 255}, Rgba{107, 115, 128, 255}, true);
        out.addAt("res/icon/konggirl.png", "konggirl.png", stranger);
        Canvas hole(48, 48);
        // The clear middle is made by the predicate, not by a second paint: blending a transparent
        // colour over the ring would change nothing.
        const auto ring = rounded(hole, 0, 12), inside = rounded(hole, 4, 9);
        hole.paint(kAmberLight, [&](float x, float y) { return ring(x, y) && !inside(x, y); });
        out.addAt("ui/guide/guide_hole.png", "guide_hole.png", hole);
        // The mask round the hole: a dark veil a panel stretches over its size.
        Canvas veil(8, 8);
        veil.paint(Rgba{0, 0, 0, 150}, box(0, 0, 8, 8));
        out.addAt("ui/guide/guide_mask.png", "guide_mask.png", veil);
        Canvas hand(64, 64);
        // Outline first, then the same two shapes slightly smaller in a light colour: a thick
        // stroke for the finger and a triangle whose right angle points to the upper left.
        hand.paint(kAmberEdge, stroke(8, 8, 52, 52, 7));
        hand.paint(kAmberEdge, [](float x, float y) { return x >= 4 && y >= 4 && x + y <= 40; });
        hand.paint(kAmberLight, stroke(11, 11, 50, 50, 4.5f));
        hand.paint(kAmberLight, [](float x, float y) { return x >= 7 && y >= 7 && x + y <= 34; });
        out.addAt("ui/guide/guide_finger.png", "guide_finger.png", hand);
        Canvas island(360, 200);
        // Both gradients are laid out over all 200 rows, so the sky shows about the first 60
        // percent of its range, and the sea starts at 120 / 199, already about 60 percent of the
        // way to its darker end.
        island.paintGradient(Rgba{120, 180, 240, 255}, Rgba{200, 230, 250, 255}, box(0, 0, 360, 120));
        island.paintGradient(Rgba{40, 110, 180, 255}, Rgba{20, 60, 120, 255}, box(0, 120, 360, 200));
        // The sand is a flat shape 130 to either side of x = 180 at row 110 and 115 at row 140, so
        // it narrows towards the water.
        island.paint(Rgba{230, 210, 140, 255}, [](float x, float y) { return y >= 110 && y <= 140 && std::abs(x - 180) <= 110 - (y - 110) * 0.5f + 20; });
        // Dividing x by 1.6 stretches the circle into a dome 80 to either side and 50 high; the
        // cut at row 118 keeps its upper half.
        island.paint(Rgba{90, 150, 60, 255}, [](float x, float y) { return y < 118 && std::hypot((x - 180) / 1.6f, y - 118) <= 50; });
        island.paint(Rgba{120, 85, 50, 255}, box(206, 40, 214, 96));
        // The crown comes after the trunk and hides its upper end.
        island.paint(Rgba{60, 140, 60, 255}, disc(210, 40, 22));
        island.paint(Rgba{255, 230, 120, 255}, disc(60, 40, 18));
        out.addAt("ui/guide/story_island.png", "story_island.png", island);
    }

    // The world's pictures the client asks for at every start: the round shadow under figures,
    // the blueprint preview's sky and the particles' soft dot (of the torch's flame).
    {
        // Writes the pixels directly with one sample at each pixel's centre. The alpha fades
        // smoothly to 0 and has no hard edge, so 16 samples per pixel would gain little.
        auto radial = [](int side, const Rgba& colour, float power) {
            Canvas c(side, side);
            const float r = side / 2.f;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    // Distance from the centre as a share of the radius: near 0 in the middle, 1
                    // on the inscribed circle, above 1 in the corners.
                    const float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
                    // Beyond the circle 1 - d is negative, and pow() of a negative base with a
                    // fractional exponent is not a number, so those pixels get 0. The power shapes
                    // the fade: halfway out the shadow (150, 0.6) still has alpha 99, while the
                    // flame dot (255, 1.5) is down to 90.
                    const float k = d >= 1.f ? 0.f : std::pow(1.f - d, power);
                    // The colour is kept even where alpha is 0, so a filter that averages
                    // straight-alpha neighbours does not pull in black at the rim.
                    c.set(x, y, Rgba{colour.r, colour.g, colour.b, uint8_t(std::lround(colour.a * k))});
                }
            return c;
        };
        out.addAt("textures/shadow.png", "shadow.png", radial(64, Rgba{0, 0, 0, 150}, 0.6f));
        out.addAt("effects/flame.png", "flame.png", radial(32, kWhite, 1.5f));
        Canvas sky(64, 64);
        // Accepts each sample, so the gradient covers the canvas fully from the first row to the
        // last.
        sky.paintGradient(Rgba{66, 112, 178, 255}, Rgba{176, 208, 238, 255}, [](float, float) { return true; });
        out.addAt("textures/preview_bg.png", "preview_bg.png", sky);
    }

    // The inventory windows' pictures ("ui/bag/<name>"): the lock over a cell still to unlock
    // and the bound item's mark.
    {
        // The name serves both as the file name and as the last part of the pack path. The small
        // lambdas of this kind in the later groups differ in the folder alone.
        auto bag = [&out](const std::string& name, const Canvas& c) { out.addAt("ui/bag/" + name, name, c); };
        {
            Canvas c(64, 64);
            c.paint(Rgba{0, 0, 0, 120}, box(0, 0, 64, 64));
            // The lock's bow: a ring between radius 8 and 13 about (32, 26), kept down to row 28,
            // where the body painted next begins and hides the cut ends.
            c.paint(kGrey, [](float x, float y) {
                const float dx = x - 32, dy = y - 26;
                const float r = std::sqrt(dx * dx + dy * dy);
                return y <= 28 && r >= 8 && r <= 13;
            });
            c.paint(kAmberEdge, box(18, 28, 46, 52));
            c.paint(kAmber, box(20, 30, 44, 50));
            c.paint(kAmberDark, disc(32, 38, 3.5f));
            c.paint(kAmberDark, box(31, 38, 33, 46));
            bag("bag_lock.png", c);
        }
        {
            Canvas c(20, 20);
            c.paint(kRedEdge, disc(10, 10, 9));
            c.paint(kRed, disc(10, 10, 7));
            c.paint(kWhite, box(6, 9, 14, 11));
            c.paint(kWhite, box(9, 6, 11, 14));
            bag("bag_bind.png", c);
        }
        {
            // The frame over a selected cell: a bright border, clear inside (nine-slice).
            Canvas c(48, 48);
            c.paint(Rgba{255, 226, 120, 255}, [](float x, float y) {
                return x < 4 || y < 4 || x >= 44 || y >= 44;
            });
            // A thin bright line inside the 4-wide border. Each of its four parts runs the full
            // length of the canvas, but always within the border, so the clear middle stays
            // untouched.
            c.paint(Rgba{255, 250, 210, 255}, [](float x, float y) {
                return (x >= 1 && x < 2) || (y >= 1 && y < 2) || (x >= 46 && x < 47) || (y >= 46 && y < 47);
            });
            bag("bag_select.png", c);
        }
    }

    // The crafting windows' pictures ("ui/craft/<name>"): the veil over a cell the bag cannot
    // fill, the stove with its fire, the fire bar's fill, the blank icon of an item still to
    // discover and the picture shown where a recipe cannot be shown.
    {
        auto craft = [&out](const std::string& name, const Canvas& c) { out.addAt("ui/craft/" + name, name, c); };
        {
            Canvas c(48, 48);
            c.paint(Rgba{10, 14, 20, 130}, box(0, 0, 48, 48));
            // (x - 24) - (y - 24) is x - y, so this is a band along the diagonal from the upper
            // left to the lower right; the limits on x cut it off short of the corners.
            c.paint(Rgba{217, 83, 79, 200}, [](float x, float y) { return std::abs((x - 24) - (y - 24)) < 2.f && x > 10 && x < 38; });
            craft("craft_cover.png", c);
        }
        {
            Canvas c(96, 96);
            c.paint(kGreyEdge, box(10, 30, 86, 92));
            c.paint(kGrey, box(14, 34, 82, 88));
            // The dark opening has to lie on the body and under the flames, which are painted next
            // and stay inside it.
            c.paint(kInset, box(28, 52, 68, 84));
            c.paint(kGreyEdge, box(6, 24, 90, 32));
            // A flame is a triangle that widens downwards: at row 84 its half width is (84 - 56) *
            // 0.6 = 16.8, so it spans about 31 to 65 within the opening from 28 to 68. The lighter
            // flame starts lower and is narrower, so a dark border remains.
            c.paint(kAmberDark, [](float x, float y) { const float dx = x - 48; return y > 58 && y < 84 && std::abs(dx) < (y - 56) * 0.6f; });
            c.paint(kAmber, [](float x, float y) { const float dx = x - 48; return y > 64 && y < 84 && std::abs(dx) < (y - 62) * 0.45f; });
            c.paint(kAmberLight, disc(48, 78, 4));
            craft("craft_stove.png", c);
        }
        craft("craft_fire_fill.png", plate(48, 8, 2, kAmberEdge, kAmberLight, kAmber));
        {
            Canvas c(64, 64);
            c.paint(kSlotEdge, box(8, 8, 56, 56));
            c.paint(kSlot, box(11, 11, 53, 53));
            // A question mark: a ring whose lower left quarter is left out (dy > 0 is below the
            // centre, as y grows downwards), and a short stem that starts at row 34 inside the
            // ring's lower edge, so the two join. The dot is a paint of its own.
            c.paint(kGrey, [](float x, float y) {
                const float dx = x - 32, dy = y - 26;
                const float r = std::sqrt(dx * dx + dy * dy);
                return (r >= 6 && r <= 10 && !(dy > 0 && dx < 0)) || (x >= 30 && x <= 34 && y >= 34 && y <= 40);
            });
            c.paint(kGrey, disc(32, 46, 2.5f));
            craft("craft_unknown.png", c);
        }
        {
            Canvas c(160, 160);
            c.paint(kSlotEdge, disc(80, 80, 70));
            c.paint(kSlot, disc(80, 80, 64));
            // The same figure as on the unknown item, larger: ring 18 to 28 about (80, 64), whose
            // lowest point at row 92 overlaps the stem starting at 86.
            c.paint(kAmber, [](float x, float y) {
                const float dx = x - 80, dy = y - 64;
                const float r = std::sqrt(dx * dx + dy * dy);
                return (r >= 18 && r <= 28 && !(dy > 0 && dx < 0)) || (x >= 74 && x <= 86 && y >= 86 && y <= 104);
            });
            c.paint(kAmber, disc(80, 122, 7));
            craft("craft_locked.png", c);
        }
    }

    // The HUD's pictures ("ui/hud/<name>"): the status icons and bar fills, the connection
    // icon in three colours, the crosshair, and the effects' ring, star, spinner and red flash.
    {
        auto hud = [&out](const std::string& name, const Canvas& c) { out.addAt("ui/hud/" + name, name, c); };
        hud("hud_bar_hp.png", plate(48, 8, 2, kRedEdge, Rgba{240, 120, 110, 255}, kRed));
        hud("hud_bar_exp.png", plate(48, 8, 2, Rgba{60, 120, 50, 255}, Rgba{170, 230, 140, 255}, kGreen));
        hud("hud_bar_air.png", plate(48, 8, 2, kCyanDark, Rgba{150, 215, 245, 255}, kCyan));
        {
            Canvas c(40, 40);
            // A heart is two discs and a triangle with its tip down. The dark set is painted
            // complete before the smaller red one; mixing the order would leave dark lines inside
            // the heart.
            c.paint(kRedEdge, disc(13, 14, 10));
            c.paint(kRedEdge, disc(27, 14, 10));
            c.paint(kRedEdge, [](float x, float y) { return y >= 14 && y <= 36 && std::abs(x - 20) <= (36 - y) * 0.9f + 0.5f; });
            c.paint(kRed, disc(13, 14, 7.5f));
            c.paint(kRed, disc(27, 14, 7.5f));
            c.paint(kRed, [](float x, float y) { return y >= 14 && y <= 33 && std::abs(x - 20) <= (33 - y) * 0.9f; });
            c.paint(Rgba{255, 200, 195, 200}, disc(12, 12, 2.5f));
            hud("hud_heart.png", c);
        }
        {
            Canvas c(40, 40);
            c.paint(kCyanDark, disc(20, 20, 16));
            c.paint(Rgba{150, 215, 245, 255}, disc(20, 20, 13));
            c.paint(kWhite, disc(15, 14, 4));
            hud("hud_air.png", c);
        }
        {
            Canvas c(40, 40);
            c.paint(kAmberEdge, disc(20, 20, 17));
            c.paint(kAmber, disc(20, 20, 14));
            c.paint(kAmberLight, disc(20, 20, 9));
            c.paint(kAmberDark, box(18, 12, 22, 28));
            hud("hud_coin.png", c);
        }
        {
            Canvas c(40, 40);
            // Returns the outline drawn in by `inset`, so one formula gives both the rim (0) and
            // the body (2).
            const auto gem = [](float inset) {
                return [inset](float x, float y) {
                    if (y < 8 + inset || y > 34 - inset) return false;
                    if (y < 16) return std::abs(x - 20) <= 14 - inset;
                    // The sides taper from row 16 to a point at row 34. The factor 14 / 18 makes
                    // the half width exactly 14 at row 16, the same as the straight upper part, so
                    // there is no step.
                    return std::abs(x - 20) <= (34 - y) * 14.f / 18.f - inset;
                };
            };
            c.paint(Rgba{40, 90, 140, 255}, gem(0));
            c.paint(Rgba{120, 210, 250, 255}, gem(2));
            c.paint(Rgba{220, 245, 255, 255}, box(12, 11, 20, 15));
            hud("hud_gem.png", c);
        }
        {
            Canvas c(40, 40);
            c.paint(kRedEdge, box(6, 16, 34, 36));
            c.paint(kRed, box(8, 18, 32, 34));
            c.paint(kAmberLight, box(18, 14, 22, 36));
            c.paint(kAmberLight, box(4, 12, 36, 17));
            hud("hud_gift.png", c);
        }
        const Rgba signal[] = {kGreen, Rgba{240, 210, 70, 255}, kRed};
        const char* names[] = {"hud_wifi_good.png", "hud_wifi_fair.png", "hud_wifi_bad.png"};
        // The three pictures differ in colour and in the number of lit bars.
        for (int i = 0; i < 3; ++i) {
            Canvas c(40, 32);
            for (int bar = 0; bar < 4; ++bar) {
                // Bars stand at x = 4, 13, 22 and 31 and start at rows 26, 19, 12 and 5, so each
                // is 7 taller than the one before and the last ends at 38, within the 40-wide
                // canvas.
                const float x0 = 4 + bar * 9, top = 26 - bar * 7;
                c.paint(Rgba{0, 0, 0, 120}, box(x0, top - 1, x0 + 7, 30));
                // With i = 0 all four bars are lit, with i = 1 the first three, with i = 2 the
                // first two; the others are grey. The dark box beneath is one pixel larger on each
                // side and serves as an outline.
                c.paint(bar <= 3 - i ? signal[i] : kGrey, box(x0 + 1, top, x0 + 6, 29));
            }
            hud(names[i], c);
        }
        {
            Canvas c(48, 48);
            const Rgba shade{0, 0, 0, 150};
            // The dark strokes are wider and lie under the white ones, so the cross keeps an
            // outline on bright as well as dark scenes. The arms stop 6 from the centre and leave
            // room for the dot.
            c.paint(shade, stroke(24, 6, 24, 18, 2.5f));
            c.paint(shade, stroke(24, 30, 24, 42, 2.5f));
            c.paint(shade, stroke(6, 24, 18, 24, 2.5f));
            c.paint(shade, stroke(30, 24, 42, 24, 2.5f));
            c.paint(kWhite, stroke(24, 7, 24, 17, 1.3f));
            c.paint(kWhite, stroke(24, 31, 24, 41, 1.3f));
            c.paint(kWhite, stroke(7, 24, 17, 24, 1.3f));
            c.paint(kWhite, stroke(31, 24, 41, 24, 1.3f));
            c.paint(kWhite, disc(24, 24, 1.6f));
            hud("hud_crosshair.png", c);
        }
        {
            Canvas c(96, 96);
            c.paint(kWhite, [](float x, float y) {
                const float d = std::hypot(x - 48, y - 48);
                return d <= 46 && d >= 38;
            });
            hud("hud_ring.png", c);
        }
        {
            Canvas c(96, 96);
            // The product limit bends the sides inwards and gives four points along the axes: on
            // the diagonal dx and dy can reach just about 7.7 each. The sum limit ends the points
            // 46 from the centre, which the product alone would let run on to the edge.
            c.paint(kAmberLight, [](float x, float y) {
                const float dx = std::abs(x - 48), dy = std::abs(y - 48);
                return dx * dy <= 60 && dx + dy <= 46;
            });
            c.paint(kWhite, disc(48, 48, 8));
            hud("hud_star.png", c);
        }
        {
            Canvas c(64, 64);
            // A ring with a gap, without which its turning could not be seen. The angles from -pi
            // to -2.6 are left out, about 31 degrees just above the left-hand side.
            c.paint(kAmberLight, [](float x, float y) {
                const float d = std::hypot(x - 32, y - 32);
                const float a = std::atan2(y - 32, x - 32);
                return d <= 28 && d >= 20 && a > -2.6f;
            });
            hud("hud_spinner.png", c);
        }
        {
            // The hit flash: clear in the middle, red towards the edges.
            Canvas c(160, 90);
            // Set pixel by pixel, since here the alpha changes with the place, while paint() knows
            // one colour per row.
            for (int y = 0; y < 90; ++y)
                for (int x = 0; x < 160; ++x) {
                    // Each axis is scaled by its own half length, so the fade follows the wide
                    // format as an ellipse.
                    const float dx = (x + 0.5f - 80) / 80, dy = (y + 0.5f - 45) / 45;
                    // The middle of a side comes to about 0.8 and the corners to about 1.12. The
                    // limit of 1 matters in the corners: without it the alpha would come to about
                    // 257 there and not fit a byte.
                    const float d = std::min(1.f, std::sqrt(dx * dx + dy * dy) / 1.25f);
                    c.set(x, y, Rgba{200, 20, 20, uint8_t(std::lround(200 * std::pow(d, 2.2f)))});
                }
            hud("hud_flash.png", c);
        }
        // The overlays above objects: a full and an empty heart, a skull, a white bar fill the
        // overlay tints, and the chat bubble's plate.
        {
            // `inset` shrinks the discs and pulls the tip up by 1.4 times as much, so the rim does
            // not get too thin at the slanted sides. The full and the empty heart use the same two
            // outlines and so cover each other exactly.
            const auto heart = [](float inset) {
                return [inset](float x, float y) {
                    const float r = 6.5f - inset;
                    if (std::hypot(x - 9.5f, y - 10) <= r || std::hypot(x - 22.5f, y - 10) <= r)
                        return true;
                    return y >= 10 && y <= 28 - inset * 1.4f && std::abs(x - 16) <= (28 - inset * 1.4f - y) * 0.78f;
                };
            };
            Canvas full(32, 32);
            full.paint(kRedEdge, heart(0));
            full.paint(Rgba{235, 70, 90, 255}, heart(1.8f));
            full.paint(Rgba{255, 170, 180, 255}, disc(10, 9, 2.2f));
            hud("hud_obj_heart_full.png", full);
            Canvas empty(32, 32);
            empty.paint(Rgba{40, 20, 24, 255}, heart(0));
            empty.paint(Rgba{95, 80, 85, 220}, heart(1.8f));
            hud("hud_obj_heart_empty.png", empty);
            Canvas skull(32, 32);
            skull.paint(Rgba{40, 40, 44, 255}, disc(16, 13, 11));
            skull.paint(Rgba{40, 40, 44, 255}, box(9, 16, 23, 28));
            skull.paint(Rgba{235, 232, 220, 255}, disc(16, 13, 9.5f));
            skull.paint(Rgba{235, 232, 220, 255}, box(10.5f, 16, 21.5f, 26.5f));
            // The eyes, nose and tooth gaps come last, over the light bone, which itself leaves a
            // dark outline of the first two shapes.
            skull.paint(Rgba{30, 30, 34, 255}, disc(12, 13, 3));
            skull.paint(Rgba{30, 30, 34, 255}, disc(20, 13, 3));
            skull.paint(Rgba{30, 30, 34, 255}, box(15, 18, 17, 21));
            for (float x : {13.f, 16.f, 19.f})
                skull.paint(Rgba{30, 30, 34, 255}, box(x - 0.6f, 23, x + 0.6f, 26.5f));
            hud("hud_obj_skull.png", skull);
            // With a border of 0 the face takes the same shape as the edge and hides it; just the
            // fade from white to light grey is left, which keeps its shading when tinted.
            hud("hud_obj_bar_fill.png", plate(16, 3, 0, kWhite, kWhite, Rgba{200, 200, 200, 255}));
            hud("hud_obj_bar_bg.png", plate(16, 4, 1.5f, Rgba{0, 0, 0, 230}, Rgba{20, 20, 20, 170}, Rgba{40, 40, 40, 170}));
            hud("hud_obj_bubble.png", plate(48, 12, 2, Rgba{60, 60, 60, 255}, Rgba{255, 255, 250, 235},
                                            Rgba{232, 232, 225, 235}));
        }
    }

    // The HUD's red point and the icons of the buttons that carry one ("ui/hud/<name>"): tasks,
    // achievements, the daily gift, rankings, friends, family, treasure, activities, the app
    // post, and the horn of the server-wide messages.
    {
        auto hud = [&out](const std::string& name, const Canvas& c) { out.addAt("ui/hud/" + name, name, c); };
        {
            Canvas c(28, 28);
            // Three discs of radius 13, 11.5 and 10 give a light and a dark rim, so the small
            // point stands out from whatever icon it sits on.
            c.paint(Rgba{255, 235, 230, 255}, disc(14, 14, 13));
            c.paint(kRedEdge, disc(14, 14, 11.5f));
            c.paint(Rgba{230, 50, 45, 255}, disc(14, 14, 10));
            c.paint(Rgba{255, 150, 140, 200}, disc(10.5f, 10, 3));
            hud("hud_redpoint.png", c);
        }
        // Shared by several of the icons below.
        const Rgba paper{236, 226, 200, 255}, ink{90, 70, 50, 255}, wood{150, 95, 45, 255}, woodDark{95, 58, 25, 255};
        {
            Canvas c(40, 40);
            c.paint(woodDark, box(8, 4, 32, 36));
            c.paint(paper, box(10, 6, 30, 34));
            // Four lines of writing, 6 rows apart from row 11. line % 2 makes the second and
            // fourth 5 shorter, ending at 22 instead of 27.
            for (int line = 0; line < 4; ++line)
                c.paint(ink, box(13, 11 + line * 6, 27 - (line % 2) * 5, 13 + line * 6));
            c.paint(kGreen, stroke(20, 30, 23, 33, 1.6f));
            c.paint(kGreen, stroke(23, 33, 29, 25, 1.6f));
            hud("hud_icon_task.png", c);
        }
        {
            Canvas c(40, 40);
            const auto star = [](float r) {
                return [r](float x, float y) {
                    // Polar coordinates about (20, 19); the angle is -pi / 2 straight up, because
                    // y grows downwards.
                    const float a = std::atan2(y - 19, x - 20), d = std::hypot(x - 20, y - 19);
                    // Adding 1.5708, a quarter turn, puts one of the five peaks of the cosine
                    // straight up. k runs from 0 to 1, so the outline swings between half the
                    // radius in the notches and the full radius at the points, for example 8.5 to
                    // 17.
                    const float k = std::cos(5.f * (a + 1.5708f)) * 0.5f + 0.5f;
                    return d <= r * (0.5f + 0.5f * k);
                };
            };
            c.paint(kAmberEdge, star(17));
            c.paint(kAmberLight, star(14));
            c.paint(kAmberDark, box(14, 33, 26, 37));
            hud("hud_icon_achievement.png", c);
        }
        {
            Canvas c(40, 40);
            c.paint(Rgba{90, 40, 120, 255}, box(6, 16, 34, 36));
            c.paint(Rgba{170, 100, 210, 255}, box(8, 18, 32, 34));
            c.paint(kAmberLight, box(18, 12, 22, 36));
            c.paint(kAmberLight, box(4, 12, 36, 17));
            c.paint(kAmberLight, stroke(20, 12, 13, 5, 2.f));
            c.paint(kAmberLight, stroke(20, 12, 27, 5, 2.f));
            hud("hud_icon_loginaward.png", c);
        }
        {
            Canvas c(40, 40);
            c.paint(kGrey, box(4, 34, 36, 37));
            // The three steps of a podium: the middle one starts highest, at row 8, the left at
            // 18, the right at 22.
            c.paint(Rgba{200, 205, 215, 255}, box(6, 18, 14, 34));
            c.paint(kAmberLight, box(16, 8, 24, 34));
            c.paint(Rgba{205, 130, 70, 255}, box(26, 22, 34, 34));
            hud("hud_icon_rank.png", c);
        }
        {
            Canvas c(40, 40);
            // The left figure is painted first, so the green one on the right overlaps it and
            // seems to stand in front.
            c.paint(kCyanDark, disc(14, 13, 6));
            c.paint(kCyanDark, [](float x, float y) { return y >= 21 && y <= 34 && std::abs(x - 14) <= 4 + (y - 21) * 0.5f; });
            c.paint(kGreen, disc(26, 15, 6.5f));
            c.paint(kGreen, [](float x, float y) { return y >= 23 && y <= 36 && std::abs(x - 26) <= 5 + (y - 23) * 0.5f; });
            hud("hud_icon_friends.png", c);
        }
        {
            Canvas c(40, 40);
            // Straight sides down to row 20, then a taper to the point at row 36. 15 / 16 makes
            // the half width 15 at row 20, so both parts meet without a step.
            const auto shield = [](float inset) {
                return [inset](float x, float y) {
                    if (y < 5 + inset || y > 36 - inset) return false;
                    if (y < 20) return std::abs(x - 20) <= 15 - inset;
                    return std::abs(x - 20) <= (36 - y) * 15.f / 16.f - inset;
                };
            };
            c.paint(kPanelEdge, shield(0));
            c.paint(Rgba{60, 110, 180, 255}, shield(2.5f));
            c.paint(kAmberLight, box(18, 9, 22, 30));
            c.paint(kAmberLight, box(11, 15, 29, 19));
            hud("hud_icon_family.png", c);
        }
        {
            Canvas c(40, 40);
            c.paint(woodDark, rounded(c, 4, 5));
            c.paint(wood, box(6, 16, 34, 34));
            c.paint(Rgba{185, 120, 60, 255}, [](float x, float y) { return y >= 7 && y <= 15 && x >= 6 && x <= 34; });
            c.paint(kAmber, box(4, 15, 36, 18));
            c.paint(kAmberLight, box(17, 13, 23, 23));
            c.paint(woodDark, box(19, 17, 21, 20));
            hud("hud_icon_treasure.png", c);
        }
        {
            Canvas c(40, 40);
            c.paint(Rgba{200, 205, 215, 255}, box(9, 4, 12, 37));
            // The right-hand edge depends on the distance from row 13: the flag reaches 33 there
            // and 28.2 at its upper and lower edge, which gives it a point.
            c.paint(kRed, [](float x, float y) { return x >= 12 && x <= 33 && y >= 5 && y <= 21 && x <= 33 - std::abs(y - 13) * 0.6f; });
            c.paint(Rgba{255, 190, 180, 255}, disc(19, 12, 2.5f));
            hud("hud_icon_activity.png", c);
        }
        {
            Canvas c(40, 40);
            // The horn opens to the right: half its height is 4 at x = 8 and about 16.7 at x = 31.
            c.paint(kAmberLight, [](float x, float y) { return x >= 8 && x <= 31 && std::abs(y - 20) <= 4 + (x - 8) * 0.55f; });
            c.paint(kAmberDark, box(4, 15, 10, 25));
            c.paint(kAmberDark, stroke(12, 25, 15, 34, 2.f));
            c.paint(kWhite, stroke(34, 10, 37, 7, 1.3f));
            c.paint(kWhite, stroke(35, 20, 38, 20, 1.3f));
            c.paint(kWhite, stroke(34, 30, 37, 33, 1.3f));
            hud("hud_icon_horn.png", c);
        }
        {
            Canvas c(40, 40);
            c.paint(Rgba{200, 205, 215, 255}, rounded(c, 5, 3));
            c.paint(paper, rounded(c, 7, 2));
            c.paint(kCyanDark, box(10, 10, 30, 16));
            // Lines of text 5 rows apart; the third is 8 shorter, like the end of a paragraph.
            for (int line = 0; line < 3; ++line)
                c.paint(ink, box(10, 20 + line * 5, 30 - (line == 2) * 8, 22 + line * 5));
            hud("hud_icon_apppost.png", c);
        }
    }

    // The controls ("ui/controls/<name>"): the round action buttons with their glyphs (normal
    // and pressed), the skill slot, three skill icons and the cool-down cover, and the
    // joystick's base ring and knob.
    {
        auto ctl = [&out](const std::string& name, const Canvas& c) { out.addAt("ui/controls/" + name, name, c); };
        using Glyph = std::function<void(Canvas&, const Rgba&)>;
        // The faces are translucent. The pressed one is darker and denser, so a press shows even
        // apart from the change of the glyph's colour.
        const Rgba dim{20, 28, 38, 150}, dimPressed{8, 12, 18, 190}, rim{210, 225, 240, 200};
        // Writes two pictures per button, `name`.png and `name`_press.png, from one glyph
        // function. The glyph gets its colour as an argument and must not choose its own, or the
        // two states would look alike.
        auto button = [&](const std::string& name, const Rgba& rimColour, const Glyph& glyph) {
            for (int pressed = 0; pressed < 2; ++pressed) {
                Canvas c(96, 96);
                c.paint(rimColour, disc(48, 48, 46));
                c.paint(pressed ? dimPressed : dim, disc(48, 48, 42));
                glyph(c, pressed ? kAmberLight : kWhite);
                ctl(name + (pressed ? "_press.png" : ".png"), c);
            }
        };
        // A chevron whose tip is at row y - 4 and whose feet are at y + 14. Both strokes end at
        // the tip, where their round ends meet.
        auto arrowUp = [](Canvas& c, const Rgba& k, float y) {
            c.paint(k, stroke(30, y + 14, 48, y - 4, 4.5f));
            c.paint(k, stroke(66, y + 14, 48, y - 4, 4.5f));
        };
        button("ctl_jump", rim, [&](Canvas& c, const Rgba& k) {
            arrowUp(c, k, 36);
            c.paint(k, stroke(48, 34, 48, 68, 4.5f));
        });
        button("ctl_sneak", rim, [&](Canvas& c, const Rgba& k) {
            c.paint(k, stroke(30, 42, 48, 60, 4.5f));
            c.paint(k, stroke(66, 42, 48, 60, 4.5f));
            c.paint(k, stroke(30, 70, 66, 70, 4.5f));
        });
        // Two chevrons 20 rows apart tell flying from jumping, which has one chevron with a shaft.
        button("ctl_fly", Rgba{130, 200, 245, 220}, [&](Canvas& c, const Rgba& k) {
            arrowUp(c, k, 32);
            arrowUp(c, k, 52);
        });
        button("ctl_swim", Rgba{130, 200, 245, 220}, [&](Canvas& c, const Rgba& k) {
            for (float y : {34.f, 54.f}) {
                c.paint(k, stroke(30, y, 48, y + 18, 4.5f));
                c.paint(k, stroke(66, y, 48, y + 18, 4.5f));
            }
        });
        // Blade from the lower left to the upper right, a guard across it, and a grip that
        // continues the blade's line. A named function, because the battle button draws it too.
        auto sword = [](Canvas& c, const Rgba& k) {
            c.paint(k, stroke(30, 66, 66, 30, 5.f));
            c.paint(k, stroke(26, 54, 42, 70, 4.f));
            c.paint(k, stroke(24, 72, 30, 66, 5.f));
        };
        button("ctl_attack", rim, sword);
        // The three further strokes are the sword mirrored, with x replaced by 96 - x, so a change
        // to the sword has to be repeated here by hand.
        button("ctl_battle", Rgba{235, 95, 85, 230}, [&](Canvas& c, const Rgba& k) {
            sword(c, k);
            c.paint(k, stroke(66, 66, 30, 30, 5.f));
            c.paint(k, stroke(70, 54, 54, 70, 4.f));
            c.paint(k, stroke(72, 72, 66, 66, 5.f));
        });
        {
            Canvas c(96, 96);
            c.paint(Rgba{247, 196, 112, 220}, disc(48, 48, 46));
            c.paint(dim, disc(48, 48, 42));
            ctl("ctl_skill_slot.png", c);
        }
        // Skill icons: a flame, a shield and a bolt on coloured squares.
        {
            Canvas c(64, 64);
            c.paint(Rgba{150, 50, 30, 255}, rounded(c, 2, 10));
            // An ellipse joined with a triangle that rises to a tip at row 10. At row 40 the
            // triangle is 16.5 to either side and the ellipse 16, so the outline runs on almost
            // smoothly.
            c.paint(kAmber, [](float x, float y) {
                const float dx = (x - 32) / 16, dy = (y - 40) / 18;
                return dx * dx + dy * dy <= 1 || (y < 40 && std::abs(x - 32) < (y - 10) * 0.55f);
            });
            c.paint(kAmberLight, disc(32, 44, 8));
            ctl("skill_fire.png", c);
        }
        {
            Canvas c(64, 64);
            c.paint(Rgba{40, 80, 150, 255}, rounded(c, 2, 10));
            // The half width is 18 down to row 34 and then shrinks by 0.9 per row, reaching 0 at
            // row 54.
            c.paint(Rgba{200, 215, 235, 255}, [](float x, float y) {
                return y > 12 && y < 54 && std::abs(x - 32) < (y < 34 ? 18.f : 18.f - (y - 34) * 0.9f);
            });
            c.paint(kCyanDark, stroke(32, 18, 32, 46, 3.f));
            ctl("skill_guard.png", c);
        }
        {
            Canvas c(64, 64);
            c.paint(Rgba{90, 50, 140, 255}, rounded(c, 2, 10));
            // Three strokes joined end to end; the shared points (24, 34) and (40, 30) are the
            // bends of the bolt.
            c.paint(Rgba{250, 235, 120, 255}, stroke(38, 8, 24, 34, 4.5f));
            c.paint(Rgba{250, 235, 120, 255}, stroke(24, 34, 40, 30, 4.5f));
            c.paint(Rgba{250, 235, 120, 255}, stroke(40, 30, 26, 56, 4.5f));
            ctl("skill_bolt.png", c);
        }
        // The cool-down cover: a dark disc the sweep cuts away.
        {
            Canvas c(64, 64);
            c.paint(Rgba{0, 0, 0, 170}, disc(32, 32, 31));
            // Goes through addAt() directly, because its pack folder is not the one `ctl` puts in
            // front.
            out.addAt("res/icon_tag/btn_attack_press.png", "btn_attack_press.png", c);
        }
        {
            Canvas c(200, 200);
            c.paint(Rgba{210, 225, 240, 150}, disc(100, 100, 98));
            c.paint(Rgba{20, 28, 38, 110}, disc(100, 100, 92));
            c.paint(Rgba{210, 225, 240, 70}, [](float x, float y) {
                const float d = std::hypot(x - 100, y - 100);
                return d <= 70 && d >= 66;
            });
            ctl("ctl_stick_base.png", c);
        }
        {
            Canvas c(80, 80);
            // A shadow 2 lower than the knob; its lowest point, 42 + 38 = 80, just touches the
            // lower edge of the canvas.
            c.paint(Rgba{40, 50, 60, 140}, disc(40, 42, 38));
            c.paintGradient(Rgba{240, 245, 250, 235}, Rgba{170, 185, 200, 235}, disc(40, 40, 34));
            ctl("ctl_stick_knob.png", c);
        }
    }

    // The social screens' pictures ("ui/social/<name>"): the attachment icons of a mail (gold,
    // coin, experience, gift), the mail states (new, read, attachment waiting, taken) and the
    // players' head pictures by number.
    {
        auto social = [&out](const std::string& name, const Canvas& c) { out.addAt("ui/social/" + name, name, c); };
        {
            Canvas c(64, 64);
            const auto gem = [](float inset) {
                return [inset](float x, float y) {
                    if (y < 12 + inset || y > 54 - inset) return false;
                    // As in the other gem, the taper meets the straight part without a step: (54 -
                    // 26) * 22 / 28 is 22 at row 26.
                    if (y < 26) return std::abs(x - 32) <= 22 - inset;
                    return std::abs(x - 32) <= (54 - y) * 22.f / 28.f - inset;
                };
            };
            c.paint(kAmberEdge, gem(0));
            c.paint(kAmber, gem(3));
            c.paint(kAmberLight, box(20, 17, 32, 24));
            social("gold_gold.png", c);
        }
        {
            Canvas c(64, 64);
            c.paint(Rgba{110, 110, 120, 255}, disc(32, 32, 27));
            c.paint(Rgba{200, 205, 215, 255}, disc(32, 32, 23));
            c.paint(Rgba{235, 238, 245, 255}, disc(32, 32, 15));
            c.paint(Rgba{120, 125, 135, 255}, box(29, 20, 35, 44));
            social("coin.png", c);
        }
        {
            Canvas c(64, 64);
            // The four-pointed figure bounded by a product and a sum, with points 30 long for the
            // dark rim and 25 for the green.
            c.paint(Rgba{50, 110, 40, 255}, [](float x, float y) {
                const float dx = std::abs(x - 32), dy = std::abs(y - 32);
                return dx * dy <= 90 && dx + dy <= 30;
            });
            c.paint(kGreen, [](float x, float y) {
                const float dx = std::abs(x - 32), dy = std::abs(y - 32);
                return dx * dy <= 55 && dx + dy <= 25;
            });
            c.paint(kWhite, disc(32, 32, 5));
            social("exp.png", c);
        }
        {
            Canvas c(64, 64);
            c.paint(kRedEdge, box(10, 26, 54, 58));
            c.paint(kRed, box(13, 29, 51, 55));
            c.paint(kAmberLight, box(29, 20, 35, 58));
            c.paint(kAmberLight, box(6, 19, 58, 27));
            c.paint(kAmberLight, disc(24, 14, 6));
            c.paint(kAmberLight, disc(40, 14, 6));
            social("icon_gift.png", c);
        }
        // Shared by the four mail states, which add their own mark on top, so the envelope must be
        // painted first.
        const auto envelope = [](Canvas& c, const Rgba& body, const Rgba& flap, bool open) {
            c.paint(kPanelEdge, box(4, 12, 60, 52));
            c.paint(body, box(6, 14, 58, 50));
            c.paint(flap, [open](float x, float y) {
                // v is the row of the flap's line at this x. Closed, it hangs down to a V: 36.4 in
                // the middle and 18.2 at the sides. Open, it is turned over: 14 in the middle and
                // 32.2 at the sides.
                const float v = open ? 14 + std::abs(x - 32) * 0.7f : 14 + (32 - std::abs(x - 32)) * 0.7f;
                return x >= 6 && x <= 58 && std::abs(y - v) <= 1.6f;
            });
        };
        {
            Canvas c(64, 64);
            envelope(c, kAmberLight, kAmberDark, false);
            c.paint(kRed, disc(52, 14, 8));
            social("mail_new.png", c);
        }
        {
            Canvas c(64, 64);
            envelope(c, Rgba{200, 205, 215, 255}, kGrey, true);
            social("mail_read.png", c);
        }
        {
            Canvas c(64, 64);
            envelope(c, Rgba{200, 205, 215, 255}, kGrey, true);
            c.paint(kRedEdge, box(34, 32, 60, 58));
            c.paint(kRed, box(36, 34, 58, 56));
            c.paint(kAmberLight, box(45, 32, 49, 58));
            social("mail_attach.png", c);
        }
        {
            Canvas c(64, 64);
            envelope(c, Rgba{200, 205, 215, 255}, kGrey, true);
            c.paint(Rgba{50, 110, 40, 255}, disc(46, 44, 14));
            c.paint(kWhite, stroke(39, 44, 45, 50, 2.2f));
            c.paint(kWhite, stroke(45, 50, 54, 38, 2.2f));
            social("mail_taken.png", c);
        }
        const Rgba hair[] = {Rgba{60, 40, 25, 255}, Rgba{200, 160, 70, 255}, Rgba{30, 30, 35, 255},
                             Rgba{150, 60, 30, 255}, Rgba{90, 90, 100, 255}};
        const Rgba shirt[] = {kCyan, kRed, kGreen, kAmber, Rgba{150, 110, 200, 255}};
        // `hair` and `shirt` are indexed together and hold five entries each; a further head needs
        // an entry in both and a higher limit here.
        for (int i = 0; i < 5; ++i) {
            Canvas c(64, 64);
            c.paint(kSlotEdge, box(0, 0, 64, 64));
            c.paint(kSlot, box(2, 2, 62, 62));
            c.paint(shirt[i], box(14, 46, 50, 62));
            c.paint(Rgba{236, 196, 160, 255}, box(18, 14, 46, 44));
            c.paint(hair[i], box(16, 10, 48, 20));
            c.paint(Rgba{40, 40, 60, 255}, box(24, 26, 28, 30));
            c.paint(Rgba{40, 40, 60, 255}, box(36, 26, 40, 30));
            c.paint(Rgba{170, 100, 90, 255}, box(27, 36, 37, 38));
            social("playerheadid_" + std::to_string(i) + ".png", c);
            // Picture 1 is stored a second time under another name, with the same pixels.
            if (i == 1)
                social("playerhead_1.png", c);
        }
        // The luck mark of the best grab of a gift packet: a gold star on a red ribbon.
        {
            Canvas c(64, 64);
            c.paint(kRedEdge, box(8, 40, 56, 58));
            c.paint(kRed, box(10, 42, 54, 56));
            const auto star = [](float r) {
                return [r](float x, float y) {
                    const float dx = x - 32, dy = y - 26;
                    const float a = std::atan2(dy, dx), d = std::sqrt(dx * dx + dy * dy);
                    // k goes from 0 to 1 with a peak straight up, and the notches lie at 0.45 of
                    // the radius, a little deeper than a half.
                    const float k = 0.5f + 0.5f * std::cos(5.f * (a + 1.5708f));
                    return d <= r * (0.45f + 0.55f * k);
                };
            };
            c.paint(kAmberEdge, star(24));
            c.paint(kAmberLight, star(19));
            social("gift_luck.png", c);
        }
        // The game's mark drawn over the middle of an invitation's QR code.
        {
            Canvas c(48, 48);
            // The white border, 4 wide, sets the mark apart from the dark squares of the code
            // around it.
            c.paint(kWhite, box(0, 0, 48, 48));
            c.paint(kPanelEdge, box(4, 4, 44, 44));
            c.paint(kGreen, box(7, 7, 41, 24));
            c.paint(Rgba{120, 85, 50, 255}, box(7, 24, 41, 41));
            // Laid over the line where the light green meets the brown, so grass overhangs the
            // dirt by two rows.
            c.paint(Rgba{90, 150, 60, 255}, box(7, 20, 41, 26));
            social("qr_logo.png", c);
        }
    }

    // The maps ("ui/maps/<name>"): the player's needle (pointing up), the marker dots of
    // players and creatures, the team, companion and task icons, the edge arrow (pointing up,
    // turned towards its target), the minimap's frame; and "textures/white_cover.png", the
    // minimap's mask: opaque where the map shows (a disc), clear around it.
    {
        auto map = [&out](const std::string& name, const Canvas& c) { out.addAt("ui/maps/" + name, name, c); };
        {
            Canvas c(32, 32);
            const auto arrow = [](float inset) {
                return [inset](float x, float y) {
                    if (y < 3 + inset || y > 29 - inset * 0.5f) return false;
                    // The half width grows by 0.5 per row from the tip at row 3. Subtracting the
                    // inset also moves the tip down: with 1.6 the light arrow starts at 3 + 3.2 =
                    // 6.2, which leaves a dark outline.
                    const float half = (y - 3) * 0.5f - inset;
                    // The second condition cuts a notch into the tail: from row 22 down the middle
                    // is left out, 1.2 wider to either side per row.
                    return std::abs(x - 16) <= half && !(y > 22 && std::abs(x - 16) < (y - 22) * 1.2f);
                };
            };
            c.paint(Rgba{0, 0, 0, 200}, arrow(0));
            c.paint(kAmberLight, arrow(1.6f));
            map("map_needle.png", c);
        }
        const struct {
            const char* name;
            Rgba edge, fill;
        } dots[] = {{"map_player.png", Rgba{20, 40, 90, 255}, Rgba{90, 170, 255, 255}},
                    {"map_monster.png", kRedEdge, Rgba{250, 90, 70, 255}}};
        for (const auto& d : dots) {
            Canvas c(64, 64);
            c.paint(d.edge, disc(32, 32, 30));
            c.paint(d.fill, disc(32, 32, 24));
            map(d.name, c);
        }
        {
            Canvas c(24, 24);
            c.paint(Rgba{20, 60, 20, 255}, disc(12, 12, 11));
            c.paint(kGreen, disc(12, 12, 8.5f));
            c.paint(kWhite, disc(12, 12, 3));
            map("map_team.png", c);
        }
        {
            Canvas c(24, 24);
            c.paint(kRedEdge, disc(8, 9, 6.5f));
            c.paint(kRedEdge, disc(16, 9, 6.5f));
            c.paint(kRedEdge, [](float x, float y) { return y >= 9 && y <= 22 && std::abs(x - 12) <= (22 - y) * 0.95f + 0.5f; });
            c.paint(Rgba{255, 120, 170, 255}, disc(8, 9, 4.5f));
            c.paint(Rgba{255, 120, 170, 255}, disc(16, 9, 4.5f));
            c.paint(Rgba{255, 120, 170, 255}, [](float x, float y) { return y >= 9 && y <= 20 && std::abs(x - 12) <= (20 - y) * 0.95f; });
            map("map_love.png", c);
        }
        {
            Canvas c(28, 28);
            const auto star = [](float r) {
                return [r](float x, float y) {
                    const float dx = x - 14, dy = y - 14;
                    const float a = std::atan2(dy, dx), d = std::hypot(dx, dy);
                    // Half the frequency of a five-pointed star, squared below. Going once round
                    // changes 2.5 * a by 5 pi, which just flips the sign of the cosine; the square
                    // removes that, so no seam shows where atan2 jumps from pi to -pi.
                    const float k = std::cos(2.5f * a + 1.5708f);
                    return d <= r * (0.55f + 0.45f * k * k);
                };
            };
            c.paint(kAmberEdge, star(13));
            c.paint(kAmberLight, star(10));
            map("map_task.png", c);
        }
        {
            Canvas c(20, 20);
            // A dark triangle with its tip at the top; the white one inside starts 3 rows lower
            // and ends 2 rows higher, which leaves an outline.
            c.paint(Rgba{0, 0, 0, 180}, [](float x, float y) { return y >= 1 && y <= 19 && std::abs(x - 10) <= (y - 1) * 0.55f + 0.5f; });
            c.paint(kWhite, [](float x, float y) { return y >= 4 && y <= 17 && std::abs(x - 10) <= (y - 4) * 0.5f; });
            map("map_edge.png", c);
        }
        {
            Canvas c(168, 168);
            // The radius of 82 is 2 more than the window of 80 in the frame below, so the frame
            // covers the mask's edge when both are drawn centred at the same scale.
            c.paint(kWhite, disc(84, 84, 82));
            out.addAt("textures/white_cover.png", "white_cover.png", c);
        }
        {
            // The minimap's frame: a plate with a round window over the map (its corners
            // also cover the picture's square where a driver draws it unmasked).
            Canvas c(196, 196);
            const auto outside = [](float r) {
                return [r](float x, float y) { return std::hypot(x - 98, y - 98) > r; };
            };
            const auto plateShape = rounded(c, 0, 8);
            // The three paints divide the plate by distance from the centre: beyond 84 the dark
            // face with its steel rim, from 80 to 84 an amber ring, and nothing within 80. The
            // window stays clear because each predicate leaves it out.
            c.paint(kPanelEdge, [&](float x, float y) { return plateShape(x, y) && outside(80)(x, y); });
            const auto inner = rounded(c, 2, 6);
            c.paint(Rgba{30, 42, 58, 255}, [&](float x, float y) { return inner(x, y) && outside(84)(x, y); });
            c.paint(kAmberEdge, [&](float x, float y) { return !outside(84)(x, y) && outside(80)(x, y); });
            map("map_cover.png", c);
        }
    }


    // The treasure screens ("ui/tasks/<name>"): closed boxes in four woods and metals, the
    // open box, the glow that turns behind a revealed item, three star colours, the reward
    // show's backdrop tile, and an activity's banner.
    {
        auto tasks = [&out](const std::string& name, const Canvas& c) { out.addAt("ui/tasks/" + name, name, c); };
        // The colours in which the closed boxes differ; the shape is the same for all kinds, so a
        // new kind is one more row in the table.
        struct Box {
            const char* name;
            Rgba body, edge, band;
        };
        const Box kinds[] = {{"treasure_box_oak.png", {160, 100, 50, 255}, {90, 52, 22, 255}, kAmber},
                             {"treasure_box_iron.png", {120, 130, 145, 255}, {60, 66, 76, 255}, {200, 205, 215, 255}},
                             {"treasure_box_gold.png", {230, 180, 60, 255}, {130, 90, 20, 255}, {255, 235, 150, 255}},
                             {"treasure_box_ruby.png", {170, 40, 60, 255}, {90, 16, 30, 255}, kAmberLight}};
        for (const Box& k : kinds) {
            Canvas c(120, 100);
            c.paint(k.edge, box(6, 30, 114, 96));
            c.paint(k.body, box(10, 42, 110, 92));
            // The lid is the upper half of an ellipse with half axes 54 and 32 about (60, 40):
            // dividing by the half axes turns the test into one for a circle of radius 1. The body
            // colour repeats it 4 smaller.
            c.paint(k.edge, [](float x, float y) { return y >= 8 && y <= 40 && std::hypot((x - 60) / 54.f, (y - 40) / 32.f) <= 1.f; });
            c.paint(k.body, [](float x, float y) { return y >= 12 && y <= 36 && std::hypot((x - 60) / 50.f, (y - 40) / 28.f) <= 1.f; });
            // The band across covers the joint between lid and body; the upright band and the lock
            // plate go on top of it.
            c.paint(k.band, box(6, 36, 114, 44));
            c.paint(k.band, box(52, 30, 68, 96));
            c.paint(k.edge, box(56, 48, 64, 60));
            tasks(k.name, c);
        }
        {
            Canvas c(120, 110);
            const Rgba body{160, 100, 50, 255}, edge{90, 52, 22, 255};
            // The glow is painted first, so it shows just between the raised lid and the box and
            // around them.
            c.paint(Rgba{255, 230, 140, 200}, disc(60, 44, 30));
            // The lid's lower edge slants: row 30 at its left end and about 21 at its right.
            c.paint(edge, [](float x, float y) { return y >= 4 && y <= 30 && x >= 14 && x <= 106 && y <= 30 - (x - 14) * 0.1f; });
            c.paint(kAmber, box(14, 26, 106, 32));
            c.paint(edge, box(6, 44, 114, 106));
            c.paint(Rgba{50, 28, 10, 255}, box(10, 44, 110, 56));
            c.paint(body, box(10, 56, 110, 102));
            c.paint(kAmber, box(52, 44, 68, 106));
            // Two pieces of treasure, painted after the dark inside so that they stand out of the
            // opening.
            c.paint(kAmberLight, disc(40, 48, 6));
            c.paint(kGreen, disc(78, 48, 5));
            tasks("treasure_box_open.png", c);
        }
        {
            Canvas c(256, 256);
            // Twelve rays at steps of pi / 6, 30 degrees. Each is 0.26 radians wide, about 15
            // degrees, so rays and gaps are about equal.
            for (int ray = 0; ray < 12; ++ray) {
                const float a0 = ray * 3.14159265f / 6.f;
                c.paint(Rgba{255, 220, 120, 70}, [a0](float x, float y) {
                    const float dx = x - 128, dy = y - 128;
                    // The difference can leave the range of a single turn and is brought back to
                    // -pi..pi by the two loops. For ray 11, a0 is about 5.76; a point on it has
                    // the angle -0.52, the difference is -6.28 and becomes about 0. Without this
                    // the rays whose a0 is beyond pi would be missing.
                    float a = std::atan2(dy, dx) - a0;
                    while (a < -3.14159265f) a += 6.2831853f;
                    while (a > 3.14159265f) a -= 6.2831853f;
                    return std::hypot(dx, dy) <= 126 && std::abs(a) <= 0.13f;
                });
            }
            c.paint(Rgba{255, 235, 170, 90}, disc(128, 128, 60));
            c.paint(Rgba{255, 245, 210, 120}, disc(128, 128, 34));
            tasks("treasure_glow.png", c);
        }
        // Takes its centre and size as arguments; the squared cosine hides the jump of atan2 as in
        // the map's task star, with notches at half the radius.
        const auto star = [](float cx, float cy, float r) {
            return [cx, cy, r](float x, float y) {
                const float dx = x - cx, dy = y - cy;
                const float a = std::atan2(dy, dx), d = std::hypot(dx, dy);
                const float k = std::cos(2.5f * a + 1.5708f);
                return d <= r * (0.5f + 0.5f * k * k);
            };
        };
        const std::pair<const char*, Rgba> stars[] = {{"star_yellow.png", {255, 220, 80, 255}},
                                                      {"star_blue.png", {110, 190, 255, 255}},
                                                      {"star_red.png", {255, 110, 110, 255}}};
        for (const auto& s : stars) {
            Canvas c(28, 28);
            c.paint(s.second, star(14, 14, 13));
            c.paint(kWhite, disc(14, 14, 3));
            tasks(s.first, c);
        }
        {
            Canvas c(128, 128);
            c.paint(Rgba{24, 30, 52, 255}, box(0, 0, 128, 128));
            // Two diagonal bands from corner to corner. They leave the tile within 10 of its
            // corners on all sides, so they run on without a break when the tile is repeated.
            c.paint(Rgba{34, 44, 74, 255}, [](float x, float y) { return std::abs(x - y) < 10 || std::abs(x + y - 128) < 10; });
            c.paint(Rgba{60, 70, 110, 255}, disc(20, 20, 4));
            c.paint(Rgba{60, 70, 110, 255}, disc(96, 64, 3));
            tasks("treasure_bg_tile.png", c);
        }
        {
            Canvas c(360, 180);
            c.paintGradient(Rgba{90, 150, 210, 255}, Rgba{190, 220, 240, 255}, rounded(c, 0, 10));
            c.paint(Rgba{90, 160, 70, 255}, [](float x, float y) { return y >= 120 + 10 * std::sin(x / 40.f); });
            c.paint(Rgba{255, 230, 120, 255}, disc(300, 44, 22));
            // Tents stand at x = 80, 170 and 260. At row 132 each is about 43 to either side, so
            // with 90 between the centres they do not touch.
            for (int tent = 0; tent < 3; ++tent) {
                const float cx = 80 + tent * 90;
                const Rgba colour = tent == 1 ? kRed : Rgba{240, 200, 80, 255};
                c.paint(colour, [cx](float x, float y) { return y <= 132 && y >= 70 && std::abs(x - cx) <= (y - 70) * 0.7f; });
                c.paint(kWhite, [cx](float x, float y) { return y <= 132 && y >= 96 && std::abs(x - cx) <= (y - 96) * 0.25f; });
            }
            tasks("activity_fair.png", c);
        }
    }

    // Written after all pictures, when the list is complete. A failure here returns 1 at once,
    // whatever the state of the other files.
    std::ofstream manifest(out.dir + "/art.manifest", std::ios::trunc);
    for (const std::string& line : out.manifest) manifest << line << "\n";
    if (!manifest) {
        std::fprintf(stderr, "vxart: cannot write %s/art.manifest\n", out.dir.c_str());
        return 1;
    }
    // Reports failures that were printed along the way, so a calling build step can stop on them.
    return out.ok ? 0 : 1;
}
