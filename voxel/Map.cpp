/*
 * Holds the loaded world as sectors keyed by X and Z, with the blocks of each sector keyed by Y.
 * Node access finds the block and shifts the position to be relative to it; getBlockNoCreate,
 * getNode and setNode throw when the block is not loaded, while the other lookups report it in
 * their result. A node change stores the node, removes the light that depended on the old one,
 * spreads light again from what remains and then queues the surroundings for liquid flow. Blocks
 * touched on the way are gathered in the caller's modified map. timerUpdate later drops blocks
 * that are unused, unreferenced and far from the player.
 */
#include "Map.h"
#include <algorithm>
#include <cmath>
#include "CNodeDefManager.h"
#include "MapSector.h"
#include "NodeMetadata.h"
#include "exceptions.h"
#include "log.h"

namespace {
const v3s16 kDown(0, -1, 0);
const v3s16 kUp(0, 1, 0);
} // namespace

Map::Map(IGameDef* gamedef, const INodeDefManager* ndef, IItemDefManager* idef)
    : m_gamedef(gamedef), m_ndef(ndef), m_idef(idef)
{
}

Map::~Map()
{
    // The map owns its sectors through plain pointers, so each place that removes an entry must
    // also delete the sector.
    for (auto& entry : m_sectors)
        delete entry.second;
    m_sectors.clear();
}

// ---- Sectors and blocks ---------------------------------------------------------------

MapSector* Map::getSectorNoGenerate(v2s16 p) const
{
    auto it = m_sectors.find(p);
    return it == m_sectors.end() ? nullptr : it->second;
}

MapSector* Map::emergeSector(v2s16 p)
{
    if (MapSector* s = getSectorNoGenerate(p))
        return s;
    auto* s = new MapSector(this, p, m_gamedef);
    m_sectors[p] = s;
    return s;
}

MapBlock* Map::getBlockNoCreateNoEx(v3s16 blockpos) const
{
    // Block (3, -1, 5) is found in sector (3, 5) at height -1.
    MapSector* s = getSectorNoGenerate(v2s16(blockpos.X, blockpos.Z));
    return s ? s->getBlockNoCreateNoEx(blockpos.Y) : nullptr;
}

MapBlock* Map::getBlockNoCreate(v3s16 blockpos) const
{
    MapBlock* b = getBlockNoCreateNoEx(blockpos);
    if (!b)
        throw InvalidPositionException();
    return b;
}

MapBlock* Map::createBlock(v3s16 blockpos)
{
    return emergeSector(v2s16(blockpos.X, blockpos.Z))->createBlankBlock(blockpos.Y);
}

void Map::deleteBlock(v3s16 blockpos)
{
    v2s16 sp(blockpos.X, blockpos.Z);
    MapSector* s = getSectorNoGenerate(sp);
    if (!s)
        return;
    if (MapBlock* b = s->getBlockNoCreateNoEx(blockpos.Y))
        s->deleteBlock(b);
    // A sector does not outlive its last block. Erasing the entry removes only the pointer, so s
    // can still be deleted afterwards.
    if (s->empty()) {
        m_sectors.erase(sp);
        delete s;
    }
}

void Map::listAllLoadedBlocks(std::vector<v3s16>& dest) const
{
    forEachBlock([&](MapBlock* b) { dest.push_back(b->getPos()); });
}

void Map::forEachBlock(const std::function<void(MapBlock*)>& fn) const
{
    // The pointers are collected first, so fn may add blocks or sectors without upsetting the
    // walk. It must not delete a block it has yet to be given.
    std::vector<MapBlock*> blocks;
    for (const auto& entry : m_sectors)
        entry.second->getBlocks(blocks);
    for (MapBlock* b : blocks)
        fn(b);
}

size_t Map::blockCount() const
{
    size_t n = 0;
    for (const auto& entry : m_sectors)
        n += entry.second->size();
    return n;
}

// ---- Nodes ----------------------------------------------------------------------------

bool Map::isValidPosition(v3s16 p) const
{
    return getBlockNoCreateNoEx(getNodeBlockPos(p)) != nullptr;
}

MapNode Map::getNodeNoEx(v3s16 p, bool* valid) const
{
    v3s16 bp = getNodeBlockPos(p);
    MapBlock* b = getBlockNoCreateNoEx(bp);
    if (!b) {
        // The flag lets a caller tell a position that is not loaded from a stored CONTENT_IGNORE
        // node.
        if (valid)
            *valid = false;
        return MapNode(CONTENT_IGNORE);
    }
    return b->getNodeNoEx(p - b->getPosRelative(), valid);
}

MapNode Map::getNode(v3s16 p) const
{
    MapBlock* b = getBlockNoCreate(getNodeBlockPos(p));
    return b->getNode(p - b->getPosRelative());
}

void Map::setNode(v3s16 p, const MapNode& n)
{
    MapBlock* b = getBlockNoCreate(getNodeBlockPos(p));
    b->setNode(p - b->getPosRelative(), n);
}

// ---- Lighting -------------------------------------------------------------------------

void Map::setLightRaw(v3s16 p, LightBank bank, u8 light, std::map<v3s16, MapBlock*>& modified)
{
    // Missing and dummy blocks are passed over silently, so light simply ends at the edge of the
    // loaded map.
    MapBlock* b = getBlockNoCreateNoEx(getNodeBlockPos(p));
    if (!b || b->isDummy())
        return;
    v3s16 rel = p - b->getPosRelative();
    MapNode n = b->getNodeNoCheck(rel);
    n.setLight(bank, light, m_ndef);
    b->setNodeNoCheck(rel, n);
    // Keyed by position, so a block is listed once however many of its nodes change.
    modified[b->getPos()] = b;
}

bool Map::isSunlitFromAbove(v3s16 p) const
{
    bool valid = false;
    MapNode above = getNodeNoEx(p + kUp, &valid);
    if (valid)
        return above.getLightRaw(LIGHTBANK_DAY, m_ndef) == LIGHT_SUN;
    // Nothing loaded above: open sky unless the block is underground.
    MapBlock* b = getBlockNoCreateNoEx(getNodeBlockPos(p));
    return b && !b->getIsUnderground();
}

// Floods outward from nodes that have already been darkened, each queued with the level it had
// before. A dimmer neighbour is taken to be lit by it and is darkened too; one equally bright or
// brighter has other light and becomes a source for spreadLight. From a removed 10, a neighbour at
// 9 is cleared and queued as 9, and a further neighbour also at 9 stays and becomes a source.
void Map::unLight(LightBank bank, std::deque<std::pair<v3s16, u8>>& removed, std::deque<v3s16>& sources,
                  std::map<v3s16, MapBlock*>& modified)
{
    while (!removed.empty()) {
        const v3s16 q = removed.front().first;
        const u8 level = removed.front().second;
        removed.pop_front();
        for (const v3s16& dir : g_6dirs) {
            const v3s16 n = q + dir;
            bool valid = false;
            MapNode nn = getNodeNoEx(n, &valid);
            if (!valid)
                continue;
            const ContentFeatures& f = m_ndef->get(nn);
            const u8 l = nn.getLightRaw(bank, m_ndef);
            // Nodes darkened earlier read 0 and are not queued again, which keeps the flood from
            // turning back. A light source at 0 still has to shine in the spreading step.
            if (l == 0) {
                if (f.light_source > 0)
                    sources.push_back(n);
                continue;
            }
            // Light that came from the removed light: weaker, or sunlight straight below sunlight.
            const bool dependent = l < level || (bank == LIGHTBANK_DAY && dir == kDown && level == LIGHT_SUN && l == LIGHT_SUN);
            // Sunlight falls without losing strength, so the levels in a shaft are equal and the
            // first test alone would leave the shaft lit under a new roof.
            if (dependent) {
                setLightRaw(n, bank, 0, modified);
                // The old level goes into the queue, not the 0 just written, because the next
                // neighbours are compared with it.
                removed.emplace_back(n, l);
                if (f.light_source > 0) {
                    // A light source keeps its own light.
                    setLightRaw(n, bank, f.light_source > LIGHT_MAX ? LIGHT_MAX : f.light_source, modified);
                    sources.push_back(n);
                }
            } else {
                sources.push_back(n);
            }
        }
    }
}

// Raises neighbours to one less than the source and queues each node it raised. A source at 5
// gives 4, 3, 2 and 1 along a free line. Since light is only ever raised here, overlapping sources
// may be queued in any order and the brightest wins.
void Map::spreadLight(LightBank bank, std::deque<v3s16>& sources, std::map<v3s16, MapBlock*>& modified)
{
    while (!sources.empty()) {
        const v3s16 s = sources.front();
        sources.pop_front();
        bool valid = false;
        const MapNode sn = getNodeNoEx(s, &valid);
        if (!valid)
            continue;
        const u8 level = sn.getLight(bank, m_ndef);
        // Level 1 would hand on 0, which raises nothing.
        if (level <= 1)
            continue;
        for (const v3s16& dir : g_6dirs) {
            const v3s16 n = s + dir;
            MapNode nn = getNodeNoEx(n, &valid);
            if (!valid)
                continue;
            const ContentFeatures& f = m_ndef->get(nn);
            if (f.param_type != CPT_LIGHT || !f.light_propagates)
                continue;
            u8 target = static_cast<u8>(level - 1);
            if (target > LIGHT_MAX)
                target = LIGHT_MAX;
            // Straight down, sunlight keeps its full level; sideways and upward it weakens like
            // other light.
            if (bank == LIGHTBANK_DAY && dir == kDown && level == LIGHT_SUN && f.sunlight_propagates)
                target = LIGHT_SUN;
            // The comparison must stay strict: with equal levels two neighbours could queue each
            // other forever.
            if (target > nn.getLightRaw(bank, m_ndef)) {
                setLightRaw(n, bank, target, modified);
                sources.push_back(n);
            }
        }
    }
}

// Must run after the new node is stored, with the light levels the old node had. Each bank goes
// through removal, the node's own light, sunlight and spreading in that order, because spreading
// before removal would start from light that no longer has a source.
void Map::relightAfterChange(v3s16 p, const u8 oldLight[2], std::map<v3s16, MapBlock*>& modified)
{
    for (LightBank bank : {LIGHTBANK_DAY, LIGHTBANK_NIGHT}) {
        std::deque<std::pair<v3s16, u8>> removed;
        std::deque<v3s16> sources;
        setLightRaw(p, bank, 0, modified);
        removed.emplace_back(p, oldLight[bank]);
        unLight(bank, removed, sources, modified);

        // This reads the new node, so a lamp just placed shines and one just removed does not.
        const MapNode n = getNodeNoEx(p);
        const u8 own = m_ndef->get(n).light_source;
        if (own > 0) {
            setLightRaw(p, bank, own > LIGHT_MAX ? LIGHT_MAX : own, modified);
            sources.push_back(p);
        }
        if (bank == LIGHTBANK_DAY && isSunlitFromAbove(p)) {
            // Sunlight falls down through p as far as nodes let it.
            v3s16 q = p;
            // Stops at the first node that is not loaded or blocks sunlight. If the new node at p
            // blocks it, nothing is lit here.
            for (;;) {
                bool valid = false;
                MapNode qn = getNodeNoEx(q, &valid);
                if (!valid)
                    break;
                const ContentFeatures& f = m_ndef->get(qn);
                if (!f.sunlight_propagates || f.param_type != CPT_LIGHT)
                    break;
                setLightRaw(q, bank, LIGHT_SUN, modified);
                sources.push_back(q);
                q += kDown;
            }
        }
        spreadLight(bank, sources, modified);
    }
}

void Map::afterNodeChange(v3s16 p, std::map<v3s16, MapBlock*>& modified)
{
    // Runs after relighting, when modified also holds the neighbouring blocks that light has
    // reached.
    for (auto& entry : modified)
        entry.second->expireDayNightDiff();
    m_transformingLiquid.push_back(p);
    // The neighbours are queued as well, since a liquid beside p may now flow into it or lose its
    // supply.
    for (const v3s16& dir : g_6dirs)
        m_transformingLiquid.push_back(p + dir);
}

void Map::addNodeAndUpdate(v3s16 p, MapNode n, std::map<v3s16, MapBlock*>& modified, bool remove_metadata)
{
    // Throws for a block that is not loaded, before anything has been changed.
    MapBlock* block = getBlockNoCreate(getNodeBlockPos(p));
    const MapNode old = getNode(p);
    // Read before setNode overwrites the node. relightAfterChange indexes this array by bank, so
    // its order must match the bank values.
    const u8 oldLight[2] = {old.getLight(LIGHTBANK_DAY, m_ndef), old.getLight(LIGHTBANK_NIGHT, m_ndef)};

    if (remove_metadata)
        removeNodeMetadata(p);
    n.setLight(LIGHTBANK_DAY, 0, m_ndef);
    n.setLight(LIGHTBANK_NIGHT, 0, m_ndef);
    setNode(p, n);
    // setNode does not record the block, so it is entered here even if no light changes.
    modified[block->getPos()] = block;

    relightAfterChange(p, oldLight, modified);
    afterNodeChange(p, modified);
}

void Map::removeNodeAndUpdate(v3s16 p, std::map<v3s16, MapBlock*>& modified)
{
    MapBlock* block = getBlockNoCreate(getNodeBlockPos(p));
    // The metadata goes at once, even when the node itself stays in place below.
    removeNodeMetadata(p);
    modified[block->getPos()] = block;
    if (isNodeRemoving(p)) {
        // The player dug it locally: it stays until the server confirms the removal.
        afterNodeChange(p, modified);
        return;
    }
    const MapNode old = getNode(p);
    const u8 oldLight[2] = {old.getLight(LIGHTBANK_DAY, m_ndef), old.getLight(LIGHTBANK_NIGHT, m_ndef)};
    // Air takes the node's place before relighting, so light is worked out for the opened space.
    setNode(p, MapNode(CONTENT_AIR));
    relightAfterChange(p, oldLight, modified);
    afterNodeChange(p, modified);
}

// Lights the loaded map from nothing: clears both banks, seeds sunlight columns and light sources,
// then spreads each bank once.
void Map::recomputeLighting()
{
    std::vector<MapBlock*> blocks;
    for (const auto& entry : m_sectors)
        entry.second->getBlocks(blocks);
    // Top-down, so that each block sees the finished sunlight of the block above.
    std::sort(blocks.begin(), blocks.end(), [](MapBlock* a, MapBlock* b) { return a->getPos().Y > b->getPos().Y; });

    std::map<v3s16, MapBlock*> modified;
    // All blocks are cleared before the first is seeded. Otherwise old sunlight in a block not yet
    // cleared could pass for fresh light.
    for (MapBlock* b : blocks) {
        if (b->isDummy())
            continue;
        std::lock_guard<std::mutex> lock(b->getMutex());
        MapNode* data = b->getData();
        for (int i = 0; i < MAP_BLOCK_NODECOUNT; ++i) {
            data[i].setLight(LIGHTBANK_DAY, 0, m_ndef);
            data[i].setLight(LIGHTBANK_NIGHT, 0, m_ndef);
        }
    }

    std::deque<v3s16> day;
    std::deque<v3s16> night;
    for (MapBlock* b : blocks) {
        if (b->isDummy())
            continue;
        const v3s16 base = b->getPosRelative();
        for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
            for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
                // Asks the node above the column's top, which lies in the next block up and is
                // already finished thanks to the sort.
                bool sunlit = isSunlitFromAbove(base + v3s16(x, MAP_BLOCKSIZE - 1, z));
                // Walks down from the top; the first node that blocks sunlight turns sunlit off
                // for the rest of the column.
                for (s16 y = MAP_BLOCKSIZE - 1; y >= 0; --y) {
                    const v3s16 rel(x, y, z);
                    MapNode n = b->getNodeNoCheck(rel);
                    const ContentFeatures& f = m_ndef->get(n);
                    if (sunlit && f.sunlight_propagates && f.param_type == CPT_LIGHT) {
                        n.setLight(LIGHTBANK_DAY, LIGHT_SUN, m_ndef);
                        b->setNodeNoCheck(rel, n);
                        day.push_back(base + rel);
                    } else {
                        sunlit = false;
                    }
                    if (f.light_source > 0) {
                        const u8 own = f.light_source > LIGHT_MAX ? LIGHT_MAX : f.light_source;
                        n = b->getNodeNoCheck(rel);
                        // A light source standing in full sunlight keeps the brighter sun level by
                        // day. The night bank has no sunlight, so its own level is written
                        // directly.
                        if (n.getLightRaw(LIGHTBANK_DAY, m_ndef) < own)
                            n.setLight(LIGHTBANK_DAY, own, m_ndef);
                        n.setLight(LIGHTBANK_NIGHT, own, m_ndef);
                        b->setNodeNoCheck(rel, n);
                        day.push_back(base + rel);
                        night.push_back(base + rel);
                    }
                }
            }
    }
    // Spreading waits until all blocks are seeded, so light crosses block borders in one pass. The
    // modified map is dropped on return, so a caller has to treat all loaded blocks as changed.
    spreadLight(LIGHTBANK_DAY, day, modified);
    spreadLight(LIGHTBANK_NIGHT, night, modified);
}

// ---- Node metadata --------------------------------------------------------------------

NodeMetadata* Map::getNodeMetadata(v3s16 p) const
{
    MapBlock* b = getBlockNoCreateNoEx(getNodeBlockPos(p));
    return b ? b->m_node_metadata.get(p - b->getPosRelative()) : nullptr;
}

bool Map::setNodeMetadata(v3s16 p, NodeMetadata* meta)
{
    MapBlock* b = getBlockNoCreateNoEx(getNodeBlockPos(p));
    if (!b) {
        // The caller gives meta up even on failure: after false it is already deleted and must not
        // be used.
        delete meta;
        return false;
    }
    b->m_node_metadata.set(p - b->getPosRelative(), meta);
    return true;
}

void Map::removeNodeMetadata(v3s16 p)
{
    MapBlock* b = getBlockNoCreateNoEx(getNodeBlockPos(p));
    if (b)
        b->m_node_metadata.remove(p - b->getPosRelative());
}

// ---- Node masks -----------------------------------------------------------------------

bool Map::setNodeMask(v3s16 p, u8 mask)
{
    MapBlock* b = getBlockNoCreateNoEx(getNodeBlockPos(p));
    // The mask is not kept for later, so false means it has to be set again once the block is
    // loaded.
    if (!b)
        return false;
    b->setNodeMask(p - b->getPosRelative(), mask);
    return true;
}

u8 Map::getNodeMask(v3s16 p) const
{
    MapBlock* b = getBlockNoCreateNoEx(getNodeBlockPos(p));
    // A block that is not loaded reads as mask 0, the same as a node with no mask bits.
    return b ? b->getNodeMask(p - b->getPosRelative()) : 0;
}

// ---- Nodes being removed --------------------------------------------------------------

void Map::addRemovingNode(v3s16 p)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Search and insertion share one lock, so two threads cannot both add the same position.
    if (std::find(m_removingNodes.begin(), m_removingNodes.end(), p) == m_removingNodes.end())
        m_removingNodes.push_back(p);
}

void Map::removeRemovingNode(v3s16 p)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removingNodes.remove(p);
}

bool Map::isNodeRemoving(v3s16 p) const
{
    // The mutex is not recursive, so this must not be called by code that already holds m_mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::find(m_removingNodes.begin(), m_removingNodes.end(), p) != m_removingNodes.end();
}

void Map::clearRemovingNodes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_removingNodes.clear();
}

void Map::getRemovingNodes(std::list<v3s16>& out) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Hands out a copy, so the caller can walk it without the lock while the list changes.
    out = m_removingNodes;
}

// ---- Unloading ------------------------------------------------------------------------

void Map::timerUpdate(float dtime, float timeout, std::vector<v3s16>* unloaded)
{
    // If another scan is running this round is skipped rather than waited for, and its dtime is
    // not added to the usage timers.
    std::unique_lock<std::mutex> scan(m_scanMutex, std::try_to_lock);
    if (!scan.owns_lock())
        return;
    m_busy = true;

    const v3s16 playerNode(static_cast<s16>(m_playerPos.X / BS), static_cast<s16>(m_playerPos.Y / BS),
                           static_cast<s16>(m_playerPos.Z / BS));
    const v3s16 playerBlock = getNodeBlockPos(playerNode);
    // One block of margin beyond the range: with a range of 5, a block 6 away on an axis stays and
    // one 7 away may go.
    const float keep = m_blockRange + 1;

    size_t unloadedCount = 0;
    size_t keptCount = 0;
    // Empty sectors are only noted during the walk, because erasing from m_sectors here would
    // invalidate the loop's iterator.
    std::vector<v2s16> emptied;
    for (auto& entry : m_sectors) {
        MapSector* sector = entry.second;
        std::vector<MapBlock*> blocks;
        sector->getBlocks(blocks);
        for (MapBlock* b : blocks) {
            b->incrementUsageTimer(dtime);
            const v3s16 d = b->getPos() - playerBlock;
            const bool inRange = std::abs(d.X) <= keep && std::abs(d.Y) <= keep && std::abs(d.Z) <= keep;
            // A block goes only if nothing refers to it, it has been unused for longer than the
            // timeout and it is out of range on at least one axis.
            if (b->refGet() != 0 || b->getUsageTimer() <= timeout || inRange) {
                ++keptCount;
                continue;
            }
            // Copied now because deleteBlock ends the use of b, and the caller's list still needs
            // the position.
            const v3s16 pos = b->getPos();
            sector->deleteBlock(b);
            if (unloaded)
                unloaded->push_back(pos);
            ++unloadedCount;
        }
        if (sector->empty())
            emptied.push_back(entry.first);
    }
    for (const v2s16& sp : emptied) {
        // Deleted before the entry is erased, since the pointer is looked up through that entry.
        delete m_sectors[sp];
        m_sectors.erase(sp);
    }
    if (unloadedCount > 0)
        infostream << "ClientMap: " << "Unloaded " << unloadedCount << " blocks from memory" << ", " << keptCount
                   << " blocks in memory" << "." << std::endl;
    m_busy = false;
}
