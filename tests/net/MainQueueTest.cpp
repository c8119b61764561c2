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

// Every delivered frame's bytes, whole, while it lives.
struct FrameCollector
{
    std::vector<std::string> frames;
    FrameCollector()
    {
        addObserver("net.receiverdata", [this](void* arg) { frames.emplace_back(*static_cast<const NetFrame*>(arg)); },
                    this);
    }
    ~FrameCollector() { removeObserver(this); }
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

    FrameCollector collector;
    std::vector<std::string>& delivered = collector.frames;
    MainQueue queue;
    std::atomic<uint64_t> current{1};
    vxnet::ReceiveBuffer received;
    for (size_t at = 0; at < stream.size(); at += 1000) {
        pushRead(queue, received, stream.substr(at, 1000), 1);
        queue.run(current, 1u << 20);
    }
    EXPECT_TRUE(received.empty());
    EXPECT_EQ(frames, delivered);
    EXPECT_EQ(0u, queue.pendingBytes());
}

TEST(MainQueue, WaitingFramesHoldTheirReceiveChunksOnceEachUntilTheLastOfThemIsDelivered)
{
    FrameCollector collector;
    std::vector<std::string>& delivered = collector.frames;
    MainQueue queue;
    std::atomic<uint64_t> current{1};
    vxnet::ReceiveBuffer received(256);
    const std::string a = frame('a', 94), b = frame('b', 94); // 100 bytes each

    // Two batches in one chunk count the chunk once, and until both are delivered.
    pushRead(queue, received, a, 1);
    EXPECT_EQ(256u, queue.pendingBytes());
    pushRead(queue, received, b, 1);
    EXPECT_EQ(256u, queue.pendingBytes());
    const vxnet::RecvChunk* first = received.current();
    queue.run(current, 1); // a budget of one frame
    EXPECT_EQ(1u, delivered.size());
    EXPECT_EQ(256u, queue.pendingBytes());

    // The next read does not fit: a new chunk takes the frame's start, and while both
    // chunks hold waiting frames both count.
    const std::string c = frame('c', 144);
    pushRead(queue, received, c.substr(0, 50), 1); // 50 bytes left in the first chunk
    EXPECT_EQ(first, received.current());
    pushRead(queue, received, c.substr(50), 1);
    EXPECT_NE(first, received.current());
    EXPECT_EQ(512u, queue.pendingBytes());
    queue.run(current, 1);
    EXPECT_EQ(256u, queue.pendingBytes()) << "b delivered: the first chunk is free";
    queue.run(current, 1);
    EXPECT_EQ(0u, queue.pendingBytes());
    EXPECT_EQ((std::vector<std::string>{a, b, c}), delivered);

    // Nothing waits: a full chunk is written again from its front.
    const vxnet::RecvChunk* second = received.current();
    for (int i = 0; i < 3; ++i) {
        pushRead(queue, received, a, 1);
        queue.run(current, 1u << 20);
    }
    EXPECT_EQ(second, received.current());
    EXPECT_EQ(0u, queue.pendingBytes());

    // A dropped connection's batches let go of their chunks too.
    pushRead(queue, received, a, 1);
    queue.pushNotification(&kNote, 1);
    EXPECT_EQ(256u, queue.pendingBytes());
    queue.discard();
    EXPECT_EQ(0u, queue.pendingBytes());
}

TEST(MainQueue, FramesArriveWholeAndInOrderWhateverTheChunkReadAndShareSizes)
{
    // Frames shorter and longer than a chunk with heartbeats between them; every byte of
    // a frame differs, so a frame overwritten while it waits, or put together from the
    // wrong places, shows.
    std::vector<std::string> frames;
    std::string stream;
    for (size_t i = 0; i < 40; ++i) {
        std::string f = frame(static_cast<char>('a' + i % 26), (i * 37) % 300 + (i % 9 == 4 ? 900 : 0));
        for (size_t k = 6; k < f.size(); ++k)
            f[k] = static_cast<char>(k * 13 + i);
        frames.push_back(f);
        stream += f;
        if (i % 5 == 0)
            stream += kHeartbeat;
    }
    FrameCollector collector;
    std::vector<std::string>& delivered = collector.frames;
    struct Case
    {
        size_t chunk, read, share;
    };
    for (const Case& c : {Case{64, 7, 1}, Case{100, 33, 500}, Case{256, 100, 1}, Case{256, 1000, 3000},
                          Case{4096, 4096, 1u << 20}, Case{512, 1, 700}}) {
        SCOPED_TRACE(testing::Message() << "chunk " << c.chunk << ", reads of " << c.read << ", share " << c.share);
        delivered.clear();
        {
            MainQueue queue;
            std::atomic<uint64_t> current{1};
            vxnet::ReceiveBuffer received(c.chunk);
            for (size_t at = 0; at < stream.size(); at += c.read) {
                pushRead(queue, received, stream.substr(at, c.read), 1);
                if (at / c.read % 3 == 0)
                    queue.run(current, c.share); // frames wait across several reads
            }
            EXPECT_TRUE(received.empty());
            while (queue.pendingBytes() > 0 && delivered.size() < frames.size())
                queue.run(current, c.share);
            EXPECT_EQ(0u, queue.pendingBytes());
            // Frames still waiting when the queue goes are let go with it.
            pushRead(queue, received, frames[0], 1);
        }
        EXPECT_EQ(frames, delivered);
    }
}
