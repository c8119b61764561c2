// Outside bytes through the world client's receive path: the input is a stream of frames
// as the server sends them ([length, BE32, whole frame][command, BE16][message]); each
// frame goes through Client::ProcessDataEx, the packet registry and the listeners to the
// handlers, and the client steps after each one. A fresh client takes every input. No
// handler may crash, hang or leak on any message, in any order.
//
// What the client sends goes to a sink on 127.0.0.1 that reads and drops it, so that the
// connection writes and frees every frame (the client closes the connection when it goes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "ClientParts.h"
#include "Loopback.h"
#include "Settings.h"
#include "app/VxDefaultSettings.h"
#include "net/clientPacketMgr.h"
#include "app/core/VxNotificationCenter.h"
#include "net/ClientNet.h"
#include "services/UserDefault.h"
#include "social/store/VxChatMgr.h"
#include "world/Client.h"

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// Accepts connections one after the other and drops whatever they carry.
struct Sink {
    vxtest::LoopbackListener listener;
    Sink()
    {
        std::thread([fd = listener.fd()] {
            for (;;) {
                const int client = ::accept(fd, nullptr, nullptr);
                if (client < 0)
                    continue;
                char buffer[65536];
                while (::recv(client, buffer, sizeof(buffer), 0) > 0) {
                }
                ::close(client);
            }
        }).detach();
    }
};

struct Fixture {
    irr::IrrlichtDevice* device = nullptr;
    std::string folder;
    Sink sink;
    bool connected = false;

    Fixture()
    {
        char pattern[] = "/tmp/vxfuzz-world-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        set_default_settings(g_settings);
        g_settings->set("enable_local_map_saving", "false");
        // No request leaves the machine: announced remote media servers are not asked.
        g_settings->set("enable_remote_media_server", "false");
        e2d::UserDefault::setDirectory(folder);
        irr::SIrrlichtCreationParameters params;
        params.DriverType = irr::video::EDT_NULL;
        params.LoggingLevel = irr::ELL_NONE;
        device = irr::createDeviceEx(params);
        addObserver("net.connected", [this](void*) { connected = true; }, this);
    }

    void connect()
    {
        ClientNet* net = ClientNet::getInstance();
        connected = false;
        net->connectServer("127.0.0.1", sink.listener.port());
        for (int i = 0; i < 100000 && !connected; ++i)
            net->update(0);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture* fixture = new Fixture();
    if (size > (1u << 20))
        return 0;

    vxtest::ClientParts parts(fixture->folder, fixture->device);
    fixture->connect();
    {
        std::unique_ptr<Client> owned = parts.makeClient("fuzz", "token");
        Client& client = *owned;
        size_t at = 0;
        while (size - at >= 6) {
            const uint32_t length = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                                    (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]);
            const size_t take = length < 6 || length > size - at ? size - at : length;
            NetFrame frame(reinterpret_cast<const char*>(data + at), take);
            at += take;
            client.ProcessDataEx(&frame);
            client.step(0.05f);
            // The content check of the game controller, once.
            if (client.getState() == 2 && !client.getMediaDownloader() && client.itemdefReceived() &&
                client.nodedefReceived())
                client.afterContentReceived(fixture->device);
        }
        client.getLocalInventoryUpdated();
        while (client.getClientEvent().type != CE_NONE) {
        }
    }
    // A refusal's deferred leave is dropped with the client; the chat store starts afresh.
    clientPacketMgr::getInstance()->clearPacket();
    VxChatMgr::destroyInstance();
    return 0;
}
