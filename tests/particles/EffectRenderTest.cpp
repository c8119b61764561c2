// A particle-universe effect drawn over the world in a real frame (Burnings headless, and
// OpenGL when a display exists): a red block drawn by Irrlicht's camera and, above it, a
// yellow spark effect carried by a node there and drawn by the 2D engine's camera with z
// negated. The sparks must gather where Irrlicht projects the carrier. The frame is kept as
// pictures/effect_<driver>.png in the build folder.
#include <gtest/gtest.h>
#include <irrlicht/irrlicht.h>

#include "BuildPaths.h"
#include "ParticleFixtures.h"
#include "ParticleManager.h"
#include "TempDir.h"
#include "VxPUSystem.h"
#include "base/Director.h"
#include "platform/FileUtils.h"
#include "scene3d/Camera.h"
#include "scene3d/PUSystem3D.h"

using namespace irr;

namespace {

// Runs the 2D director over the Irrlicht view of the headless base fixture, once for each driver,
// with time moved by hand.
class EffectRender : public vxtest::DriverFrameTest {
protected:
    void SetUp() override
    {
        DriverFrameTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it is
        // asked for here. Returning now leaves the director null, which TearDown takes as nothing
        // to restore.
        if (IsSkipped() || HasFatalFailure())
            return;
        director = e2d::Director::getInstance();
        director->reset();
        // With a manual clock, time passes only through advance(), so the number of sparks does
        // not depend on how fast the machine draws.
        director->setClock(std::make_shared<e2d::ManualClock>());
        director->setRenderer(&headless.renderer());
        director->setClearColor(e2d::Color4F(0.1f, 0.1f, 0.3f, 1));
        headless.view().attachToDirector(director);
        scene = e2d::Scene::create();
        director->runWithScene(scene);
        e2d::PUSystem3D::clearCache();
        e2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/");
        dir.write(VxPUSystem::MATERIAL_LIST, R"({"materials": {"spark": {"blend": "additive"}}})");
        dir.write("spark.pu", R"({"emitters": [{"material": "spark", "rate": 60, "quota": 300, "lifetime": 1,
                                    "box": [6, 6, 6], "velocity": [[-2, -2, -2], [2, 2, 2]], "size": 1.2,
                                    "colour": "#ffff20"}]})");
    }
    void TearDown() override
    {
        if (director)
            restore();
        DriverFrameTest::TearDown();
    }
    void restore()
    {
        auto paths = e2d::FileUtils::getInstance()->getSearchPaths();
        paths.erase(std::remove(paths.begin(), paths.end(), dir.path() + "/"), paths.end());
        e2d::FileUtils::getInstance()->setSearchPaths(paths);
        e2d::PUSystem3D::clearCache();
        // The director is a single shared instance: its scene and its pointer to this fixture's
        // renderer must not last into the next test.
        director->reset();
        director->setRenderer(nullptr);
    }

    vxtest::TempDir dir{"effect-render-"};
    e2d::Director* director = nullptr;
    std::shared_ptr<e2d::Scene> scene;
};

} // namespace

TEST_P(EffectRender, SparksGatherWhereIrrlichtDrawsTheirNode)
{
    scene::ISceneManager* smgr = headless.view().getDevice()->getSceneManager();
    // The cube is 10 wide and reaches y = 25, while the carrier is at 32. The gap of 7 keeps
    // sparks and block apart in the picture.
    const core::vector3df block(100, 20, 30), carrier(100, 32, 30);
    scene::IMeshSceneNode* cube = smgr->addCubeSceneNode(10, nullptr, -1, block);
    smgr->getMeshManipulator()->setVertexColors(cube->getMesh(), video::SColor(255, 200, 30, 30));
    // Without lighting the vertex colours reach the screen as given, which the red count below
    // relies on.
    cube->setMaterialFlag(video::EMF_LIGHTING, false);
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, core::vector3df(80, 40, 0), block);
    // Field of view and aspect ratio must agree with the effect camera, or the sparks would land
    // beside the point that Irrlicht projects.
    camera->setFOV(72 * core::DEGTORAD);
    camera->setAspectRatio(400.f / 300.f);

    {
        particletest::TestEnvironment env(smgr);
        ParticleManager manager(&env);
        const u32 id = manager.addPuParticleSystem(nullptr, "spark.pu", 0, nullptr, carrier, core::vector3df(1, 1, 1));
        ASSERT_NE(manager.getPUSystem()->getEffect(manager.getEffectNode(id)), nullptr);
        // The callback holds the manager and camera by reference, so it is unscheduled before this
        // block ends.
        scene->schedule(
            [&](float dt) {
                manager.step(dt);
                // The effect camera is set from the world camera in stepEffects, so the world
                // camera's position is refreshed first; the world is drawn last, with everything
                // in place.
                camera->updateAbsolutePosition();
                manager.stepEffects(camera);
                smgr->drawAll();
            },
            "world");
        // Twenty frames of 1/30 s make 0.67 s, at 60 sparks a second about 40. With a lifetime of
        // 1 s none has expired, so more than 30 is a cautious bound.
        for (int i = 0; i < 20; i++)
            director->advance(1.f / 30);
        EXPECT_GT(manager.getPUSystem()->getCamera()->getLastPass().particlesDrawn, 30u);

        e2d::Image frame = headless.saved(vxtest::keptPicture("effect_" + driverName() + ".png"));
        ASSERT_EQ(frame.getWidth(), 400);

        // The sums of the yellow pixels' coordinates, divided by their count, give the middle of
        // the spark cloud.
        long sx = 0, sy = 0, yellow = 0, red = 0;
        for (int y = 0; y < 300; y++)
            for (int x = 0; x < 400; x++) {
                const e2d::Color4B c = frame.getPixel(x, y); // rows from the top, like Irrlicht's screen
                if (c.r > 200 && c.g > 200) { // yellow, or white where sparks overlap
                    ++yellow;
                    sx += x;
                    sy += y;
                }
                // The block's own colour (200, 30, 30) passes this test, and its green of 30 keeps
                // it out of the yellow count.
                if (c.r > 150 && c.g < 80 && c.b < 80)
                    ++red;
            }
        // Has to be fatal: the count is the divisor of both averages below.
        ASSERT_GT(yellow, 60) << "the sparks show";
        EXPECT_GT(red, 500) << "the block shows";
        // Projected by Irrlicht through its own camera, so this position owes nothing to the
        // effect camera being tested.
        const core::position2di at = smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(carrier, camera);
        EXPECT_NEAR(double(sx) / yellow, at.X, 6) << "sparks centred on their node across";
        EXPECT_NEAR(double(sy) / yellow, at.Y, 6) << "and up and down";

        // Hiding the carrier hides the sparks from the next frame.
        manager.setSfxVisible(0, id, false);
        director->advance(1.f / 30);
        director->advance(1.f / 30);
        EXPECT_EQ(manager.getPUSystem()->getCamera()->getLastPass().particlesDrawn, 0u);
        // Ends the calls into the manager before it is destroyed at the closing brace.
        scene->unschedule("world");
    }
    cube->remove();
    camera->remove();
}

INSTANTIATE_TEST_SUITE_P(Drivers, EffectRender, vxtest::DriverFrameTest::kDrivers,
                         vxtest::DriverFrameTest::testName);
