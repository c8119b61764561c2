#pragma once
// One 16x16x16 block of the map: its nodes, flags, node metadata and node masks, the
// mesh fields the world client drives (mesh, mesh state, empty-mesh flag, usage timer,
// references), and the reader and writer of its network form.
//
// Threads: nodes, metadata and mesh fields are used on the main thread; the mesh and
// minimap workers read nodes while holding the block mutex (getMutex), which every write
// of the node array takes (the setters, reading block data, getData users). The mask
// table has a lock of its own, and no other lock is taken while it is held.
#include <atomic>
#include <cmath>
#include <istream>
#include <mutex>
#include <ostream>
#include <unordered_map>
#include "MapNode.h"
#include "NodeMetadata.h"
#include "constants.h"
#include "irr_v3d.h"

class Map;
class MapBlockMesh;
class IGameDef;

// Oldest and newest block serialization versions this reader takes.
#define SER_FMT_VER_LOWEST_READ 22
#define SER_FMT_VER_HIGHEST_READ 26

// Deletes a block's mesh (the world view installs it: it removes the mesh's node effects
// first). Without it a mesh left on a deleted block is not freed.
extern void (*g_mapBlockMeshReleaser)(MapBlockMesh* mesh);

// Block holding node position p (floor(p / 16) per axis).
inline v3s16 getNodeBlockPos(v3s16 p)
{
    auto f = [](s16 v) { return static_cast<s16>(v >= 0 ? v / MAP_BLOCKSIZE : -((-v + MAP_BLOCKSIZE - 1) / MAP_BLOCKSIZE)); };
    return v3s16(f(p.X), f(p.Y), f(p.Z));
}

// Index of a block-relative position: x + 16y + 256z.
inline u16 blockNodeIndex(v3s16 rel)
{
    return static_cast<u16>(rel.Z * MAP_BLOCKSIZE * MAP_BLOCKSIZE + rel.Y * MAP_BLOCKSIZE + rel.X);
}
inline v3s16 blockIndexPos(u16 index)
{
    return v3s16(index % MAP_BLOCKSIZE, (index / MAP_BLOCKSIZE) % MAP_BLOCKSIZE, index / (MAP_BLOCKSIZE * MAP_BLOCKSIZE));
}

// Mesh states (see MapBlock::mesh_state).
enum MapBlockMeshState : s8 {
    MESHSTATE_IDLE = 0,
    MESHSTATE_RELEASE_QUEUED = 1,
    MESHSTATE_BUILD_QUEUED = 2,
    MESHSTATE_NEW_DATA = 3,
};

class MapBlock {
public:
    MapBlock(Map* parent, v3s16 pos, IGameDef* gamedef, bool dummy = false);
    ~MapBlock();
    MapBlock(const MapBlock&) = delete;
    MapBlock& operator=(const MapBlock&) = delete;

    Map* getParent() const { return m_parent; }
    v3s16 getPos() const { return m_pos; }
    // Position of the block's first node.
    v3s16 getPosRelative() const { return m_pos * MAP_BLOCKSIZE; }
    IGameDef* getGameDef() const { return m_gamedef; }
    bool isDummy() const { return m_data == nullptr; }
    void unDummify();

    // ---- Nodes (block-relative positions) ----
    static bool isValidPosition(v3s16 p)
    {
        return p.X >= 0 && p.X < MAP_BLOCKSIZE && p.Y >= 0 && p.Y < MAP_BLOCKSIZE && p.Z >= 0 && p.Z < MAP_BLOCKSIZE;
    }
    // Throws InvalidPositionException outside the block or on a dummy block.
    MapNode getNode(v3s16 p) const;
    // "ignore" with valid false outside the block or on a dummy block.
    MapNode getNodeNoEx(v3s16 p, bool* valid = nullptr) const;
    MapNode getNodeNoCheck(v3s16 p) const { return m_data[blockNodeIndex(p)]; }
    void setNode(v3s16 p, const MapNode& n);
    void setNodeNoCheck(v3s16 p, const MapNode& n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_data[blockNodeIndex(p)] = n;
    }
    MapNode* getData() { return m_data; }
    const MapNode* getData() const { return m_data; }

    // ---- Flags ----
    bool getIsUnderground() const { return m_isUnderground; }
    void setIsUnderground(bool v) { m_isUnderground = v; }
    bool getDayNightDiff() const { return m_dayNightDiffers; }
    void setDayNightDiff(bool v) { m_dayNightDiffers = v; }
    void expireDayNightDiff() { m_dayNightDiffExpired = true; }
    bool isDayNightDiffExpired() const { return m_dayNightDiffExpired; }
    bool getLightingExpired() const { return m_lightingExpired; }
    void setLightingExpired(bool v) { m_lightingExpired = v; }
    bool isGenerated() const { return m_generated; }
    void setGenerated(bool v) { m_generated = v; }

    // ---- Node metadata ----
    NodeMetadataList m_node_metadata;

    // ---- Node masks (block-relative positions) ----
    // A non-zero mask is stored, 0 removes the entry.
    void setNodeMask(v3s16 p, u8 mask);
    u8 getNodeMask(v3s16 p) const;
    // Copy of the whole table (index -> mask).
    std::unordered_map<u16, u8> getNodeMasks() const;

    // ---- Serialization ----
    // Network form; disk must be false. Throws SerializationError for other versions.
    void serialize(std::ostream& os, u8 version, bool disk) const;
    // Reads the network form and its mask trailer, leaving the stream right after them.
    // On error (SerializationError) the block keeps its previous content. What the stream
    // holds in its buffer (all of a string stream's text) is read in place; a block that
    // runs past it needs a seekable stream.
    void deSerialize(std::istream& is, u8 version, bool disk);
    // The same from [data, data + size); returns the number of bytes the block data used
    // (the network tail follows them).
    size_t deSerialize(const u8* data, size_t size, u8 version, bool disk);
    // Both readers give a dummy block its nodes without filling them first: a block made
    // only to receive data is best made as a dummy.
    void serializeNetworkSpecific(std::ostream& os) const;
    // Reads the tail after the block data; a missing or short tail is tolerated.
    void deSerializeNetworkSpecific(std::istream& is);
    void deSerializeNetworkSpecific(const u8* data, size_t size);

    // ---- Mesh fields ----
    MapBlockMesh* mesh = nullptr;
    std::atomic<s8> mesh_state{MESHSTATE_IDLE};
    std::atomic<bool> mesh_empty{false};
    // How many builds were queued for this block so far (main thread only): a finished
    // build that is not the last one queued leaves the block waiting for the newer one.
    u32 mesh_builds_queued = 0;

    float getUsageTimer() const { return m_usageTimer; }
    void incrementUsageTimer(float dtime) { m_usageTimer += dtime; }
    void resetUsageTimer() { m_usageTimer = 0; }
    void refGrab() { ++m_refs; }
    void refDrop() { --m_refs; }
    int refGet() const { return m_refs; }
    std::mutex& getMutex() { return m_mutex; }

    // Queues the mesh for release when unused for more than 5 s (10 s when the device
    // has more than 600 of memory), the block has a mesh and no release is queued yet.
    void checkDeleteMesh();

private:
    // Storage for the nodes, not constructed; freed with ::operator delete.
    static MapNode* allocateNodes();

    Map* m_parent;
    v3s16 m_pos;
    IGameDef* m_gamedef;
    MapNode* m_data = nullptr;

    bool m_isUnderground = false;
    bool m_dayNightDiffers = false;
    bool m_dayNightDiffExpired = true;
    bool m_lightingExpired = true;
    bool m_generated = true;

    mutable std::mutex m_maskMutex;
    std::unordered_map<u16, u8> m_nodeMasks;

    std::atomic<int> m_refs{0};
    float m_usageTimer = 0;
    std::mutex m_mutex;
};
