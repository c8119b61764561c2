#pragma once
// Writes pictures as PNG files on a thread of its own, so the caller's frame does not wait for
// the encoding and the disk: write() takes the picture and returns at once; the files are
// written in the order given. Each write's outcome comes back by its number: failed() lists
// the writes that could not be written since the last call, finish() waits for all queued.
//
// Threads: write, failed and finish on one thread (the GL thread); the writer thread only
// encodes and writes. `mutex_` guards the queue, the failures and the count of writes still
// running. The thread starts with the first write and is joined by the destructor, after the
// writes still queued.
#include "render/Image.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2d {

class ImageFileWriter {
public:
    ImageFileWriter() = default;
    ~ImageFileWriter();
    ImageFileWriter(const ImageFileWriter&) = delete;
    ImageFileWriter& operator=(const ImageFileWriter&) = delete;

    // Queues the picture for the path; `tag` names the write in failed().
    void write(Image&& image, const std::string& fullPath, int tag);
    // The tags of the writes that failed since the last call, in order.
    std::vector<int> failed();
    // Waits until every queued write is done.
    void finish();

private:
    struct Job {
        Image image;
        std::string path;
        int tag = 0;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> queue_;
    std::vector<int> failed_;
    int busy_ = 0; // queued or being written
    bool stop_ = false;
    std::thread thread_;
};

} // namespace e2d
