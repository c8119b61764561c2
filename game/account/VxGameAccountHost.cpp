#include "VxGameAccountHost.h"

#include "app/VxAppGame.h"
#include "app/VxGetStrRes.h"
#include "app/VxNotificationCenter.h"
#include "app/VxWorldInterfaces.h"
#include "net/ClientNet.h"
#include "net/clientPacketMgr.h"
#include "social/VxChatMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "EventManager.h"
#include "ISoundManager.h"
#include "ShaderSource.h"
#include "TextureSource.h"

#include "platform/FileUtils.h"
#include "services/GlThreadQueue.h"
#include "services/Log.h"
#include "services/UserDefault.h"

#include <irrlicht.h>

namespace {

// Kept for the process (reachable, never freed at exit: the notification centre it observes
// may be gone by then).
VxGameAccountHost* g_host = nullptr;
VxAppGame* g_hostGame = nullptr;

// A texture or shader source as the controller's frame serves it.
template <class Source>
class QueueSource : public VxQueueSource {
public:
    explicit QueueSource(std::unique_ptr<Source> source) : m_source(std::move(source)) {}
    void processQueue() override { m_source->processQueue(); }
    Source* get() const { return m_source.get(); }

private:
    std::unique_ptr<Source> m_source;
};

bool screenShowing(const char* name)
{
    return VxUIMgr::getInstance()->isShow(name);
}

void show(const char* name)
{
    postNotification("game.ui.show", std::string(name));
}

} // namespace

// The world client of one connection, as the controller drives it. Its end (the controller's
// clear) tells the host the connection is gone.
class VxGameAccountHost::Connection : public VxWorldClient {
public:
    Connection(VxGameAccountHost& host, irr::IrrlichtDevice* device, std::unique_ptr<Client> client,
               irr::IrrlichtDevice* ownDevice)
        : m_host(host), m_device(device), m_ownDevice(ownDevice), m_client(std::move(client))
    {
    }
    ~Connection() override
    {
        m_client.reset();
        if (m_ownDevice)
            m_ownDevice->drop();
        if (m_host.m_connection == this)
            m_host.m_connection = nullptr;
    }
    Client* client() const { return m_client.get(); }

    void step(float dtime) override { m_client->step(dtime); }
    VxEnvironmentView* getEnv() override { return nullptr; }
    VxClientMapView* getClientMap() override { return nullptr; }
    IGameDef* getGameDef() override { return m_client.get(); }
    bool hasMediaDownloader() const override { return m_client->getMediaDownloader() != nullptr; }
    bool itemdefReceived() const override { return m_client->itemdefReceived(); }
    bool nodedefReceived() const override { return m_client->nodedefReceived(); }
    void afterContentReceived(irr::IrrlichtDevice* device) override
    {
        m_client->afterContentReceived(device ? device : m_device);
    }
    bool getLocalInventoryUpdated() override { return false; }
    void getLocalInventory(Inventory&) override {}
    u16 getPlayerItem() const override { return VxAppGame::kNoPlayerItem; }
    bool checkLocalPrivilege(const std::string& privilege) override { return m_client->checkLocalPrivilege(privilege); }
    void interact(u8, const PointedThing&) override {}
    void stepParticles(float) override {}
    void stepParticleSystem(float) override {}

private:
    VxGameAccountHost& m_host;
    irr::IrrlichtDevice* m_device;
    irr::IrrlichtDevice* m_ownDevice;
    std::unique_ptr<Client> m_client;
};

VxGameAccountHost::VxGameAccountHost(VxAppGame& game) : m_game(game)
{
    // Only while this host's controller is the one alive.
    auto alive = [this] { return VxAppGame::s_instance == &m_game; };
    addObserver("net.connected", [this, alive](void*) {
        if (alive() && connected())
            m_game.setState(VxAppGame::STATE_CONNECTED);
    }, this);
    addObserver("net.connectfailed", [this, alive](void*) {
        if (alive())
            onConnectFailed();
    }, this);
    addObserver("net.exceptclosed", [this, alive](void*) {
        if (alive())
            onExceptClosed();
    }, this);
    addObserver("net.closed", [this, alive](void*) {
        if (alive())
            onClosed();
    }, this);
}

VxGameAccountHost::~VxGameAccountHost()
{
    removeObserver(this);
}

VxGameAccountHost* VxGameAccountHost::forController()
{
    VxAppGame* game = VxAppGame::s_instance;
    if (g_host && g_hostGame != game) {
        delete g_host;
        g_host = nullptr;
        g_hostGame = nullptr;
    }
    if (!game)
        return nullptr;
    if (!g_host) {
        g_host = new VxGameAccountHost(*game);
        g_hostGame = game;
    }
    return g_host;
}

// ----- the world connection -----------------------------------------------------------

bool VxGameAccountHost::connected() const
{
    return m_connection != nullptr;
}

void VxGameAccountHost::connectServer(const std::string& host, int port, const std::string& accid,
                                      const std::string& token)
{
    if (connected())
        m_game.clear();
    m_game.releasePendingWorldObjects();
    irr::IrrlichtDevice* device = m_game.getDevice();
    irr::IrrlichtDevice* ownDevice = nullptr;
    if (!device) {
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_NONE;
        ownDevice = irr::createDeviceEx(params);
        device = ownDevice;
    }
    auto textures = std::make_unique<QueueSource<TextureSource>>(std::make_unique<TextureSource>(device));
    auto shaders = std::make_unique<QueueSource<ShaderSource>>(std::make_unique<ShaderSource>(device));
    auto itemdef = std::make_shared<CItemDefManager>();
    auto nodedef = std::make_shared<CNodeDefManager>();
    static DummySoundManager silence;
    ISoundManager* sound = m_game.getSoundManager() ? m_game.getSoundManager() : &silence;
    auto client = std::make_unique<Client>(device, accid.c_str(), token, m_game.getDrawControl(), textures->get(),
                                           shaders->get(), itemdef.get(), nodedef.get(), sound,
                                           m_game.getEventManager(), false, this);
    Client* made = client.get();
    auto connection = std::make_unique<Connection>(*this, device, std::move(client), ownDevice);
    m_connection = connection.get();
    VxWorldObjects objects;
    objects.client = std::move(connection);
    objects.textureSource = std::move(textures);
    objects.shaderSource = std::move(shaders);
    objects.itemdef = itemdef;
    objects.nodedef = nodedef;
    m_game.setWorldObjects(std::move(objects));
    made->notifyLoadingProgress(5, "start connect server %s...", host.c_str());
    made->connect(host, false);
    m_game.setState(VxAppGame::STATE_CONNECTING);
    ClientNet::getInstance()->connectServer(host.c_str(), port);
}

void VxGameAccountHost::clientClear(bool logout)
{
    postNotification("game.ui.hide", std::string("loading_bar_scene"));
    e2d::UserDefault::getInstance()->setBoolForKey("GAME_LOGIN_STASION", false);
    m_game.setState(VxAppGame::STATE_IDLE);
    setLogoutFlag(logout);
    m_game.m_showPreview = false;
    clientPacketMgr::getInstance()->clearPacket();
    VxChatMgr::getInstance()->clearAllChatInfo();
    postNotification("game.ui.clear.showmessage");
    pauseAll();
    VxUIMgr::getInstance()->releaseAllUI();
    if (logout) {
        if (Client::s_instance)
            Client::s_instance->sendLogout();
        setInWorld(false);
        show("login");
    }
    ClientNet::getInstance()->doClose();
    m_game.clear();
}

void VxGameAccountHost::recoverUIBtnState()
{
    postNotification("game.ui.hide", std::string("network_bad"));
    postNotification("TOCLIENT_INIT_LEGACY");
    postNotification("game.ui.synthesis.enable");
    postNotification("TOCLIENT_CREATE_ROLE_RESULT");
}

void VxGameAccountHost::onConnectFailed()
{
    recoverUIBtnState();
    m_game.setState(VxAppGame::STATE_IDLE);
    if (isInWorld()) {
        if (!screenShowing("connect_fail_notice"))
            show("connect_fail_notice");
    } else if (!getLogoutFlag() && !screenShowing("connect_fail_continue")) {
        setInWorld(false);
        if (screenShowing("loading_bar_scene")) {
            show("login");
            postNotification("game.ui.showmessage", std::string(getStrData("login_fail_relogin")));
        } else {
            show("connect_fail_continue");
        }
    }
    setLogoutFlag(false);
}

void VxGameAccountHost::onExceptClosed()
{
    recoverUIBtnState();
    if (isInWorld() && !screenShowing("connect_fail_notice")) {
        postNotification("game.ui.hide.all", std::string());
        show("connect_fail_notice");
    } else {
        setInWorld(false);
        if (getLogoutFlag()) {
            setLogoutFlag(false);
        } else if (screenShowing("loading_bar_scene")) {
            show("login");
            postNotification("game.ui.showmessage", std::string(getStrData("login_fail_relogin")));
        } else {
            show("connect_fail_continue");
        }
    }
    m_game.setState(VxAppGame::STATE_IDLE);
}

void VxGameAccountHost::onClosed()
{
    if (screenShowing("connect_fail_continue"))
        return;
    recoverUIBtnState();
    m_game.setState(VxAppGame::STATE_IDLE);
    setInWorld(false);
    if (!screenShowing("login"))
        show("login");
    postNotification("game.ui.showmessage", std::string(getStrData("connect close")));
}

// ----- state the controller keeps ----------------------------------------------------

void VxGameAccountHost::setConnectionState(int state)
{
    m_game.setState(state);
}

int VxGameAccountHost::getConnectionState() const
{
    return m_game.getState();
}

bool VxGameAccountHost::isInWorld() const
{
    return m_game.m_inWorld;
}

void VxGameAccountHost::setInWorld(bool inWorld)
{
    m_game.m_inWorld = inWorld;
}

bool VxGameAccountHost::getShowStartAni() const
{
    return m_game.getShowStartAni();
}

void VxGameAccountHost::setShowStartAni(bool show)
{
    m_game.setShowStartAni(show);
}

bool VxGameAccountHost::getAllowEnterGame() const
{
    return m_game.getAllowEnterGame();
}

void VxGameAccountHost::setAllowEnterGame(bool allow)
{
    m_game.setAllowEnterGame(allow);
}

bool VxGameAccountHost::getShowSystemNotice() const
{
    return m_game.getShowSystemNotice();
}

void VxGameAccountHost::setShowSystemNotice(bool show)
{
    m_game.setShowSystemNotice(show);
}

const std::vector<Json::Value>& VxGameAccountHost::getServerList() const
{
    return m_game.getServerList();
}

void VxGameAccountHost::setServerList(std::vector<Json::Value> entries)
{
    m_game.setServerList(entries);
}

const Json::Value& VxGameAccountHost::getJsonValueList() const
{
    return m_game.getJsonValueList();
}

void VxGameAccountHost::setJsonValueList(Json::Value document)
{
    m_game.setJsonValueList(document);
}

const std::string& VxGameAccountHost::getGameCurVersion() const
{
    const_cast<VxGameAccountHost*>(this)->m_version = m_game.getGameCurVersion();
    return m_version;
}

void VxGameAccountHost::setGameCurVersion(const std::string& version)
{
    m_game.setGameCurVersion(version);
}

bool VxGameAccountHost::hasSoundManager() const
{
    return m_game.getSoundManager() != nullptr;
}

void VxGameAccountHost::playSound(const std::string& name, bool loop, float volume)
{
    if (ISoundManager* sound = m_game.getSoundManager())
        sound->playSound(name, loop, volume);
}

void VxGameAccountHost::stopSoundByName(const std::string& name)
{
    if (ISoundManager* sound = m_game.getSoundManager())
        sound->stopSoundByName(name);
}

void VxGameAccountHost::pauseAll()
{
    if (ISoundManager* sound = m_game.getSoundManager())
        sound->pauseAll();
}

void VxGameAccountHost::resumeAll()
{
    if (ISoundManager* sound = m_game.getSoundManager())
        sound->resumeAll();
}

bool VxGameAccountHost::isHaveSpecialChar(const std::string& text)
{
    return m_game.isHaveSpecialChar(text);
}

std::shared_ptr<e2d::Texture> VxGameAccountHost::getScreenShotTexture(std::vector<unsigned char>& png)
{
    std::vector<unsigned char> small;
    return m_game.getScreenShotTexture(png, small, false);
}

// ----- ClientHost -----------------------------------------------------------------------

void VxGameAccountHost::runNextFrame(std::function<void()> task)
{
    // The queue is drained at the start of a frame, before the network update.
    e2d::GlThreadQueue::instance().post(std::move(task));
}

bool VxGameAccountHost::getMinimapOnOff() const
{
    return m_game.getMinimapOnOff();
}

bool VxGameAccountHost::getMapUpdateOnOff() const
{
    return m_game.getMapUpdateOnOff();
}

void VxGameAccountHost::initCameraMode()
{
    m_game.initCameraMode();
}

std::string VxGameAccountHost::getUserFolder() const
{
    return e2d::FileUtils::getInstance()->getWritablePath() + "data";
}
