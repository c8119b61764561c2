#pragma once
// The worker that draws the minimap around the player: a 256 x 256 node picture (4 x 4 pixels
// a node, 1024 x 1024 RGBA pixels, +z at the top) of the colour of each column's surface, with
// relief shading against the northern and western neighbours, uploaded into a 2D-engine
// texture that the HUD shows.
//
// The GL thread hands it the positions of freshly meshed blocks (addPosReques): their block
// columns are queued for redrawing, and the blocks around the picture's centre are kept in a
// block cache (each with one reference, so the map does not unload them). When the player has
// moved more than 10 nodes from the centre, the picture is re-centred and rebuilt whole at the
// next request. The worker handles at most one request a second, pauses briefly after each
// block column, looks at its stop flag between block columns and sleeps so that a stop wakes
// it: leaving a world never waits on a whole build.
//
// A node whose mask has 0x2 (pass-through) never colours the minimap.
//
// Threads: the request queue has its own mutex; the block cache and the centre are written
// on the GL thread under the cache mutex and read by the worker under it; references are taken
// and dropped on the GL thread. The worker writes the picture under the image lock, which the
// upload also takes, so an upload never shows a half-drawn block column. The worker and the
// map's unloading pass exclude each other: the worker takes no request while the map is busy,
// and holds the map's scan lock while it draws a block column.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "irr_v3d.h"

class IGameDef;
class Map;
class MapBlock;
namespace e2d {
class Texture;
}

// The worker's time: waiting that a stop (or, for a test clock, moving the time) wakes.
class MiniMapClock {
public:
    virtual ~MiniMapClock() = default;
    virtual u64 nowMs() const;
    // Waits until nowMs() reaches the deadline or stopped() is true.
    void waitUntil(u64 deadline, const std::function<bool()>& stopped);
    // Wakes every waiter (the stop flag was raised, or the time moved).
    void notify();

protected:
    // Waits for a notification or the time to run out (a test clock only waits to be told).
    virtual void waitStep(std::unique_lock<std::mutex>& lock, u64 deadline);
    std::mutex m_mutex;
    std::condition_variable m_cv;
};

// A clock that moves only when told to (tests).
class ManualMiniMapClock : public MiniMapClock {
public:
    u64 nowMs() const override { return m_now.load(); }
    void advance(u64 ms);

protected:
    void waitStep(std::unique_lock<std::mutex>& lock, u64 deadline) override;

private:
    std::atomic<u64> m_now{0};
};

class MiniMapUpdateThread {
public:
    static constexpr int kPictureNodes = 256;
    static constexpr int kPixelsPerNode = 4;
    static constexpr int kImageSide = kPictureNodes * kPixelsPerNode;
    static constexpr int kSearchUp = 30;
    static constexpr int kSearchDown = 50;
    static constexpr int kCacheSide = kPictureNodes / 16 + 3;
    static constexpr int kCacheHeight = (kSearchUp + kSearchDown) / 16 + 3;
    static constexpr int kCacheSlots = kCacheSide * kCacheSide * kCacheHeight;
    static constexpr int kColumnSide = kPictureNodes + 1;
    static constexpr int kRecentreDistance = 10;
    static constexpr u64 kPeriodMs = 1000;

    explicit MiniMapUpdateThread(IGameDef* gamedef);
    ~MiniMapUpdateThread();
    MiniMapUpdateThread(const MiniMapUpdateThread&) = delete;
    MiniMapUpdateThread& operator=(const MiniMapUpdateThread&) = delete;

    // ---- Set-up (GL thread, before start) ----
    void setMap(Map* map) { m_map = map; }
    // The local player's position in world units.
    void setPlayerPosition(std::function<v3f()> fn) { m_playerPos = std::move(fn); }
    // The world client's minimap switch (read by the worker) and the controller's (GL thread).
    void setMinimapEnabled(std::function<bool()> fn) { m_clientSwitch = std::move(fn); }
    void setControllerSwitch(std::function<bool()> fn) { m_controllerSwitch = std::move(fn); }
    void setClock(MiniMapClock* clock) { m_clock = clock ? clock : &m_realClock; }
    // The pause after each block column (10 ms).
    void setColumnPauseMs(u64 ms) { m_columnPauseMs = ms; }

    void start();
    // Raises the stop flag and wakes the worker; wait() joins.
    void stop();
    void wait();
    bool isRunning() const { return m_thread.joinable(); }

    // ---- GL thread ----
    void addPosReques(v3s16 blockpos);
    // Uploads a dirty picture (when the controller's minimap switch is on) and gives the
    // pixel of a world (x, z) on the texture.
    v2s32 getTexPosByWorldPos(v2s32 worldpos);
    // Frees the picture, the caches and the texture (after the worker has ended).
    void cleanData();
    std::shared_ptr<e2d::Texture> texture;

    // ---- The worker's steps (the worker calls them; tests call them directly) ----
    void subThreadStep(int x, int z);
    // False when a stop cut it short (the live picture is then left as it was).
    bool buildMniMapPixelDate();
    void updateMniMapPixelDate(int x, int z);
    void setBlockColorInMap(int bx, int bz, u32* image);
    static u32 getLightColor(u32 color, int sign);

    // ---- State (tests) ----
    v3s16 getCentre() const;
    bool isBuiltOnce() const { return m_builtOnce.load(); }
    bool isRebuildPending() const { return m_rebuildPending.load(); }
    bool isImageDirty() const { return m_imageDirty.load(); }
    bool isBusy() const { return m_busy.load(); }
    size_t requestCount() const;
    int handledCount() const { return m_handled.load(); }
    // Block columns drawn so far.
    int columnsDrawn() const { return m_columnsDrawn.load(); }
    // The deadline the worker sleeps toward, or 0 while it is awake.
    u64 sleepingUntil() const { return m_sleepingUntil.load(); }
    // The live picture's pixel of node column (x, z), sub-pixel (k, l); 0 outside.
    u32 pixelAt(int x, int z, int k = 0, int l = 0) const;
    size_t cachedBlockCount() const;

private:
    struct Column {
        u32 color = 0;
        s16 height = 0;
        bool filled = false;
    };
    // The block layers of one block column, fetched from the block cache on demand.
    struct ColumnBlocks {
        int bx = 0, bz = 0;
        std::vector<MapBlock*> layers;
        std::vector<bool> fetched;
    };

    void run();
    bool takeRequest(v3s16& out);
    MapBlock* getMapBlockInCache(v3s16 blockpos);
    MapBlock* layerBlock(ColumnBlocks& column, s16 blockY);
    bool getPixelOffsetAndColor(int x, int z, ColumnBlocks& column, u32& offset, u32& color, int& height);
    int columnIndex(int x, int z) const;
    s32 pixelOffset(int x, int z) const;
    void recentre(v3s16 centre);
    void dropCache();
    bool stopped() const { return m_stop.load(); }

    IGameDef* m_gamedef;
    Map* m_map = nullptr;
    std::function<v3f()> m_playerPos;
    std::function<bool()> m_clientSwitch;
    std::function<bool()> m_controllerSwitch;
    MiniMapClock m_realClock;
    MiniMapClock* m_clock = &m_realClock;
    u64 m_columnPauseMs = 10;

    // The picture's centre node and the cache's lowest block, under the cache mutex.
    mutable std::mutex m_cacheMutex;
    v3s16 m_centre;
    v3s16 m_origin;
    std::vector<MapBlock*> m_blockCache;
    v2s32 m_textureCentre;

    mutable std::mutex m_imageMutex;
    std::vector<u32> m_image;
    std::atomic<bool> m_imageDirty{false};
    std::atomic<bool> m_builtOnce{false};
    std::atomic<bool> m_rebuildPending{false};
    std::atomic<bool> m_busy{false};
    bool m_textureMade = false;

    std::vector<Column> m_columns;
    // The centre the block column being drawn is drawn around (the worker's copy).
    v3s16 m_drawCentre;

    mutable std::mutex m_queueMutex;
    std::deque<v2s16> m_requests;

    std::atomic<bool> m_stop{false};
    std::atomic<int> m_handled{0};
    std::atomic<int> m_columnsDrawn{0};
    std::atomic<u64> m_sleepingUntil{0};
    std::thread m_thread;
};
