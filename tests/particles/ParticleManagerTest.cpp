// The particle manager: one id counter for spawners and effects, the server's spawners
// kept apart from the local key 0, particles that move, light themselves from the map and
// expire, spawners that expire by real time, effect lifetimes, the particle switches,
// batching by material, and the checks and bound on what the server sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "AllocationHooks.h"
#include "LogCapture.h"
#include "Particle.h"
#include "ParticleFixtures.h"
#include "ParticleManager.h"
#include "ParticleRenderBatch.h"

using particletest::TestEnvironment;

namespace {

class Particles : public vxtest::DirectorFixture {
protected:
    ParticleSpawner* spawner(u16 amount = 1, float time = 0)
    {
        return new ParticleSpawner(&manager, &env, amount, time, v3f(1, 1, 1), v3f(2, 2, 2), v3f(), v3f(), v3f(), v3f(),
                                   100, 100, 1, 1, false, false, nullptr, manager.getRandom());
    }
    Particle* particle(v3f pos, irr::video::ITexture* texture = nullptr, float exptime = 10, v3f vel = v3f(),
                       v3f acc = v3f())
    {
        return new Particle(&manager, &env, pos, vel, acc, exptime, 1, false, false, texture, v2f(0, 0), v2f(1, 1));
    }
    // This frame's drawing of every particle, as the scene's registration does it, without
    // putting the batch on the scene manager's lists.
    void registerParticles()
    {
        for (irr::scene::ISceneNode* child : env.getSceneManager()->getRootSceneNode()->getChildren())
            if (auto* p = dynamic_cast<Particle*>(child))
                p->OnRegisterSceneNode();
    }
    ParticleEvent addEvent(u32 id)
    {
        ParticleEvent e;
        e.type = PARTICLE_EVENT_ADD_SPAWNER;
        e.id = id;
        e.amount = 3;
        e.spawntime = 0;
        e.texture = "spark.png";
        return e;
    }
    // A server spawner whose particles live long.
    ParticleEvent spawnerEvent(u32 id, u16 amount, float spawntime)
    {
        ParticleEvent e = addEvent(id);
        e.amount = amount;
        e.spawntime = spawntime;
        e.minexptime = e.maxexptime = 100;
        return e;
    }
    ParticleEvent deleteEvent(u32 id)
    {
        ParticleEvent e;
        e.type = PARTICLE_EVENT_DELETE_SPAWNER;
        e.id = id;
        return e;
    }

    TestEnvironment env;
    ParticleManager manager{&env};
};

} // namespace

TEST_F(Particles, SpawnersAndEffectsShareOneIdCounter)
{
    EXPECT_EQ(manager.addSpawner(0, spawner()), 1u);
    EXPECT_EQ(manager.addSpawner(0, spawner()), 2u);
    EXPECT_EQ(manager.addSpawner(7, spawner()), 3u);
    // A scene effect whose file does not load still files its id.
    const u32 effect = manager.addIrrParticleSystem(nullptr, "none.irr", 0, nullptr, v3f(), v3f(1, 1, 1));
    EXPECT_EQ(effect, 4u);
    ASSERT_NE(manager.getEffectNode(4), nullptr);

    manager.removeSpawner(0, 4);
    EXPECT_EQ(manager.getEffectNode(4), nullptr) << "the effect went";
    EXPECT_EQ(manager.getSpawnerCount(0), 2u) << "and no spawner";
    manager.removeSpawner(0, 2);
    EXPECT_EQ(manager.getSpawnerCount(0), 1u);
    EXPECT_NE(manager.getSpawner(0, 1), nullptr);
    manager.removeSpawner(0, 99);
    manager.setSfxVisible(0, 99, false);
    EXPECT_EQ(manager.getSpawnerCount(0), 1u) << "ids not filed do nothing";
    manager.removeSpawner(7, 3);
    EXPECT_EQ(manager.getSpawnerCount(7), 0u);

    manager.clearAll();
    EXPECT_EQ(manager.addSpawner(0, spawner()), 5u) << "clearing keeps the counter";
}

TEST_F(Particles, ServerSpawnersAreKeyedByTheirWholeIdApartFromLocalOnes)
{
    manager.handleParticleEvent(addEvent(7));
    manager.handleParticleEvent(addEvent(7));
    EXPECT_EQ(manager.getServerSpawnerCount(7), 1u) << "a second add replaces the first";
    EXPECT_EQ(env.requested.back(), "spark.png");
    manager.handleParticleEvent(deleteEvent(7));
    EXPECT_EQ(manager.getServerSpawnerCount(7), 0u);

    // The local spawners and effects under key 0 are out of every server id's reach.
    const u32 local = manager.addSpawner(0, spawner());
    const u32 effect = manager.addIrrParticleSystem(nullptr, "none.irr", 0, nullptr, v3f(), v3f(1, 1, 1));
    for (u32 id : {0u, 65536u, 0x10000u * 5}) {
        manager.handleParticleEvent(addEvent(id));
        manager.handleParticleEvent(deleteEvent(id));
    }
    EXPECT_NE(manager.getSpawner(0, local), nullptr);
    EXPECT_NE(manager.getEffectNode(effect), nullptr);

    // An id past 16 bits is deleted by the same id that added it, and by no other.
    manager.handleParticleEvent(addEvent(70000));
    manager.handleParticleEvent(deleteEvent(70000 & 0xFFFF));
    EXPECT_EQ(manager.getServerSpawnerCount(70000), 1u);
    manager.handleParticleEvent(deleteEvent(70000));
    EXPECT_EQ(manager.getServerSpawnerCount(70000), 0u);
}

TEST_F(Particles, EventsMakeTheirParticleAndSpawner)
{
    ParticleEvent one;
    one.type = PARTICLE_EVENT_SPAWN_PARTICLE;
    one.pos = v3f(1, 2, 3);
    one.vel = v3f(0, 1, 0);
    one.expirationtime = 2;
    one.size = 0.5f;
    one.texture = "dust.png";
    manager.handleParticleEvent(one);
    EXPECT_EQ(manager.getParticleCount(), 1u);

    ParticleEvent add = addEvent(9);
    add.amount = 4;
    add.spawntime = 1.5f;
    add.minpos = v3f(0, 0, 0);
    add.maxpos = v3f(1, 1, 1);
    add.minexptime = add.maxexptime = 5;
    manager.handleParticleEvent(add);
    const ParticleSpawner* s = manager.getServerSpawner(9);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getAmount(), 4);
    EXPECT_FLOAT_EQ(s->getSpawnTime(), 1.5f);
    // All four made within its time (of the amount + 1 spawn times, never the fifth).
    manager.step(1.5f);
    EXPECT_EQ(manager.getParticleCount(), 5u);
    manager.step(1.0f);
    EXPECT_EQ(manager.getParticleCount(), 5u);
    ParticleEvent other;
    other.type = 8;
    manager.handleParticleEvent(other);
    EXPECT_EQ(manager.getParticleCount(), 5u) << "other types are not handled here";
}

TEST_F(Particles, ParticlesMoveThroughNodesAndExpireAfterTheirTime)
{
    env.cameraOffset = v3s16(1, 0, 0);
    Particle* p = particle(v3f(2, 3, 4), nullptr, 0.25f, v3f(1, 0, 0), v3f(0, 2, 0));
    manager.addParticle(p);
    manager.step(0.1f);
    EXPECT_NEAR(p->getVelocity().Y, 0.2f, 1e-6) << "velocity takes the acceleration first";
    EXPECT_NEAR(p->getPos().X, 2.1f, 1e-6);
    EXPECT_NEAR(p->getPos().Y, 3.02f, 1e-6) << "then the position the new velocity";
    // The quad sits at position x 10 minus the camera offset x 10.
    v3f centre(0, 0, 0);
    for (int i = 0; i < 4; i++)
        centre += p->getVertices()[i].Pos / 4;
    EXPECT_NEAR(centre.X, 11, 1e-4);
    EXPECT_NEAR(centre.Y, 30.2f, 1e-4);
    EXPECT_NEAR(centre.Z, 40, 1e-4);

    manager.step(0.1f);
    manager.step(0.05f); // age 0.25: not yet below
    EXPECT_EQ(manager.getParticleCount(), 1u);
    manager.step(0.01f); // age is now past 0.25: the next step removes it
    EXPECT_EQ(manager.getParticleCount(), 1u);
    manager.step(0.01f);
    EXPECT_EQ(manager.getParticleCount(), 0u);
}

TEST_F(Particles, LightComesFromTheMapNodeAndIsNeverBelowSixteen)
{
    struct Case {
        v3f pos;
        u8 day, night;
        u32 ratio;
        u8 light;
    } cases[] = {
        {v3f(3, 3, 3), 0, 0, 1000, 16},      // a cave: decoded 8, raised to 16
        {v3f(3.4f, 2.6f, 3), 15, 3, 600, 95}, // (15 x 600 + 3 x 400) / 1000 = 10, at node (3, 3, 3)
        {v3f(3, 3, 3), 15, 15, 1000, 255},    // sunlight 15 is taken as 14
        {v3f(-5, 3, 3), 0, 0, 1000, 255},     // outside the map: ratio x 15 / 1000 = 15, taken as 14
        {v3f(-5, 3, 3), 0, 0, 500, 45},      // 7
    };
    for (const Case& c : cases) {
        env.setLight(v3s16(3, 3, 3), c.day, c.night);
        env.ratio = c.ratio;
        Particle* p = particle(c.pos);
        manager.addParticle(p);
        EXPECT_EQ(p->getLight(), c.light) << c.pos.X << "," << c.pos.Y << " ratio " << c.ratio;
        EXPECT_EQ(p->getVertices()[0].Color, irr::video::SColor(255, c.light, c.light, c.light));
    }
}

TEST_F(Particles, SpawnersExpireByRealTimeAndEndlessOnesNever)
{
    const u32 timed = manager.addSpawner(0, spawner(10, 2));
    const u32 endless = manager.addSpawner(0, spawner(10, 0));
    manager.step(0.5f);
    env.realTime += 2000;
    manager.step(0.01f);
    EXPECT_NE(manager.getSpawner(0, timed), nullptr) << "exactly its spawn time: not yet";
    env.realTime += 1;
    manager.step(0.01f);
    EXPECT_EQ(manager.getSpawner(0, timed), nullptr) << "past 2 s of real time, unspawned particles or not";
    env.realTime += 1000000;
    manager.step(0.01f);
    EXPECT_NE(manager.getSpawner(0, endless), nullptr);

    // A timed spawner makes all its particles within its time and then expires.
    const u32 id = manager.addSpawner(3, spawner(10, 2.5f));
    const size_t before = manager.getParticleCount();
    size_t spawned = 0;
    int steps = 0;
    while (steps < 40) {
        manager.step(0.1f);
        ++steps;
        const ParticleSpawner* s = manager.getSpawner(3, id);
        if (!s)
            break;
        spawned = s->getSpawnedCount();
    }
    EXPECT_EQ(spawned, 10u);
    EXPECT_LE(steps, 27) << "all made within 2.5 s, then gone at the next step (amount 0)";
    EXPECT_GE(manager.getParticleCount(), before + 10);
}

TEST_F(Particles, EffectLifetimeEndsOnTheStepAfterItPasses)
{
    const u32 id = manager.addIrrParticleSystem(nullptr, "none.irr", 3, nullptr, v3f(), v3f(1, 1, 1));
    const u32 forever = manager.addIrrParticleSystem(nullptr, "none.irr", 0, nullptr, v3f(), v3f(1, 1, 1));
    EXPECT_TRUE(manager.hasLifetime(id));
    EXPECT_FALSE(manager.hasLifetime(forever));
    for (int i = 0; i < 3; i++)
        manager.step(1.0f);
    EXPECT_NE(manager.getEffectNode(id), nullptr) << "age exactly 3.0";
    manager.step(1.0f);
    EXPECT_EQ(manager.getEffectNode(id), nullptr);
    EXPECT_FALSE(manager.hasLifetime(id));
    EXPECT_NE(manager.getEffectNode(forever), nullptr);
}

TEST_F(Particles, BatchesHoldFiveHundredVerticesOfOneMaterial)
{
    irr::video::ITexture* a = env.getTextureForMesh("a.png");
    irr::video::ITexture* b = env.getTextureForMesh("b.png");
    for (int i = 0; i < 130; i++)
        manager.addParticle(particle(v3f(1, 1, 1), a));
    registerParticles();
    ParticleRenderBatch* batch = manager.getBatch();
    ASSERT_NE(batch, nullptr) << "made with the first batched particle";
    ASSERT_EQ(batch->getBufferCount(), 2u);
    EXPECT_EQ(batch->getBuffer(0).count, 500u);
    EXPECT_EQ(batch->getBuffer(1).count, 20u);
    EXPECT_EQ(batch->getBuffer(1).indices.size(), 30u);
    EXPECT_EQ(batch->getBuffer(0).indices[6], 4) << "each quad's indices count from its first vertex";
    batch->render();
    EXPECT_EQ(batch->getLastDrawCalls(), 2u);
    EXPECT_EQ(batch->getBufferCount(), 0u) << "each frame collects anew";

    manager.clearAll();
    EXPECT_EQ(manager.getBatch(), nullptr);
    for (int i = 0; i < 10; i++)
        manager.addParticle(particle(v3f(1, 1, 1), i % 2 ? b : a));
    irr::video::IVideoDriver* driver = env.getSceneManager()->getVideoDriver();
    driver->beginScene();
    env.getSceneManager()->drawAll();
    driver->endScene();
    ASSERT_NE(manager.getBatch(), nullptr);
    EXPECT_EQ(manager.getBatch()->getLastDrawCalls(), 2u) << "interleaved textures: two buffers";
}

TEST_F(Particles, SwitchesChooseBatchedOwnOrNoDrawingButParticlesStillMove)
{
    irr::scene::ISceneManager* smgr = env.getSceneManager();
    irr::video::IVideoDriver* driver = smgr->getVideoDriver();
    Particle* p = particle(v3f(1, 1, 1), nullptr, 0.5f, v3f(0, 1, 0));
    manager.addParticle(p);

    env.particleOn = false;
    driver->beginScene();
    smgr->drawAll();
    driver->endScene();
    EXPECT_EQ(manager.getBatch(), nullptr) << "nothing drawn";
    manager.step(0.3f);
    EXPECT_NEAR(p->getPos().Y, 1.3f, 1e-6) << "but it moves";
    manager.step(0.3f);
    manager.step(0.01f);
    EXPECT_EQ(manager.getParticleCount(), 0u) << "and expires";

    env.particleOn = true;
    env.batched = false;
    manager.addParticle(particle(v3f(1, 1, 1)));
    driver->beginScene();
    smgr->drawAll();
    driver->endScene();
    EXPECT_EQ(manager.getBatch(), nullptr) << "unbatched, each particle draws itself";
}

TEST_F(Particles, DiggingMakesThirtyTwoChipsAndPunchingOne)
{
    TileSpec tiles[6];
    for (int i = 0; i < 6; i++)
        tiles[i].texture = env.getTextureForMesh("face" + std::to_string(i) + ".png");
    manager.addDiggingParticles(v3s16(4, 5, 6), tiles);
    EXPECT_EQ(manager.getParticleCount(), 32u);
    manager.addPunchingParticles(v3s16(4, 5, 6), tiles);
    EXPECT_EQ(manager.getParticleCount(), 33u);
    registerParticles();
    for (size_t i = 0; i < manager.getBatch()->getBufferCount(); i++) {
        const auto& buf = manager.getBatch()->getBuffer(i);
        for (const auto& v : buf.vertices) {
            EXPECT_NEAR(v.Pos.X, 40, 5 + 1) << "chips start within the node";
            EXPECT_GE(v.TCoords.X, 0);
            EXPECT_LE(v.TCoords.X, 1);
        }
    }
}

// The server's numbers: a particle or spawner that holds a value that is not finite is
// dropped, a far particle takes its light from beyond the map, and an expiration time that
// is not a number expires at the next step.
TEST_F(Particles, ServerValuesOffTheNumbersAreDroppedOrExpireAtOnce)
{
    LogCapture log;
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    auto one = [](v3f pos, v3f vel, float size, float exptime) {
        ParticleEvent e;
        e.type = PARTICLE_EVENT_SPAWN_PARTICLE;
        e.pos = pos;
        e.vel = vel;
        e.size = size;
        e.expirationtime = exptime;
        return e;
    };
    for (const ParticleEvent& e : {one(v3f(nan, 1, 1), v3f(), 1, 1), one(v3f(1, 1, 1), v3f(0, inf, 0), 1, 1),
                                   one(v3f(1, 1, 1), v3f(), nan, 1)})
        manager.handleParticleEvent(e);
    EXPECT_EQ(manager.getParticleCount(), 0u);
    ParticleEvent timeless = addEvent(3);
    timeless.spawntime = nan;
    ParticleEvent nowhere = addEvent(4);
    nowhere.maxpos = v3f(0, -inf, 0);
    for (const ParticleEvent& e : {timeless, nowhere})
        manager.handleParticleEvent(e);
    EXPECT_EQ(manager.getServerSpawner(3), nullptr);
    EXPECT_EQ(manager.getServerSpawner(4), nullptr);
    EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                  return l.find("not finite; dropped") != std::string::npos;
              }));

    // Node (0, 0, 0) is a cave; a particle far beyond the node range is not in it.
    env.setLight(v3s16(0, 0, 0), 0, 0);
    manager.handleParticleEvent(one(v3f(1e30f, -1e30f, 1e30f), v3f(), 1, 5));
    manager.handleParticleEvent(one(v3f(1, 1, 1), v3f(), 1, nan));
    ASSERT_EQ(manager.getParticleCount(), 2u);
    const Particle* far = nullptr;
    for (irr::scene::ISceneNode* child : env.getSceneManager()->getRootSceneNode()->getChildren()) {
        auto* p = dynamic_cast<Particle*>(child);
        if (p && p->getPos().X > 1)
            far = p;
    }
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->getLight(), 255) << "outside the map: daylight";
    manager.step(0.01f);
    EXPECT_EQ(manager.getParticleCount(), 1u) << "no expiration time: gone at once";
}

// How many numbers the manager's random engine gave out since `before`.
size_t drawsSince(std::mt19937 before, const std::mt19937& now)
{
    for (size_t n = 0; n < 200000; ++n, before.discard(1))
        if (before == now)
            return n;
    return SIZE_MAX;
}

// A spawner holds no list the size of its amount and a step costs what it spawns: the largest
// amount, endless or spread over a long time, takes a few random numbers a step while it
// spawns nothing and a dozen for each particle it spawns; particles still fall due as often
// as the amount and the time say.
TEST_F(Particles, ASpawnersCostIsWhatItSpawnsNotItsAmount)
{
    struct Case {
        const char* name;
        float spawntime;
    };
    for (const Case& c : {Case{"endless", 0}, Case{"over 1000 s", 1000}}) {
        SCOPED_TRACE(c.name);
        manager.clearAll();
        {
            vxtest::AllocationWatch watch;
            manager.handleParticleEvent(spawnerEvent(5, 65535, c.spawntime));
            watch.stop();
            EXPECT_LT(watch.largest(), 4096u) << "no list of 65536 spawn times";
        }
        for (int i = 0; i < 20; i++) {
            const size_t particles = manager.getParticleCount();
            const std::mt19937 before = manager.getRandom();
            manager.step(1e-7f);
            const size_t spawned = manager.getParticleCount() - particles;
            EXPECT_LE(drawsSince(before, manager.getRandom()), 8 + 16 * spawned);
        }
    }

    // Spread over 10 s, 1000 particles fall due at about 100 a second; endless with 1000
    // chances, about 1000 x dtime a step.
    manager.clearAll();
    manager.handleParticleEvent(spawnerEvent(6, 1000, 10));
    for (int i = 0; i < 4; i++)
        manager.step(1.0f);
    EXPECT_NEAR(400.0, double(manager.getParticleCount()), 60.0);
    manager.step(6.0f);
    EXPECT_EQ(manager.getParticleCount(), 1000u);
    manager.clearAll();
    manager.handleParticleEvent(spawnerEvent(7, 999, 0));
    for (int i = 0; i < 100; i++)
        manager.step(0.01f);
    EXPECT_NEAR(1000.0, double(manager.getParticleCount()), 120.0);

    // A spawn time that is not a number (a particle list's) makes nothing due, an endless
    // one in time nothing either.
    manager.clearAll();
    manager.addSpawner(0, spawner(1000, std::nanf("")));
    manager.addSpawner(0, spawner(1000, std::numeric_limits<float>::infinity()));
    for (int i = 0; i < 10; i++)
        manager.step(1.0f);
    EXPECT_EQ(manager.getParticleCount(), 0u);
}

// The server's spawners are capped, the oldest making way (logged once), and all spawners of
// one step make no more particles than can live at once.
TEST_F(Particles, ServerSpawnersAreCappedTheOldestMakingWay)
{
    LogCapture log;
    const u32 extra = 5;
    for (u32 id = 0; id < ParticleManager::MAX_SERVER_SPAWNERS + extra; id++)
        manager.handleParticleEvent(addEvent(1000 + id));
    EXPECT_EQ(manager.getServerSpawnerTotal(), ParticleManager::MAX_SERVER_SPAWNERS);
    for (u32 id = 0; id < extra; id++)
        EXPECT_EQ(manager.getServerSpawner(1000 + id), nullptr) << id;
    EXPECT_NE(manager.getServerSpawner(1000 + extra), nullptr);
    EXPECT_NE(manager.getServerSpawner(1000 + ParticleManager::MAX_SERVER_SPAWNERS + extra - 1), nullptr);
    // A replaced spawner is not an extra one; local spawners do not count.
    const u32 local = manager.addSpawner(0, spawner());
    manager.handleParticleEvent(addEvent(1000 + extra));
    EXPECT_EQ(manager.getServerSpawnerTotal(), ParticleManager::MAX_SERVER_SPAWNERS);
    EXPECT_NE(manager.getSpawner(0, local), nullptr);
    EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                  return l.find("server particle spawners at once") != std::string::npos;
              }));

    // Three floods each with more due than can live: one step makes MAX_PARTICLES in all.
    manager.clearAll();
    for (u32 id : {1u, 2u, 3u})
        manager.handleParticleEvent(spawnerEvent(id, 65535, 0.01f));
    std::mt19937 before = manager.getRandom();
    manager.step(0.05f);
    EXPECT_EQ(manager.getParticleCount(), ParticleManager::MAX_PARTICLES);
    EXPECT_LT(drawsSince(before, manager.getRandom()), 16 * ParticleManager::MAX_PARTICLES);
}

TEST_F(Particles, LiveParticlesAreCappedTheOldestMakingWay)
{
    LogCapture log;
    const size_t extra = 10;
    for (size_t i = 0; i < ParticleManager::MAX_PARTICLES + extra; i++)
        manager.addParticle(particle(v3f(float(i), 1, 1)));
    EXPECT_EQ(manager.getParticleCount(), ParticleManager::MAX_PARTICLES);
    float oldest = 1e9f;
    size_t inScene = 0;
    for (irr::scene::ISceneNode* child : env.getSceneManager()->getRootSceneNode()->getChildren())
        if (auto* p = dynamic_cast<Particle*>(child)) {
            oldest = std::min(oldest, p->getPos().X);
            ++inScene;
        }
    EXPECT_EQ(inScene, ParticleManager::MAX_PARTICLES) << "the ones that made way left the scene";
    EXPECT_EQ(oldest, float(extra));

    // A server spawner of the largest amount, all due at once, fills the set and no more.
    manager.clearAll();
    manager.handleParticleEvent(spawnerEvent(8, 65535, 0.01f));
    manager.step(0.05f);
    EXPECT_EQ(manager.getParticleCount(), ParticleManager::MAX_PARTICLES);
    EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(), [](const std::string& l) {
                  return l.find("the oldest make way") != std::string::npos;
              }));
}
