// Cost of stepping and drawing animated objects: 200 players, each its own meshes.
//
// BM_AssembledModels: 200 assembled models (body and head as parts 0 and 1) playing the walk
// as their main action with the wave laid over it as a sub action; every frame the scene
// steps 33 ms and draws (null driver: the animation, skinning and draw submission are all
// real, the rasterising is not). BM_BareNodes: the same 200 players as Irrlicht's own animated
// mesh nodes, one per part, showing the same walk with the same wave over it the cheapest way
// Irrlicht has: it has no second layer, so the two are laid together beforehand into one key set
// (the wave's tracks in place of the walk's where it has them, both repeated over the period in
// which their loops meet again, the wave's frames at the walk's rate), which each node borrows
// and plays as one animation. BM_AssembledOverBare runs both in the same run, alternating frame
// by frame, and reports the time of one against the other as "ratio", the cost per object per
// frame of each in microseconds, and the poses made again after a part's own step
// ("late_poses", per part and frame).
#include "CAssemblyAnimMeshSceneNode.h"
#include "GameModels.h"
#include "MS3DWriter.h"
#include "render/GLView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <map>
#include <numeric>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace irr;

namespace {

constexpr int MODELS = 200;
constexpr u32 FRAME_MS = 33;

core::vector3df mix(const core::vector3df& a, const core::vector3df& b, f32 t) { return a + (b - a) * t; }
core::quaternion mix(const core::quaternion& a, const core::quaternion& b, f32 t) {
    core::quaternion q;
    q.slerp(a, b, t);
    return q;
}
const core::vector3df& valueOf(const scene::ISkinnedMesh::SPositionKey& k) { return k.position; }
const core::vector3df& valueOf(const scene::ISkinnedMesh::SScaleKey& k) { return k.scale; }
const core::quaternion& valueOf(const scene::ISkinnedMesh::SRotationKey& k) { return k.rotation; }
void setValue(scene::ISkinnedMesh::SPositionKey& k, const core::vector3df& v) { k.position = v; }
void setValue(scene::ISkinnedMesh::SScaleKey& k, const core::vector3df& v) { k.scale = v; }
void setValue(scene::ISkinnedMesh::SRotationKey& k, const core::quaternion& v) { k.rotation = v; }

// A track's value at `frame`, between the keys around it.
template <typename Key>
auto sampleKeys(const core::array<Key>& keys, f32 frame) {
    u32 i = 0;
    while (i < keys.size() && keys[i].frame < frame) ++i;
    if (i == keys.size()) return valueOf(keys.getLast());
    if (i == 0) return valueOf(keys[0]);
    const f32 span = keys[i].frame - keys[i - 1].frame;
    return mix(valueOf(keys[i - 1]), valueOf(keys[i]), span > 0 ? (frame - keys[i - 1].frame) / span : 1.f);
}

// Copies the `loop` frames of a track from its start `times` times, one after the other, its
// frames scaled by `scale`; each copy ends with the track's value at the loop's end, so it
// plays up to there as the loop does before it wraps, and the next copy starts a thousandth of
// a frame later (the mesh keeps one key of a track per frame).
template <typename Key>
void repeatKeys(const core::array<Key>& keys, f32 scale, f32 loop, int times, Key* (*add)(scene::ISkinnedMesh*, scene::ISkinnedMesh::SJoint*),
                scene::ISkinnedMesh* to, scene::ISkinnedMesh::SJoint* joint) {
    if (keys.empty()) return;
    const f32 period = loop * scale;
    for (int k = 0; k < times; ++k) {
        for (u32 i = 0; i < keys.size() && keys[i].frame < loop; ++i) {
            Key* key = add(to, joint);
            *key = keys[i];
            key->frame = keys[i].frame * scale + k * period;
            if (k > 0 && key->frame == k * period) key->frame += 1e-3f;
        }
        Key* key = add(to, joint);
        setValue(*key, sampleKeys(keys, loop));
        key->frame = (k + 1) * period;
    }
    // One frame more, held: a node's frame loop ends a frame before its mesh's last key.
    Key* key = add(to, joint);
    setValue(*key, sampleKeys(keys, loop));
    key->frame = times * period + 1.f;
}

// The walk (`mainFrames` a loop at `mainFps`) and the wave over it (`subFrames` a loop at
// `subFps`) as one key set at the walk's rate, over the period in which both loops meet again.
scene::ISkinnedMesh* layeredKeys(scene::ISceneManager* smgr, const scene::ISkinnedMesh* main, int mainFrames, f32 mainFps,
                                 const scene::ISkinnedMesh* sub, int subFrames, f32 subFps, int& frames) {
    const f32 scale = mainFps / subFps;
    const int subPeriod = static_cast<int>(subFrames * scale);
    if (static_cast<f32>(subPeriod) != subFrames * scale) throw std::runtime_error("loops that never meet");
    frames = std::lcm(mainFrames, subPeriod);
    scene::ISkinnedMesh* out = smgr->createSkinnedMesh();
    auto findJoint = [](const scene::ISkinnedMesh* m, const core::stringc& name) -> const scene::ISkinnedMesh::SJoint* {
        const core::array<scene::ISkinnedMesh::SJoint*>& joints = m->getAllJoints();
        for (u32 i = 0; i < joints.size(); ++i)
            if (joints[i]->Name == name) return joints[i];
        return nullptr;
    };
    auto addPosition = [](scene::ISkinnedMesh* m, scene::ISkinnedMesh::SJoint* j) { return m->addPositionKey(j); };
    auto addScale = [](scene::ISkinnedMesh* m, scene::ISkinnedMesh::SJoint* j) { return m->addScaleKey(j); };
    auto addRotation = [](scene::ISkinnedMesh* m, scene::ISkinnedMesh::SJoint* j) { return m->addRotationKey(j); };
    const core::array<scene::ISkinnedMesh::SJoint*>& mainJoints = main->getAllJoints();
    for (u32 i = 0; i < mainJoints.size(); ++i) {
        const scene::ISkinnedMesh::SJoint* mine = mainJoints[i];
        scene::ISkinnedMesh::SJoint* joint = out->addJoint(nullptr);
        joint->Name = mine->Name;
        joint->LocalMatrix = mine->LocalMatrix;
        const scene::ISkinnedMesh::SJoint* over = findJoint(sub, mine->Name);
        // Each track from the wave where it has keys of that kind, else from the walk.
        auto pick = [&](auto member) { return over && !(over->*member).empty() ? over : mine; };
        const auto* p = pick(&scene::ISkinnedMesh::SJoint::PositionKeys);
        const auto* sc = pick(&scene::ISkinnedMesh::SJoint::ScaleKeys);
        const auto* r = pick(&scene::ISkinnedMesh::SJoint::RotationKeys);
        auto times = [&](const scene::ISkinnedMesh::SJoint* from) { return frames / (from == mine ? mainFrames : subPeriod); };
        auto period = [&](const scene::ISkinnedMesh::SJoint* from) { return static_cast<f32>(from == mine ? mainFrames : subFrames); };
        auto rate = [&](const scene::ISkinnedMesh::SJoint* from) { return from == mine ? 1.f : scale; };
        repeatKeys<scene::ISkinnedMesh::SPositionKey>(p->PositionKeys, rate(p), period(p), times(p), addPosition, out, joint);
        repeatKeys<scene::ISkinnedMesh::SScaleKey>(sc->ScaleKeys, rate(sc), period(sc), times(sc), addScale, out, joint);
        repeatKeys<scene::ISkinnedMesh::SRotationKey>(r->RotationKeys, rate(r), period(r), times(r), addRotation, out, joint);
    }
    out->finalize();
    return out;
}

struct World {
    std::unique_ptr<e2d::GLView> view;
    IrrlichtDevice* device = nullptr;
    scene::ISceneManager* assembled = nullptr;
    scene::ISceneManager* bare = nullptr;
    std::map<std::string, std::vector<unsigned char>> files;
    std::vector<scene::IAnimatedMesh*> meshes;
    u32 assembledTime = 1000, bareTime = 1000;
    u32 assembledFrames = 0;
    scene::CAssemblyAnimMeshSceneNode* firstModel = nullptr;
    std::vector<scene::ISkinnedMesh*> firstBare;
    scene::ISkinnedMesh* layered = nullptr;
    int layeredFrames = 0;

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
            if (!layered) {
                // The loops the model plays: the walk over its part's frames, the wave over its own.
                scene::CSubAnimation* sub = model->getPartSubAnimation(0);
                layered = layeredKeys(device->getSceneManager(), walk, model->getEndFrame(), 20, wave,
                                      sub->getSubEndFrame() - sub->getSubStartFrame(), 10, layeredFrames);
                meshes.push_back(layered);
            }
            for (const char* part : {"player_body.ms3d", "player_head.ms3d"}) {
                scene::ISkinnedMesh* mesh = load(part);
                mesh->useAnimationFrom(layered);
                scene::IAnimatedMeshSceneNode* node = bare->addAnimatedMeshSceneNode(mesh, nullptr, -1, at);
                node->setFrameLoop(0, layeredFrames);
                node->setAnimationSpeed(20);
                node->setMaterialFlag(video::EMF_LIGHTING, false);
                node->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
                if (i == 0) firstBare.push_back(mesh);
            }
            if (i == 0) firstModel = model;
        }
        // Both sides must show the same figures: over two whole periods of the layered keys,
        // the first figure's skinned vertices agree frame by frame (but on a loop's very end,
        // where the frames, summed up on either side apart, may fall either side of the wrap).
        scene::CSubAnimation* sub = firstModel->getPartSubAnimation(0);
        auto atAnEnd = [](f32 frame, s32 start, s32 end) {
            return std::abs(frame - start) < 0.01f || std::abs(frame - end) < 0.01f;
        };
        for (int f = 0; f < 2 * layeredFrames; ++f) {
            assembledFrame();
            bareFrame();
            if (atAnEnd(firstModel->getFrameNr(), firstModel->getStartFrame(), firstModel->getEndFrame()) ||
                atAnEnd(sub->getSubFrameNr(), sub->getSubStartFrame(), sub->getSubEndFrame()))
                continue;
            for (u16 part = 0; part < 2; ++part) {
                const scene::IMeshBuffer* a = firstModel->geteMesh(part)->getMeshBuffer(0);
                const scene::IMeshBuffer* b = firstBare[part]->getMeshBuffer(0);
                for (u32 v = 0; v < a->getVertexCount(); ++v)
                    if (!a->getPosition(v).equals(b->getPosition(v), 2e-3f))
                        throw std::runtime_error("the bare nodes do not show the assembled pose");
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
