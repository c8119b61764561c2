#pragma once
// The drawable mesh of one map block.
//
// Built on the mesh worker from a build input: the cube faces, then the special nodes, into
// pre-mesh buffers; each pre-buffer then becomes part of a mesh buffer. Tiles drawn from the
// block texture atlas share buffers (one buffer per material while it has fewer than 32768
// indices), their texture coordinates rewritten into the tile's atlas rectangle. Vertices are
// Irrlicht's standard vertices with the normal unused; their colours are blended for the
// day-night ratio when the mesh is built (updateFakeSunMoonLight), with the optional fake sun
// and moon light shading each triangle by the direction it faces.
//
// Drawn and animated on the main thread: the crack of the node being dug (a cracked atlas
// tile is split out of its shared buffer into one of its own with 0..1 coordinates, so that
// the crack texture can be laid over it), frame-animated tiles and the highlighted node.
// Buffers may use the driver's hardware copy; their arrays stay in memory and every edit marks
// them for upload again.
//
// Node effects: the positions of the block's nodes whose definition names an effect file,
// with the id of the running effect; effects survive rebuilds while their node keeps its file.
//
// Threads: construction and updateFakeSunMoonLight on the mesh worker; the rest on the main
// thread.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <SColor.h>

#include "Tile.h"
#include "irr_v3d.h"

namespace irr {
namespace scene {
class SMesh;
class IMeshBuffer;
} // namespace scene
namespace video {
class IVideoDriver;
}
} // namespace irr

class IGameDef;
class IMeshLightState;
struct MeshMakeData;

// Starts and stops the particle effects of nodes (the world client's particle manager).
class INodeEffects {
public:
    virtual ~INodeEffects() = default;
    // kind is the file name's last dot-separated part ("plist", "irr" or "pu"); the result is
    // the effect's id, 0 when none started.
    virtual int startNodeEffect(const std::string& kind, const std::string& file, v3s16 nodePos) = 0;
    virtual void stopNodeEffect(int id) = 0;
};

// Absolute node position -> (effect file, effect id; -1 while none runs).
typedef std::map<v3s16, std::pair<std::string, int>, V3s16Less> NodeEffectTable;

struct MeshBuffVertIndex {
    u16 buffer = 0;
    u16 firstVertex = 0;
    u16 vertexCount = 0;
    u16 firstIndex = 0;
    u16 indexCount = 0;
    // The buffer the pre-buffer was split out into for its crack, or -1.
    s16 splitBuffer = -1;
};

class MapBlockMesh {
public:
    // A shared buffer holds fewer indices than this.
    static constexpr u32 kSharedIndexLimit = 32768;

    MapBlockMesh(MeshMakeData* data, v3s16 camera_offset);
    ~MapBlockMesh();
    MapBlockMesh(const MapBlockMesh&) = delete;
    MapBlockMesh& operator=(const MapBlockMesh&) = delete;

    irr::scene::SMesh* getMesh() const { return m_mesh; }
    // Per-frame animation (crack level -1 for none); whether the mesh has animation.
    bool animate(bool faraway, float time, int crack, u32 daynight_ratio);
    void updateCameraOffset(v3s16 camera_offset);
    v3s16 getCameraOffset() const { return m_camera_offset; }
    // Day-night blend and fake sun and moon light (once, on a fresh mesh).
    void updateFakeSunMoonLight();
    // Whether the colours are out of date for the environment's light now.
    bool checkFakeLightIfNeedUpdate() const;
    void setFakeLightTime(float t) { m_fake_light_time = t; }
    float getFakeLightTime() const { return m_fake_light_time; }

    // The animation force timer (the map drawing counts it down for far meshes).
    int m_animation_force_timer = 0;

    // ---- Node effects ----
    NodeEffectTable& getNodeEffects() { return m_node_effects; }
    // Takes over the running effects of `previous` whose node keeps its effect file, stops the
    // others and starts the effects not yet running (main thread).
    void initMapBlockMeshSFX(INodeEffects* effects, const NodeEffectTable& previous);
    void removeAllSFX(INodeEffects* effects);

    // ---- For the map drawing and tests ----
    const std::vector<MeshBuffVertIndex>& getBufferRecords() const { return m_records; }
    size_t getPreBufferCount() const { return m_records.size(); }
    bool hasAnimation() const { return m_has_animation; }
    int getLastCrack() const { return m_last_crack; }
    u32 getLastDayNightRatio() const { return m_last_daynight_ratio; }
    irr::video::SColor getHighlightColor() const { return m_highlight_color; }
    // The fake-light time of a time of day: the end of its twelfth of the day.
    static float fakeLightTime(float timeOfDay);
    // The direction of the fake light at a fake-light time.
    static v3f fakeLightDirection(float fakeTime);

private:
    struct AnimatedTile {
        TileSpec tile;
        int frame = 0;
        int frameOffset = 0;
        bool cracked = false;
    };

    irr::scene::IMeshBuffer* bufferOf(u32 prebuffer) const;

    IGameDef* m_gamedef;
    const IMeshLightState* m_light;
    irr::video::IVideoDriver* m_driver = nullptr;
    irr::scene::SMesh* m_mesh = nullptr;
    bool m_use_shaders = false;
    bool m_enable_highlighting = false;
    v3s16 m_camera_offset;

    std::vector<MeshBuffVertIndex> m_records;
    std::map<u32, std::string> m_crack_materials;
    int m_last_crack = -1;
    std::map<u32, AnimatedTile> m_animation_tiles;
    std::vector<u32> m_highlighted;
    irr::video::SColor m_highlight_color{255, 255, 255, 255};
    std::map<u32, std::vector<irr::video::SColor>> m_base_colors;
    u32 m_last_daynight_ratio = 0xFFFFFFFFu;
    float m_fake_light_time = -1.0f;
    bool m_has_animation = false;

    NodeEffectTable m_node_effects;
};

// The atlas coordinate of a tile coordinate (either axis): values outside [-1, 1] reduced
// modulo 2, then one of 1 taken off above 1 or added below -1, the absolute value, then into
// [lo, hi].
float atlasCoordinate(float t, float lo, float hi);
// A smooth value noise in [-1, 1] of an integer position.
float noise3d(int x, int y, int z, int seed);
