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
// The shapes of the draw types are SpecialNodeShapes, which the blueprint preview's mesher
// runs over its own block with its own choice of nodes and colours; the box builder
// (makeCuboid, boxTextureCoords) is the collector's.
#include <functional>
#include <memory>
#include <string>

#include <SColor.h>
#include <aabbox3d.h>

#include "MapNode.h"
#include "MeshCollector.h"
#include "irr_v3d.h"

namespace irr {
namespace scene {
class IMesh;
}
} // namespace irr

class INodeDefManager;
struct ContentFeatures;
struct MeshMakeData;
struct TileSpec;

// The colour of every vertex of a pass-through node.
constexpr u32 kPassThroughColor = 0x64FFFFFF;

void mapblock_mesh_generate_special(MeshMakeData* data, MeshCollector& collector);

// The shape of one node by its draw type, appended to a collector: liquids, glass, framed
// glass, all faces, torches, signs, plants, fences, rails, fire, node boxes (a plain cube
// as its one box), mesh nodes and walls. Neighbours are read through the reader; a node at
// block-relative p has its centre at p x BS.
class SpecialNodeShapes {
public:
    // The node at a position relative to the block being meshed (neighbours outside it too).
    using NodeReader = std::function<MapNode(v3s16 rel)>;
    // A media mesh by file name with one reference for the caller, or null.
    using MeshSource = std::function<irr::scene::IMesh*(const std::string& name)>;
    struct Options {
        // The surface of a liquid source, in nodes ("new_style_water": 0.85, else 1).
        float liquidLevel = 1.0f;
        // "enable_mesh_cache": wall-mounted mesh nodes index their turned copies.
        bool meshCache = false;
        // Whether glass shows its face toward an unloaded (ignore) neighbour.
        bool glassFacesTowardIgnore = false;
        // The node being dug (block-relative): its tiles get the crack flag.
        v3s16 crack{-1337, -1337, -1337};
    };

    SpecialNodeShapes(const INodeDefManager* ndef, MeshCollector& collector, NodeReader reader, MeshSource meshes,
                      const Options& options);
    ~SpecialNodeShapes();
    SpecialNodeShapes(const SpecialNodeShapes&) = delete;
    SpecialNodeShapes& operator=(const SpecialNodeShapes&) = delete;

    // Meshes node n at p by its draw type. With a colour, every vertex takes it instead of
    // the light's colour; a ghost's own tiles take the vertex-alpha material (liquids keep
    // theirs). False for a draw type beyond the known ones (nothing drawn).
    bool node(v3s16 p, const MapNode& n, const irr::video::SColor* colour, bool ghost);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// A static mesh of a node definition's node boxes: six buffers, one per face direction.
irr::scene::IMesh* convertNodeboxNodeToMesh(const ContentFeatures& f);
// Turns every vertex of the mesh as a node of that facedir turns.
void rotateMeshBy6dFacedir(irr::scene::IMesh* mesh, int facedir);
// A deep copy of a static mesh (its own buffers), with one reference for the caller.
irr::scene::IMesh* cloneStaticMesh(irr::scene::IMesh* mesh);
void scaleMesh(irr::scene::IMesh* mesh, v3f scale);
void recalculateBoundingBox(irr::scene::IMesh* mesh);
