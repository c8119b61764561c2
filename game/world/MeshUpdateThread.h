#pragma once
// The worker that turns map blocks into drawable meshes, with its input queue of
// pending builds and its queue of finished ones.
//
// The GL thread queues a build with the block and its 26 neighbours, each held by one
// reference so that none is unloaded while queued; the worker builds entries whose block
// still waits for a build (mesh state 2) and hands every entry back in its result, so
// that the GL thread drops the references again. Making the mesh itself is the world
// view's MeshBuilder; without one every build yields no mesh.
//
// Threads: the input queue has a mutex and a condition counting its entries (the worker
// wakes at least every 10 ms to look at its stop flag); the result queue has a mutex of
// its own. Block references are taken and dropped on the GL thread only.
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include "irr_v3d.h"

class Map;
class MapBlock;
class MapBlockMesh;
class IGameDef;

// One pending build: the block in slot 0, its 26 neighbours (null where not loaded).
struct QueuedMeshUpdate {
    v3s16 pos{-1337, -1337, -1337};
    bool ackToServer = false;
    std::array<MapBlock*, 27> blocks{};

    ~QueuedMeshUpdate();
};

struct MeshUpdateResult {
    v3s16 pos;
    MapBlockMesh* mesh = nullptr;
    bool ackToServer = false;
    std::unique_ptr<QueuedMeshUpdate> update;
    bool valid = false;
};

// Builds one block's mesh on the worker; null for a block that draws nothing.
class MeshBuilder {
public:
    virtual ~MeshBuilder() = default;
    virtual MapBlockMesh* build(const QueuedMeshUpdate& update, IGameDef* gamedef) = 0;
};

class MeshUpdateQueue {
public:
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

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<std::unique_ptr<QueuedMeshUpdate>> m_queue;
};

class MeshUpdateThread {
public:
    explicit MeshUpdateThread(IGameDef* gamedef) : m_gamedef(gamedef) {}
    ~MeshUpdateThread();

    void setBuilder(MeshBuilder* builder) { m_builder = builder; }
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

private:
    void run();

    IGameDef* m_gamedef;
    MeshBuilder* m_builder = nullptr;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    mutable std::mutex m_resultMutex;
    std::deque<MeshUpdateResult> m_results;
};
