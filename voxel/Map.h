#pragma once
// The map: sectors of blocks, node and metadata access, node masks, lighting with the
// node addition and removal paths, the list of nodes being removed locally, and the
// client's unloading pass with the busy flag it shares with the minimap worker.
//
// Threads: the map is used on the main thread. The list of nodes being removed is
// guarded by the map mutex. The unloading pass and the minimap scan exclude each
// other through one scan mutex that each side only try-locks (tryLockForScan).
#include <atomic>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <vector>
#include "MapBlock.h"
#include "MapNode.h"
#include "irr_v3d.h"

class IGameDef;
class INodeDefManager;
class IItemDefManager;
class MapSector;
class NodeMetadata;

struct V2s16Less {
    bool operator()(const v2s16& a, const v2s16& b) const { return a.X != b.X ? a.X < b.X : a.Y < b.Y; }
};

class Map {
public:
    Map(IGameDef* gamedef, const INodeDefManager* ndef, IItemDefManager* idef);
    virtual ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    const INodeDefManager* getNodeDefManager() const { return m_ndef; }
    IItemDefManager* getItemDefManager() const { return m_idef; }
    IGameDef* getGameDef() const { return m_gamedef; }

    // ---- Sectors and blocks ----
    MapSector* getSectorNoGenerate(v2s16 p) const;
    MapSector* emergeSector(v2s16 p);
    MapBlock* getBlockNoCreateNoEx(v3s16 blockpos) const;
    // Throws InvalidPositionException when the block is not loaded.
    MapBlock* getBlockNoCreate(v3s16 blockpos) const;
    // The loaded block, or a new one filled with "ignore".
    MapBlock* createBlock(v3s16 blockpos);
    void deleteBlock(v3s16 blockpos);
    void listAllLoadedBlocks(std::vector<v3s16>& dest) const;
    void forEachBlock(const std::function<void(MapBlock*)>& fn) const;
    size_t blockCount() const;

    // ---- Nodes (absolute positions) ----
    bool isValidPosition(v3s16 p) const;
    // "ignore" with valid false when the block of p is not loaded.
    MapNode getNodeNoEx(v3s16 p, bool* valid = nullptr) const;
    // Throws InvalidPositionException when the block of p is not loaded.
    MapNode getNode(v3s16 p) const;
    void setNode(v3s16 p, const MapNode& n);

    // Sets the node with its lighting; modified receives every changed block. Throws
    // InvalidPositionException when the block of p is not loaded.
    void addNodeAndUpdate(v3s16 p, MapNode n, std::map<v3s16, MapBlock*>& modified, bool remove_metadata = true);
    // Removes the node's metadata and replaces the node by air with its lighting, except
    // that a node on the list of nodes being removed stays in place. Throws
    // InvalidPositionException when the block of p is not loaded.
    void removeNodeAndUpdate(v3s16 p, std::map<v3s16, MapBlock*>& modified);
    // Positions queued for liquid transformation by the two calls above.
    std::deque<v3s16>& getTransformingLiquids() { return m_transformingLiquid; }

    // Light of every loaded block from scratch: sunlight downward from the top of
    // each column (open sky unless the top block is underground), then spread.
    void recomputeLighting();

    // ---- Node metadata ----
    NodeMetadata* getNodeMetadata(v3s16 p) const;
    // Takes ownership; false (and the metadata deleted) when the block is not loaded.
    bool setNodeMetadata(v3s16 p, NodeMetadata* meta);
    void removeNodeMetadata(v3s16 p);

    // ---- Node masks ----
    // False (mask dropped) when the block of p is not loaded. Queues no mesh update.
    bool setNodeMask(v3s16 p, u8 mask);
    u8 getNodeMask(v3s16 p) const;

    // ---- Nodes being removed locally ----
    void addRemovingNode(v3s16 p);
    void removeRemovingNode(v3s16 p);
    bool isNodeRemoving(v3s16 p) const;
    void clearRemovingNodes();
    void getRemovingNodes(std::list<v3s16>& out) const;

    // ---- Unloading ----
    // Player position (world units) and block range the unloading pass keeps around.
    void setUnloadCenter(v3f playerPos, float blockRange)
    {
        m_playerPos = playerPos;
        m_blockRange = blockRange;
    }
    // Ages every block by dtime and unloads the unreferenced ones unused for longer than
    // timeout outside block range + 1 of the player's block. Does nothing while the
    // minimap worker scans.
    void timerUpdate(float dtime, float timeout, std::vector<v3s16>* unloaded = nullptr);
    void unloadUnreferencedBlocks(std::vector<v3s16>* unloaded = nullptr) { timerUpdate(0, -1, unloaded); }
    // Raised for the duration of each unloading pass.
    bool isBusy() const { return m_busy.load(); }
    // For the minimap worker: an owned lock means the scan may run; not owned means an
    // unloading pass is running and the scan must be skipped.
    std::unique_lock<std::mutex> tryLockForScan() { return std::unique_lock<std::mutex>(m_scanMutex, std::try_to_lock); }
    // The same, waiting for a running unloading pass to end.
    std::unique_lock<std::mutex> lockForScan() { return std::unique_lock<std::mutex>(m_scanMutex); }

    // ---- Mesh release ----
    // Called by MapBlock::checkDeleteMesh with the block position.
    void setMeshReleaseHandler(std::function<void(v3s16)> fn) { m_meshRelease = std::move(fn); }
    void requestMeshRelease(v3s16 blockpos)
    {
        if (m_meshRelease)
            m_meshRelease(blockpos);
    }
    // The device's total memory as recorded at start (compared with 600).
    void setDeviceMemory(u32 memory) { m_deviceMemory = memory; }
    u32 getDeviceMemory() const { return m_deviceMemory; }

protected:
    IGameDef* m_gamedef;
    const INodeDefManager* m_ndef;
    IItemDefManager* m_idef;
    std::map<v2s16, MapSector*, V2s16Less> m_sectors;

private:
    void setLightRaw(v3s16 p, LightBank bank, u8 light, std::map<v3s16, MapBlock*>& modified);
    bool isSunlitFromAbove(v3s16 p) const;
    void unLight(LightBank bank, std::deque<std::pair<v3s16, u8>>& removed, std::deque<v3s16>& sources,
                 std::map<v3s16, MapBlock*>& modified);
    void spreadLight(LightBank bank, std::deque<v3s16>& sources, std::map<v3s16, MapBlock*>& modified);
    void relightAfterChange(v3s16 p, const u8 oldLight[2], std::map<v3s16, MapBlock*>& modified);
    void afterNodeChange(v3s16 p, std::map<v3s16, MapBlock*>& modified);

    mutable std::mutex m_mutex;
    std::list<v3s16> m_removingNodes;
    std::deque<v3s16> m_transformingLiquid;

    std::mutex m_scanMutex;
    std::atomic<bool> m_busy{false};
    v3f m_playerPos;
    float m_blockRange = 5;

    std::function<void(v3s16)> m_meshRelease;
    u32 m_deviceMemory = 0;
};
