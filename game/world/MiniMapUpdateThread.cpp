#include "MiniMapUpdateThread.h"

#include <chrono>

#include "log.h"

MiniMapUpdateThread::~MiniMapUpdateThread()
{
    stop();
    wait();
}

void MiniMapUpdateThread::start()
{
    if (m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread([this] { run(); });
}

void MiniMapUpdateThread::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
}

void MiniMapUpdateThread::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

void MiniMapUpdateThread::addPosReques(v3s16 pos)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pos = pos;
        m_pending = true;
    }
    m_cv.notify_all();
}

int MiniMapUpdateThread::handledCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_handled;
}

void MiniMapUpdateThread::run()
{
    log_register_thread("MiniMapUpdateThread");
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop) {
        m_cv.wait(lock, [this] { return m_stop || m_pending; });
        if (m_stop)
            break;
        m_pending = false;
        ++m_handled;
        // At most one redraw a second.
        m_cv.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; });
    }
    lock.unlock();
    log_deregister_thread();
}
