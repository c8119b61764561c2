#pragma once
// The portraits of the guide and of the characters the player talks to: one sprite sheet of
// the app ("icon/guideicon.plist"), whose frames ("guide_girl.png", "npc_miner.png",
// "npc_blush.png") the server names. The screens that show them load it once.
//
// GL thread only.

namespace guideart {

// Loads the sheet into the sprite-frame cache unless its frames are there; false when the
// sheet is missing.
bool loadPortraits();

} // namespace guideart
