#pragma once
// MainQueue: what ClientNet's socket thread hands to the GL thread.
//
// Items keep their order: callables, notifications (a name and a null argument, or the
// seconds of "game.ui.main.clientnetui") and the frames of one socket pass. A pass's
// frames travel as one FrameBatch, the bytes as they were read, so a queued frame costs
// its bytes and nothing more: never a container and a callable of its own. While the GL
// thread does not run, the seconds of consecutive passes collapse into the latest. Each item is stamped with the number of the connection it
// belongs to; the GL side drops items whose connection is no longer the current one,
// so nothing of an ended connection is delivered.
//
// The socket side counts the memory that waiting frames hold (pendingBytes: the storage
// of their batches) to know when to stop reading. The GL side delivers frames up to a budget per run() and leaves the rest
// for the next run, so one frame of the game never delivers more than the budget.
//
// Threads: pushCall, pushNotification, pushSeconds and pendingBytes are safe from any
// thread, pushReceived from one (the socket thread); one mutex guards the item list and
// the spare batches, taken once per push and twice per run, never while anything runs.
// run() and discard() are for the GL thread; run() does nothing when called again from
// inside itself.
#include "app/core/VxNotificationCenter.h"
#include "net/ByteBuffer.h"
#include "net/FrameCutter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The argument of "net.receiverdata": one whole frame, length field included, pointing
// into the batch it came in; valid while the notification is delivered.
using NetFrame = std::string_view;

namespace vxnet {

// The complete frames of one socket pass: the bytes as they were read, frames and the
// heartbeats between them, each frame found again by its own length field. Holds no
// per-frame bookkeeping at all.
struct FrameBatch
{
    ByteBuffer bytes;
    size_t next = 0; // where the first frame not yet delivered starts
    size_t held = 0; // what the batch counts in MainQueue::pendingBytes
};

// Moves the complete frames at the front of `received` into `batch` (which must be
// empty): the batch takes the received bytes themselves, and `received` keeps only
// what follows the last complete frame. On Broken, the frames before the bad length are
// in the batch. Leaves the batch empty when there is no frame, only heartbeats.
CutResult cutIntoBatch(ByteBuffer& received, FrameBatch& batch, uint32_t maxLength = kMaxFrameLength);

} // namespace vxnet

class MainQueue
{
public:
    // Delivery cost of one frame beyond its bytes, in the units of run()'s budget: what
    // posting it costs compared with its bytes, so a flood of tiny frames is bounded too.
    static constexpr size_t kCostPerFrame = 64;

    MainQueue();
    ~MainQueue();
    MainQueue(const MainQueue&) = delete;
    MainQueue& operator=(const MainQueue&) = delete;

    // Socket side. `name` must outlive the queue (the transport's names are static).
    void pushCall(std::function<void()> fn, uint64_t connection);
    void pushNotification(const std::string* name, uint64_t connection);
    void pushSeconds(const std::string* name, int seconds, uint64_t connection);
    // Moves the complete frames at the front of `received` into one batch and pushes it
    // (cutIntoBatch); says whether the stream broke. From one thread only (the socket
    // thread): it keeps the next batch ready.
    vxnet::CutResult pushReceived(vxnet::ByteBuffer& received, uint64_t connection);

    // Bytes held by frames waiting to be delivered (the storage of their batches).
    size_t pendingBytes() const { return pending.load(std::memory_order_relaxed); }

    // GL side: runs what waits, in order. Items stamped with another connection than
    // `current` (read before each item and each frame) are dropped. Frames are posted as
    // "net.receiverdata" with a NetFrame pointing into their batch; once `budget` cost units
    // (bytes + kCostPerFrame per frame) have been delivered, the rest waits for the next
    // run. An empty callable ends the run and drops what this run took. Exceptions from
    // callables and observers are logged and dropped.
    void run(const std::atomic<uint64_t>& current, size_t budget);
    // GL side: drops everything still waiting on the socket side.
    void discard();

private:
    struct Item
    {
        enum Kind : uint8_t { Call, Notify, Seconds, Frames };
        Kind kind = Call;
        int seconds = 0;
        uint64_t connection = 0;
        const std::string* name = nullptr;
        std::function<void()> fn;
        std::unique_ptr<vxnet::FrameBatch> batch;
    };
    void push(Item&& item);
    // GL side: an item is done with; its batch goes to `done`.
    void finish(Item& item);
    // GL side: hands the batches in `done` back for reuse.
    void returnDone();

    mutable std::mutex mutex;
    std::vector<Item> incoming;                             // under mutex
    std::vector<std::unique_ptr<vxnet::FrameBatch>> spare;  // under mutex
    std::atomic<size_t> pending{0};

    // Socket side only: the batch the next pass fills.
    std::unique_ptr<vxnet::FrameBatch> ready;

    // GL side only.
    std::vector<std::unique_ptr<vxnet::FrameBatch>> done;
    std::vector<Item> running;
    size_t head = 0;
    bool inRun = false;
    VxNotificationCenter::NameCache receiverDataCache;
};

// Posts through the notification centre; an exception from an observer is logged and
// dropped.
void postNetNotification(const std::string& name, void* arg);
