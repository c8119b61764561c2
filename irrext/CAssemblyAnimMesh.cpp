/*
 * Holds one counted reference for each filled part slot and numbers the filled slots without gaps.
 */
#include "CAssemblyAnimMesh.h"

namespace irr {
namespace scene {

CAssemblyAnimMesh::~CAssemblyAnimMesh() {
    for (IMeshBuffer*& b : slots_)
        if (b) b->drop();
}

void CAssemblyAnimMesh::setMeshBuffer(u32 index, IMeshBuffer* buffer) {
    if (index >= PART_COUNT || !buffer) return;
    // Taken before the drop, so setting the same buffer again cannot free it.
    buffer->grab();
    if (slots_[index]) slots_[index]->drop();
    slots_[index] = buffer;
}

u32 CAssemblyAnimMesh::getMeshBufferCount() const {
    u32 n = 0;
    for (IMeshBuffer* b : slots_)
        if (b) ++n;
    return n;
}

IMeshBuffer* CAssemblyAnimMesh::getMeshBuffer(u32 nr) const {
    for (IMeshBuffer* b : slots_) {
        if (!b) continue;
        // With slots 0 and 2 filled, nr 1 gives slot 2's buffer.
        if (nr == 0) return b;
        --nr;
    }
    return nullptr;
}

} // namespace scene
} // namespace irr
