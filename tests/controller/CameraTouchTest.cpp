// Two-finger gestures on the third-person camera and the blueprint preview, through the 2D
// engine's event dispatcher as the host delivers touches, and the camera-distance keys.
#include "ControllerFixture.h"

#include "app/VxCameraPosControl.h"
#include "app/VxPlayInterfaces.h"

#include "base/EventDispatcher.h"

namespace ctltest {
namespace {

using e2d::TouchPhase;
using e2d::Vec2;

// The fake camera with a third-person rig.
struct RigCamera : FakeCamera, VxCameraGestureTarget {
    explicit RigCamera(Log& l) : FakeCamera(l) {}
    bool thirdPerson = true;
    v3f offset{0, 0, -2};
    float swingYaw = 0, swingPitch = 0;
    bool isThirdPerson() const override { return thirdPerson; }
    v3f getThirdPersonOffset() const override { return offset; }
    void setThirdPersonOffset(const v3f& o) override { offset = o; }
    v3f getThirdPersonOffsetMin() const override { return v3f(0, 0, -4); }
    v3f getThirdPersonOffsetMax() const override { return v3f(0, 0, 0.8f); }
    float getSwingYaw() const override { return swingYaw; }
    void setSwingYaw(float d) override { swingYaw = d; }
    float getSwingPitch() const override { return swingPitch; }
    void setSwingPitch(float d) override { swingPitch = d; }
};

struct Preview : FakePreview, VxPreviewGestures {
    explicit Preview(Log& l) : FakePreview(l) {}
    std::vector<std::pair<float, float>> orbits;
    std::vector<float> zooms;
    void orbit(float dx, float dy) override { orbits.emplace_back(dx, dy); }
    void zoom(float amount) override { zooms.push_back(amount); }
};

class CameraTouch : public ControllerTest {
protected:
    void SetUp() override {
        ControllerTest::SetUp();
        startGame();
        VxWorldObjects objects = world.make();
        auto cam = std::make_unique<RigCamera>(log);
        rig = cam.get();
        objects.camera = std::move(cam);
        game->setWorldObjects(std::move(objects));
        game->setState(VxAppGame::STATE_PLAYING);
    }
    void two(TouchPhase phase, Vec2 a, Vec2 b) {
        director->getEventDispatcher()->dispatchTouches(phase, {{0, a}, {1, b}});
    }
    // Runs one frame: the camera update steps the gesture.
    void frame() { director->advance(1.0f / 30.0f); }

    RigCamera* rig = nullptr;
};

TEST_F(CameraTouch, APinchMovesTheOffsetByAHundredthPerPointWithinItsLimits) {
    struct Case {
        float from;   // the offset's Z before
        float spread; // points the fingers end farther apart than they began (at most 100 together)
        float z;      // the offset's Z after it
    };
    for (const Case& c : {Case{-2, 100, -1.0f}, Case{-2, -90, -2.9f}, Case{-2, 1000, 0.8f}, Case{-3.5f, -90, -4.0f}}) {
        SCOPED_TRACE(c.spread);
        rig->offset = v3f(0, 0, c.from);
        const Vec2 a(600, 300), b(700, 300);
        two(TouchPhase::Began, a, b);
        two(TouchPhase::Moved, a, b); // the gesture starts from here
        // Fingers apart or together along their line: the movements point opposite ways.
        two(TouchPhase::Moved, a - Vec2(c.spread / 2, 0), b + Vec2(c.spread / 2, 0));
        frame();
        EXPECT_EQ(VxCameraPosControl::PINCH, game->getCameraPosControl().getState());
        EXPECT_NEAR(c.z, rig->offset.Z, 1e-4);
        two(TouchPhase::Ended, a, b);
        EXPECT_FALSE(game->getCameraPosControl().isActive());
    }
}

TEST_F(CameraTouch, TwoFingersMovingTogetherSwingTheCameraAroundThePlayer) {
    const Vec2 a(600, 300), b(700, 300);
    two(TouchPhase::Began, a, b);
    two(TouchPhase::Moved, a, b);
    two(TouchPhase::Moved, a + Vec2(50, 20), b + Vec2(50, 20));
    frame();
    EXPECT_EQ(VxCameraPosControl::SWING, game->getCameraPosControl().getState());
    EXPECT_FLOAT_EQ(10.0f, rig->swingYaw);
    EXPECT_FLOAT_EQ(-4.0f, rig->swingPitch);
    EXPECT_FLOAT_EQ(-2.0f, rig->offset.Z);
    // The yaw wraps at 180 degrees.
    two(TouchPhase::Moved, a + Vec2(950, 20), b + Vec2(950, 20));
    frame();
    EXPECT_FLOAT_EQ(-170.0f, rig->swingYaw);
    two(TouchPhase::Ended, a, b);
}

TEST_F(CameraTouch, TwoFingersDoNothingInFirstPersonView) {
    rig->thirdPerson = false;
    const Vec2 a(600, 300), b(700, 300);
    two(TouchPhase::Began, a, b);
    two(TouchPhase::Moved, a, b);
    two(TouchPhase::Moved, a - Vec2(100, 0), b + Vec2(100, 0));
    frame();
    EXPECT_FALSE(game->getCameraPosControl().isActive());
    EXPECT_FLOAT_EQ(-2.0f, rig->offset.Z);
    EXPECT_FLOAT_EQ(0.0f, rig->swingYaw);
}

TEST_F(CameraTouch, TheCameraKeysPullTheOffsetInAndOutUpToItsLimits) {
    auto& keys = *director->getEventDispatcher();
    keys.dispatchKey(e2d::KeyCode::KEY_X, true);
    frame();
    EXPECT_NEAR(-1.9f, rig->offset.Z, 1e-4);
    rig->offset.Z = 0.8f;
    frame();
    EXPECT_NEAR(0.8f, rig->offset.Z, 1e-4);
    keys.dispatchKey(e2d::KeyCode::KEY_X, false);
    keys.dispatchKey(e2d::KeyCode::KEY_Z, true);
    frame();
    EXPECT_NEAR(0.7f, rig->offset.Z, 1e-4);
    rig->offset.Z = -4.0f;
    frame();
    EXPECT_NEAR(-4.0f, rig->offset.Z, 1e-4);
    keys.dispatchKey(e2d::KeyCode::KEY_Z, false);
}

TEST_F(CameraTouch, TogglingTheCameraTwiceReturnsToFirstPersonAndStoresIt) {
    FakePlayer& player = world.client->env.player;
    // Without the avatar the toggle is dropped.
    game->changeCameraAngle();
    frame();
    EXPECT_EQ(0, rig->mode);
    player.avatar = true;
    game->changeCameraAngle();
    frame();
    EXPECT_EQ(1, rig->mode);
    EXPECT_TRUE(player.avatarVisible);
    EXPECT_EQ(1, e2d::UserDefault::getInstance()->getIntegerForKey("gameset_camera_mode", -1));
    game->changeCameraAngle();
    frame();
    EXPECT_EQ(0, rig->mode);
    EXPECT_FALSE(player.avatarVisible);
    EXPECT_EQ(0, e2d::UserDefault::getInstance()->getIntegerForKey("gameset_camera_mode", -1));
}

TEST_F(CameraTouch, WhileThePreviewIsOpenTouchesOrbitAndZoomIt) {
    auto preview = std::make_unique<Preview>(log);
    Preview* shown = preview.get();
    game->setPreviewScene(std::move(preview));
    game->m_showPreview = true;
    auto& d = *director->getEventDispatcher();
    d.dispatchTouch(TouchPhase::Began, 0, Vec2(500, 300));
    d.dispatchTouch(TouchPhase::Moved, 0, Vec2(510, 295));
    d.dispatchTouch(TouchPhase::Moved, 0, Vec2(530, 300));
    // A jump of 100 points or more is no orbit.
    d.dispatchTouch(TouchPhase::Moved, 0, Vec2(700, 300));
    d.dispatchTouch(TouchPhase::Ended, 0, Vec2(700, 300));
    ASSERT_EQ(2u, shown->orbits.size());
    EXPECT_EQ(std::make_pair(20.0f, 5.0f), shown->orbits[1]);
    two(TouchPhase::Began, Vec2(500, 300), Vec2(600, 300));
    two(TouchPhase::Moved, Vec2(500, 300), Vec2(600, 300));
    two(TouchPhase::Moved, Vec2(480, 300), Vec2(620, 300));
    ASSERT_EQ(2u, shown->zooms.size());
    EXPECT_FLOAT_EQ(4.0f, shown->zooms[1]);
    EXPECT_FALSE(game->getCameraPosControl().isActive());
    two(TouchPhase::Ended, Vec2(480, 300), Vec2(620, 300));
    game->m_showPreview = false;
}

} // namespace
} // namespace ctltest
