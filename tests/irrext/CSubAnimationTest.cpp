// The sub layer on a real Irrlicht animated node (null driver): its frame steps through the
// scene's own animation step, and its pose reaches the skinned vertices the node draws.

#include "IrrextFixtures.h"

#include "CSubAnimation.h"

using namespace irr;
using namespace irrtest;

namespace {

// Main keys: over frames 0..10 the arm rises from 1 to 2 and the leg sinks from -1 to -2.
std::vector<JointSpec> walkJoints() {
    return {{"root", -1, {0, 0, 0}, {}, {}},
            {"arm", 0, {0, 1, 0}, {{0, {0, 1, 0}}, {10, {0, 2, 0}}}, {}},
            {"leg", 0, {0, -1, 0}, {{0, {0, -1, 0}}, {10, {0, -2, 0}}}, {}}};
}

// Sub keys, 11 frames: the arm alone, moved out to x = 2 and up one unit per frame.
std::vector<JointSpec> waveJoints() {
    return {{"arm", -1, {0, 1, 0}, {{0, {2, 1, 0}}, {11, {2, 12, 0}}}, {}}};
}

class SubAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(scene.device, nullptr);
        figure = makeSkinned(scene.smgr, figureJoints(), true);
        walk = makeSkinned(scene.smgr, walkJoints(), false);
        wave = makeSkinned(scene.smgr, waveJoints(), false);
        figure->useAnimationFrom(walk);
        node = scene.smgr->addAnimatedMeshSceneNode(figure);
        node->setFrameLoop(0, static_cast<s32>(figure->getFrameCount()));
        node->setAnimationSpeed(0); // the main layer stands still unless a test moves it
        sub = scene::CSubAnimation::attach(node);
        ASSERT_NE(sub, nullptr);
    }
    void TearDown() override {
        for (scene::IAnimatedMesh* m : {figure, walk, wave})
            if (m) m->drop();
    }

    core::vector3df vertex(u32 joint) { return jointVertex(figure, joint); }

    NullScene scene;
    scene::ISkinnedMesh* figure = nullptr;
    scene::ISkinnedMesh* walk = nullptr;
    scene::ISkinnedMesh* wave = nullptr;
    scene::IAnimatedMeshSceneNode* node = nullptr;
    scene::CSubAnimation* sub = nullptr;
};

TEST_F(SubAnimationTest, AttachesOnceAndOnlyToSkinnedNodes) {
    EXPECT_EQ(scene::CSubAnimation::attach(node), sub);
    EXPECT_EQ(scene::CSubAnimation::of(node), sub);
    scene::IAnimatedMesh* hill = scene.smgr->addHillPlaneMesh("plain", core::dimension2df(1, 1), core::dimension2du(2, 2));
    scene::IAnimatedMeshSceneNode* plain = scene.smgr->addAnimatedMeshSceneNode(hill);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(scene::CSubAnimation::attach(plain), nullptr);
    EXPECT_EQ(scene::CSubAnimation::of(plain), nullptr);
}

struct StepCase {
    const char* name;
    bool loop;
    f32 fps;
    std::vector<u32> stepsMs;
    f32 frame;
    int endCalls;
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class SubFrameSteps : public SubAnimationTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(SubFrameSteps, FollowTheFrameRangeSpeedAndLoopMode) {
    const StepCase& c = GetParam();
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    ASSERT_EQ(sub->getSubFrameCount(), 11);
    EXPECT_TRUE(sub->setSubFrameLoop(0, 10));
    ASSERT_EQ(sub->getSubStartFrame(), 0);
    ASSERT_EQ(sub->getSubEndFrame(), 10);
    ASSERT_FLOAT_EQ(sub->getSubFrameNr(), 0.f);
    sub->setSubAnimationSpeed(c.fps);
    sub->setSubLoopMode(c.loop);
    auto* end = new CountingEnd();
    sub->setSubAnimationEndCallback(end);
    end->drop();

    scene.frame(0); // the first step only notes the time
    for (u32 ms : c.stepsMs) scene.frame(ms);
    EXPECT_NEAR(sub->getSubFrameNr(), c.frame, 1e-3);
    EXPECT_EQ(end->calls, c.endCalls);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubFrameSteps,
    ::testing::Values(
        StepCase{"LoopingForwardWraps15To5", true, 10.f, std::vector<u32>(15, 100), 5.f, 0},
        StepCase{"LoopingForwardInOneStep", true, 10.f, {1500}, 5.f, 0},
        StepCase{"LoopingBackwardFrom0To9", true, -10.f, {100}, 9.f, 0},
        // Passes 10 on the fourth step (12), and is told again on every step after it.
        StepCase{"OnceStopsAt10", false, 10.f, {300, 300, 300, 300, 300, 300}, 10.f, 3},
        StepCase{"OnceBackwardStopsAt0", false, -10.f, {300}, 0.f, 1}),
    [](const ::testing::TestParamInfo<StepCase>& i) { return std::string(i.param.name); });

TEST_F(SubAnimationTest, ALoopWithoutSubFramesIsMinusOne) {
    // Nothing borrowed yet: no frames, so the range collapses to -1.
    EXPECT_TRUE(sub->setSubFrameLoop(0, 10));
    EXPECT_EQ(sub->getSubStartFrame(), -1);
    EXPECT_EQ(sub->getSubEndFrame(), -1);
    EXPECT_FLOAT_EQ(sub->getSubFrameNr(), -1.f);
}

TEST_F(SubAnimationTest, ReversedBoundsAreSwappedAndClamped) {
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    sub->setSubFrameLoop(20, 4);
    EXPECT_EQ(sub->getSubStartFrame(), 4);
    EXPECT_EQ(sub->getSubEndFrame(), 10);
    sub->setSubAnimationSpeed(-5);
    sub->setSubFrameLoop(2, 6);
    EXPECT_FLOAT_EQ(sub->getSubFrameNr(), 6.f); // played backwards from its end
}

TEST_F(SubAnimationTest, SubKeysWinWhereTheyReachAndTheMainPoseElsewhere) {
    node->setCurrentFrame(5);
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    sub->setSubFrameLoop(0, 10);
    sub->setSubCurrentFrame(3);
    sub->setSubAnimationSpeed(0);
    scene.frame(0);
    EXPECT_TRUE(near3(vertex(0), {1, 0, 0}));
    EXPECT_TRUE(near3(vertex(1), {3, 4, 0}));     // the sub layer's arm at sub frame 3
    EXPECT_TRUE(near3(vertex(2), {1, -1.5f, 0})); // the main layer's leg at frame 5
}

TEST_F(SubAnimationTest, BorrowingNothingLeavesTheMainAnimation) {
    node->setCurrentFrame(5);
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    scene.frame(0);
    ASSERT_FALSE(near3(vertex(1), {1, 1.5f, 0}));

    scene::ISkinnedMesh* strangers = makeSkinned(scene.smgr, {{"tail", -1, {0, 0, 0}, {{0, {9, 9, 9}}, {4, {9, 9, 9}}}, {}}}, false);
    EXPECT_FALSE(sub->useSubAnimationFrom(strangers));
    EXPECT_FALSE(sub->hasSubAnimation());
    scene.frame(0);
    EXPECT_TRUE(near3(vertex(1), {1, 1.5f, 0}));

    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    EXPECT_FALSE(sub->useSubAnimationFrom(nullptr));
    scene.frame(0);
    EXPECT_TRUE(near3(vertex(1), {1, 1.5f, 0}));
    strangers->drop();
}

TEST_F(SubAnimationTest, SubPositionKeysKeepTheMainRotation) {
    // The main layer turns the arm a quarter turn about Z; the sub layer moves it only.
    scene::ISkinnedMesh* turn = makeSkinned(
        scene.smgr, {{"arm", -1, {0, 1, 0}, {}, {{0, {0, 0, 90}}, {10, {0, 0, 90}}}}}, false);
    figure->useAnimationFrom(turn);
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    sub->setSubFrameLoop(0, 10);
    sub->setSubCurrentFrame(0);
    scene.frame(0);
    core::matrix4 r;
    r.setRotationDegrees(core::vector3df(0, 0, 90));
    core::vector3df arm(1, 0, 0);
    r.rotateVect(arm);
    EXPECT_TRUE(near3(vertex(1), core::vector3df(2, 1, 0) + arm));
    turn->drop();
}

TEST_F(SubAnimationTest, TheSubLayerMovesWhileTheMainFrameStandsStill) {
    node->setFrameLoop(0, 0);
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    sub->setSubFrameLoop(0, 10);
    sub->setSubAnimationSpeed(10);
    sub->setSubLoopMode(true);
    scene.frame(0);
    EXPECT_TRUE(near3(vertex(1), {3, 1, 0}));
    scene.frame(200);
    EXPECT_TRUE(near3(vertex(1), {3, 3, 0}));
    EXPECT_TRUE(near3(vertex(2), {1, -1, 0}));
}

TEST_F(SubAnimationTest, NodesHungOnAJointFollowThePose) {
    node->setPosition(core::vector3df(5, 0, 0));
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    sub->setSubFrameLoop(0, 10);
    sub->setSubCurrentFrame(2);
    sub->setSubAnimationSpeed(0);
    scene::ISceneNode* held = scene.smgr->addEmptySceneNode(node->getJointNode("arm"));
    held->setPosition(core::vector3df(0, 0, 1));
    scene.frame(0);
    EXPECT_TRUE(near3(held->getAbsolutePosition(), {7, 3, 1}));
}

TEST_F(SubAnimationTest, JointNodesAreLeftHiddenWhileNothingHangsOnThem) {
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    sub->setSubFrameLoop(0, 10);
    sub->setSubCurrentFrame(2);
    sub->setSubAnimationSpeed(0);
    scene::IBoneSceneNode* root = node->getJointNode("root");
    ASSERT_NE(root, nullptr);
    scene.frame(0);
    EXPECT_FALSE(root->isVisible());
    EXPECT_TRUE(near3(vertex(1), {3, 3, 0})); // the mesh is posed all the same

    // Something hung on a joint shows, where the pose puts it, from the frame it is hung.
    scene::ISceneNode* held = scene.smgr->addEmptySceneNode(node->getJointNode("arm"));
    held->setPosition(core::vector3df(0, 0, 1));
    scene.frame(0);
    EXPECT_TRUE(held->isTrulyVisible());
    EXPECT_TRUE(near3(held->getAbsolutePosition(), {2, 3, 1}));
    held->remove();
    scene.frame(0);
    EXPECT_FALSE(root->isVisible());
}

TEST_F(SubAnimationTest, ANewMeshOnTheNodeKeepsTheLayer) {
    ASSERT_TRUE(sub->useSubAnimationFrom(wave));
    sub->setSubFrameLoop(0, 10);
    sub->setSubCurrentFrame(4);
    sub->setSubAnimationSpeed(0);
    scene::ISkinnedMesh* other = makeSkinned(scene.smgr, figureJoints(), true);
    node->setMesh(other); // Irrlicht remakes the joints and takes them back from us
    scene.frame(0);
    scene.frame(0);
    EXPECT_TRUE(sub->hasSubAnimation());
    EXPECT_TRUE(near3(jointVertex(other, 1), {3, 5, 0}));
    other->drop();
}

} // namespace
