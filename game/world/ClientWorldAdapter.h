#pragma once
// ClientWorldAdapter: the world client as the game controller drives it. It owns the Client
// of one connection and answers the controller's narrow interfaces (app/VxWorldInterfaces.h)
// from it: the frame, the content check, events, the local inventory, and views of the
// environment, the local player and the client map. Deleting the adapter deletes the Client.
//
// The map view is the client map's: the background brightness it sees from the camera, its
// draw list, its post effects and the camera of the frame.
//
// Threads: GL thread only.
#include <memory>

#include "world/VxWorldInterfaces.h"

class Client;

class ClientWorldAdapter final : public VxWorldClient {
public:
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
    void interact(u8 action, const PointedThing& pointed) override;
    void sendLeadFinish(int leadid) override;
    void stepParticles(float dtime) override;
    void stepParticleSystem(float dtime) override;

private:
    class PlayerView;
    class EnvView;
    class MapView;

    std::unique_ptr<Client> m_client;
    std::unique_ptr<PlayerView> m_player;
    std::unique_ptr<EnvView> m_env;
    std::unique_ptr<MapView> m_map;
};
