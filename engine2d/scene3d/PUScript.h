#pragma once
// Particle-universe effect scripts and material lists: our own JSON formats (comments
// allowed), described in engine2d/README.md under "3D effects".
//
// A material list names the looks particles can take (a texture file and a blending); a
// script describes one effect as a list of emitters, each naming a material of the list.
// Both come from media files, so every value is checked: a wrong type, a value out of its
// range, an unknown key's value of the wrong kind, an unknown material or more emitters
// than MAX_EMITTERS refuse the whole file with an error naming the place.
//
// Threads: any (pure parsing).

#include "base/Color.h"

#include <irrlicht/vector3d.h>

#include <map>
#include <string>
#include <vector>

namespace e2d {

enum class PUBlend { Alpha, Additive };

struct PUMaterial {
    std::string name;
    std::string texture; // "" draws the vertex colours alone
    PUBlend blend = PUBlend::Alpha;
};

struct PUMaterialList {
    std::map<std::string, PUMaterial> materials;
    const PUMaterial* find(const std::string& name) const;
};

// A range drawn uniformly per particle.
struct PURange {
    float min = 0, max = 0;
};
struct PUVecRange {
    irr::core::vector3df min, max;
};

struct PUEmitterDef {
    std::string name;
    std::string material;
    float rate = 10;      // particles a second
    unsigned quota = 100; // most alive at once
    float delay = 0;      // seconds after starting before it emits
    float duration = 0;   // seconds it emits; 0 for ever
    PURange lifetime{1, 1};
    irr::core::vector3df position; // offset from the system
    irr::core::vector3df box;      // spawn box size around the position
    PUVecRange velocity;
    irr::core::vector3df acceleration;
    PURange size{1, 1};
    float endScale = 1; // size at the end of a life, as a factor of the start size
    Color4B colourStart{255, 255, 255, 255};
    Color4B colourEnd{255, 255, 255, 255};
};

struct PUScriptDef {
    std::string name;
    std::vector<PUEmitterDef> emitters;
};

class PUScript {
public:
    static constexpr size_t MAX_EMITTERS = 16;
    static constexpr unsigned MAX_QUOTA = 10000;
    static constexpr float MAX_RATE = 100000;
    static constexpr size_t MAX_FILE_BYTES = 1u << 20;

    // False with *error set on malformed input.
    static bool parseMaterialList(const std::string& text, PUMaterialList& out, std::string* error);
    // Emitters naming a material missing from `materials` are refused.
    static bool parseScript(const std::string& text, const PUMaterialList& materials, PUScriptDef& out,
                            std::string* error);
};

} // namespace e2d
