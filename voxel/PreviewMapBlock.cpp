/*
 * Keeps the nodes of a freely sized box in one flat array, which the constructor allocates through
 * reallocate(); a refused size leaves the array empty, and reads and writes test for that before
 * they index it.
 */
#include "PreviewMapBlock.h"

PreviewMapBlock::PreviewMapBlock(IGameDef* gamedef, int sx, int sy, int sz)
    : MapBlock(nullptr, v3s16(0, 0, 0), gamedef, false), m_sx(sx), m_sy(sy), m_sz(sz)
{
    reallocate();
}

PreviewMapBlock::~PreviewMapBlock() = default;

void PreviewMapBlock::reallocate()
{
    // Swapping with a temporary releases the old storage at once; clear() would keep its capacity.
    std::vector<MapNode>().swap(m_nodes);
    if (m_sx < 1 || m_sy < 1 || m_sz < 1)
        return;
    // Step by step, so that no product can overflow.
    const long long area = (long long)m_sx * m_sy;
    // The area is tested first: at most 2^22 times an int side stays below 2^53.
    if (area > MAX_CELLS || area * m_sz > MAX_CELLS)
        return;
    m_nodes.assign(size_t(area * m_sz), MapNode(CONTENT_IGNORE, 0, 0));
}

void PreviewMapBlock::setNodeNoCheck(short x, short y, short z, const MapNode& node)
{
    if (m_nodes.empty())
        return;
    m_nodes[index(x, y, z)] = node;
}

bool PreviewMapBlock::setNode(int x, int y, int z, const MapNode& node)
{
    if (!isValidPosition(x, y, z))
        return false;
    m_nodes[index(x, y, z)] = node;
    return true;
}

bool PreviewMapBlock::isValidPosition(int x, int y, int z) const
{
    return !m_nodes.empty() && x >= 0 && x < m_sx && y >= 0 && y < m_sy && z >= 0 && z < m_sz;
}

MapNode PreviewMapBlock::getNode(int x, int y, int z, bool* valid) const
{
    const bool ok = isValidPosition(x, y, z);
    if (valid)
        *valid = ok;
    return ok ? m_nodes[index(x, y, z)] : MapNode(CONTENT_IGNORE, 0, 0);
}
