// Cost of stepping and drawing animated objects: 200 players, each its own meshes.
//
// BM_AssembledModels: 200 assembled models (body and head as parts 0 and 1) playing the walk
// as their main action with the wave laid over it as a sub action; every frame the scene
// steps 33 ms and draws (null driver: the animation, skinning and draw submission are all
// real, the rasterising is not). BM_BareNodes: the same 200 players as Irrlicht's own animated
// mesh nodes, one per part, playing the same walk at the same speed, with nothing over it: the
// cheapest way to show the same figures walking. BM_AssembledOverBare runs both in the same run,
// alternating frame by frame, and reports the time of one against the other as "ratio" and the
// cost per object per frame of each in microseconds.
#include "CAssemblyAnimMeshSceneNode.h"
#include "GameModels.h"
#include "MS3DWriter.h"
#include "render/GLView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace irr;

namespace {

constexpr int MODELS = 200;
constexpr u32 FRAME_MS = 33;

struct World {
    std::unique_ptr<e2d::GLView> view;
    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* assembled = nullptr;
    scene::ISceneManager* bare = nullptr;
    std::map<std::string, std::vector<unsigned char>> files;
    std::vector<scene::IAnimatedMesh*> meshes;
    u32 assembledTime = 1000, bareTime = 1000;
    u32 assembledFrames = 0;

    World() {
        e2d::GLView::Options o;
        o.driver = e2d::GLView::DriverKind::Null;
        o.frameWidth = 640;
        o.frameHeight = 480;
        view = e2d::GLView::create(o);
        if (!view) throw std::runtime_error("no null device");
        device = view->getDevice();
        device->getTimer()->stop();
        for (vxmodels::ModelFile& f : vxmodels::buildGameModels()) files[f.name] = std::move(f.bytes);
        assembled = device->getSceneManager()->createNewSceneManager();
        bare = device->getSceneManager()->createNewSceneManager();
        for (scene::ISceneManager* s : {assembled, bare})
            s->addCameraSceneNode(nullptr, core::vector3df(19, 10, -40), core::vector3df(19, 1, 9));
        scene::ISkinnedMesh* walk = load("player_walk.ms3d");
        scene::ISkinnedMesh* wave = load("player_wave.ms3d");
        for (int i = 0; i < MODELS; ++i) {
            const core::vector3df at(static_cast<f32>(i % 20) * 2.f, 0.f, static_cast<f32>(i / 20) * 2.f);
            auto* model = new scene::CAssemblyAnimMeshSceneNode(nullptr, assembled->getRootSceneNode(), assembled, -1, at);
            model->drop();
            model->setMesh(load("player_body.ms3d"), 0);
            model->setMesh(load("player_head.ms3d"), 1);
            model->playAction(walk, "WALK_ANIM", nullptr, "", true);
            model->setLoopMode(true);
            model->setAnimationSpeed(20);
            model->playSubAction(wave, "WAVE", nullptr, "", true);
            model->setSubLoopMode(true);
            model->setSubAnimationSpeed(10);
            for (const char* part : {"player_body.ms3d", "player_head.ms3d"}) {
                scene::ISkinnedMesh* mesh = load(part);
                mesh->useAnimationFrom(walk);
                scene::IAnimatedMeshSceneNode* node = bare->addAnimatedMeshSceneNode(mesh, nullptr, -1, at);
                node->setFrameLoop(0, static_cast<s32>(mesh->getFrameCount()));
                node->setAnimationSpeed(20);
                node->setMaterialFlag(video::EMF_LIGHTING, false);
                node->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
            }
        }
    }
    ~World() {
        assembled->drop();
        bare->drop();
        for (scene::IAnimatedMesh* m : meshes) m->drop();
    }

    // Every object gets meshes of its own, as the game's objects do.
    scene::ISkinnedMesh* load(const std::string& name) {
        scene::ISkinnedMesh* m = scene::loadMS3D(device->getSceneManager(), files.at(name), name.c_str());
        if (!m) throw std::runtime_error("cannot load " + name);
        meshes.push_back(m);
        return m;
    }

    static void frame(IrrlichtDevice* device, scene::ISceneManager* smgr, u32& time) {
        time += FRAME_MS;
        device->getTimer()->setTime(time);
        video::IVideoDriver* driver = device->getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        smgr->drawAll();
        driver->endScene();
    }
    void assembledFrame() {
        ++assembledFrames;
        frame(device, assembled, assembledTime);
    }
    void bareFrame() { frame(device, bare, bareTime); }
};

World& world() {
    static World w;
    return w;
}

void BM_AssembledModels(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.assembledFrame();
    state.counters["objects"] = MODELS;
}
BENCHMARK(BM_AssembledModels)->Unit(benchmark::kMicrosecond);

void BM_BareNodes(benchmark::State& state) {
    World& w = world();
    for (auto _ : state) w.bareFrame();
    state.counters["objects"] = MODELS;
}
BENCHMARK(BM_BareNodes)->Unit(benchmark::kMicrosecond);

void BM_AssembledOverBare(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    World& w = world();
    double assembledSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w.assembledFrame();
        const auto t1 = Clock::now();
        w.bareFrame();
        const auto t2 = Clock::now();
        assembledSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ratio"] = bareSeconds > 0 ? assembledSeconds / bareSeconds : 0.0;
    state.counters["us_per_object_assembled"] = assembledSeconds / frames / MODELS * 1e6;
    state.counters["us_per_object_bare"] = bareSeconds / frames / MODELS * 1e6;
    // Poses made again after a part's own step (the slow way), per part and frame.
    u32 late = 0, parts = 0;
    for (scene::ISceneNode* n : w.assembled->getRootSceneNode()->getChildren())
        if (auto* model = dynamic_cast<scene::CAssemblyAnimMeshSceneNode*>(n))
            for (u16 part = 0; part < scene::CAssemblyAnimMeshSceneNode::PART_COUNT; ++part)
                if (scene::CSubAnimation* sub = model->getPartSubAnimation(part)) {
                    late += sub->getLatePoseCount();
                    ++parts;
                }
    state.counters["late_poses"] = parts ? double(late) / parts / double(w.assembledFrames) : 0.0;
    const u32 drawn = w.device->getVideoDriver()->getPrimitiveCountDrawn(0);
    if (drawn == 0) state.SkipWithError("nothing was drawn");
}
BENCHMARK(BM_AssembledOverBare)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
