#pragma once
// Collects the triangles of one mesh build into pre-mesh buffers, one per tile: quads of
// equal tiles share a buffer while it has room for their 16-bit indices. Vertices are the
// game's 24-byte layout (position, colour, texture coordinates; no normal).
#include <vector>

#include <SColor.h>

#include "TileSpec.h"
#include "VxVertex.h"
#include "irr_v3d.h"

using irrext::VxVertex;

struct PreMeshBuffer {
    TileSpec tile;
    std::vector<u16> indices;
    std::vector<VxVertex> vertices;
};

struct MeshCollector {
    // Indices one call may add (and one buffer may hold).
    static constexpr u32 kMaxIndices = 65535;

    std::vector<PreMeshBuffer> prebuffers;

    void append(const TileSpec& tile, const VxVertex* vertices, u32 numVertices, const u16* indices, u32 numIndices);
    // The same with every position moved by `pos` and every colour replaced by `c`.
    void append(const TileSpec& tile, const VxVertex* vertices, u32 numVertices, const u16* indices, u32 numIndices,
                v3f pos, irr::video::SColor c);
    // Room for this many quads.
    void reserveFaces(size_t faces) { m_reserveFaces = faces; }
    size_t quadCount() const;

private:
    PreMeshBuffer& bufferFor(const TileSpec& tile, u32 numVertices, u32 numIndices);
    size_t m_reserveFaces = 0;
};
