// The hand-over to the GL thread on its own: order across runs, the per-run share, and
// what an ended connection leaves behind.
#include "app/core/VxNotificationCenter.h"
#include "net/MainQueue.h"

#include <atomic>
#include <string>
#include <vector>

namespace {

std::string frame(char tag, size_t bodySize)
{
    const uint32_t n = static_cast<uint32_t>(bodySize + 6);
    std::string f{char(n >> 24), char(n >> 16), char(n >> 8), char(n), '\x00', tag};
    return f + std::string(bodySize, tag);
}

const std::string kHeartbeat("\x00\x00\x00\x04", 4);
const std::string kNote = "test.mainqueue.note";

struct Recorder
{
    std::vector<std::string> posts; // the frame's tag, or "note"
    Recorder()
    {
        addObserver("net.receiverdata",
                    [this](void* arg) {
                        const NetFrame& f = *static_cast<const NetFrame*>(arg);
                        posts.push_back(std::string(1, f.at(5)) + std::to_string(f.size()));
                    },
                    this);
        addObserver(kNote, [this](void*) { posts.push_back("note"); }, this);
    }
    ~Recorder() { removeObserver(this); }
};

void pushRead(MainQueue& queue, vxnet::ReceiveBuffer& received, const std::string& bytes, uint64_t connection)
{
    received.append(bytes.data(), bytes.size());
    ASSERT_EQ(vxnet::CutResult::Ok, queue.pushReceived(received, connection));
}

} // namespace

TEST(MainQueue, FramesAndNotificationsKeepTheirOrderAcrossRunsOfABoundedShare)
{
    Recorder rec;
    MainQueue queue;
    std::atomic<uint64_t> current{1};
    vxnet::ReceiveBuffer received;
    // One read: two frames, a heartbeat, a frame and the start of the next one.
    const std::string d = frame('d', 20);
    pushRead(queue, received, frame('a', 100) + frame('b', 100) + kHeartbeat + frame('c', 100) + d.substr(0, 9),
             1);
    EXPECT_EQ(9u, received.size()) << "the incomplete frame stays behind";
    queue.pushNotification(&kNote, 1);
    pushRead(queue, received, d.substr(9), 1);
    EXPECT_TRUE(received.empty());
    EXPECT_GT(queue.pendingBytes(), 0u);

    // A share of two frames a run: the notification waits for the frames before it.
    const size_t twoFrames = 2 * (106 + MainQueue::kCostPerFrame);
    queue.run(current, twoFrames);
    EXPECT_EQ((std::vector<std::string>{"a106", "b106"}), rec.posts);
    queue.run(current, twoFrames);
    EXPECT_EQ((std::vector<std::string>{"a106", "b106", "c106", "note", "d26"}), rec.posts);
    EXPECT_EQ(0u, queue.pendingBytes());

    // Heartbeats alone make no batch.
    pushRead(queue, received, kHeartbeat + kHeartbeat, 1);
    EXPECT_EQ(0u, queue.pendingBytes());
}

TEST(MainQueue, WhatAnEndedConnectionQueuedIsDroppedAlsoInTheMiddleOfABatch)
{
    Recorder rec;
    MainQueue queue;
    std::atomic<uint64_t> current{1};
    vxnet::ReceiveBuffer received;
    pushRead(queue, received, frame('a', 10) + frame('b', 10) + frame('c', 10), 1);
    queue.pushNotification(&kNote, 1);
    // An observer that ends the connection while the batch is being delivered.
    int tag = 0;
    addObserver("net.receiverdata", [&](void*) { current.store(2); }, &tag);
    queue.run(current, 1u << 20);
    removeObserver(&tag);
    EXPECT_EQ((std::vector<std::string>{"a16"}), rec.posts);
    EXPECT_EQ(0u, queue.pendingBytes());

    // Work of the new connection runs; an empty callable ends the run and drops the rest.
    bool ran = false;
    queue.pushCall([&] { ran = true; }, 2);
    queue.pushCall({}, 2);
    queue.pushNotification(&kNote, 2);
    queue.run(current, 1u << 20);
    EXPECT_TRUE(ran);
    EXPECT_EQ(1u, rec.posts.size());
    queue.run(current, 1u << 20);
    EXPECT_EQ(1u, rec.posts.size());
}

TEST(MainQueue, ALongFrameReadInPiecesBehindShortOnesArrivesWhole)
{
    // Short frames, then one far longer than a read whose bytes all differ, then short ones
    // again: while it is incomplete, the short frames before it are cut and it stays behind,
    // growing, read after read; the receive storage is reused as it goes.
    std::string longFrame = frame('L', 9000);
    for (size_t i = 6; i < longFrame.size(); ++i)
        longFrame[i] = static_cast<char>(i * 7);
    const std::vector<std::string> frames{frame('a', 10), frame('b', 300), longFrame, frame('c', 10), frame('d', 2000)};
    std::string stream;
    for (const std::string& f : frames)
        stream += f;

    std::vector<std::string> delivered;
    int tag = 0;
    addObserver("net.receiverdata",
                [&](void* arg) { delivered.emplace_back(*static_cast<const NetFrame*>(arg)); }, &tag);
    MainQueue queue;
    std::atomic<uint64_t> current{1};
    vxnet::ReceiveBuffer received;
    for (size_t at = 0; at < stream.size(); at += 1000) {
        pushRead(queue, received, stream.substr(at, 1000), 1);
        queue.run(current, 1u << 20);
    }
    removeObserver(&tag);
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(frames, delivered);
    EXPECT_EQ(0u, queue.pendingBytes());
}
