// The renderer's command queue: global z-order with stable ties, batching of quads that share
// a texture and blend (also when they were queued apart), nested scissor clips, nested passes
// and failing custom commands.

#include "RecordingRenderer.h"

#include "services/Log.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <stdexcept>

using namespace e2d;
using e2dtest::RecordingRenderer;
using ::testing::ElementsAre;

namespace {

Quad quadAt(float x) {
    Quad q;
    q.bl.position = Vec2(x, 0);
    return q;
}

// A quad covering (x, y, w, h); its left edge's x tells it apart after drawing.
Quad box(float x, float y, float w = 10, float h = 10) {
    Quad q;
    q.bl.position = Vec2(x, y);
    q.br.position = Vec2(x + w, y);
    q.tl.position = Vec2(x, y + h);
    q.tr.position = Vec2(x + w, y + h);
    return q;
}

// Stand-ins for texture handles: only their addresses matter to the queue.
Texture* const texA = reinterpret_cast<Texture*>(0x1000);
Texture* const texB = reinterpret_cast<Texture*>(0x2000);
Texture* const texC = reinterpret_cast<Texture*>(0x3000);

class RendererQueueTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    RecordingRenderer r{&log};
    void custom(float z, const std::string& name) {
        r.addCustomCommand(z, [this, name] { log.push_back(name); });
    }
};

TEST_F(RendererQueueTest, RunsInGlobalZOrderKeepingQueueOrderForTies) {
    r.beginFrame();
    Quad q[2] = {quadAt(1), quadAt(2)};
    custom(1.f, "z1 first");
    r.drawQuads(texA, &q[0], 1, BlendFunc::alphaPremultiplied());
    custom(-1.f, "z-1");
    r.drawQuads(texA, &q[1], 1, BlendFunc::alphaPremultiplied()); // joins the first draw
    custom(0.f, "z0");
    r.drawQuads(texB, q, 2, BlendFunc::alphaPremultiplied());
    custom(1.f, "z1 second");
    r.endFrame();

    EXPECT_THAT(log, ElementsAre("begin", "z-1", "quads 2", "z0", "quads 2", "z1 first", "z1 second", "end"));
    EXPECT_THAT(r.drawTextures, ElementsAre(texA, texB));
    ASSERT_EQ(r.drawnQuads.size(), 4u);
    EXPECT_EQ(r.drawnQuads[0].bl.position.x, 1.f); // quads keep their order inside a batch
    EXPECT_EQ(r.drawnQuads[1].bl.position.x, 2.f);
    EXPECT_EQ(r.lastFlushStats().drawCalls, 2u);
    EXPECT_EQ(r.lastFlushStats().quads, 4u);
    EXPECT_EQ(r.lastFlushStats().customCommands, 4u);
}

TEST_F(RendererQueueTest, BatchesSplitOnTextureOrBlendChange) {
    Quad q = quadAt(0);
    r.beginFrame();
    r.drawQuads(texA, &q, 1, BlendFunc::alphaPremultiplied());
    r.drawQuads(texA, &q, 1, BlendFunc::additive());
    r.drawQuads(texA, &q, 1, BlendFunc::additive());
    r.drawQuads(nullptr, &q, 1, BlendFunc::additive());
    r.drawQuads(texA, &q, 0, BlendFunc::additive()); // nothing queued
    r.endFrame();
    EXPECT_THAT(r.drawSizes, ElementsAre(1u, 2u, 1u));
}

TEST_F(RendererQueueTest, NestedScissorsIntersectAndUnwind) {
    Quad q = quadAt(0);
    r.beginFrame();
    r.pushScissor(Rect(0, 0, 100, 100));
    r.drawQuads(texA, &q, 1, BlendFunc());
    r.pushScissor(Rect(50, 50, 100, 100));
    r.drawQuads(texA, &q, 1, BlendFunc());
    r.popScissor();
    r.drawQuads(texA, &q, 1, BlendFunc());
    r.popScissor();
    r.drawQuads(texA, &q, 1, BlendFunc());
    r.pushScissor(Rect(1, 2, 3, 4)); // left open, with nothing under it: the backend never hears of it
    r.endFrame();
    EXPECT_THAT(r.scissors, ElementsAre("0,0,100,100", "50,50,50,50", "0,0,100,100", "off"));
    // A clip change ends the batch: the four quads were drawn under their own clips.
    EXPECT_THAT(r.drawSizes, ElementsAre(1u, 1u, 1u, 1u));
}

// A node inside a clipping panel that has a global z of its own is drawn earlier or later
// than its panel, but still inside the panel's clip: the clip goes with each draw, not with
// the place of the push in the z-order.
TEST_F(RendererQueueTest, DrawsKeepTheClipTheyWereQueuedUnderWhateverTheirZ) {
    Quad q = quadAt(0);
    r.beginFrame();
    r.pushScissor(Rect(0, 0, 100, 100));
    r.drawQuads(texA, &q, 1, BlendFunc(), 0.f);  // the panel's own picture
    r.drawQuads(texB, &q, 1, BlendFunc(), 5.f);  // a child raised above everything
    r.drawQuads(texA, &q, 1, BlendFunc(), -5.f); // a child lowered below everything
    custom(5.f, "raised command");
    r.popScissor();
    r.drawQuads(texB, &q, 1, BlendFunc(), 5.f); // outside the panel
    r.endFrame();
    EXPECT_THAT(log, ElementsAre("begin", "quads 2", "quads 1", "raised command", "quads 1", "end"));
    EXPECT_THAT(r.drawTextures, ElementsAre(texA, texB, texB));
    EXPECT_THAT(r.drawScissors, ElementsAre("0,0,100,100", "0,0,100,100", "off"));
}

// Immediate mode draws node by node: each call at once, in the order made, under the clip
// in force, with nothing merged and no z-order.
TEST_F(RendererQueueTest, ImmediateModeDrawsEachCallAtOnceInCallOrder) {
    Quad q[2] = {quadAt(1), quadAt(2)};
    r.setImmediate(true);
    r.beginFrame();
    r.drawQuads(texA, &q[0], 1, BlendFunc(), 5.f);
    EXPECT_THAT(log, ElementsAre("begin", "quads 1")) << "drawn before the flush";
    r.pushScissor(Rect(0, 0, 10, 10));
    r.drawQuads(texA, &q[1], 1, BlendFunc(), -5.f);
    custom(0.f, "command");
    r.popScissor();
    r.drawQuads(texA, q, 2, BlendFunc());
    r.endFrame();
    EXPECT_THAT(log, ElementsAre("begin", "quads 1", "quads 1", "command", "quads 2", "end"));
    EXPECT_THAT(r.drawScissors, ElementsAre("off", "0,0,10,10", "off"));
    EXPECT_EQ(r.lastFlushStats().drawCalls, 3u);
    EXPECT_EQ(r.lastFlushStats().quads, 4u);
    EXPECT_EQ(r.lastFlushStats().customCommands, 1u);
}

// Rows of a list, each a picture (A) with a label (B) on it, queued row by row: the rows do
// not overlap, so every picture goes in one draw and every label in another, each label still
// after the picture under it. Where draws overlap, or z, clip or a custom command stand
// between, the queue order holds.
TEST_F(RendererQueueTest, NonOverlappingDrawsAtOneZMergeAcrossOtherTextures) {
    struct Case {
        const char* what;
        std::function<void(RecordingRenderer&)> queue;
        std::vector<size_t> sizes;
        std::vector<Texture*> textures;
        std::vector<float> xs; // left edges in drawing order
    };
    auto a = [](RecordingRenderer& r, float x, float y, float z = 0.f) {
        Quad q = box(x, y);
        r.drawQuads(texA, &q, 1, BlendFunc(), z);
    };
    auto b = [](RecordingRenderer& r, float x, float y, float z = 0.f) {
        Quad q = box(x, y);
        r.drawQuads(texB, &q, 1, BlendFunc(), z);
    };
    auto c = [](RecordingRenderer& r, float x, float y) {
        Quad q = box(x, y);
        r.drawQuads(texC, &q, 1, BlendFunc());
    };
    const std::vector<Case> cases = {
        {"rows apart", [&](RecordingRenderer& r) { for (int i = 0; i < 4; ++i) { a(r, 1, 20.f * i); b(r, 2, 20.f * i + 2); } },
         {4, 4}, {texA, texB}, {1, 1, 1, 1, 2, 2, 2, 2}},
        {"rows touching edge to edge", [&](RecordingRenderer& r) { a(r, 1, 0); b(r, 2, 0); a(r, 3, 10); b(r, 4, 10); },
         {2, 2}, {texA, texB}, {1, 3, 2, 4}},
        {"a picture over the label before it", [&](RecordingRenderer& r) { a(r, 1, 0); b(r, 2, 0); a(r, 3, 5); },
         {1, 1, 1}, {texA, texB, texA}, {1, 2, 3}},
        {"reaching back past two others", [&](RecordingRenderer& r) { a(r, 1, 0); b(r, 2, 50); c(r, 3, 100); a(r, 4, 200); },
         {2, 1, 1}, {texA, texB, texC}, {1, 4, 2, 3}},
        {"the way back blocked further up", [&](RecordingRenderer& r) { a(r, 1, 0); b(r, 2, 50); c(r, 3, 100); a(r, 4, 52); },
         {1, 1, 1, 1}, {texA, texB, texC, texA}, {1, 2, 3, 4}},
        {"another z stands between", [&](RecordingRenderer& r) { a(r, 1, 0); b(r, 2, 50, 1.f); a(r, 3, 100, 1.f); },
         {1, 1, 1}, {texA, texB, texA}, {1, 2, 3}},
        {"the last draw is joined across z", [&](RecordingRenderer& r) { a(r, 1, 0); a(r, 2, 0, 1.f); },
         {2}, {texA}, {1, 2}},
        {"a clip stands between", [&](RecordingRenderer& r) {
             a(r, 1, 0); b(r, 2, 0);
             r.pushScissor(Rect(0, 0, 500, 500)); a(r, 3, 50); r.popScissor(); },
         {1, 1, 1}, {texA, texB, texA}, {1, 2, 3}},
        {"a custom command stands between", [&](RecordingRenderer& r) {
             a(r, 1, 0); b(r, 2, 0); r.addCustomCommand(0.f, [] {}); a(r, 3, 50); },
         {1, 1, 1}, {texA, texB, texA}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRenderer rr(nullptr);
        rr.beginFrame();
        c.queue(rr);
        rr.endFrame();
        EXPECT_EQ(rr.drawSizes, c.sizes);
        EXPECT_EQ(rr.drawTextures, c.textures);
        std::vector<float> xs;
        for (const Quad& q : rr.drawnQuads) xs.push_back(q.bl.position.x);
        EXPECT_EQ(xs, c.xs);
    }
}

// Untextured quads are drawn from the white texel the backend names, so they batch with the
// pictures of that texture; without one they stay untextured.
TEST_F(RendererQueueTest, UntexturedQuadsDrawFromTheWhiteTexel) {
    Quad q[2] = {box(0, 0), box(0, 0)};
    q[0].bl.uv = Vec2(0.9f, 0.9f);
    r.beginFrame();
    r.drawQuads(nullptr, &q[0], 1, BlendFunc());
    r.endFrame();
    EXPECT_THAT(r.drawTextures, ElementsAre(nullptr));

    struct WhiteTexel : RecordingRenderer {
        using RecordingRenderer::RecordingRenderer;
        using Renderer::setWhiteTexel;
    } white(nullptr);
    white.setWhiteTexel(texA, Vec2(0.25f, 0.5f));
    white.beginFrame();
    white.drawQuads(texA, &q[1], 1, BlendFunc());
    white.drawQuads(nullptr, &q[0], 1, BlendFunc());
    white.endFrame();
    EXPECT_THAT(white.drawTextures, ElementsAre(texA));
    ASSERT_EQ(white.drawnQuads.size(), 2u);
    for (const QuadVertex* v : {&white.drawnQuads[1].bl, &white.drawnQuads[1].tr})
        EXPECT_EQ(v->uv, Vec2(0.25f, 0.5f));
}

// The 3D world is drawn before the 2D pass and custom commands draw in its middle: before the
// first draw after them the backend hears that its state may be gone, batched or immediate.
TEST_F(RendererQueueTest, BackendHearsWhenOthersMayHaveDrawn) {
    for (bool immediate : {false, true}) {
        SCOPED_TRACE(immediate ? "immediate" : "batched");
        RecordingRenderer rr(nullptr);
        rr.setImmediate(immediate);
        Quad q = box(0, 0);
        rr.beginFrame();
        rr.drawQuads(texA, &q, 1, BlendFunc());
        rr.drawQuads(texB, &q, 1, BlendFunc());
        rr.addCustomCommand(0.f, [] {});
        rr.drawQuads(texA, &q, 1, BlendFunc());
        rr.endFrame();
        EXPECT_THAT(rr.stateLosses, ElementsAre(0u, 2u)) << "before the first draw and after the command";
    }
}

TEST_F(RendererQueueTest, StrayPopIsIgnored) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    r.beginFrame();
    r.popScissor();
    r.endFrame();
    setLogSink(nullptr);
    EXPECT_TRUE(r.scissors.empty());
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(RendererQueueTest, NestedPassFlushesOnItsOwnAndRestoresTheOuterQueue) {
    Quad q = quadAt(0);
    r.beginFrame();
    custom(0.f, "outer before");
    r.beginNestedPass();
    custom(5.f, "inner late");
    custom(-5.f, "inner early");
    r.endNestedPass();
    custom(-1.f, "outer after");
    r.drawQuads(texA, &q, 1, BlendFunc());
    r.endFrame();
    EXPECT_THAT(log, ElementsAre("begin", "inner early", "inner late", "outer after", "outer before", "quads 1", "end"));
}

TEST_F(RendererQueueTest, OutOfOrderDrawsOfOneTextureJoinInZOrderAndNaNCountsAsZero) {
    Quad q[5] = {quadAt(1), quadAt(2), quadAt(3), quadAt(4), quadAt(5)};
    r.beginFrame();
    r.drawQuads(texA, &q[0], 1, BlendFunc(), 1.f);
    r.drawQuads(texB, &q[1], 1, BlendFunc(), 0.f);
    r.drawQuads(texA, &q[2], 1, BlendFunc(), 1.f);
    r.drawQuads(texB, &q[3], 1, BlendFunc(), std::nanf(""));
    r.drawQuads(texA, &q[4], 1, BlendFunc(), -1.f);
    r.endFrame();
    // -1: A5 | 0: B2, B4 (NaN) | 1: A1, A3 -- neighbours once sorted, though not when queued.
    EXPECT_THAT(r.drawTextures, ElementsAre(texA, texB, texA));
    EXPECT_THAT(r.drawSizes, ElementsAre(1u, 2u, 2u));
    std::vector<float> xs;
    for (const Quad& d : r.drawnQuads) xs.push_back(d.bl.position.x);
    EXPECT_THAT(xs, ElementsAre(5.f, 2.f, 4.f, 1.f, 3.f));
}

// A render texture drawn from inside a custom command runs a pass of its own in the middle of
// the frame's flush; the frame's batch and its counts go on around it.
TEST_F(RendererQueueTest, PassFlushedByACustomCommandLeavesTheFrameFlushIntact) {
    Quad q[3] = {quadAt(1), quadAt(2), quadAt(3)};
    r.beginFrame();
    r.drawQuads(texA, &q[0], 1, BlendFunc());
    r.addCustomCommand(0.f, [&] {
        r.beginNestedPass();
        r.drawQuads(texB, q, 3, BlendFunc());
        r.addCustomCommand(0.f, [this] { log.push_back("inner"); });
        r.endNestedPass();
    });
    r.drawQuads(texA, &q[1], 2, BlendFunc());
    r.endFrame();
    EXPECT_THAT(log, ElementsAre("begin", "quads 1", "quads 3", "inner", "quads 2", "end"));
    EXPECT_THAT(r.drawTextures, ElementsAre(texA, texB, texA));
    EXPECT_EQ(r.lastFlushStats().drawCalls, 2u);
    EXPECT_EQ(r.lastFlushStats().quads, 3u);
    EXPECT_EQ(r.lastFlushStats().customCommands, 1u);
}

TEST_F(RendererQueueTest, ThrowingCustomCommandIsLoggedAndTheRestRuns) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    r.beginFrame();
    r.addCustomCommand(0.f, [] { throw std::runtime_error("gl gone"); });
    custom(0.f, "after");
    r.endFrame();
    setLogSink(nullptr);
    EXPECT_THAT(log, ElementsAre("begin", "after", "end"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("gl gone"));
}

TEST_F(RendererQueueTest, CommandQueuedByACommandWaitsForTheNextFlush) {
    r.beginFrame();
    r.addCustomCommand(0.f, [this] { custom(0.f, "queued late"); log.push_back("first"); });
    r.flush();
    EXPECT_THAT(log, ElementsAre("begin", "first"));
    EXPECT_EQ(r.queuedCommandCount(), 1u);
    r.endFrame();
    EXPECT_THAT(log, ElementsAre("begin", "first", "queued late", "end"));
    r.beginFrame(); // a new frame starts empty
    EXPECT_EQ(r.queuedCommandCount(), 0u);
}

} // namespace
