#pragma once
// The mesh object of an assembled model (CAssemblyAnimMeshSceneNode): it holds the first mesh
// buffer of each of the model's three parts, so code that walks a node's mesh buffers sees the
// parts, and answers as a skinned mesh without frames of its own. It has no geometry to give by
// frame (`getMesh` answers null) and is not an ISkinnedMesh, whatever its type says: the parts'
// own meshes are the skinned ones.

#include <irrlicht.h>

namespace irr {
namespace scene {

class CAssemblyAnimMesh : public IAnimatedMesh {
public:
    static constexpr u32 PART_COUNT = 3;

    CAssemblyAnimMesh() = default;
    ~CAssemblyAnimMesh() override;
    CAssemblyAnimMesh(const CAssemblyAnimMesh&) = delete;
    CAssemblyAnimMesh& operator=(const CAssemblyAnimMesh&) = delete;

    // Puts `buffer` (with a reference) into part slot `index`; nothing for an index above 2 or
    // a null buffer.
    void setMeshBuffer(u32 index, IMeshBuffer* buffer);

    // IMesh: the filled slots in part order.
    u32 getMeshBufferCount() const override;
    IMeshBuffer* getMeshBuffer(u32 nr) const override;
    IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
    const core::aabbox3d<f32>& getBoundingBox() const override { return box_; }
    void setBoundingBox(const core::aabbox3df& box) override { box_ = box; }
    void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
    void setHardwareMappingHint(E_HARDWARE_MAPPING, E_BUFFER_TYPE) override {}
    void setDirty(E_BUFFER_TYPE) override {}

    // IAnimatedMesh
    u32 getFrameCount() const override { return frameCount_; }
    f32 getAnimationSpeed() const override { return 1.f; }
    void setAnimationSpeed(f32) override {}
    IMesh* getMesh(s32, s32, s32, s32) override { return nullptr; }
    E_ANIMATED_MESH_TYPE getMeshType() const override { return EAMT_SKINNED; }

private:
    u32 frameCount_ = 0;
    core::aabbox3d<f32> box_{-1.f, -1.f, -1.f, 1.f, 1.f, 1.f};
    IMeshBuffer* slots_[PART_COUNT] = {nullptr, nullptr, nullptr};
};

} // namespace scene
} // namespace irr
