// The assembled model on real Irrlicht parts (null driver): actions and their follow-ups run
// through the scene's own animation steps, sub actions through the parts' sub layers.

#include "IrrextFixtures.h"

#include "CAssemblyAnimMeshSceneNode.h"

using namespace irr;
using namespace irrtest;
using scene::CAssemblyAnimMeshSceneNode;

namespace {

// An action over frames 0..`frames` that moves the arm from its bind place to `armTo`.
std::vector<JointSpec> actionJoints(f32 frames, const core::vector3df& armTo) {
    // The arm moves in a straight line between its two keys, so its place at any frame can be
    // worked out by hand. With 20 frames and a target of (0, 3, 0), frame 5 gives y = 1 + 2 * 5 /
    // 20 = 1.5.
    return {{"arm", -1, {0, 1, 0}, {{0, {0, 1, 0}}, {frames, armTo}}, {}}};
}

// A model of two parts with the same joints, plus action meshes that supply only keys. The tests
// read joint vertices of the parts' meshes, where vertex 1 follows the arm and vertex 2 the leg,
// each one unit in x away from its joint.
class AssembledModel : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.ok());
        for (int i = 0; i < 2; ++i) parts[i] = makeSkinned(scene.smgr, figureJoints(), true);
        walk = makeSkinned(scene.smgr, actionJoints(20, {0, 3, 0}), false);
        attack = makeSkinned(scene.smgr, actionJoints(10, {4, 1, 0}), false);
        attack2 = makeSkinned(scene.smgr, actionJoints(10, {-4, 1, 0}), false);
        idle = makeSkinned(scene.smgr, actionJoints(5, {0, 1.5f, 0}), false);
        // The leg sinks one unit per frame, so at sub frame s it is at y = -1 - s. Its x of 2,
        // against 0 in the bind pose, tells the wave apart from the walk's leg.
        wave = makeSkinned(scene.smgr, {{"leg", -1, {0, -1, 0}, {{0, {2, -1, 0}}, {11, {2, -12, 0}}}, {}}}, false);
        model = new CAssemblyAnimMeshSceneNode(nullptr, scene.smgr->getRootSceneNode(), scene.smgr, 7);
        model->drop(); // the scene holds it
        model->setMesh(parts[0], 0);
        model->setMesh(parts[1], 1);
    }
    void TearDown() override {
        // Gives up only the references the test took when it made the meshes. Slots a test didn't
        // fill are null and skipped.
        for (scene::IAnimatedMesh* m : {parts[0], parts[1], parts[2], walk, attack, attack2, idle, wave})
            if (m) m->drop();
    }

    // At speed 10 one frame lasts 100 ms, so scene.frame(500) moves an action on by five frames.
    // The loop flag is given twice: to the action, which remembers it for later, and to the parts
    // now playing.
    void play(scene::IAnimatedMesh* mesh, const char* name, bool loop, scene::IAnimatedMesh* next = nullptr,
              const char* nextName = "") {
        model->playAction(mesh, name, next, nextName, loop);
        model->setLoopMode(loop);
        model->setAnimationSpeed(10);
    }
    scene::IAnimatedMeshSceneNode* part(u16 i) { return model->getPartNode(i); }
    // Looks at direct children only; a node hung on a part is not found.
    bool isChild(scene::ISceneNode* n) {
        for (scene::ISceneNode* c : model->getChildren())
            if (c == n) return true;
        return false;
    }

    NullScene scene;
    // The third slot is left empty for the tests that need a missing part. A mesh put here is
    // dropped by TearDown().
    scene::ISkinnedMesh* parts[3] = {nullptr, nullptr, nullptr};
    scene::ISkinnedMesh *walk = nullptr, *attack = nullptr, *attack2 = nullptr, *idle = nullptr, *wave = nullptr;
    CAssemblyAnimMeshSceneNode* model = nullptr;
};

TEST_F(AssembledModel, PartsAreAnimatedChildrenBehindOneMesh) {
    ASSERT_NE(part(0), nullptr);
    ASSERT_NE(part(1), nullptr);
    EXPECT_EQ(part(2), nullptr);
    EXPECT_TRUE(isChild(part(0)) && isChild(part(1)));
    EXPECT_EQ(part(0)->getMesh(), parts[0]);
    EXPECT_EQ(model->getType(), scene::ESNT_ANIMATED_MESH);
    // The model offers one mesh that strings the parts' buffers together in slot order, so buffer
    // 1 is the first buffer of part 1.
    scene::IAnimatedMesh* mesh = model->getMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getMeshType(), scene::EAMT_SKINNED);
    // The mesh reports the skinned type without being an ISkinnedMesh, so the type alone doesn't
    // allow a cast.
    EXPECT_EQ(dynamic_cast<scene::ISkinnedMesh*>(mesh), nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    EXPECT_EQ(mesh->getMeshBuffer(1), parts[1]->getMeshBuffer(0));
    EXPECT_EQ(mesh->getMeshBuffer(2), nullptr);
    EXPECT_EQ(mesh->getMesh(0), nullptr);
    EXPECT_EQ(model->geteMesh(1), parts[1]);
    // An empty slot and an index past the last slot both answer null.
    EXPECT_EQ(model->geteMesh(2), nullptr);
    EXPECT_EQ(model->geteMesh(9), nullptr);
    const video::SMaterial& m = model->getMaterial(0, 0);
    EXPECT_FALSE(m.Lighting);
    EXPECT_EQ(m.MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
    EXPECT_TRUE(m.FogEnable);
    // Joints are counted and looked up on part 0 only; the sum over both parts would be 6.
    EXPECT_EQ(model->getJointCount(), 3u);
    EXPECT_EQ(model->getJointNode("arm"), part(0)->getJointNode("arm"));
}

TEST_F(AssembledModel, AnAttackPlaysOnceOnEveryPartAndReturnsToTheWalk) {
    play(walk, "WALK_ANIM", true);
    scene.frame(0);
    // Brings the walk to frame 5, so the attack really interrupts it and the return to frame 0 can
    // be told from simply carrying on.
    scene.frame(500);
    play(attack, "ATTACK_1_ANIM", false);
    for (u16 i : {0, 1}) {
        // The end frame is one below the last key's frame: the attack's keys run to 10 and it ends
        // at 9, the walk's run to 20 and it ends at 19. The tests use this number to tell whose
        // keys a part plays.
        EXPECT_EQ(part(i)->getEndFrame(), 9) << "part " << i;
        EXPECT_FALSE(part(i)->getLoopMode());
        EXPECT_FLOAT_EQ(part(i)->getFrameNr(), 0.f);
    }
    scene.frame(500);
    EXPECT_EQ(model->getActionName(), "ATTACK_1_ANIM");
    EXPECT_TRUE(near3(jointVertex(parts[1], 1), {3, 1, 0})); // halfway out to x = 4
    scene.frame(500); // passes the last frame
    EXPECT_EQ(model->getActionName(), "WALK_ANIM");
    EXPECT_TRUE(model->getActionLoop());
    for (u16 i : {0, 1}) {
        EXPECT_EQ(part(i)->getEndFrame(), 19) << "part " << i;
        EXPECT_TRUE(part(i)->getLoopMode());
        // Both parts start the walk together, from its first frame.
        EXPECT_FLOAT_EQ(part(i)->getFrameNr(), 0.f) << "part " << i;
    }
    // Five frames into the walk both arms are at y = 1.5. Equal poses show that neither part
    // started it a step later than the other.
    scene.frame(500);
    EXPECT_TRUE(near3(jointVertex(parts[0], 1), {1, 1.5f, 0}));
    EXPECT_TRUE(near3(jointVertex(parts[1], 1), {1, 1.5f, 0}));
}

struct FollowUpCase {
    const char* name;
    std::vector<const char*> actions; // "walk" loops; the others play once
    const char* followUp;            // given with the last action, or null
    const char* endsIn;
    // Tells which keys are playing at the end: 19 for the walk, 9 for an attack, 4 for idle.
    s32 endFrame;
};

// GoogleTest picks this up by its name and prints the case's name instead of its raw bytes.
void PrintTo(const FollowUpCase& c, std::ostream* os) { *os << c.name; }

class FollowUps : public AssembledModel, public ::testing::WithParamInterface<FollowUpCase> {};

// A follow-up given with the action wins. Without one the model goes back to the looping action
// that was interrupted, and with neither it loops the keys it already has.
TEST_P(FollowUps, ANonLoopingActionGoesOnByItself) {
    const FollowUpCase& c = GetParam();
    auto meshOf = [&](const std::string& a) -> scene::IAnimatedMesh* {
        return a == "walk" ? walk : a == "attack" ? attack : a == "attack2" ? attack2 : idle;
    };
    scene.frame(0);
    for (size_t i = 0; i < c.actions.size(); ++i) {
        const std::string a = c.actions[i];
        const bool last = i + 1 == c.actions.size();
        if (a == "walk")
            play(walk, "WALK_ANIM", true);
        else if (last && c.followUp)
            play(meshOf(a), a.c_str(), false, idle, c.followUp);
        else
            play(meshOf(a), a.c_str(), false);
        // Three frames are not enough to finish an attack, so in the case with two in a row the
        // second one cuts off the first. The model must still remember the walk, not the
        // unfinished attack.
        scene.frame(300);
    }
    // Together with the 300 ms above, the last action gets 1200 ms or twelve frames, which is past
    // its end at frame 9.
    for (int i = 0; i < 3; ++i) scene.frame(300);
    EXPECT_EQ(model->getActionName(), c.endsIn);
    EXPECT_TRUE(model->getActionLoop());
    for (u16 p : {0, 1}) {
        EXPECT_EQ(part(p)->getEndFrame(), c.endFrame) << "part " << p;
        EXPECT_TRUE(part(p)->getLoopMode());
    }
}

// The last argument turns the case names into test names, so they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FollowUps,
    ::testing::Values(FollowUpCase{"BackToTheInterruptedWalk", {"walk", "attack"}, nullptr, "WALK_ANIM", 19},
                      FollowUpCase{"IntoTheGivenFollowUp", {"walk", "attack"}, "NO_ANIM", "NO_ANIM", 4},
                      FollowUpCase{"TwoInARowStillBackToTheWalk", {"walk", "attack", "attack2"}, nullptr,
                                   "WALK_ANIM", 19},
                      // Nothing interrupted: the parts loop the same keys again, and the action
                      // has no name any more.
                      FollowUpCase{"AFirstActionLoopsItself", {"attack"}, nullptr, "", 9}),
    [](const ::testing::TestParamInfo<FollowUpCase>& i) { return std::string(i.param.name); });

TEST_F(AssembledModel, PlayingThePlayingActionRestartsItWithoutTakingItsKeysAgain) {
    play(walk, "WALK_ANIM", true);
    scene.frame(0);
    // Seven frames in, far enough from 0 for the restart below to be noticed.
    scene.frame(700);
    ASSERT_GT(part(0)->getFrameNr(), 5.f);
    parts[0]->useAnimationFrom(idle); // keys changed behind the model's back
    play(walk, "WALK_ANIM", true);
    // The frame is reset although the keys are left alone. Had the model borrowed the walk again,
    // part 0 would end at 19 instead of 4.
    EXPECT_FLOAT_EQ(part(0)->getFrameNr(), 0.f);
    EXPECT_EQ(part(0)->getEndFrame(), 4); // still the idle keys
    EXPECT_EQ(part(1)->getEndFrame(), 19);
}

TEST_F(AssembledModel, ASubActionLaysOverEveryPartAndEndsByItself) {
    play(walk, "WALK_ANIM", true);
    model->playSubAction(wave, "WAVE", nullptr, "", false);
    // As with a main action, loop mode and speed of the layer are set after the call that starts
    // it.
    model->setSubLoopMode(false);
    model->setSubAnimationSpeed(10);
    for (u16 i : {0, 1}) {
        ASSERT_TRUE(model->getPartSubAnimation(i)->hasSubAnimation()) << "part " << i;
        // The wave's last key is at 11, so by the same rule its layer ends at sub frame 10.
        EXPECT_EQ(model->getPartSubAnimation(i)->getSubEndFrame(), 10);
    }
    scene.frame(0);
    scene.frame(300);
    EXPECT_TRUE(near3(jointVertex(parts[1], 2), {3, -4, 0})); // the sub layer's leg at sub frame 3
    // Brings the sub time to 1500 ms, or fifteen frames, past the end at 10. The layer goes and
    // its name is cleared while the walk plays on.
    for (int i = 0; i < 4; ++i) scene.frame(300);
    EXPECT_EQ(model->getSubActionName(), "");
    for (u16 i : {0, 1}) EXPECT_FALSE(model->getPartSubAnimation(i)->hasSubAnimation()) << "part " << i;
    // A step without any time passing lets the parts be posed once more without the layer. The
    // walk has no keys for the leg, so it returns to its bind place.
    scene.frame(0);
    EXPECT_TRUE(near3(jointVertex(parts[1], 2), {1, -1, 0})); // back to the walk's leg
}

TEST_F(AssembledModel, EachStepFindsItsPoseMadeAheadAndShowsTheFramesItReached) {
    // Walk and wave both looping, so the loops wrap many times over the frames.
    play(walk, "WALK_ANIM", true);
    model->playSubAction(wave, "WAVE", nullptr, "", true);
    model->setSubLoopMode(true);
    model->setSubAnimationSpeed(10);
    scene.frame(0);
    // The first step has nothing made ahead, so its late poses are left out of the count. The
    // bound of 9 at the end is three wraps of the walk plus six of the wave.
    const u32 lateAtStart = model->getPartSubAnimation(0)->getLatePoseCount();
    constexpr int kFrames = 200; // 33 ms apart: 6.6 s, three walk loops and six wave loops
    for (int i = 0; i < kFrames; ++i) {
        scene.frame(33);
        for (u16 p : {0, 1}) {
            // Both frames are read back after the step, so the check is that the pose matches the
            // frames the part reports, whatever the exact time of a wrap.
            const f32 main = part(p)->getFrameNr();
            const f32 sub = model->getPartSubAnimation(p)->getSubFrameNr();
            // The walk's arm at the part's frame, the wave's leg at its sub frame.
            ASSERT_TRUE(near3(jointVertex(parts[p], 1), {1, 1 + 2 * main / 20, 0})) << "frame " << i << " part " << p;
            ASSERT_TRUE(near3(jointVertex(parts[p], 2), {3, -1 - sub, 0})) << "frame " << i << " part " << p;
        }
    }
    // Only a step that wraps a loop may reach frames other than those worked out for it.
    EXPECT_LE(model->getPartSubAnimation(0)->getLatePoseCount() - lateAtStart, 9u);
}

TEST_F(AssembledModel, AnEmptySubActionEndsTheLayering) {
    model->playSubAction(wave, "WAVE", nullptr, "", true);
    // A null mesh removes the layer from every part at once, even though the wave was looping and
    // would not have ended by itself.
    model->playSubAction(nullptr, "", nullptr, "", true);
    for (u16 i : {0, 1}) EXPECT_FALSE(model->getPartSubAnimation(i)->hasSubAnimation()) << "part " << i;
    EXPECT_EQ(model->getSubActionName(), "");
}

TEST_F(AssembledModel, APartTakenOutComesBackAsTheSameNodeWithTheActionsKeys) {
    parts[2] = makeSkinned(scene.smgr, figureJoints(), true);
    model->setMesh(parts[2], 2);
    // The pointer is kept for comparison: the model holds on to the node of a slot while its mesh
    // is taken out, so the address stays valid.
    scene::IAnimatedMeshSceneNode* third = part(2);
    ASSERT_NE(third, nullptr);
    play(walk, "WALK_ANIM", true);
    // Only detaches the node from the children. The slot still answers with it, and the joined
    // mesh still counts its buffer.
    model->setMesh(nullptr, 2);
    EXPECT_EQ(part(2), third);
    EXPECT_FALSE(isChild(third));
    EXPECT_EQ(model->getMesh()->getMeshBufferCount(), 3u); // its buffer stays

    scene::ISkinnedMesh* fresh = makeSkinned(scene.smgr, figureJoints(), true);
    // A mesh set while an action plays must take over that action's keys, or the new part would
    // stand still beside the moving ones. It also gets the model's material settings.
    model->setMesh(fresh, 2);
    EXPECT_EQ(part(2), third);
    EXPECT_TRUE(isChild(third));
    EXPECT_EQ(third->getMesh(), fresh);
    EXPECT_EQ(third->getEndFrame(), 19); // borrowed the walk
    EXPECT_FALSE(third->getMaterial(0).Lighting);
    fresh->drop();
}

TEST_F(AssembledModel, ItsOwnEndCallbackSettingIsIgnored) {
    auto* mine = new CountingEnd();
    // The model relies on the end of its parts' animations to move on to the next action. A
    // callback from outside is therefore never called and can't break that chain.
    model->setAnimationEndCallback(mine);
    play(walk, "WALK_ANIM", true);
    play(attack, "ATTACK_1_ANIM", false);
    scene.frame(0);
    // Sixteen frames, enough for the attack to end and the walk to return.
    for (int i = 0; i < 4; ++i) scene.frame(400);
    EXPECT_EQ(mine->calls, 0);
    EXPECT_EQ(model->getActionName(), "WALK_ANIM");
    mine->drop();
}

TEST_F(AssembledModel, MaterialsAreEachPartsFirstOne) {
    // One material for each slot, the empty third one included, so walking over all materials also
    // touches a slot without a part.
    EXPECT_EQ(model->getMaterialCount(), 3u);
    // A part with a second buffer: the node-wide flag reaches only material 0.
    scene::ISkinnedMesh* two = makeSkinned(scene.smgr, figureJoints(), true);
    scene::SSkinMeshBuffer* extra = two->addMeshBuffer();
    extra->Vertices_Standard.push_back(video::S3DVertex());
    model->setMesh(two, 1);
    ASSERT_EQ(part(1)->getMaterialCount(), 2u);
    // A copy, so that a write through the shared object would show up as a difference.
    const video::SMaterial before = video::IdentityMaterial;
    model->setMaterialFlag(video::EMF_WIREFRAME, true); // part 2 is empty
    EXPECT_TRUE(part(0)->getMaterial(0).Wireframe);
    EXPECT_TRUE(part(1)->getMaterial(0).Wireframe);
    EXPECT_FALSE(part(1)->getMaterial(1).Wireframe);
    EXPECT_EQ(video::IdentityMaterial, before); // nothing leaked into Irrlicht's shared default
    // A write to the empty slot is not kept: reading it again gives a material without the flag.
    // An index past the slots behaves the same way.
    EXPECT_FALSE(model->getMaterial(2).Wireframe);
    EXPECT_FALSE(model->getMaterial(5, 0).Wireframe);
    two->drop();
}

TEST_F(AssembledModel, PartsTakePartZerosMaterialTypeWhenRegistered) {
    // Only part 0 is changed. The others copy its type when the scene registers them for drawing,
    // so a type set directly on another part lasts only until the next frame.
    model->getMaterial(0, 0).MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
    scene.frame(0);
    EXPECT_EQ(part(1)->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
}

TEST_F(AssembledModel, SetColorColoursEveryPartAndNoOtherModel) {
    // The colour is written into the vertices of the mesh itself, which is why the second model
    // needs a mesh of its own to stay white.
    scene::ISkinnedMesh* otherMesh = makeSkinned(scene.smgr, figureJoints(), true);
    auto* other = new CAssemblyAnimMeshSceneNode(nullptr, scene.smgr->getRootSceneNode(), scene.smgr, -1);
    other->setMesh(otherMesh, 0);
    const video::SColor dim(127, 90, 90, 90);
    model->setColor(dim);
    for (scene::ISkinnedMesh* m : {parts[0], parts[1]})
        for (u32 v = 0; v < m->getMeshBuffer(0)->getVertexCount(); ++v)
            EXPECT_EQ(static_cast<video::S3DVertex*>(m->getMeshBuffer(0)->getVertices())[v].Color, dim);
    EXPECT_EQ(static_cast<video::S3DVertex*>(otherMesh->getMeshBuffer(0)->getVertices())[0].Color,
              video::SColor(255, 255, 255, 255));
    // Two references are given up here, the parent's through remove() and the one from new through
    // drop().
    other->remove();
    other->drop();
    otherMesh->drop();
}

TEST_F(AssembledModel, ChildrenThatAreNotPartsCanLeave) {
    scene::ISceneNode* label = scene.smgr->addEmptySceneNode(model);
    ASSERT_TRUE(isChild(label));
    // remove() goes through the parent's removeChild(), so the model's handling of its parts must
    // still let ordinary children go.
    label->remove();
    EXPECT_FALSE(isChild(label));
    // Something hung on part 0 (a joint's item) is removed through part 0.
    scene::ISceneNode* onPart = scene.smgr->addEmptySceneNode(part(0));
    // Keeps the node alive past its removal, so that its parent can still be read.
    onPart->grab();
    // The node is not a direct child of the model, so the call has to pass it on to the part that
    // holds it.
    EXPECT_TRUE(model->removeChild(onPart));
    EXPECT_EQ(onPart->getParent(), nullptr);
    onPart->drop();
}

TEST_F(AssembledModel, AnActionMeshOnlyTheModelHoldsStaysAliveWhileBorrowed) {
    // A mesh loaded for this object alone, not kept by any cache: once the test lets go, the
    // model's references are all that keep the keys its parts play alive.
    scene::ISkinnedMesh* own = makeSkinned(scene.smgr, actionJoints(10, {4, 1, 0}), false);
    // Nothing was playing before, so at its end the action loops its own keys and loses its name.
    // The keys are needed long after the action is over.
    play(own, "ATTACK_1_ANIM", false);
    scene.frame(0);
    for (int i = 0; i < 4; ++i) scene.frame(400); // ends, then loops the same keys unnamed
    EXPECT_EQ(model->getActionName(), "");
    EXPECT_GE(own->getReferenceCount(), 2); // the test's and the model's
    own->drop();
    scene.frame(0);
    const core::vector3df a = jointVertex(parts[0], 1);
    // Two more frames move the arm by 0.8 in x, unless the keys are gone.
    scene.frame(200);
    EXPECT_FALSE(near3(jointVertex(parts[0], 1), a)); // still moving on those keys
}

TEST_F(AssembledModel, APartThatOutlivesTheModelEndsQuietly) {
    scene::IAnimatedMeshSceneNode* kept = part(0);
    // Taken before the model goes, since removing the model also releases its parts.
    kept->grab();
    play(walk, "WALK_ANIM", true);
    play(attack, "ATTACK_1_ANIM", false);
    model->remove(); // the scene's reference was the last one
    // Back under the root the part is animated again, so the attack it was playing does reach its
    // end.
    scene.smgr->getRootSceneNode()->addChild(kept);
    scene.frame(0);
    for (int i = 0; i < 4; ++i) scene.frame(400); // its end callback finds no model
    // With a model present the end would have switched the part to the looping walk. Without one
    // its settings stay as the attack left them.
    EXPECT_FALSE(kept->getLoopMode());
    kept->remove();
    kept->drop();
}

// The copy takes over the id, the position and the parent. Its slots are empty, so it has no mesh
// until parts are set on it.
TEST_F(AssembledModel, ACloneHasThePlaceButNoParts) {
    model->setPosition(core::vector3df(1, 2, 3));
    auto* copy = static_cast<CAssemblyAnimMeshSceneNode*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getID(), 7);
    EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
    EXPECT_EQ(copy->getParent(), scene.smgr->getRootSceneNode());
    EXPECT_EQ(copy->getPartNode(0), nullptr);
    EXPECT_EQ(copy->getMesh(), nullptr);
    copy->remove();
}

TEST_F(AssembledModel, SettingsReachEveryPartAndQueriesAnswerForPartZero) {
    // The layer's settings are accepted before any sub action plays and are kept by each part.
    model->setSubAnimationSpeed(5);
    model->setSubLoopMode(true);
    model->setAnimationSpeed(12);
    for (u16 i : {0, 1}) {
        EXPECT_FLOAT_EQ(model->getPartSubAnimation(i)->getSubAnimationSpeed(), 5.f);
        EXPECT_TRUE(model->getPartSubAnimation(i)->getSubLoopMode());
        EXPECT_FLOAT_EQ(part(i)->getAnimationSpeed(), 12.f);
    }
    EXPECT_FLOAT_EQ(model->getAnimationSpeed(), 12.f);
    EXPECT_TRUE(model->setFrameLoop(3, 4));
    EXPECT_EQ(part(0)->getStartFrame(), model->getStartFrame());
    EXPECT_FALSE(model->setMD2Animation(scene::EMAT_RUN));

    // Without parts there is nobody to ask, so the model answers with its own defaults: speed 25
    // and looping.
    auto* bare = new CAssemblyAnimMeshSceneNode(nullptr, nullptr, scene.smgr, -1);
    EXPECT_FLOAT_EQ(bare->getAnimationSpeed(), 25.f);
    EXPECT_TRUE(bare->getLoopMode());
    EXPECT_EQ(bare->getJointNode("arm"), nullptr);
    EXPECT_EQ(bare->getJointCount(), 0u);
    // The slots are 0 to 2; an index of 3 is ignored.
    bare->setMesh(parts[0], 3); // no such part
    EXPECT_EQ(bare->getPartNode(0), nullptr);
    // It has no parent holding it, so this one drop() destroys it.
    bare->drop();
}

} // namespace
