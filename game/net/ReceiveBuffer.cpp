#include "net/ReceiveBuffer.h"

#include <cstring>

namespace vxnet {

ReceiveBuffer::ReceiveBuffer(size_t bytes) : chunkBytes(bytes ? bytes : 1) {}

ReceiveBuffer::~ReceiveBuffer()
{
    release();
}

void ReceiveBuffer::append(const char* from, size_t n)
{
    if (n) {
        std::memcpy(prepare(n), from, n);
        commit(n);
    }
}

void ReceiveBuffer::release()
{
    if (chunk)
        chunk->leaveWriter();
    chunk = nullptr;
    begin = end = 0;
}

void ReceiveBuffer::makeRoom(size_t n)
{
    const size_t tail = end - begin;
    const size_t need = tail + n;
    // A chunk no batch names any more is written again from its front, unless it is a
    // large one that the bytes to keep no longer need.
    if (chunk && chunk->idle() && need <= chunk->size() && (chunk->size() == chunkBytes || need > chunkBytes)) {
        std::memmove(chunk->data(), chunk->data() + begin, tail);
        begin = 0;
        end = tail;
        return;
    }
    // Otherwise a new chunk takes the bytes not yet cut (the start of one frame, after a
    // pass that cut). A frame longer than a chunk doubles its storage as its bytes
    // arrive, never more than twice what has been read: a length field alone does not
    // make the client allocate.
    size_t want = chunkBytes;
    while (want < need)
        want *= 2;
    RecvChunk* fresh = new RecvChunk(want);
    if (tail)
        std::memcpy(fresh->data(), chunk->data() + begin, tail);
    if (chunk)
        chunk->leaveWriter();
    chunk = fresh;
    begin = 0;
    end = tail;
}

} // namespace vxnet
