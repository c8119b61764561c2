#pragma once
// The cube faces of a block: which faces are made between a node and its neighbour, the
// node's tile for a face direction, and the quads of the faces.
//
// Directions and tiles: tile 0 faces +Y, 1 -Y, 2 +X, 3 -X, 4 +Z, 5 -Z. A facedir node's
// tiles turn with it, the same rotation as its node boxes.
//
// Between node A at p and node B at p + d (a node is pass-through when its mask has 0x2):
//   - no face when either is ignore;
//   - a face only when their contents differ (different ids, or either pass-through; two
//     liquids of the same flowing form never differ) and their solidness differs (effective
//     solidness: 0 for a pass-through node, else the definition's; two fully solid nodes
//     differ when either is not opaque);
//   - the face comes from the heavier node (weight: the effective solidness, or the visual
//     solidness when that is 0); with equal weights the face is "equivalent" (drawn without
//     back-face culling) and comes from A when A is a liquid or B is not opaque, else from B;
//   - when neither node is opaque both nodes show their face (kind 2).
//
// Rows: the block's +Y, +X and +Z faces of positions 0..15 (their neighbours may lie in the
// border); faces on the block's lower sides belong to the blocks below. Each position makes a
// face of its own (faces are never merged).
#include <vector>

#include "MapNode.h"
#include "MeshCollector.h"
#include "Tile.h"
#include "irr_v3d.h"

class INodeDefManager;
struct MeshMakeData;

// The six face directions in tile order.
extern const v3s16 g_tileDirs[6];
// 0..5 for a unit direction, 0 for anything else.
int dirToTileIndex(v3s16 dir);
// A direction turned as a node with that facedir turns (0..23).
v3s16 facedirRotate(v3s16 dir, u8 facedir);

// The node's tile number `tileindex` (crack flag set when p is the crack position).
TileSpec getNodeTileN(MapNode mn, v3s16 p, u8 tileindex, MeshMakeData* data);
// The node's tile facing `dir` in the world, turned with the node's facedir ((0, 0, 0)
// gives the top tile as it is).
TileSpec getNodeTile(MapNode mn, v3s16 p, v3s16 dir, MeshMakeData* data);
// The same for a build without its input: the definitions and the crack position
// (block-relative; anything outside the block for none).
TileSpec getNodeTileN(MapNode mn, v3s16 p, u8 tileindex, const INodeDefManager* ndef, v3s16 crack);
TileSpec getNodeTile(MapNode mn, v3s16 p, v3s16 dir, const INodeDefManager* ndef, v3s16 crack);

struct FaceChoice {
    // 0 no face, 1 one face, 2 both nodes show their face.
    u8 kind = 0;
    // The (first) face comes from A, else from B.
    bool fromA = false;
    // Equal weights: drawn from both sides.
    bool equivalent = false;
};
FaceChoice chooseFace(const MapNode& a, u8 maskA, const MapNode& b, u8 maskB, const INodeDefManager* ndef);

// One quad: a tile, four vertices and whether it is split along the other diagonal
// (indices {0,1,3,2,3,1} instead of {0,1,2,2,3,0}).
struct FastFace {
    TileSpec tile;
    VxVertex vertices[4];
    bool otherDiagonal = false;
};

// The quad of the face of the node at p (block-relative) toward dir, with the light words
// of its four corners (in vertex order).
void fillFastFace(FastFace& face, const TileSpec& tile, const u16 lights[4], v3s16 p, v3s16 dir, u8 light_source);
void makeFastFace(const TileSpec& tile, const u16 lights[4], v3s16 p, v3s16 dir, u8 light_source,
                  std::vector<FastFace>& dest);
// The faces of the whole block into the collector (faces whose tile has no texture are left out).
void collectCubeFaces(MeshMakeData* data, MeshCollector& collector);
// The four corner directions of a face toward dir, in vertex order.
void faceCornerDirs(v3s16 dir, v3s16 corners[4]);
