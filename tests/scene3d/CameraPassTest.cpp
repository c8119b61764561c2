// Cameras and masks: the 2D pass leaves out nodes masked for user cameras, a user camera's
// pass reaches the 3D nodes whose masks (and their ancestors') hold its flag, and the
// right-handed view puts a point with z negated where Irrlicht's own camera puts it.
#include <gtest/gtest.h>
#include <irrlicht/irrlicht.h>

#include "EngineFixtures.h"
#include "render/NullRenderer.h"
#include "render/Sprite.h"
#include "scene3d/Camera.h"

using namespace e2d;

namespace {

// Counts the passes that reach it.
class Marker : public Node3D {
public:
    // Raises two counters: the marker's own, which adds up over all frames, and the pass's, which
    // a test reads back through the camera's getLastPass().
    void draw3D(Pass3D& pass) override {
        ++draws;
        ++pass.nodesDrawn;
    }
    int draws = 0;
};

class CameraPass : public vxtest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        director->setRenderer(&renderer);
    }
    void TearDown() override {
        // The director was given the address of a member of this fixture, so it must let go of it
        // before the fixture is destroyed.
        director->setRenderer(nullptr);
        DirectorFixture::TearDown();
    }
    NullRenderer renderer;
};

} // namespace

TEST_F(CameraPass, TwoDPassSkipsNodesMaskedForUserCameras) {
    auto white = Texture::create();
    const uint8_t px[4] = {255, 255, 255, 255};
    ASSERT_TRUE(white->initWithData(px, sizeof px, Texture::PixelFormat::RGBA8888, 1, 1));
    auto shown = Sprite::createWithTexture(white);
    auto masked = Sprite::createWithTexture(white);
    auto child = Sprite::createWithTexture(white);
    masked->addChild(child);
    // The false sets the mask on this node alone. The child keeps its default mask, so its absence
    // from the draw shows that skipping a node skips everything below it.
    masked->setCameraMask(static_cast<unsigned>(CameraFlag::USER1), false);
    scene->addChild(shown);
    scene->addChild(masked);
    frames(1);
    // An ASSERT, because the next line indexes the first draw.
    ASSERT_EQ(renderer.draws().size(), 1u);
    EXPECT_EQ(renderer.draws()[0].quads.size(), 1u) << "the masked node and its subtree are left out";

    // With both bits set the 2D pass enters the node again and reaches the child too: shown,
    // masked and child make three quads in one draw.
    masked->setCameraMask(static_cast<unsigned>(CameraFlag::DEFAULT) | static_cast<unsigned>(CameraFlag::USER1),
                          false);
    renderer.reset();
    frames(1);
    EXPECT_EQ(renderer.draws()[0].quads.size(), 3u) << "a mask holding both flags shows in 2D too";
}

TEST_F(CameraPass, UserCameraReachesOnlyNodesWhoseMasksHoldItsFlag) {
    auto camera = Camera::createPerspective(72, 16.f / 9.f, 1, 20000);
    camera->setCameraFlag(CameraFlag::USER1);
    scene->addChild(camera);

    auto mine = std::make_shared<Marker>();
    auto other = std::make_shared<Marker>();      // mask 1: the 2D pass's
    auto hidden = std::make_shared<Marker>();
    auto group = Node::create();                  // mask 1 blocks its subtree
    auto inGroup = std::make_shared<Marker>();
    auto parent = std::make_shared<Marker>();     // mask 2 with a child of mask 2
    auto grandchild = std::make_shared<Marker>();
    // The grandchild is left out of this list on purpose; it gets its mask from its parent below.
    for (auto* m : {mine.get(), hidden.get(), inGroup.get(), parent.get()})
        m->setCameraMask(static_cast<unsigned>(CameraFlag::USER1));
    hidden->setVisible(false);
    group->addChild(inGroup);
    parent->addChild(grandchild);
    // The true passes the mask on to the children, so this has to come after addChild or the
    // grandchild would keep mask 1.
    parent->setCameraMask(static_cast<unsigned>(CameraFlag::USER1), true);
    for (NodePtr n : std::initializer_list<NodePtr>{mine, other, hidden, group, parent}) scene->addChild(n);

    frames(1);
    EXPECT_EQ(mine->draws, 1);
    EXPECT_EQ(other->draws, 0);
    EXPECT_EQ(hidden->draws, 0);
    EXPECT_EQ(inGroup->draws, 0) << "an ancestor without the flag hides it from the camera";
    EXPECT_EQ(parent->draws, 1);
    EXPECT_EQ(grandchild->draws, 1) << "the mask was applied to the children too";
    // The three are mine, parent and grandchild.
    EXPECT_EQ(camera->getLastPass().nodesDrawn, 3u);

    camera->setVisible(false);
    frames(1);
    // The count is still the 1 from the first frame, since markers never reset.
    EXPECT_EQ(mine->draws, 1) << "a hidden camera draws nothing";
}

TEST(CameraView, NegatedZPutsAPointWhereIrrlichtsCameraDrawsIt) {
    irr::IrrlichtDevice* device = irr::createDevice(irr::video::EDT_NULL, irr::core::dimension2du(640, 360));
    irr::scene::ISceneManager* smgr = device->getSceneManager();
    const float aspect = 640.f / 360.f;
    irr::scene::ICameraSceneNode* world = smgr->addCameraSceneNode(nullptr, {12, 30, -40}, {100, 20, 30});
    world->setFOV(72 * irr::core::DEGTORAD);
    world->setAspectRatio(aspect);
    world->setNearValue(1);
    world->setFarValue(20000);
    world->render(); // makes its view and projection current
    // getAbsolutePosition() below returns a stored transform, so it has to be refreshed first.
    world->updateAbsolutePosition();

    auto camera = Camera::createPerspective(72, aspect, 1, 20000);
    // Mirroring z turns Irrlicht's left-handed coordinates into right-handed ones: the camera at
    // (12, 30, -40) becomes (12, 30, 40). Position, target, up vector and every tested point must
    // all go through it, or the two views would not match.
    auto neg = [](irr::core::vector3df v) { return irr::core::vector3df(v.X, v.Y, -v.Z); };
    camera->setPosition3D(neg(world->getAbsolutePosition()));
    camera->lookAt(neg(world->getTarget()), neg(world->getUpVector()));

    // The first point is the camera's own target, so both cameras should put it at the centre,
    // pixel (320, 180).
    for (irr::core::vector3df p : {irr::core::vector3df(100, 20, 30), irr::core::vector3df(80, 40, 10),
                                   irr::core::vector3df(130, -5, 60), irr::core::vector3df(20, 25, 0)}) {
        const irr::core::position2di px =
            smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(p, world);
        float fx = 0, fy = 0;
        ASSERT_TRUE(camera->project(neg(p), &fx, &fy));
        // Irrlicht answers in whole pixels while project() gives fractions of the screen, hence
        // the tolerance of one pixel.
        EXPECT_NEAR(fx * 640, px.X, 1.0) << p.X << "," << p.Y << "," << p.Z;
        // The fraction fy grows upward and rows grow downward: fy 0.25 is row 270 of 360.
        EXPECT_NEAR((1 - fy) * 360, px.Y, 1.0) << "screen rows run down";
    }
    float fx, fy;
    // Twice the position minus the target mirrors the target through the camera: (-76, 40, -110)
    // before z is negated.
    EXPECT_FALSE(camera->project(neg(world->getAbsolutePosition() * 2 - world->getTarget()), &fx, &fy))
        << "behind the camera";
    device->drop();
}
