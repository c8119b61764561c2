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

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "ClientMap.h"
#include "EventManager.h"
#include "ISoundManager.h"
#include "RecordingHost.h"
#include "Settings.h"
#include "ShaderSource.h"
#include "TextureSource.h"
#include "app/VxDefaultSettings.h"
#include "net/clientPacketMgr.h"
#include "app/VxNotificationCenter.h"
#include "net/ClientNet.h"
#include "services/UserDefault.h"
#include "world/Client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

// Accepts connections one after the other and drops whatever they carry.
struct Sink {
    int listenFd = -1;
    int port = 0;
    Sink()
    {
        listenFd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(listenFd, 16);
        socklen_t len = sizeof(addr);
        ::getsockname(listenFd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        std::thread([fd = listenFd] {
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
    vxtest::RecordingHost host;
    Sink sink;
    bool connected = false;

    Fixture()
    {
        char pattern[] = "/tmp/vxfuzz-world-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        set_default_settings(g_settings);
        g_settings->set("enable_local_map_saving", "false");
        e2d::UserDefault::setDirectory(folder);
        host.userFolder = folder;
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
        net->connectServer("127.0.0.1", sink.port);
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

    CItemDefManager itemdef;
    CNodeDefManager nodedef;
    TextureSource tsrc(fixture->device);
    ShaderSource shsrc(fixture->device);
    DummySoundManager sound;
    EventManager events;
    MapDrawControl control;
    fixture->connect();
    {
        Client client(fixture->device, "fuzz", "token", control, &tsrc, &shsrc, &itemdef, &nodedef, &sound, &events,
                      false, &fixture->host);
        size_t at = 0;
        while (size - at >= 6) {
            const uint32_t length = (uint32_t(data[at]) << 24) | (uint32_t(data[at + 1]) << 16) |
                                    (uint32_t(data[at + 2]) << 8) | uint32_t(data[at + 3]);
            const size_t take = length < 6 || length > size - at ? size - at : length;
            std::vector<char> frame(reinterpret_cast<const char*>(data + at), reinterpret_cast<const char*>(data + at + take));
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
    // A refusal's deferred leave finds no client any more.
    fixture->host.nextFrame.clear();
    fixture->host.calls.clear();
    clientPacketMgr::getInstance()->clearPacket();
    return 0;
}
