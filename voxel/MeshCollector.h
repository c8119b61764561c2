#pragma once
// Geometry collected for one mesh, one pre-mesh buffer per distinct tile, and the box
// builder the node meshers share.
//
// Vertices are held as Irrlicht's standard vertex (position, normal, colour, texture
// coordinates), the type the mesh buffers hold. The block meshers build their quads in the
// game's own 24-byte layout (irrext::VxVertex, no normal) and leave the normal at zero; the
// preview mesher's vertices carry their normals. A buffer never grows past 65535 vertices or
// indices (16-bit indices): the collector opens another buffer of the same tile. More than
// 65535 indices in one call are refused, with a line in the debug log.
#include <vector>
#include <S3DVertex.h>
#include <SColor.h>
#include "Tile.h"
#include "VxVertex.h"
#include "irr_v3d.h"

using irrext::VxVertex;

struct PreMeshBuffer {
    TileSpec tile;
    std::vector<u16> indices;
    std::vector<irr::video::S3DVertex> vertices;
};

class MeshCollector {
public:
    static constexpr size_t MAX_BUFFER_VERTICES = 0xFFFF;
    static constexpr size_t MAX_BUFFER_INDICES = 0xFFFF;

    std::vector<PreMeshBuffer> prebuffers;

    // Appends the vertices to the first buffer of an equal tile with room for them (or a
    // new one); indices count from the first of the given vertices. Nothing is added when
    // the vertices alone would overflow a buffer.
    void append(const TileSpec& tile, const irr::video::S3DVertex* vertices, u32 numVertices,
                const u16* indices, u32 numIndices);
    // The same with every vertex moved by pos and given colour c.
    void append(const TileSpec& tile, const irr::video::S3DVertex* vertices, u32 numVertices,
                const u16* indices, u32 numIndices, v3f pos, irr::video::SColor c);
    // The same for vertices in the game's layout.
    void append(const TileSpec& tile, const VxVertex* vertices, u32 numVertices, const u16* indices,
                u32 numIndices);
    // Room for this many quads in each new buffer.
    void reserveFaces(size_t faces) { m_reserveFaces = faces; }
    // Quads collected so far (indices / 6).
    size_t quadCount() const;

private:
    PreMeshBuffer& bufferFor(const TileSpec& tile, u32 numVertices, u32 numIndices);
    bool refuse(u32 numVertices, u32 numIndices) const;
    size_t m_reserveFaces = 0;
};

// Texture coordinate turn of one face: 0 none; 1, 2, 3 rotate by 90, 180, 270 degrees
// about (0, 0); 4 and 5 mirror u (u becomes 1 - u) and then rotate by 90 and 270; 6 and
// 7 mirror v and then rotate by 90 and 270; 8 mirrors u; 9 mirrors v; other values
// change nothing.
void rotateTextureCoords(irr::video::S3DVertex* vertices, u32 count, u8 rotation);

// Appends the six faces of box, in the order up (+Y), down (-Y), right (+X), left (-X),
// back (+Z), front (-Z), four vertices each in colour c, one quad per face with indices
// {0, 1, 2, 2, 3, 0}, front faces wound for Irrlicht's back-face culling. Face i takes
// tiles[min(i, tilecount - 1)] and that tile's rotation. txc holds 24 floats, four per
// face in the same order (u and v of the top-left corner, then of the bottom-right); null
// means (0, 0, 1, 1) on every face.
void makeCuboid(MeshCollector* collector, const aabb3f& box, const TileSpec* tiles, int tilecount,
                const irr::video::SColor& c, const float* txc);

// One face of makeCuboid (0 up .. 5 front) with its tile, colour and four texture
// coordinates (null: 0, 0, 1, 1).
void makeCuboidFace(MeshCollector* collector, const aabb3f& box, int face, const TileSpec& tile,
                    const irr::video::SColor& c, const float* txc);

// The texture coordinates of box's six faces (makeCuboid's order) when each face shows
// the part of a whole-node texture that the box covers; box is node-relative (-BS/2..BS/2).
void boxTextureCoords(const aabb3f& box, float txc[24]);
