#pragma once
// A ClientNet of its own, connected to a scripted server on loopback, counting the
// frames it delivers; for the benchmarks that drive the real socket thread.
#include "ScriptedServer.h"
#include "app/core/VxNotificationCenter.h"
#include "net/ClientNet.h"

#include <cstddef>

struct ConnectedClient
{
    ClientNet net;
    bool connected = false;
    size_t delivered = 0;

    // Connects to `server`; false when no connection came within the failsafe wait.
    bool connect(ScriptedServer& server)
    {
        addObserver("net.connected", [this](void*) { connected = true; }, this);
        addObserver("net.receiverdata", [this](void*) { ++delivered; }, this);
        net.connectServer("127.0.0.1", server.port());
        return waitUntil([this] { return connected; }, kWaitTimeout, [this] { net.update(0); });
    }
    ~ConnectedClient() { removeObserver(this); }
};
