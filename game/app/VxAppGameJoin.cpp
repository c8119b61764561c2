// The game controller's joining and leaving of a world: the objects of a connection
// (connectServer), the reactions to the socket client's events and the server's close,
// clientClear, the world client's events of a frame, the HUD-only view, the tasks deferred
// to the next frame, and the controller's side of the world client (WorldHost).
#include "VxAppGame.h"

#include "app/core/VxCraftDefManager.h"
#include "app/core/VxCsvHelper.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"

#include "account/VxSdkConnect.h"
#include "net/ClientNet.h"
#include "net/clientPacketMgr.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIServerForm.h"
#include "ui/VxUIMgr.h"
#include "world/ClientWorldAdapter.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "EventManager.h"
#include "ISoundManager.h"
#include "Inventory.h"
#include "ShaderSource.h"
#include "TextureSource.h"
#include "log.h"
#include "porting.h"

#include "services/UserDefault.h"

#include <algorithm>
#include <ctime>
#include <exception>

namespace {

void showScreen(const std::string& name)
{
    postNotification(notes::uiShow, name);
}

void hideScreen(const std::string& name)
{
    postNotification(notes::uiHide, name);
}

void showMessageOf(const std::string& key)
{
    postNotification(notes::uiShowMessage, std::string(getStrData(key)));
}

// A connection source the controller serves once a frame, owning the source the world
// client uses.
template <class Source>
class OwnedQueueSource final : public VxQueueSource
{
public:
    explicit OwnedQueueSource(Source* source) : m_source(source) {}
    Source* get() const { return m_source.get(); }
    void processQueue() override { m_source->processQueue(); }

private:
    std::unique_ptr<Source> m_source;
};

} // namespace

bool VxAppGame::isShowing(const std::string& screen)
{
    return VxUIMgr::getInstance()->isShow(screen);
}

// ---- Frame tasks ----------------------------------------------------------------------

void VxAppGame::runNextFrame(std::function<void()> task)
{
    if (task)
        m_nextFrame.push_back(std::move(task));
}

void VxAppGame::runFrameTasks()
{
    std::vector<std::function<void()>> tasks;
    tasks.swap(m_nextFrame);
    for (auto& task : tasks) {
        try {
            task();
        } catch (const std::exception& e) {
            errorstream << "VxAppGame: a task of this frame failed: " << e.what() << std::endl;
        } catch (...) {
            errorstream << "VxAppGame: a task of this frame failed" << std::endl;
        }
    }
}

// ---- Joining ----------------------------------------------------------------------------

void VxAppGame::connectServer(const char* host, int port, const char* loginId, const char* token)
{
    const std::string address = host ? host : "";
    const std::string name = loginId ? loginId : "";
    const std::string password = token ? token : "";
    if (m_clientWork > 0) {
        // Called from inside the world client's own call: the connection is built at the
        // start of the next frame, after a clear that waits there.
        runNextFrame([this, address, port, name, password] {
            connectServer(address.c_str(), port, name.c_str(), password.c_str());
        });
        return;
    }
    if (m_client || m_clearPending)
        clear();
    releasePendingWorldObjects();

    irr::IrrlichtDevice* device = getDevice();
    auto* tsrc = new TextureSource(device);
    auto* shsrc = new ShaderSource(device);
    VxWorldObjects objects;
    objects.textureSource = std::make_unique<OwnedQueueSource<TextureSource>>(tsrc);
    objects.shaderSource = std::make_unique<OwnedQueueSource<ShaderSource>>(shsrc);
    objects.itemdef.reset(createItemDefManager());
    objects.nodedef.reset(createNodeDefManager());
    objects.craftdef = createCraftdef_manager();
    CItemDefManager* itemdef = objects.itemdef.get();
    IWritableNodeDefManager* nodedef = objects.nodedef.get();
    // The local inventory on the item definitions comes with the objects (setWorldObjects).
    objects.sky = createSky();

    objects.client = ClientWorldAdapter::make(device, name, password, m_drawControl, tsrc, shsrc, itemdef, nodedef,
                                              m_sound, m_eventManager.get(), &m_worldHost);
    setWorldObjects(std::move(objects));
    m_client->notifyLoadingProgress(5, "start connect server " + address + "...");

    m_camera = createCamera();
    m_clouds = createClouds(static_cast<u32>(std::time(nullptr)));
    // The preview is made before the connection starts, so that the socket thread's first
    // results meet a complete set of the connection's objects.
    m_previewScene = createPreviewScene();

    m_client->connect(address);
    // Connecting before the connect starts: a connect refused at once (no host, port 0)
    // reports its failure from inside the call and leaves state 0, not 2.
    m_state = STATE_CONNECTING;
    ClientNet::getInstance()->connectServer(address.c_str(), port);
}

// ---- Connection events ------------------------------------------------------------------

void VxAppGame::OnNetworkConnectedOk()
{
    m_state = STATE_CONNECTED;
    m_connected = true;
}

void VxAppGame::OnNetworkConnectedFailed()
{
    recoverUIBtnState();
    m_state = STATE_IDLE;
    if (m_inWorld) {
        if (!isShowing("connect_fail_notice"))
            showScreen("connect_fail_notice");
    } else if (!m_leaving) {
        if (!isShowing("connect_fail_continue")) {
            if (isShowing("loading_bar_scene")) {
                showScreen("login");
                showMessageOf("login_fail_relogin");
            } else {
                showScreen("connect_fail_continue");
            }
        }
    } else {
        m_leaving = false;
    }
}

void VxAppGame::OnNetworkException()
{
    recoverUIBtnState();
    if (m_inWorld) {
        if (!isShowing("connect_fail_notice")) {
            postNotification(notes::uiHideAll);
            showScreen("connect_fail_notice");
        }
    } else {
        m_inWorld = false;
        if (m_leaving) {
            m_leaving = false;
        } else if (isShowing("loading_bar_scene")) {
            showScreen("login");
            showMessageOf("login_fail_relogin");
        } else {
            showScreen("connect_fail_continue");
        }
    }
    m_state = STATE_IDLE;
}

void VxAppGame::OnNetworkClosed()
{
    if (isShowing("connect_fail_continue"))
        return;
    recoverUIBtnState();
    m_state = STATE_IDLE;
    m_inWorld = false;
    if (!isShowing("login"))
        showScreen("login");
    showMessageOf("connect close");
}

void VxAppGame::OnNetworkBlocking()
{
    hideScreen("network_bad");
    if (!isShowing("connect_fail_notice") && !isShowing("login") && m_inWorld)
        postNotification(notes::netDisableTouch);
}

void VxAppGame::OnNetworkGood()
{
    postNotification(notes::netEnableTouch);
    hideScreen("network_bad");
}

void VxAppGame::recoverUIBtnState()
{
    if (m_client) {
        VxEnvironmentView* env = m_client->getEnv();
        if (VxLocalPlayerView* player = env ? env->getLocalPlayer() : nullptr)
            player->setMovementPause(false);
    }
    hideScreen("network_bad");
    postNotification(notes::toClientInitLegacy);
    postNotification(notes::uiSynthesisEnable);
    postNotification(notes::toClientCreateRoleResult);
}

// ---- Leaving ------------------------------------------------------------------------------

void VxAppGame::clientClear(bool leave)
{
    hideScreen("loading_bar_scene");
    e2d::UserDefault::getInstance()->setBoolForKey("GAME_LOGIN_STASION", false);
    m_state = STATE_IDLE;
    m_leaving = leave;
    if (m_previewScene)
        m_previewScene->removeMeshBuffer();
    m_showPreview = false;
    closeLead();
    clientPacketMgr::getInstance()->clearPacket();
    VxChatMgr::getInstance()->clearAllChatInfo();
    postNotification(notes::uiClearShowMessage);
    if (m_sound)
        m_sound->pauseAll();
    // Without a screen manager (a world joined with no screens) there is nothing to release.
    if (VxUIMgr::getInstance()->isInitialised())
        VxUIMgr::getInstance()->releaseAllUI();
    if (leave) {
        if (m_client)
            m_client->sendLogout();
        m_inWorld = false;
        showScreen("login");
    }
    clear();
}

// ---- The world client's events --------------------------------------------------------

void VxAppGame::processClientEvents()
{
    if (!m_client)
        return;
    VxEnvironmentView* env = m_client->getEnv();
    VxLocalPlayerView* player = env ? env->getLocalPlayer() : nullptr;
    for (;;) {
        const ClientEvent event = m_client->getClientEvent();
        if (event.type == CE_NONE)
            break;
        switch (event.type) {
        case CE_PLAYER_DAMAGE:
            if (player && player->getHP() != 0) {
                infostream << "Player damage: " << event.damage << std::endl;
                const int strength = std::clamp(event.damage / 4, 1, 4);
                player->setHurtTilt(1.5f, static_cast<float>(strength));
                if (m_eventManager)
                    m_eventManager->put(new SimpleTriggerEvent("PlayerDamage"));
            }
            break;
        case CE_PLAYER_FORCE_MOVE:
            if (m_runData) {
                m_runData->cam_yaw = event.yaw;
                m_runData->cam_pitch = event.pitch;
            }
            break;
        case CE_DEATHSCREEN:
            showScreen("respawn_ui");
            postNotification(notes::uiFishingStop);
            if (player)
                player->setHurtTilt(0.0f, 0.0f);
            break;
        case CE_SHOW_FORMSPEC:
            VxUIFormSpec::getInstance()->showUImgr(event.formspec, event.formname);
            break;
        case CE_SPAWN_PARTICLE:
        case CE_ADD_PARTICLESPAWNER:
        case CE_DELETE_PARTICLESPAWNER:
            m_client->handleParticleEvent(event);
            break;
        case CE_OVERRIDE_DAY_NIGHT_RATIO:
            if (env)
                env->setDayNightRatioOverride(event.doOverride, static_cast<u32>(event.ratio * 1000.0f));
            break;
        default:
            // The voxel engine's HUD and sky events have no use in this game.
            break;
        }
    }
}

void VxAppGame::onlyShowMainUI()
{
    showScreen("main");
    postNotification(notes::uiMainInitUi);
    VxCsvHelper table;
    table.loadFile("conf/showmain_closeui.csv", ",", 0);
    for (const std::vector<std::string>& row : table.getData()) {
        // A row without a second field names no screen.
        if (row.size() >= 2 && !row[1].empty())
            hideScreen(row[1]);
    }
}

// ---- The controller's side of the world client ------------------------------------------

void VxAppGame::WorldHost::showBlueprintPreview(const std::string& blueprint)
{
    m_game.showBlueprintPreview(blueprint);
}

std::string VxAppGame::WorldHost::getUserFolder() const
{
    return porting::get_path_user();
}

double VxAppGame::WorldHost::appTotalMemory()
{
    return VxSdkConnect::appTotalMemory();
}

double VxAppGame::appAvailableMemory()
{
    return VxSdkConnect::appAvailableMemory();
}

double VxAppGame::appUsedMemory()
{
    return VxSdkConnect::appUsedMemory();
}

double VxAppGame::appTotalMemory()
{
    return VxSdkConnect::appTotalMemory();
}

std::string VxAppGame::WorldHost::systemVersion()
{
    std::string out;
    VxSdkConnect::systemVersion(out);
    return out;
}

std::string VxAppGame::WorldHost::machineType()
{
    std::string out;
    VxSdkConnect::machineType(out);
    return out;
}

// The analytics SDK has no Linux side: its reports go to the log.
void VxAppGame::WorldHost::reportAccountLogin(const std::string& accountId, const std::string& server)
{
    verbosestream << "Analytics: account login " << accountId << " on server " << server << std::endl;
}

void VxAppGame::WorldHost::reportAccountType(int type)
{
    verbosestream << "Analytics: account type " << type << std::endl;
}

void VxAppGame::WorldHost::reportLevel(int level)
{
    verbosestream << "Analytics: level " << level << std::endl;
}

void VxAppGame::WorldHost::reportFinishedLevel(const std::string& level)
{
    VxSdkConnect::UMengFinishLevel(level);
}

void VxAppGame::WorldHost::loadLatestChat()
{
    // The player's record has come: the chat store reads that role's blacklist and partners.
    VxChatMgr::getInstance()->loadLastestChat();
}
