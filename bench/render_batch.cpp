// Cost of the 2D draw path: visiting a screen's scene graph and batching its quads.
//
// The scene is 200 panels, each with 10 icon sprites from one atlas and one label of 10
// glyph quads from a font atlas: 2,000 sprites and 200 labels-worth of quads.
//
// BM_VisitAndBatch runs one frame: visit the tree, queue, order by global z (the queue is
// already in order here, as on most screens), merge runs of one texture and blend, and hand the
// batches to the backend. BM_VisitAndBatchMixedZ does the same with every fifth panel raised
// to a higher global z, so the flush has to sort and gather batches from apart.
// BM_DirectDraw hands the same, already built quads to the same backend one node at a time,
// the cheapest possible way to get them there without batching. The backend turns every
// batch into a vertex array, as the Irrlicht backend does before it calls the driver.
// BM_BatchOverDirect runs both on the same scene and reports the ratio of their times as the
// counter "ratio", and the backend draw calls per frame with and without batching as
// "draws_batched" and "draws_unbatched".
#include "base/Node.h"
#include "render/NullRenderer.h"
#include "render/RenderBackend.h"
#include "render/Sprite.h"
#include "render/Texture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

using namespace e2d;

namespace {

// A text label's stand-in: ten glyph quads from a font atlas, queued in one call.
class GlyphRun : public Node {
public:
    explicit GlyphRun(Texture* font) : font_(font) { setContentSize(Size(100, 16)); }
    void draw(Renderer& renderer, const AffineTransform& world) override {
        Quad quads[10];
        for (int i = 0; i < 10; ++i) {
            const float x = static_cast<float>(i) * 10.f;
            Quad& q = quads[i];
            q.bl.position = world.apply(Vec2(x, 0));
            q.br.position = world.apply(Vec2(x + 9, 0));
            q.tl.position = world.apply(Vec2(x, 16));
            q.tr.position = world.apply(Vec2(x + 9, 16));
            q.bl.uv = Vec2(i / 16.f, 1.f / 16);
            q.br.uv = Vec2((i + 1) / 16.f, 1.f / 16);
            q.tl.uv = Vec2(i / 16.f, 0);
            q.tr.uv = Vec2((i + 1) / 16.f, 0);
        }
        renderer.drawQuads(font_, quads, 10, BlendFunc(), getGlobalZOrder());
    }

private:
    Texture* font_;
};

// A backend that does what a real one does with a batch short of calling the driver: turns
// the quads into a vertex array. Both paths below draw through it.
class VertexBackend : public RenderBackend {
public:
    struct Vertex {
        float x, y, z, u, v;
        uint32_t colour;
    };
    void drawNow(Texture* t, const Quad* q, size_t n, const BlendFunc& b) { onDrawQuads(t, q, n, b); }
    size_t drawCalls = 0;
    bool pushRenderTarget(Texture*, const Color4F*) override { return false; }
    void popRenderTarget() override {}

protected:
    void onBeginFrame() override { drawCalls = 0; }
    void onEndFrame() override {}
    void onClear(const Color4F&, bool) override {}
    void onSetDepthTest(bool) override {}
    void onSetScissor(const Rect*) override {}
    void onDrawQuads(Texture*, const Quad* quads, size_t count, const BlendFunc&) override {
        ++drawCalls;
        vertices_.clear();
        for (size_t i = 0; i < count; ++i)
            for (const QuadVertex* v : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr})
                vertices_.push_back({v->position.x, v->position.y, 0.5f, v->uv.x, v->uv.y,
                                     uint32_t(v->color.a) << 24 | uint32_t(v->color.r) << 16 |
                                         uint32_t(v->color.g) << 8 | v->color.b});
        benchmark::DoNotOptimize(vertices_.data());
    }

private:
    std::vector<Vertex> vertices_;
};

struct Scene {
    TexturePtr icons = Texture::create();
    TexturePtr font = Texture::create();
    NodePtr root = Node::create();
    // What each drawable node queues, in visit order, for the baseline.
    struct Piece {
        Texture* texture;
        std::vector<Quad> quads;
    };
    std::vector<Piece> pieces;

    explicit Scene(bool mixedZ = false) {
        std::vector<uint8_t> px(256 * 256 * 4, 255);
        icons->initWithData(px.data(), px.size(), Texture::PixelFormat::RGBA8888, 256, 256);
        font->initWithData(px.data(), px.size(), Texture::PixelFormat::RGBA8888, 256, 256);
        for (int p = 0; p < 200; ++p) {
            auto panel = Node::create();
            panel->setPosition(static_cast<float>(p % 20) * 60.f, static_cast<float>(p / 20) * 70.f);
            const float z = mixedZ && p % 5 == 0 ? 1.f : 0.f;
            for (int i = 0; i < 10; ++i) {
                auto s = Sprite::createWithTexture(icons, Rect(static_cast<float>(i % 8) * 32.f, 0, 32, 32));
                s->setPosition(static_cast<float>(i) * 5.f, 20.f);
                s->setScale(0.5f);
                s->setGlobalZOrder(z);
                panel->addChild(s);
            }
            auto label = std::make_shared<GlyphRun>(font.get());
            label->setGlobalZOrder(z);
            panel->addChild(label);
            root->addChild(panel);
        }
        collect(*root, AffineTransform::identity());
    }

    void collect(Node& node, const AffineTransform& parent) {
        AffineTransform world = parent * node.getNodeToParentTransform();
        if (auto* s = dynamic_cast<Sprite*>(&node)) {
            pieces.push_back({s->getTexture().get(), {s->makeQuad(world)}});
        } else if (dynamic_cast<GlyphRun*>(&node)) {
            NullRenderer c;
            c.beginFrame();
            node.draw(c, world);
            c.endFrame();
            pieces.push_back({font.get(), c.draws().at(0).quads});
        }
        for (const auto& child : node.getChildren()) collect(*child, world);
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

Scene& mixedZScene() {
    static Scene s(true);
    return s;
}

void visitAndBatch(VertexBackend& r, Scene& sc = scene()) {
    r.beginFrame();
    sc.root->visit(r, AffineTransform::identity());
    r.endFrame();
}

void directDraw(VertexBackend& r) {
    r.drawCalls = 0;
    for (const auto& p : scene().pieces) r.drawNow(p.texture, p.quads.data(), p.quads.size(), BlendFunc());
}

void BM_VisitAndBatch(benchmark::State& state) {
    VertexBackend r;
    for (auto _ : state) {
        visitAndBatch(r);
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(r.drawCalls);
    state.counters["quads"] = static_cast<double>(r.lastFlushStats().quads);
}
BENCHMARK(BM_VisitAndBatch)->Unit(benchmark::kMicrosecond);

void BM_VisitAndBatchMixedZ(benchmark::State& state) {
    VertexBackend r;
    for (auto _ : state) {
        visitAndBatch(r, mixedZScene());
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(r.drawCalls);
    state.counters["quads"] = static_cast<double>(r.lastFlushStats().quads);
}
BENCHMARK(BM_VisitAndBatchMixedZ)->Unit(benchmark::kMicrosecond);

void BM_DirectDraw(benchmark::State& state) {
    VertexBackend r;
    for (auto _ : state) {
        directDraw(r);
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(r.drawCalls);
}
BENCHMARK(BM_DirectDraw)->Unit(benchmark::kMicrosecond);

void BM_BatchOverDirect(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    VertexBackend batched, direct;
    double batchedSeconds = 0, directSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        visitAndBatch(batched);
        auto t1 = Clock::now();
        directDraw(direct);
        auto t2 = Clock::now();
        batchedSeconds += std::chrono::duration<double>(t1 - t0).count();
        directSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = directSeconds > 0 ? batchedSeconds / directSeconds : 0.0;
    state.counters["draws_batched"] = static_cast<double>(batched.drawCalls);
    state.counters["draws_unbatched"] = static_cast<double>(direct.drawCalls);
    if (batched.drawCalls >= direct.drawCalls)
        state.SkipWithError("batching did not reduce the draw calls");
}
BENCHMARK(BM_BatchOverDirect)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
