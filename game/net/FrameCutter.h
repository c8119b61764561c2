#pragma once
// Cuts game-server frames from the front of a byte buffer.
//
// A frame is a big-endian 32-bit length that counts the whole frame (these 4 bytes
// included), a big-endian 16-bit command id and the command's protobuf message. A frame
// of length 4 is a heartbeat: it is skipped and never handed on.
//
// A length of 5, of 0 to 3, or above kMaxFrameLength cannot start a frame: the stream is
// broken and the cutter says so; the frames before it have been handed on already. The
// cap is generous (the largest real frames are media bundles of a few megabytes) and
// keeps a hostile length from making the client buffer without limit.
//
// Kept free of sockets so that it can be tested and fuzzed on its own.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vxnet {

constexpr uint32_t kHeartbeatLength = 4;
constexpr uint32_t kFrameHeaderLength = 6;
constexpr uint32_t kMaxFrameLength = 64u * 1024u * 1024u;

enum class CutResult {
    Ok,     // every complete frame was handed on; the rest waits for more bytes
    Broken, // a length that cannot start a frame was found; the stream is unusable
};

inline uint32_t readBigEndian32(const char* p)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | uint32_t(u[3]);
}

inline uint16_t readBigEndian16(const char* p)
{
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    return uint16_t((u[0] << 8) | u[1]);
}

inline void appendBigEndian32(std::vector<char>& out, uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// Whether `length`, read at the start of a frame, is one the stream may carry.
inline bool isValidFrameLength(uint32_t length, uint32_t maxLength = kMaxFrameLength)
{
    return length == kHeartbeatLength || (length >= kFrameHeaderLength && length <= maxLength);
}

// What scanFrames found at the front of the bytes it was given.
struct ScanResult
{
    CutResult result = CutResult::Ok;
    size_t consumed = 0; // bytes of complete frames and heartbeats, from the front
};

// Calls `onFrame(size_t offset, size_t length)` for every complete frame at the front of
// `data`, in stream order (length field included), skipping heartbeats, and says how
// many bytes those frames and heartbeats take. An incomplete frame, or fewer than 4
// bytes, is left for more bytes to complete. On Broken, `consumed` ends at the bad length.
template <class OnFrame>
ScanResult scanFrames(const char* data, size_t size, OnFrame&& onFrame, uint32_t maxLength = kMaxFrameLength)
{
    ScanResult r;
    size_t p = 0;
    while (size - p >= 4) {
        const uint32_t length = readBigEndian32(data + p);
        if (!isValidFrameLength(length, maxLength)) {
            r.result = CutResult::Broken;
            break;
        }
        if (length == kHeartbeatLength) {
            p += length;
            continue;
        }
        if (size - p < length)
            break;
        onFrame(p, static_cast<size_t>(length));
        p += length;
    }
    r.consumed = p;
    return r;
}

// Hands every complete frame at the front of `buffer` to `onFrame(const char* frame,
// size_t length)` in stream order (length field included), then removes the consumed
// bytes; an incomplete frame, or fewer than 4 bytes, stays for the next call. On Broken
// the buffer keeps the bytes from the bad length on.
template <class OnFrame>
CutResult cutFrames(std::vector<char>& buffer, OnFrame&& onFrame, uint32_t maxLength = kMaxFrameLength)
{
    const char* data = buffer.data();
    const ScanResult r = scanFrames(
        data, buffer.size(), [&](size_t offset, size_t length) { onFrame(data + offset, length); }, maxLength);
    if (r.consumed == buffer.size())
        buffer.clear();
    else if (r.consumed > 0)
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(r.consumed));
    return r.result;
}

} // namespace vxnet
