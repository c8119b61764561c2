// Milkshape files from the writer read back through Irrlicht's own loader.

#include "IrrextFixtures.h"

#include "MS3DWriter.h"

#include <set>

using namespace irr;
using namespace irrtest;
using scene::SMS3DModel;

namespace {

// Writes small skeletal models to MS3D bytes in memory and loads those bytes back, so the writer
// is judged by what Irrlicht's loader makes of them. The tests compare skeleton, keys, geometry
// and colours with the expected values, and borrow one mesh's animation for another. A
// parameterised table then breaks one model in different ways and expects the writer to refuse it
// with a reason, while damaged bytes must give no mesh.
core::matrix4 rotation(const core::vector3df& degrees) {
    core::matrix4 m;
    m.setRotationDegrees(degrees);
    return m;
}

::testing::AssertionResult nearMatrix(const core::matrix4& got, const core::matrix4& want, f32 tol = 1e-4f) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(got[i] - want[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << ": " << got[i] << " want " << want[i];
    return ::testing::AssertionSuccess();
}

class MS3DWriter : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use the scene
    // manager without checking it.
    void SetUp() override { ASSERT_TRUE(scene.ok()); }
    // The caller owns the returned mesh and must drop it. A failed write is recorded without
    // stopping, because ASSERT macros can't be used in a function that returns a value, so callers
    // check for null themselves.
    scene::ISkinnedMesh* roundTrip(const SMS3DModel& m) {
        std::vector<u8> bytes;
        std::string why;
        EXPECT_TRUE(scene::writeMS3D(m, bytes, &why)) << why;
        return scene::loadMS3D(scene.smgr, bytes, "model.ms3d");
    }
    NullScene scene;
};

TEST_F(MS3DWriter, TheLoaderReadsBackSkeletonKeysAndFrames) {
    scene::ISkinnedMesh* mesh = roundTrip(legModel());
    ASSERT_NE(mesh, nullptr);
    const auto& joints = mesh->getAllJoints();
    // Fatal, because the lines below index both joints.
    ASSERT_EQ(joints.size(), 2u);
    EXPECT_STREQ(joints[0]->Name.c_str(), "hip");
    EXPECT_STREQ(joints[1]->Name.c_str(), "knee");
    ASSERT_EQ(joints[0]->Children.size(), 1u);
    EXPECT_EQ(joints[0]->Children[0], joints[1]);
    EXPECT_EQ(mesh->getFrameCount(), 11u); // the last key's frame, exactly

    EXPECT_TRUE(near3(joints[0]->LocalMatrix.getTranslation(), {0, 1, 2}));
    core::matrix4 kneeBind = rotation({10, 20, 30});
    kneeBind.setTranslation(core::vector3df(0, -0.5f, 0.25f));
    EXPECT_TRUE(nearMatrix(joints[1]->LocalMatrix, kneeBind));

    // Posing fills LocalAnimatedMatrix and leaves the bind pose in LocalMatrix. By frame 11 the
    // knee has moved from (0, -0.5, 0.25) to (0.5, -0.5, 0.5), while the hip has only turned.
    mesh->animateMesh(11, 1.f);
    core::matrix4 hipAt11 = rotation({30, 20, 10});
    hipAt11.setTranslation(core::vector3df(0, 1, 2));
    EXPECT_TRUE(nearMatrix(joints[0]->LocalAnimatedMatrix, hipAt11));
    EXPECT_TRUE(near3(joints[1]->LocalAnimatedMatrix.getTranslation(), {0.5f, -0.5f, 0.5f}));
    mesh->drop();
}

TEST_F(MS3DWriter, GeometryComesBackWhereItWasFacingOutwardsInItsColours) {
    scene::ISkinnedMesh* mesh = roundTrip(legModel());
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->getMeshBufferCount(), 2u);
    const video::SColor colours[2] = {video::SColor(255, 255, 0, 0), video::SColor(255, 0, 255, 0)};
    for (u32 b = 0; b < 2; ++b) {
        scene::IMeshBuffer* mb = mesh->getMeshBuffer(b);
        EXPECT_EQ(mb->getIndexCount(), 36u) << "buffer " << b;
        const auto* v = static_cast<const video::S3DVertex*>(mb->getVertices());
        for (u32 i = 0; i < mb->getVertexCount(); ++i) EXPECT_EQ(v[i].Color, colours[b]);
        const u16* idx = mb->getIndices();
        for (u32 t = 0; t < mb->getIndexCount(); t += 3) {
            const core::vector3df a = v[idx[t]].Pos, p = v[idx[t + 1]].Pos, c = v[idx[t + 2]].Pos;
            // The winding must agree with the stored normal: swapping two indices of a triangle
            // flips the cross product and makes this negative, and a triangle without area gives 0
            // and fails too.
            EXPECT_GT((p - a).crossProduct(c - a).dotProduct(v[idx[t]].Normal), 0.f);
        }
    }
    mesh->getMeshBuffer(0)->recalculateBoundingBox();
    const core::aabbox3df box = mesh->getMeshBuffer(0)->getBoundingBox();
    // A cube of side 0.4 centred on the hip's bind position (0, 1, 2), so vertices shifted by the
    // joint's transform would show here.
    EXPECT_TRUE(near3(box.MinEdge, {-0.2f, 0.8f, 1.8f}));
    EXPECT_TRUE(near3(box.MaxEdge, {0.2f, 1.2f, 2.2f}));
    mesh->drop();
}

TEST_F(MS3DWriter, AModelWithoutGeometryIsAnAnimationToBorrow) {
    SMS3DModel keysOnly = legModel();
    keysOnly.vertices.clear();
    // Groups have to go along with the vertices and materials, since the writer refuses triangles
    // or groups that refer to missing ones.
    keysOnly.groups.clear();
    keysOnly.materials.clear();
    scene::ISkinnedMesh* anim = roundTrip(keysOnly);
    scene::ISkinnedMesh* figure = roundTrip(legModel());
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->useAnimationFrom(anim));
    EXPECT_EQ(figure->getFrameCount(), 11u);
    anim->drop();
    figure->drop();
}

struct Refusal {
    // Becomes the test's name suffix, so it must be unique and a valid identifier part.
    const char* name;
    // A plain function pointer, so the lambdas in the table can't capture anything.
    void (*spoil)(SMS3DModel&);
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside the fixture's own.
class MS3DRefusals : public MS3DWriter, public ::testing::WithParamInterface<Refusal> {};

TEST_P(MS3DRefusals, ModelsTheFormatCannotHoldAreRefused) {
    SMS3DModel m = legModel();
    GetParam().spoil(m);
    std::vector<u8> bytes;
    std::string why;
    EXPECT_FALSE(scene::writeMS3D(m, bytes, &why));
    EXPECT_FALSE(why.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MS3DRefusals,
    ::testing::Values(
        Refusal{"TooManyJoints",
                [](SMS3DModel& m) {
                    // With the model's own two joints this makes 128. The names j0 to j125 are
                    // distinct and not empty, so only the count is at fault.
                    for (int i = 0; i < 126; ++i) {
                        SMS3DModel::Joint j;
                        j.name = "j" + std::to_string(i);
                        m.joints.push_back(j);
                    }
                }},
        Refusal{"UnknownParent", [](SMS3DModel& m) { m.joints[1].parent = "thigh"; }},
        Refusal{"NameTooLong", [](SMS3DModel& m) { m.joints[0].name = std::string(32, 'x'); }},
        Refusal{"EmptyJointName", [](SMS3DModel& m) { m.joints[0].name.clear(); }},
        Refusal{"VertexOnAMissingJoint", [](SMS3DModel& m) { m.vertices[0].joint = 2; }},
        Refusal{"TriangleOnAMissingVertex", [](SMS3DModel& m) { m.groups[0].triangles[0].vertex[1] = 999; }},
        Refusal{"MissingMaterial", [](SMS3DModel& m) { m.groups[1].material = 5; }},
        Refusal{"TextureNameTooLong", [](SMS3DModel& m) { m.materials[0].texture = std::string(128, 't'); }}),
    [](const ::testing::TestParamInfo<Refusal>& i) { return std::string(i.param.name); });

TEST_F(MS3DWriter, BytesThatAreNotAModelDoNotLoad) {
    std::vector<u8> bytes;
    ASSERT_TRUE(scene::writeMS3D(legModel(), bytes));
    // Copied before the first byte is overwritten, so this half still starts correctly and fails
    // only for being short.
    std::vector<u8> cut(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2));
    EXPECT_EQ(scene::loadMS3D(scene.smgr, cut, "cut.ms3d"), nullptr);
    bytes[0] = 'X';
    EXPECT_EQ(scene::loadMS3D(scene.smgr, bytes, "bad.ms3d"), nullptr);
    EXPECT_EQ(scene::loadMS3D(scene.smgr, {}, "empty.ms3d"), nullptr);
}

} // namespace
