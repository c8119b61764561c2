#pragma once
// The parts of an item cell in a grid: its icon and, made from templates of the screen's
// layout, the wear bar and the bind mark. Shared by every screen that draws item cells.
//
// Threads: GL thread only.

#include <memory>
#include <string>

namespace e2d {
class Node;
class Sprite;
}

namespace itemcell {

// Adds `icon` to `holder` in its middle, scaled to `share` of the holder's width (an icon
// without a width keeps its scale), named `name` unless it is empty, its texture drawn with
// nearest filtering when `nearest` (item pictures are small pixel art). Returns the icon; null,
// and nothing added, for a null holder or icon.
e2d::Sprite* addIcon(e2d::Node* holder, const std::shared_ptr<e2d::Sprite>& icon, float share,
                     const std::string& name, bool nearest);

// A visible clone of the wear bar template at (0.5 w, 0.25 h) of `cell` showing
// (65535 - wear) x 100 / 65535 percent, at z-order `z`; nothing for no wear or no template.
void addWearBar(e2d::Node* cell, e2d::Node* templ, unsigned wear, int z);
// A visible clone of the bind mark template named its name + "clone" at (19, 57).
void addBindMark(e2d::Node* cell, e2d::Node* templ, int z);

} // namespace itemcell
