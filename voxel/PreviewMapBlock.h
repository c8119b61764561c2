#pragma once
// A map block that is not part of any map and holds a box of any size instead of
// 16 x 16 x 16 nodes: the shape of a blueprint that the preview meshes. The node at
// (x, y, z) is element x + sx * (y + sy * z); a fresh array holds "ignore" everywhere.
//
// A box with a side below 1, or with more than MAX_CELLS cells, gets no array: every
// read then gives "ignore" and every write is dropped.
#include <vector>
#include "MapBlock.h"

class PreviewMapBlock : public MapBlock {
public:
    // The most cells a preview block holds (4 bytes each).
    static constexpr long long MAX_CELLS = 1LL << 22;

    PreviewMapBlock(IGameDef* gamedef, int sx, int sy, int sz);
    ~PreviewMapBlock();

    int getSizeX() const { return m_sx; }
    int getSizeY() const { return m_sy; }
    int getSizeZ() const { return m_sz; }
    bool hasArray() const { return !m_nodes.empty(); }

    // Frees the array and makes a new one of sx x sy x sz ignore nodes.
    void reallocate();

    // Writes the node; the caller keeps the position inside the box. Nothing happens
    // without an array.
    void setNodeNoCheck(short x, short y, short z, const MapNode& node);
    // Writes the node when the position is inside the box; false otherwise.
    bool setNode(int x, int y, int z, const MapNode& node);
    bool isValidPosition(int x, int y, int z) const;
    // The node at a valid position, else "ignore"; *valid (when given) tells which.
    MapNode getNode(int x, int y, int z, bool* valid = nullptr) const;
    MapNode getNodeNoEx(v3s16 p) const { return getNode(p.X, p.Y, p.Z); }

private:
    size_t index(int x, int y, int z) const
    {
        return size_t(x) + size_t(m_sx) * (size_t(y) + size_t(m_sy) * size_t(z));
    }

    int m_sx, m_sy, m_sz;
    std::vector<MapNode> m_nodes;
};
