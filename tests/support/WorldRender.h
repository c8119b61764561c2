#pragma once
// WorldRender: draws a client map the way the game controller's frame draws the world, for
// pictures in tests, the end-to-end screenshots and the frame benchmark: the frame cleared to
// the sky's background colour with fog of that colour, the sky and the clouds, a camera with
// the position, direction, field of view and offset the map is told, the draw list, and the
// scene. It draws into a GL view: Burnings headless (the view's frame target) or OpenGL in a
// window (the view captures each frame).
#include <functional>
#include <memory>
#include <string>

#include "ClientMap.h"
#include "MeshLightState.h"
#include "irr_v3d.h"

namespace irr {
namespace scene {
class ICameraSceneNode;
}
} // namespace irr
namespace e2d {
class GLView;
class Image;
} // namespace e2d

class ClientMap;
class Clouds;
class IGameDef;
class MapBlock;
class MapBlock18Cache;
class IRenderSwitches;
class LocalPlayer;
class Sky;

namespace vxtest {

// A map's draw host for still pictures: no mesh updates, no crack, full day, the map drawn, no
// clouds, the sky as `sky` says and the fake sun and moon light as `lightScene` says.
struct StillDrawHost : IMapDrawHost {
    bool lightScene = true;
    bool sky = true;
    void addUpdateMeshTaskWithEdge(v3s16, bool, bool) override {}
    void addBlockForUpdateMesh(v3s16) override {}
    float getAnimationTime() override { return 0; }
    int getCrackLevel() override { return -1; }
    u32 getDayNightRatio() override { return 1000; }
    bool getMapRenderOnOff() override { return true; }
    bool getShowLightSceneOnOff() override { return lightScene; }
    bool getCloudsRenderOnOff() override { return false; }
    bool getSkyRenderOnOff() override { return sky; }
};

// The light block meshes are made under: full day with the sun high, the fake light as
// `scene` says.
struct NoonLight : IMeshLightState {
    bool scene = true;
    u32 getDayNightRatio() const override { return 1000; }
    float getTimeOfDayF() const override { return 0.45f; }
    bool getShowLightScene() const override { return scene; }
};

// Builds a block's mesh as the mesh worker does: from the block and its 26 neighbours, with
// smooth lighting under `light` (the mesher's own default when null), the fake sun and moon
// light applied.
void meshBlock(ClientMap& map, IGameDef* gamedef, MapBlock18Cache& cache, MapBlock* block,
               const IMeshLightState* light = nullptr);
// Every block of the map meshed so.
void meshAllBlocks(ClientMap& map, IGameDef* gamedef, const IMeshLightState* light = nullptr);
// Frees every block's mesh (the map does not own them in these still pictures).
void freeMeshes(ClientMap& map);

class WorldRender {
public:
    // The map must be a scene node of the view's device.
    WorldRender(e2d::GLView& view, ClientMap& map, IRenderSwitches* switches = nullptr);
    ~WorldRender();
    WorldRender(const WorldRender&) = delete;
    WorldRender& operator=(const WorldRender&) = delete;

    // The camera (world units; field of view in radians, vertical).
    void lookAt(v3f position, v3f target, float fovY = 1.25f);
    // The camera at the player's eyes, turned by the player's yaw and the given pitch.
    void followPlayer(const LocalPlayer& player, float pitchDegrees);
    // One frame: time of day 0..1 and day-night ratio 0..1000; `extra` draws after the
    // scene, before the frame ends.
    void frame(float dtime, float timeOfDay = 0.5f, u32 dayNightRatio = 1000,
               const std::function<void()>& extra = nullptr);
    bool grab(e2d::Image& out) const;
    bool save(const std::string& path) const;

    Sky* sky() const { return m_sky; }
    Clouds* clouds() const { return m_clouds; }
    irr::scene::ICameraSceneNode* camera() const { return m_camera; }

private:
    e2d::GLView& m_view;
    ClientMap& m_map;
    Sky* m_sky = nullptr;
    Clouds* m_clouds = nullptr;
    irr::scene::ICameraSceneNode* m_camera = nullptr;
    v3f m_position;
    v3f m_target{0, 0, 1};
    float m_fov = 1.25f;
};

} // namespace vxtest
