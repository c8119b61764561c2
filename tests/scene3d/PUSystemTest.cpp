// Particle-universe systems on the director's clock: made from files, emitting at their
// rate within their quota and duration, particles moving and dying in world space,
// stopping, and running only in the running scene.
#include <gtest/gtest.h>

#include "EngineFixtures.h"
#include "TempDir.h"
#include "render/NullRenderer.h"
#include "scene3d/Camera.h"
#include "scene3d/PUSystem3D.h"

using namespace e2d;

namespace {

class PUSystem : public vxtest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        // The cache outlives a single system, so it is emptied before and after each test to keep
        // one test's files from serving another.
        PUSystem3D::clearCache();
        materials = dir.write("fx/list.material", R"({"materials": {"spark": {"blend": "additive"}}})");
    }
    void TearDown() override {
        PUSystem3D::clearCache();
        DirectorFixture::TearDown();
    }

    // Wraps one emitter's JSON in a whole script and loads it with the shared material list. The
    // counter gives every script its own path (fx/1.pu, fx/2.pu), so a cached script is never
    // picked up in place of the new one. The result is null when the script is refused.
    PUSystem3DPtr make(const std::string& emitter) {
        const std::string script =
            dir.write("fx/" + std::to_string(++files) + ".pu", R"({"emitters": [)" + emitter + "]}");
        return PUSystem3D::create(script, materials);
    }

    vxtest::TempDir dir{"pu-system-"};
    std::string materials;
    int files = 0;
};

} // namespace

TEST_F(PUSystem, EmitsAtItsRateForItsDurationWithinItsQuota) {
    // The lifetime of 10 s is longer than the rest of the run, so no particle dies and the alive
    // count equals the number emitted.
    auto system = make(R"({"material": "spark", "rate": 20, "lifetime": 10, "duration": 1.5, "delay": 0.5})");
    ASSERT_TRUE(system);
    scene->addChild(system);
    frames(30, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 0u) << "not started";

    system->startParticleSystem();
    // Five frames of 0.1 s use up exactly the 0.5 s delay; emission begins with the next frame.
    frames(5, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 0u) << "waiting out its delay";
    frames(15, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 30u) << "20 a second for 1.5 s";
    frames(20, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 30u) << "the duration is over";

    auto capped = make(R"({"material": "spark", "rate": 1000, "quota": 7, "lifetime": 10})");
    scene->addChild(capped);
    capped->startParticleSystem();
    // One step of 10 s at 1000 a second asks for 10000 particles, and the quota stops it at 7.
    frames(1, 10.f);
    EXPECT_EQ(capped->getAliveParticleCount(), 7u);
}

TEST_F(PUSystem, ParticlesMoveInWorldSpaceAndDieAfterTheirLife) {
    // Lifetime, velocity and size are single values rather than ranges, which leaves nothing to
    // chance and lets positions be checked exactly.
    auto system = make(R"({"material": "spark", "rate": 10, "lifetime": 1, "velocity": [0, 2, 0],
                          "acceleration": [0, 0, -4], "size": 1.5})");
    ASSERT_TRUE(system);
    system->setPosition3D(Vec3f(100, 20, -30));
    // The camera added below draws only what carries its flag, and the emitter is a child of the
    // system, so both need the mask for the particles to be drawn.
    system->setCameraMask(static_cast<unsigned>(CameraFlag::USER1));
    auto camera = Camera::createPerspective(72, 1.5f, 1, 20000);
    camera->setCameraFlag(CameraFlag::USER1);
    scene->addChild(camera);
    scene->addChild(system);
    NullRenderer renderer;
    director->setRenderer(&renderer);

    system->startParticleSystem();
    // A tenth of a second at 10 a second yields one particle, which starts moving in the next
    // frame.
    frames(1, 0.1f);
    ASSERT_EQ(system->getAliveParticleCount(), 1u);
    system->setPosition3D(Vec3f(0, 0, 0)); // the particle stays where it was born
    frames(4, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 5u);
    // A system keeps its emitters as child nodes; the first child is the script's only emitter.
    auto* emitter = dynamic_cast<PUEmitter3D*>(system->getChildren().at(0).get());
    ASSERT_TRUE(emitter);
    const Vec3f first = emitter->getParticlePositions().at(0);
    EXPECT_NEAR(first.X, 100, 1e-4);
    EXPECT_NEAR(first.Y, 20.8f, 1e-4) << "2 a second for 0.4 s";
    // Velocity is stepped before position: the four frames move it by 0.04, 0.08, 0.12 and 0.16,
    // together 0.4. The exact formula for constant acceleration would give 0.32, so a change in
    // the order of integration fails here.
    EXPECT_NEAR(first.Z, -30.4f, 1e-4) << "accelerated toward -z";
    EXPECT_NEAR(emitter->getParticlePositions().back().Y, 0, 1e-4) << "the newest was born where the system is now";
    EXPECT_EQ(camera->getLastPass().particlesDrawn, 5u) << "the camera drew the system's emitter";
    // Only the emitter counts as drawn; the system node itself adds nothing.
    EXPECT_EQ(camera->getLastPass().nodesDrawn, 1u);

    system->stopParticleSystem();
    // Eleven frames make 1.1 s, one frame more than the life of the youngest particle.
    frames(11, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 0u) << "stopped: the last ones lived out their second";
    // The renderer is local to this test, so the director must drop it before the function
    // returns.
    director->setRenderer(nullptr);
}

TEST_F(PUSystem, RunsOnlyInTheRunningSceneAndAgainAfterARemoval) {
    auto system = make(R"({"material": "spark", "rate": 10, "lifetime": 100})");
    ASSERT_TRUE(system);
    // Started outside the scene, the system remembers it: no second start is needed once it is
    // added.
    system->startParticleSystem();
    frames(10, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 0u) << "outside the scene it does not step";
    scene->addChild(system);
    frames(10, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 10u);
    system->setVisible(false);
    frames(10, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 20u) << "hidden, it keeps running";
    // Removal neither stops the system nor clears its particles: the 20 alive are kept and one
    // more second adds 10.
    system->removeFromParent(); // with clean-up
    scene->addChild(system);
    frames(10, 0.1f);
    EXPECT_EQ(system->getAliveParticleCount(), 30u) << "back in the scene it steps again";
}

TEST_F(PUSystem, MissingOrMalformedFilesMakeNoSystem) {
    EXPECT_FALSE(PUSystem3D::create(dir.file("fx/none.pu"), materials));
    // A valid script, so that each refusal below that uses it comes from the material file alone.
    const std::string script = dir.write("fx/ok.pu", R"({"emitters": [{"material": "spark"}]})");
    EXPECT_TRUE(PUSystem3D::create(script, materials));
    EXPECT_FALSE(PUSystem3D::create(script, dir.file("fx/none.material")));
    const std::string broken = dir.write("fx/broken.material", R"({"materials": [)");
    EXPECT_FALSE(PUSystem3D::create(script, broken));
    EXPECT_FALSE(make(R"({"material": "glow"})")) << "a material the list does not have";
    auto textured = PUSystem3D::create(
        dir.write("fx/t.pu", R"({"emitters": [{"material": "pic"}]})"),
        dir.write("fx/t.material", R"({"materials": {"pic": {"texture": "fx/missing.png"}}})"));
    EXPECT_TRUE(textured) << "a missing texture draws untextured";
}
