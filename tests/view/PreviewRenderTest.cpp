// A blueprint preview drawn headless on Burnings (and on OpenGL when a display exists):
// a small grass-topped hut seen from the preview's starting orbit, in a scene manager of
// its own. The picture is kept as pictures/preview_<driver>.png in the build folder.
//
// Checked: the structure sits at the centre of the frame, its grass tops and dirt sides
// both show (back-face culling keeps the outward faces), the corners show the
// background, and the preview node batches its buffers by material.
#include <gtest/gtest.h>
#include <irrlicht/irrlicht.h>

#include "BuildPaths.h"
#include "EngineFixtures.h"
#include "ViewFixture.h"
#include "ViewGameDef.h"
#include "render/GLView.h"
#include "view/VxBlueprint.h"
#include "view/VxPreviewCamera.h"
#include "view/VxPreviewMesher.h"
#include "view/VxPreviewScene.h"
#include "view/VxPreviewSceneNode.h"

using namespace irr;

namespace {

const video::SColor kGrass(255, 60, 170, 50), kDirt(255, 140, 90, 40), kLeaf(255, 20, 90, 20);

video::ITexture* solid(video::IVideoDriver* driver, const char* name, video::SColor c, bool frame)
{
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(16, 16));
    for (u32 y = 0; y < 16; y++)
        for (u32 x = 0; x < 16; x++) {
            const bool edge = frame && (x == 0 || y == 0 || x == 15 || y == 15);
            image->setPixel(x, y, edge ? video::SColor(255, c.getRed() / 2, c.getGreen() / 2, c.getBlue() / 2) : c);
        }
    video::ITexture* t = driver->addTexture(name, image);
    image->drop();
    return t;
}

bool close(const e2d::Color4B& got, video::SColor want, int tol)
{
    return std::abs(got.r - int(want.getRed())) <= tol && std::abs(got.g - int(want.getGreen())) <= tol &&
           std::abs(got.b - int(want.getBlue())) <= tol;
}

class PreviewRender : public vxtest::DriverFrameTest {};

} // namespace

TEST_P(PreviewRender, HutSeenFromTheStartingOrbit)
{
    video::IVideoDriver* driver = headless.view().getVideoDriver();
    vxtest::PreviewNodes nodes;
    // Grass on top, dirt on the sides and below; the plant has its own leaf texture.
    ContentFeatures& stone = const_cast<ContentFeatures&>(nodes.ndef.get(nodes.stone));
    video::ITexture* grass = solid(driver, "grass", kGrass, true);
    video::ITexture* dirt = solid(driver, "dirt", kDirt, true);
    for (int i = 0; i < 6; i++)
        stone.tiles[i].texture = i == 0 ? grass : dirt;
    ContentFeatures& plant = const_cast<ContentFeatures&>(nodes.ndef.get(nodes.plant));
    plant.tiles[0].texture = solid(driver, "leaf", kLeaf, false);

    // A 3 x 1 x 3 floor, a wall of two on its back edge and a plant on the floor.
    std::string records;
    for (int x = 0; x < 3; x++)
        for (int z = 0; z < 3; z++)
            records += "stone," + std::to_string(x) + ",0," + std::to_string(z) + ";";
    records += "stone,0,1,2;stone,1,1,2;plant,2,1,0";
    VxBlueprint bp;
    std::vector<scene::IMeshBuffer*> buffers;
    ASSERT_TRUE(VxPreviewMesher::buildPreviewMesh(vxtest::blueprint(records), nullptr, &nodes.ndef, bp, buffers));

    scene::ISceneManager* smgr = headless.view().getDevice()->getSceneManager()->createNewSceneManager(false);
    smgr->setAmbientLight(video::SColorf(1, 1, 1, 1));
    auto* pivot = new VxPreviewSceneNode(nullptr, smgr);
    scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(pivot, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
    smgr->setActiveCamera(camera);
    auto* mesh = new VxPreviewSceneNode(smgr->getRootSceneNode(), smgr);
    for (scene::IMeshBuffer* b : buffers)
        mesh->addMeshBuffer(b);
    EXPECT_EQ(mesh->getBatches().size(), 3u) << "grass, dirt and leaf: one batch each";

    VxPreviewCamera orbit;
    orbit.fitBox(bp);
    orbit.apply(pivot, camera);
    EXPECT_NEAR(camera->getAbsolutePosition().getLength(), orbit.getDistance(), 0.01);
    EXPECT_GT(camera->getAbsolutePosition().Y, 0) << "the starting orbit looks down on the blueprint";

    e2d::IrrlichtRenderer& renderer = headless.renderer();
    renderer.beginFrame();
    renderer.clear(e2d::Color4F(0.55f, 0.75f, 1.0f, 1.0f));
    smgr->drawAll();
    renderer.endFrame();

    e2d::Image frame = headless.saved(vxtest::keptPicture("preview_" + driverName() + ".png"));
    ASSERT_EQ(frame.getWidth(), 400);

    const video::SColor sky(255, 140, 191, 255);
    int grassPixels = 0, dirtPixels = 0, leafPixels = 0;
    for (int y = 0; y < 300; y++)
        for (int x = 0; x < 400; x++) {
            const e2d::Color4B c = vxtest::pixelFromBottom(frame, x, y);
            grassPixels += close(c, kGrass, 12);
            dirtPixels += close(c, kDirt, 12);
            leafPixels += close(c, kLeaf, 12);
        }
    EXPECT_GT(grassPixels, 3000) << "grass tops";
    EXPECT_GT(dirtPixels, 3000) << "dirt sides";
    EXPECT_GT(leafPixels, 100) << "the plant";
    for (auto corner : {std::pair{2, 2}, std::pair{397, 2}, std::pair{2, 297}, std::pair{397, 297}})
        EXPECT_TRUE(close(vxtest::pixelFromBottom(frame, corner.first, corner.second), sky, 6)) << "background";
    const e2d::Color4B middle = vxtest::pixelFromBottom(frame, 200, 150);
    EXPECT_TRUE(close(middle, kGrass, 12) || close(middle, kDirt, 12)) << "the hut fills the middle";

    mesh->remove();
    mesh->drop();
    pivot->drop();
    smgr->drop();
}

INSTANTIATE_TEST_SUITE_P(Drivers, PreviewRender, vxtest::DriverFrameTest::kDrivers,
                         vxtest::DriverFrameTest::testName);

// The preview scene itself, as the controller draws it: a 4 x 3 x 4 house of stone (a floor
// and walls) with a grass roof and a glass window, over the "preview_bg.png" sky box, from the starting
// orbit and then turned and zoomed in. Kept as pictures/preview_scene_<driver>[_turned].png.
TEST_P(PreviewRender, ThePreviewSceneDrawsItsBlueprintOverItsSkyBox)
{
    irr::IrrlichtDevice* device = headless.view().getDevice();
    vxtest::ViewGameDef gamedef(device);
    const video::SColor bg(255, 30, 40, 70), stoneColour(255, 150, 150, 150), roof(255, 60, 170, 50);
    gamedef.addImage(VxPreviewScene::BACKGROUND, 8, 8, bg);
    gamedef.define("wall", NDT_NORMAL, stoneColour);
    gamedef.define("roof", NDT_NORMAL, roof);
    gamedef.define("window", NDT_GLASSLIKE, video::SColor(255, 170, 210, 240));
    gamedef.finish();

    std::string records;
    for (int x = 0; x < 4; x++)
        for (int z = 0; z < 4; z++) {
            for (int y = 0; y < 2; y++) {
                // A floor, then walls round its edge.
                const bool edge = x == 0 || z == 0 || x == 3 || z == 3;
                if (y == 1 && !edge)
                    continue;
                const bool window = y == 1 && z == 0 && (x == 1 || x == 2);
                records += std::string(window ? "window," : "wall,") + std::to_string(x) + "," + std::to_string(y) +
                           "," + std::to_string(z) + ";";
            }
            records += "roof," + std::to_string(x) + ",2," + std::to_string(z) + ";";
        }
    VxPreviewScene preview(device->getSceneManager(), &gamedef);
    preview.setupPreviewMesh(vxtest::blueprint(records));
    ASSERT_TRUE(preview.getBlueprint().isBuilt());

    auto draw = [&](const std::string& name) {
        e2d::IrrlichtRenderer& renderer = headless.renderer();
        renderer.beginFrame();
        renderer.clear(e2d::Color4F(1, 0, 1, 1));
        preview.drawPreviewScene();
        renderer.endFrame();
        return headless.saved(vxtest::keptPicture(name));
    };
    auto count = [](const e2d::Image& frame, video::SColor want) {
        int n = 0;
        for (int y = 0; y < frame.getHeight(); y++)
            for (int x = 0; x < frame.getWidth(); x++)
                n += close(vxtest::pixelFromBottom(frame, x, y), want, 14);
        return n;
    };

    const e2d::Image start = draw("preview_scene_" + driverName() + ".png");
    const int total = start.getWidth() * start.getHeight();
    const int roofStart = count(start, roof), wallStart = count(start, stoneColour);
    EXPECT_GT(roofStart, total / 50) << "the roof, seen from above";
    EXPECT_GT(wallStart, total / 50) << "the walls";
    EXPECT_GT(count(start, bg), total / 4) << "the sky box around it";
    EXPECT_EQ(count(start, video::SColor(255, 255, 0, 255)), 0) << "the sky box covers the whole frame";
    for (auto corner : {std::pair{2, 2}, std::pair{397, 2}, std::pair{2, 297}, std::pair{397, 297}})
        EXPECT_TRUE(close(vxtest::pixelFromBottom(start, corner.first, corner.second), bg, 14)) << "background";

    // A finger dragged far up (the camera goes below the house) and a pinch: no roof seen,
    // and the house, nearer, fills more of the frame.
    preview.onCameraMove(0, 1000);
    preview.onCameraZoom(12);
    const e2d::Image turned = draw("preview_scene_" + driverName() + "_turned.png");
    EXPECT_LT(count(turned, roof), roofStart / 10) << "the roof is hidden from below";
    EXPECT_LT(count(turned, bg), count(start, bg)) << "nearer, the house covers more of the sky box";
}
