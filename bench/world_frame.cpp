// Cost of drawing the world: the dev server's world (its blocks as the server sends them, its
// texture set as the atlas) around the player at view range 42, drawn on Burnings headless and
// on OpenGL (Mesa under Xvfb; skipped without a display), against the same mesh buffers drawn
// in a bare loop.
//
// - BM_WorldFrame/<driver>: one frame as the controller draws it (WorldRender: sky, clouds off,
//   camera, the map's draw-list update and both of its passes). Counters: "blocks" on the draw
//   list, "calls" (buffers drawn), "lists" (material changes), "us_per_block".
// - BM_BareDraw/<driver>: the same frame with the map's drawing replaced by a loop that sets
//   each buffer's own material and draws it, over the meshes of the same blocks.
// - BM_WorldFrameOverBare/<driver>: both in turn, with their time ratio as "ratio".
// VX_BENCH_PICTURE=<folder> keeps each driver's first frame there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <utility>
#include <vector>

#include <irrlicht.h>

#include "DevWorld.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace irr;

struct World : benchworld::DevWorld {
    explicit World(e2d::GLView::DriverKind driver) : DevWorld(driver, 640, 360)
    {
        // VX_BENCH_PICTURE=<folder> keeps the first frame of each driver there, to look at.
        if (!ok)
            return;
        if (const char* folder = std::getenv("VX_BENCH_PICTURE"))
            render->save(std::string(folder) + (driver == e2d::GLView::DriverKind::OpenGL ? "/world_frame_opengl.png"
                                                                                         : "/world_frame_burnings.png"));
    }

    // The frame with the map's drawing replaced by a bare loop over the same buffers.
    void bareFrame()
    {
        video::IVideoDriver* driver = frame.view().getVideoDriver();
        map->setVisible(false);
        render->frame(1.0f / 30.0f, 0.5f, 1000, [&] {
            driver->setTransform(video::ETS_WORLD, core::matrix4());
            map->forEachBlock([&](MapBlock* b) {
                if (!b->mesh || !map->isOnDrawList(b->getPos()))
                    return;
                scene::SMesh* m = b->mesh->getMesh();
                for (u32 i = 0; i < m->getMeshBufferCount(); ++i) {
                    driver->setMaterial(m->getMeshBuffer(i)->getMaterial());
                    driver->drawMeshBuffer(m->getMeshBuffer(i));
                }
            });
        });
        map->setVisible(true);
    }
};

// The worlds made so far, in the order they were made. Each one installs its file utilities
// over those before it, so main takes them down in the reverse order, and before the exit
// destroys the process's statics (the file utilities' own slot among them).
std::vector<std::pair<e2d::GLView::DriverKind, std::unique_ptr<World>>>& worlds()
{
    static std::vector<std::pair<e2d::GLView::DriverKind, std::unique_ptr<World>>> made;
    return made;
}

World& world(e2d::GLView::DriverKind driver)
{
    for (auto& entry : worlds())
        if (entry.first == driver)
            return *entry.second;
    worlds().emplace_back(driver, std::make_unique<World>(driver));
    return *worlds().back().second;
}

void closeWorlds()
{
    while (!worlds().empty())
        worlds().pop_back();
}

e2d::GLView::DriverKind driverOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? e2d::GLView::DriverKind::Burnings : e2d::GLView::DriverKind::OpenGL;
}

bool ready(benchmark::State& state, World& w)
{
    if (!w.ok)
        state.SkipWithError("no such driver here (OpenGL needs a display)");
    return w.ok;
}

void counters(benchmark::State& state, World& w, double seconds)
{
    const double blocks = double(w.map->getDrawListSize());
    state.counters["blocks"] = blocks;
    state.counters["calls"] = double(w.map->getLastDrawCalls());
    state.counters["lists"] = double(w.map->getLastListCount());
    state.counters["us_per_block"] = blocks > 0 ? seconds * 1e6 / blocks : 0;
    state.SetLabel(state.range(0) == 0 ? "Burnings" : "OpenGL");
}

void BM_WorldFrame(benchmark::State& state)
{
    World& w = world(driverOf(state));
    if (!ready(state, w))
        return;
    for (auto _ : state)
        w.render->frame(1.0f / 30.0f);
    state.counters["blocks"] = double(w.map->getDrawListSize());
    state.counters["calls"] = double(w.map->getLastDrawCalls());
    state.SetLabel(state.range(0) == 0 ? "Burnings" : "OpenGL");
}

void BM_BareDraw(benchmark::State& state)
{
    World& w = world(driverOf(state));
    if (!ready(state, w))
        return;
    for (auto _ : state)
        w.bareFrame();
    state.SetLabel(state.range(0) == 0 ? "Burnings" : "OpenGL");
}

void BM_WorldFrameOverBare(benchmark::State& state)
{
    World& w = world(driverOf(state));
    if (!ready(state, w))
        return;
    Clock::duration ours{}, bare{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.render->frame(1.0f / 30.0f);
        const auto t1 = Clock::now();
        w.bareFrame();
        const auto t2 = Clock::now();
        ours += t1 - t0;
        bare += t2 - t1;
    }
    counters(state, w, std::chrono::duration<double>(ours).count() / double(state.iterations()));
    state.counters["frame_ms"] = std::chrono::duration<double, std::milli>(ours).count() / double(state.iterations());
    state.counters["ratio"] = bare.count() > 0 ? double(ours.count()) / double(bare.count()) : 0.0;
}

BENCHMARK(BM_WorldFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorldFrameOverBare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    closeWorlds();
    return 0;
}
