/*
 * Collects mesh buffers into batches by material and replays them when the scene manager draws.
 * Each pass over the graph registers the node anew, and render then walks the batches in the order
 * their materials first appeared.
 */
#include "view/VxPreviewSceneNode.h"
#include "DrawCalls.h"

#include <IMeshBuffer.h>
#include <ISceneManager.h>
#include <IVideoDriver.h>

VxPreviewSceneNode::VxPreviewSceneNode(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* manager)
    : irr::scene::ISceneNode(parent, manager, -1), m_box(-1, -1, -1, 1, 1, 1)
{
    setAutomaticCulling(irr::scene::EAC_OFF);
}

VxPreviewSceneNode::~VxPreviewSceneNode()
{
    removeMeshBuffer();
}

void VxPreviewSceneNode::addMeshBuffer(irr::scene::IMeshBuffer* buffer)
{
    if (!buffer)
        return;
    const irr::video::SMaterial material = buffer->getMaterial();
    // Buffers with materials A, B, A give two batches, A with the first and third, then B, so
    // drawing order can differ from the order of adding.
    for (MeshBufBatch& batch : m_batches) {
        if (batch.material == material) {
            batch.buffers.push_back(buffer);
            return;
        }
    }
    m_batches.push_back(MeshBufBatch{material, {buffer}});
}

void VxPreviewSceneNode::removeMeshBuffer()
{
    for (MeshBufBatch& batch : m_batches)
        for (irr::scene::IMeshBuffer* buffer : batch.buffers)
            buffer->drop();
    // Without this the destructor's call would drop the same buffers again.
    m_batches.clear();
}

void VxPreviewSceneNode::OnRegisterSceneNode()
{
    if (IsVisible)
        SceneManager->registerNodeForRendering(this, irr::scene::ESNRP_TRANSPARENT_EFFECT);
    ISceneNode::OnRegisterSceneNode();
}

void VxPreviewSceneNode::render()
{
    irr::video::IVideoDriver* driver = SceneManager->getVideoDriver();
    driver->setTransform(irr::video::ETS_WORLD, AbsoluteTransformation);
    for (const MeshBufBatch& batch : m_batches) {
        driver->setMaterial(batch.material);
        // Counts buffers, not batches: batches of 2 and 1 add 3.
        irrext::countDrawCall(static_cast<unsigned>(batch.buffers.size()));
        for (irr::scene::IMeshBuffer* buffer : batch.buffers)
            driver->drawMeshBuffer(buffer);
    }
}
