#pragma once
// A mesh drawn as a flat figure that faces the active camera and keeps its size on screen, for
// bars and labels over objects.
//
// Every vertex of the mesh is placed, at each render, from a 2D offset of its own in the plane
// facing the camera: an offset (S, U) lies S x d / 200 along the camera's right vector and
// U x d / 400 along its down vector, d being the distance from the camera to the node. One offset
// list per mesh buffer, matched by position (the first list is buffer 0's), one offset per
// vertex. A buffer whose list is missing or holds fewer offsets than the buffer has vertices is
// not drawn. The vertices are written in world coordinates (the node's own rotation and scale do
// not apply, its parents' transforms only through its position), so the mesh must belong to this
// node alone; its colours, texture coordinates and indices stay as they are.
//
// The node draws in the transparent pass with the materials copied from the mesh when it was
// set (it exposes none: its material count is 0). It casts no shadow.

#include <irrlicht.h>

#include <vector>

namespace irr {
namespace scene {

class CMeshFaceCameraSceneNode : public IMeshSceneNode {
public:
    CMeshFaceCameraSceneNode(IMesh* mesh, ISceneNode* parent, ISceneManager* manager, s32 id,
                             const core::vector3df& position = core::vector3df(0, 0, 0),
                             const core::vector3df& rotation = core::vector3df(0, 0, 0),
                             const core::vector3df& scale = core::vector3df(1.f, 1.f, 1.f));
    ~CMeshFaceCameraSceneNode() override;

    void OnRegisterSceneNode() override;
    void render() override;
    const core::aabbox3d<f32>& getBoundingBox() const override;

    // Null is ignored; the node holds the mesh and copies its materials.
    void setMesh(IMesh* mesh) override;
    IMesh* getMesh() override { return mesh_; }
    IShadowVolumeSceneNode* addShadowVolumeSceneNode(const IMesh* = 0, s32 = -1, bool = true,
                                                     f32 = 1000.0f) override {
        return nullptr;
    }
    void setReadOnlyMaterials(bool) override {}
    bool isReadOnlyMaterials() const override { return false; }

    // Appends a list holding a copy of `count` offsets (for the next mesh buffer).
    void addVerticesList(const core::vector2df* offsets, s32 count);
    // Replaces list `index` by a copy of `count` offsets; nothing when there is no such list.
    void setVerticesList(s32 index, const core::vector2df* offsets, s32 count);
    u32 getVerticesListCount() const { return static_cast<u32>(lists_.size()); }

private:
    void copyMaterials();

    core::array<video::SMaterial> materials_;
    core::aabbox3d<f32> box_{-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    IMesh* mesh_ = nullptr;
    std::vector<std::vector<core::vector2df>> lists_;
};

// Makes a camera-facing node under `parent` (the root when null), which holds it. Null when
// `mesh` is null and `alsoAddIfMeshPointerZero` is false; with the flag, a node that draws
// nothing until it gets a mesh.
CMeshFaceCameraSceneNode* addMeshFaceCameraSceneNode(ISceneManager* manager, IMesh* mesh,
                                                     ISceneNode* parent = 0, s32 id = -1,
                                                     const core::vector3df& position = core::vector3df(0, 0, 0),
                                                     const core::vector3df& rotation = core::vector3df(0, 0, 0),
                                                     const core::vector3df& scale = core::vector3df(1.f, 1.f, 1.f),
                                                     bool alsoAddIfMeshPointerZero = false);

} // namespace scene
} // namespace irr
