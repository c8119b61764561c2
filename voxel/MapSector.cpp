/*
 * Keeps the blocks of one column in a map ordered by height and owns them: a block created or
 * inserted here is deleted by deleteBlock or together with the sector.
 */
#include "MapSector.h"
#include "MapBlock.h"

MapSector::MapSector(Map* parent, v2s16 pos, IGameDef* gamedef) : m_parent(parent), m_pos(pos), m_gamedef(gamedef) {}

MapSector::~MapSector()
{
    for (auto& entry : m_blocks)
        delete entry.second;
}

MapBlock* MapSector::getBlockNoCreateNoEx(s16 y) const
{
    auto it = m_blocks.find(y);
    return it == m_blocks.end() ? nullptr : it->second;
}

MapBlock* MapSector::createBlankBlock(s16 y)
{
    if (MapBlock* existing = getBlockNoCreateNoEx(y))
        return existing;
    auto* block = new MapBlock(m_parent, v3s16(m_pos.X, y, m_pos.Y), m_gamedef);
    m_blocks[y] = block;
    return block;
}

bool MapSector::insertBlock(MapBlock* block)
{
    v3s16 p = block->getPos();
    // The sector's 2D position keeps the block's Z in its Y component, hence the crossed
    // comparison.
    if (p.X != m_pos.X || p.Z != m_pos.Y || m_blocks.count(p.Y) != 0)
        return false;
    m_blocks[p.Y] = block;
    return true;
}

void MapSector::deleteBlock(MapBlock* block)
{
    auto it = m_blocks.find(block->getPos().Y);
    // The pointer is compared too, so a different block at the same height stays in place.
    if (it != m_blocks.end() && it->second == block) {
        m_blocks.erase(it);
        delete block;
    }
}

void MapSector::getBlocks(std::vector<MapBlock*>& dest) const
{
    for (const auto& entry : m_blocks)
        dest.push_back(entry.second);
}
