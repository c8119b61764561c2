#pragma once
// A scene node that draws a set of mesh buffers grouped by material: the blueprint
// preview's mesh node (and, never drawn, its camera's pivot).
//
// Buffers with equal materials (Irrlicht's full comparison: type, colours, flags and all
// texture layers) are drawn after one material change. The box is fixed at (-1, -1, -1)
// to (1, 1, 1) and automatic culling is off, so the node is drawn wherever it is. It
// registers for the transparent-effect pass.
//
// Ownership: the node takes over the one reference of each buffer handed to
// addMeshBuffer (it adds none) and gives it back in removeMeshBuffer and when destroyed.
//
// Threads: GL thread only.
#include <vector>
#include <ISceneNode.h>
#include <IMeshBuffer.h>
#include <SMaterial.h>

class VxPreviewSceneNode : public irr::scene::ISceneNode {
public:
    struct MeshBufBatch {
        irr::video::SMaterial material;
        std::vector<irr::scene::IMeshBuffer*> buffers;
    };

    VxPreviewSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager);
    ~VxPreviewSceneNode() override;

    // Files the buffer under the first batch of an equal material, or a new last batch.
    void addMeshBuffer(irr::scene::IMeshBuffer* buffer);
    // Releases every buffer and empties the batches.
    void removeMeshBuffer();

    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<irr::f32>& getBoundingBox() const override { return m_box; }

    const std::vector<MeshBufBatch>& getBatches() const { return m_batches; }

private:
    irr::core::aabbox3d<irr::f32> m_box;
    std::vector<MeshBufBatch> m_batches;
};
