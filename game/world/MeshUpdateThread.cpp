/*
 * Moves block builds through two locked queues: addBlock fills the first, the worker loop pops an
 * entry, builds its mesh and pushes a result, and getNextResult hands that back. An entry travels
 * inside its result, because destroying it drops block references, which must happen on the GL
 * thread. Neither mutex is held while a mesh is built.
 */
#include "MeshUpdateThread.h"

#include <chrono>
#include <exception>

#include <irrlicht.h>

#include "Map.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "MapNode.h"
#include "log.h"

QueuedMeshUpdate::QueuedMeshUpdate() = default;

QueuedMeshUpdate::~QueuedMeshUpdate()
{
    for (MapBlock* block : blocks)
        if (block)
            block->refDrop();
}

MeshUpdateQueue::~MeshUpdateQueue()
{
    clear();
}

// The entries are swapped out under the lock and destroyed after it is released, so dropping
// references does not hold up the worker.
void MeshUpdateQueue::clear()
{
    std::deque<std::unique_ptr<QueuedMeshUpdate>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_queue);
    }
}

void MeshUpdateQueue::getNeighborsBlocks(MapBlock* block, MapBlock** slots)
{
    Map* map = block->getParent();
    for (int i = 0; i < 26; ++i) {
        // Releases what the slot held, so an entry can be refilled; slots must therefore start as
        // null or as held blocks.
        if (slots[i])
            slots[i]->refDrop();
        slots[i] = map ? map->getBlockNoCreateNoEx(block->getPos() + g_26dirs[i]) : nullptr;
        if (slots[i])
            slots[i]->refGrab();
    }
}

void MeshUpdateQueue::addBlock(v3s16 pos, MapBlock* block, bool ackToServer)
{
    if (!block)
        return;
    auto update = std::make_unique<QueuedMeshUpdate>();
    update->pos = pos;
    update->ackToServer = ackToServer;
    update->buildNumber = ++block->mesh_builds_queued;
    update->makeData = std::make_unique<MeshMakeData>(m_gamedef, false, nullptr, nullptr);
    block->refGrab();
    update->blocks[0] = block;
    // All references are taken before the push, so the worker sees only complete entries.
    getNeighborsBlocks(block, &update->blocks[1]);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(update));
    }
    m_cv.notify_one();
}

std::unique_ptr<QueuedMeshUpdate> MeshUpdateQueue::pop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queue.empty())
        m_cv.wait_for(lock, std::chrono::milliseconds(10), [this] { return !m_queue.empty(); });
    if (m_queue.empty())
        return nullptr;
    std::unique_ptr<QueuedMeshUpdate> front = std::move(m_queue.front());
    m_queue.pop_front();
    return front;
}

size_t MeshUpdateQueue::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size();
}

// Destroying a std::thread that is still joinable ends the program, so the worker is stopped and
// joined first.
MeshUpdateThread::~MeshUpdateThread()
{
    stop();
    wait();
}

void MeshUpdateThread::start()
{
    // A worker that has finished stays joinable until wait() is called, so a restart needs that
    // call first.
    if (m_thread.joinable())
        return;
    m_stop.store(false);
    m_thread = std::thread([this] { run(); });
}

void MeshUpdateThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool MeshUpdateThread::getNextResult(MeshUpdateResult& out)
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    if (m_results.empty())
        return false;
    out = std::move(m_results.front());
    m_results.pop_front();
    return true;
}

size_t MeshUpdateThread::resultCount() const
{
    std::lock_guard<std::mutex> lock(m_resultMutex);
    return m_results.size();
}

MeshUpdateResult MeshUpdateThread::build(std::unique_ptr<QueuedMeshUpdate> update, MapBlock18Cache& cache)
{
    MeshUpdateResult result;
    result.pos = update->pos;
    MapBlock* block = update->blocks[0];
    // Otherwise the result goes back with valid false and no mesh, only to return the references.
    if (update->makeData && block && block->mesh_state.load() == MESHSTATE_BUILD_QUEUED) {
        result.valid = true;
        MeshMakeData& data = *update->makeData;
        data.m_cache = &cache;
        data.fill(block, &update->blocks[1]);
        // A block of air keeps valid true with a null mesh: built, with nothing to draw.
        if (!cache.isAllAirOrIgnore()) {
            if (m_crackSource) {
                const std::pair<int, v3s16> crack = m_crackSource();
                data.setCrack(crack.first, crack.second);
            }
            data.setSmoothLighting(true);
            data.m_light = m_light;
            MapBlockMesh* mesh = new MapBlockMesh(&data, v3s16(0, 0, 0));
            mesh->updateFakeSunMoonLight();
            if (mesh->getMesh()->getMeshBufferCount() == 0) {
                delete mesh;
                mesh = nullptr;
            }
            result.mesh = mesh;
        }
        // The cache is only borrowed, while makeData lives on in the result.
        data.m_cache = nullptr;
        result.ackToServer = update->ackToServer;
    }
    result.update = std::move(update);
    return result;
}

bool MeshUpdateThread::processOne(MapBlock18Cache& cache)
{
    std::unique_ptr<QueuedMeshUpdate> update = m_queue_in.pop();
    if (!update)
        return false;
    MeshUpdateResult result = build(std::move(update), cache);
    std::lock_guard<std::mutex> lock(m_resultMutex);
    m_results.push_back(std::move(result));
    return true;
}

void MeshUpdateThread::run()
{
    log_register_thread("MeshUpdateThread");
    // The try encloses the loop, so an exception ends the worker after logging instead of
    // terminating the program.
    try {
        MapBlock18Cache cache;
        while (!m_stop.load())
            processOne(cache);
    } catch (const std::exception& e) {
        errorstream << "ERROR: An unhandled exception occurred: " << e.what() << std::endl;
    }
    log_deregister_thread();
}
