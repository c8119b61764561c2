/*
 * Gives the account code one adapter to the game controller, forwarding nearly every call straight
 * to it. A static initialiser registers forController, which builds the adapter on first demand
 * and replaces it when the controller changes. Connection state, flags and server list are kept by
 * the controller, not here.
 */
#include "VxGameAccountHost.h"

#include "app/VxAppGame.h"

#include "ISoundManager.h"

namespace {

// Kept for the process (reachable, never freed at exit).
VxGameAccountHost* g_host = nullptr;
// The controller g_host was built for. It is compared but not dereferenced, since that controller
// may already be gone.
VxAppGame* g_hostGame = nullptr;

// Set at start-up like the screens' registrations: from then on VxAccountHost::get() answers
// with this side whenever a controller exists.
const bool g_sideSet = (VxAccountHost::setControllerSide([]() -> VxAccountHost* {
                            // Runs during static initialisation, when no controller need exist;
                            // the lambda looks it up at each request. The comma expression yields
                            // true, giving the call a variable to initialise.
                            return VxGameAccountHost::forController();
                        }),
                        true);

} // namespace

VxGameAccountHost::VxGameAccountHost(VxAppGame& game) : m_game(game) {}

VxGameAccountHost::~VxGameAccountHost() = default;

VxGameAccountHost* VxGameAccountHost::forController()
{
    VxAppGame* game = VxAppGame::s_instance;
    // With a host built for controller A, a call while s_instance is null deletes it and returns
    // null; a call after B is set deletes it and builds one for B. Pointers returned earlier then
    // dangle, so callers should ask again and not keep them.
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

void VxGameAccountHost::connectServer(const std::string& host, int port, const std::string& accid,
                                      const std::string& token)
{
    m_game.connectServer(host.c_str(), port, accid.c_str(), token.c_str());
}

void VxGameAccountHost::clientClear(bool logout)
{
    m_game.clientClear(logout);
}

void VxGameAccountHost::recoverUIBtnState()
{
    m_game.recoverUIBtnState();
}

bool VxGameAccountHost::getLogoutFlag() const
{
    return m_game.isLeaving();
}

void VxGameAccountHost::setLogoutFlag(bool logout)
{
    m_game.setLeaving(logout);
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
    // Reads the controller's field directly, as setInWorld writes it, with no accessor between.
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
    // Refreshes the member so that a reference can be returned from a const method. A later call
    // overwrites it, so copy the string to keep an older value.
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
    // Sound requests are dropped while the controller has no sound manager, which hasSoundManager
    // reports beforehand; the manager is looked up anew for each call.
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
    // Receives the controller's second image buffer, which this interface does not pass on and
    // which is discarded on return.
    std::vector<unsigned char> small;
    return m_game.getScreenShotTexture(png, small, false);
}
