// The frame cutter on its own: what it hands on, what it keeps, where it gives up.
#include "net/FrameCutter.h"

#include <string>
#include <vector>

namespace {

// Shifting the value instead of copying its memory puts the most significant byte first on any
// host: 4 becomes 00 00 00 04.
std::string be32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string frame(const std::string& body) // command id + message
{
    // The prefix counts its own four bytes too, so a body of 7 bytes is announced as 11.
    return be32(static_cast<uint32_t>(body.size() + 4)) + body;
}

struct Cut
{
    vxnet::CutResult result;
    std::vector<std::string> frames;
    std::string rest;
};

Cut cut(const std::string& input)
{
    // cutFrames works on the buffer in place, so the input is copied first and whatever stays in
    // the copy afterwards is the rest.
    std::vector<char> buffer(input.begin(), input.end());
    Cut out;
    // Each frame is copied inside the callback, so the result no longer depends on the buffer,
    // which the cutter changes.
    out.result = vxnet::cutFrames(buffer, [&](const char* f, size_t n) { out.frames.emplace_back(f, n); });
    out.rest.assign(buffer.begin(), buffer.end());
    return out;
}

} // namespace

TEST(FrameCutter, CutsCompleteFramesAndKeepsTheRest)
{
    // The explicit count is needed because the leading zero byte would otherwise end the literal
    // at once.
    const std::string a = frame(std::string("\x00\x30hello", 7));
    const std::string b = frame(std::string("\x01\x02", 2)); // empty message
    // A length of 4 covers just the prefix itself: such a heartbeat is used up but never handed on
    // as a frame.
    const std::string hb = be32(4);
    struct Case
    {
        const char* what;
        std::string input;
        std::vector<std::string> frames;
        std::string rest;
    };
    // Expected frames include their length prefix. An incomplete tail must come back byte for
    // byte: b is 6 bytes long, so its first 5 wait for one more.
    const std::vector<Case> cases = {
        {"empty", "", {}, ""},
        {"one byte", std::string(1, '\0'), {}, std::string(1, '\0')},
        {"three bytes", a.substr(0, 3), {}, a.substr(0, 3)},
        {"length only", a.substr(0, 4), {}, a.substr(0, 4)},
        {"one frame", a, {a}, ""},
        {"header-only frame", b, {b}, ""},
        {"heartbeat only", hb, {}, ""},
        {"heartbeats around frames", hb + a + hb + hb + b + hb, {a, b}, ""},
        {"frame then partial", a + b.substr(0, 5), {a}, b.substr(0, 5)},
        {"frame then 2 bytes", a + hb.substr(0, 2), {a}, hb.substr(0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Cut r = cut(c.input);
        EXPECT_EQ(vxnet::CutResult::Ok, r.result);
        EXPECT_EQ(c.frames, r.frames);
        EXPECT_EQ(c.rest, r.rest);
    }
}

TEST(FrameCutter, ImpossibleLengthsBreakTheStreamAfterTheFramesBeforeThem)
{
    const std::string a = frame(std::string("\x00\x30hi", 4));
    // 0, 1 and 3 are shorter than the prefix itself, 5 leaves one byte for the two-byte command
    // id, and the last two exceed the limit. Two bytes follow the prefix, so the verdict can't
    // wait for a whole body.
    for (uint32_t length : {0u, 1u, 3u, 5u, vxnet::kMaxFrameLength + 1, 0xffffffffu}) {
        SCOPED_TRACE(length);
        Cut r = cut(a + be32(length) + "zz");
        EXPECT_EQ(vxnet::CutResult::Broken, r.result);
        EXPECT_EQ(std::vector<std::string>{a}, r.frames);
    }
    // The largest allowed length is a frame that simply waits for its bytes.
    Cut r = cut(be32(vxnet::kMaxFrameLength) + "\x00\x30");
    EXPECT_EQ(vxnet::CutResult::Ok, r.result);
    EXPECT_TRUE(r.frames.empty());
}

TEST(FrameCutter, FeedingByteByByteGivesTheSameFrames)
{
    std::string stream;
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        // Message sizes run from 0 to 247 bytes, so the first frame is header-only.
        expected.push_back(frame(std::string("\x00\x30", 2) + std::string(size_t(i * 13), char('a' + i % 26))));
        stream += expected.back();
        if (i % 3 == 0)
            stream += be32(4);
    }
    std::vector<char> buffer;
    std::vector<std::string> got;
    // One buffer serves all calls. A frame that was handed on but not removed from it would be
    // delivered again with the next byte.
    for (char ch : stream) {
        buffer.push_back(ch);
        ASSERT_EQ(vxnet::CutResult::Ok,
                  vxnet::cutFrames(buffer, [&](const char* f, size_t n) { got.emplace_back(f, n); }));
    }
    EXPECT_EQ(expected, got);
    // The last frame, i = 19, has no heartbeat after it, so the stream ends exactly on a frame
    // boundary.
    EXPECT_TRUE(buffer.empty());
}
