#pragma once
// The client's map: the map with the draw control and the camera that the world view
// draws it from. Drawing itself (draw list, post effects, background brightness) is the
// world view's; this least form keeps the camera under its lock and the scene placement
// it was made with.
#include <mutex>
#include "Map.h"

class IGameDef;
namespace irr {
namespace scene {
class ISceneNode;
class ISceneManager;
} // namespace scene
} // namespace irr

// How far and how much the map draws; shared by the game controller and the map.
struct MapDrawControl {
    bool range_all = false;
    float wanted_range = 50;
    float wanted_max_blocks = 0;
    float wanted_min_range = 0;
    u32 blocks_drawn = 0;
    u32 blocks_would_have_drawn = 0;
    float farthest_drawn = 0;
};

class ClientMap : public Map {
public:
    ClientMap(IGameDef* gamedef, MapDrawControl& control, irr::scene::ISceneNode* parent,
              irr::scene::ISceneManager* smgr, s32 id);

    MapDrawControl& getControl() { return m_control; }
    s32 getId() const { return m_id; }
    irr::scene::ISceneNode* getParentNode() const { return m_parent; }
    irr::scene::ISceneManager* getSceneManager() const { return m_smgr; }

    // The camera of the current frame (position in world units, offset in blocks).
    void updateCamera(v3f pos, v3f dir, float fov, v3s16 offset);
    v3f getCameraPosition() const;
    v3s16 getCameraOffset() const;

private:
    MapDrawControl& m_control;
    irr::scene::ISceneNode* m_parent;
    irr::scene::ISceneManager* m_smgr;
    s32 m_id;

    mutable std::mutex m_cameraMutex;
    v3f m_cameraPosition;
    v3f m_cameraDirection{0, 0, 1};
    float m_cameraFov = 1.0f;
    v3s16 m_cameraOffset;
};
