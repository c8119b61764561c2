// Pictures of the world: a 3 x 3-block scene drawn headless on Burnings and checked by its
// pixels (sky above, lit tops and shaded sides, textures), and a ghost node drawn on Mesa's
// OpenGL (Burnings ignores vertex alpha) in front of the sky, beside an opaque node of the
// same kind and texture.
#include <irrlicht.h>

#include "BuildPaths.h"
#include "ClientMap.h"
#include "EngineFixtures.h"
#include "MapBlockMesh.h"
#include "MeshLightState.h"
#include "Settings.h"
#include "Sky.h"
#include "ViewFixture.h"
#include "WorldRender.h"

using namespace vxtest;
using namespace irr;

namespace {

bool near(const e2d::Color4B& c, int r, int g, int b, int tol)
{
    return std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol;
}

class WorldRenderTest : public ::testing::Test {
protected:
    bool open(e2d::GLView::DriverKind kind, int w, int h)
    {
        const std::string reason = HeadlessFrame::unavailableReason(kind);
        if (!reason.empty()) {
            skipReason = reason;
            return false;
        }
        if (!frame.open(kind, w, h, kind == e2d::GLView::DriverKind::OpenGL))
            return false;
        gamedef = std::make_unique<ViewGameDef>(frame.view().getDevice());
        return true;
    }
    void makeMap()
    {
        scene::ISceneManager* smgr = frame.view().getDevice()->getSceneManager();
        map = new ClientMap(gamedef.get(), control, smgr->getRootSceneNode(), smgr, 666);
        map->setDrawHost(&host);
        control.wanted_range = 100;
    }
    void TearDown() override
    {
        render.reset();
        if (map) {
            freeMeshes(*map);
            map->remove();
            map->drop();
        }
        gamedef.reset();
        frame.close();
    }
    void fill(v3s16 from, v3s16 to, content_t c)
    {
        for (s16 z = from.Z; z <= to.Z; ++z)
            for (s16 y = from.Y; y <= to.Y; ++y)
                for (s16 x = from.X; x <= to.X; ++x)
                    map->setNode(v3s16(x, y, z), MapNode(c));
    }
    void blocks(v3s16 from, v3s16 to)
    {
        for (s16 z = from.Z; z <= to.Z; ++z)
            for (s16 y = from.Y; y <= to.Y; ++y)
                for (s16 x = from.X; x <= to.X; ++x) {
                    MapBlock* b = map->createBlock(v3s16(x, y, z));
                    for (u16 k = 0; k < MAP_BLOCK_NODECOUNT; ++k)
                        b->setNodeNoCheck(blockIndexPos(k), MapNode(CONTENT_AIR));
                }
    }
    // Every block meshed as the worker would.
    void meshAll()
    {
        map->recomputeLighting();
        meshAllBlocks(*map, gamedef.get(), &noon);
    }

    HeadlessFrame frame;
    std::string skipReason;
    std::unique_ptr<ViewGameDef> gamedef;
    ClientMap* map = nullptr;
    MapDrawControl control;
    StillDrawHost host;
    NoonLight noon;
    std::unique_ptr<WorldRender> render;
};

TEST_F(WorldRenderTest, AThreeByThreeBlockSceneShowsSkyLitTopsShadedSidesAndTextures)
{
    ASSERT_TRUE(open(e2d::GLView::DriverKind::Burnings, 320, 180));
    const content_t grass = gamedef->define("grass", NDT_NORMAL, video::SColor(255, 60, 170, 50), [](ContentFeatures& f) {
        for (int i = 1; i < 6; ++i)
            f.tiledef[i].name = "dirt.png";
    });
    gamedef->addImage("dirt.png", 16, 16, video::SColor(255, 140, 90, 50));
    // Stone: a checker of two greys, four squares a face.
    const content_t stone = gamedef->define("stone", NDT_NORMAL, video::SColor(255, 0, 0, 0));
    gamedef->addImage("stone.png", 16, 16, [](unsigned x, unsigned y) {
        return ((x / 8 + y / 8) % 2) ? video::SColor(255, 220, 220, 220) : video::SColor(255, 110, 110, 110);
    });
    gamedef->finish();
    makeMap();
    blocks(v3s16(-1, 0, -1), v3s16(1, 0, 1));
    fill(v3s16(-16, 0, -16), v3s16(31, 3, 31), grass);
    fill(v3s16(0, 4, 6), v3s16(15, 8, 15), stone); // a stone platform ahead
    meshAll();

    render = std::make_unique<WorldRender>(frame.view(), *map, &host);
    render->lookAt(v3f(8, 12, -4) * BS, v3f(8, 5, 8) * BS, 1.1f);
    render->frame(0.05f, 0.5f, 1000);
    ASSERT_TRUE(render->save(keptPicture("world_scene_burnings.png")));
    e2d::Image image;
    ASSERT_TRUE(render->grab(image));
    const int w = image.getWidth(), h = image.getHeight();
    EXPECT_GT(map->getLastDrawCalls(), 0u);

    // The top rows: sky, blue over red.
    const int skyPixels = countPixels(image, e2d::Rect(0, float(h - 12), float(w), 12),
                                      [](const e2d::Color4B& c) { return c.b > c.r + 40; });
    EXPECT_GT(skyPixels, w * 12 * 9 / 10);
    // Lit grass tops (factor 1) and the platform's shaded front (factor 0.625), both checker
    // greys of the stone on its lit top.
    auto count = [&](int r, int g, int b) {
        return countPixels(image, e2d::Rect(0, 0, float(w), float(h)),
                           [&](const e2d::Color4B& c) { return near(c, r, g, b, 14); });
    };
    EXPECT_GT(count(60, 170, 50), 1000);       // grass, lit from above
    EXPECT_GT(count(220, 220, 220), 300);      // stone top, light squares
    EXPECT_GT(count(110, 110, 110), 300);      // stone top, dark squares
    EXPECT_GT(count(137, 137, 137), 300);      // stone front, light squares in the shade
    EXPECT_GT(count(68, 68, 68), 300);         // stone front, dark squares in the shade
}

TEST_F(WorldRenderTest, AGhostNodeIsSeeThroughOnOpenGLBesideAnOpaqueOneOfTheSameTexture)
{
    if (!open(e2d::GLView::DriverKind::OpenGL, 320, 180)) {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        FAIL() << "no OpenGL view";
    }
    video::IVideoDriver* driver = frame.view().getVideoDriver();
    // Alpha-tested tiles are drawn in the solid pass, alpha-blended ones in the transparent.
    EXPECT_FALSE(driver->getMaterialRenderer(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF)->isTransparent());
    EXPECT_TRUE(driver->getMaterialRenderer(video::EMT_TRANSPARENT_ALPHA_CHANNEL)->isTransparent());
    EXPECT_TRUE(driver->getMaterialRenderer(video::EMT_TRANSPARENT_VERTEX_ALPHA)->isTransparent());

    noon.scene = false; // unshaded, so that the opaque node shows its texture as it is
    host.lightScene = false;
    const content_t red = gamedef->define("redstone", NDT_NORMAL, video::SColor(255, 200, 40, 40));
    gamedef->finish();
    makeMap();
    blocks(v3s16(0, 0, 0), v3s16(0, 0, 0));
    map->setNode(v3s16(6, 8, 8), MapNode(red));
    map->setNode(v3s16(10, 8, 8), MapNode(red));
    map->setNodeMask(v3s16(10, 8, 8), 0x2); // the ghost, on the right
    meshAll();
    render = std::make_unique<WorldRender>(frame.view(), *map, &host);
    render->lookAt(v3f(8, 8, -4) * BS, v3f(8, 8, 8) * BS, 0.9f);
    render->frame(0.05f, 0.5f, 1000);
    render->frame(0.05f, 0.5f, 1000);
    ASSERT_TRUE(render->save(keptPicture("world_ghost_opengl.png")));
    e2d::Image image;
    ASSERT_TRUE(render->grab(image));
    const int w = image.getWidth(), h = image.getHeight();
    // Find the two nodes on the middle row: opaque red on the left half, the ghost on the right.
    const e2d::Color4B sky = pixelFromBottom(image, w / 2, h - 4);
    const e2d::Color4B opaque = pixelFromBottom(image, w * 4 / 10, h / 2);
    const e2d::Color4B ghost = pixelFromBottom(image, w * 6 / 10, h / 2);
    EXPECT_TRUE(colourNear(opaque, e2d::Color4B(200, 40, 40, 255), 45)) << "the opaque node";
    // The sky shows through the ghost: between the texture and the sky on every channel.
    EXPECT_GT(ghost.g, opaque.g + 40);
    EXPECT_GT(ghost.b, opaque.b + 40);
    EXPECT_LT(ghost.g, sky.g);
    EXPECT_GT(ghost.r, sky.r);
}

// The sky seen level along +Z, with nothing else in view: each row has the colour of the box
// wall it looks at, the upper band from the horizon colour at the horizon towards the sky
// colour at 45 degrees, the lower band from the horizon towards three quarters of it; the
// same when the colours change (a dawn after noon). Rows are checked away from the frame's
// edges and from the horizon row itself.
void expectSkyRamps(HeadlessFrame& frame, ClientMap& map, StillDrawHost& host, std::unique_ptr<WorldRender>& render,
                    e2d::GLView::DriverKind kind)
{
    const int w = 320, h = 180;
    const float fovY = 1.0f;
    render = std::make_unique<WorldRender>(frame.view(), map, &host);
    render->lookAt(v3f(0, 40, 0) * BS, v3f(0, 40, 1) * BS, fovY);
    for (const float timeOfDay : {0.5f, 0.25f}) {
        render->frame(0.05f, timeOfDay, 1000);
        render->frame(0.05f, timeOfDay, 1000);
        e2d::Image image;
        ASSERT_TRUE(render->grab(image));
        ASSERT_EQ(w, image.getWidth());
        const video::SColor top = render->sky()->getSkyColor(), horizon = render->sky()->getBgColor();
        const video::SColor below(255, horizon.getRed() * 3 / 4, horizon.getGreen() * 3 / 4,
                                  horizon.getBlue() * 3 / 4);
        for (int row = 8; row < h - 8; row += 6) {
            const float up = (float(h) / 2 - (float(row) + 0.5f)) / (float(h) / 2) * std::tan(fovY / 2);
            if (std::fabs(up) < 0.02f)
                continue;
            const video::SColor want =
                up > 0 ? top.getInterpolated(horizon, up) : horizon.getInterpolated(below, 1 + up);
            const e2d::Color4B got = image.getPixel(w / 2, row);
            EXPECT_TRUE(colourNear(got, e2d::Color4B(want.getRed(), want.getGreen(), want.getBlue(), 255), 3))
                << (kind == e2d::GLView::DriverKind::OpenGL ? "OpenGL" : "Burnings") << " at " << timeOfDay
                << ", row " << row << " from the top";
        }
    }
}

TEST_F(WorldRenderTest, TheSkyShowsItsColourRampsOnBurnings)
{
    ASSERT_TRUE(open(e2d::GLView::DriverKind::Burnings, 320, 180));
    gamedef->finish();
    makeMap();
    expectSkyRamps(frame, *map, host, render, e2d::GLView::DriverKind::Burnings);
}

TEST_F(WorldRenderTest, TheSkyShowsItsColourRampsOnOpenGL)
{
    if (!open(e2d::GLView::DriverKind::OpenGL, 320, 180)) {
        if (!skipReason.empty())
            GTEST_SKIP() << skipReason;
        FAIL() << "no OpenGL view";
    }
    gamedef->finish();
    makeMap();
    expectSkyRamps(frame, *map, host, render, e2d::GLView::DriverKind::OpenGL);
}

} // namespace
