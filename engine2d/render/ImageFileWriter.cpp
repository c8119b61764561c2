/*
 * Passes jobs through a locked queue to one thread, with busy_ counting each from queueing until
 * its outcome is recorded.
 */
#include "render/ImageFileWriter.h"

namespace e2d {

ImageFileWriter::~ImageFileWriter() {
    {
        // Set under the lock, or the writer could miss the wake between testing its condition and
        // sleeping, and the join would hang.
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void ImageFileWriter::write(Image&& image, const std::string& fullPath, int tag) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queue_.push_back(Job{std::move(image), fullPath, tag});
        ++busy_;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

std::vector<int> ImageFileWriter::failed() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> out;
    out.swap(failed_);
    return out;
}

void ImageFileWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return busy_ == 0; });
}

void ImageFileWriter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // Writes still queued are written before the thread ends.
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // An empty queue after the wait means stop_ is set.
        if (queue_.empty()) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        // Released during the save so that write() and failed() do not wait for the disk.
        lock.unlock();
        const bool ok = job.image.saveToFile(job.path);
        lock.lock();
        // Recorded before busy_ falls, so failed() called after finish() misses nothing.
        if (!ok) failed_.push_back(job.tag);
        --busy_;
        if (busy_ == 0) idle_.notify_all();
    }
}

} // namespace e2d
