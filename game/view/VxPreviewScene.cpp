/*
 * Keeps a scene graph apart from the world's, fills one node in it with a blueprint's meshes and
 * draws that graph on request. The mesher's buffers pass straight to the mesh node, which from
 * then on owns their references, while the blueprint read in the same call gives the orbit its
 * box. Movement and zoom change the orbit first; the apply that follows carries the change to
 * pivot and camera.
 */
#include "view/VxPreviewScene.h"

#include <ICameraSceneNode.h>
#include <ISceneManager.h>
#include <IMeshBuffer.h>

#include "IGameDef.h"
#include "TextureSource.h"
#include "view/VxPreviewMesher.h"
#include "view/VxPreviewSceneNode.h"

VxPreviewScene::VxPreviewScene(irr::scene::ISceneManager* sceneManager, IGameDef* gamedef) : m_gamedef(gamedef)
{
    m_smgr = sceneManager->createNewSceneManager(false);
    m_pivot = new VxPreviewSceneNode(nullptr, m_smgr);
    m_camera = m_smgr->addCameraSceneNode(m_pivot, v3f(0, 0, 0), v3f(0, 0, 100), -1, true);
    m_meshNode = new VxPreviewSceneNode(m_smgr->getRootSceneNode(), m_smgr);

    irr::video::ITexture* background = nullptr;
    if (ITextureSource* tsrc = m_gamedef ? m_gamedef->getTextureSource() : nullptr)
        background = tsrc->getTexture(BACKGROUND);
    m_smgr->addSkyBoxSceneNode(background, background, background, background, background, background, nullptr, -1);
    m_smgr->setAmbientLight(irr::video::SColorf(1, 1, 1, 1));
    m_orbit.apply(m_pivot, m_camera);
}

VxPreviewScene::~VxPreviewScene()
{
    m_meshNode->removeMeshBuffer();
    // Two references go here: remove gives back the one the root took as parent, drop the one from
    // new.
    m_meshNode->remove();
    m_meshNode->drop();
    // The camera is the pivot's child: the pivot takes it when it goes. The scene manager
    // drops what is left of its graph.
    m_camera->remove();
    m_pivot->drop();
    m_smgr->drop();
}

irr::scene::ISceneNode* VxPreviewScene::getPivot() const
{
    return m_pivot;
}

void VxPreviewScene::setupPreviewMesh(const std::string& blueprint)
{
    // Emptied before the checks below, so a string that builds nothing cannot leave the previous
    // model showing.
    m_meshNode->removeMeshBuffer();
    std::vector<irr::scene::IMeshBuffer*> buffers;
    INodeDefManager* ndef = m_gamedef ? m_gamedef->getNodeDefManager() : nullptr;
    IGameDef* gamedef = m_gamedef;
    const VxPreviewMesher::MeshSource meshes = [gamedef](const std::string& name) -> irr::scene::IMesh* {
        return gamedef ? gamedef->getNodeMesh(name) : nullptr;
    };
    if (!ndef || !VxPreviewMesher::buildPreviewMesh(blueprint, m_gamedef, ndef, m_blueprint, buffers, meshes))
        return;
    for (irr::scene::IMeshBuffer* buffer : buffers)
        m_meshNode->addMeshBuffer(buffer);
    // The box is known only after the build, and apply must follow fitBox for the camera to use
    // the new framing.
    m_orbit.fitBox(m_blueprint);
    m_orbit.apply(m_pivot, m_camera);
}

void VxPreviewScene::drawPreviewScene()
{
    m_smgr->drawAll();
}

void VxPreviewScene::onCameraMove(float dx, float dy)
{
    m_orbit.onCameraMove(dx, dy);
    m_orbit.apply(m_pivot, m_camera);
}

void VxPreviewScene::onCameraZoom(float delta)
{
    m_orbit.onCameraZoom(delta);
    m_orbit.apply(m_pivot, m_camera);
}

void VxPreviewScene::removeMeshBuffer()
{
    m_meshNode->removeMeshBuffer();
}
