/*
 * Draws a client map through an Irrlicht scene and builds or deletes the meshes of its blocks. The
 * constructor adds sky, clouds and camera to the view's scene; lookAt and followPlayer just store
 * the view, which the next frame applies before it refreshes the draw list and draws. Grabbing and
 * saving read the view's picture, so they belong after a frame.
 */
#include "WorldRender.h"

#include <irrlicht.h>

#include <cmath>

#include "ClientMap.h"
#include "Clouds.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "MeshMakeData.h"
#include "Sky.h"
#include "render/GLView.h"
#include "render/Image.h"

using namespace irr;

namespace vxtest {

WorldRender::WorldRender(e2d::GLView& view, ClientMap& map, IRenderSwitches* switches) : m_view(view), m_map(map)
{
    scene::ISceneManager* smgr = view.getDevice()->getSceneManager();
    m_sky = new Sky(smgr->getRootSceneNode(), smgr, -1, nullptr);
    m_sky->setSwitches(switches);
    m_clouds = new Clouds(smgr->getRootSceneNode(), smgr, -1, 1234, 0);
    m_clouds->setSwitches(switches);
    m_camera = smgr->addCameraSceneNode(nullptr, v3f(0, 0, 0), v3f(0, 0, 1));
    m_camera->setNearValue(0.1f * BS);
    m_camera->setFarValue(3000.0f);
    smgr->setActiveCamera(m_camera);
}

WorldRender::~WorldRender()
{
    // Sky and clouds were made with new, so this object holds a reference beside the scene's:
    // remove detaches the node and drop gives up that reference. The camera came from
    // addCameraSceneNode, which leaves its reference with the scene, so it gets no drop.
    m_sky->remove();
    m_sky->drop();
    m_clouds->remove();
    m_clouds->drop();
    m_camera->remove();
}

void WorldRender::lookAt(v3f position, v3f target, float fovY)
{
    m_position = position;
    m_target = target;
    m_fov = fovY;
}

void WorldRender::followPlayer(const LocalPlayer& player, float pitchDegrees)
{
    const v3f eye = player.getPosition() + v3f(0, 1.625f * BS, 0);
    v3f dir(0, 0, 1);
    // Pitch comes before yaw: after a yaw of 90 degrees the direction would lie on the X axis,
    // where a turn in the YZ plane changes nothing.
    dir.rotateYZBy(pitchDegrees);
    dir.rotateXZBy(-player.getYaw());
    lookAt(eye, eye + dir * BS, m_fov);
}

void WorldRender::frame(float dtime, float timeOfDay, u32 dayNightRatio, const std::function<void()>& extra)
{
    video::IVideoDriver* driver = m_view.getVideoDriver();
    scene::ISceneManager* smgr = m_view.getDevice()->getSceneManager();
    const float brightness = dayNightRatio / 1000.0f;
    m_sky->update(timeOfDay, brightness, brightness, true, 0, 0, 0);
    const video::SColor bg = m_sky->getBgColor();
    const float range = m_map.getControl().wanted_range * BS;
    // With a wanted range of 100 nodes the fog starts at 60 nodes and is full at 100, in the sky
    // colour that the update above has just set.
    driver->setFog(bg, video::EFT_FOG_LINEAR, range * 0.6f, range * 1.0f, 0.01f, false, false);

    m_camera->setPosition(m_position);
    m_camera->setTarget(m_target);
    m_camera->setFOV(m_fov);
    const core::dimension2d<u32> size = driver->getScreenSize();
    // An offscreen target can differ in shape from the window, so its own size gives the aspect. A
    // window of height 0 keeps the last aspect instead of dividing by zero.
    if (m_view.getFrameTarget())
        m_camera->setAspectRatio(float(m_view.getFrameSize().width) / float(m_view.getFrameSize().height));
    else if (size.Height)
        m_camera->setAspectRatio(float(size.Width) / float(size.Height));
    m_camera->updateAbsolutePosition();
    v3f dir = m_target - m_position;
    dir.normalize();
    // The map gets the camera's own position, direction and angle before its draw list is
    // refreshed, so both describe the same view.
    m_map.updateCamera(m_position, dir, m_fov, v3s16(0, 0, 0));
    m_clouds->step(dtime);
    m_clouds->update(v2f(m_position.X, m_position.Z), m_sky->getCloudColor());
    m_map.updateDrawList(driver);

    m_view.beginFrame();
    if (m_view.getFrameTarget())
        driver->setRenderTarget(m_view.getFrameTarget(), true, true, bg);
    else
        driver->setRenderTarget(video::ERT_FRAME_BUFFER, true, true, bg);
    smgr->drawAll();
    if (extra)
        extra();
    m_view.endFrame();
}

bool WorldRender::grab(e2d::Image& out) const
{
    return m_view.readFramePixels(out);
}

bool WorldRender::save(const std::string& path) const
{
    return m_view.saveFrameToFile(path);
}

void meshBlock(ClientMap& map, IGameDef* gamedef, MapBlock18Cache& cache, MapBlock* block,
               const IMeshLightState* light)
{
    MeshMakeData data(gamedef, false, &cache);
    MapBlock* neighbours[26];
    for (int i = 0; i < 26; ++i)
        neighbours[i] = map.getBlockNoCreateNoEx(block->getPos() + g_26dirs[i]);
    data.fill(block, neighbours);
    data.setSmoothLighting(true);
    if (light)
        data.m_light = light;
    // The old pointer is overwritten, not deleted: call freeMeshes before meshing a block again.
    block->mesh = new MapBlockMesh(&data, v3s16(0, 0, 0));
    block->mesh->updateFakeSunMoonLight();
}

void meshAllBlocks(ClientMap& map, IGameDef* gamedef, const IMeshLightState* light)
{
    MapBlock18Cache cache;
    map.forEachBlock([&](MapBlock* b) { meshBlock(map, gamedef, cache, b, light); });
}

void freeMeshes(ClientMap& map)
{
    map.forEachBlock([](MapBlock* b) {
        delete b->mesh;
        // Cleared so that a second call deletes null, which does nothing.
        b->mesh = nullptr;
    });
}

} // namespace vxtest
