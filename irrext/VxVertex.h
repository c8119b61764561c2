#pragma once
// The game's three vertex layouts, without a per-vertex normal: the types the 3D side builds
// its meshes in. Irrlicht 1.8 draws only its own S3DVertex family, which carries a normal;
// toIrr() converts, putting the position where the normal goes, so whatever reads the normal
// (Irrlicht's lighting is never switched on for these meshes) sees the position, the way the
// game's shaders expect.
//
//   VxVertex           24 bytes: 0 position (3 floats), 12 colour, 16 texture coordinate
//   VxVertex2TCoords   32 bytes: as VxVertex, 24 second texture coordinate
//   VxVertexTangents   48 bytes: as VxVertex, 24 tangent, 36 binormal
//
// drawVxVertexPrimitiveList draws a list of them through a video driver: points, line strips,
// line loops, lines, triangle strips, fans and triangles; quads, quad strips and polygons
// draw nothing.
#include <S3DVertex.h>
#include <EPrimitiveTypes.h>
#include <IVideoDriver.h>

#include <cstddef>
#include <vector>

namespace irrext {

struct VxVertex {
    irr::core::vector3df Pos;
    irr::video::SColor Color;
    irr::core::vector2df TCoords;

    VxVertex() = default;
    VxVertex(float x, float y, float z, irr::video::SColor c, float tu, float tv)
        : Pos(x, y, z), Color(c), TCoords(tu, tv) {}
};

struct VxVertex2TCoords {
    irr::core::vector3df Pos;
    irr::video::SColor Color;
    irr::core::vector2df TCoords;
    irr::core::vector2df TCoords2;
};

struct VxVertexTangents {
    irr::core::vector3df Pos;
    irr::video::SColor Color;
    irr::core::vector2df TCoords;
    irr::core::vector3df Tangent;
    irr::core::vector3df Binormal;
};

static_assert(sizeof(VxVertex) == 24, "standard layout is 24 bytes");
static_assert(offsetof(VxVertex, Color) == 12 && offsetof(VxVertex, TCoords) == 16, "standard offsets");
static_assert(sizeof(VxVertex2TCoords) == 32 && offsetof(VxVertex2TCoords, TCoords2) == 24, "two-coordinate layout");
static_assert(sizeof(VxVertexTangents) == 48 && offsetof(VxVertexTangents, Tangent) == 24 &&
                  offsetof(VxVertexTangents, Binormal) == 36,
              "tangent layout");

irr::video::S3DVertex toIrr(const VxVertex& v);
irr::video::S3DVertex2TCoords toIrr(const VxVertex2TCoords& v);
irr::video::S3DVertexTangents toIrr(const VxVertexTangents& v);

// Draws `primitiveCount` primitives of `vertices` through the driver (16-bit indices).
// Returns false, drawing nothing, for an empty list, a zero count and the primitive types
// that draw nothing. `scratch` keeps the converted vertices between calls.
bool drawVxVertexPrimitiveList(irr::video::IVideoDriver* driver, const VxVertex* vertices,
                               irr::u32 vertexCount, const irr::u16* indices,
                               irr::u32 primitiveCount, irr::scene::E_PRIMITIVE_TYPE type,
                               std::vector<irr::video::S3DVertex>& scratch);

} // namespace irrext
