#pragma once
// The worker that redraws the minimap around the player. The world client starts it
// with the mesh worker and hands it the positions of freshly meshed blocks; drawing the
// minimap image is the world view's, so this least form only keeps the requests (at
// most one redraw a second) and sleeps in between.
//
// Threads: the request and the count are guarded by one mutex; the worker waits on a
// condition so that stop() wakes it at once.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include "irr_v3d.h"

class MiniMapUpdateThread {
public:
    ~MiniMapUpdateThread();
    void start();
    void stop();
    void wait();
    bool isRunning() const { return m_thread.joinable(); }

    // The block at this block position has a new mesh (GL thread).
    void addPosReques(v3s16 pos);
    // How many requests the worker has taken.
    int handledCount() const;

private:
    void run();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    bool m_pending = false;
    v3s16 m_pos;
    int m_handled = 0;
    std::thread m_thread;
};
