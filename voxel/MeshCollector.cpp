/*
 * Gathers textured geometry into buffers grouped by tile, small enough for 16-bit indices. Each
 * append first passes refuse, then gets a buffer from bufferFor and shifts the caller's indices by
 * the number of vertices already there. The cuboid helpers feed the same path: makeCuboid picks a
 * tile and coordinates per face, and makeCuboidFace builds the quad, turns its coordinates and
 * appends it. boxTextureCoords fills a coordinate array of the shape makeCuboid accepts.
 */
#include "MeshCollector.h"

#include <algorithm>
#include "constants.h"
#include "log.h"

using irr::video::S3DVertex;
using irr::video::SColor;

// The sizes must have passed refuse, since a new buffer is handed out without a check. The
// returned reference lasts until the next buffer is added, which may move the vector's elements.
PreMeshBuffer& MeshCollector::bufferFor(const TileSpec& tile, u32 numVertices, u32 numIndices)
{
    for (PreMeshBuffer& p : prebuffers) {
        // For plain quads the index limit is reached first: 10922 quads make 65532 indices but
        // 43688 vertices, so the next six indices open another buffer.
        if (p.tile == tile && p.vertices.size() + numVertices <= MAX_BUFFER_VERTICES &&
            p.indices.size() + numIndices <= MAX_BUFFER_INDICES)
            return p;
    }
    prebuffers.emplace_back();
    PreMeshBuffer& p = prebuffers.back();
    p.tile = tile;
    if (m_reserveFaces) {
        p.vertices.reserve(m_reserveFaces * 4);
        p.indices.reserve(m_reserveFaces * 6);
    }
    return p;
}

bool MeshCollector::refuse(u32 numVertices, u32 numIndices) const
{
    if (numIndices > MAX_BUFFER_INDICES) {
        dstream << "FIXME: MeshCollector::append() called with numIndices=" << numIndices << " (limit 65535)"
                << std::endl;
        return true;
    }
    return numVertices > MAX_BUFFER_VERTICES;
}

size_t MeshCollector::quadCount() const
{
    size_t indices = 0;
    for (const PreMeshBuffer& p : prebuffers)
        indices += p.indices.size();
    return indices / 6;
}

void MeshCollector::append(const TileSpec& tile, const VxVertex* vertices, u32 numVertices, const u16* indices,
                           u32 numIndices)
{
    if (refuse(numVertices, numIndices))
        return;
    PreMeshBuffer& p = bufferFor(tile, numVertices, numIndices);
    // Taken before the vertices go in: with 8 vertices present, the caller's index 2 becomes 10.
    // The 16-bit cast loses nothing as long as the given indices stay below numVertices.
    const u32 base = static_cast<u32>(p.vertices.size());
    for (u32 i = 0; i < numVertices; i++)
        p.vertices.emplace_back(vertices[i].Pos, irr::core::vector3df(0, 0, 0), vertices[i].Color, vertices[i].TCoords);
    for (u32 i = 0; i < numIndices; i++)
        p.indices.push_back(static_cast<u16>(base + indices[i]));
}

void MeshCollector::append(const TileSpec& tile, const S3DVertex* vertices, u32 numVertices, const u16* indices,
                           u32 numIndices)
{
    if (refuse(numVertices, numIndices))
        return;
    PreMeshBuffer& p = bufferFor(tile, numVertices, numIndices);
    const u32 base = static_cast<u32>(p.vertices.size());
    // The source range must not lie in this same buffer, because growing it can move the vertices
    // being read.
    p.vertices.insert(p.vertices.end(), vertices, vertices + numVertices);
    p.indices.reserve(p.indices.size() + numIndices);
    for (u32 i = 0; i < numIndices; i++)
        p.indices.push_back(static_cast<u16>(base + indices[i]));
}

void MeshCollector::append(const TileSpec& tile, const S3DVertex* vertices, u32 numVertices, const u16* indices,
                           u32 numIndices, v3f pos, SColor c)
{
    if (refuse(numVertices, numIndices))
        return;
    PreMeshBuffer& p = bufferFor(tile, numVertices, numIndices);
    const u32 base = static_cast<u32>(p.vertices.size());
    p.vertices.reserve(p.vertices.size() + numVertices);
    for (u32 i = 0; i < numVertices; i++) {
        // Works on a copy, so the caller's array can be appended again at another position or in
        // another colour.
        S3DVertex v = vertices[i];
        v.Pos += pos;
        v.Color = c;
        p.vertices.push_back(v);
    }
    p.indices.reserve(p.indices.size() + numIndices);
    for (u32 i = 0; i < numIndices; i++)
        p.indices.push_back(static_cast<u16>(base + indices[i]));
}

void rotateTextureCoords(S3DVertex* vertices, u32 count, u8 rotation)
{
    const irr::core::vector2df origin(0, 0);
    for (u32 i = 0; i < count; i++) {
        irr::core::vector2df& t = vertices[i].TCoords;
        switch (rotation) {
        // A quarter turn takes (u, v) to (-v, u), so (0, 1) becomes (-1, 0): results can leave
        // 0..1 and then rely on the texture repeating.
        case 1: t.rotateBy(90, origin); break;
        case 2: t.rotateBy(180, origin); break;
        case 3: t.rotateBy(270, origin); break;
        // The mirror has to come first: (0, 0) goes to (1, 0) and then to (0, 1), while turning
        // first would end at (1, 0).
        case 4: t.X = 1 - t.X; t.rotateBy(90, origin); break;
        case 5: t.X = 1 - t.X; t.rotateBy(270, origin); break;
        case 6: t.Y = 1 - t.Y; t.rotateBy(90, origin); break;
        case 7: t.Y = 1 - t.Y; t.rotateBy(270, origin); break;
        case 8: t.X = 1 - t.X; break;
        case 9: t.Y = 1 - t.Y; break;
        default: break;
        }
    }
}

void makeCuboidFace(MeshCollector* collector, const aabb3f& box, int face, const TileSpec& tile, const SColor& c,
                    const float* txc)
{
    if (!collector || face < 0 || face > 5)
        return;
    static const float kWhole[4] = {0, 0, 1, 1};
    const float* t = txc ? txc : kWhole;
    const v3f a = box.MinEdge;
    const v3f b = box.MaxEdge;
    // Each face's corners from its top-left, clockwise as seen from outside the box, so
    // that (v1 - v0) x (v2 - v0) points outward.
    const v3f corners[6][4] = {
        {{a.X, b.Y, b.Z}, {b.X, b.Y, b.Z}, {b.X, b.Y, a.Z}, {a.X, b.Y, a.Z}}, // up
        {{a.X, a.Y, a.Z}, {b.X, a.Y, a.Z}, {b.X, a.Y, b.Z}, {a.X, a.Y, b.Z}}, // down
        {{b.X, b.Y, a.Z}, {b.X, b.Y, b.Z}, {b.X, a.Y, b.Z}, {b.X, a.Y, a.Z}}, // right
        {{a.X, b.Y, b.Z}, {a.X, b.Y, a.Z}, {a.X, a.Y, a.Z}, {a.X, a.Y, b.Z}}, // left
        {{b.X, b.Y, b.Z}, {a.X, b.Y, b.Z}, {a.X, a.Y, b.Z}, {b.X, a.Y, b.Z}}, // back
        {{a.X, b.Y, a.Z}, {b.X, b.Y, a.Z}, {b.X, a.Y, a.Z}, {a.X, a.Y, a.Z}}, // front
    };
    // Rows follow the order of the corners table, as both are indexed by face.
    static const v3f kNormals[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    static const u16 kIndices[6] = {0, 1, 2, 2, 3, 0};
    const v3f* q = corners[face];
    S3DVertex v[4] = {
        S3DVertex(q[0], kNormals[face], c, irr::core::vector2df(t[0], t[1])),
        S3DVertex(q[1], kNormals[face], c, irr::core::vector2df(t[2], t[1])),
        S3DVertex(q[2], kNormals[face], c, irr::core::vector2df(t[2], t[3])),
        S3DVertex(q[3], kNormals[face], c, irr::core::vector2df(t[0], t[3])),
    };
    rotateTextureCoords(v, 4, tile.rotation);
    collector->append(tile, v, 4, kIndices, 6);
}

void makeCuboid(MeshCollector* collector, const aabb3f& box, const TileSpec* tiles, int tilecount, const SColor& c,
                const float* txc)
{
    if (!collector || !tiles || tilecount < 1)
        return;
    // With three tiles, faces 2 to 5 share tiles[2]. A null txc is passed on as null, not offset,
    // so that makeCuboidFace falls back to the whole texture.
    for (int face = 0; face < 6; face++)
        makeCuboidFace(collector, box, face, tiles[std::min(face, tilecount - 1)], c, txc ? txc + face * 4 : nullptr);
}

void boxTextureCoords(const aabb3f& box, float txc[24])
{
    const float h = BS / 2;
    // Shifts node-relative positions to 0..1 across the node. For a slab filling the lower half,
    // ty1 is 0 and ty2 is 0.5, so the side faces get v from 0.5 to 1, the bottom half of the
    // texture.
    const float tx1 = (box.MinEdge.X + h) / BS, ty1 = (box.MinEdge.Y + h) / BS, tz1 = (box.MinEdge.Z + h) / BS;
    const float tx2 = (box.MaxEdge.X + h) / BS, ty2 = (box.MaxEdge.Y + h) / BS, tz2 = (box.MaxEdge.Z + h) / BS;
    const float t[24] = {
        tx1, 1 - tz2, tx2, 1 - tz1,         // up: u along +X, top toward +Z
        tx1, tz1, tx2, tz2,                 // down: u along +X, top toward -Z
        tz1, 1 - ty2, tz2, 1 - ty1,         // right: u along +Z
        1 - tz2, 1 - ty2, 1 - tz1, 1 - ty1, // left: u along -Z
        1 - tx2, 1 - ty2, 1 - tx1, 1 - ty1, // back: u along -X
        tx1, 1 - ty2, tx2, 1 - ty1,         // front: u along +X
    };
    std::copy(t, t + 24, txc);
}
