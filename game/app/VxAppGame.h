#pragma once
// VxAppGame: the game controller, one object for the whole process (VxAppGame::s_instance).
// It owns the 3D device (the Irrlicht device behind the 2D engine's GL view), the objects of
// the world connection the player is in, the sound manager and the game's switches, and it
// drives everything from one per-frame update that the 2D engine's scheduler calls at
// priority -100, before every other update of the game.
//
// Start-up comes in two halves: construction and pre_init run before any GL context exists
// (no GL call), init and run on the GL thread once the GL view exists.
//
// Connection state: 0 idle, 1 initialised, 2 connecting, 3 TCP connected, 4 loading content,
// 7 playing (5 and 6 are never set). A frame (update):
//   1. ClientNet::update delivers what the socket thread queued, as notifications;
//   2. the world client's step;
//   3. step(): the 3D device's timer, the sources' queues, the state machine and, in state 7,
//      the world's step (fog, brightness, time of day, sky, clouds, particles, interaction,
//      camera, sound, client events, the wielded item);
//   4. updateFrame(): in state 7 the 3D world is drawn into the 2D engine's frame (after its
//      clear, before its scene graph), and a custom render command queued at global z 0 draws
//      the selection boxes and the wielded tool during the 2D render pass.
//
// Joining a world (connectServer, VxAppGameJoin.cpp) builds the objects of the connection:
// the texture and shader sources, the item, node and craft definition stores, the world
// client (made by ClientWorldAdapter and driven only through the interfaces of
// VxWorldInterfaces.h) and the world view's sky, clouds, camera and preview scene, then
// starts the TCP connection. The controller is the world client's
// ClientHost. The socket client's events ("net.connected", "net.connectfailed",
// "net.exceptclosed", "net.blocked", "net.noblock") and the server's "net.closed" move the
// state and show the connection screens; clientClear leaves the world.
//
// Leaving a world (clear) deletes the world client on the GL thread at once, takes the sky
// and clouds out of the scene and empties it, and hands the camera, the definition stores and
// the texture and shader sources to a release queue that frees one object a frame, on the GL
// thread, in that order, so leaving a world does not stall a frame; the queue is emptied at
// once before the next connection is built and at exit. A clear reached while the network
// update or the world client's step is on the stack (a handler of a received message, an
// observer of what it posts) would delete the client under its own call: it waits for the
// start of the next frame, and a connectServer made there waits behind it.
//
// Threads: everything on the GL thread, except construction and pre_init (before the GL
// thread exists).
#include "world/ClientHost.h"
#include "app/core/VxGameServices.h"
#include "VxReleaseQueue.h"
#include "world/VxWorldInterfaces.h"

#include "ClientMap.h"
#include "LocalPlayer.h"
#include "ToolCapabilities.h"
#include "VxGameInteraction.h"
#include "VxGameLead.h"
#include "VxGamePointing.h"
#include "VxGameTouch.h"
#include "irr_v3d.h"

#include <aabbox3d.h>
#include <line3d.h>
#include <SColor.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

namespace irr {
class IrrlichtDevice;
namespace scene {
class ISceneManager;
class IMeshBuffer;
} // namespace scene
} // namespace irr

namespace e2d {
class GLView;
class Texture;
class Touch;
} // namespace e2d

class EventManager;
class ISoundManager;
class Inventory;
class MyEventReceiverEx;
class Vx2DStateCache;
class VxEngineDevice;
class VxFileUtils;
class VxGLCalls;
class VxGLState;
class VxSoundMaker;
class VxCraftDefManager;
class ClientActiveObject;
class GenericCAO;
class LocalPlayer;
struct ItemDefinition;

namespace e2d {
class EventListener;
class Touch;
enum class KeyCode;
} // namespace e2d

namespace proto {
class PROTO_TOCLIENT_CRAFTITEMDEF;
}

// The per-connection run data.
struct GameRunDataEx
{
    GameRunDataEx();
    ~GameRunDataEx();

    float fog_range = 0.0f;
    float time_of_day = 0.0f;
    float time_of_day_smooth = 0.0f;
    // Counts up every playing frame; the frame drawing resets it.
    float update_draw_list_timer = 0.0f;
    v3f update_draw_list_last_cam_dir;
    // Degrees.
    float cam_yaw = 0.0f;
    float cam_pitch = 0.0f;
    // What the player points at now.
    PointedThing pointed;
    // The selected pointed thing of the previous interaction step.
    PointedThing pointedOld;
    // Digging started on the server; seconds dug and seconds the dig takes.
    bool digging = false;
    float digTime = 0.0f;
    float digTimeComplete = 0.0f;
    // Seconds.
    float noDigDelay = 0.0f;
    float hitDelay = 0.0f;
    float timeSinceLastPunch = 0.0f;
    // The object the pointed-thing search found (0: none); looked up by id every use.
    u16 selectedObject = 0;
    // The line along which the player points, world units, from the camera into the scene.
    irr::core::line3d<float> shootline;
    PlayerControl control;
    // The controller's copy of the local inventory, bound to the item definitions.
    std::unique_ptr<Inventory> inventory;
    bool inventory_changed = false;
};

class VxAppGame final
{
public:
    static VxAppGame* s_instance;

    // Connection states.
    enum : int {
        STATE_IDLE = 0,
        STATE_INITIALISED = 1,
        STATE_CONNECTING = 2,
        STATE_CONNECTED = 3,
        STATE_LOADING = 4,
        STATE_PLAYING = 7,
    };
    // The scheduler priority of update: before every other update of the game.
    static constexpr int kUpdatePriority = -100;
    // The selected hotbar index that means "none".
    static constexpr u16 kNoPlayerItem = 65535;
    // The feature query value that completes the driver once the GL context is current.
    static constexpr int kDeferredSetupFeature = 4097;

    VxAppGame();
    ~VxAppGame();
    VxAppGame(const VxAppGame&) = delete;
    VxAppGame& operator=(const VxAppGame&) = delete;

    // ----- start-up -----
    bool pre_init();
    bool create_engine_device();
    void initVxFileUtils();
    // The GL thread's start-up: state 1 and true, or false in state 0 when the GL view has
    // no 3D device or sound cannot start.
    bool init();
    void initViewfar();
    bool initSound();
    void run();

    // ----- the frame -----
    void update(float dtime);
    void step(float dtime);
    void updateFrame();
    void updateSound(float dtime);

    // ----- a world connection -----
    // Takes over the objects of a new world connection (the connect builds them); creates the
    // run data's local inventory on the item definitions. Objects still waiting in the release
    // queue from the last connection are freed first.
    void setWorldObjects(VxWorldObjects objects);
    // Ends the objects of the world connection (see the class comment). Harmless twice.
    void clear();
    // Frees at once whatever clear() left in the release queue.
    void releasePendingWorldObjects();
    size_t pendingReleaseCount() const { return m_releaseQueue.size(); }

    int getState() const { return m_state; }
    void setState(int state) { m_state = state; }

    // ----- joining and leaving a world (VxAppGameJoin.cpp) -----
    // Builds the objects of a world connection and starts connecting (state 2). An earlier
    // connection still held is cleared first.
    void connectServer(const char* host, int port, const char* loginId, const char* token);
    // Leaves the world: screens, caches and sounds of the world are reset, with `leave` the
    // server hears the logout and the login screen shows, then clear().
    void clientClear(bool leave);
    // The reactions to the socket client's events and to the server's "net.closed".
    void OnNetworkConnectedOk();
    void OnNetworkConnectedFailed();
    void OnNetworkClosed();
    void OnNetworkException();
    void OnNetworkBlocking();
    void OnNetworkGood();
    // Lets the screens restore their buttons after a failure.
    void recoverUIBtnState();
    // Hands the world client's events of this frame to the screens and the world view.
    void processClientEvents();
    // Shows only the HUD: "main", then hides the screens of "conf/showmain_closeui.csv".
    void onlyShowMainUI();
    // Runs `task` at the start of the next frame, before the network update and outside any
    // call of the world client. Tasks queued by a task wait for the frame after.
    void runNextFrame(std::function<void()> task);
    size_t pendingFrameTasks() const { return m_nextFrame.size(); }
    // The argument of the last clientClear (true: the player asked to leave).
    bool isLeaving() const { return m_leaving; }
    // While set, the next connection failure outside the world opens no dialog.
    void setLeaving(bool leaving) { m_leaving = leaving; }
    // What the world client asks of the controller (the controller's ClientHost).
    ClientHost& getClientHost() { return m_worldHost; }

    // ----- switches (virtual get/set pairs, each getter before its setter) -----
    virtual irr::core::vector2df getCurScreenTouch() { return m_curScreenTouch; }
    virtual void setCurScreenTouch(irr::core::vector2df point) { m_curScreenTouch = point; }
    virtual bool getShowBonesOnOff() { return m_showBones; }
    virtual void setShowBonesOnOff(bool on) { m_showBones = on; }
    virtual bool getSkyRenderOnOff() { return m_skyRender; }
    virtual void setSkyRenderOnOff(bool on) { m_skyRender = on; }
    virtual bool getCloudsRenderOnOff() { return m_cloudsRender; }
    virtual void setCloudsRenderOnOff(bool on) { m_cloudsRender = on; }
    virtual bool getMinimapOnOff() { return m_minimap; }
    virtual void setMinimapOnOff(bool on) { m_minimap = on; }
    virtual bool getFPSOnOff() { return m_fps; }
    virtual void setFPSOnOff(bool on) { m_fps = on; }
    virtual bool getParticleOnOff() { return m_particle; }
    virtual void setParticleOnOff(bool on) { m_particle = on; }
    virtual bool getParticlesOnOff() { return m_particles; }
    virtual void setParticlesOnOff(bool on) { m_particles = on; }
    virtual bool getMapRenderOnOff() { return m_mapRender; }
    virtual void setMapRenderOnOff(bool on) { m_mapRender = on; }
    virtual bool getModelsOnOff() { return m_models; }
    virtual void setModelsOnOff(bool on) { m_models = on; }
    virtual bool getMapUpdateOnOff() { return m_mapUpdate; }
    virtual void setMapUpdateOnOff(bool on) { m_mapUpdate = on; }
    virtual bool getShowNodedefNameOnOff() { return m_showNodedefName; }
    virtual void setShowNodedefNameOnOff(bool on) { m_showNodedefName = on; }
    virtual int getShowCraftGroupCom() { return m_showCraftGroupCom; }
    virtual void setShowCraftGroupCom(int group) { m_showCraftGroupCom = group; }
    virtual bool getShowLightSceneOnOff() { return m_showLightScene; }
    virtual void setShowLightSceneOnOff(bool on) { m_showLightScene = on; }
    virtual std::string getGameCurVersion() { return m_gameCurVersion; }
    virtual void setGameCurVersion(std::string version) { m_gameCurVersion = std::move(version); }
    virtual bool getGamePerformanceOnOff() { return m_gamePerformance; }
    virtual void setGamePerformanceOnOff(bool on) { m_gamePerformance = on; }
    virtual bool getShowSystemNotice() { return m_showSystemNotice; }
    virtual void setShowSystemNotice(bool on) { m_showSystemNotice = on; }
    virtual bool getShowStartAni() { return m_showStartAni; }
    virtual void setShowStartAni(bool on) { m_showStartAni = on; }
    virtual bool getAllowEnterGame() { return m_allowEnterGame; }
    virtual void setAllowEnterGame(bool on) { m_allowEnterGame = on; }

    // ----- small services -----
    void setServerList(const std::vector<Json::Value>& list) { m_serverList = list; }
    const std::vector<Json::Value>& getServerList() const { return m_serverList; }
    void setJsonValueList(const Json::Value& value) { m_jsonValueList = value; }
    const Json::Value& getJsonValueList() const { return m_jsonValueList; }
    // Reads "conf/specialchar.csv" once (while the list is empty).
    void loadSpecialCharList();
    const std::vector<std::string>& getSpecialCharList() const { return m_specialChars; }
    // Whether a text the player typed may not be sent.
    bool isHaveSpecialChar(const std::string& text);
    // Milliseconds of real time from the installed time getter.
    u32 getRealTime() const;
    // The environment's day-night ratio / 1000; 0 without a world.
    float getBrightness();
    void onEnergySavingSettingChanged();
    void removeHWBuffer(irr::scene::IMeshBuffer* buffer);
    // The frame as two PNG files in memory (full size, and 256 pixels high) and as a 2D
    // texture; null (both buffers untouched) when no frame can be read back.
    std::shared_ptr<e2d::Texture> getScreenShotTexture(std::vector<unsigned char>& fullPng,
                                                       std::vector<unsigned char>& smallPng,
                                                       bool noRedraw);
    // Posts "game.ui.showmessage.process" with [name1, name2, further texts up to the first
    // empty one].
    void postNotificationConfirm(const std::string& name1, const std::string& name2,
                                 std::initializer_list<std::string> more = {});
    void initCameraMode();
    void useTeleportFlag();
    // Asks the player to confirm using the teleport flag `stack`: with no stored target the
    // text of "set_teleportflag", else "use_teleportflag" filled with the target; at most 127
    // bytes. Confirming posts "VxUIAppgame_useTeleportFlag".
    void confirmTeleportFlag(const ItemStack& stack);
    void toggleDebug(bool* flag);

    // ----- craft definitions -----
    // The craft definition store of the world connection (null outside one).
    VxCraftDefManager* getCraftDefManager() const { return m_craftdef.get(); }
    // The world client's craft definitions go into the store (dropped outside a connection).
    void fillCraftDefs(const proto::PROTO_TOCLIENT_CRAFTITEMDEF& message);

    // ----- item names and icons (from the item definitions of the world connection) -----
    // Whether the 2D engine's sprite-frame cache holds a frame of that name.
    bool isSpriteFrame(const std::string& name) const;
    // A loaded sprite frame's name as it is; else the resolved full path of the file; else
    // "unknown.png".
    std::string getIconByIconName(const std::string& name) const;
    // The item definition's icon (at most 255 bytes), resolved as getIconByIconName.
    std::string getIconByItemName(const char* itemName) const;
    std::string getPlayerHeadIconPath(std::string id) const;
    // The shown name of an item: the definition's showname, or the item name when it has
    // none. The teleport flag in a slot of the bag's "main" list (slot -1: in no slot) shows
    // its stored target "(target)", or the text of "teleportflag_undefine" when it has none.
    std::string getNameByByItemName(const char* itemName, int slot) const;
    // The item's shown name, followed by "(" + title + ")" when the stack has a title.
    std::string getNameByByItemName(const ItemStack& stack, int slot) const;
    // Posts the item's name line as "game.ui.itemdefmessage": the shown name, then, when the
    // player's level is below the item's, "(" + level needed + the text of "player_lv_law" +
    // ")"; then "^1" (level too low) or "^3". An item without a showname posts its name as it
    // is; an empty name posts nothing.
    void showNameByItemName(const char* itemName, int slot);
    // A stack with a title posts its shown name with the title (no level part).
    void showNameByItemName(const ItemStack& stack, int slot);

    // ----- the newbie guide (VxGameLead) -----
    void saveLeadCsvList(const LeadStruct& row) { m_lead.saveLeadCsvList(row); }
    void clearLeadCsvList() { m_lead.clearLeadCsvList(); }
    std::vector<LeadStruct> getLeadCsvList() const { return m_lead.rows(); }
    void setLeadList(const std::vector<LeadStruct>& rows) { m_lead.setLeadList(rows); }
    void saveUIPoint(std::string name, v2f position, v2f size) { m_lead.saveUIPoint(std::move(name), position, size); }
    void clearUIPoint() { m_lead.clearUIPoint(); }
    const std::map<std::string, VxGameLead::Anchor>& getUIPoints() const { return m_lead.anchors(); }
    void refreshLeadPos() { m_lead.refreshLeadPos(); }
    void postUIPos(int lead, int section) { m_lead.postUIPos(lead, section); }
    void changeLead(int lead, int section) { m_lead.changeLead(lead, section); }
    void NextLead() { m_lead.NextLead(); }
    void closeLead() { m_lead.closeLead(); }
    int getShownLead() const { return m_lead.getShownLead(); }
    int getShownSection() const { return m_lead.getShownSection(); }
    // The guide-running flag the screens and the world client read.
    bool isLeadRunning() const { return m_lead.isRunning(); }
    void setLeadRunning(bool running) { m_lead.setRunning(running); }
    bool isLeadRefreshPending() const { return m_lead.isRefreshPending(); }

    // ----- playing: the interaction step (VxGameInteraction) -----
    void processPlayerInteraction(float dtime) { m_interaction.processPlayerInteraction(dtime); }
    void handleDigging(const PointedThing& pointed, v3s16 nodePos, const ToolCapabilities& toolcaps, float dtime)
    {
        m_interaction.handleDigging(pointed, nodePos, toolcaps, dtime);
    }
    void handlePointingAtNode(const PointedThing& pointed, const ItemDefinition& definition,
                              const ToolCapabilities& toolcaps, float dtime)
    {
        m_interaction.handlePointingAtNode(pointed, definition, toolcaps, dtime);
    }
    void handlePointingAtObject(const PointedThing& pointed, const ItemStack& stack, v3f playerPos, bool unused,
                                ItemDefinition& definition)
    {
        m_interaction.handlePointingAtObject(pointed, stack, playerPos, unused, definition);
    }
    void sendFastBuild() { m_interaction.sendFastBuild(); }
    void updateInteractTimers(float dtime) { m_interaction.updateInteractTimers(dtime); }

    // ----- playing: pointed things and outlines (VxGamePointing) -----
    PointedThing getPointedThing(v3f playerPos, v3f cameraDir, v3f cameraPos, irr::core::line3d<float> shootline,
                                 float d, bool liquidsPointable, bool lookForObject, v3s16 cameraOffset,
                                 std::vector<irr::core::aabbox3df>& hilightBoxes, ClientActiveObject*& selectedObject)
    {
        return m_pointing.getPointedThing(playerPos, cameraDir, cameraPos, shootline, d, liquidsPointable,
                                          lookForObject, cameraOffset, hilightBoxes, selectedObject);
    }
    void showhightlight() { m_pointing.showhightlight(); }
    void setSelectPointed(const PointedThing& pointed) { m_pointing.setSelectPointed(pointed); }
    const PointedThing& getSelectPointed() const { return m_pointing.getSelectPointed(); }
    void changeToCenteraim(bool on) { m_pointing.changeToCenteraim(on); }
    bool isCentreAim() const { return m_pointing.isCentreAim(); }
    void updatePointedThingToSelectBox(const PointedThing& pointed, std::vector<irr::core::aabbox3df>& boxes)
    {
        m_pointing.updatePointedThingToSelectBox(pointed, boxes);
    }
    const std::vector<irr::core::aabbox3df>& getSelectionBoxes() const { return m_pointing.getSelectionBoxes(); }
    const std::vector<irr::core::aabbox3df>& getHilightBoxes() const { return m_pointing.getHilightBoxes(); }
    void drawSelectionBoxes(std::vector<irr::core::aabbox3df>& boxes) { m_pointing.drawSelectionBoxes(boxes); }
    void drawFishingLine() { m_pointing.drawFishingLine(); }
    static std::vector<v2s32> aimAssistPoints(int n, v2f viewSize)
    {
        return VxGamePointing::aimAssistPoints(n, viewSize);
    }
    irr::core::line3d<float> rayFromScreen(v2f point) const { return m_pointing.rayFromScreen(point); }
    v2f getViewSize() const { return m_pointing.getViewSize(); }
    static constexpr float kMaxReach = VxGamePointing::kMaxReach;
    v3f cameraPosition() const { return m_pointing.cameraPosition(); }
    v3f cameraDirection() const { return m_pointing.cameraDirection(); }
    v3s16 cameraOffset() const { return m_pointing.cameraOffset(); }
    int cameraMode() const { return m_pointing.cameraMode(); }

    // ----- playing: touch, keys and the camera control (VxGameTouch) -----
    void initInputEvent() { m_touch.initInputEvent(); }
    void onTouchesBegan(const std::vector<e2d::Touch*>& touches) { m_touch.onTouchesBegan(touches); }
    void onTouchesMoved(const std::vector<e2d::Touch*>& touches) { m_touch.onTouchesMoved(touches); }
    void onTouchesEnded(const std::vector<e2d::Touch*>& touches) { m_touch.onTouchesEnded(touches); }
    void onTouchesCancelled(const std::vector<e2d::Touch*>& touches) { m_touch.onTouchesCancelled(touches); }
    void onKey(e2d::KeyCode key, bool pressed) { m_touch.onKey(key, pressed); }
    void changeCameraAngle() { m_touch.changeCameraAngle(); }
    bool isCameraAngleChangePending() const { return m_touch.isCameraAngleChangePending(); }
    // The camera's frame (VxAppGameWorldView.cpp): the control below, then the camera on the
    // local player's eyes, its animations, and the camera of the client map and the clouds.
    void updateCamera(float dtime);
    void updateCameraControl(float dtime) { m_touch.updateCameraControl(dtime); }
    void updateCameraOrientation(GameRunDataEx* runData) { VxGameTouch::updateCameraOrientation(runData); }
    void updatePlayerControl(const GameRunDataEx& runData) { m_touch.updatePlayerControl(runData); }
    VxCameraPosControl& getCameraPosControl() { return m_touch.cameraPosControl(); }

    // ----- the controller's components -----
    VxGameTouch& touch() { return m_touch; }
    const VxGameTouch& touch() const { return m_touch; }
    VxGamePointing& pointing() { return m_pointing; }
    const VxGamePointing& pointing() const { return m_pointing; }
    VxGameInteraction& interaction() { return m_interaction; }
    VxGameLead& lead() { return m_lead; }
    // The world client while it has the voxel engine's objects the playing step works on
    // (a test's fake world has none), else null; and its local player.
    VxWorldClient* playWorld() const;
    LocalPlayer* worldPlayer() const;
    // The run data, made when a touch or key comes before init.
    GameRunDataEx& ensureRunData();

    // ----- parts -----
    irr::IrrlichtDevice* getDevice() const;
    // The platform bridge's memory figures (0 where the bridge has none).
    static double appAvailableMemory();
    static double appUsedMemory();
    static double appTotalMemory();
    irr::scene::ISceneManager* getSceneManager() const;
    VxEngineDevice* getEngineDevice() const { return m_engineDevice.get(); }
    ISoundManager* getSoundManager() const { return m_sound; }
    bool isSoundDummy() const { return m_soundIsDummy; }
    VxSoundMaker* getSoundMaker() const { return m_soundMaker.get(); }
    EventManager* getEventManager() const { return m_eventManager.get(); }
    MapDrawControl& getDrawControl() { return m_drawControl; }
    GameRunDataEx* getRunData() const { return m_runData.get(); }
    VxWorldClient* getClient() const { return m_client.get(); }
    VxCameraView* getCamera() const { return m_camera.get(); }
    VxSkyView* getSky() const { return m_sky.get(); }
    // The sky of a connection in the controller's scene, drawn while the sky switch is on
    // (none without a scene manager); connecting makes one, and so may a test that draws.
    std::unique_ptr<VxSkyView> createSky();
    CItemDefManager* getItemDefManager() const { return m_itemdef.get(); }
    IWritableNodeDefManager* getNodeDefManager() const { return m_nodedef.get(); }
    int getCrackAnimationLength() const { return m_crackAnimationLength; }
    double getStartupAnimationInterval() const { return m_startupInterval; }
    void setStartupAnimationInterval(double seconds) { m_startupInterval = seconds; }
    // Tells the 2D side that no program and no vertex attribute array is in use, and makes
    // the driver set its whole state again.
    void resetGLStateCache();
    // The GL calls and the 2D-side cache the 3D pass works with (replaceable by tests).
    void setGLState(std::unique_ptr<VxGLCalls> gl, std::unique_ptr<Vx2DStateCache> cache);

    // The blueprint preview (VxAppGamePreview.cpp): the scene made with each connection and
    // destroyed by clear() before the world client, and the flag under which the frame draws
    // it in place of the world and touches turn and zoom its camera.
    void setPreviewScene(std::unique_ptr<VxPreviewSceneView> scene);
    VxPreviewSceneView* getPreviewScene() const { return m_previewScene.get(); }
    // Shows "blueprint_view" with this blueprint string in the preview, and sets the flag.
    void showBlueprintPreview(const std::string& blueprint);
    // The preview's close: the mesh node is emptied and the flag cleared.
    void closeBlueprintPreview();
    // Puts the text on the device's clipboard through the Java side; whether it was copied.
    bool copyToClipboard(const std::string& text) const;
    // The device's sharing targets through the Java side (VxAppGameSharing.cpp): whether the
    // chat app, the messenger and the microblog are installed; a picture (PNG bytes) with its
    // thumbnail to the chat app's session (scene 0) or timeline (1); a share through ShareSDK
    // (type, picture or none, title, text, link); a picture to the photo album; a thumbnail to
    // the microblog; the chat app's official account. Each share records its platform for the
    // server's SHARE_OK.
    bool isInstallQH() const;
    bool isInstallKM() const;
    bool isInstallWB() const;
    void QHShareImage(const std::vector<unsigned char>& image, int scene, const std::vector<unsigned char>& thumb) const;
    void ShareSDKShare(int type, const std::vector<unsigned char>& image, const std::string& title,
                       const std::string& text, const std::string& link) const;
    void saveImageToPhotos(const std::vector<unsigned char>& image) const;
    void Wbshare(const std::vector<unsigned char>& thumb, const std::string& title, const std::string& body) const;
    void QHJumpToBizProfile() const;
    // A touch moved while the preview shows; `touches` are all the fingers down (2D engine
    // points, y upward). One finger turns the camera by its movement since the previous
    // event, unless that is 100 points or more along either axis; two zoom by a tenth of
    // the change of their distance since the previous event of the pinch, nearer as they
    // spread.
    void previewTouchesMoved(const std::vector<e2d::Touch*>& touches);
    // A finger went down, up or was cancelled: a pinch starts again from the next event.
    void previewTouchesChanged() { m_previewPinch = -1.0f; }
    bool m_showPreview = false;
    // Set while the player is inside a world.
    bool m_inWorld = false;
    // Set by every "net.connected".
    bool m_connected = false;

    // ----- formulas of the playing step -----
    // The fog range: wanted range x 10, at most (farthest drawn + 20) x 10, then x 0.9.
    static float fogRange(const MapDrawControl& control);
    // The time brightness of a day-night ratio (0 to 1000), 0 to 1.
    static float timeBrightness(u32 dayNightRatio);
    // The smoothed time of day after one frame.
    static float smoothTimeOfDay(float smoothed, float timeOfDay);

private:
    // What the UI framework asks of the controller, installed for it by init.
    class UIServices : public VxGameServices
    {
    public:
        explicit UIServices(VxAppGame& game) : m_game(game) {}
        bool isGuideRunning() const override { return m_game.isLeadRunning(); }
        void setCurScreenTouch(const e2d::Vec2& point) override
        {
            m_game.setCurScreenTouch(irr::core::vector2df(point.x, point.y));
        }
        e2d::Vec2 getCurScreenTouch() const override
        {
            const irr::core::vector2df point = m_game.getCurScreenTouch();
            return e2d::Vec2(point.X, point.Y);
        }
        void playSound(const std::string& name, bool loop, float volume) override;
        void saveUIPoint(const std::string& name, const v2f& position, const v2f& size) override
        {
            m_game.saveUIPoint(name, position, size);
        }
        std::vector<LeadStruct> getLeadCsvList() const override { return m_game.getLeadCsvList(); }
        void refreshLeadPos() override { m_game.refreshLeadPos(); }
        void nextLead() override { m_game.NextLead(); }
        void closeLead() override { m_game.closeLead(); }
        bool isInWorld() const override { return m_game.m_inWorld; }

    private:
        VxAppGame& m_game;
    };

    // The controller's side of the world client.
    class WorldHost : public ClientHost
    {
    public:
        explicit WorldHost(VxAppGame& game) : m_game(game) {}
        void clientClear(bool logout) override { m_game.clientClear(logout); }
        void runNextFrame(std::function<void()> task) override { m_game.runNextFrame(std::move(task)); }
        bool getMinimapOnOff() const override { return m_game.getMinimapOnOff(); }
        bool getMapUpdateOnOff() const override { return m_game.getMapUpdateOnOff(); }
        bool getMapRenderOnOff() const override { return m_game.getMapRenderOnOff(); }
        bool getShowLightSceneOnOff() const override { return m_game.getShowLightSceneOnOff(); }
        bool getCloudsRenderOnOff() const override { return m_game.getCloudsRenderOnOff(); }
        bool getSkyRenderOnOff() const override { return m_game.getSkyRenderOnOff(); }
        bool getParticleOnOff() const override { return m_game.getParticleOnOff(); }
        bool getParticlesOnOff() const override { return m_game.getParticlesOnOff(); }
        bool getModelsOnOff() const override { return m_game.getModelsOnOff(); }
        void initCameraMode() override { m_game.initCameraMode(); }
        void setInWorld(bool inWorld) override { m_game.m_inWorld = inWorld; }
        void initHandNode() override
        {
            if (m_game.m_camera)
                m_game.m_camera->initHandNode();
        }
        void showBlueprintPreview(const std::string& blueprint) override;
        void onlyShowMainUI() override { m_game.onlyShowMainUI(); }
        bool isGuideActive() const override { return m_game.isLeadRunning(); }
        bool isInWorld() const override { return m_game.m_inWorld; }
        bool isScreenShown(const std::string& name) const override { return isShowing(name); }
        bool isReconnecting() const override { return m_game.m_connected; }
        bool isFishing() const override { return m_game.getRunData() && m_game.getRunData()->control.fishing; }
        bool isHaveSpecialChar(const std::string& text) override { return m_game.isHaveSpecialChar(text); }
        void fillCraftDefs(const proto::PROTO_TOCLIENT_CRAFTITEMDEF& message) override
        {
            m_game.fillCraftDefs(message);
        }
        void setLeadList(const std::vector<LeadStruct>& rows) override { m_game.setLeadList(rows); }
        void loadLatestChat() override;
        std::string getUserFolder() const override;
        double appTotalMemory() override;
        std::string systemVersion() override;
        std::string machineType() override;
        void reportAccountLogin(const std::string& accountId, const std::string& server) override;
        void reportAccountType(int type) override;
        void reportLevel(int level) override;
        void reportFinishedLevel(const std::string& level) override;

    private:
        VxAppGame& m_game;
    };

    bool bindDevice();
    // The other world view's objects of a connection (VxAppGameWorldView.cpp): the clouds in
    // the scene, and the camera of the world client's local player (none before the world
    // client exists).
    std::unique_ptr<VxCameraView> createCamera();
    std::unique_ptr<VxCloudsView> createClouds(u32 seed);
    // The preview scene on the main scene manager and the world client's definitions; none
    // without a scene manager or a world client of the game's own.
    std::unique_ptr<VxPreviewSceneView> createPreviewScene();
    void runFrameTasks();
    // Whether a screen is loaded and visible.
    static bool isShowing(const std::string& screen);
    // The playing step: the world view's frame, the player's, the world client's events,
    // the wielded item and the particle systems.
    void stepPlaying(float dtime);
    // Fog, brightness, time of day, sky, clouds and particles.
    void stepWorldView(float dtime);
    // Touch -> pointing -> interaction, then the camera, sound and the player's control.
    void stepPlayer(float dtime);
    void updateWieldedItem();
    void drawCustomCommand();
    // The level of the last saved player update (0 before one).
    int playerLevel() const;

    int m_state = STATE_IDLE;
    std::unique_ptr<VxEngineDevice> m_engineDevice;
    std::unique_ptr<MyEventReceiverEx> m_eventReceiver;
    std::unique_ptr<VxGLCalls> m_gl;
    std::unique_ptr<Vx2DStateCache> m_stateCache;
    std::unique_ptr<VxGLState> m_glState;

    // Cached settings, read once by init.
    bool m_doubletapJump = false;
    bool m_enableClouds = true;
    bool m_enableFog = true;
    float m_mouseSensitivity = 0.2f;
    float m_repeatRightclickTime = 0.25f;

    // The objects of the world connection.
    std::unique_ptr<VxWorldClient> m_client;
    std::unique_ptr<VxQueueSource> m_textureSource;
    std::unique_ptr<VxQueueSource> m_shaderSource;
    std::shared_ptr<CItemDefManager> m_itemdef;
    std::shared_ptr<IWritableNodeDefManager> m_nodedef;
    std::shared_ptr<VxCraftDefManager> m_craftdef;
    std::unique_ptr<VxSkyView> m_sky;
    std::unique_ptr<VxCloudsView> m_clouds;
    std::unique_ptr<VxCameraView> m_camera;
    // The camera offset the clouds were last given.
    v3s16 m_lastCameraOffset;
    std::unique_ptr<VxPreviewSceneView> m_previewScene;
    // The two fingers' distance at the previous preview touch event; -1 when not pinching.
    float m_previewPinch = -1.0f;
    VxReleaseQueue m_releaseQueue;
    // Set by clientClear: the player asked to leave.
    bool m_leaving = false;
    // Tasks for the start of the next frame.
    std::vector<std::function<void()>> m_nextFrame;
    // How deep the network update and the world client's step are on the stack.
    int m_clientWork = 0;
    // A clear waits for the next frame.
    bool m_clearPending = false;

    std::unique_ptr<EventManager> m_eventManager;
    std::unique_ptr<ISoundManager> m_soundOwned;
    ISoundManager* m_sound = nullptr;
    bool m_soundIsDummy = false;
    std::unique_ptr<VxSoundMaker> m_soundMaker;
    MapDrawControl m_drawControl;
    std::unique_ptr<GameRunDataEx> m_runData;
    int m_crackAnimationLength = 5;
    double m_startupInterval = 0.01;
    VxFileUtils* m_fileUtils = nullptr;
    // The custom render command queued each playing frame: its z-order and what it runs.
    struct CustomCommand
    {
        float globalZ = 0.0f;
        std::function<void()> func;
    };
    std::unique_ptr<CustomCommand> m_customCommand;

    // Switches.
    irr::core::vector2df m_curScreenTouch{0.f, 0.f};
    bool m_showBones = false;
    bool m_skyRender = true;
    bool m_cloudsRender = true;
    bool m_minimap = true;
    bool m_fps = false;
    bool m_particle = true;
    bool m_particles = true;
    bool m_mapRender = true;
    bool m_models = true;
    bool m_mapUpdate = true;
    bool m_showNodedefName = false;
    int m_showCraftGroupCom = -1;
    bool m_showLightScene = false;
    std::string m_gameCurVersion;
    bool m_gamePerformance = false;
    bool m_showSystemNotice = false;
    bool m_showStartAni = true;
    bool m_allowEnterGame = false;

    std::vector<Json::Value> m_serverList;
    Json::Value m_jsonValueList;
    std::vector<std::string> m_specialChars;
    std::string m_lastSpecialText;
    UIServices m_uiServices{*this};
    WorldHost m_worldHost{*this};

    // The components of the playing step and the guide.
    VxGameTouch m_touch{*this};
    VxGamePointing m_pointing{*this};
    VxGameInteraction m_interaction{*this};
    VxGameLead m_lead{*this};
};
