#pragma once
// A vertical column of map blocks at one (x, z) block position.
#include <map>
#include <vector>
#include "irr_v3d.h"

class Map;
class MapBlock;
class IGameDef;

class MapSector {
public:
    MapSector(Map* parent, v2s16 pos, IGameDef* gamedef);
    ~MapSector();
    MapSector(const MapSector&) = delete;
    MapSector& operator=(const MapSector&) = delete;

    v2s16 getPos() const { return m_pos; }
    MapBlock* getBlockNoCreateNoEx(s16 y) const;
    // A new block filled with "ignore"; the existing one when there is one.
    MapBlock* createBlankBlock(s16 y);
    // Takes ownership; false (and nothing taken) when the height is occupied or the block
    // belongs to another sector.
    bool insertBlock(MapBlock* block);
    // Removes and deletes the block.
    void deleteBlock(MapBlock* block);
    void getBlocks(std::vector<MapBlock*>& dest) const;
    bool empty() const { return m_blocks.empty(); }
    size_t size() const { return m_blocks.size(); }

private:
    Map* m_parent;
    v2s16 m_pos;
    IGameDef* m_gamedef;
    std::map<s16, MapBlock*> m_blocks;
};
