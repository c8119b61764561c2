/*
 * Takes a world client from connection to play through m_state: connect() sets 2, the
 * "net.connected" notification 3, and frame() 4 and then 7 once the content is in. A failed or
 * closed connection sets it back to 0 but keeps the client.
 */
#include "ClientJoin.h"

#include "ScriptedServer.h"

#include <chrono>

#include "app/core/VxNotificationCenter.h"
#include "net/ClientNet.h"
#include "world/Client.h"
#include "world/ClientMediaDownloader.h"

namespace vxtest {

ClientJoin::ClientJoin(const std::string& userFolder, irr::IrrlichtDevice* device) : m_parts(userFolder, device)
{
    // leave() only calls the host; the client itself is dropped here.
    m_parts.host.onClear = [this](bool) {
        m_client.reset();
        m_state = 0;
    };
    addObserver("net.connected", [this](void*) { m_state = 3; }, this);
    addObserver("net.connectfailed", [this](void*) { m_state = 0; }, this);
    addObserver("net.exceptclosed", [this](void*) { m_state = 0; }, this);
}

ClientJoin::~ClientJoin()
{
    // The client goes before m_parts, whose members it was given pointers to. The observers
    // capture this, so they must be removed before the object is gone.
    m_client.reset();
    ClientNet::getInstance()->doClose();
    removeObserver(this);
}

bool ClientJoin::connect(const std::string& host, int port, const std::string& name, const std::string& token)
{
    m_client = m_parts.makeClient(name, token);
    m_contentDone = false;
    m_client->notifyLoadingProgress(5, "start connect server %s...", host.c_str());
    m_client->connect(host, false);
    m_state = 2;
    return ClientNet::getInstance()->connectServer(host.c_str(), port) == 1;
}

void ClientJoin::frame(float dt)
{
    m_parts.host.runFrameTasks();
    ClientNet::getInstance()->update(dt);
    // Tested after the tasks and the network update, since a host clear during either resets
    // m_client.
    if (!m_client)
        return;
    m_client->step(dt);
    m_parts.tsrc->processQueue();
    m_parts.itemdef.processQueue(m_client.get());
    // No return follows, so a client whose content is already in goes from 3 to 7 in one frame.
    if (m_state == 3)
        m_state = 4;
    if (m_state == 4 && !m_contentDone && !m_client->getMediaDownloader() && m_client->itemdefReceived() &&
        m_client->nodedefReceived()) {
        m_contentDone = true;
        m_client->afterContentReceived(m_parts.device);
        m_state = 7;
    }
}

bool ClientJoin::runUntilPlaying(float dt, int timeoutMs)
{
    return waitUntil([this] { return playing(); }, std::chrono::milliseconds(timeoutMs), [this, dt] { frame(dt); });
}

bool ClientJoin::playing() const
{
    return m_client && m_state == 7 && m_client->getState() == 3 && m_client->playerInfoReceived();
}

void ClientJoin::leave()
{
    m_parts.host.clientClear(false);
}

} // namespace vxtest
