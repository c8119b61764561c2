#pragma once
// The parts an item cell of a grid shows besides its icon and count, made from templates of
// the screen's layout: the wear bar and the bind mark. Shared by every screen that draws
// item cells.
//
// Threads: GL thread only.

namespace e2d {
class Node;
}

namespace itemcell {

// A visible clone of the wear bar template at (0.5 w, 0.25 h) of `cell` showing
// (65535 - wear) x 100 / 65535 percent, at z-order `z`; nothing for no wear or no template.
void addWearBar(e2d::Node* cell, e2d::Node* templ, unsigned wear, int z);
// A visible clone of the bind mark template named its name + "clone" at (19, 57).
void addBindMark(e2d::Node* cell, e2d::Node* templ, int z);

} // namespace itemcell
