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
// Leaving a world (clear) deletes the world client on the GL thread at once, takes the sky
// and clouds out of the scene and empties it, and hands the camera, the definition stores and
// the texture and shader sources to a release queue that frees one object a frame, on the GL
// thread, in that order, so leaving a world does not stall a frame; the queue is emptied at
// once before the next connection is built and at exit.
//
// Threads: everything on the GL thread, except construction and pre_init (before the GL
// thread exists).
#include "LeadStruct.h"
#include "VxGameServices.h"
#include "VxReleaseQueue.h"
#include "VxWorldInterfaces.h"

#include "MapDrawControl.h"
#include "irr_v3d.h"

#include <aabbox3d.h>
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
    void toggleDebug(bool* flag);

    // ----- parts -----
    irr::IrrlichtDevice* getDevice() const;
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

    // The preview scene (made with each connection; not freed by clear) and its flag.
    void setPreviewScene(std::unique_ptr<VxPreviewSceneView> scene);
    VxPreviewSceneView* getPreviewScene() const { return m_previewScene.get(); }
    bool m_showPreview = false;
    // Set while the player is inside a world.
    bool m_inWorld = false;
    // Set by every "net.connected".
    bool m_connected = false;
    // The newbie guide: whether it runs, its rows in server order and the anchors screens
    // report for it (name to centre and size).
    bool m_leadRunning = false;
    std::vector<LeadStruct> m_leadRows;
    struct LeadAnchor
    {
        v2f position, size;
    };
    std::map<std::string, LeadAnchor> m_leadAnchors;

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
        bool isGuideRunning() const override { return m_game.m_leadRunning; }
        void setCurScreenTouch(const e2d::Vec2& point) override
        {
            m_game.setCurScreenTouch(irr::core::vector2df(point.x, point.y));
        }
        void playSound(const std::string& name, bool loop, float volume) override;
        void saveUIPoint(const std::string& name, const v2f& position, const v2f& size) override
        {
            m_game.m_leadAnchors[name] = LeadAnchor{position, size};
        }
        std::vector<LeadStruct> getLeadCsvList() const override { return m_game.m_leadRows; }
        void refreshLeadPos() override {}

    private:
        VxAppGame& m_game;
    };

    bool bindDevice();
    void stepPlaying(float dtime);
    void updateWieldedItem();
    void drawCustomCommand();
    // Hooks of the parts of a frame that later code fills: pointing and digging, selection
    // boxes, the camera and touch control, and the world client's events.
    void updateInteractTimers(float dtime) {}
    void processPlayerInteraction(float dtime) {}
    void updatePointedThingToSelectBox() {}
    void updateCamera(float dtime) {}
    void updateCameraOrientation(float dtime) {}
    void updatePlayerControl() {}
    void processClientEvents() {}
    void drawSelectionBoxes() {}
    void drawFishingLines() {}

    int m_state = STATE_IDLE;
    std::unique_ptr<VxEngineDevice> m_engineDevice;
    std::unique_ptr<MyEventReceiverEx> m_eventReceiver;
    std::unique_ptr<VxGLCalls> m_gl;
    std::unique_ptr<Vx2DStateCache> m_stateCache;
    std::unique_ptr<VxGLState> m_glState;

    // Cached settings, read once by init.
    bool m_doubletapJump = false;
    bool m_enableNodeHighlighting = false;
    bool m_enableClouds = true;
    bool m_enableParticles = true;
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
    std::unique_ptr<VxPreviewSceneView> m_previewScene;
    VxReleaseQueue m_releaseQueue;

    std::unique_ptr<EventManager> m_eventManager;
    std::unique_ptr<ISoundManager> m_soundOwned;
    ISoundManager* m_sound = nullptr;
    bool m_soundIsDummy = false;
    std::unique_ptr<VxSoundMaker> m_soundMaker;
    MapDrawControl m_drawControl;
    std::unique_ptr<GameRunDataEx> m_runData;
    std::vector<irr::core::aabbox3df> m_selectionBoxes;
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
};
