#pragma once
// What the game controller hands a world client, made the way the controller makes it:
// a null Irrlicht device (or the caller's), the item and node definition stores, the
// texture and shader sources, a silent sound manager that records what it is asked to play,
// the event bus, the draw control and a RecordingHost for the controller's side.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "ClientMap.h"
#include "EventManager.h"
#include "InventoryAction.h"
#include "ISoundManager.h"
#include "RecordingHost.h"
#include "ShaderSource.h"
#include "TextureSource.h"

namespace irr {
class IrrlichtDevice;
}

namespace vxtest {

// A sound manager that plays nothing and records what it was asked to play, where, and
// what it was asked to stop. Sound ids are 1, 2, 3, ... in the order asked; a sound
// "exists" until it is stopped or ended().
struct RecordingSoundManager : DummySoundManager {
    struct Played {
        std::string name;
        bool loop;
        float volume;
        bool positioned = false;
        v3f pos;
    };
    using DummySoundManager::playSound;
    using DummySoundManager::playSoundAt;
    int playSound(const std::string& name, bool loop, float volume) override
    {
        played.push_back(Played{name, loop, volume, false, v3f()});
        return static_cast<int>(played.size());
    }
    int playSoundAt(const std::string& name, bool loop, float volume, v3f pos) override
    {
        played.push_back(Played{name, loop, volume, true, pos});
        return static_cast<int>(played.size());
    }
    void stopSound(int sound) override
    {
        stopped.push_back(sound);
        ended(sound);
    }
    bool soundExists(int sound) override
    {
        return sound >= 1 && sound <= static_cast<int>(played.size()) && endedIds.count(sound) == 0;
    }
    // The sound has finished playing by itself.
    void ended(int sound) { endedIds.insert(sound); }
    std::vector<Played> played;
    std::vector<int> stopped;
    std::set<int> endedIds;
};

// A move of `count` items between two slots of the player's bag ("main"), as the bag screen
// makes it; the caller hands it to the client, which takes it over.
IMoveAction* bagMove(u16 count, s16 from, s16 to);

struct ClientParts {
    // userFolder holds the map-block and media caches; without a device one is made.
    explicit ClientParts(const std::string& userFolder, irr::IrrlichtDevice* device = nullptr);
    ~ClientParts();
    ClientParts(const ClientParts&) = delete;
    ClientParts& operator=(const ClientParts&) = delete;

    // A client built on these parts, with the host as its controller.
    std::unique_ptr<Client> makeClient(const std::string& name, const std::string& token);

    irr::IrrlichtDevice* device = nullptr;
    MapDrawControl drawControl;
    CItemDefManager itemdef;
    CNodeDefManager nodedef;
    std::unique_ptr<TextureSource> tsrc;
    std::unique_ptr<ShaderSource> shsrc;
    RecordingSoundManager sound;
    EventManager events;
    RecordingHost host;

private:
    bool m_ownDevice = false;
};

} // namespace vxtest
