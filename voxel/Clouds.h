#pragma once
// The cloud layer: flat clouds at the cloud height, drifting slowly with time, drawn in a
// square around the camera. The game controller steps and updates it every playing frame;
// it is drawn only while the controller's clouds switch is on.
//
// Threads: main thread.
#include <ISceneNode.h>
#include <SMaterial.h>

#include "irr_v3d.h"

class IRenderSwitches;

class Clouds : public irr::scene::ISceneNode {
public:
    // cloudheight in nodes; 0 takes the setting "cloud_height".
    Clouds(irr::scene::ISceneNode* parent, irr::scene::ISceneManager* mgr, s32 id, u32 seed, s16 cloudheight = 0);

    // The controller's switches (null: always drawn).
    void setSwitches(IRenderSwitches* switches) { m_switches = switches; }
    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<f32>& getBoundingBox() const override { return m_box; }

    void step(float dtime) { m_time += dtime; }
    // The camera's horizontal position (world units) and the clouds' colour.
    void update(v2f camera_p, irr::video::SColorf color);
    void updateCameraOffset(v3s16 camera_offset) { m_camera_offset = camera_offset; }
    float getCloudHeight() const { return m_cloud_y; }
    // Whether the cloud cell (in cells of kCellSize) holds a cloud at the current time.
    bool cellHasCloud(int x, int z) const;
    // How many times render() drew the layer (for tests).
    int renderCount() const { return m_renders; }

    static constexpr float kCellSize = 12.0f * 10.0f;

private:
    irr::core::aabbox3d<f32> m_box;
    irr::video::SMaterial m_material;
    IRenderSwitches* m_switches = nullptr;
    u32 m_seed;
    float m_cloud_y;
    float m_time = 0;
    v2f m_camera_pos;
    v3s16 m_camera_offset;
    irr::video::SColorf m_color{1, 1, 1, 1};
    int m_renders = 0;
};
