/*
 * Collects the nodes a block mesher reads, so that it can work from a copy. fill copies a block
 * and a one-node border from its neighbours into the cache, while fillSingleNode sets up one node
 * in the voxel manipulator. getNode answers from the manipulator when there is one, else from the
 * cache. Both fill methods set m_blockpos, which setCrack and setHighlighted subtract, so those
 * two come after.
 */
#include "MeshMakeData.h"

#include <mutex>

#include "MapBlock.h"

MapNode VoxelManipulator::getNodeNoEx(v3s16 p) const
{
    auto it = m_nodes.find(p);
    return it == m_nodes.end() ? m_fallback : it->second;
}

MapBlock18Cache::MapBlock18Cache() : m_nodes(kCount, MapNode(CONTENT_IGNORE)), m_masks(kCount, 0) {}

void MapBlock18Cache::clear()
{
    std::fill(m_nodes.begin(), m_nodes.end(), MapNode(CONTENT_IGNORE));
    std::fill(m_masks.begin(), m_masks.end(), 0);
}

bool MapBlock18Cache::isAllAirOrIgnore() const
{
    for (const MapNode& n : m_nodes)
        if (n.param0 != CONTENT_AIR && n.param0 != CONTENT_IGNORE)
            return false;
    return true;
}

MeshMakeData::MeshMakeData(IGameDef* gamedef, bool use_shaders, MapBlock18Cache* cache, VoxelManipulator* vmanip)
    : m_gamedef(gamedef), m_use_shaders(use_shaders), m_cache(cache), m_vmanip(vmanip)
{
}

namespace {
// The slot of a neighbour offset in the 26-direction order (-1 for (0, 0, 0)).
int neighbourSlot(v3s16 offset)
{
    // The slot is also the index into fill's neighbours array, so that array must follow the order
    // of g_26dirs.
    for (int i = 0; i < 26; ++i)
        if (g_26dirs[i] == offset)
            return i;
    return -1;
}
} // namespace

void MeshMakeData::fill(MapBlock* block, MapBlock* const* neighbours)
{
    if (!m_cache || !block)
        return;
    m_blockpos = block->getPos();
    m_cache->setBlockPos(m_blockpos);
    // Positions whose source is absent or a dummy stay as this leaves them: ignore, with mask 0.
    m_cache->clear();

    // One source per block offset, each read under its node lock in one go.
    for (int oz = -1; oz <= 1; ++oz)
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                const v3s16 offset(ox, oy, oz);
                MapBlock* source = block;
                if (offset != v3s16(0, 0, 0)) {
                    const int slot = neighbourSlot(offset);
                    source = (slot >= 0 && neighbours) ? neighbours[slot] : nullptr;
                }
                if (!source)
                    continue;
                // The part of the -1..16 range that lies in this source.
                auto range = [](int o, s16& from, s16& to) {
                    // A neighbour gives one layer on each axis where its offset is not 0: a face
                    // 256 nodes, an edge 16, a corner 1. With the block's own 4096 that makes 18 *
                    // 18 * 18 = 5832.
                    from = o < 0 ? -1 : (o > 0 ? 16 : 0);
                    to = o < 0 ? -1 : (o > 0 ? 16 : 15);
                };
                s16 x0, x1, y0, y1, z0, z1;
                range(ox, x0, x1);
                range(oy, y0, y1);
                range(oz, z0, z1);
                const v3s16 shift = offset * MAP_BLOCKSIZE;
                const std::unordered_map<u16, u8> masks = source->getNodeMasks();
                // Released at the end of this offset's pass, so the loop holds one source's lock
                // at a time.
                std::lock_guard<std::mutex> lock(source->getMutex());
                if (source->isDummy())
                    continue;
                const MapNode* data = source->getData();
                for (s16 z = z0; z <= z1; ++z)
                    for (s16 y = y0; y <= y1; ++y)
                        for (s16 x = x0; x <= x1; ++x) {
                            const v3s16 rel(x, y, z);
                            // Back to the source's own coordinates: x = -1 in the block at offset
                            // -1 becomes 15, and x = 16 at offset 1 becomes 0.
                            const u16 at = blockNodeIndex(rel - shift);
                            u8 mask = 0;
                            if (!masks.empty()) {
                                auto it = masks.find(at);
                                if (it != masks.end())
                                    mask = it->second;
                            }
                            m_cache->setNode(rel, data[at], mask);
                        }
            }
}

MapNode MeshMakeData::getNode(v3s16 p) const
{
    if (m_vmanip)
        return m_vmanip->getNodeNoEx(p);
    if (m_cache)
        return m_cache->getNode(p);
    return MapNode(CONTENT_IGNORE);
}

u8 MeshMakeData::getNodeMask(v3s16 rel) const
{
    return m_cache ? m_cache->getNodeMask(rel) : 0;
}

void MeshMakeData::setCrack(int level, v3s16 crack_pos)
{
    // A negative level leaves the stored crack position as it was.
    if (level >= 0)
        m_crack_pos_relative = crack_pos - m_blockpos * MAP_BLOCKSIZE;
}

void MeshMakeData::setHighlighted(v3s16 highlighted_pos, bool show_hud)
{
    m_show_hud = show_hud;
    m_highlighted_pos_relative = highlighted_pos - m_blockpos * MAP_BLOCKSIZE;
}

void MeshMakeData::fillSingleNode(MapNode* node)
{
    if (!m_vmanip || !node)
        return;
    m_blockpos = v3s16(0, 0, 0);
    m_vmanip->clear();
    // Positions other than the node's own read as air with LIGHT_MAX in both nibbles, so the lone
    // node is lit from all sides by day and night.
    m_vmanip->setFallback(MapNode(CONTENT_AIR, LIGHT_MAX | (LIGHT_MAX << 4)));
    m_vmanip->setNode(v3s16(1, 1, 1), *node);
}
