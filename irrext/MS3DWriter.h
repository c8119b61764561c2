#pragma once
// Writes skinned models as Milkshape 3D files (version 4) that Irrlicht 1.8's loader reads back
// as skinned meshes, so the game's own models can be generated rather than drawn by hand.
//
// The model is described in Irrlicht's coordinates (left-handed, Y up) and the writer converts
// to the file's right-handed ones exactly as the loader converts back: Z of positions, normals
// and joint translations is negated, rotations about X and Y change sign, and each triangle's
// corners are stored in reverse order. Rotations are Irrlicht Euler angles in degrees
// (`matrix4::setRotationDegrees`). A joint's keys are relative to its bind pose: a rotation key
// is the rotation applied after the bind rotation, a position key the offset from the bind
// position; Irrlicht composes a rotation key as bind x key. Leave bind rotations at zero on
// joints that have position keys but no rotation keys: Irrlicht 1.8's loader starts such a
// joint from its bind rotation read as radians instead of degrees. Frames are stored as times
// the loader turns back into the same frame numbers (frames per second is a power of two by
// default, so integer frames survive exactly).
//
// Each vertex follows one joint with full weight (or none). Every group of triangles becomes
// one mesh buffer of the loaded mesh through its material; a group without a material uses
// the first buffer. The loader gives vertices their material's colour; a material's ambient
// colour is written as its diffuse one, so a model lit by ambient light alone shows it.

#include <irrlicht.h>

#include <string>
#include <vector>

namespace irr {
namespace scene {

struct SMS3DModel {
    struct Vertex {
        core::vector3df pos;
        s32 joint = -1; // index into `joints`, -1 for none
    };
    // Corners in the order Irrlicht draws them (clockwise seen from the front).
    struct Triangle {
        u16 vertex[3] = {0, 0, 0};
        core::vector3df normal[3];
        core::vector2df uv[3];
    };
    struct Group {
        std::string name;
        std::vector<Triangle> triangles;
        s32 material = -1;
    };
    struct Material {
        std::string name;
        video::SColorf diffuse = video::SColorf(1.f, 1.f, 1.f, 1.f);
        std::string texture; // file name beside the model, or empty
    };
    struct Key {
        f32 frame = 0.f;
        core::vector3df value;
    };
    struct Joint {
        std::string name;
        std::string parent; // empty for a root joint
        core::vector3df position; // relative to the parent
        core::vector3df rotation; // degrees
        std::vector<Key> rotationKeys;
        std::vector<Key> positionKeys;
    };

    f32 framesPerSecond = 32.f;
    std::vector<Vertex> vertices;
    std::vector<Group> groups;
    std::vector<Material> materials;
    std::vector<Joint> joints;

    // Index of the joint called `name`, or -1.
    s32 findJoint(const std::string& name) const;

    // Appends an axis-aligned box from `min` to `max` to group `group` (made when missing),
    // its vertices following `joint`. Every face shows the texture rectangle `uv`
    // (left, top, right, bottom in texture coordinates).
    void addBox(u32 group, const core::vector3df& min, const core::vector3df& max, s32 joint,
                const core::rect<f32>& uv = core::rect<f32>(0.f, 0.f, 1.f, 1.f));
};

// Encodes `model`. False, with the reason in `error` when given, when the model does not fit
// the format: more than 65535 vertices or triangles, more than 127 joints, a name of 32 bytes or
// more, a texture name of 128 bytes or more, a vertex, group or parent that names nothing.
bool writeMS3D(const SMS3DModel& model, std::vector<u8>& out, std::string* error = nullptr);

// Loads Milkshape bytes through the scene manager's own loader, as a file called `name` would
// be (the loader resolves texture names beside it). The mesh comes with one reference for the
// caller and is not put in the mesh cache. Null when the bytes do not load.
ISkinnedMesh* loadMS3D(ISceneManager* smgr, const std::vector<u8>& bytes, const io::path& name);

} // namespace scene
} // namespace irr
