// The player's camera: the pitch limit, the modes and offsets, the third-person pull-in (never
// by pass-through nodes) and its fall-back to first person, the hand's animations and the
// tool models on its bone, the viewing-range loop, and a picture of a world through the
// camera with the hand drawn over it.
#include <irrlicht.h>

#include "BuildPaths.h"
#include "CameraFixture.h"
#include "EngineFixtures.h"
#include "ItemDefinition.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "MeshMakeData.h"
#include "MeshLightState.h"
#include "Settings.h"
#include "WieldMeshSceneNode.h"
#include "WorldRender.h"

#include <gtest/gtest.h>

using namespace vxtest;
using namespace irr;

namespace {

void expectNear(v3f a, v3f b, float tol = 0.01f)
{
    EXPECT_NEAR(a.X, b.X, tol);
    EXPECT_NEAR(a.Y, b.Y, tol);
    EXPECT_NEAR(a.Z, b.Z, tol);
}

// A craft item held as its picture: "default:apple".
void addApple(CameraWorld& w)
{
    ItemDefinition apple;
    apple.type = ITEM_CRAFT;
    apple.name = "default:apple";
    apple.inventory_image = "apple.png";
    w.gamedef->idef.registerItem(apple);
    w.gamedef->addImage("apple.png", 16, 16, video::SColor(255, 200, 30, 30));
}

// A stone floor at node y = 0 under blocks around the origin; the player stands on it.
struct StandingWorld : CameraWorld {
    explicit StandingWorld(IrrlichtDevice* device = nullptr) : CameraWorld(device)
    {
        blocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
        fill(v3s16(-16, -16, -16), v3s16(31, 0, 31), stone);
        player->setPosition(v3f(8, 0.5f, 8) * BS);
    }
    v3f eye() const { return player->getPosition() + v3f(0, 1.625f * BS, 0); }
};

TEST(Camera, TheHeadsPitchWithItsOffsetStopsAtTheLimitAndPositivePitchLooksDown)
{
    StandingWorld w;
    w.camera->setCameraMode(Camera::FIRST);
    struct Case {
        float pitch, offset, head;
    };
    for (const Case& c : {Case{80, 20, 89.5f}, Case{-80, -20, -89.5f}, Case{30, 10, 40}, Case{89.5f, 0, 89.5f}}) {
        w.player->setPitch(c.pitch);
        w.camera->setPitchOffset(c.offset);
        w.update();
        EXPECT_FLOAT_EQ(c.head, w.camera->getHeadNode()->getRotation().X) << c.pitch << " + " << c.offset;
        // Positive pitch looks down.
        EXPECT_NEAR(-std::sin(c.head * core::DEGTORAD), w.camera->getDirection().Y, 0.001f);
    }
}

TEST(Camera, ModesAndOffsetsPlaceTheCameraFromTheHead)
{
    StandingWorld w;
    const v3f eye = w.eye();
    // First person at the eyes, looking along the yaw (yaw 0 looks toward +Z, 90 toward -X).
    w.camera->setCameraMode(Camera::FIRST);
    w.update();
    expectNear(eye, w.camera->getPosition());
    expectNear(v3f(0, 0, 1), w.camera->getDirection());
    w.player->setYaw(90);
    w.update();
    expectNear(v3f(-1, 0, 0), w.camera->getDirection());
    // The yaw offset turns the player node: yaw 90 with offset 90 looks along +Z again.
    w.camera->setYawOffset(90);
    w.update();
    expectNear(v3f(0, 0, 1), w.camera->getDirection());
    EXPECT_FLOAT_EQ(0, w.camera->getPlayerNode()->getRotation().Y);
    w.camera->setYawOffset(0);
    w.player->setYaw(0);
    // The view offset moves the camera relative to the head, within its limits.
    EXPECT_EQ(v3f(0, 0, -4), w.camera->getViewOffsetMin());
    EXPECT_EQ(v3f(0, 0, 0.8f), w.camera->getViewOffsetMax());
    w.camera->setViewOffset(v3f(0, 0, -4));
    w.update();
    expectNear(eye + v3f(0, 0, -4), w.camera->getPosition());

    // Third person behind: 27 units back in open air, looking the same way.
    w.camera->setViewOffset(v3f(0, 0, 0));
    w.camera->setCameraMode(Camera::THIRD);
    w.update();
    EXPECT_EQ(Camera::THIRD, w.camera->getCameraMode());
    expectNear(eye + v3f(0, 0, -27), w.camera->getPosition());
    expectNear(v3f(0, 0, 1), w.camera->getDirection());
    expectNear(w.camera->getPosition(), w.camera->getCameraNode()->getAbsolutePosition());
    expectNear(w.camera->getPosition() + v3f(0, 0, 100), w.camera->getCameraNode()->getTarget());
    // Third person in front: the same distance ahead, looking back at the player.
    w.camera->setCameraMode(Camera::THIRD_FRONT);
    w.update();
    expectNear(eye + v3f(0, 0, 27), w.camera->getPosition());
    expectNear(v3f(0, 0, -1), w.camera->getDirection());
    // The avatar is shown in third person only.
    EXPECT_TRUE(w.player->avatarShown);
}

TEST(Camera, AStepUpOnTheGroundLiftsTheViewSmoothlyAndAJumpAtOnce)
{
    StandingWorld w;
    w.camera->setCameraMode(Camera::FIRST);
    w.player->touching_ground = true;
    w.update();
    const float eyeY = w.eye().Y;
    w.player->setPosition(w.player->getPosition() + v3f(0, 5, 0));
    w.update(0.05f);
    EXPECT_NEAR(eyeY + 2, w.camera->getPosition().Y, 0.01f);
    w.update(0.05f);
    EXPECT_NEAR(eyeY + 4, w.camera->getPosition().Y, 0.01f);
    w.update(0.05f);
    EXPECT_NEAR(eyeY + 5, w.camera->getPosition().Y, 0.01f);
    // In the air the view keeps up with the player.
    w.player->touching_ground = false;
    w.player->setPosition(w.player->getPosition() + v3f(0, 5, 0));
    w.update(0.05f);
    EXPECT_NEAR(eyeY + 10, w.camera->getPosition().Y, 0.01f);
}

TEST(Camera, AWallPullsTheThirdPersonCameraInButAPassThroughWallDoesNot)
{
    StandingWorld w;
    const v3f eye = w.eye();
    w.camera->setCameraMode(Camera::THIRD);
    // A wall two nodes behind the player's node (z = 6), from the floor up.
    w.fill(v3s16(0, 1, 6), v3s16(15, 4, 6), w.stone, 0x2);
    w.update();
    expectNear(eye + v3f(0, 0, -27), w.camera->getPosition());
    // The same wall solid: the first blocking candidate is at i = 16 (z = 64, inside node 6),
    // moved 5 units back toward the player.
    w.fill(v3s16(0, 1, 6), v3s16(15, 4, 6), w.stone, 0);
    w.update();
    EXPECT_EQ(Camera::THIRD, w.camera->getCameraMode());
    expectNear(eye + v3f(0, 0, -11), w.camera->getPosition());
    // The camera offset is never recentred.
    EXPECT_EQ(v3s16(0, 0, 0), w.camera->getOffset());
}

TEST(Camera, AThirdPersonCameraPulledTooCloseIsDrawnInFirstPersonForThatFrame)
{
    StandingWorld w;
    w.camera->setCameraMode(Camera::THIRD);
    w.player->setPitch(89.5f);
    // A ceiling one node above the head: looking down, the camera rises into it and is held
    // at 20 units above the feet, under 5 units from the eyes.
    w.fill(v3s16(-16, 3, -16), v3s16(31, 3, 31), w.stone);
    w.player->avatarShown = true;
    w.update();
    EXPECT_EQ(Camera::FIRST, w.camera->getCameraMode());
    EXPECT_EQ(Camera::THIRD, w.camera->getPreferredCameraMode());
    EXPECT_FALSE(w.player->avatarShown);
    expectNear(w.eye(), w.camera->getPosition(), 0.05f);
    // The next frame tries third person again: with the ceiling gone it holds.
    w.fill(v3s16(-16, 3, -16), v3s16(31, 3, 31), CONTENT_AIR);
    w.update();
    EXPECT_EQ(Camera::THIRD, w.camera->getCameraMode());
    EXPECT_TRUE(w.player->avatarShown);

    // Preferring first person, the camera never touches the avatar's visibility.
    w.camera->setCameraMode(Camera::FIRST);
    w.player->avatarShown = true;
    w.update();
    EXPECT_TRUE(w.player->avatarShown);
}

TEST(Camera, TheHandPlaysItsAnimationsAndARepeatedOneIsNotRestarted)
{
    CameraWorld w;
    // Without the hand every hand call does nothing.
    w.camera->playHandAnimation("first_dig.ms3d", true, 10);
    EXPECT_EQ(nullptr, w.camera->getHandNode());
    EXPECT_EQ("", w.camera->getHandAnimName());

    w.gamedef->addGameModels();
    w.camera->initHandNode();
    scene::IAnimatedMeshSceneNode* hand = w.camera->getHandNode();
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ("first_idle.ms3d", w.camera->getHandAnimName());
    EXPECT_FLOAT_EQ(10, hand->getAnimationSpeed());
    // The wield-item node rides the hand's bone, turned by -45 degrees.
    scene::ISceneNode* bone = hand->getJointNode("Bone002");
    ASSERT_NE(nullptr, bone);
    EXPECT_EQ(bone, w.camera->getWieldNode()->getParent());
    EXPECT_EQ(v3f(0, 0, -45), w.camera->getWieldNode()->getRotation());

    // The same name again changes nothing: the frame it reached stays.
    hand->setCurrentFrame(3);
    w.camera->playHandAnimation("first_idle.ms3d", false, 2);
    EXPECT_FLOAT_EQ(3, hand->getFrameNr());
    EXPECT_FLOAT_EQ(10, hand->getAnimationSpeed());
    // An unknown mesh leaves the hand as it was.
    w.camera->playHandAnimation("first_swim.ms3d", true, 10);
    EXPECT_EQ("first_idle.ms3d", w.camera->getHandAnimName());

    // A dig stroke: the dig animation, the punch at 0.15 of the stroke, idle at its end.
    std::vector<std::string> punches;
    w.camera->setPunchListener([&](const char* name) { punches.push_back(name); });
    w.camera->setDigging(0);
    EXPECT_EQ("first_dig.ms3d", w.camera->getHandAnimName());
    w.camera->setDigging(1); // a recorded button stays
    EXPECT_EQ(0, w.camera->getDiggingButton());
    w.camera->step(0.03f);
    EXPECT_TRUE(punches.empty());
    w.camera->step(0.03f);
    ASSERT_EQ(1u, punches.size());
    EXPECT_EQ("CameraPunchLeft", punches[0]);
    for (int i = 0; i < 10; ++i)
        w.camera->step(0.03f);
    EXPECT_EQ(-1, w.camera->getDiggingButton());
    EXPECT_EQ("first_idle.ms3d", w.camera->getHandAnimName());
    EXPECT_EQ(1u, punches.size());
}

TEST(Camera, WalkingBobsTheViewAndMovesTheHandUnlessAnItemIsInUse)
{
    StandingWorld w;
    w.gamedef->addGameModels();
    w.camera->initHandNode();
    w.camera->setCameraMode(Camera::FIRST);
    w.player->touching_ground = true;
    w.player->setSpeed(v3f(0, 0, 4 * BS));
    w.update();
    EXPECT_TRUE(w.camera->isViewBobbing());
    EXPECT_EQ("first_move.ms3d", w.camera->getHandAnimName());
    // Standing still again: the sway runs out and the hand is idle.
    w.player->setSpeed(v3f(0, 0, 0));
    w.update();
    EXPECT_EQ("first_idle.ms3d", w.camera->getHandAnimName());
    for (int i = 0; i < 30; ++i)
        w.camera->step(0.05f);
    EXPECT_FALSE(w.camera->isViewBobbing());
    // While an item is used the view does not bob.
    w.camera->setUsingItem(true);
    w.player->setSpeed(v3f(0, 0, 4 * BS));
    w.update();
    EXPECT_FALSE(w.camera->isViewBobbing());
}

TEST(Camera, AnItemWithAToolModelShowsItOnTheBoneAndPlaysItsUseModelOnce)
{
    CameraWorld w;
    w.gamedef->addGameModels();
    ItemDefinition pick;
    pick.type = ITEM_TOOL;
    pick.name = "default:pick";
    pick.wield_mesh = "first_move.ms3d";
    pick.wield_texture = "mob_boar.png";
    pick.wield_mesh2 = "first_dig.ms3d";
    pick.wield_texture2 = "player.png";
    w.gamedef->idef.registerItem(pick);
    addApple(w);
    w.camera->initHandNode();
    scene::ISceneNode* bone = w.camera->getHandNode()->getJointNode("Bone002");

    ItemStack stack;
    stack.name = "default:pick";
    stack.count = 1;
    w.camera->wield(stack);
    w.camera->step(0.2f);
    scene::IAnimatedMeshSceneNode* tool = w.camera->getToolNode();
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(bone, tool->getParent());
    EXPECT_EQ(v3f(0, 0, -90), tool->getRotation());
    EXPECT_EQ(v3f(80, 80, 80), tool->getScale());
    EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, tool->getMaterial(0).MaterialType);
    EXPECT_FALSE(tool->getMaterial(0).Lighting);
    EXPECT_FALSE(tool->getMaterial(0).FogEnable);
    EXPECT_FALSE(w.camera->getWieldNode()->isVisible());

    // The use model plays once and rests on its last frame until it is reset.
    w.camera->playToolAnimation();
    tool = w.camera->getToolNode();
    ASSERT_NE(nullptr, tool);
    const s32 end = static_cast<s32>(tool->getMesh()->getFrameCount()) - 1;
    ASSERT_GT(end, 0);
    EXPECT_EQ(end, tool->getEndFrame());
    tool->OnAnimate(1);
    tool->OnAnimate(100000);
    EXPECT_FLOAT_EQ(static_cast<float>(end), tool->getFrameNr());
    tool->OnAnimate(200000);
    EXPECT_FLOAT_EQ(static_cast<float>(end), tool->getFrameNr());
    w.camera->resetToolAnimation();
    tool = w.camera->getToolNode();
    ASSERT_NE(nullptr, tool);
    EXPECT_EQ(0, tool->getStartFrame());
    EXPECT_EQ(0, tool->getEndFrame());

    // An item without a tool model: the plain wield-item node on the bone, no tool node.
    stack.name = "default:apple";
    w.camera->wield(stack);
    w.camera->step(0.2f);
    EXPECT_EQ(nullptr, w.camera->getToolNode());
    EXPECT_TRUE(w.camera->getWieldNode()->isVisible());
    EXPECT_TRUE(w.camera->getWieldNode()->hasItem());
    EXPECT_EQ(bone, w.camera->getWieldNode()->getParent());
}

TEST(Camera, TheHeldItemsTipProjectsIntoTheWorldToTheLowerRightOfTheView)
{
    StandingWorld w;
    w.gamedef->addGameModels();
    addApple(w);
    w.camera->initHandNode();
    ItemStack stack;
    stack.name = "default:apple";
    stack.count = 1;
    w.camera->wield(stack);
    w.camera->step(0.2f);
    w.camera->setCameraMode(Camera::FIRST);
    w.update();
    w.camera->getCameraNode()->OnAnimate(0);
    const v3f tip = w.camera->getCameraWieldNodePosProject(w.device->getSceneManager());
    // The tip sits ahead of the view, right and below its middle; the length is the tip's
    // distance from the first-person camera times 0.025.
    const v3f top = w.camera->getWieldNode()->getTopPointWorldPos();
    EXPECT_NEAR(top.getLength() * 0.025f, tip.getLength(), 0.01f);
    EXPECT_GT(tip.Z, 0);
    EXPECT_GT(tip.X, 0);
    EXPECT_LT(tip.Y, 0);
}

TEST(Camera, TheViewingRangeFollowsTheBusyTimeWithinItsLimits)
{
    CameraWorld w;
    g_settings->set("viewing_range_nodes_min", "20");
    g_settings->set("viewing_range_nodes_max", "42");
    w.control.wanted_range = 30;
    // No busy time: the whole range.
    for (int i = 0; i < 20; ++i)
        w.camera->updateViewingRange(1.0f / 30, 0);
    EXPECT_FLOAT_EQ(42, w.control.wanted_range);
    // Frames busy for twice what 30 frames a second allow: the range shrinks to the minimum.
    for (int i = 0; i < 600; ++i)
        w.camera->updateViewingRange(1.0f / 30, 2.0f / 30);
    EXPECT_FLOAT_EQ(20, w.control.wanted_range);
    // Frames that fit again let it grow.
    for (int i = 0; i < 60; ++i)
        w.camera->updateViewingRange(1.0f / 30, 0.5f / 30);
    EXPECT_GT(w.control.wanted_range, 20);
    // The whole map drawn: the loop leaves the range alone.
    w.control.range_all = true;
    w.control.wanted_range = 25;
    for (int i = 0; i < 60; ++i)
        w.camera->updateViewingRange(1.0f / 30, 0);
    EXPECT_FLOAT_EQ(25, w.control.wanted_range);
    g_settings->set("viewing_range_nodes_max", "42");
}

// The fake light straight from above, full day.
struct Noon : IMeshLightState {
    u32 getDayNightRatio() const override { return 1000; }
    float getTimeOfDayF() const override { return 0.45f; }
    bool getShowLightScene() const override { return true; }
};

TEST(Camera, APictureOfTheWorldThroughTheCameraWithTheHandOverIt)
{
    const std::string reason = HeadlessFrame::unavailableReason(e2d::GLView::DriverKind::Burnings);
    if (!reason.empty())
        GTEST_SKIP() << reason;
    HeadlessFrame frame;
    ASSERT_TRUE(frame.open(e2d::GLView::DriverKind::Burnings, 320, 180));
    {
        StandingWorld w(frame.view().getDevice());
        w.fill(v3s16(4, 1, 14), v3s16(12, 3, 14), w.stone); // a low wall ahead
        w.gamedef->addGameModels();
        w.camera->initHandNode();
        w.camera->setCameraMode(Camera::FIRST);
        w.player->setPitch(10);
        Noon noon;
        w.map->recomputeLighting();
        meshAllBlocks(*w.map, w.gamedef.get(), &noon);
        w.control.wanted_range = 60;
        WorldRender render(frame.view(), *w.map);
        w.update();
        const v3f eye = w.camera->getPosition();
        render.lookAt(eye, eye + w.camera->getDirection() * BS, w.camera->getFovY());
        e2d::Image withHand, thirdPerson;
        render.frame(0.05f, 0.5f, 1000, [&] { w.camera->drawWieldedTool(); });
        ASSERT_TRUE(render.save(keptPicture("camera_hand_burnings.png")));
        ASSERT_TRUE(render.grab(withHand));
        // Third person: the same frame without the hand.
        w.camera->setCameraMode(Camera::THIRD);
        w.update();
        render.frame(0.05f, 0.5f, 1000, [&] {
            w.camera->drawWieldedTool();
        });
        ASSERT_TRUE(render.grab(thirdPerson));

        const int wd = withHand.getWidth(), h = withHand.getHeight();
        // Sky at the top, stone in the middle of the view.
        EXPECT_GT(countPixels(withHand, e2d::Rect(0, float(h - 10), float(wd), 10),
                              [](const e2d::Color4B& c) { return c.b > c.r + 40; }),
                  wd * 10 * 8 / 10);
        auto skin = [](const e2d::Color4B& c) { return c.r > 200 && c.g > 150 && c.g < 215 && c.b > 120 && c.b < 190; };
        // The hand's skin in the lower right quarter, in first person only.
        const e2d::Rect lowerRight(float(wd / 2), 0, float(wd / 2), float(h / 2));
        EXPECT_GT(countPixels(withHand, lowerRight, skin), 200);
        EXPECT_EQ(0, countPixels(thirdPerson, lowerRight, skin));
    }
    frame.close();
}

} // namespace
