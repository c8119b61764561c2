/*
 * Switches a mesh buffer between the driver's hardware copy and its own arrays through Irrlicht's
 * mapping hint, and tells whether a copy is worth having.
 */
#include "VxMeshBuffer.h"

#include <IVideoDriver.h>

namespace irrext {

namespace {
// Irrlicht's own threshold below which a hardware copy does not pay.
const irr::u32 kMinVertexCountForVBO = 500;
} // namespace

void VxMeshBuffer::useHardwareBuffer(bool on)
{
    m_hardware = on;
    setHardwareMappingHint(on ? irr::scene::EHM_STATIC : irr::scene::EHM_NEVER, irr::scene::EBT_VERTEX_AND_INDEX);
}

void useHardwareBuffer(irr::scene::IMeshBuffer* buffer, bool on)
{
    // The cast gives null for a null pointer or another buffer class, and the call then does
    // nothing.
    if (auto* vx = dynamic_cast<VxMeshBuffer*>(buffer))
        vx->useHardwareBuffer(on);
}

bool usesHardwareBuffer(const irr::scene::IMeshBuffer* buffer)
{
    const auto* vx = dynamic_cast<const VxMeshBuffer*>(buffer);
    return vx && vx->useHardwareBuffer();
}

bool isHardwareBufferRecommend(irr::video::IVideoDriver* driver, const irr::scene::IMeshBuffer* buffer)
{
    if (!driver || !buffer)
        return false;
    if (!driver->queryFeature(irr::video::EVDF_VERTEX_BUFFER_OBJECT))
        return false;
    // Exactly 500 vertices already qualify; the index count plays no part.
    return buffer->getVertexCount() >= kMinVertexCountForVBO;
}

} // namespace irrext
