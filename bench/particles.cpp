// Cost of the world's particles per frame: 10,000 live particles stepped by the particle
// manager and drawn through its batch.
//
// BM_StepAndBatch runs one frame of the real path on Irrlicht's null driver: the manager's
// step (each particle moves, takes its light from the map and rebuilds its four
// camera-facing vertices), then the scene's drawing, in which every particle hands its
// vertices to the batch (by material, 500 vertices a buffer) and the batch draws its
// buffers. BM_BareLoop does the same work on a plain array of the same particles: the same
// motion, the same light lookup in the same map, the same quad turned by the camera's turn
// (taken once a frame), its four vertices and six indices written into one array, and one
// draw call per 500 vertices.
// BM_StepAndBatchOverBare runs both on the same particles and reports the ratio of their
// times as "ratio".
#include "IParticleEnvironment.h"
#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "Particle.h"
#include "ParticleManager.h"
#include "ParticleRenderBatch.h"
#include "base/Director.h"
#include "constants.h"
#include "light.h"

#include <benchmark/benchmark.h>
#include <irrlicht/irrlicht.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr int kParticles = 10000;
constexpr float kDt = 1.f / 30;

// A world of 4 x 2 x 4 blocks of air with varied light, the null driver, a fixed look.
class World : public IParticleEnvironment {
public:
    World() : device(irr::createDevice(irr::video::EDT_NULL)), map(nullptr, &ndef, nullptr)
    {
        for (s16 bz = 0; bz < 4; bz++)
            for (s16 by = 0; by < 2; by++)
                for (s16 bx = 0; bx < 4; bx++) {
                    MapBlock* b = map.createBlock(v3s16(bx, by, bz));
                    for (s16 z = 0; z < 16; z++)
                        for (s16 y = 0; y < 16; y++)
                            for (s16 x = 0; x < 16; x++) {
                                MapNode n(CONTENT_AIR);
                                n.setLight(LIGHTBANK_DAY, u8((x + y + z) % 16), &ndef);
                                n.setLight(LIGHTBANK_NIGHT, u8((x * y) % 8), &ndef);
                                b->setNode(v3s16(x, y, z), n);
                            }
                }
        irr::video::IVideoDriver* driver = device->getVideoDriver();
        irr::video::IImage* image = driver->createImage(irr::video::ECF_A8R8G8B8, irr::core::dimension2du(4, 4));
        texture = driver->addTexture("spark", image);
        image->drop();
    }
    ~World() override { device->drop(); }

    irr::scene::ISceneManager* getSceneManager() override { return device->getSceneManager(); }
    const Map* getMap() override { return &map; }
    u32 getDayNightRatio() override { return 700; }
    v3s16 getCameraOffset() override { return v3s16(1, 0, 1); }
    float getPlayerPitch() override { return 20; }
    float getPlayerYaw() override { return 35; }
    irr::video::ITexture* getTextureForMesh(const std::string&) override { return texture; }
    u32 getRealTime() override { return 0; }
    bool getParticleOnOff() override { return true; }
    bool getParticlesOnOff() override { return true; }

    irr::IrrlichtDevice* device;
    CNodeDefManager ndef;
    Map map;
    irr::video::ITexture* texture = nullptr;
};

struct Start {
    v3f pos, vel, acc;
    float size;
};

// The same 10,000 starting states for both paths, drifting slowly inside the world.
std::vector<Start> starts()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> inside(2, 30), y(2, 28), speed(-0.5f, 0.5f), size(0.5f, 2);
    std::vector<Start> out(kParticles);
    for (Start& s : out)
        s = Start{v3f(inside(random), y(random), inside(random)), v3f(speed(random), speed(random), speed(random)),
                  v3f(0, -0.01f, 0), size(random)};
    return out;
}

class RealPath {
public:
    RealPath() : manager(&world)
    {
        for (const Start& s : starts())
            manager.addParticle(new Particle(&manager, &world, s.pos, s.vel, s.acc, 1e9f, s.size, false, false,
                                             world.texture, v2f(0, 0), v2f(1, 1)));
    }
    void frame()
    {
        manager.step(kDt);
        irr::video::IVideoDriver* driver = world.device->getVideoDriver();
        driver->beginScene(false, false);
        world.getSceneManager()->drawAll();
        driver->endScene();
    }
    size_t drawCalls() const { return manager.getBatch() ? manager.getBatch()->getLastDrawCalls() : 0; }

    World world;
    ParticleManager manager;
};

class BarePath {
public:
    BarePath()
    {
        for (const Start& s : starts())
            particles.push_back(P{s.pos, s.vel, s.acc, 0, 1e9f, s.size});
        material.Lighting = false;
        material.BackfaceCulling = false;
        material.MaterialType = irr::video::EMT_TRANSPARENT_ALPHA_CHANNEL;
        material.setTexture(0, world.texture);
    }
    void frame()
    {
        const INodeDefManager* ndef = world.map.getNodeDefManager();
        const u32 ratio = world.getDayNightRatio();
        const v3s16 o = world.getCameraOffset();
        // The camera's turn is the same for every particle of the frame.
        v3f right(1, 0, 0), up(0, 1, 0);
        right.rotateYZBy(world.getPlayerPitch());
        up.rotateYZBy(world.getPlayerPitch());
        right.rotateXZBy(world.getPlayerYaw());
        up.rotateXZBy(world.getPlayerYaw());
        vertices.clear();
        indices.clear();
        for (P& p : particles) {
            p.age += kDt;
            p.vel += p.acc * kDt;
            p.pos += p.vel * kDt;
            const v3s16 at(s16(std::floor(p.pos.X + 0.5f)), s16(std::floor(p.pos.Y + 0.5f)),
                           s16(std::floor(p.pos.Z + 0.5f)));
            bool valid = false;
            const MapNode n = world.map.getNodeNoEx(at, &valid);
            u32 l = valid ? (n.getLight(LIGHTBANK_DAY, ndef) * ratio + n.getLight(LIGHTBANK_NIGHT, ndef) * (1000 - ratio)) / 1000
                          : ratio * 15 / 1000;
            l = l >= 15 ? 14 : l;
            const u8 d = decode_light(u8(l));
            const irr::video::SColor c(255, d < 16 ? 16 : d, d < 16 ? 16 : d, d < 16 ? 16 : d);
            const float h = p.size / 2;
            const v3f centre = p.pos * BS - v3f(o.X, o.Y, o.Z) * BS;
            const v3f r = right * h, u = up * h;
            const u16 base = u16(vertices.size() % 500);
            vertices.emplace_back(centre - r - u, v3f(0, 0, 0), c, v2f(0, 1));
            vertices.emplace_back(centre + r - u, v3f(0, 0, 0), c, v2f(1, 1));
            vertices.emplace_back(centre + r + u, v3f(0, 0, 0), c, v2f(1, 0));
            vertices.emplace_back(centre - r + u, v3f(0, 0, 0), c, v2f(0, 0));
            const u16 idx[6] = {base, u16(base + 1), u16(base + 2), u16(base + 2), u16(base + 3), base};
            indices.insert(indices.end(), idx, idx + 6);
        }
        irr::video::IVideoDriver* driver = world.device->getVideoDriver();
        driver->beginScene(false, false);
        driver->setMaterial(material);
        for (size_t first = 0; first < vertices.size(); first += 500) {
            const size_t count = std::min<size_t>(500, vertices.size() - first);
            driver->drawVertexPrimitiveList(&vertices[first], u32(count), &indices[first / 4 * 6], u32(count / 2),
                                            irr::video::EVT_STANDARD, irr::scene::EPT_TRIANGLES,
                                            irr::video::EIT_16BIT);
        }
        driver->endScene();
    }

    struct P {
        v3f pos, vel, acc;
        float age, exptime, size;
    };
    World world;
    std::vector<P> particles;
    std::vector<irr::video::S3DVertex> vertices;
    std::vector<u16> indices;
    irr::video::SMaterial material;
};

void BM_StepAndBatch(benchmark::State& state)
{
    RealPath real;
    for (auto _ : state) {
        real.frame();
        benchmark::ClobberMemory();
    }
    state.counters["draws"] = static_cast<double>(real.drawCalls());
    state.counters["particles"] = static_cast<double>(real.manager.getParticleCount());
}
BENCHMARK(BM_StepAndBatch)->Unit(benchmark::kMicrosecond);

void BM_BareLoop(benchmark::State& state)
{
    BarePath bare;
    for (auto _ : state) {
        bare.frame();
        benchmark::ClobberMemory();
    }
    state.counters["particles"] = static_cast<double>(bare.particles.size());
}
BENCHMARK(BM_BareLoop)->Unit(benchmark::kMicrosecond);

void BM_StepAndBatchOverBare(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    RealPath real;
    BarePath bare;
    double realSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        real.frame();
        auto t1 = Clock::now();
        bare.frame();
        auto t2 = Clock::now();
        benchmark::ClobberMemory();
        realSeconds += std::chrono::duration<double>(t1 - t0).count();
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = bareSeconds > 0 ? realSeconds / bareSeconds : 0.0;
    state.counters["draws"] = static_cast<double>(real.drawCalls());
    if (real.drawCalls() != kParticles * 4 / 500)
        state.SkipWithError("the batch did not draw 500 vertices a call");
}
BENCHMARK(BM_StepAndBatchOverBare)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
