#pragma once
// ClientWorldAdapter: the world client as the game controller drives it. It owns the Client
// of one connection and answers the controller's narrow interfaces (VxWorldInterfaces.h)
// from it: the frame, the content check, events, the local inventory, views of the
// environment, the local player and the client map, and the engine objects and senders of
// the playing step. Deleting the adapter deletes the Client.
//
// The map view is the client map's: the background brightness it sees from the camera, its
// draw list, its post effects and the camera of the frame.
//
// Threads: GL thread only.
#include <memory>
#include <string>

#include "world/VxWorldInterfaces.h"

class Client;
class ClientHost;
class IWritableShaderSource;
class IWritableTextureSource;
class ISoundManager;
class MtEventManager;
struct MapDrawControl;

class ClientWorldAdapter final : public VxWorldClient {
public:
    // The world client of a new connection: the account's login id is the player's name and
    // its login token the password; the stores, sources and services belong to the caller,
    // and the host is the game controller.
    static std::unique_ptr<ClientWorldAdapter> make(irr::IrrlichtDevice* device, const std::string& name,
                                                    const std::string& password, MapDrawControl& control,
                                                    IWritableTextureSource* tsrc, IWritableShaderSource* shsrc,
                                                    CItemDefManager* itemdef, IWritableNodeDefManager* nodedef,
                                                    ISoundManager* sound, MtEventManager* event, ClientHost* host);
    explicit ClientWorldAdapter(std::unique_ptr<Client> client);
    ~ClientWorldAdapter() override;
    ClientWorldAdapter(const ClientWorldAdapter&) = delete;
    ClientWorldAdapter& operator=(const ClientWorldAdapter&) = delete;

    Client& client() { return *m_client; }

    void step(float dtime) override;
    VxEnvironmentView* getEnv() override;
    VxClientMapView* getClientMap() override;
    IGameDef* getGameDef() override;
    bool hasMediaDownloader() const override;
    bool itemdefReceived() const override;
    bool nodedefReceived() const override;
    void afterContentReceived(irr::IrrlichtDevice* device) override;
    bool playerInfoReceived() const override;
    ClientEvent getClientEvent() override;
    void handleParticleEvent(const ClientEvent& event) override;
    void sendLogout() override;
    bool getLocalInventoryUpdated() override;
    void getLocalInventory(Inventory& dst) override;
    u16 getPlayerItem() const override;
    bool checkLocalPrivilege(const std::string& privilege) override;
    void interact(u8 action, const PointedThing& pointed, int useTimeMs) override;
    void sendLeadFinish(int leadid) override;
    void stepParticles(float dtime) override;
    void stepParticleSystem(float dtime) override;

    void connect(const std::string& address) override;
    void notifyLoadingProgress(int step, const std::string& text) override;
    void stop() override;

    ClientEnvironment* getEngineEnv() override;
    ClientMap* getEngineMap() override;
    LocalPlayer* getEnginePlayer() override;
    ParticleManager* getParticleManager() override;
    ClientActiveObject* getSelectedActiveObject(float maxD, v3f from, irr::core::line3d<float> shootline) override;
    void setCrack(int level, v3s16 pos) override;
    void setHighlighted(v3s16 pos, bool show) override;
    void removeNode(v3s16 pos) override;
    bool predictNodePlacement(const ItemDefinition& definition, v3s16 nodePos, v3s16 neighbourPos) override;
    void setPlayerControl(PlayerControl& control) override;

private:
    class PlayerView;
    class EnvView;
    class MapView;

    std::unique_ptr<Client> m_client;
    std::unique_ptr<PlayerView> m_player;
    std::unique_ptr<EnvView> m_env;
    std::unique_ptr<MapView> m_map;
};
