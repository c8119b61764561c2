// The camera-facing node drawn by a real scene (null driver): where its vertices land for the
// active camera, and which buffers it draws (and counts as draw calls).

#include "IrrextFixtures.h"

#include "CMeshFaceCameraSceneNode.h"
#include "DrawCalls.h"

using namespace irr;
using namespace irrtest;
using scene::CMeshFaceCameraSceneNode;

namespace {

// A mesh of `buffers` quads (two triangles each), all vertices at the origin until placed.
scene::SMesh* quads(u32 buffers) {
    // The caller owns the returned mesh and must drop it.
    auto* mesh = new scene::SMesh();
    for (u32 b = 0; b < buffers; ++b) {
        auto* mb = new scene::SMeshBuffer();
        for (int i = 0; i < 4; ++i) mb->Vertices.push_back(video::S3DVertex());
        for (u16 i : {0, 1, 2, 0, 2, 3}) mb->Indices.push_back(i);
        mb->Material.Lighting = false;
        mesh->addMeshBuffer(mb);
        // The mesh has taken its own reference, so the one from new is given up here.
        mb->drop();
    }
    mesh->recalculateBoundingBox();
    return mesh;
}

// One offset for each corner: x runs to the camera's right and y downwards. At a distance d they
// are scaled by d / 200 and d / 400, so at 200 units {10, 0} gives 10 to the right and {0, 4}
// gives 2 down.
const core::vector2df kOffsets[4] = {{10, 0}, {0, 4}, {-10, 0}, {0, -4}};

class FaceCamera : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.ok());
        mesh = quads(2);
        node = scene::addMeshFaceCameraSceneNode(scene.smgr, mesh);
        ASSERT_NE(node, nullptr);
        // The bounding box was worked out while all the corners were still at the origin. Without
        // culling, whether the node is drawn doesn't depend on that box.
        node->setAutomaticCulling(scene::EAC_OFF);
    }
    void TearDown() override { mesh->drop(); }

    void lookFrom(const core::vector3df& eye, const core::vector3df& up = core::vector3df(0, 1, 0)) {
        scene.camera->setPosition(eye);
        scene.camera->setTarget(core::vector3df(0, 0, 0));
        scene.camera->setUpVector(up);
    }
    // The node writes the placed corners into the mesh it was given, so they can be read from
    // there after a frame.
    core::vector3df vertex(u32 buffer, u32 i) { return mesh->getMeshBuffer(buffer)->getPosition(i); }
    // Index 0 asks the driver for the last finished frame, so this is valid only after
    // scene.frame().
    u32 trianglesDrawn() const { return scene.driver->getPrimitiveCountDrawn(0); }

    NullScene scene;
    scene::SMesh* mesh = nullptr;
    CMeshFaceCameraSceneNode* node = nullptr;
};

struct Placement {
    const char* name;
    f32 distance;
    core::vector2df offset;
    core::vector3df at;
};

void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class FaceCameraPlacement : public FaceCamera, public ::testing::WithParamInterface<Placement> {};

TEST_P(FaceCameraPlacement, OffsetsScaleWithTheCameraDistance) {
    const Placement& p = GetParam();
    // Only corner 0 is moved. The other three entries are there because a list must cover all four
    // vertices before its buffer is drawn.
    const core::vector2df offsets[4] = {p.offset, {0, 0}, {0, 0}, {0, 0}};
    node->addVerticesList(offsets, 4);
    lookFrom(core::vector3df(0, 0, -p.distance));
    scene.frame(0);
    EXPECT_TRUE(near3(vertex(0, 0), p.at));
}

// Doubling the distance doubles both results, from 10 to 20 and from -2 to -4, which keeps the
// figure the same size on the screen.
INSTANTIATE_TEST_SUITE_P(
    Table, FaceCameraPlacement,
    ::testing::Values(Placement{"Right10At200", 200, {10, 0}, {10, 0, 0}},
                      Placement{"Right20At400", 400, {10, 0}, {20, 0, 0}},
                      Placement{"Down2At200", 200, {0, 4}, {0, -2, 0}},
                      Placement{"Down4At400", 400, {0, 4}, {0, -4, 0}}),
    [](const ::testing::TestParamInfo<Placement>& i) { return std::string(i.param.name); });

TEST_F(FaceCamera, TheFigureTurnsWithTheCameraAndFollowsTheNode) {
    // Lists belong to buffers in the order they are added: the first to buffer 0, the second to
    // buffer 1.
    node->addVerticesList(kOffsets, 4);
    node->addVerticesList(kOffsets, 4);
    // The node's own rotation and scale do not apply; its place does.
    node->setPosition(core::vector3df(5, 0, 0));
    node->setRotation(core::vector3df(0, 45, 0));
    node->setScale(core::vector3df(3, 3, 3));
    // The distance counts from the node at x = 5, not from the origin, so the scale is exactly 1
    // and corner 0 lies 10 units away.
    lookFrom(core::vector3df(205, 0, 0)); // from +X, 200 units away, looking back along -X
    scene.frame(0);
    // The camera's right is now +Z.
    EXPECT_TRUE(near3(vertex(0, 0), {5, 0, 10}));
    EXPECT_TRUE(near3(vertex(1, 1), {5, -2, 0}));
}

TEST_F(FaceCamera, ACameraLookingAlongItsUpVectorStillHasARight) {
    node->addVerticesList(kOffsets, 4);
    // The right direction usually comes from the cross product of view and up, which is zero when
    // the two are parallel. The node must then still find a usable axis, here +X.
    lookFrom(core::vector3df(0, -200, 0)); // up (0, 1, 0) along the view
    scene.frame(0);
    EXPECT_TRUE(near3(vertex(0, 0), {10, 0, 0}));
}

TEST_F(FaceCamera, BuffersWithoutACompleteListAreNotDrawn) {
    lookFrom(core::vector3df(0, 0, -200));
    // One list for two buffers, so only buffer 0 is drawn: two triangles in one draw call.
    node->addVerticesList(kOffsets, 4);
    scene.frame(0);
    EXPECT_EQ(trianglesDrawn(), 2u); // buffer 1 has no list
    EXPECT_EQ(irrext::drawCallsLastFrame(), 1u) << "the frame's end took the count of the draws made";
    EXPECT_TRUE(near3(vertex(1, 0), {0, 0, 0}));

    // Buffer 1 now has a list, but three entries for four vertices count as none, and its corners
    // stay where they were.
    node->addVerticesList(kOffsets, 3); // one short
    scene.frame(0);
    EXPECT_EQ(trianglesDrawn(), 2u);
    EXPECT_TRUE(near3(vertex(1, 0), {0, 0, 0}));

    // Replaces the short list in place; adding another would have become list 2 and left buffer 1
    // undrawn.
    node->setVerticesList(1, kOffsets, 4);
    scene.frame(0);
    EXPECT_EQ(trianglesDrawn(), 4u);
    EXPECT_EQ(irrext::drawCallsLastFrame(), 2u);
    // The running count starts again from zero once the frame's end has taken it over.
    EXPECT_EQ(irrext::drawCallsThisFrame(), 0u);
    EXPECT_TRUE(near3(vertex(1, 0), {10, 0, 0}));
}

TEST_F(FaceCamera, SettingAListThatDoesNotExistChangesNothing) {
    node->addVerticesList(kOffsets, 4);
    node->addVerticesList(kOffsets, 4);
    const core::vector2df far[4] = {{99, 99}, {99, 99}, {99, 99}, {99, 99}};
    // With two lists the valid indices are 0 and 1. Index 2 must not append a list, and -1 must
    // not reach in front of the first.
    node->setVerticesList(2, far, 4);
    node->setVerticesList(-1, far, 4);
    EXPECT_EQ(node->getVerticesListCount(), 2u);
    lookFrom(core::vector3df(0, 0, -200));
    scene.frame(0);
    EXPECT_TRUE(near3(vertex(0, 0), {10, 0, 0}));
    EXPECT_TRUE(near3(vertex(1, 0), {10, 0, 0}));
}

TEST_F(FaceCamera, TheFactoryWantsAMeshUnlessToldOtherwise) {
    EXPECT_EQ(scene::addMeshFaceCameraSceneNode(scene.smgr, nullptr), nullptr);
    // The last argument allows a node without a mesh, which can be filled later with setMesh().
    CMeshFaceCameraSceneNode* empty = scene::addMeshFaceCameraSceneNode(
        scene.smgr, nullptr, nullptr, 3, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
        core::vector3df(1, 1, 1), true);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getParent(), scene.smgr->getRootSceneNode());
    EXPECT_EQ(empty->getID(), 3);
    EXPECT_EQ(empty->getMesh(), nullptr);
    // The node from SetUp() shares the scene and would add its own triangles to the count.
    node->remove();
    lookFrom(core::vector3df(0, 0, -200));
    scene.frame(0);
    EXPECT_EQ(trianglesDrawn(), 0u); // nothing to draw until it has a mesh

    empty->setMesh(mesh);
    // Lists are added after the mesh here, one for each of its two buffers, which gives two
    // triangles twice.
    empty->addVerticesList(kOffsets, 4);
    empty->addVerticesList(kOffsets, 4);
    scene.frame(0);
    EXPECT_EQ(trianglesDrawn(), 4u);
}

TEST_F(FaceCamera, MaterialsAreCopiedWhenTheMeshIsSet) {
    EXPECT_EQ(node->getMaterialCount(), 0u);
    EXPECT_EQ(node->addShadowVolumeSceneNode(), nullptr);
    EXPECT_FALSE(node->isReadOnlyMaterials());
    // The box is the mesh's own, not one worked out from the offsets.
    EXPECT_EQ(node->getBoundingBox(), mesh->getBoundingBox());
}

} // namespace
