#pragma once
// Meshing of a blueprint for its preview: the steps that turn a blueprint string into the
// mesh buffers the preview node draws. The mesher itself is the preview scene's
// (VxPreviewScene::mapblockMeshGenerateSpecial, defined with these steps): the world's
// special-node shapes (SpecialNodeShapes) run over the preview block, with the preview's
// differences from the world's mesher: no settings are read (a liquid source fills its
// node, wall-mounted mesh nodes use their turned copies), every node is meshed by its draw
// type with no masks and no solidness test (a plain cube shows all six faces whatever its
// neighbours), every neighbour read goes to the preview block (cells no record filled and
// everything outside read as "ignore": liquids draw no side toward them, glass draws its
// face, walls and fences do not connect), every vertex is opaque white and no tile's
// material changes, a draw type beyond the known ones is not logged, and there is no
// highlighted node. Vertex positions are in the block's own space: the node at cell p has
// its centre at p x BS.
//
// The buffers always cull back faces, so a tile that the world draws from both sides (its
// back-face culling flag cleared: torches, and plants as their definitions say) also gets
// its triangles wound the other way.
//
// Threads: GL thread (media meshes are looked up through the caller's mesh source).
#include <functional>
#include <string>
#include <vector>
class IGameDef;
class INodeDefManager;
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
