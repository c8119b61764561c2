#pragma once
// The receive path's storage: reads land in chunks that the frames cut from them keep
// naming, so no received byte is copied again after the socket's read, except the start
// of an incomplete frame when its chunk is full.
//
// A RecvChunk is shared by the ReceiveBuffer that writes into it and by the batches of
// frames cut from it (MainQueue). The buffer writes only after the bytes it has handed
// on, so a batch's bytes never change while it waits; the chunk goes when the buffer has
// moved on and its last batch is delivered, on whichever thread that happens.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vxnet {

// A new chunk's size: enough for many reads, so that the bytes of an incomplete frame are
// copied seldom, and small enough to stay in the processor's cache between the reads that
// fill it and the parses that read it again (larger chunks measured slower); a frame too
// long for it gets a larger one.
constexpr size_t kReceiveChunkBytes = 64u << 10;

class RecvChunk
{
public:
    explicit RecvChunk(size_t bytes) : storage(new char[bytes]), room(bytes) {}

    char* data() { return storage.get(); }
    const char* data() const { return storage.get(); }
    size_t size() const { return room; }

    // Batch side (MainQueue). A batch now names bytes of the chunk; says whether it is the
    // only one waiting (the chunk's memory starts to count as held by waiting frames).
    bool addBatch() { return (state.fetch_add(1, std::memory_order_relaxed) & ~kWriter) == 0; }
    // The batch is done with. Says whether it was the last one waiting; frees the chunk
    // when the writer has left it too (the chunk must not be used after the call).
    bool releaseBatch()
    {
        const uint32_t before = state.fetch_sub(1, std::memory_order_acq_rel);
        if (before == 1)
            delete this;
        return (before & ~kWriter) == 1;
    }

    // Writer side (ReceiveBuffer). No batch waits: every byte may be written again.
    bool idle() const { return state.load(std::memory_order_acquire) == kWriter; }
    // The writer moves on; frees the chunk when no batch waits.
    void leaveWriter()
    {
        if (state.fetch_sub(kWriter, std::memory_order_acq_rel) == kWriter)
            delete this;
    }

private:
    static constexpr uint32_t kWriter = 1u << 31;

    std::unique_ptr<char[]> storage;
    const size_t room;
    // kWriter while the ReceiveBuffer writes into the chunk, plus one per waiting batch.
    std::atomic<uint32_t> state{kWriter};
};

// Received bytes not yet cut into frames, in the chunk that later reads fill: prepare()
// gives room for a read, commit() counts it, MainQueue::pushReceived cuts the complete
// frames off the front. One thread only (the socket thread).
class ReceiveBuffer
{
public:
    explicit ReceiveBuffer(size_t chunkBytes = kReceiveChunkBytes);
    ~ReceiveBuffer();
    ReceiveBuffer(const ReceiveBuffer&) = delete;
    ReceiveBuffer& operator=(const ReceiveBuffer&) = delete;

    const char* data() const { return chunk ? chunk->data() + begin : nullptr; }
    size_t size() const { return end - begin; }
    bool empty() const { return end == begin; }
    // What can be written before new storage (and a copy of the bytes not yet cut) is
    // needed: a pass that stops reading when this falls under a read cuts first.
    size_t room() const { return chunk ? chunk->size() - end : 0; }
    // The chunk being written, null before the first read.
    const RecvChunk* current() const { return chunk; }

    // Room for `n` more bytes at the end; commit() then counts what was written there.
    char* prepare(size_t n)
    {
        if (!chunk || chunk->size() - end < n)
            makeRoom(n);
        return chunk->data() + end;
    }
    void commit(size_t n) { end += n; }
    void append(const char* from, size_t n);
    // Drops the bytes not yet cut and leaves the chunk, holding no storage.
    void release();

    // MainQueue: the chunk that the bytes not yet cut lie in; the first `n` of them have
    // been handed on.
    RecvChunk* chunkForBatch() { return chunk; }
    void consume(size_t n) { begin += n < size() ? n : size(); }

private:
    void makeRoom(size_t n);

    RecvChunk* chunk = nullptr;
    size_t begin = 0; // the first byte not yet cut
    size_t end = 0;   // the end of what was read
    const size_t chunkBytes;
};

} // namespace vxnet
