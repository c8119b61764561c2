// The minimap worker on a small synthetic map: the surface colour of each column, relief
// against its northern and western neighbours, pass-through nodes, re-centring, the switches,
// the upload and its coordinates, and the worker's one-request-a-second period on a clock the
// test moves.
#include <chrono>
#include <thread>

#include "ViewFixture.h"
#include "render/Texture.h"
#include "world/MiniMapUpdateThread.h"

using namespace vxtest;
using namespace irr;

namespace {

u32 rgbaWord(video::SColor c)
{
    return 0xFF000000u | (c.getBlue() << 16) | (c.getGreen() << 8) | c.getRed();
}

class MiniMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = makeDevice();
        gamedef = std::make_unique<ViewGameDef>(device);
        stone = gamedef->define("stone", NDT_NORMAL, stoneColour);
        grass = gamedef->define("grass", NDT_NORMAL, grassColour);
        gamedef->finish();
        // The colours the worker reads are made on the main thread first, as the world
        // client does when the content is complete.
        gamedef->tsrc->getTextureId("stone.png");
        gamedef->tsrc->getTextureId("grass.png");
        world = std::make_unique<TestWorld>(*gamedef);
        world->makeBlocks(v3s16(-1, -1, -1), v3s16(0, 0, 0));
        // Stone up to y = 3 over the whole square of x, z in -16..15.
        for (s16 x = -16; x < 16; ++x)
            for (s16 z = -16; z < 16; ++z)
                for (s16 y = -16; y <= 3; ++y)
                    world->set(v3s16(x, y, z), stone);
        minimap = std::make_unique<MiniMapUpdateThread>(gamedef.get());
        minimap->setMap(world->map.get());
        minimap->setPlayerPosition([this] { return player; });
        minimap->setMinimapEnabled([this] { return clientSwitch; });
        minimap->setControllerSwitch([this] { return controllerSwitch; });
        minimap->setColumnPauseMs(0);
    }
    void TearDown() override
    {
        minimap->stop();
        minimap->wait();
        minimap->cleanData();
        minimap.reset();
        world.reset();
        gamedef.reset();
        device->drop();
    }
    // A request for block column (0, 0) handled at once, as the worker would.
    void request(v3s16 blockpos = v3s16(0, 0, 0))
    {
        minimap->addPosReques(blockpos);
        minimap->subThreadStep(blockpos.X, blockpos.Z);
    }
    u32 colour(video::SColor c, int sign = 0) { return MiniMapUpdateThread::getLightColor(rgbaWord(c), sign); }

    const video::SColor stoneColour{255, 120, 120, 120};
    const video::SColor grassColour{255, 40, 200, 60};
    IrrlichtDevice* device = nullptr;
    std::unique_ptr<ViewGameDef> gamedef;
    std::unique_ptr<TestWorld> world;
    // Declared before the worker so that it outlives it.
    ManualMiniMapClock clock;
    std::unique_ptr<MiniMapUpdateThread> minimap;
    v3f player{8 * BS, 8 * BS, 8 * BS};
    bool clientSwitch = true, controllerSwitch = true;
    content_t stone, grass;
};

TEST_F(MiniMapTest, ShadingLightensAndDarkensEachChannelByEighty)
{
    EXPECT_EQ(0xFFFFFFFFu, MiniMapUpdateThread::getLightColor(0x00C8C8C8u, 1)); // 200 -> 255
    EXPECT_EQ(0xFF000000u, MiniMapUpdateThread::getLightColor(0x003C3C3Cu, -1)); // 60 -> 0
    EXPECT_EQ(0xFF10FEAEu, MiniMapUpdateThread::getLightColor(0x0010FEAEu, 0));
    EXPECT_EQ(0xFF60FEFFu, MiniMapUpdateThread::getLightColor(0x0010AEC0u, 1)); // 16+80, 174+80, 192 -> 255
}

TEST_F(MiniMapTest, EachColumnShowsItsSurfaceWithReliefAgainstItsNeighbours)
{
    // A raised column of grass at (5, 4, 5); a pass-through stone alone in column (10, 10).
    world->set(v3s16(5, 4, 5), grass);
    for (s16 y = -16; y <= 3; ++y)
        world->set(v3s16(10, y, 10), CONTENT_AIR);
    world->set(v3s16(10, 2, 10), stone, 0, 0x2);
    // A pass-through grass over stone does not colour its column either.
    world->set(v3s16(12, 4, 12), grass, 0, 0x2);
    request();
    EXPECT_TRUE(minimap->isBuiltOnce());
    EXPECT_EQ(v3s16(8, 8, 8), minimap->getCentre());

    // Flat stone: its colour on every pixel.
    for (int k = 0; k < 4; ++k)
        for (int l = 0; l < 4; ++l)
            EXPECT_EQ(rgbaWord(stoneColour), minimap->pixelAt(1, 1, k, l));
    // The raised column: higher than its northern and western neighbours, so its top row and
    // its western column are lighter; the rest shows the colour itself.
    EXPECT_EQ(colour(grassColour, 1), minimap->pixelAt(5, 5, 2, 0));
    EXPECT_EQ(colour(grassColour, 1), minimap->pixelAt(5, 5, 0, 2));
    EXPECT_EQ(rgbaWord(grassColour), minimap->pixelAt(5, 5, 2, 2));
    // South of it, a column lower than its northern neighbour has a darker top row; east of
    // it, one lower than its western neighbour a darker western column; the corner pixel
    // takes the north-west neighbour when the north is level.
    EXPECT_EQ(colour(stoneColour, -1), minimap->pixelAt(5, 4, 1, 0));
    EXPECT_EQ(colour(stoneColour, -1), minimap->pixelAt(6, 5, 0, 1));
    EXPECT_EQ(colour(stoneColour, -1), minimap->pixelAt(6, 4, 0, 0));
    EXPECT_EQ(rgbaWord(stoneColour), minimap->pixelAt(6, 4, 1, 0));
    // Pass-through nodes never colour the minimap.
    EXPECT_EQ(0u, minimap->pixelAt(10, 10));
    EXPECT_EQ(rgbaWord(stoneColour), minimap->pixelAt(12, 12, 2, 2));
    // Columns no block reaches stay transparent.
    EXPECT_EQ(0u, minimap->pixelAt(40, 40));
}

TEST_F(MiniMapTest, FromInsideTerrainTheSurfaceIsTheNodeBelowTheFirstAir)
{
    player = v3f(8 * BS, 1 * BS, 8 * BS); // inside the stone
    world->set(v3s16(3, 4, 3), grass);
    world->set(v3s16(3, 5, 3), grass);
    request();
    EXPECT_EQ(rgbaWord(grassColour), minimap->pixelAt(3, 3, 2, 2));
    EXPECT_EQ(rgbaWord(stoneColour), minimap->pixelAt(1, 1, 2, 2));
}

TEST_F(MiniMapTest, MovingElevenNodesAwayRebuildsAroundThePlayerAndTenDoesNot)
{
    request();
    player = v3f(18 * BS, 8 * BS, 8 * BS); // 10 nodes
    minimap->addPosReques(v3s16(0, 0, 0));
    EXPECT_EQ(v3s16(8, 8, 8), minimap->getCentre());
    EXPECT_FALSE(minimap->isRebuildPending());
    player = v3f(19 * BS, 8 * BS, 8 * BS); // 11 nodes
    minimap->addPosReques(v3s16(0, 0, 0));
    EXPECT_EQ(v3s16(19, 8, 8), minimap->getCentre());
    EXPECT_TRUE(minimap->isRebuildPending());
    minimap->subThreadStep(0, 0);
    EXPECT_FALSE(minimap->isRebuildPending());
    // Drawn around the new centre.
    EXPECT_EQ(rgbaWord(stoneColour), minimap->pixelAt(1, 1, 2, 2));
}

TEST_F(MiniMapTest, WithTheClientsSwitchOffRequestsAreConsumedAndNothingIsDrawn)
{
    clientSwitch = false;
    request();
    EXPECT_FALSE(minimap->isBuiltOnce());
    EXPECT_FALSE(minimap->isImageDirty());
    EXPECT_EQ(0u, minimap->pixelAt(1, 1));
}

TEST_F(MiniMapTest, TheTextureTakesThePictureOnlyWhileTheControllersSwitchIsOn)
{
    controllerSwitch = false;
    request();
    ASSERT_TRUE(minimap->isImageDirty());
    minimap->getTexPosByWorldPos(v2s32(0, 0));
    EXPECT_FALSE(minimap->texture->isValid());
    EXPECT_TRUE(minimap->isImageDirty());
    controllerSwitch = true;
    // World (x, z) to texture pixels, +z at the top.
    EXPECT_EQ(v2s32(4 * (10 - 8 + 128), 4 * (8 + 128 - 20)), minimap->getTexPosByWorldPos(v2s32(10, 20)));
    EXPECT_TRUE(minimap->texture->isValid());
    EXPECT_EQ(1024, minimap->texture->getPixelsWide());
    EXPECT_FALSE(minimap->isImageDirty());
    // Memory order RGBA: the stone column's red first.
    const std::vector<uint8_t>& px = minimap->texture->getPixels();
    const size_t at = (size_t(4 * (8 + 127 - 1)) * 1024 + 4 * (1 - 8 + 128)) * 4;
    EXPECT_EQ(120, px.at(at));
    EXPECT_EQ(255, px.at(at + 3));
}

TEST_F(MiniMapTest, ABlockColumnIsQueuedOnce)
{
    minimap->addPosReques(v3s16(0, 0, 0));
    minimap->addPosReques(v3s16(0, -1, 0));
    minimap->addPosReques(v3s16(-1, 0, 0));
    EXPECT_EQ(2u, minimap->requestCount());
    EXPECT_GT(minimap->cachedBlockCount(), 0u);
}

bool waitFor(const std::function<bool()>& cond)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!cond()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

TEST_F(MiniMapTest, TheWorkerHandlesOneRequestASecondAndAStopWakesIt)
{
    minimap->setClock(&clock);
    minimap->addPosReques(v3s16(0, 0, 0));
    minimap->addPosReques(v3s16(-1, 0, 0));
    minimap->addPosReques(v3s16(0, 0, -1));
    minimap->start();
    ASSERT_TRUE(waitFor([&] { return minimap->handledCount() == 1 && minimap->sleepingUntil() == 1000; }))
        << minimap->handledCount() << " " << minimap->sleepingUntil() << " " << minimap->columnsDrawn();
    clock.advance(999);
    EXPECT_EQ(1, minimap->handledCount());
    clock.advance(1);
    ASSERT_TRUE(waitFor([&] { return minimap->handledCount() == 2 && minimap->sleepingUntil() == 2000; }));
    EXPECT_EQ(1u, minimap->requestCount());
    // Asleep in the middle of its second: a stop ends it without the clock moving.
    minimap->stop();
    minimap->wait();
    EXPECT_FALSE(minimap->isRunning());
}

TEST_F(MiniMapTest, AStopEndsAFullBuildBetweenBlockColumns)
{
    minimap->setClock(&clock);
    minimap->setColumnPauseMs(10); // on the test's clock, which never moves
    minimap->addPosReques(v3s16(0, 0, 0));
    minimap->start();
    ASSERT_TRUE(waitFor([&] { return minimap->columnsDrawn() == 1; })); // asleep after its first column
    minimap->stop();
    minimap->wait();
    EXPECT_FALSE(minimap->isRunning());
    // The cut build leaves the picture unbuilt.
    EXPECT_FALSE(minimap->isBuiltOnce());
}

} // namespace
