// Outside bytes through the world client's receive path: the input is a stream of frames
// as the server sends them ([length, BE32, whole frame][command, BE16][message]); each
// frame goes through Client::ProcessDataEx, the packet registry and the listeners to the
// handlers, and the client steps after each one. A fresh client takes every input. No
// handler may crash, hang or leak on any message, in any order.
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
#include "services/UserDefault.h"
#include "world/Client.h"

namespace {

struct Fixture {
    irr::IrrlichtDevice* device = nullptr;
    std::string folder;
    vxtest::RecordingHost host;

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
