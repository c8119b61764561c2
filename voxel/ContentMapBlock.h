#pragma once
// The special-node mesher: every node of a block that is not drawn as a plain cube (its
// solidness is 0, or its mask has the pass-through bit 0x2) becomes triangles by its draw
// type, appended to the build's collector after the cube faces.
//
// The game's rules on top of the usual shapes:
//   - a pass-through node is always meshed here and drawn as a see-through white ghost:
//     colour 0x64FFFFFF, and every tile taken from the node gets the vertex-alpha material
//     (liquids keep their materials and only take the colour);
//   - the vertex colour of a node carries the definition's alpha (255 when it is 0), so a
//     definition below 255 makes its special node translucent;
//   - mesh nodes get their meshes at each build, from a copy of the media mesh (or from
//     their node boxes), so that scaling and turning never touch a shared mesh;
//   - draw type 17 draws walls that connect to walls and lean on plain cubes.
// The shapes of the other draw types are plain forms of the classic ones (liquid sides and
// surface, framed glass, torches, signs, plants, fences, rails, fire, node boxes).
//
// Threads: the mesh worker. It reads only the build input's copy of the block, the node
// definitions, textures already known to the texture source, and media mesh copies.
//
// The box builder (makeCuboid, boxTextureCoords) is the collector's, shared with the
// blueprint preview's mesher.
#include <SColor.h>
#include <aabbox3d.h>

#include "MeshCollector.h"
#include "irr_v3d.h"

namespace irr {
namespace scene {
class IMesh;
}
} // namespace irr

struct ContentFeatures;
struct MeshMakeData;
struct TileSpec;

// The colour of every vertex of a pass-through node.
constexpr u32 kPassThroughColor = 0x64FFFFFF;

void mapblock_mesh_generate_special(MeshMakeData* data, MeshCollector& collector);

// A static mesh of a node definition's node boxes: six buffers, one per face direction.
irr::scene::IMesh* convertNodeboxNodeToMesh(const ContentFeatures& f);
// Turns every vertex of the mesh as a node of that facedir turns.
void rotateMeshBy6dFacedir(irr::scene::IMesh* mesh, int facedir);
// A deep copy of a static mesh (its own buffers), with one reference for the caller.
irr::scene::IMesh* cloneStaticMesh(irr::scene::IMesh* mesh);
void scaleMesh(irr::scene::IMesh* mesh, v3f scale);
void recalculateBoundingBox(irr::scene::IMesh* mesh);
