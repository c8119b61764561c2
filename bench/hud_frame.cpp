// Cost of the HUD over the world: the frame the controller draws in the dev server's world
// (DevWorld: its blocks, its texture set, view range 42, 1334 x 750) with the HUD "main" and
// its companions shown over it, against the same frame without them, on Burnings headless and
// on OpenGL (Mesa under Xvfb; skipped without a display).
//
// The screens are the game's own: the screen manager started on a scene with the resource
// pack's layouts, "main", "center_aim" (its crosshair on), the status of a saved PLAYER_UPDATE
// and the position text; the 2D pass is flushed inside the world's frame, after the 3D
// scene, as the controller's frame does it.
//
// - BM_HudOverWorld/<driver>: both frames in turn. Counters: "share" (the HUD's part of the
//   frame with it: 1 - without / with; goal at most 0.15), "draw_calls" (the HUD pass's draw
//   calls after merging; goal at most 12), "quads", "frame_ms" (with the HUD) and
//   "world_ms" (without).
// VX_BENCH_PICTURE=<folder> keeps each driver's first frame with the HUD there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "BuildPaths.h"
#include "DevWorld.h"

#include "app/core/VxFileUtils.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "hud/VxHudArt.h"
#include "hud/VxUIMain.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"

#include "base/Director.h"
#include "render/IrrlichtRenderer.h"
#include "services/UserDefault.h"

namespace {

using Clock = std::chrono::steady_clock;

struct HudWorld : benchworld::DevWorld {
    vxtest::TempDir user{"vxhud-"};
    std::shared_ptr<e2d::Scene> scene;
    e2d::Renderer::FrameStats hudStats;

    explicit HudWorld(e2d::GLView::DriverKind driver) : DevWorld(driver, 1334, 750, vxtest::packDir())
    {
        if (!ok)
            return;
        ok = false;
        e2d::FileUtils::getInstance()->setWritablePath(user.path() + "/");
        VxFileUtils::create(user.path() + "/data");
        e2d::UserDefault::setDirectory(user.path());
        e2d::UserDefault::getInstance()->setBoolForKey("gameset_conteraim_mode", true);
        reloadStrRes();
        vxHudPackPictures();
        e2d::Director* director = e2d::Director::getInstance();
        director->reset();
        director->setClock(std::make_shared<e2d::ManualClock>());
        frame.view().attachToDirector(director);
        director->setRenderer(&frame.renderer());
        scene = e2d::Scene::create();
        director->runWithScene(scene);
        director->advance(0.f);
        VxUIMgr::getInstance()->init(scene.get());
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_hp(17);
        update.set_hpmax(20);
        update.set_exp(12);
        update.set_expmax(30);
        update.set_breath(11);
        update.set_coin(1200);
        update.set_gold(50);
        update.set_lv(4);
        clientPacketMgr::getInstance()->keep(update);
        VxUIMgr::getInstance()->show("main");
        postNotification(notes::toClientPlayerUpdate);
        // Past the screens' show animations.
        for (int i = 0; i < 60; ++i)
            director->advance(1.f / 30.f);
        ok = VxUIMgr::getInstance()->isShow("main");
        if (ok)
            if (const char* folder = std::getenv("VX_BENCH_PICTURE")) {
                withHud();
                render->save(std::string(folder) + (driver == e2d::GLView::DriverKind::OpenGL ? "/hud_frame_opengl.png"
                                                                                             : "/hud_frame_burnings.png"));
            }
    }
    ~HudWorld()
    {
        VxUIMgr::getInstance()->reset();
        e2d::Director::getInstance()->reset();
        scene.reset();
        clientPacketMgr::getInstance()->clearPacket();
        e2d::UserDefault::destroyInstance();
        e2d::UserDefault::setDirectory("");
    }

    void withoutHud() { render->frame(1.0f / 30.0f); }
    // The world's frame with the screens' pass flushed after the 3D scene, as the controller's
    // frame draws the world between the 2D clear and the 2D flush.
    void withHud()
    {
        e2d::Renderer& renderer = frame.renderer();
        render->frame(1.0f / 30.0f, 0.5f, 1000, [&] {
            renderer.beginFrame();
            scene->visit(renderer, e2d::AffineTransform::identity());
            renderer.endFrame();
            hudStats = renderer.lastFlushStats();
        });
    }
};

std::unique_ptr<HudWorld>& made(int driver)
{
    static std::unique_ptr<HudWorld> worlds[2];
    return worlds[driver];
}

HudWorld& world(int driver)
{
    // One world at a time: the director and the screen manager are the process's.
    for (int other = 0; other < 2; ++other)
        if (other != driver)
            made(other).reset();
    if (!made(driver))
        made(driver) = std::make_unique<HudWorld>(driver == 0 ? e2d::GLView::DriverKind::Burnings
                                                             : e2d::GLView::DriverKind::OpenGL);
    return *made(driver);
}

void BM_HudOverWorld(benchmark::State& state)
{
    HudWorld& w = world(static_cast<int>(state.range(0)));
    if (!w.ok) {
        state.SkipWithError("no such driver here (OpenGL needs a display)");
        return;
    }
    Clock::duration with{}, without{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.withHud();
        const auto t1 = Clock::now();
        w.withoutHud();
        const auto t2 = Clock::now();
        with += t1 - t0;
        without += t2 - t1;
    }
    const double n = double(state.iterations());
    state.counters["frame_ms"] = std::chrono::duration<double, std::milli>(with).count() / n;
    state.counters["world_ms"] = std::chrono::duration<double, std::milli>(without).count() / n;
    state.counters["share"] = with.count() > 0 ? 1.0 - double(without.count()) / double(with.count()) : 0.0;
    state.counters["draw_calls"] = double(w.hudStats.drawCalls);
    state.counters["quads"] = double(w.hudStats.quads);
    state.SetLabel(state.range(0) == 0 ? "Burnings" : "OpenGL");
}

BENCHMARK(BM_HudOverWorld)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    made(0).reset();
    made(1).reset();
    return 0;
}
