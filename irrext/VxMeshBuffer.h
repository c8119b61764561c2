#pragma once
// A mesh buffer of Irrlicht's standard vertices that can be switched to the driver's static
// hardware copy (vertex buffer objects on OpenGL). The vertex and index arrays always stay in
// main memory: the counts stay true, every CPU-side walk and edit stays in bounds, and a lost
// context can upload them again. After editing the arrays of a switched buffer, call
// markVerticesChanged() or markIndicesChanged() so that the driver uploads them again.
//
// Irrlicht's own mesh buffers have no such switch: useHardwareBuffer() on one of them is
// ignored and answers false.
#include <CMeshBuffer.h>

namespace irr {
namespace video {
class IVideoDriver;
}
} // namespace irr

namespace irrext {

class VxMeshBuffer : public irr::scene::SMeshBuffer {
public:
    // On: the driver keeps a static copy; off: it draws from the arrays.
    void useHardwareBuffer(bool on);
    bool useHardwareBuffer() const { return m_hardware; }
    void markVerticesChanged() { setDirty(irr::scene::EBT_VERTEX); }
    void markIndicesChanged() { setDirty(irr::scene::EBT_INDEX); }

private:
    bool m_hardware = false;
};

// The switch on any buffer: only a VxMeshBuffer has one.
void useHardwareBuffer(irr::scene::IMeshBuffer* buffer, bool on);
bool usesHardwareBuffer(const irr::scene::IMeshBuffer* buffer);
// Whether the driver would draw this buffer from a hardware copy: it has vertex buffer
// objects and the buffer is large enough to gain from one.
bool isHardwareBufferRecommend(irr::video::IVideoDriver* driver, const irr::scene::IMeshBuffer* buffer);

} // namespace irrext
