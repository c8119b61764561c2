/*
 * Runs the controller's start-up, its per-frame update and the teardown of a world connection.
 * Start-up goes pre_init, init, run: init reads the paths and settings that pre_init prepared, and
 * run schedules update. An update runs waiting tasks, frees one queued object, pumps the network,
 * steps the client, then advances the state machine and draws. World objects arrive together
 * through setWorldObjects and leave through clear, which postpones itself while m_clientWork shows
 * a client call on the stack. The run data carries the state that the step, pointing, touch and
 * interaction code share.
 */
#include "VxAppGame.h"

#include "MyEventReceiverEx.h"
#include "VxDefaultSettings.h"
#include "VxEngineDevice.h"
#include "app/core/VxFileUtils.h"
#include "VxGLState.h"
#include "VxLogOutputs.h"
#include "app/core/VxNotificationCenter.h"
#include "VxOpenALSoundManager.h"
#include "app/core/VxRandom.h"
#include "VxSoundMaker.h"

#include "account/VxSdkConnect.h"
#include "net/ClientNet.h"
#include "net/clientPacketMgr.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "EventManager.h"
#include "Inventory.h"
#include "Settings.h"
#include "light.h"
#include "log.h"
#include "porting.h"

#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/Renderer.h"
#include "base/Scheduler.h"
#include "platform/FileUtils.h"
#include "render/GLView.h"
#include "services/UserDefault.h"

#include <irrlicht/irrlicht.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

VxAppGame* VxAppGame::s_instance = nullptr;

// Defined here, where Inventory is a complete type: the header only forward-declares it, and the
// unique_ptr member needs the full type to delete it.
GameRunDataEx::GameRunDataEx() = default;
GameRunDataEx::~GameRunDataEx() = default;

namespace {

// Creates every missing level of a folder path.
void createFolders(const std::string& path)
{
    // The search starts at index 1 so that a leading slash gives no empty part. "/data/a" makes
    // "/data", then the whole path, and ends when no slash is left. A level that already exists
    // just makes mkdir fail, which is ignored.
    for (size_t pos = path.find('/', 1); ; pos = path.find('/', pos + 1)) {
        const std::string part = pos == std::string::npos ? path : path.substr(0, pos);
        if (!part.empty())
            mkdir(part.c_str(), 0755);
        if (pos == std::string::npos)
            break;
    }
}

// The time getter that init installs. `data` is the raw device pointer, so the getter has to be
// taken out before the device goes, as the destructor does.
u32 deviceTime(void* data)
{
    auto* device = static_cast<irr::IrrlichtDevice*>(data);
    return device->getTimer()->getRealTime();
}

} // namespace

VxAppGame::VxAppGame()
{
    // The seed has a resolution of one second, so two starts within the same second draw the same
    // random sequence.
    VxRandom::getInstance().seed(static_cast<uint32_t>(std::time(nullptr)));
    log_register_thread("main");
    s_instance = this;
}

VxAppGame::~VxAppGame()
{
    // The world client's mesh worker stops and its block cache commits before it goes.
    if (m_client)
        m_client->stop();
    clear();
    // clear() only queues the camera, the definition stores and the sources. They are freed here,
    // while the 3D device they were made with still exists.
    releasePendingWorldObjects();
    clientPacketMgr::deleteself();
    m_customCommand.reset();
    // The device and the porting layer hold raw pointers to this object's parts. Each is taken
    // back before the members are destroyed, and the comparisons leave alone a receiver or device
    // that someone else has installed since.
    if (m_engineDevice && m_engineDevice->getDevice()) {
        irr::IrrlichtDevice* device = m_engineDevice->getDevice();
        if (device->getEventReceiver() == m_eventReceiver.get())
            device->setEventReceiver(nullptr);
        if (porting::getDevice() == device)
            porting::initIrrlicht(nullptr);
        porting::setTimeGetter(nullptr, nullptr);
    }
    // The scheduled update and the observers capture `this`. Both were registered with it as their
    // target, which is how they are found and removed here.
    e2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    m_touch.removeInputEvent();
    removeObserver(this);
    // The installed services are a member of this object, so they may not stay installed after it.
    // Another object's services are left in place.
    if (&VxGameServices::get() == &m_uiServices)
        VxGameServices::install(nullptr);
    if (s_instance == this)
        s_instance = nullptr;
}

// ---- Start-up ---------------------------------------------------------------------------

bool VxAppGame::pre_init()
{
    porting::signal_handler_init();
    // The order matters: the user folder is known only after initializePaths, and the settings get
    // their defaults before init reads them.
    porting::initializePaths();
    const std::string user = porting::get_path_user();
    createFolders(user);
    createFolders(user + "/cache/media");
    addVxLogOutputs();
    log_register_thread("main");
    set_default_settings(g_settings);
    create_engine_device();
    return true;
}

bool VxAppGame::create_engine_device()
{
    // Existing objects are kept, so bindDevice can call this again without harm. The wrapper is
    // merely constructed here; attaching it to a GL view waits for bindDevice.
    if (!m_eventReceiver)
        m_eventReceiver = std::make_unique<MyEventReceiverEx>();
    if (!m_engineDevice)
        m_engineDevice = std::make_unique<VxEngineDevice>();
    return m_engineDevice != nullptr;
}

void VxAppGame::initVxFileUtils()
{
    if (!m_fileUtils)
        m_fileUtils = VxFileUtils::create(porting::get_path_user());
}

bool VxAppGame::bindDevice()
{
    if (!m_engineDevice)
        create_engine_device();
    // A device that is already attached is kept. A failed attach is not fatal here: init carries
    // on with its settings and returns false later.
    if (!m_engineDevice->isAttached() &&
        !m_engineDevice->attach(e2d::Director::getInstance()->getOpenGLView(), m_eventReceiver.get())) {
        errorstream << "VxAppGame: no GL view to draw the 3D world with" << std::endl;
        return false;
    }
    // Called for its effect on the driver; the result is not used.
    m_engineDevice->queryFeature(kDeferredSetupFeature);
    // GL state installed earlier through setGLState is kept. Otherwise the real GL calls are used
    // with an OpenGL driver, and the "none" set stands in when there is no such driver or
    // createProcess gives nothing.
    if (!m_gl) {
        std::unique_ptr<VxGLCalls> gl = m_engineDevice->isOpenGL() ? VxGLCalls::createProcess() : nullptr;
        setGLState(gl ? std::move(gl) : VxGLCalls::createNone(),
                   Vx2DStateCache::createIrrlicht(m_engineDevice->getVideoDriver(), m_engineDevice->isOpenGL(),
                                                  e2d::Director::getInstance()));
    }
    return true;
}

void VxAppGame::setGLState(std::unique_ptr<VxGLCalls> gl, std::unique_ptr<Vx2DStateCache> cache)
{
    // VxGLState is built on references to the other two objects, so it goes before they are
    // replaced. If either new one is null it stays null, and the frame code then skips enter3D and
    // leave3D.
    m_glState.reset();
    m_gl = std::move(gl);
    m_stateCache = std::move(cache);
    if (m_gl && m_stateCache)
        m_glState = std::make_unique<VxGLState>(*m_gl, *m_stateCache);
}

void VxAppGame::resetGLStateCache()
{
    if (!m_stateCache)
        return;
    m_stateCache->forgetAttributesAndProgram();
    m_stateCache->resynchronise();
}

bool VxAppGame::init()
{
    e2d::UserDefault* ud = e2d::UserDefault::getInstance();
    g_settings->set("serverlist_id", ud->getStringForKey("serverlist_id", ""));
    VxSdkConnect::getAppVersion();
    // The result is kept and acted on further down, so that the settings, run data and event
    // manager exist even when init returns false.
    const bool haveDevice = bindDevice();

    m_doubletapJump = g_settings->getBool("doubletap_jump");
    m_pointing.readSettings();
    m_enableClouds = g_settings->getBool("enable_clouds");
    m_interaction.readSettings();
    m_enableFog = g_settings->getBool("enable_fog");
    m_mouseSensitivity = g_settings->getFloat("mouse_sensitivity");
    m_repeatRightclickTime = g_settings->getFloat("repeat_rightclick_time");

    // Replaces run data that an early touch or key may have made through ensureRunData, so
    // pointers taken before init are no longer valid.
    m_runData = std::make_unique<GameRunDataEx>();
    if (haveDevice) {
        irr::scene::ISceneManager* smgr = m_engineDevice->getSceneManager();
        // Lets transparent materials write depth, and makes the OBJ loader skip material files.
        smgr->getParameters()->setAttribute(irr::scene::ALLOW_ZWRITE_ON_TRANSPARENT, true);
        smgr->getParameters()->setAttribute(irr::scene::OBJ_LOADER_IGNORE_MATERIAL_FILES, true);
        // The flag affects textures created from now on, so it is set before a world loads any.
        m_engineDevice->getVideoDriver()->setTextureCreationFlag(irr::video::ETCF_CREATE_MIP_MAPS,
                                                                 g_settings->getBool("mip_map"));
    }

    m_eventManager = std::make_unique<EventManager>();
    m_drawControl = MapDrawControl();

    // Without a 3D device the world has nothing to draw with, and without sound nothing to
    // play with: the controller stays in state 0 and never steps a world.
    if (!haveDevice || !initSound())
        return false;

    m_runData->inventory.reset();
    m_state = STATE_INITIALISED;
    m_touch.initInputEvent();
    m_crackAnimationLength = 4;
    // From here porting's clock reads the device's timer.
    porting::setTimeGetter(deviceTime, m_engineDevice->getDevice());
    e2d::GLView* view = m_engineDevice->getView();
    // Two different sizes are passed on: the design resolution goes to resize, the view's real
    // frame size to setScreenSize.
    const e2d::Size design = view->getDesignResolutionSize();
    m_engineDevice->resize(static_cast<u32>(design.width), static_cast<u32>(design.height));
    const e2d::Size frame = view->getFrameSize();
    m_engineDevice->setScreenSize(static_cast<u32>(frame.width), static_cast<u32>(frame.height));
    initViewfar();
    m_customCommand = std::make_unique<CustomCommand>();
    VxGameServices::install(&m_uiServices);
    return true;
}

void VxAppGame::UIServices::playSound(const std::string& name, bool loop, float volume)
{
    // Silently does nothing until initSound has provided a sound manager.
    if (m_game.m_sound)
        m_game.m_sound->playSound(name, loop, volume);
}

void VxAppGame::initViewfar()
{
    // Both stores are written unconditionally, so a value left under these keys by an earlier run
    // does not survive init.
    g_settings->set("viewing_range_nodes_max", "42");
    e2d::UserDefault::getInstance()->setIntegerForKey("gameset_view_far", 30);
}

void VxAppGame::run()
{
    e2d::Director::getInstance()->getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this,
                                                                  kUpdatePriority, false);
    // Registered with the controller as its target, so that it goes with the controller.
    addObserver(notes::appUseTeleportFlag, [this] { useTeleportFlag(); }, this);
    // The socket events reach these handlers from inside ClientNet::update, where m_clientWork is
    // above zero. A clear() called from one of them is therefore postponed to the next frame.
    addObserver(notes::netConnected, [this] { OnNetworkConnectedOk(); }, this);
    addObserver(notes::netConnectFailed, [this] { OnNetworkConnectedFailed(); }, this);
    addObserver(notes::netClosed, [this](const char*) { OnNetworkClosed(); }, this);
    addObserver(notes::netExceptClosed, [this] { OnNetworkException(); }, this);
    addObserver(notes::netBlocked, [this] { OnNetworkBlocking(); }, this);
    addObserver(notes::netNoBlock, [this] { OnNetworkGood(); }, this);
    loadSpecialCharList();
}

// ---- The frame ------------------------------------------------------------------------

namespace {
// Marks the world client's own calls (and the network update that reaches its handlers).
struct ClientWork
{
    // A counter instead of a flag keeps nested scopes marked until the outermost ends, and the
    // destructor lowers it on every way out, exceptions included.
    explicit ClientWork(int& depth) : m_depth(depth) { ++m_depth; }
    ~ClientWork() { --m_depth; }
    int& m_depth;
};
} // namespace

void VxAppGame::update(float dtime)
{
    // What waited for this frame runs first, outside any call of the world client.
    runFrameTasks();
    // One object of a world left earlier is freed a frame, before this frame's work.
    m_releaseQueue.releaseOne();
    {
        // The braces limit the marking to the network update and the client's step; step() and
        // updateFrame() below run unmarked.
        ClientWork work(m_clientWork);
        ClientNet::getInstance()->update(dtime);
        // Tested after the network update on purpose: a handler may just have called clear(), and
        // a client waiting for deletion is not stepped again.
        if (m_client && !m_clearPending)
            m_client->step(dtime);
    }
    step(dtime);
    updateFrame();
}

void VxAppGame::step(float dtime)
{
    if (!m_client || m_clearPending)
        return;
    // A client can still be held in the idle state. Its background sound is stopped and nothing
    // else of the world advances.
    if (m_state == STATE_IDLE) {
        if (m_sound)
            m_sound->stopSoundByName(g_settings->get("current_bg_sound"));
        return;
    }
    if (irr::IrrlichtDevice* device = getDevice()) {
        device->getTimer()->tick();
        device->getTimer()->tick();
    }
    // The queues are worked in every state but idle, so requests made while content is still
    // loading are served before the player is in the world.
    if (m_textureSource)
        m_textureSource->processQueue();
    if (m_itemdef)
        m_itemdef->processQueue(m_client->getGameDef());
    if (m_shaderSource)
        m_shaderSource->processQueue();

    // At most one transition is made per frame. With all content present, state 3 becomes 4 in one
    // frame and 7 in the next. That second frame already draws through updateFrame, although
    // stepPlaying first runs in the frame after it.
    switch (m_state) {
    case STATE_CONNECTED:
        m_state = STATE_LOADING;
        break;
    case STATE_LOADING:
        // All three conditions must hold in the same frame. Leaving STATE_LOADING right after
        // makes afterContentReceived run once per loading phase.
        if (!m_client->hasMediaDownloader() && m_client->itemdefReceived() && m_client->nodedefReceived()) {
            m_client->afterContentReceived(getDevice());
            m_state = STATE_PLAYING;
        }
        break;
    case STATE_PLAYING:
        stepPlaying(dtime);
        break;
    default:
        break;
    }
}

float VxAppGame::fogRange(const MapDrawControl& control)
{
    // The smaller limit wins. A wanted range of 30 with the farthest drawn at 5 gives min(300,
    // 250) = 250, and 225 after the last factor.
    float range = control.wanted_range * 10.0f;
    range = std::min(range, (control.farthest_drawn + 20.0f) * 10.0f);
    return range * 0.9f;
}

float VxAppGame::timeBrightness(u32 dayNightRatio)
{
    // The ratio becomes a float before the subtraction, since an unsigned value below 550 would
    // wrap around. A ratio of 775 gives f = 0.5, i = 7 and t = 0.5, the mean of table entries 6
    // and 7.
    const float f = (static_cast<float>(dayNightRatio) - 550.0f) / 450.0f;
    const int i = static_cast<int>(f * 14.0f + 0.5f);
    // Ratios of 550 and less end here, for example 300 with i = -7. This also keeps the index i -
    // 1 below from going negative.
    if (i <= 0)
        return light_decode_table[0] / 255.0f;
    if (i >= LIGHT_MAX)
        return light_decode_table[LIGHT_MAX] / 255.0f;
    const float t = f * 14.0f - (static_cast<float>(i) - 0.5f);
    return t * light_decode_table[i] / 255.0f + (1.0f - t) * light_decode_table[i - 1] / 255.0f;
}

float VxAppGame::smoothTimeOfDay(float smoothed, float timeOfDay)
{
    // The time of day wraps from 1 to 0, so the distance is measured directly and with the time
    // shifted by a day either way. Only when all three exceed 0.05 does the value jump; a smaller
    // change is blended.
    if (std::fabs(timeOfDay - smoothed) > 0.05f && std::fabs(timeOfDay + 1.0f - smoothed) > 0.05f &&
        std::fabs(timeOfDay - 1.0f - smoothed) > 0.05f)
        return timeOfDay;
    // Just after the wrap the blend aims at the time plus 1. From 0.99 towards 0.01 it gives
    // 0.9405 + 0.0505 = 0.991 instead of sliding back through the day. The smoothed value can
    // therefore pass 1 for a while.
    if (smoothed > 0.8f && timeOfDay < 0.2f)
        return smoothed * 0.95f + (timeOfDay + 1.0f) * 0.05f;
    return smoothed * 0.95f + timeOfDay * 0.05f;
}

void VxAppGame::stepPlaying(float dtime)
{
    // step() has already checked m_client, so it is used unchecked from here on. The view goes
    // first because it refreshes the fog range and time of day in the run data.
    stepWorldView(dtime);
    stepPlayer(dtime);
    processClientEvents();
    updateWieldedItem();
    m_client->stepParticleSystem(dtime);
}

void VxAppGame::stepWorldView(float dtime)
{
    VxEnvironmentView* env = m_client->getEnv();
    VxClientMapView* map = m_client->getClientMap();
    VxLocalPlayerView* player = env ? env->getLocalPlayer() : nullptr;

    // Computed first, since both the brightness search distance and the driver's fog below depend
    // on it.
    m_runData->fog_range = fogRange(m_drawControl);

    // Without an environment the ratio counts as full daylight.
    const u32 ratio = env ? env->getDayNightRatio() : 1000;
    const float timeBright = timeBrightness(ratio);

    bool sunlightSeen = false;
    float directBrightness = 0.0f;
    if (map) {
        // The search goes a fifth beyond the fog but is capped: a fog range of 225 gives 270, one
        // of 600 gives 600 instead of 720.
        const float distance = std::min(m_runData->fog_range * 1.2f, 600.0f);
        // The sky's last brightness is handed back on the 0 to 255 scale the map works in; 1.0
        // becomes 255.
        const int old = m_sky ? static_cast<int>(m_sky->getBrightness() * 255.5f) : 0;
        directBrightness = static_cast<float>(map->getBackgroundBrightness(distance, ratio, old, &sunlightSeen)) / 255.0f;
    }

    m_runData->time_of_day = env ? env->getTimeOfDayF() : 0.0f;
    // The blend takes a fixed share per frame and ignores dtime, so its speed follows the frame
    // rate.
    m_runData->time_of_day_smooth = smoothTimeOfDay(m_runData->time_of_day_smooth, m_runData->time_of_day);

    const int cameraMode = m_camera ? m_camera->getCameraMode() : 0;
    // Updated before the clouds and the fog, which read its visibility and colours from this
    // frame.
    if (m_sky)
        m_sky->update(m_runData->time_of_day_smooth, timeBright, directBrightness, sunlightSeen, cameraMode,
                      player ? player->getYaw() : 0.0f, player ? player->getPitch() : 0.0f);

    if (m_clouds) {
        if (m_sky && m_sky->getCloudsVisible()) {
            m_clouds->setVisible(true);
            m_clouds->step(dtime);
            const v3f pos = player ? player->getPosition() : v3f(0, 0, 0);
            m_clouds->update(v2f(pos.X, pos.Z), m_sky->getCloudColor());
        } else {
            m_clouds->setVisible(false);
        }
    }

    m_runData->update_draw_list_timer += dtime;
    m_client->stepParticles(dtime);

    if (irr::video::IVideoDriver* driver = m_engineDevice ? m_engineDevice->getVideoDriver() : nullptr) {
        // White is used when there is no sky at all; a hidden sky supplies its fallback colour.
        irr::video::SColor fogColour(255, 255, 255, 255);
        if (m_sky)
            fogColour = m_sky->isVisible() ? m_sky->getBgColor() : m_sky->getFallbackBgColor();
        // Linear fog starts at 0.4 of the range and is full at the range: for 225 it runs from 90
        // to 225. The density argument counts only for exponential fog.
        driver->setFog(fogColour, irr::video::EFT_FOG_LINEAR, m_runData->fog_range * 0.4f, m_runData->fog_range, 0.01f,
                       false, false);
    }
}

void VxAppGame::stepPlayer(float dtime)
{
    // Touch -> pointing -> interaction: the touch handlers set their flags as events came;
    // the interaction step decides on them with what the pointing finds, and the selection's
    // outline follows.
    m_interaction.updateInteractTimers(dtime);
    m_interaction.processPlayerInteraction(dtime);
    m_pointing.updateSelectionBoxes();
    updateCamera(dtime);
    updateSound(dtime);
    // This call gets the run data to change, and updatePlayerControl then reads it, so the order
    // decides whether the control sees this frame's camera angles.
    VxGameTouch::updateCameraOrientation(m_runData.get());
    m_touch.updatePlayerControl(*m_runData);
}

void VxAppGame::updateWieldedItem()
{
    // The flag in the run data may also have been set elsewhere, so it is raised here but never
    // lowered when the client reports no update.
    if (m_client->getLocalInventoryUpdated() && m_runData->inventory) {
        m_client->getLocalInventory(*m_runData->inventory);
        m_runData->inventory_changed = true;
    }
    if (!m_runData->inventory_changed || !m_runData->inventory)
        return;
    const InventoryList* main = m_runData->inventory->getList("main");
    if (main && m_camera) {
        // "None" wields an empty stack. An index past the end of the list leaves the item wielded
        // before.
        const u16 index = m_client->getPlayerItem();
        if (index == kNoPlayerItem)
            m_camera->wield(ItemStack());
        else if (index < main->getSize())
            m_camera->wield(main->getItem(index));
    }
    m_runData->inventory_changed = false;
}

void VxAppGame::updateFrame()
{
    // A postponed clear() does not stop drawing by itself: the client still exists until the next
    // frame starts.
    if (!m_client || m_state < STATE_PLAYING)
        return;
    m_runData->update_draw_list_timer = 0.0f;
    if (m_camera)
        m_runData->update_draw_list_last_cam_dir = m_camera->getDirection();
    irr::video::IVideoDriver* driver = m_engineDevice ? m_engineDevice->getVideoDriver() : nullptr;
    VxClientMapView* map = m_client->getClientMap();
    if (map)
        map->updateDrawList(driver);

    // Paired with leave3D at the end. No return may be added in between, or the 2D engine would go
    // on drawing with the 3D pass's state.
    if (m_glState)
        m_glState->enter3D();

    irr::video::SColor skyColour(255, 0, 0, 0);
    if (m_sky)
        skyColour = m_sky->isVisible() ? m_sky->getSkyColor() : m_sky->getFallbackSkyColor();
    if (driver) {
        // The 3D scene starts by clearing the frame the 2D engine draws into; the 2D engine
        // ends the frame and shows it.
        e2d::GLView* view = m_engineDevice->getView();
        driver->setRenderTarget(view ? view->getFrameTarget() : nullptr, true, true, skyColour);
        const e2d::Size frame = view ? view->getFrameSize() : e2d::Size(1334, 750);
        driver->setViewPort(irr::core::recti(0, 0, static_cast<irr::s32>(frame.width),
                                             static_cast<irr::s32>(frame.height)));
    }

    // The preview takes the place of the world, so neither the scene nor the fishing line is
    // drawn, and no selection boxes or wielded tool are queued.
    if (m_showPreview) {
        if (m_previewScene)
            m_previewScene->drawPreviewScene();
    } else {
        if (irr::scene::ISceneManager* smgr = getSceneManager())
            smgr->drawAll();
        m_pointing.drawFishingLine();
        if (m_customCommand) {
            m_customCommand->globalZ = 0.0f;
            // Captures just `this`: the boxes and the camera are read when the 2D renderer runs
            // the command, not when it is queued.
            m_customCommand->func = [this] { drawCustomCommand(); };
            if (e2d::Renderer* renderer = e2d::Director::getInstance()->getRenderer())
                renderer->addCustomCommand(m_customCommand->globalZ, m_customCommand->func);
        }
    }

    if (map)
        map->renderPostFx(m_camera ? m_camera->getCameraMode() : 0);

    if (m_glState)
        m_glState->leave3D();
}

void VxAppGame::drawCustomCommand()
{
    // Runs during the 2D render pass, after updateFrame has already left the 3D state, so it needs
    // its own enter and leave.
    if (m_glState)
        m_glState->enter3D();
    m_pointing.drawSelectionBoxes(m_pointing.selectionBoxes());
    if (m_camera)
        m_camera->drawWieldedTool();
    if (m_glState)
        m_glState->leave3D();
}

// ---- A world connection ---------------------------------------------------------------

void VxAppGame::setWorldObjects(VxWorldObjects objects)
{
    // Leftovers of the last connection are freed before the new objects move in. A connection
    // still held should go through clear() first, because the assignments below would destroy its
    // parts in a different order.
    releasePendingWorldObjects();
    m_client = std::move(objects.client);
    m_textureSource = std::move(objects.textureSource);
    m_shaderSource = std::move(objects.shaderSource);
    m_itemdef = std::move(objects.itemdef);
    m_nodedef = std::move(objects.nodedef);
    m_craftdef = std::move(objects.craftdef);
    m_sky = std::move(objects.sky);
    m_clouds = std::move(objects.clouds);
    m_camera = std::move(objects.camera);
    if (!m_runData)
        m_runData = std::make_unique<GameRunDataEx>();
    // Built after m_itemdef is assigned, as it receives the raw pointer to those definitions.
    m_runData->inventory = std::make_unique<Inventory>(m_itemdef.get());
    m_runData->inventory_changed = false;
    if (m_soundMaker)
        m_soundMaker->setNodeDefManager(m_nodedef.get());
}

void VxAppGame::setPreviewScene(std::unique_ptr<VxPreviewSceneView> scene)
{
    m_previewScene = std::move(scene);
}

void VxAppGame::clear()
{
    if (m_clientWork > 0) {
        // The world client's own call is on the stack: it is deleted at the start of the next
        // frame. The connection ends now, so nothing more of it is delivered meanwhile.
        if (!m_clearPending) {
            m_clearPending = true;
            ClientNet::getInstance()->doClose();
            // The flag is tested again because a direct clear() may have finished the work before
            // this task runs; the task then leaves a newer connection alone.
            runNextFrame([this] {
                if (m_clearPending)
                    clear();
            });
        }
        return;
    }
    m_clearPending = false;
    // The preview reads the world client's definitions and textures: it goes before them.
    m_showPreview = false;
    m_previewScene.reset();
    // Then the world client: its destructor stops its threads, which read the stores.
    m_client.reset();
    if (m_sky) {
        m_sky->remove();
        m_sky.reset();
    }
    if (m_clouds) {
        m_clouds->remove();
        m_clouds.reset();
    }
    if (irr::scene::ISceneManager* smgr = getSceneManager())
        smgr->getRootSceneNode()->removeAll();
    // The sound maker was given a raw pointer to the node definitions, so it is cleared before
    // they enter the queue.
    if (m_soundMaker)
        m_soundMaker->setNodeDefManager(nullptr);
    // The GL and scene owners go on the GL thread, one a frame, in this order.
    m_releaseQueue.push(std::move(m_camera));
    m_releaseQueue.push(std::move(m_itemdef));
    m_releaseQueue.push(std::move(m_nodedef));
    m_releaseQueue.push(std::move(m_craftdef));
    m_releaseQueue.push(std::move(m_textureSource));
    m_releaseQueue.push(std::move(m_shaderSource));
    // std::move only offers a pointer; the resets make sure the members are empty whichever way
    // push took its argument.
    m_camera.reset();
    m_itemdef.reset();
    m_nodedef.reset();
    m_craftdef.reset();
    m_textureSource.reset();
    m_shaderSource.reset();
    // The run data object itself survives a world. Its inventory refers to item definitions now
    // waiting in the release queue, so it is dropped first.
    if (m_runData) {
        m_runData->inventory.reset();
        // Nothing of the left world is pointed at, dug or remembered.
        m_runData->pointed = m_runData->pointedOld = PointedThing();
        m_runData->digging = false;
        m_runData->digTime = 0;
        m_runData->selectedObject = 0;
    }
    // The components drop their own state of the world last. m_state is not touched here; without
    // a client, step() and updateFrame() return at once whatever its value.
    m_pointing.reset();
    m_touch.reset();
    m_interaction.reset();
}

void VxAppGame::releasePendingWorldObjects()
{
    m_releaseQueue.releaseAll();
}

irr::IrrlichtDevice* VxAppGame::getDevice() const
{
    return m_engineDevice ? m_engineDevice->getDevice() : nullptr;
}

irr::scene::ISceneManager* VxAppGame::getSceneManager() const
{
    return m_engineDevice ? m_engineDevice->getSceneManager() : nullptr;
}

VxWorldClient* VxAppGame::playWorld() const
{
    return m_client && m_client->getEngineEnv() ? m_client.get() : nullptr;
}

LocalPlayer* VxAppGame::worldPlayer() const
{
    VxWorldClient* world = playWorld();
    return world ? world->getEnginePlayer() : nullptr;
}

GameRunDataEx& VxAppGame::ensureRunData()
{
    // The reference holds until init replaces the run data, so callers should fetch it anew
    // instead of keeping it.
    if (!m_runData)
        m_runData = std::make_unique<GameRunDataEx>();
    return *m_runData;
}
