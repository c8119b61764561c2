// Cost of one game-controller frame inside the 2D engine's frame: the scheduler (the
// controller's update at -100: network update, world step in the playing state, the 3D pass
// with an empty 3D scene and its custom render command), then the visit of a screen of 200
// sprites and the flush through the Irrlicht renderer.
//
// BM_ControllerFrame runs that frame through the director on the null driver and on Burnings.
// BM_DirectFrame issues the same draws directly through the same driver: the frame clear, the
// 3D clear with the sky colour and the empty scene's drawAll, then the screen's sprites as one
// vertex list of the same quads in the renderer's material.
// BM_ControllerOverDirect runs both in the same run and reports the ratio of their times as
// the counter "ratio".
#include "FakeWorld.h"

#include "app/VxAppGame.h"
#include "app/VxDefaultSettings.h"

#include "Settings.h"
#include "porting.h"

#include "base/Director.h"
#include "platform/FileUtils.h"
#include "render/GLView.h"
#include "render/IrrlichtRenderer.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "services/AudioEngine.h"
#include "services/UserDefault.h"

#include <irrlicht/irrlicht.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace e2d;

namespace {

constexpr int kSprites = 200;

struct Rig {
    vxtest::Log log;
    vxtest::FakeWorld world{log};
    std::unique_ptr<GLView> view;
    std::unique_ptr<IrrlichtRenderer> renderer;
    std::unique_ptr<VxAppGame> game;
    TexturePtr atlas;
    std::vector<irr::video::S3DVertex> vertices;
    std::vector<irr::u16> indices;

    explicit Rig(GLView::DriverKind kind) {
        Director* director = Director::getInstance();
        director->reset();
        director->setClock(std::make_shared<ManualClock>());
        const char* tmp = std::getenv("TMPDIR");
        const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vxbench-controller";
        std::system(("mkdir -p '" + dir + "'").c_str());
        FileUtils::getInstance()->setWritablePath(dir + "/");
        UserDefault::setDirectory(dir);
        porting::setPaths(dir + "/data", "assets");
        set_default_settings(g_settings);
        g_settings->setBool("enable_sound", false);
        AudioEngine::setInstance(std::make_unique<SilentAudioEngine>());

        GLView::Options o;
        o.driver = kind;
        view = GLView::create(o);
        view->attachToDirector(director);
        renderer = std::make_unique<IrrlichtRenderer>(*view);
        director->setRenderer(renderer.get());

        atlas = Texture::create();
        std::vector<unsigned char> px(64 * 64 * 4, 200);
        atlas->initWithData(px.data(), px.size(), Texture::PixelFormat::RGBA8888, 64, 64);
        auto scene = Scene::create();
        for (int i = 0; i < kSprites; ++i) {
            auto s = Sprite::createWithTexture(atlas, Rect(float(i % 4) * 16, float(i / 4 % 4) * 16, 16, 16));
            s->setPosition(Vec2(float(20 + (i % 20) * 64), float(20 + (i / 20) * 70)));
            scene->addChild(s);
        }
        director->runWithScene(scene);

        game = std::make_unique<VxAppGame>();
        game->init();
        game->run();
        game->setWorldObjects(world.make());
        game->setState(VxAppGame::STATE_PLAYING);

        // The same quads, built once, for the direct path.
        for (int i = 0; i < kSprites; ++i) {
            const float x = float(20 + (i % 20) * 64) - 8, y = float(20 + (i / 20) * 70) - 8;
            const irr::u16 base = static_cast<irr::u16>(vertices.size());
            for (int c = 0; c < 4; ++c)
                vertices.emplace_back(x + (c & 1) * 16.f, y + (c >> 1) * 16.f, 0.5f, 0.f, 0.f, -1.f,
                                      irr::video::SColor(255, 255, 255, 255), (c & 1) * 0.25f, (c >> 1) * 0.25f);
            for (irr::u16 k : {0, 1, 2, 2, 1, 3})
                indices.push_back(static_cast<irr::u16>(base + k));
        }
    }
    ~Rig() {
        game.reset();
        Director::getInstance()->reset();
        renderer.reset();
        view.reset();
        AudioEngine::end();
    }

    void controllerFrame() {
        Director::getInstance()->advance(1.f / 30);
        log.clear();
    }

    void directFrame() {
        using namespace irr;
        video::IVideoDriver* driver = view->getVideoDriver();
        view->beginFrame();
        driver->setRenderTarget(view->getFrameTarget(), true, true, video::SColor(255, 0, 0, 0));
        driver->setRenderTarget(view->getFrameTarget(), true, true, video::SColor(255, 40, 80, 160));
        driver->setViewPort(core::recti(0, 0, 1334, 750));
        game->getSceneManager()->drawAll();
        video::SMaterial m;
        m.Lighting = false;
        m.ZWriteEnable = false;
        m.ZBuffer = video::ECFN_NEVER;
        m.BackfaceCulling = false;
        m.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
        m.setTexture(0, atlas->getDeviceTexture());
        driver->setMaterial(m);
        core::matrix4 proj;
        proj.buildProjectionMatrixOrthoLH(1334.f, 750.f, 0.f, 1.f);
        core::matrix4 viewM;
        viewM.setTranslation(core::vector3df(-667.f, -375.f, 0.f));
        driver->setTransform(video::ETS_PROJECTION, proj);
        driver->setTransform(video::ETS_VIEW, viewM);
        driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
        driver->drawVertexPrimitiveList(vertices.data(), static_cast<u32>(vertices.size()), indices.data(),
                                        static_cast<u32>(indices.size() / 3), video::EVT_STANDARD,
                                        scene::EPT_TRIANGLES, video::EIT_16BIT);
        view->endFrame();
    }
};

GLView::DriverKind kindOf(int64_t arg) { return arg == 0 ? GLView::DriverKind::Null : GLView::DriverKind::Burnings; }

void BM_ControllerFrame(benchmark::State& state) {
    Rig rig(kindOf(state.range(0)));
    for (auto _ : state)
        rig.controllerFrame();
    state.SetLabel(state.range(0) == 0 ? "null" : "burnings");
}
BENCHMARK(BM_ControllerFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DirectFrame(benchmark::State& state) {
    Rig rig(kindOf(state.range(0)));
    for (auto _ : state)
        rig.directFrame();
    state.SetLabel(state.range(0) == 0 ? "null" : "burnings");
}
BENCHMARK(BM_DirectFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ControllerOverDirect(benchmark::State& state) {
    Rig rig(kindOf(state.range(0)));
    using Clock = std::chrono::steady_clock;
    double controller = 0, direct = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        rig.controllerFrame();
        auto t1 = Clock::now();
        rig.directFrame();
        auto t2 = Clock::now();
        controller += std::chrono::duration<double>(t1 - t0).count();
        direct += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = direct > 0 ? controller / direct : 0;
    state.SetLabel(state.range(0) == 0 ? "null" : "burnings");
}
BENCHMARK(BM_ControllerOverDirect)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
