// The game controller's world view: the sky, the clouds and the camera of a world connection
// (behind the narrow views of VxWorldInterfaces.h), and the frame's camera update, which puts
// the camera on the local player's eyes and tells the client map and the clouds where it is.
#include "VxAppGame.h"

#include "Camera.h"
#include "ClientEnvironment.h"
#include "Clouds.h"
#include "LocalPlayer.h"
#include "Sky.h"

#include "services/UserDefault.h"

#include <ICameraSceneNode.h>
#include <ISceneManager.h>

namespace {

// The controller's switches as the sky and the clouds read them while they draw.
class GameSwitches final : public IRenderSwitches {
public:
    explicit GameSwitches(VxAppGame& game) : m_game(game) {}
    bool getMapRenderOnOff() override { return m_game.getMapRenderOnOff(); }
    bool getShowLightSceneOnOff() override { return m_game.getShowLightSceneOnOff(); }
    bool getCloudsRenderOnOff() override { return m_game.getCloudsRenderOnOff(); }
    bool getSkyRenderOnOff() override { return m_game.getSkyRenderOnOff(); }

private:
    VxAppGame& m_game;
};

// The sky draws while the controller's sky switch is on.
class SkyView final : public VxSkyView {
public:
    SkyView(Sky* sky, VxAppGame& game) : m_sky(sky), m_switches(game) { m_sky->setSwitches(&m_switches); }
    ~SkyView() override
    {
        m_sky->setSwitches(nullptr);
        m_sky->remove();
        m_sky->drop();
    }
    void update(float timeOfDay, float timeBrightness, float directBrightness, bool sunlightSeen, int cameraMode,
                float playerYaw, float playerPitch) override
    {
        m_sky->update(timeOfDay, timeBrightness, directBrightness, sunlightSeen, cameraMode, playerYaw, playerPitch);
    }
    bool isVisible() const override { return m_sky->isVisible(); }
    irr::video::SColor getBgColor() const override { return m_sky->getBgColor(); }
    irr::video::SColor getSkyColor() const override { return m_sky->getSkyColor(); }
    irr::video::SColor getFallbackBgColor() const override { return m_sky->getFallbackBgColor(); }
    irr::video::SColor getFallbackSkyColor() const override { return m_sky->getFallbackSkyColor(); }
    float getBrightness() const override { return m_sky->getBrightness(); }
    bool getCloudsVisible() const override { return m_sky->getCloudsVisible(); }
    irr::video::SColorf getCloudColor() const override { return m_sky->getCloudColor(); }
    void remove() override { m_sky->remove(); }

private:
    Sky* m_sky;
    GameSwitches m_switches;
};

// The clouds draw while the controller's clouds switch is on.
class CloudsView final : public VxCloudsView {
public:
    CloudsView(Clouds* clouds, VxAppGame& game) : m_clouds(clouds), m_switches(game)
    {
        m_clouds->setSwitches(&m_switches);
    }
    ~CloudsView() override
    {
        m_clouds->setSwitches(nullptr);
        m_clouds->remove();
        m_clouds->drop();
    }
    void setVisible(bool visible) override { m_clouds->setVisible(visible); }
    void step(float dtime) override { m_clouds->step(dtime); }
    void update(v2f horizontalPosition, irr::video::SColorf colour) override
    {
        m_clouds->update(horizontalPosition, colour);
    }
    void remove() override { m_clouds->remove(); }
    void updateCameraOffset(v3s16 offset) override { m_clouds->updateCameraOffset(offset); }

private:
    Clouds* m_clouds;
    GameSwitches m_switches;
};

// The camera of the world client's local player; the touch gestures move its third-person
// offset and swing, the interaction plays its hand and tool animations.
class CameraView final : public VxCameraView {
public:
    CameraView(std::unique_ptr<Camera> camera, VxAppGame& game, VxWorldClient& world)
        : m_camera(std::move(camera)), m_game(game), m_world(&world)
    {
    }

    int getCameraMode() const override { return m_camera->getCameraMode(); }
    void setCameraMode(int mode) override { m_camera->setCameraMode(mode); }
    v3f getDirection() const override { return m_camera->getDirection(); }
    v3f getNodePosition() const override { return m_camera->getCameraNode()->getAbsolutePosition(); }
    v3f getNodeUpVector() const override { return m_camera->getCameraNode()->getUpVector(); }
    v3s16 getOffset() const override { return m_camera->getOffset(); }
    void wield(const ItemStack& item) override { m_camera->wield(item); }
    void drawWieldedTool() override { m_camera->drawWieldedTool(nullptr); }
    void initHandNode() override { m_camera->initHandNode(); }

    void update(float frametime) override
    {
        // The client goes before the camera when a world is left: nothing is placed then.
        if (m_game.getClient() != m_world)
            return;
        if (LocalPlayer* player = m_world->getEnginePlayer())
            m_camera->update(player, frametime, 0.0f, 0.0f, *m_world->getEngineEnv(), false);
    }
    void step(float dtime) override { m_camera->step(dtime); }
    v3f getPosition() const override { return m_camera->getPosition(); }
    v3f getCameraWieldNodePosProject(irr::scene::ISceneManager* other) override
    {
        return m_camera->getCameraWieldNodePosProject(other);
    }
    float getFovMax() const override { return m_camera->getFovMax(); }
    v3f getViewOffset() const override { return m_camera->getViewOffset(); }
    void setViewOffset(v3f offset) override { m_camera->setViewOffset(offset); }
    v3f getViewOffsetMin() const override { return m_camera->getViewOffsetMin(); }
    v3f getViewOffsetMax() const override { return m_camera->getViewOffsetMax(); }
    float getYawOffset() const override { return m_camera->getYawOffset(); }
    void setYawOffset(float degrees) override { m_camera->setYawOffset(degrees); }
    float getPitchOffset() const override { return m_camera->getPitchOffset(); }
    void setPitchOffset(float degrees) override { m_camera->setPitchOffset(degrees); }
    void setDigging(int button) override { m_camera->setDigging(button); }
    void playHandAnimation(const std::string& name, bool loop, float speed) override
    {
        m_camera->playHandAnimation(name, loop, speed);
    }
    void playToolAnimation() override { m_camera->playToolAnimation(); }
    void resetToolAnimation() override { m_camera->resetToolAnimation(); }
    void setUsingItem(bool usingItem) override { m_camera->setUsingItem(usingItem); }

private:
    std::unique_ptr<Camera> m_camera;
    VxAppGame& m_game;
    VxWorldClient* m_world;
};

} // namespace

std::unique_ptr<VxSkyView> VxAppGame::createSky()
{
    irr::scene::ISceneManager* smgr = getSceneManager();
    if (!smgr)
        return nullptr;
    return std::make_unique<SkyView>(new Sky(smgr->getRootSceneNode(), smgr, -1, nullptr), *this);
}

std::unique_ptr<VxCloudsView> VxAppGame::createClouds(u32 seed)
{
    irr::scene::ISceneManager* smgr = getSceneManager();
    if (!smgr)
        return nullptr;
    return std::make_unique<CloudsView>(new Clouds(smgr->getRootSceneNode(), smgr, -1, seed, 0), *this);
}

std::unique_ptr<VxCameraView> VxAppGame::createCamera()
{
    VxWorldClient* world = playWorld();
    irr::scene::ISceneManager* smgr = getSceneManager();
    if (!smgr || !world)
        return nullptr;
    auto camera = std::make_unique<Camera>(smgr, m_drawControl, world->getGameDef());
    // Until the player's avatar is there (initCameraMode) the view starts in first person.
    camera->setCameraMode(Camera::FIRST);
    return std::make_unique<CameraView>(std::move(camera), *this, *world);
}

void VxAppGame::updateCamera(float dtime)
{
    // The player's touches and keys turn the view first; the camera then follows the eyes.
    updateCameraControl(dtime);
    if (!m_camera || !m_client)
        return;
    m_camera->update(dtime);
    m_camera->step(dtime);
    const v3f position = m_camera->getPosition();
    v3f direction = m_camera->getDirection();
    direction.normalize();
    const v3s16 offset = m_camera->getOffset();
    const bool offsetChanged = offset != m_lastCameraOffset;
    m_lastCameraOffset = offset;
    if (VxClientMapView* map = m_client->getClientMap())
        map->updateCamera(position, direction, m_camera->getFovMax(), offset);
    if (offsetChanged && m_clouds)
        m_clouds->updateCameraOffset(offset);
}
