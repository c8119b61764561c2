#include "MeshCollector.h"

#include "log.h"

PreMeshBuffer& MeshCollector::bufferFor(const TileSpec& tile, u32 numVertices, u32 numIndices)
{
    for (PreMeshBuffer& p : prebuffers) {
        // Indices are 16 bits: a buffer also takes no more vertices than they can number.
        if (p.tile == tile && p.indices.size() + numIndices <= kMaxIndices &&
            p.vertices.size() + numVertices <= 65536)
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

void MeshCollector::append(const TileSpec& tile, const VxVertex* vertices, u32 numVertices, const u16* indices,
                           u32 numIndices)
{
    if (numIndices > kMaxIndices) {
        dstream << "FIXME: MeshCollector::append() called with numIndices=" << numIndices << " (limit 65535)"
                << std::endl;
        return;
    }
    PreMeshBuffer& p = bufferFor(tile, numVertices, numIndices);
    const u32 base = static_cast<u32>(p.vertices.size());
    for (u32 i = 0; i < numIndices; ++i)
        p.indices.push_back(static_cast<u16>(indices[i] + base));
    p.vertices.insert(p.vertices.end(), vertices, vertices + numVertices);
}

void MeshCollector::append(const TileSpec& tile, const VxVertex* vertices, u32 numVertices, const u16* indices,
                           u32 numIndices, v3f pos, irr::video::SColor c)
{
    if (numIndices > kMaxIndices) {
        dstream << "FIXME: MeshCollector::append() called with numIndices=" << numIndices << " (limit 65535)"
                << std::endl;
        return;
    }
    PreMeshBuffer& p = bufferFor(tile, numVertices, numIndices);
    const u32 base = static_cast<u32>(p.vertices.size());
    for (u32 i = 0; i < numIndices; ++i)
        p.indices.push_back(static_cast<u16>(indices[i] + base));
    for (u32 i = 0; i < numVertices; ++i) {
        VxVertex v = vertices[i];
        v.Pos += pos;
        v.Color = c;
        p.vertices.push_back(v);
    }
}

size_t MeshCollector::quadCount() const
{
    size_t indices = 0;
    for (const PreMeshBuffer& p : prebuffers)
        indices += p.indices.size();
    return indices / 6;
}
