#pragma once
// The input of one mesh build.
//
// MapBlock18Cache is a private copy of one block and its one-node border (18 x 18 x 18 nodes
// and their masks), so that the mesh worker never reads the live map while it builds; the
// worker keeps one and reuses it for every build. MeshMakeData is what a build reads: the game
// definition, either that block copy (block meshes) or a small voxel manipulator (the
// one-node meshes of item visuals), the crack and highlight positions and smooth lighting.
//
// Threads: a block copy and its build input belong to one thread (the mesh worker); fill()
// reads the live blocks under each block's node lock and mask lock, the blocks being kept
// alive by the references of the queued build.
#include <map>
#include <vector>

#include <SColor.h>

#include "MapNode.h"
#include "irr_v3d.h"

class IGameDef;
class MapBlock;
class IMeshLightState;

// A sparse set of nodes by absolute position; positions without data read as `fallback`.
class VoxelManipulator {
public:
    MapNode getNodeNoEx(v3s16 p) const;
    void setNode(v3s16 p, const MapNode& n) { m_nodes[p] = n; }
    void setFallback(const MapNode& n) { m_fallback = n; }
    void clear() { m_nodes.clear(); }

private:
    std::map<v3s16, MapNode, V3s16Less> m_nodes;
    MapNode m_fallback{CONTENT_IGNORE};
};

class MapBlock18Cache {
public:
    static constexpr int kSide = 18;
    static constexpr int kCount = kSide * kSide * kSide;

    MapBlock18Cache();
    // Every node ignore, every mask 0.
    void clear();
    // Index of a block-relative position, each coordinate -1..16.
    static int index(v3s16 rel) { return (rel.X + 1) + kSide * (rel.Y + 1) + kSide * kSide * (rel.Z + 1); }
    static bool inside(v3s16 rel)
    {
        return rel.X >= -1 && rel.X <= 16 && rel.Y >= -1 && rel.Y <= 16 && rel.Z >= -1 && rel.Z <= 16;
    }
    // p absolute; ignore outside the copy.
    MapNode getNode(v3s16 p) const
    {
        const v3s16 rel = p - m_blockpos * MAP_BLOCKSIZE;
        return inside(rel) ? m_nodes[index(rel)] : MapNode(CONTENT_IGNORE);
    }
    // p block-relative; 0 outside.
    u8 getNodeMask(v3s16 rel) const { return inside(rel) ? m_masks[index(rel)] : 0; }
    // p block-relative; ignored outside.
    void setNode(v3s16 rel, MapNode n, u8 mask)
    {
        if (!inside(rel))
            return;
        m_nodes[index(rel)] = n;
        m_masks[index(rel)] = mask;
    }
    // The node and mask at a copy index (see index()).
    const MapNode& nodeAt(int i) const { return m_nodes[i]; }
    u8 maskAt(int i) const { return m_masks[i]; }
    void setBlockPos(v3s16 p) { m_blockpos = p; }
    v3s16 getBlockPos() const { return m_blockpos; }
    // Whether every node is air (126) or ignore (127).
    bool isAllAirOrIgnore() const;

private:
    std::vector<MapNode> m_nodes;
    std::vector<u8> m_masks;
    v3s16 m_blockpos;
};

struct MeshMakeData {
    IGameDef* m_gamedef;
    bool m_use_shaders;
    MapBlock18Cache* m_cache;
    VoxelManipulator* m_vmanip;
    v3s16 m_blockpos{-1337, -1337, -1337};
    v3s16 m_crack_pos_relative{-1337, -1337, -1337};
    v3s16 m_highlighted_pos_relative{-1337, -1337, -1337};
    irr::video::SColor m_highlight_mesh_color{255, 255, 255, 255};
    bool m_smooth_lighting = false;
    // Whether the highlighted node's selection box is drawn.
    bool m_show_hud = false;
    // The environment's light for the day-night blend and the fake sun and moon light (null:
    // full day, no fake light).
    const IMeshLightState* m_light = nullptr;

    MeshMakeData(IGameDef* gamedef, bool use_shaders, MapBlock18Cache* cache, VoxelManipulator* vmanip = nullptr);

    // Copies the block and its border from the block and its 26 neighbours, null where not
    // loaded, in the order of g_26dirs: the six faces (+Z, +Y, +X, -Z, -Y, -X), then the
    // twelve edges (+Y+Z, +X+Z, -Y+Z, -X+Z, +X+Y, +X-Y, -X-Y, -X+Y, +Y-Z, +X-Z, -Y-Z, -X-Z),
    // then the eight corners (+X+Y+Z, -X+Y+Z, +X-Y+Z, -X-Y+Z, +X+Y-Z, -X+Y-Z, +X-Y-Z,
    // -X-Y-Z). Only with a block copy.
    void fill(MapBlock* block, MapBlock* const* neighbours);
    // p absolute.
    MapNode getNode(v3s16 p) const;
    // p block-relative.
    u8 getNodeMask(v3s16 rel) const;
    void setCrack(int level, v3s16 crack_pos);
    void setSmoothLighting(bool on) { m_smooth_lighting = on; }
    void setHighlighted(v3s16 highlighted_pos, bool show_hud);
    // One node at (1, 1, 1) in air, for item meshes; nothing without a voxel manipulator.
    void fillSingleNode(MapNode* node);
};
