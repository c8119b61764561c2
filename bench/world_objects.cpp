// Cost of the world's objects: 200 generic objects stepped by the client world and drawn,
// against 200 bare Irrlicht animated mesh nodes playing the same animation, in the same run.
//
// Boars: each object shows mob_boar.ms3d (a mesh instance of its own) with the walk keys from
// its server animation, and gets a position update (command 1, interpolated) every sixth
// frame, as a server sends them five times a second; the client world steps it (shown
// position, node placement, visibility, light colour) and the scene animates and draws it.
// The baseline: the same mesh as a bare animated node per boar, borrowing the same keys,
// placed at the same positions every frame. Players: assembled models (body and head) playing
// the walk by its action id from the server's animation, against one bare node per part.
// Null driver: animation, skinning and draw submission are real, rasterising is not. Each
// figure's counters give the cost per object per frame in microseconds and their ratio.
#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <benchmark/benchmark.h>

#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "GenericCAO.h"
#include "GenericCAOWire.h"
#include "LocalPlayer.h"
#include "MS3DWriter.h"
#include "ObjectWorld.h"

using namespace irr;

namespace {

constexpr int OBJECTS = 200;
constexpr float DT = 1.f / 30.f;

v3f placeOf(int i, float t)
{
    return v3f(static_cast<f32>(i % 20) * 20.f + std::sin(t + i) * 5.f, 0.f,
               static_cast<f32>(i / 20) * 20.f + std::cos(t + i) * 5.f);
}

struct Scene {
    explicit Scene(bool players) : players(players)
    {
        device = vxtest::makeDevice(video::EDT_NULL, 640, 480);
        if (!device)
            throw std::runtime_error("no null device");
        device->getTimer()->stop();
        gamedef = std::make_unique<vxtest::ObjectsGameDef>(device);
        vxtest::fillGameTables(gamedef->objects);
        objectsScene = device->getSceneManager()->createNewSceneManager();
        bareScene = device->getSceneManager()->createNewSceneManager();
        for (scene::ISceneManager* s : {objectsScene, bareScene})
            s->addCameraSceneNode(nullptr, v3f(190, 100, -300), v3f(190, 0, 90));
        auto* map = new ClientMap(gamedef.get(), control, objectsScene->getRootSceneNode(), objectsScene, 666);
        env = std::make_unique<ClientEnvironment>(map, objectsScene, gamedef->getTextureSource(), gamedef.get(), device);
        env->addPlayer(new LocalPlayer(gamedef.get(), "me"));

        ObjectProperties prop = players ? vxtest::wire::playerProperties() : vxtest::wire::boarProperties();
        prop.visual_size = v2f(10, 10);
        std::vector<std::string> messages{vxtest::wire::properties(prop)};
        if (players)
            messages.push_back(vxtest::wire::assembled("player_body.ms3d", "player_head.ms3d", "player.png"));
        messages.push_back(players ? gob::cmdAnimation(0, 20, 20, 0, 2, "", 0)
                                   : gob::cmdAnimation(0, 20, 20, 0, 0, "mob_boar_walk.ms3d", 0));
        // Names without a shadow, so both sides draw the figures alone.
        const std::string name = players ? "" : "town:boar";
        for (int i = 0; i < OBJECTS; ++i) {
            const u16 id = static_cast<u16>(i + 1);
            const std::string init = vxtest::wire::init(2, players ? "p" + std::to_string(i) : name, players, id,
                                                        placeOf(i, 0), 0, 10, id, messages);
            if (!env->addActiveObject(id, ACTIVEOBJECT_TYPE_GENERIC, init))
                throw std::runtime_error("object not made");
        }

        const std::vector<std::string> parts =
            players ? std::vector<std::string>{"player_body.ms3d", "player_head.ms3d"} : std::vector<std::string>{"mob_boar.ms3d"};
        scene::ISkinnedMesh* keys = load(players ? "player_walk.ms3d" : "mob_boar_walk.ms3d");
        for (int i = 0; i < OBJECTS; ++i)
            for (const std::string& part : parts) {
                scene::ISkinnedMesh* mesh = load(part);
                mesh->useAnimationFrom(keys);
                scene::IAnimatedMeshSceneNode* node = bareScene->addAnimatedMeshSceneNode(mesh, nullptr, -1, placeOf(i, 0));
                node->setScale(v3f(10, 10, 10));
                node->setFrameLoop(0, static_cast<s32>(mesh->getFrameCount()));
                node->setAnimationSpeed(players ? 30 : 20);
                node->setMaterialFlag(video::EMF_LIGHTING, false);
                node->setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
                bare.push_back(node);
            }
    }
    ~Scene()
    {
        env.reset();
        objectsScene->drop();
        bareScene->drop();
        for (scene::IAnimatedMesh* m : meshes)
            m->drop();
        gamedef.reset();
        device->drop();
    }
    scene::ISkinnedMesh* load(const std::string& name)
    {
        const auto& bytes = gamedef->media.at(name);
        scene::ISkinnedMesh* m =
            scene::loadMS3D(device->getSceneManager(), std::vector<u8>(bytes.begin(), bytes.end()), name.c_str());
        if (!m)
            throw std::runtime_error("cannot load " + name);
        meshes.push_back(m);
        return m;
    }
    void draw(scene::ISceneManager* smgr, u32& time)
    {
        time += static_cast<u32>(DT * 1000);
        device->getTimer()->setTime(time);
        video::IVideoDriver* driver = device->getVideoDriver();
        driver->beginScene(true, true, video::SColor(255, 0, 0, 0));
        smgr->drawAll();
        driver->endScene();
    }
    // The server's side: the position updates of the next object frame, written beforehand.
    void encodeUpdates()
    {
        updates.clear();
        const int next = objectFrames + 1;
        if (next % 6 != 0)
            return;
        const float t = next * DT;
        for (int i = 0; i < OBJECTS; ++i)
            updates.push_back(vxtest::wire::position(placeOf(i, t), v3f(), t * 10, true, 0.2f));
    }
    void objectsFrame()
    {
        ++objectFrames;
        for (size_t i = 0; i < updates.size(); ++i)
            env->processActiveObjectMessage(static_cast<u16>(i + 1), updates[i]);
        env->step(DT);
        draw(objectsScene, objectsTime);
    }
    void bareFrame()
    {
        ++bareFrames;
        const float t = bareFrames * DT;
        const size_t perObject = bare.size() / OBJECTS;
        for (size_t k = 0; k < bare.size(); ++k)
            bare[k]->setPosition(placeOf(static_cast<int>(k / perObject), t));
        draw(bareScene, bareTime);
    }

    bool players;
    IrrlichtDevice* device = nullptr;
    std::unique_ptr<vxtest::ObjectsGameDef> gamedef;
    MapDrawControl control;
    scene::ISceneManager* objectsScene = nullptr;
    scene::ISceneManager* bareScene = nullptr;
    std::unique_ptr<ClientEnvironment> env;
    std::vector<scene::IAnimatedMeshSceneNode*> bare;
    std::vector<scene::IAnimatedMesh*> meshes;
    std::vector<std::string> updates;
    u32 objectsTime = 1000, bareTime = 1000;
    int objectFrames = 0, bareFrames = 0;
};

void run(benchmark::State& state, bool players)
{
    using Clock = std::chrono::steady_clock;
    Scene s(players);
    double objectSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        s.encodeUpdates();
        const auto t0 = Clock::now();
        s.objectsFrame();
        const auto t1 = Clock::now();
        s.bareFrame();
        const auto t2 = Clock::now();
        objectSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["ratio"] = bareSeconds > 0 ? objectSeconds / bareSeconds : 0.0;
    state.counters["us_per_object"] = objectSeconds / frames / OBJECTS * 1e6;
    state.counters["us_per_bare_object"] = bareSeconds / frames / OBJECTS * 1e6;
    if (s.device->getVideoDriver()->getPrimitiveCountDrawn(0) == 0)
        state.SkipWithError("nothing was drawn");
}

void BM_BoarsOverBareNodes(benchmark::State& state)
{
    run(state, false);
}
BENCHMARK(BM_BoarsOverBareNodes)->Unit(benchmark::kMillisecond);

void BM_PlayersOverBareNodes(benchmark::State& state)
{
    run(state, true);
}
BENCHMARK(BM_PlayersOverBareNodes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
