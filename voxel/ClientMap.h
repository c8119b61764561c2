#pragma once
// The client's map: the map of the world client and the scene node that draws its blocks.
//
// Every frame the game controller sets the camera (position, direction, field of view and
// camera offset, under the camera lock) and rebuilds the draw list (updateDrawList): blocks in
// sight get a mesh asked for when they have none (lazily, through the draw host), blocks out
// of sight may lose theirs (MapBlock::checkDeleteMesh). The scene manager then draws the map
// in its solid and transparent passes (renderMap): each drawn mesh is animated, its buffers are
// grouped by their whole material, and each group is drawn under one material change. There
// is no occlusion culling. The controller's switches decide whether the map is drawn at all
// and whether the fake sun and moon light is shown.
//
// Threads: main thread only; the camera values are copied under the camera lock, which the
// controller also takes when it sets them.
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <unordered_map>
#include <vector>

#include <ISceneNode.h>
#include <SMaterial.h>

#include "Map.h"

class IGameDef;
namespace irr {
namespace scene {
class IMeshBuffer;
class ISceneManager;
} // namespace scene
namespace video {
class IVideoDriver;
}
} // namespace irr

// How far and how much the map draws; shared by the game controller and the map.
struct MapDrawControl {
    bool range_all = false;
    // Nodes.
    float wanted_range = 50;
    // 0: no limit.
    float wanted_max_blocks = 0;
    float wanted_min_range = 0;
    // Filled by the draw-list update: blocks drawn, blocks that would have been drawn, the
    // farthest drawn distance in nodes.
    u32 blocks_drawn = 0;
    u32 blocks_would_have_drawn = 0;
    float farthest_drawn = 0;
};

// The game controller's switches that drawing reads.
class IRenderSwitches {
public:
    virtual ~IRenderSwitches() = default;
    virtual bool getMapRenderOnOff() = 0;
    virtual bool getShowLightSceneOnOff() = 0;
    virtual bool getCloudsRenderOnOff() = 0;
    virtual bool getSkyRenderOnOff() = 0;
};

// What the map drawing asks of the world client.
class IMapDrawHost : public IRenderSwitches {
public:
    // Queues a build of the block and its six neighbours.
    virtual void addUpdateMeshTaskWithEdge(v3s16 blockpos, bool ack_to_server, bool urgent) = 0;
    // Puts the block on the list of blocks to rebuild one at a time.
    virtual void addBlockForUpdateMesh(v3s16 blockpos) = 0;
    virtual float getAnimationTime() = 0;
    virtual int getCrackLevel() = 0;
    virtual u32 getDayNightRatio() = 0;
};

// Hash of a block position for the draw list: X + 4096 Y + 2^24 Z.
struct DrawListHash {
    std::size_t operator()(const v3s16& p) const
    {
        return std::size_t(std::int64_t(p.X) + 4096 * std::int64_t(p.Y) + 16777216 * std::int64_t(p.Z));
    }
};

// One material and the buffers drawn with it.
struct MeshBufList {
    irr::video::SMaterial m;
    std::vector<irr::scene::IMeshBuffer*> bufs;
};

struct MeshBufListList {
    std::vector<MeshBufList> lists;
    void clear() { lists.clear(); }
    // The buffer joins the list of its material (the whole material: texture, culling and
    // material type), or a new list starts with a copy of it.
    void add(irr::scene::IMeshBuffer* buf);
};

class ClientMap : public Map, public irr::scene::ISceneNode {
public:
    ClientMap(IGameDef* gamedef, MapDrawControl& control, irr::scene::ISceneNode* parent,
              irr::scene::ISceneManager* smgr, s32 id);
    ~ClientMap() override;

    // The world client (null: no mesh is asked for, nothing animates).
    void setDrawHost(IMapDrawHost* host) { m_host = host; }
    int mapType() const { return 2; }
    MapDrawControl& getControl() { return m_control; }
    s32 getId() const { return m_id; }
    irr::scene::ISceneNode* getParentNode() const { return m_parentNode; }

    // The camera of the current frame (position in world units, field of view in radians,
    // offset in blocks).
    void updateCamera(v3f pos, v3f dir, float fov, v3s16 offset);
    v3f getCameraPosition() const;
    v3f getCameraDirection() const;
    float getCameraFov() const;
    v3s16 getCameraOffset() const;

    void updateDrawList(irr::video::IVideoDriver* driver);
    void renderMap(irr::video::IVideoDriver* driver, s32 pass);
    // 0..255: the brightness of the background seen from the camera up to max_d.
    int getBackgroundBrightness(float max_d, u32 daylight_factor, int oldvalue, bool* sunlight_seen_result);
    // The screen tint of the node the camera is in (camera mode 0: first person).
    void renderPostFx(int cameraMode);

    // ---- ISceneNode ----
    void OnRegisterSceneNode() override;
    void render() override;
    const irr::core::aabbox3d<f32>& getBoundingBox() const override { return m_box; }

    // ---- For the controller's statistics, benchmarks and tests ----
    size_t getDrawListSize() const { return m_drawlist.size(); }
    bool isOnDrawList(v3s16 blockpos) const { return m_drawlist.count(blockpos) != 0; }
    const std::set<v2s16, V2s16Less>& getLastDrawnSectors() const { return m_last_drawn_sectors; }
    // Draw calls (buffers drawn) and material lists of the last frame drawn (its solid and
    // transparent passes).
    u32 getLastDrawCalls() const { return m_lastDrawCalls; }
    u32 getLastListCount() const { return m_lastListCount; }
    // The wall clock of the pass time limit (tests replace it).
    void setClock(std::function<double()> clock) { m_clock = std::move(clock); }

    // Whether a block is in sight from the camera within range (world units); d receives
    // the distance from the camera to the block's centre.
    static bool isBlockInSight(v3s16 blockpos, v3f camera_pos, v3f camera_dir, float camera_fov, float range,
                               float* d);

private:
    MapDrawControl& m_control;
    IMapDrawHost* m_host = nullptr;
    irr::scene::ISceneNode* m_parentNode;
    s32 m_id;
    irr::core::aabbox3d<f32> m_box;

    mutable std::mutex m_cameraMutex;
    v3f m_cameraPosition;
    v3f m_cameraDirection{0, 0, 1};
    float m_cameraFov = irr::core::PI;
    v3s16 m_cameraOffset;

    std::unordered_map<v3s16, MapBlock*, DrawListHash> m_drawlist;
    std::set<v2s16, V2s16Less> m_last_drawn_sectors;
    bool m_cache_trilinear_filter = false;
    bool m_cache_bilinear_filter = false;
    bool m_cache_anistropic_filter = false;
    bool m_lastLightScene = false;
    u32 m_lastDrawCalls = 0;
    u32 m_lastListCount = 0;
    std::function<double()> m_clock;
};
