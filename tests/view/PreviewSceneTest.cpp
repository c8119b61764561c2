// The blueprint preview scene on a null device: its own scene graph beside the world's,
// the camera on its orbit (framing distance, limits, turning, the zoom clamp), blueprints
// replacing each other, and a scene that leaves nothing behind.
#include <gtest/gtest.h>
#include <irrlicht/irrlicht.h>

#include "ViewFixture.h"
#include "ViewGameDef.h"
#include "view/VxPreviewScene.h"
#include "view/VxPreviewSceneNode.h"

using namespace irr;

namespace {

// Each test gets a null device and a game definition with one node, "stone", and the sky box's
// picture. The tests build a VxPreviewScene on the device's scene manager, feed it blueprint
// strings from cube(), and check the camera with expectOrbit(), which compares the orbit's own
// figures with where the scene graph puts the camera.
class PreviewScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        stone = gamedef.define("stone", NDT_NORMAL, video::SColor(255, 120, 120, 120));
        gamedef.addImage(VxPreviewScene::BACKGROUND, 4, 4, video::SColor(255, 40, 60, 90));
        gamedef.finish();
    }
    // The game definition was made on the device, so it goes first. Members are destroyed after
    // this body, so without the reset it would outlive the device.
    ~PreviewScene() override
    {
        owned.reset();
        device->drop();
    }

    // An n x n x n cube of stone.
    static std::string cube(int n)
    {
        // n = 2 gives eight records, from "stone,0,0,0;" to "stone,1,1,1;".
        std::string records;
        for (int x = 0; x < n; x++)
            for (int y = 0; y < n; y++)
                for (int z = 0; z < n; z++)
                    records += "stone," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + ";";
        return vxtest::blueprint(records);
    }
    static void expectOrbit(VxPreviewScene& scene, float distance, v3f rotation)
    {
        EXPECT_NEAR(scene.getOrbit().getDistance(), distance, 1e-3);
        // Compared exactly, so callers pass the starting angles or a rotation read back from the
        // pivot.
        EXPECT_EQ(scene.getPivot()->getRotation(), rotation);
        // The camera sits at the distance from the centre, looking at it.
        EXPECT_NEAR(scene.getCamera()->getAbsolutePosition().getLength(), distance, 1e-2);
        EXPECT_EQ(scene.getCamera()->getTarget(), v3f(0, 0, 0));
    }

    // Initialisers run in this order: the device, the definition made on it, then the reference to
    // that definition.
    IrrlichtDevice* device = vxtest::makeDevice();
    std::unique_ptr<vxtest::ViewGameDef> owned = std::make_unique<vxtest::ViewGameDef>(device);
    vxtest::ViewGameDef& gamedef = *owned;
    content_t stone = 0;
};

} // namespace

TEST_F(PreviewScene, ItsOwnGraphHoldsTheSkyBoxMeshNodeAndCameraOnTheStartingOrbit)
{
    scene::ISceneManager* world = device->getSceneManager();
    const u32 worldChildren = world->getRootSceneNode()->getChildren().size();
    {
        // The inner scope destroys the preview before the world's children are counted a last
        // time.
        VxPreviewScene preview(world, &gamedef);
        scene::ISceneManager* own = preview.getSceneManager();
        ASSERT_NE(own, world);
        EXPECT_EQ(own->getVideoDriver(), world->getVideoDriver());
        EXPECT_EQ(world->getRootSceneNode()->getChildren().size(), worldChildren) << "nothing in the world's graph";
        EXPECT_EQ(own->getActiveCamera(), preview.getCamera());
        EXPECT_EQ(preview.getCamera()->getParent(), preview.getPivot());
        EXPECT_EQ(preview.getPivot()->getParent(), nullptr) << "the pivot is outside every graph";
        EXPECT_EQ(preview.getMeshNode()->getParent(), own->getRootSceneNode());
        int skyBoxes = 0;
        for (scene::ISceneNode* n : own->getRootSceneNode()->getChildren())
            if (n->getType() == scene::ESNT_SKY_BOX) {
                ++skyBoxes;
                // This compares texture pointers: the sky box must use the very texture the game
                // definition's source hands out.
                EXPECT_EQ(n->getMaterial(0).getTexture(0), gamedef.tsrc->getTexture(VxPreviewScene::BACKGROUND));
            }
        EXPECT_EQ(skyBoxes, 1);
        const video::SColorf ambient = own->getAmbientLight();
        EXPECT_EQ(ambient.toSColor(), video::SColor(255, 255, 255, 255));
        // No blueprint is set yet, so these are the limits a new scene starts with.
        EXPECT_FLOAT_EQ(preview.getOrbit().getLargestDistance(), 100);
        EXPECT_FLOAT_EQ(preview.getOrbit().getSmallestDistance(), 20);
        expectOrbit(preview, 100, v3f(45, 45, 0));
        EXPECT_GT(preview.getCamera()->getAbsolutePosition().Y, 0) << "it looks down on the blueprint";
        preview.drawPreviewScene();
    }
    EXPECT_EQ(world->getRootSceneNode()->getChildren().size(), worldChildren);
}

TEST_F(PreviewScene, ATenCubeIsFramedAt165AndTheZoomStopsAtItsLimits)
{
    VxPreviewScene preview(device->getSceneManager(), &gamedef);
    preview.setupPreviewMesh(cube(10));
    ASSERT_TRUE(preview.getBlueprint().isBuilt());
    EXPECT_FALSE(preview.getMeshNode()->getBatches().empty());
    // In a cube of n nodes a side, opposite corner nodes lie (n - 1) * sqrt(3) apart; the distance
    // is that plus 1, times 10. Here 9 * sqrt(3) = sqrt(243) = 15.588, which gives 165.88.
    const float framed = static_cast<float>((std::sqrt(243.0) + 1) * 10);
    EXPECT_NEAR(framed, 165.88457f, 1e-3);
    expectOrbit(preview, framed, v3f(45, 45, 0));
    EXPECT_NEAR(preview.getOrbit().getLargestDistance(), framed, 1e-3);

    // A positive amount moves nearer: 165.88 - 30 = 135.88. The next two zooms overshoot and are
    // held at 20 and at 165.88.
    preview.onCameraZoom(30);
    expectOrbit(preview, framed - 30, v3f(45, 45, 0));
    preview.onCameraZoom(1000);
    expectOrbit(preview, 20, v3f(45, 45, 0));
    preview.onCameraZoom(-1000);
    expectOrbit(preview, framed, v3f(45, 45, 0));

    // Turning: dragging far up pins the pitch at -89.9 (below), far down at 89.9 (above);
    // yaw is not wrapped.
    preview.onCameraMove(0, 10000);
    EXPECT_FLOAT_EQ(preview.getPivot()->getRotation().X, -89.9f);
    preview.onCameraMove(0, -10000);
    EXPECT_FLOAT_EQ(preview.getPivot()->getRotation().X, 89.9f);
    preview.onCameraMove(2000, 0);
    // Yaw went from 45 to 445 over 2000 units of drag, 0.2 degrees a unit.
    EXPECT_FLOAT_EQ(preview.getPivot()->getRotation().Y, 445);
    EXPECT_NEAR(preview.getCamera()->getAbsolutePosition().getLength(), framed, 1e-2);
    EXPECT_GT(preview.getCamera()->getAbsolutePosition().Y, framed * 0.99f) << "seen from straight above";

    // A second blueprint starts from the starting orbit again.
    preview.setupPreviewMesh(cube(2));
    // The pitch of 89.9 and yaw of 445 are dropped. The distance is (1.732 + 1) * 10 = 27.32.
    expectOrbit(preview, static_cast<float>((std::sqrt(3.0) + 1) * 10), v3f(45, 45, 0));
}

// A single node has no extent between node positions, so it is framed at (0 + 1) * 10 = 10, under
// the smallest distance of 20. Setting the blueprint does not clamp, but zooming does, and the
// lower limit wins over the largest distance of 10: 10 - 5, 10 + 5 and 10 - 0 all end at 20.
TEST_F(PreviewScene, AOneNodeBlueprintStartsInsideTheSmallestDistanceAndTheFirstZoomPutsItThere)
{
    VxPreviewScene preview(device->getSceneManager(), &gamedef);
    for (float delta : {5.0f, -5.0f, 0.0f}) {
        SCOPED_TRACE(delta);
        preview.setupPreviewMesh(cube(1));
        expectOrbit(preview, 10, v3f(45, 45, 0));
        EXPECT_FLOAT_EQ(preview.getOrbit().getLargestDistance(), 10);
        preview.onCameraZoom(delta);
        expectOrbit(preview, 20, v3f(45, 45, 0));
        preview.onCameraZoom(3);
        expectOrbit(preview, 20, v3f(45, 45, 0));
    }
}

TEST_F(PreviewScene, AStringThatBuildsNothingEmptiesThePreviewAndKeepsTheCamera)
{
    VxPreviewScene preview(device->getSceneManager(), &gamedef);
    preview.setupPreviewMesh(cube(4));
    preview.onCameraMove(30, -20);
    // The camera is now off its starting orbit, so a reset caused by a bad string would show.
    preview.onCameraZoom(7);
    const float distance = preview.getOrbit().getDistance();
    const float largest = preview.getOrbit().getLargestDistance();
    const v3f rotation = preview.getPivot()->getRotation();
    // The first string has a single '&' and the second an empty middle part; the third is not
    // compressed at all.
    for (const std::string& bad : {compressZlib("a&b"), compressZlib("a&&c"), std::string("not a zlib stream"),
                                   std::string()}) {
        preview.setupPreviewMesh(bad);
        EXPECT_TRUE(preview.getMeshNode()->getBatches().empty());
        expectOrbit(preview, distance, rotation);
        EXPECT_FLOAT_EQ(preview.getOrbit().getLargestDistance(), largest);
    }
    // Filled again, so that the removal has batches to take away.
    preview.setupPreviewMesh(cube(4));
    preview.removeMeshBuffer();
    EXPECT_TRUE(preview.getMeshNode()->getBatches().empty());
}
