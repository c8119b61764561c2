#pragma once
// The worker that turns map blocks into drawable meshes, with its input queue of pending
// builds and its queue of finished ones.
//
// The GL thread queues a build with the block and its 26 neighbours, each held by one
// reference so that none is unloaded while queued; the worker copies the block and its
// border into its one block copy (MapBlock18Cache), and builds a MapBlockMesh when the block
// still waits for a build (mesh state 2) and holds anything but air and ignore. Every entry
// comes back in its result so that the GL thread drops the references again. Each entry
// carries the block's build count at queueing: a result that is not the block's last queued
// build, or that finds new data marked on the block (mesh state 3), leaves the state as it
// is, so that the newer build still runs, or the draw list asks for one.
//
// Threads: the input queue has a mutex and a condition counting its entries (the worker
// wakes at least every 10 ms to look at its stop flag, and at once when told to stop); the
// result queue has a mutex of its own. Block references are taken and dropped on the GL
// thread only. The crack is read through the crack source, which answers level and position
// as one pair.
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include "MeshMakeData.h"
#include "irr_v3d.h"

class Map;
class MapBlock;
class MapBlockMesh;
class IGameDef;
class IMeshLightState;

// One pending build: the block in slot 0, its 26 neighbours (null where not loaded).
struct QueuedMeshUpdate {
    v3s16 pos{-1337, -1337, -1337};
    std::unique_ptr<MeshMakeData> makeData;
    bool ackToServer = false;
    // The block's build count when this build was queued (MapBlock::mesh_builds_queued).
    u32 buildNumber = 0;
    std::array<MapBlock*, 27> blocks{};

    QueuedMeshUpdate();
    ~QueuedMeshUpdate();
};

struct MeshUpdateResult {
    v3s16 pos;
    MapBlockMesh* mesh = nullptr;
    bool ackToServer = false;
    std::unique_ptr<QueuedMeshUpdate> update;
    bool valid = false;
};

class MeshUpdateQueue {
public:
    explicit MeshUpdateQueue(IGameDef* gamedef = nullptr) : m_gamedef(gamedef) {}
    ~MeshUpdateQueue();
    // Queues a build of the block (GL thread); nothing for a null block.
    void addBlock(v3s16 pos, MapBlock* block, bool ackToServer);
    // The oldest entry, waiting up to 10 ms for one; null when there is none.
    std::unique_ptr<QueuedMeshUpdate> pop();
    size_t size() const;
    // Drops every waiting entry with its block references (GL thread).
    void clear();
    // Wakes a worker waiting in pop().
    void wake() { m_cv.notify_all(); }
    // Fills the 26 neighbour slots of an entry for its block (GL thread).
    static void getNeighborsBlocks(MapBlock* block, MapBlock** slots);

private:
    IGameDef* m_gamedef;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::unique_ptr<QueuedMeshUpdate>> m_queue;
};

class MeshUpdateThread {
public:
    // The crack level (-1 for none) and the node being dug, read together.
    using CrackSource = std::function<std::pair<int, v3s16>()>;

    explicit MeshUpdateThread(IGameDef* gamedef) : m_queue_in(gamedef) {}
    ~MeshUpdateThread();

    void setCrackSource(CrackSource source) { m_crackSource = std::move(source); }
    // The environment's light for the colour blend of new meshes.
    void setLightState(const IMeshLightState* light) { m_light = light; }
    void start();
    // Raises the stop flag and wakes the worker; wait() joins.
    void stop()
    {
        m_stop.store(true);
        m_queue_in.wake();
    }
    void wait();
    bool isRunning() const { return m_thread.joinable(); }

    MeshUpdateQueue m_queue_in;
    // The oldest finished build (GL thread); false when there is none.
    bool getNextResult(MeshUpdateResult& out);
    size_t resultCount() const;

    // One build as the worker makes it, on the calling thread (tests, benchmarks).
    MeshUpdateResult build(std::unique_ptr<QueuedMeshUpdate> update, MapBlock18Cache& cache);
    // The worker's step: takes the oldest entry (waiting up to 10 ms), builds it and queues
    // the result; false when there was none. Called by the worker, or by a test while the
    // worker is stopped.
    bool processOne(MapBlock18Cache& cache);

private:
    void run();

    CrackSource m_crackSource;
    const IMeshLightState* m_light = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_resultMutex;
    std::deque<MeshUpdateResult> m_results;
};
