#include "net/MainQueue.h"

#include "app/core/VxNotificationCenter.h"
#include "net/NetLog.h"

#include <exception>

namespace {

const std::string kReceiverData = "net.receiverdata";
// Spare batches kept for reuse, and the largest storage worth keeping in one: enough
// for the passes of ordinary traffic, little held while idle.
constexpr size_t kMaxSpareBatches = 8;
constexpr size_t kMaxSpareBytes = 256u << 10;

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

namespace vxnet {

CutResult cutIntoBatch(ByteBuffer& received, FrameBatch& batch, uint32_t maxLength)
{
    bool anyFrame = false;
    const ScanResult scan =
        scanFrames(received.data(), received.size(), [&](size_t, size_t) { anyFrame = true; }, maxLength);
    if (!anyFrame) {
        received.consume(scan.consumed); // heartbeats only
        return scan.result;
    }
    // The batch takes the bytes as they are; what follows the last frame goes back.
    batch.bytes.swap(received);
    received.assign(batch.bytes.data() + scan.consumed, batch.bytes.size() - scan.consumed);
    batch.bytes.resize(scan.consumed);
    return scan.result;
}

} // namespace vxnet

MainQueue::MainQueue() = default;
MainQueue::~MainQueue() = default;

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

vxnet::CutResult MainQueue::pushReceived(vxnet::ByteBuffer& received, uint64_t connection)
{
    if (!ready)
        ready = std::make_unique<vxnet::FrameBatch>();
    const vxnet::CutResult cut = vxnet::cutIntoBatch(received, *ready);
    if (ready->bytes.empty())
        return cut;
    ready->held = ready->bytes.capacity();
    pending.fetch_add(ready->held, std::memory_order_relaxed);
    Item item;
    item.kind = Item::Frames;
    item.connection = connection;
    item.batch = std::move(ready);
    // One lock: the batch goes in, a spare one (if any) comes out for the next pass.
    std::lock_guard<std::mutex> lock(mutex);
    incoming.push_back(std::move(item));
    if (!spare.empty()) {
        ready = std::move(spare.back());
        spare.pop_back();
    }
    return cut;
}

void MainQueue::finish(Item& item)
{
    if (item.batch) {
        pending.fetch_sub(item.batch->held, std::memory_order_relaxed);
        vxnet::FrameBatch& batch = *item.batch;
        batch.next = 0;
        batch.held = 0;
        batch.bytes.clear();
        if (batch.bytes.capacity() > kMaxSpareBytes)
            batch.bytes.release();
        if (done.size() < kMaxSpareBatches)
            done.push_back(std::move(item.batch)); // back to the spares at the next run
        item.batch.reset();
    }
    item.fn = nullptr;
}

void MainQueue::returnDone()
{
    if (done.empty())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        while (!done.empty() && spare.size() < kMaxSpareBatches) {
            spare.push_back(std::move(done.back()));
            done.pop_back();
        }
    }
    done.clear();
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
    returnDone();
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
        // One lock a run: what waits comes in, the batches done with last time go back.
        std::lock_guard<std::mutex> lock(mutex);
        while (!done.empty() && spare.size() < kMaxSpareBatches) {
            spare.push_back(std::move(done.back()));
            done.pop_back();
        }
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
            vxnet::FrameBatch& batch = *item.batch;
            const char* bytes = batch.bytes.data();
            const size_t size = batch.bytes.size();
            while (batch.next < size && spent < budget &&
                   item.connection == current.load(std::memory_order_relaxed)) {
                const size_t length = vxnet::readBigEndian32(bytes + batch.next);
                const size_t at = batch.next;
                batch.next += length;
                if (length == vxnet::kHeartbeatLength)
                    continue;
                spent += length + kCostPerFrame;
                NetFrame frame(bytes + at, length);
                try {
                    center->postNotification(kReceiverData, &frame, receiverDataCache);
                } catch (...) {
                    postFailed(kReceiverData);
                }
            }
            if (batch.next < size && item.connection == current.load(std::memory_order_relaxed))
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
