// Two-finger gestures on the third-person camera, through the 2D engine's event dispatcher as
// the host delivers touches, the camera-distance keys and the camera mode's toggle.
#include "ControllerFixture.h"

#include "app/VxCameraPosControl.h"

#include "base/EventDispatcher.h"

namespace ctltest {
namespace {

using e2d::TouchPhase;
using e2d::Vec2;

// The fake camera with a third-person rig.
struct RigCamera : FakeCamera {
    explicit RigCamera(Log& l) : FakeCamera(l) { mode = 1; }
    v3f offset{0, 0, -2};
    float swingYaw = 0, swingPitch = 0;
    v3f getViewOffset() const override { return offset; }
    void setViewOffset(v3f o) override { offset = o; }
    float getYawOffset() const override { return swingYaw; }
    void setYawOffset(float d) override { swingYaw = d; }
    float getPitchOffset() const override { return swingPitch; }
    void setPitchOffset(float d) override { swingPitch = d; }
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
        float from;     // the offset's Z before
        float spread;   // points the fingers end farther apart than they began (at most 100 together)
        bool oneFinger; // the first finger stays where it began, the second moves the whole spread
        float z;        // the offset's Z after it
    };
    for (const Case& c : {Case{-2, 100, false, -1.0f}, Case{-2, -90, false, -2.9f}, Case{-2, 1000, false, 0.8f},
                          Case{-3.5f, -90, false, -4.0f}, Case{-2, 100, true, -1.0f}, Case{-2, -60, true, -2.6f}}) {
        SCOPED_TRACE(testing::Message() << c.spread << (c.oneFinger ? " one finger" : " both fingers"));
        rig->offset = v3f(0, 0, c.from);
        rig->swingYaw = 0;
        const Vec2 a(600, 300), b(700, 300);
        // One move a frame, as fingers report: the gesture starts from the first, and a frame
        // in which no finger has moved yet decides nothing.
        two(TouchPhase::Began, a, b);
        two(TouchPhase::Moved, a, b);
        frame();
        EXPECT_EQ(VxCameraPosControl::UNDECIDED, game->getCameraPosControl().getState());
        // Fingers apart or together along their line: the movements point opposite ways.
        if (c.oneFinger)
            two(TouchPhase::Moved, a, b + Vec2(c.spread, 0));
        else
            two(TouchPhase::Moved, a - Vec2(c.spread / 2, 0), b + Vec2(c.spread / 2, 0));
        frame();
        EXPECT_EQ(VxCameraPosControl::PINCH, game->getCameraPosControl().getState());
        EXPECT_NEAR(c.z, rig->offset.Z, 1e-4);
        EXPECT_FLOAT_EQ(0.0f, rig->swingYaw);
        two(TouchPhase::Ended, a, b);
        EXPECT_FALSE(game->getCameraPosControl().isActive());
    }
}

TEST_F(CameraTouch, TwoFingersMovingTogetherSwingTheCameraAroundThePlayer) {
    const Vec2 a(600, 300), b(700, 300);
    two(TouchPhase::Began, a, b);
    two(TouchPhase::Moved, a, b);
    frame();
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
    rig->mode = 0;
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
    rig->mode = 0;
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

} // namespace
} // namespace ctltest
