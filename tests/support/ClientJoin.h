#pragma once
// ClientJoin: the world client joining a world without the game controller, for tests that
// draw it on a device of their own (JoinHarness runs the real controller on a null view).
// It builds what the controller hands the world client (a null Irrlicht device unless given
// one, definition stores, texture and shader sources, a RecordingHost), connects the
// process-wide ClientNet, and plays the controller's frame: the tasks deferred to this
// frame, the network update, Client::step, the texture and item-visual queues of other
// threads, and the content check that calls afterContentReceived once both definition sets
// and every medium are in. Playing means: the client is in state 3 and the first PLAYERINFO
// has arrived.
#include <memory>
#include <string>

#include "ClientParts.h"

namespace vxtest {

class ClientJoin {
public:
    // userFolder holds the map-block cache and the media cache; without a device a null
    // one is made (a drawing device: the world client's map and meshes live on it).
    explicit ClientJoin(const std::string& userFolder, irr::IrrlichtDevice* device = nullptr);
    ~ClientJoin();
    ClientJoin(const ClientJoin&) = delete;
    ClientJoin& operator=(const ClientJoin&) = delete;

    // Makes the client and starts the connection; false for an empty host or port 0.
    bool connect(const std::string& host, int port, const std::string& name, const std::string& token);
    // One frame of `dt` seconds.
    void frame(float dt);
    // Frames of `dt` (with a short pause between them) until playing or `timeoutMs` ran out.
    bool runUntilPlaying(float dt, int timeoutMs);

    bool playing() const;
    // The controller's own states: 0 idle, 2 connecting, 3 connected, 4 loading, 7 playing.
    int controllerState() const { return m_state; }
    Client* client() const { return m_client.get(); }
    RecordingHost& host() { return m_parts.host; }
    ClientParts& parts() { return m_parts; }
    // Leaves the world (the client is deleted).
    void leave();

private:
    ClientParts m_parts;
    std::unique_ptr<Client> m_client;
    int m_state = 0;
    bool m_contentDone = false;
};

} // namespace vxtest
