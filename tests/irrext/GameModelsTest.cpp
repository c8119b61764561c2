// The game's own models as the build writes them, read back through Irrlicht's loader.

#include "IrrextFixtures.h"

#include "GameModels.h"
#include "MS3DWriter.h"

#include <map>
#include <set>

using namespace irr;
using namespace irrtest;

namespace {

// Fixture that builds every model file anew for each test and loads a mesh only when a test first
// asks for it. A loaded mesh is then shared by name for the rest of the test, so a pose or a
// borrowed animation set on it is still there at the next call.
class GameModels : public ::testing::Test {
protected:
    // A scene that did not come up stops the test here, before any mesh is asked for.
    void SetUp() override {
        ASSERT_TRUE(scene.ok());
        for (vxmodels::ModelFile& f : vxmodels::buildGameModels()) files[f.name] = std::move(f.bytes);
    }
    // Gives back the one reference held for each cached mesh. This runs before the members are
    // destroyed, so the device in `scene` is still alive.
    void TearDown() override {
        for (auto& [name, mesh] : loaded) mesh->drop();
    }
    // The pointer stays owned by the cache, so callers must not drop it. A failed load returns
    // null and is not cached, and a name the build did not write makes `files.at` throw.
    scene::ISkinnedMesh* mesh(const std::string& name) {
        auto it = loaded.find(name);
        if (it != loaded.end()) return it->second;
        // Role files keep the names the role screen asks for; their bytes are Milkshape's.
        const bool role = name.size() > 4 && name.substr(name.size() - 4) == ".c3b";
        // For example, "role_m.c3b" goes to the loader as "role_m.c3b.ms3d", while the cache still
        // knows it by its short name.
        scene::ISkinnedMesh* m =
            scene::loadMS3D(scene.smgr, files.at(name), (role ? name + ".ms3d" : name).c_str());
        if (m) loaded[name] = m;
        return m;
    }
    // Names come in the mesh's own joint order, so comparing two lists checks the count and the
    // order of the joints as well as their names.
    std::vector<std::string> jointNames(const std::string& name) {
        std::vector<std::string> out;
        const auto& joints = mesh(name)->getAllJoints();
        for (u32 i = 0; i < joints.size(); ++i) out.push_back(joints[i]->Name.c_str());
        return out;
    }
    // The box of the mesh's skinned vertices at `frame`.
    core::aabbox3df posedBox(const std::string& name, f32 frame) {
        scene::ISkinnedMesh* m = mesh(name);
        // animateMesh only poses the joints; skinMesh then carries that pose to the vertices.
        // Without the second call the box would show the pose skinned before.
        m->animateMesh(frame, 1.f);
        m->skinMesh();
        core::aabbox3df box;
        bool first = true;
        for (u32 b = 0; b < m->getMeshBufferCount(); ++b)
            for (u32 i = 0; i < m->getMeshBuffer(b)->getVertexCount(); ++i) {
                const core::vector3df& p = m->getMeshBuffer(b)->getPosition(i);
                // The first vertex replaces the default box, which already has a size around the
                // origin and would otherwise be part of the result.
                if (first) box.reset(p); else box.addInternalPoint(p);
                first = false;
            }
        return box;
    }

    NullScene scene;
    std::map<std::string, std::vector<unsigned char>> files;
    std::map<std::string, scene::ISkinnedMesh*> loaded;
};

TEST_F(GameModels, EveryFileLoads) {
    // Without this, an empty build would pass the loop below unchecked.
    ASSERT_FALSE(files.empty());
    for (const auto& [name, bytes] : files) {
        const bool model = (name.size() > 5 && name.substr(name.size() - 5) == ".ms3d") ||
                           (name.size() > 4 && name.substr(name.size() - 4) == ".c3b");
        if (model) {
            scene::ISkinnedMesh* m = mesh(name);
            ASSERT_NE(m, nullptr) << name;
            EXPECT_GT(m->getJointCount(), 0u) << name;
        } else {
            // Whatever does not end in ".ms3d" or ".c3b" has to decode as an image 16 pixels wide.
            e2d::Image image;
            ASSERT_TRUE(image.initWithImageData(bytes.data(), bytes.size())) << name;
            EXPECT_EQ(image.getWidth(), 16) << name;
        }
    }
    for (const char* needed : {"first_idle.ms3d", "first_move.ms3d", "first_dig.ms3d", "first_archer.ms3d",
                               "player_body.ms3d", "player_head.ms3d", "player_walk.ms3d", "player_wave.ms3d",
                               "mob_boar.ms3d", "mob_boar_walk.ms3d", "player.png", "mob_boar.png",
                               "role_m.c3b", "role_m_idle.c3b", "role_m_dance.c3b", "role_m.png", "role_f.c3b",
                               "role_f_idle.c3b", "role_f_dance.c3b", "role_f.png"})
        EXPECT_EQ(files.count(needed), 1u) << needed;
}

TEST_F(GameModels, RoleFiguresStandWithinTheirPageAndDanceWithTheirArms) {
    for (const char* figure : {"role_m.c3b", "role_f.c3b"}) {
        SCOPED_TRACE(figure);
        // Measured before the dance is borrowed, since the cached mesh keeps the borrowed keys
        // from then on.
        const core::aabbox3df rest = posedBox(figure, 0);
        EXPECT_NEAR(rest.MinEdge.Y, 0.f, 0.01f) << "feet on the ground";
        EXPECT_NEAR(rest.MaxEdge.Y, 1.38f, 0.02f) << "260 points at the role screen's scale";
        scene::ISkinnedMesh* m = mesh(figure);
        // The first six characters are the figure's stem: "role_m.c3b" gives "role_m" and so
        // "role_m_dance.c3b". Irrlicht's joints point at the lender's keys instead of copying
        // them, so the lender must stay alive; the cache sees to that.
        ASSERT_TRUE(m->useAnimationFrom(mesh(std::string(figure).substr(0, 6) + "_dance.c3b")));
        const core::aabbox3df up = posedBox(figure, 8);
        EXPECT_GT(up.MaxEdge.Y, rest.MaxEdge.Y + 0.1f) << "the arms go up over the head";
    }
}

TEST_F(GameModels, TheHandHoldsItsItemOnBone002InViewAndEveryAnimationMovesIt) {
    for (const char* anim : {"first_idle.ms3d", "first_move.ms3d", "first_dig.ms3d", "first_archer.ms3d"}) {
        scene::ISkinnedMesh* hand = mesh(anim);
        const s32 palm = hand->getJointNumber("Bone002");
        ASSERT_GE(palm, 0) << anim;
        // The palm has to be the first child of Bone001, not merely present somewhere in the
        // skeleton.
        EXPECT_EQ(hand->getAllJoints()[hand->getJointNumber("Bone001")]->Children[0], hand->getAllJoints()[palm]);
        ASSERT_GT(hand->getFrameCount(), 0u) << anim;
        const core::aabbox3df rest = posedBox(anim, 0);
        // The middle of the animation, with half frames kept: 11 frames would give 5.5.
        const core::aabbox3df moved = posedBox(anim, hand->getFrameCount() / 2.f);
        // Fails only when both corners stay within 0.01, so a shift of either one counts as
        // movement.
        EXPECT_FALSE(rest.MinEdge.equals(moved.MinEdge, 0.01f) && rest.MaxEdge.equals(moved.MaxEdge, 0.01f)) << anim;
        // Nothing behind a first-person camera at the origin; the fist
        // inside its 72-degree view on a wide screen (the forearm may run off its edge).
        EXPECT_GE(rest.MinEdge.Z, 0.f) << anim;
        const f32 tanHalf = std::tan(36.f * core::DEGTORAD);
        // These positions are the ones the last posedBox call left in the buffers, so the view is
        // checked at the middle frame, not at rest.
        for (u32 b = 0; b < hand->getMeshBufferCount(); ++b)
            for (u32 i = 0; i < hand->getMeshBuffer(b)->getVertexCount(); ++i) {
                const core::vector3df& p = hand->getMeshBuffer(b)->getPosition(i);
                // The cut also keeps the divisions below away from zero. At Z = 56 the limits come
                // to about 40.7 for Y and 72.3 for X.
                if (p.Z < 56.f) continue; // the fist
                EXPECT_LT(std::fabs(p.Y) / p.Z, tanHalf) << anim;
                EXPECT_LT(std::fabs(p.X) / p.Z, tanHalf * 16.f / 9.f) << anim;
            }
        const auto* v = static_cast<const video::S3DVertex*>(hand->getMeshBuffer(0)->getVertices());
        EXPECT_GT(v[0].Color.getRed() + v[0].Color.getGreen(), 200u) << anim; // skin, not black
    }
}

TEST_F(GameModels, PlayerPartsAndActionsShareOneSkeleton) {
    const std::vector<std::string> skeleton = jointNames("player_body.ms3d");
    EXPECT_EQ(jointNames("player_head.ms3d"), skeleton);
    for (const char* needed : {"Bip001 R Hand", "Bip001 L Finger1", "Bip001 Head"})
        EXPECT_NE(std::find(skeleton.begin(), skeleton.end(), needed), skeleton.end()) << needed;
    // Each action file carries the whole skeleton and some frames but no vertices, so it serves
    // only to animate other meshes.
    for (const char* a : {"stand", "walk", "dig", "attack", "wave", "die"}) {
        const std::string name = std::string("player_") + a + ".ms3d";
        EXPECT_EQ(jointNames(name), skeleton) << name;
        EXPECT_GT(mesh(name)->getFrameCount(), 0u) << name;
        for (u32 b = 0; b < mesh(name)->getMeshBufferCount(); ++b)
            EXPECT_EQ(mesh(name)->getMeshBuffer(b)->getVertexCount(), 0u) << name;
    }
    // The wave reaches the right arm only, so it lies over any main action.
    const auto& waveJoints = mesh("player_wave.ms3d")->getAllJoints();
    for (u32 i = 0; i < waveJoints.size(); ++i) {
        const auto* j = waveJoints[i];
        const bool keyed = !j->RotationKeys.empty() || !j->PositionKeys.empty();
        // Checked both ways: the upper arm must have keys, and a key on another joint fails too.
        EXPECT_EQ(keyed, j->Name == "Bip001 R UpperArm") << j->Name.c_str();
    }
    // The origin a unit above the feet, 1.92 units from the soles to the top of the hair; the
    // toes point ahead (+Z).
    const core::aabbox3df body = posedBox("player_body.ms3d", 0), head = posedBox("player_head.ms3d", 0);
    EXPECT_NEAR(body.MinEdge.Y, -1.f, 1e-3);
    EXPECT_NEAR(head.MaxEdge.Y, 0.92f, 1e-3);
    EXPECT_GT(body.MaxEdge.Z, -body.MinEdge.Z);
    // True only if every joint of the body finds its namesake in the walk.
    EXPECT_TRUE(mesh("player_body.ms3d")->useAnimationFrom(mesh("player_walk.ms3d")));
}

TEST_F(GameModels, TheMobWalksOnItsLegs) {
    const std::vector<std::string> skeleton = jointNames("mob_boar.ms3d");
    EXPECT_EQ(jointNames("mob_boar_walk.ms3d"), skeleton);
    EXPECT_EQ(jointNames("mob_boar_stand.ms3d"), skeleton);
    scene::ISkinnedMesh* boar = mesh("mob_boar.ms3d");
    ASSERT_TRUE(boar->useAnimationFrom(mesh("mob_boar_walk.ms3d")));
    // Both boxes are copies taken after the walk was borrowed, so posing the mesh again below does
    // not change them.
    const core::aabbox3df a = posedBox("mob_boar.ms3d", 0), b = posedBox("mob_boar.ms3d", 8);
    EXPECT_FALSE(a.MinEdge.equals(b.MinEdge, 0.01f) && a.MaxEdge.equals(b.MaxEdge, 0.01f));
    // Halfway between the two poses compared above, the lowest point must still be within 0.05 of
    // the ground.
    EXPECT_NEAR(posedBox("mob_boar.ms3d", 4).MinEdge.Y, 0.f, 0.05f);
    // Its head and snout ahead, at +Z like the player's face.
    EXPECT_GT(a.MaxEdge.Z, -a.MinEdge.Z + 0.2f);
}

} // namespace
