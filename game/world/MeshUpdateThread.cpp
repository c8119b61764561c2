#include "MeshUpdateThread.h"

#include <chrono>
#include <exception>

#include "Map.h"
#include "MapBlock.h"
#include "MapNode.h"
#include "log.h"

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

void MeshUpdateQueue::clear()
{
    std::deque<std::unique_ptr<QueuedMeshUpdate>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_queue);
    }
}

void MeshUpdateQueue::addBlock(v3s16 pos, MapBlock* block, bool ackToServer)
{
    if (!block)
        return;
    auto update = std::make_unique<QueuedMeshUpdate>();
    update->pos = pos;
    update->ackToServer = ackToServer;
    block->refGrab();
    update->blocks[0] = block;
    if (Map* map = block->getParent()) {
        for (int i = 0; i < 26; ++i) {
            MapBlock* neighbour = map->getBlockNoCreateNoEx(pos + g_26dirs[i]);
            if (neighbour)
                neighbour->refGrab();
            update->blocks[i + 1] = neighbour;
        }
    }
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

MeshUpdateThread::~MeshUpdateThread()
{
    stop();
    wait();
}

void MeshUpdateThread::start()
{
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

void MeshUpdateThread::run()
{
    log_register_thread("MeshUpdateThread");
    try {
        while (!m_stop.load()) {
            std::unique_ptr<QueuedMeshUpdate> update = m_queue_in.pop();
            if (!update)
                continue;
            MeshUpdateResult result;
            result.pos = update->pos;
            MapBlock* block = update->blocks[0];
            if (block && block->mesh_state.load() == MESHSTATE_BUILD_QUEUED) {
                result.valid = true;
                result.ackToServer = update->ackToServer;
                if (m_builder)
                    result.mesh = m_builder->build(*update, m_gamedef);
            }
            result.update = std::move(update);
            std::lock_guard<std::mutex> lock(m_resultMutex);
            m_results.push_back(std::move(result));
        }
    } catch (const std::exception& e) {
        errorstream << "ERROR: An unhandled exception occurred: " << e.what() << std::endl;
    }
    log_deregister_thread();
}
