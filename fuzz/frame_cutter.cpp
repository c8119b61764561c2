// Fuzzes the frame cutter and the dispatch of whatever frames it cuts, through both
// command tables.
//
// Input: one byte choosing how the stream is split into reads, then the stream. The
// frames cut from the split stream must equal those cut from the whole stream (and the
// broken-stream verdict must agree), also when the reads go through the client's
// hand-over to the GL thread (one batch per read, delivered in shares of a size the
// same byte chooses); every frame must carry a length the stream may carry;
// dispatching any frame must neither crash nor leak.
#include "app/core/VxNotificationCenter.h"
#include "net/FrameCutter.h"
#include "net/MainQueue.h"
#include "net/VxProtoMgr.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Result
{
    std::vector<std::string> frames;
    bool broken = false;
};

Result cutInReads(const uint8_t* data, size_t size, size_t readSize)
{
    Result r;
    std::vector<char> buffer;
    for (size_t at = 0; at < size && !r.broken; at += readSize) {
        size_t n = std::min(readSize, size - at);
        buffer.insert(buffer.end(), data + at, data + at + n);
        if (vxnet::cutFrames(buffer, [&](const char* f, size_t len) { r.frames.emplace_back(f, len); }) ==
            vxnet::CutResult::Broken)
            r.broken = true;
    }
    return r;
}

// The same reads through ClientNet's path: received bytes, one batch per read, the
// GL-thread queue run with a small share each time.
Result handOverInReads(const uint8_t* data, size_t size, size_t readSize, size_t share)
{
    Result r;
    static std::vector<std::string>* sink = nullptr;
    static int tag = 0;
    static bool observing = false;
    if (!observing) {
        addObserver("net.receiverdata",
                    [](void* arg) {
                        const NetFrame& f = *static_cast<const NetFrame*>(arg);
                        if (sink)
                            sink->emplace_back(f.data(), f.size());
                    },
                    &tag);
        observing = true;
    }
    sink = &r.frames;
    MainQueue queue;
    const std::atomic<uint64_t> current{1};
    vxnet::ReceiveBuffer received;
    for (size_t at = 0; at < size && !r.broken; at += readSize) {
        const size_t n = std::min(readSize, size - at);
        received.append(reinterpret_cast<const char*>(data + at), n);
        if (queue.pushReceived(received, 1) == vxnet::CutResult::Broken)
            r.broken = true;
        queue.run(current, share);
    }
    while (queue.pendingBytes() > 0)
        queue.run(current, share);
    sink = nullptr;
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t readSize = size_t(data[0] % 17) + 1;
    ++data;
    --size;

    const Result whole = cutInReads(data, size, size ? size : 1);
    const Result split = cutInReads(data, size, readSize);
    if (whole.frames != split.frames || whole.broken != split.broken)
        std::abort();
    const Result handedOver = handOverInReads(data, size, readSize, readSize * 8);
    if (whole.frames != handedOver.frames || whole.broken != handedOver.broken)
        std::abort();

    VxProtoMgr* mgr = VxProtoMgr::getInstance();
    for (const std::string& f : whole.frames) {
        const uint32_t length = vxnet::readBigEndian32(f.data());
        if (length != f.size() || length < vxnet::kFrameHeaderLength || length > vxnet::kMaxFrameLength)
            std::abort();
        const int command = vxnet::readBigEndian16(f.data() + 4);
        const auto* body = reinterpret_cast<const unsigned char*>(f.data() + 6);
        const int bodySize = static_cast<int>(f.size() - 6);
        mgr->toClient.processPacket(command, body, bodySize, 0);
        mgr->toServer.processPacket(command, body, bodySize, 0);
    }
    return 0;
}
