#pragma once
// MainQueue: what ClientNet's socket thread hands to the GL thread.
//
// Items keep their order: callables, notifications (a name and a null argument, or the
// seconds of "game.ui.main.clientnetui") and the frames of one socket pass. A pass's
// frames travel as one item naming their range of the receive chunk they were read into
// (ReceiveBuffer.h), so a queued frame costs its bytes and nothing more: never a copy, a
// container or a callable of its own. While the GL thread does not run, the seconds of
// consecutive passes collapse into the latest. Each item is stamped with the number of the
// connection it belongs to; the GL side drops items whose connection is no longer the
// current one, so nothing of an ended connection is delivered.
//
// The socket side counts the memory that waiting frames hold (pendingBytes: each receive
// chunk that a waiting batch names, once) to know when to stop reading. The GL side
// delivers frames up to a budget per run() and leaves the rest for the next run, so one
// frame of the game never delivers more than the budget.
//
// Threads: pushCall, pushNotification, pushSeconds and pendingBytes are safe from any
// thread, pushReceived from one (the socket thread); one mutex guards the item list, taken
// once per push and once per run, never while anything runs. A batch lets go of its chunk
// on the GL thread (RecvChunk's count, no lock). run() and discard() are for the GL thread;
// run() does nothing when called again from inside itself.
#include "app/core/VxNotificationCenter.h"
#include "net/FrameCutter.h"
#include "net/ReceiveBuffer.h"
#include "net/VxNetNotes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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
    // Pushes the complete frames at the front of `received` as one batch naming their
    // bytes where they were read, and cuts them off `received`, which keeps only what
    // follows the last complete frame; says whether the stream broke (the frames before
    // the bad length are pushed). Heartbeats alone make no batch. From one thread only
    // (the socket thread, which writes `received`).
    vxnet::CutResult pushReceived(vxnet::ReceiveBuffer& received, uint64_t connection);

    // Bytes held by frames waiting to be delivered: the size of every receive chunk that
    // a waiting batch names, counted once however many name it.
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
        // Frames: the batch's bytes (frames and the heartbeats between them) in `chunk`,
        // which only finish() lets go of (a moved-from item is dropped without it).
        vxnet::RecvChunk* chunk = nullptr;
        const char* bytes = nullptr;
        size_t size = 0;
        size_t next = 0; // where the first frame not yet delivered starts
    };
    void push(Item&& item);
    // An item is done with: its batch lets go of its chunk.
    void finish(Item& item);

    mutable std::mutex mutex;
    std::vector<Item> incoming; // under mutex
    std::atomic<size_t> pending{0};

    // GL side only.
    std::vector<Item> running;
    size_t head = 0;
    bool inRun = false;
    VxNotificationCenter::NameCache receiverDataCache;
};

// Posts through the notification centre; an exception from an observer is logged and
// dropped.
void postNetNotification(const std::string& name, void* arg);
