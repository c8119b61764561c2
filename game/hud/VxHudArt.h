#pragma once
// The pictures of the HUD's always-shown screens ("main", "center_aim"), packed into the
// shared atlas as sprite frames under their file names, so that the HUD's panels, bars, icons
// and texts (whose glyphs live there too) reach the driver in a few batches over the world
// every frame. Their layouts name these pictures as frames ("resType": "frame"), so the
// pictures are packed before the screen manager loads any layout: at start-up, and by tests
// and benchmarks that show the HUD.
//
// Threads: GL thread (the atlas's pages are textures).

#include <string>
#include <vector>

// The pictures packed (the layouts' frame names).
const std::vector<std::string>& vxHudPictures();
// Packs those not yet in the sprite-frame cache; false when one could not be read or packed
// (logged by the atlas).
bool vxHudPackPictures();
