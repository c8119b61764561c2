/*
 * Forwards the controller's calls to one owned Client, mostly unchanged, and converts where the
 * two sides differ: particle events are repacked, the selected slot is narrowed to 16 bits and
 * progress text goes through a format string. The environment, player and map are reached through
 * three small view objects that keep references and no copied state, so a value is read from the
 * engine at the moment of the call. Since the views refer to the Client, and one of them to
 * another view, they are built after what they refer to and released before it.
 */
#include "world/ClientWorldAdapter.h"

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "Inventory.h"
#include "LocalPlayer.h"
#include "ParticleManager.h"
#include "world/Client.h"
#include "world/ClientPlacement.h"

#include <algorithm>

// Looks the player up again on each call instead of keeping a pointer, so a player created or
// replaced after the adapter was built is still found. The overrides dereference the result
// directly and therefore need a player to exist; EnvView::getLocalPlayer tests for that before it
// hands this view out.
class ClientWorldAdapter::PlayerView final : public VxLocalPlayerView {
public:
    explicit PlayerView(Client& client) : m_client(client) {}
    LocalPlayer* player() const { return m_client.getLocalPlayer(); }

    v3f getPosition() const override { return player()->getPosition(); }
    float getYaw() const override { return player()->getYaw(); }
    float getPitch() const override { return player()->getPitch(); }
    v3s16 getStandingNodePos() const override { return player()->getStandingNodePos(); }
    bool hasAvatar() const override { return player()->avatar != nullptr; }
    // The avatar object follows the player's flag.
    void setAvatarVisible(bool visible) override { player()->avatarShown = visible; }
    u16 getHP() const override { return player()->hp; }
    // Both values are overwritten together, so a second hurt restarts a tilt that is still running
    // and does not add to it.
    void setHurtTilt(float timer, float strength) override
    {
        player()->hurt_tilt_timer = timer;
        player()->hurt_tilt_strength = strength;
    }
    void setMovementPause(bool paused) override { player()->movementPause = paused; }

private:
    Client& m_client;
};

// Borrows the adapter's PlayerView as well as the Client, so both must outlive it.
class ClientWorldAdapter::EnvView final : public VxEnvironmentView {
public:
    EnvView(Client& client, PlayerView& player) : m_client(client), m_player(player) {}

    u32 getDayNightRatio() const override { return m_client.getEnv().getDayNightRatio(); }
    float getTimeOfDayF() const override { return m_client.getEnv().getTimeOfDayF(); }
    // The view object exists as long as the adapter, so its address alone says nothing about a
    // player. The test is made at the time of the call: ask again rather than keep the pointer
    // across a change of player.
    VxLocalPlayerView* getLocalPlayer() override { return m_player.player() ? &m_player : nullptr; }
    void setDayNightRatioOverride(bool enable, u32 ratio) override
    {
        m_client.getEnv().setDayNightRatioOverride(enable, ratio);
    }

private:
    Client& m_client;
    PlayerView& m_player;
};

// The client map comes as a reference, so unlike the player view there is no null case to test
// before a call.
class ClientWorldAdapter::MapView final : public VxClientMapView {
public:
    explicit MapView(Client& client) : m_client(client) {}

    int getBackgroundBrightness(float maxDistance, u32 dayNightRatio, int oldBrightness, bool* sunlightSeen) override
    {
        return m_client.getClientMap().getBackgroundBrightness(maxDistance, dayNightRatio, oldBrightness,
                                                               sunlightSeen);
    }
    void updateDrawList(irr::video::IVideoDriver* driver) override { m_client.getClientMap().updateDrawList(driver); }
    void renderPostFx(int cameraMode) override { m_client.getClientMap().renderPostFx(cameraMode); }
    MapNode getNodeNoEx(v3s16 pos) override { return m_client.getClientMap().getNodeNoEx(pos); }
    void updateCamera(v3f position, v3f direction, float fov, v3s16 offset) override
    {
        m_client.getClientMap().updateCamera(position, direction, fov, offset);
    }

private:
    Client& m_client;
};

std::unique_ptr<ClientWorldAdapter> ClientWorldAdapter::make(irr::IrrlichtDevice* device, const std::string& name,
                                                             const std::string& password, MapDrawControl& control,
                                                             IWritableTextureSource* tsrc, IWritableShaderSource* shsrc,
                                                             CItemDefManager* itemdef, IWritableNodeDefManager* nodedef,
                                                             ISoundManager* sound, MtEventManager* event,
                                                             ClientHost* host)
{
    return std::make_unique<ClientWorldAdapter>(std::make_unique<Client>(
        device, name.c_str(), password, control, tsrc, shsrc, itemdef, nodedef, sound, event, false, host));
}

// Members are initialised in the order the class declares them: client, player, environment, map.
// Each view dereferences a member set before it, so changing that order in the class would bind
// references through empty pointers. The argument must not be null, and it is empty once moved,
// which is why the views read m_client.
ClientWorldAdapter::ClientWorldAdapter(std::unique_ptr<Client> client)
    : m_client(std::move(client)), m_player(std::make_unique<PlayerView>(*m_client)),
      m_env(std::make_unique<EnvView>(*m_client, *m_player)), m_map(std::make_unique<MapView>(*m_client))
{
}

// Defined here because deleting the forward-declared Client and the nested views needs their full
// definitions.
ClientWorldAdapter::~ClientWorldAdapter()
{
    // The views go with the client they read.
    m_map.reset();
    m_env.reset();
    // Released after the environment view, which holds a reference to it.
    m_player.reset();
    m_client.reset();
}

void ClientWorldAdapter::step(float dtime)
{
    m_client->step(dtime);
}

VxEnvironmentView* ClientWorldAdapter::getEnv()
{
    return m_env.get();
}

VxClientMapView* ClientWorldAdapter::getClientMap()
{
    return m_map.get();
}

// The conversion to IGameDef* needs the full Client class. The pointer is borrowed and ends with
// the adapter.
IGameDef* ClientWorldAdapter::getGameDef()
{
    return m_client.get();
}

bool ClientWorldAdapter::hasMediaDownloader() const
{
    return m_client->getMediaDownloader() != nullptr;
}

bool ClientWorldAdapter::itemdefReceived() const
{
    return m_client->itemdefReceived();
}

bool ClientWorldAdapter::nodedefReceived() const
{
    return m_client->nodedefReceived();
}

void ClientWorldAdapter::afterContentReceived(irr::IrrlichtDevice* device)
{
    m_client->afterContentReceived(device);
}

bool ClientWorldAdapter::playerInfoReceived() const
{
    return m_client->playerInfoReceived();
}

ClientEvent ClientWorldAdapter::getClientEvent()
{
    return m_client->getClientEvent();
}

void ClientWorldAdapter::handleParticleEvent(const ClientEvent& event)
{
    ParticleManager* particles = m_client->getParticleManager();
    if (!particles)
        return;
    ParticleEvent particle = event.particle;
    particle.type = event.type;
    if (event.type == CE_DELETE_PARTICLESPAWNER)
        particle.id = event.id;
    particles->handleParticleEvent(particle);
}

void ClientWorldAdapter::sendLogout()
{
    m_client->sendLogout();
}

bool ClientWorldAdapter::getLocalInventoryUpdated()
{
    return m_client->getLocalInventoryUpdated();
}

void ClientWorldAdapter::getLocalInventory(Inventory& dst)
{
    m_client->getLocalInventory(dst);
}

// A caller that tests for "no slot" has to compare with 65535, as a negative value cannot come
// back.
u16 ClientWorldAdapter::getPlayerItem() const
{
    // -1 (no slot selected) reads as 65535.
    return static_cast<u16>(m_client->getPlayerItem());
}

bool ClientWorldAdapter::checkLocalPrivilege(const std::string& privilege)
{
    return m_client->checkLocalPrivilege(privilege);
}

void ClientWorldAdapter::interact(u8 action, const PointedThing& pointed, int useTimeMs)
{
    m_client->interact(action, pointed, useTimeMs);
}

void ClientWorldAdapter::sendLeadFinish(int leadid)
{
    m_client->sendLeadFinish(leadid);
}

void ClientWorldAdapter::stepParticles(float dtime)
{
    if (ParticleManager* particles = m_client->getParticleManager())
        particles->step(dtime);
}

void ClientWorldAdapter::stepParticleSystem(float)
{
    // The particle manager's effects step with the world camera, which comes with the world
    // view's camera.
}

// ---- Joining and ending the connection ----

void ClientWorldAdapter::connect(const std::string& address)
{
    m_client->connect(address, false);
}

void ClientWorldAdapter::notifyLoadingProgress(int step, const std::string& text)
{
    // The text is passed as an argument and not as the format, so a percent sign in it, as in "50%
    // done", is shown and not read as a conversion.
    m_client->notifyLoadingProgress(step, "%s", text.c_str());
}

void ClientWorldAdapter::stop()
{
    m_client->Stop();
}

// ---- The playing step ----

ClientEnvironment* ClientWorldAdapter::getEngineEnv()
{
    // The address of a reference, so not null, unlike the player and the particle manager below,
    // which callers must test. The Client keeps ownership of the object.
    return &m_client->getEnv();
}

ClientMap* ClientWorldAdapter::getEngineMap()
{
    return &m_client->getClientMap();
}

LocalPlayer* ClientWorldAdapter::getEnginePlayer()
{
    return m_client->getLocalPlayer();
}

ParticleManager* ClientWorldAdapter::getParticleManager()
{
    return m_client->getParticleManager();
}

ClientActiveObject* ClientWorldAdapter::getSelectedActiveObject(float maxD, v3f from,
                                                                irr::core::line3d<float> shootline)
{
    return m_client->getSelectedActiveObject(maxD, from, shootline);
}

void ClientWorldAdapter::setCrack(int level, v3s16 pos)
{
    m_client->setCrack(level, pos);
}

void ClientWorldAdapter::setHighlighted(v3s16 pos, bool show)
{
    m_client->setHighlighted(pos, show);
}

void ClientWorldAdapter::removeNode(v3s16 pos)
{
    m_client->removeNode(pos);
}

bool ClientWorldAdapter::predictNodePlacement(const ItemDefinition& definition, v3s16 nodePos, v3s16 neighbourPos)
{
    return nodePlacementPredictionEx(*m_client, definition, nodePos, neighbourPos);
}

void ClientWorldAdapter::setPlayerControl(PlayerControl& control)
{
    m_client->setPlayerControl(control);
}
