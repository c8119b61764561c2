#pragma once
// The blueprint preview: one blueprint at a time as a 3D model in a scene of its own, which
// the player turns with one finger and zooms with two.
//
// The scene manager is the world's createNewSceneManager(false): it shares the device and
// driver and has its own graph, holding a sky box ("preview_bg.png" on all six faces),
// white ambient light, the mesh node with the blueprint's buffers (its box centred on the
// origin) and the camera. The camera is a child of the pivot, a node outside every graph
// whose rotation places it on its orbit (VxPreviewCamera); its transformation reaches the
// camera only through the explicit updates the orbit makes.
//
// The game controller makes one per world connection and destroys it when it leaves the
// world; while its preview flag is set it draws this scene in place of the world and hands
// it the touches. Whether the preview shows is the controller's flag, not the scene's: the
// scene keeps its last blueprint until setupPreviewMesh or removeMeshBuffer.
//
// Ownership: the scene holds one reference to its scene manager, the pivot and the mesh
// node (which the scene manager's root also holds) and drops them when destroyed.
//
// Threads: GL thread only.
#include <string>

#include "MeshCollector.h"
#include "world/VxWorldInterfaces.h"
#include "view/VxBlueprint.h"
#include "view/VxPreviewCamera.h"
#include "view/VxPreviewMesher.h"

class IGameDef;
class INodeDefManager;
class PreviewMapBlock;
class VxPreviewSceneNode;
namespace irr {
namespace scene {
class ICameraSceneNode;
class ISceneManager;
class ISceneNode;
} // namespace scene
} // namespace irr

class VxPreviewScene : public VxPreviewSceneView {
public:
    static constexpr const char* BACKGROUND = "preview_bg.png";

    VxPreviewScene(irr::scene::ISceneManager* sceneManager, IGameDef* gamedef);
    ~VxPreviewScene() override;
    VxPreviewScene(const VxPreviewScene&) = delete;
    VxPreviewScene& operator=(const VxPreviewScene&) = delete;

    // Shows this blueprint string in place of the last one, the camera framing its box from
    // the starting orbit. A string that builds nothing leaves only the sky box and keeps
    // the camera where it was.
    void setupPreviewMesh(const std::string& blueprint) override;
    // Draws the own scene manager into the current frame.
    void drawPreviewScene() override;
    // A finger's movement in points (x to the right, y upward) turns the camera.
    void onCameraMove(float dx, float dy) override;
    // Nearer for delta > 0, farther for delta < 0, within the orbit's limits.
    void onCameraZoom(float delta) override;
    // Empties the mesh node.
    void removeMeshBuffer() override;

    irr::scene::ISceneManager* getSceneManager() const { return m_smgr; }
    irr::scene::ICameraSceneNode* getCamera() const { return m_camera; }
    irr::scene::ISceneNode* getPivot() const;
    VxPreviewSceneNode* getMeshNode() const { return m_meshNode; }
    const VxPreviewCamera& getOrbit() const { return m_orbit; }
    // What the last setupPreviewMesh read.
    const VxBlueprint& getBlueprint() const { return m_blueprint; }

    // The preview's mesher (VxPreviewMesher.cpp): every node of the sx x sy x sz block into
    // the collector, z outermost, then y, then x, by the world's special-node shapes with the
    // preview's differences (VxPreviewMesher.h).
    static void mapblockMeshGenerateSpecial(PreviewMapBlock* block, MeshCollector& collector,
                                            const INodeDefManager* ndef, short sx, short sy, short sz,
                                            const VxPreviewMesher::MeshSource& meshes = VxPreviewMesher::MeshSource());
    // The box builder of the node meshers.
    static void makeCuboid(MeshCollector* collector, const aabb3f& box, const TileSpec* tiles, int tilecount,
                           const irr::video::SColor& c, const float* txc);

private:
    IGameDef* m_gamedef;
    irr::scene::ISceneManager* m_smgr = nullptr;
    VxPreviewSceneNode* m_pivot = nullptr;
    VxPreviewSceneNode* m_meshNode = nullptr;
    irr::scene::ICameraSceneNode* m_camera = nullptr;
    VxPreviewCamera m_orbit;
    VxBlueprint m_blueprint;
};
