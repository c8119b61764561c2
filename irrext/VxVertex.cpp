/*
 * Converts the normal-less vertex layouts to Irrlicht's own and draws lists of the plain one, by
 * way of a converted copy in the caller's scratch vector.
 */
#include "VxVertex.h"
#include "DrawCalls.h"

namespace irrext {

using namespace irr;

video::S3DVertex toIrr(const VxVertex& v)
{
    return video::S3DVertex(v.Pos, v.Pos, v.Color, v.TCoords);
}

video::S3DVertex2TCoords toIrr(const VxVertex2TCoords& v)
{
    return video::S3DVertex2TCoords(v.Pos, v.Pos, v.Color, v.TCoords, v.TCoords2);
}

video::S3DVertexTangents toIrr(const VxVertexTangents& v)
{
    video::S3DVertexTangents out(v.Pos, v.Pos, v.Color, v.TCoords, v.Tangent, v.Binormal);
    return out;
}

bool drawVxVertexPrimitiveList(video::IVideoDriver* driver, const VxVertex* vertices, u32 vertexCount,
                               const u16* indices, u32 primitiveCount, scene::E_PRIMITIVE_TYPE type,
                               std::vector<video::S3DVertex>& scratch)
{
    if (!driver || !vertices || !indices || vertexCount == 0 || primitiveCount == 0)
        return false;
    switch (type) {
    case scene::EPT_QUADS:
    case scene::EPT_QUAD_STRIP:
    case scene::EPT_POLYGON:
        return false;
    default:
        break;
    }
    // A vector reused between calls keeps its capacity, so only a larger list allocates. Every
    // vertex is converted, even those no index names.
    scratch.resize(vertexCount);
    for (u32 i = 0; i < vertexCount; ++i)
        scratch[i] = toIrr(vertices[i]);
    // Counted only after the early returns, so a refused list doesn't add to the draw calls.
    irrext::countDrawCall();
    driver->drawVertexPrimitiveList(scratch.data(), vertexCount, indices, primitiveCount, video::EVT_STANDARD, type,
                                    video::EIT_16BIT);
    return true;
}

} // namespace irrext
