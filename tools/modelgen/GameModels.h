#pragma once
// The game's own simple models, built in code and written as Milkshape 3D files with their
// textures: the first-person hand and its four animations (the hand's joint "Bone002" carries
// the held item), a player in two parts (body and head) with its actions, and a boar-like mob
// with its actions. An action file holds the figure's skeleton with keys and no geometry; a
// model borrows its keys by joint name.
//
// Sizes: the player and the mob are in node units (a player is 1.9 tall, feet at 0, facing -Z;
// the server scales them by their visual size). The hand is in the first-person scene's units,
// seen from a camera at the origin looking along +Z.

#include "MS3DWriter.h"

#include <string>
#include <vector>

namespace vxmodels {

struct ModelFile {
    std::string name;
    std::vector<unsigned char> bytes;
};

// The hand with one of its animations: "first_idle", "first_move", "first_dig" or
// "first_archer".
irr::scene::SMS3DModel handModel(const std::string& animation);
// Part 0 (body, arms and legs) and part 1 (head) of the player, on the whole skeleton.
irr::scene::SMS3DModel playerBody();
irr::scene::SMS3DModel playerHead();
// A player action: "stand", "walk", "dig", "attack", "die" (whole body) or "wave" (keys on
// the right arm only, played as a sub action).
irr::scene::SMS3DModel playerAction(const std::string& action);
// A role template of the role creation screen (the player's figure in one part): the man
// ("role_m") or the woman ("role_f"), and their actions "idle" and "dance".
irr::scene::SMS3DModel roleModel(bool female);
irr::scene::SMS3DModel roleAction(const std::string& action);
irr::scene::SMS3DModel boar();
// "stand" or "walk".
irr::scene::SMS3DModel boarAction(const std::string& action);

// Every file above under its media name ("first_idle.ms3d", "player_body.ms3d",
// "player_walk.ms3d", "mob_boar.ms3d", "mob_boar_walk.ms3d", ...; the roles as "role_m.c3b",
// "role_m_idle.c3b", "role_m_dance.c3b" and the same for "role_f") and the textures
// "player.png", "role_m.png", "role_f.png" and "mob_boar.png". Throws std::runtime_error when a model does not encode.
std::vector<ModelFile> buildGameModels();

} // namespace vxmodels
