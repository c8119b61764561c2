#pragma once
// The game's own Milkshape models as the build writes them, where each section of such a file
// starts, and copies of the boar damaged the ways a broken download or a hostile server
// would: each one Irrlicht's own loader reads past the end of, or crashes on. For the tests
// and fuzz seeds of whatever reads models from outside.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

// The bytes of a model file vxmodelgen writes ("mob_boar.ms3d", "role_f.c3b", ...).
std::string gameModel(const std::string& name);

// Offsets of a well-formed Milkshape file's sections, read from its counts.
struct MS3DLayout {
    explicit MS3DLayout(const std::string& bytes);
    uint16_t vertexCount, triangleCount;
    size_t triangles; // the triangle count; the first triangle 2 bytes on, each 70 bytes
    size_t groups;    // the group count; the first group 2 bytes on
    size_t materials; // the material count (the last group's material byte is just before)
    size_t joints;    // the joint count (frames per second 12 bytes before); the first joint 2 bytes on
    uint16_t jointCount;
};

// The model followed by the optional sections: a few comments, vertex extras of `version`
// (1: weights out of 255, else out of 100) whose joints and weights cover every rule a reader
// follows (none, one, the rest to the third joint, all zero, more than the whole, joints that
// do not exist), and joint extras.
std::string withExtras(std::string model, int32_t version);

struct DamagedModel {
    std::string label;
    std::string bytes;
};

std::vector<DamagedModel> damagedModels();

} // namespace vxtest
