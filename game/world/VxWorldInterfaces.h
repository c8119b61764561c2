#pragma once
// What the game controller drives of one world connection, as narrow interfaces: the world
// client (game/world) and the world view's sky, clouds, camera, client map, preview scene and
// texture and shader sources plug in behind them. The controller owns every object it is
// handed (VxWorldObjects) from the connection's start to its clear().
//
// Threads: GL thread only.
#include "irr_v3d.h"
#include "MapNode.h"
#include "PointedThing.h"
#include "SimpleSound.h"
#include "world/ClientEvent.h"

#include <SColor.h>
#include <line3d.h>

#include <memory>
#include <string>

namespace irr {
class IrrlichtDevice;
namespace scene {
class ISceneManager;
}
namespace video {
class IVideoDriver;
}
} // namespace irr

class CItemDefManager;
class ClientActiveObject;
class ClientEnvironment;
class ClientMap;
class IGameDef;
class Inventory;
class IWritableNodeDefManager;
class LocalPlayer;
class ParticleManager;
class VxCraftDefManager;
struct ItemDefinition;
struct ItemStack;
struct PlayerControl;

// The local player as the controller reads it.
class VxLocalPlayerView
{
public:
    virtual ~VxLocalPlayerView() = default;
    // World units (10 to a node).
    virtual v3f getPosition() const = 0;
    virtual float getYaw() const = 0;
    virtual float getPitch() const = 0;
    virtual v3s16 getStandingNodePos() const = 0;
    // The player's avatar object: whether the server has added it, and its visibility.
    virtual bool hasAvatar() const = 0;
    virtual void setAvatarVisible(bool visible) = 0;
    virtual u16 getHP() const = 0;
    // The camera's tilt after a hit: seconds left and strength (1 to 4).
    virtual void setHurtTilt(float timer, float strength) = 0;
    // While paused the player neither moves nor sends its position.
    virtual void setMovementPause(bool paused) = 0;
};

// The client environment: time of day and the local player.
class VxEnvironmentView
{
public:
    virtual ~VxEnvironmentView() = default;
    // 0 to 1000 (1000 full day).
    virtual u32 getDayNightRatio() const = 0;
    // 0 to 1.
    virtual float getTimeOfDayF() const = 0;
    // Null until the player exists.
    virtual VxLocalPlayerView* getLocalPlayer() = 0;
    // While enabled the day-night ratio is `ratio` (0 to 1000) whatever the time of day.
    virtual void setDayNightRatioOverride(bool enable, u32 ratio) = 0;
};

// The client map as the frame uses it.
class VxClientMapView
{
public:
    virtual ~VxClientMapView() = default;
    // 0 to 255: the background brightness seen from the camera up to maxDistance, given the
    // day-night ratio and the previous brightness; tells whether sunlight is seen.
    virtual int getBackgroundBrightness(float maxDistance, u32 dayNightRatio, int oldBrightness,
                                        bool* sunlightSeen) = 0;
    virtual void updateDrawList(irr::video::IVideoDriver* driver) = 0;
    virtual void renderPostFx(int cameraMode) = 0;
    virtual MapNode getNodeNoEx(v3s16 pos) = 0;
    // The camera of this frame: position (world units), direction, field of view (radians)
    // and camera offset (nodes).
    virtual void updateCamera(v3f /*position*/, v3f /*direction*/, float /*fov*/, v3s16 /*offset*/) {}
};

// The world client of one connection (the voxel engine's client as the game changes it).
class VxWorldClient
{
public:
    virtual ~VxWorldClient() = default;
    virtual void step(float dtime) = 0;
    // Null when there is none (yet).
    virtual VxEnvironmentView* getEnv() = 0;
    virtual VxClientMapView* getClientMap() = 0;
    // The world client as game-definition provider (null in tests).
    virtual IGameDef* getGameDef() = 0;
    // Whether the media downloader still exists (media are still coming).
    virtual bool hasMediaDownloader() const = 0;
    virtual bool itemdefReceived() const = 0;
    virtual bool nodedefReceived() const = 0;
    virtual void afterContentReceived(irr::IrrlichtDevice* device) = 0;
    // The first player record has arrived (the world part of the client's step runs).
    virtual bool playerInfoReceived() const = 0;
    // The oldest queued event; type CE_NONE when there is none.
    virtual ClientEvent getClientEvent() = 0;
    // Spawns or removes particles and spawners (events 5 to 7).
    virtual void handleParticleEvent(const ClientEvent& event) = 0;
    // Tells the server the player leaves.
    virtual void sendLogout() = 0;
    // Whether the local inventory changed since the last call (the call clears it).
    virtual bool getLocalInventoryUpdated() = 0;
    virtual void getLocalInventory(Inventory& dst) = 0;
    // The selected hotbar slot; 65535 when none is.
    virtual u16 getPlayerItem() const = 0;
    virtual bool checkLocalPrivilege(const std::string& privilege) = 0;
    // Sends an interaction, one of proto::INTERACT_ACTION (packet_common.proto: start
    // digging, stop digging, dug, place, use), on a pointed thing; useTimeMs is how long
    // the item was held (the bow's draw), else 0.
    virtual void interact(u8 action, const PointedThing& pointed, int useTimeMs) = 0;
    // Tells the server that the newbie guide `leadid` is finished.
    virtual void sendLeadFinish(int leadid) = 0;
    // The particle manager's step, and the game's particle system it holds.
    virtual void stepParticles(float dtime) = 0;
    virtual void stepParticleSystem(float dtime) = 0;

    // ---- Joining and ending the connection ----
    // Starts the world client's side of a connection to `address` (the socket client
    // connects apart), and shows a step of the loading bar with its text.
    virtual void connect(const std::string& /*address*/) {}
    virtual void notifyLoadingProgress(int /*step*/, const std::string& /*text*/) {}
    // Stops the client's worker threads before the controller goes.
    virtual void stop() {}

    // ---- The playing step ----
    // Pointing, digging, placing, the controls and the camera work on the voxel engine's own
    // objects of this world: its environment (the active objects), its map and its local
    // player. A world without them (a test's fake) answers null, and the playing step then
    // does nothing.
    virtual ClientEnvironment* getEngineEnv() { return nullptr; }
    virtual ClientMap* getEngineMap() { return nullptr; }
    virtual LocalPlayer* getEnginePlayer() { return nullptr; }
    virtual ParticleManager* getParticleManager() { return nullptr; }
    // The nearest object on the shot line within max_d (world units) of `from`, or null.
    virtual ClientActiveObject* getSelectedActiveObject(float /*maxD*/, v3f /*from*/,
                                                        irr::core::line3d<float> /*shootline*/)
    {
        return nullptr;
    }
    // The dig crack (level -1: none) and the pointed node's highlight.
    virtual void setCrack(int /*level*/, v3s16 /*pos*/) {}
    virtual void setHighlighted(v3s16 /*pos*/, bool /*show*/) {}
    // Removes a node locally (a dug node, before the server's answer).
    virtual void removeNode(v3s16 /*pos*/) {}
    // Places the node `definition` predicts locally (nodePlacementPredictionEx); true when
    // it did.
    virtual bool predictNodePlacement(const ItemDefinition& /*definition*/, v3s16 /*nodePos*/,
                                      v3s16 /*neighbourPos*/)
    {
        return false;
    }
    // The controls of this frame for the local player.
    virtual void setPlayerControl(PlayerControl& /*control*/) {}
};

class VxSkyView
{
public:
    virtual ~VxSkyView() = default;
    virtual void update(float timeOfDay, float timeBrightness, float directBrightness, bool sunlightSeen,
                        int cameraMode, float playerYaw, float playerPitch) = 0;
    virtual bool isVisible() const = 0;
    // Background and sky colour while visible; the fallback colours are for a hidden sky.
    virtual irr::video::SColor getBgColor() const = 0;
    virtual irr::video::SColor getSkyColor() const = 0;
    virtual irr::video::SColor getFallbackBgColor() const = 0;
    virtual irr::video::SColor getFallbackSkyColor() const = 0;
    // 0 to 1.
    virtual float getBrightness() const = 0;
    virtual bool getCloudsVisible() const = 0;
    virtual irr::video::SColorf getCloudColor() const = 0;
    // Takes the sky out of the scene.
    virtual void remove() = 0;
};

class VxCloudsView
{
public:
    virtual ~VxCloudsView() = default;
    virtual void setVisible(bool visible) = 0;
    virtual void step(float dtime) = 0;
    virtual void update(v2f horizontalPosition, irr::video::SColorf colour) = 0;
    virtual void remove() = 0;
    // The camera offset (nodes) and the box the clouds are drawn in while it holds.
    virtual void updateCameraOffset(v3s16 /*offset*/) {}
};

class VxCameraView
{
public:
    virtual ~VxCameraView() = default;
    // 0 first person, 1 third person, 2 third person from the front.
    virtual int getCameraMode() const = 0;
    // Sets the current and the target mode.
    virtual void setCameraMode(int mode) = 0;
    virtual v3f getDirection() const = 0;
    // The camera node's absolute position and up vector.
    virtual v3f getNodePosition() const = 0;
    virtual v3f getNodeUpVector() const = 0;
    // In blocks.
    virtual v3s16 getOffset() const = 0;
    virtual void wield(const ItemStack& item) = 0;
    virtual void drawWieldedTool() = 0;
    // Builds the first-person hand once every medium is in.
    virtual void initHandNode() = 0;

    // Places the camera on the local player's eyes for this frame, then advances its
    // animations (bobbing, dig strokes, the wield change).
    virtual void update(float /*frametime*/) {}
    virtual void step(float /*dtime*/) {}
    // The camera position (world units) and the larger of its two fields of view (radians).
    virtual v3f getPosition() const { return v3f(0, 0, 0); }
    // The first-person tool tip as the scene `other` sees it, relative to the camera
    // position; (0, 0, 0) when it cannot be projected.
    virtual v3f getCameraWieldNodePosProject(irr::scene::ISceneManager* /*other*/) { return v3f(0, 0, 0); }
    virtual float getFovMax() const { return 1.25f; }
    // The third-person offset from the head with its limits, and the swing of the view
    // (degrees added to the yaw and to the pitch), moved by the touch gestures.
    virtual v3f getViewOffset() const { return v3f(0, 0, 0); }
    virtual void setViewOffset(v3f /*offset*/) {}
    virtual v3f getViewOffsetMin() const { return v3f(0, 0, -4.0f); }
    virtual v3f getViewOffsetMax() const { return v3f(0, 0, 0.8f); }
    virtual float getYawOffset() const { return 0; }
    virtual void setYawOffset(float /*degrees*/) {}
    virtual float getPitchOffset() const { return 0; }
    virtual void setPitchOffset(float /*degrees*/) {}
    // The hand: a dig stroke (button 0 or 1), a named hand animation, the use of an item
    // (the tool's use model, back to the normal one; no view bobbing meanwhile).
    virtual void setDigging(int /*button*/) {}
    virtual void playHandAnimation(const std::string& /*name*/, bool /*loop*/, float /*speed*/) {}
    virtual void playToolAnimation() {}
    virtual void resetToolAnimation() {}
    virtual void setUsingItem(bool /*usingItem*/) {}
};

// The blueprint preview scene (game/view/VxPreviewScene).
class VxPreviewSceneView
{
public:
    virtual ~VxPreviewSceneView() = default;
    // Replaces the shown blueprint with this blueprint string.
    virtual void setupPreviewMesh(const std::string& blueprint) = 0;
    virtual void drawPreviewScene() = 0;
    // One finger's movement in points (x to the right, y upward).
    virtual void onCameraMove(float dx, float dy) = 0;
    // Positive nearer, negative farther.
    virtual void onCameraZoom(float delta) = 0;
    virtual void removeMeshBuffer() = 0;
};

// The per-connection sources whose queues the frame serves.
class VxQueueSource
{
public:
    virtual ~VxQueueSource() = default;
    virtual void processQueue() = 0;
};

// Everything a world connection hands the controller. Filled by connecting to a world;
// tests fill it with fakes.
struct VxWorldObjects
{
    std::unique_ptr<VxWorldClient> client;
    std::unique_ptr<VxQueueSource> textureSource;
    std::unique_ptr<VxQueueSource> shaderSource;
    // Held by shared pointers so that this header needs only their names; the controller is
    // still their one owner.
    std::shared_ptr<CItemDefManager> itemdef;
    std::shared_ptr<IWritableNodeDefManager> nodedef;
    std::shared_ptr<VxCraftDefManager> craftdef;
    std::unique_ptr<VxSkyView> sky;
    std::unique_ptr<VxCloudsView> clouds;
    std::unique_ptr<VxCameraView> camera;
};
