#pragma once
// A small world for the camera and the local player: the game definition of the view tests
// with media meshes by name (the game's hand models), local privileges and an event bus, a
// client map of air blocks in a client environment, the local player in it, and a camera.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <irrlicht.h>

#include "Camera.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "EventManager.h"
#include "LocalPlayer.h"
#include "ViewGameDef.h"

namespace vxtest {

class CameraGameDef : public ViewGameDef {
public:
    explicit CameraGameDef(irr::IrrlichtDevice* device);
    // The game's own models, by media name, as the world client keeps them.
    void addGameModels();
    irr::scene::IAnimatedMesh* getMesh(const std::string& name) override;
    bool checkLocalPrivilege(const std::string& privilege) override { return privileges.count(privilege) > 0; }
    MtEventManager* getEventManager() override { return &events; }

    std::map<std::string, std::vector<unsigned char>> meshFiles;
    std::set<std::string> privileges;
    EventManager events;
};

struct CameraWorld {
    // On the device given (a drawing one for pictures), else a null one.
    explicit CameraWorld(irr::IrrlichtDevice* device = nullptr);
    ~CameraWorld();

    // Air blocks over [from, to] (block positions), with full sunlight.
    void blocks(v3s16 from, v3s16 to);
    void fill(v3s16 from, v3s16 to, content_t c, u8 mask = 0);
    // One camera frame for the player.
    void update(float dtime = 1.0f / 30);

    irr::IrrlichtDevice* device;
    bool ownDevice;
    std::unique_ptr<CameraGameDef> gamedef;
    content_t stone = 0, water = 0, ladder = 0, spikes = 0;
    MapDrawControl control;
    ClientMap* map = nullptr;
    std::unique_ptr<ClientEnvironment> env;
    LocalPlayer* player = nullptr;
    std::unique_ptr<Camera> camera;
};

} // namespace vxtest
