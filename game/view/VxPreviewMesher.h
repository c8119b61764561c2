#pragma once
// Meshing of a blueprint for its preview: the special-node mesher run over a preview
// block, and the steps that turn a blueprint string into the mesh buffers the preview
// node draws.
//
// The mesher differs from the world's in what a preview needs: no settings are read (the
// liquid surface is a whole node, mesh nodes always get their rotated form), every node
// is dispatched on its drawtype with no masks and no solidness test (a plain cube shows
// all six faces whatever its neighbours), every neighbour read goes to the preview block
// (cells no record filled and everything outside read as "ignore": liquids draw no side
// toward them, glass draws its face, walls and fences do not connect), every vertex is
// opaque white, and there is no highlighted node. Vertex positions are in the block's own
// space: the node at cell p has its centre at p x BS.
//
// Flat drawtypes (plants, fire, torches) are emitted from both sides, since the preview
// draws with back-face culling on. Framed glass draws as plain glass, flowing liquids at
// the level of their own node, and rails flat, without slopes.
//
// Threads: GL thread (media meshes are looked up through the caller's mesh source).
#include <functional>
#include <string>
#include <vector>
#include "MapNode.h"
#include "MeshCollector.h"
#include "Tile.h"

class IGameDef;
class INodeDefManager;
class PreviewMapBlock;
class VxBlueprint;
namespace irr {
namespace scene {
class IMesh;
class IMeshBuffer;
} // namespace scene
} // namespace irr

class VxPreviewMesher {
public:
    // A media mesh by file name with one reference for the caller, or null.
    using MeshSource = std::function<irr::scene::IMesh*(const std::string& name)>;

    // Meshes every node of the sx x sy x sz block into the collector, z outermost, then
    // y, then x.
    static void mapblockMeshGenerateSpecial(PreviewMapBlock* block, MeshCollector& collector,
                                            const INodeDefManager* ndef, short sx, short sy, short sz,
                                            const MeshSource& meshes = MeshSource());
    // The box builder of the node meshers.
    static void makeCuboid(MeshCollector* collector, const aabb3f& box, const TileSpec* tiles, int tilecount,
                           const irr::video::SColor& c, const float* txc);

    // The node's tile on the face toward dir (a unit axis vector; (0, 0, 0) gives the top
    // tile), turned with the node's facedir.
    static TileSpec getNodeTile(const MapNode& n, v3s16 dir, const INodeDefManager* ndef);
    // The node's tile by index (0..5; higher indices take the last).
    static TileSpec getNodeTileN(const MapNode& n, int index, const INodeDefManager* ndef);

    // Steps of showing a blueprint between clearing the preview and filling it: inflate and
    // read the string into blueprint, place its records in a preview block, mesh it, move
    // the box's centre to the origin and make one mesh buffer per pre-mesh buffer (lighting
    // and bilinear filtering off, back-face culling on, material "trans_alphach_ref", the
    // tile's texture). The buffers are appended to out, one reference each for the caller.
    // False when nothing was built (blueprint.status() says why).
    static bool buildPreviewMesh(const std::string& blueprintString, IGameDef* gamedef, const INodeDefManager* ndef,
                                 VxBlueprint& blueprint, std::vector<irr::scene::IMeshBuffer*>& out,
                                 const MeshSource& meshes = MeshSource());
};
