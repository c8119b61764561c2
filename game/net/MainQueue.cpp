#include "net/MainQueue.h"

#include "app/core/VxNotificationCenter.h"
#include "net/NetLog.h"

#include <exception>

namespace {

const std::string kReceiverData = notes::netReceiverData.name;

void runGuarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        netLog("ClientNet: GL-thread callable: dropped an exception: %s", e.what());
    } catch (...) {
        netLog("ClientNet: GL-thread callable: dropped an exception");
    }
}

} // namespace

namespace {

// Logs and drops the exception being handled, thrown by an observer of `name`.
void postFailed(const std::string& name)
{
    try {
        throw;
    } catch (const std::exception& e) {
        netLog("ClientNet: an observer of %s threw: %s", name.c_str(), e.what());
    } catch (...) {
        netLog("ClientNet: an observer of %s threw", name.c_str());
    }
}

} // namespace

void postNetNotification(const std::string& name, void* arg)
{
    try {
        VxNotificationCenter::getInstance()->postNotification(name, arg);
    } catch (...) {
        postFailed(name);
    }
}

MainQueue::MainQueue() = default;

MainQueue::~MainQueue()
{
    for (size_t i = head; i < running.size(); ++i)
        finish(running[i]);
    for (Item& item : incoming)
        finish(item);
}

void MainQueue::push(Item&& item)
{
    std::lock_guard<std::mutex> lock(mutex);
    incoming.push_back(std::move(item));
}

void MainQueue::pushCall(std::function<void()> fn, uint64_t connection)
{
    Item item;
    item.kind = Item::Call;
    item.connection = connection;
    item.fn = std::move(fn);
    push(std::move(item));
}

void MainQueue::pushNotification(const std::string* name, uint64_t connection)
{
    Item item;
    item.kind = Item::Notify;
    item.connection = connection;
    item.name = name;
    push(std::move(item));
}

void MainQueue::pushSeconds(const std::string* name, int seconds, uint64_t connection)
{
    {
        // While the GL thread does not run (a long frame, the app in the background),
        // only the latest of these matters: it replaces the one queued just before it.
        std::lock_guard<std::mutex> lock(mutex);
        if (!incoming.empty()) {
            Item& last = incoming.back();
            if (last.kind == Item::Seconds && last.name == name && last.connection == connection) {
                last.seconds = seconds;
                return;
            }
        }
    }
    Item item;
    item.kind = Item::Seconds;
    item.connection = connection;
    item.name = name;
    item.seconds = seconds;
    push(std::move(item));
}

vxnet::CutResult MainQueue::pushReceived(vxnet::ReceiveBuffer& received, uint64_t connection)
{
    bool anyFrame = false;
    const vxnet::ScanResult scan =
        vxnet::scanFrames(received.data(), received.size(), [&](size_t, size_t) { anyFrame = true; });
    if (!anyFrame) {
        received.consume(scan.consumed); // heartbeats only
        return scan.result;
    }
    Item item;
    item.kind = Item::Frames;
    item.connection = connection;
    item.chunk = received.chunkForBatch();
    item.bytes = received.data();
    item.size = scan.consumed;
    received.consume(scan.consumed);
    // The chunk counts from its first waiting batch until its last one is delivered.
    if (item.chunk->addBatch())
        pending.fetch_add(item.chunk->size(), std::memory_order_relaxed);
    push(std::move(item));
    return scan.result;
}

void MainQueue::finish(Item& item)
{
    if (item.chunk) {
        const size_t bytes = item.chunk->size();
        if (item.chunk->releaseBatch())
            pending.fetch_sub(bytes, std::memory_order_relaxed);
        item.chunk = nullptr;
        item.bytes = nullptr;
    }
    item.fn = nullptr;
}

void MainQueue::discard()
{
    std::vector<Item> dropped;
    {
        std::lock_guard<std::mutex> lock(mutex);
        dropped.swap(incoming);
    }
    for (Item& item : dropped)
        finish(item);
}

void MainQueue::run(const std::atomic<uint64_t>& current, size_t budget)
{
    if (inRun)
        return;
    struct InRun
    {
        bool& flag;
        explicit InRun(bool& f) : flag(f) { flag = true; }
        ~InRun() { flag = false; }
    } inRunNow(inRun);
    {
        // One lock a run: what waits comes in.
        std::lock_guard<std::mutex> lock(mutex);
        if (head == running.size()) {
            running.clear();
            head = 0;
            running.swap(incoming);
        } else {
            for (Item& item : incoming)
                running.push_back(std::move(item));
            incoming.clear();
        }
    }
    // `running` changes only here: a nested run() returns at once and pushes go to
    // `incoming`, so the item references below stay valid while observers run.
    VxNotificationCenter* const center = VxNotificationCenter::getInstance();
    size_t spent = 0;
    while (head < running.size()) {
        Item& item = running[head];
        if (item.connection != current.load(std::memory_order_relaxed)) {
            finish(item);
            ++head;
            continue;
        }
        if (item.kind == Item::Call) {
            if (!item.fn) {
                while (head < running.size())
                    finish(running[head++]);
                break;
            }
            std::function<void()> fn = std::move(item.fn);
            ++head;
            runGuarded(fn);
        } else if (item.kind == Item::Notify) {
            ++head;
            postNetNotification(*item.name, nullptr);
        } else if (item.kind == Item::Seconds) {
            int seconds = item.seconds;
            ++head;
            postNetNotification(*item.name, &seconds);
        } else {
            // Frames follow each other in the batch, heartbeats between them; each is
            // found by its own length field, checked when the batch was cut.
            // (Locals, so that the observers' calls leave them in registers.)
            const char* const bytes = item.bytes;
            const size_t size = item.size;
            const uint64_t connection = item.connection;
            size_t next = item.next;
            while (next < size && spent < budget && connection == current.load(std::memory_order_relaxed)) {
                const size_t length = vxnet::readBigEndian32(bytes + next);
                NetFrame frame(bytes + next, length);
                next += length;
                if (length == vxnet::kHeartbeatLength)
                    continue;
                spent += length + kCostPerFrame;
                try {
                    center->postNotification(kReceiverData, &frame, receiverDataCache);
                } catch (...) {
                    postFailed(kReceiverData);
                }
            }
            item.next = next;
            if (next < size && connection == current.load(std::memory_order_relaxed))
                break; // the rest of this batch waits for the next run
            finish(item);
            ++head;
        }
    }
    if (head == running.size()) {
        running.clear();
        head = 0;
    }
}
