// Map drawing: the draw list with its lazy mesh requests and releases, drawing by material,
// the map-render and light-scene switches, the pass time limit, and the clouds switch.
#include <irrlicht.h>

#include "ClientMap.h"
#include "Clouds.h"
#include "LogCapture.h"
#include "MapBlockMesh.h"
#include "Settings.h"
#include "ViewFixture.h"
#include "WorldRender.h"

using namespace vxtest;
using namespace irr;

namespace {

// The world client's side of the drawing, recorded; a queued build marks the block as the
// world client does.
struct DrawHost : IMapDrawHost {
    Map* map = nullptr;
    std::vector<v3s16> builds;
    std::vector<v3s16> rebuilds;
    bool mapRender = true, lightScene = false, clouds = true, mapUpdate = true;
    int crack = -1;
    u32 ratio = 1000;
    float time = 0;
    void addUpdateMeshTaskWithEdge(v3s16 p, bool, bool) override
    {
        builds.push_back(p);
        if (MapBlock* b = map->getBlockNoCreateNoEx(p); b && mapUpdate)
            b->mesh_state = MESHSTATE_BUILD_QUEUED;
    }
    void addBlockForUpdateMesh(v3s16 p) override { rebuilds.push_back(p); }
    float getAnimationTime() override { return time; }
    int getCrackLevel() override { return crack; }
    u32 getDayNightRatio() override { return ratio; }
    bool getMapRenderOnOff() override { return mapRender; }
    bool getShowLightSceneOnOff() override { return lightScene; }
    bool getCloudsRenderOnOff() override { return clouds; }
    bool getSkyRenderOnOff() override { return true; }
    size_t buildsOf(v3s16 p) const { return size_t(std::count(builds.begin(), builds.end(), p)); }
};

void deleteMesh(MapBlockMesh* mesh)
{
    delete mesh;
}

class ClientMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_mapBlockMeshReleaser = deleteMesh;
        device = makeDevice();
        gamedef = std::make_unique<ViewGameDef>(device);
        stone = gamedef->define("stone", NDT_NORMAL);
        gamedef->finish();
        smgr = device->getSceneManager();
        map = new ClientMap(gamedef.get(), control, smgr->getRootSceneNode(), smgr, 666);
        host.map = map;
        map->setDrawHost(&host);
        map->setMeshReleaseHandler([this](v3s16 p) { released.push_back(p); });
        control.wanted_range = 100;
        control.wanted_max_blocks = 0;
    }
    void TearDown() override
    {
        map->remove();
        map->drop();
        gamedef.reset();
        device->drop();
        g_mapBlockMeshReleaser = nullptr;
    }
    // A block of air with one stone, at a block position.
    MapBlock* block(v3s16 p)
    {
        MapBlock* b = map->createBlock(p);
        for (s16 k = 0; k < MAP_BLOCK_NODECOUNT; ++k)
            b->setNodeNoCheck(blockIndexPos(u16(k)), MapNode(CONTENT_AIR, 0xFF));
        b->setNodeNoCheck(v3s16(8, 8, 8), MapNode(stone));
        return b;
    }
    // Gives the block a real mesh, built from its own nodes.
    void mesh(MapBlock* b)
    {
        meshBlock(*map, gamedef.get(), cache, b);
        b->mesh_state = MESHSTATE_IDLE;
    }
    // The camera at the centre of block (0, 0, 0) looking toward +Z.
    void look(v3f dir = v3f(0, 0, 1)) { map->updateCamera(v3f(80, 80, 80), dir, 1.0f, v3s16(0, 0, 0)); }

    IrrlichtDevice* device = nullptr;
    std::unique_ptr<ViewGameDef> gamedef;
    scene::ISceneManager* smgr = nullptr;
    ClientMap* map = nullptr;
    MapDrawControl control;
    DrawHost host;
    MapBlock18Cache cache;
    std::vector<v3s16> released;
    content_t stone;
};

TEST_F(ClientMapTest, BlocksInSightWithoutAMeshAreAskedForOnceAndEmptyOnesNever)
{
    block(v3s16(0, 0, 2));                      // ahead
    block(v3s16(0, 0, -3));                     // behind
    MapBlock* empty = block(v3s16(1, 0, 2));   // ahead, built before to nothing
    empty->mesh_empty = true;
    look();
    map->updateDrawList(device->getVideoDriver());
    EXPECT_EQ(1u, host.buildsOf(v3s16(0, 0, 2)));
    EXPECT_EQ(0u, host.buildsOf(v3s16(0, 0, -3)));
    EXPECT_EQ(0u, host.buildsOf(v3s16(1, 0, 2)));
    EXPECT_EQ(0u, map->getDrawListSize());
    // Queued (state 2): not asked for again while it waits.
    map->updateDrawList(device->getVideoDriver());
    EXPECT_EQ(1u, host.buildsOf(v3s16(0, 0, 2)));
    // A queue that drops the request (map updates off) leaves the block to be asked again.
    host.mapUpdate = false;
    block(v3s16(0, 1, 2));
    map->updateDrawList(device->getVideoDriver());
    map->updateDrawList(device->getVideoDriver());
    EXPECT_EQ(2u, host.buildsOf(v3s16(0, 1, 2)));
}

TEST_F(ClientMapTest, TheDrawListHoldsMeshedBlocksInSightByReferenceAndNewDataIsRebuiltWhileDrawn)
{
    MapBlock* ahead = block(v3s16(0, 0, 2));
    mesh(ahead);
    look();
    map->updateDrawList(device->getVideoDriver());
    EXPECT_TRUE(map->isOnDrawList(v3s16(0, 0, 2)));
    EXPECT_EQ(1, ahead->refGet());
    EXPECT_EQ(1u, control.blocks_drawn);
    EXPECT_EQ(1u, control.blocks_would_have_drawn);
    EXPECT_NEAR(32.0f, control.farthest_drawn, 0.5f);
    // New data: a rebuild is asked for and the old mesh is drawn meanwhile.
    ahead->mesh_state = MESHSTATE_NEW_DATA;
    map->updateDrawList(device->getVideoDriver());
    EXPECT_EQ(1u, host.buildsOf(v3s16(0, 0, 2)));
    EXPECT_EQ(MESHSTATE_BUILD_QUEUED, ahead->mesh_state.load());
    EXPECT_TRUE(map->isOnDrawList(v3s16(0, 0, 2)));
    EXPECT_EQ(1, ahead->refGet());
}

TEST_F(ClientMapTest, TurningAwayReleasesTheMeshAfterItsTimeAndTurningBackAsksForANewOne)
{
    MapBlock* ahead = block(v3s16(0, 0, 2));
    mesh(ahead);
    look();
    map->updateDrawList(device->getVideoDriver());
    look(v3f(0, 0, -1));
    map->updateDrawList(device->getVideoDriver());
    EXPECT_FALSE(map->isOnDrawList(v3s16(0, 0, 2)));
    EXPECT_EQ(0, ahead->refGet());
    EXPECT_TRUE(released.empty()); // just used
    ahead->incrementUsageTimer(5.5f); // the unloading pass ages it
    map->updateDrawList(device->getVideoDriver());
    ASSERT_EQ(std::vector<v3s16>{v3s16(0, 0, 2)}, released);
    EXPECT_EQ(MESHSTATE_RELEASE_QUEUED, ahead->mesh_state.load());
    // The world client releases it; looking back asks for a new one.
    delete ahead->mesh;
    ahead->mesh = nullptr;
    ahead->mesh_state = MESHSTATE_IDLE;
    look();
    map->updateDrawList(device->getVideoDriver());
    EXPECT_EQ(1u, host.buildsOf(v3s16(0, 0, 2)));
}

TEST_F(ClientMapTest, WithTheMapRenderSwitchOffMeshesAreStillAnimatedButNothingIsDrawn)
{
    MapBlock* ahead = block(v3s16(0, 0, 2));
    mesh(ahead);
    look();
    map->updateDrawList(device->getVideoDriver());
    host.mapRender = false;
    ahead->mesh->m_animation_force_timer = 0;
    map->renderMap(device->getVideoDriver(), scene::ESNRP_SOLID);
    EXPECT_EQ(0u, map->getLastDrawCalls());
    EXPECT_NE(0, ahead->mesh->m_animation_force_timer); // animate() set it
    host.mapRender = true;
    map->renderMap(device->getVideoDriver(), scene::ESNRP_SOLID);
    EXPECT_EQ(1u, map->getLastDrawCalls());
    EXPECT_EQ(1u, map->getLastListCount());
}

TEST_F(ClientMapTest, TogglingTheLightSceneMakesEveryDrawnBlockOutOfDate)
{
    MapBlock* a = block(v3s16(0, 0, 2));
    MapBlock* b = block(v3s16(1, 0, 2));
    mesh(a);
    mesh(b);
    look();
    map->updateDrawList(device->getVideoDriver());
    map->renderMap(device->getVideoDriver(), scene::ESNRP_SOLID);
    EXPECT_TRUE(host.rebuilds.empty());
    host.lightScene = true;
    map->renderMap(device->getVideoDriver(), scene::ESNRP_SOLID);
    EXPECT_EQ(2u, host.rebuilds.size());
    // A block already waiting for a build is not asked for again.
    host.rebuilds.clear();
    a->mesh_state = MESHSTATE_BUILD_QUEUED;
    host.lightScene = false;
    map->renderMap(device->getVideoDriver(), scene::ESNRP_SOLID);
    EXPECT_EQ(std::vector<v3s16>{v3s16(1, 0, 2)}, host.rebuilds);
}

TEST_F(ClientMapTest, BuffersAreGroupedByTheirWholeMaterial)
{
    video::ITexture* t = gamedef->tsrc->getTexture("stone.png");
    scene::SMeshBuffer solid, ref, sameAsRef, culled;
    for (scene::SMeshBuffer* b : {&solid, &ref, &sameAsRef, &culled})
        b->Material.setTexture(0, t);
    solid.Material.MaterialType = video::EMT_SOLID;
    ref.Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    sameAsRef.Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    culled.Material.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF;
    culled.Material.BackfaceCulling = false;
    MeshBufListList lists;
    for (scene::SMeshBuffer* b : {&solid, &ref, &sameAsRef, &culled})
        lists.add(b);
    // Same texture and culling but another type: a list of its own, drawn with its own type.
    ASSERT_EQ(3u, lists.lists.size());
    EXPECT_EQ(video::EMT_SOLID, lists.lists[0].m.MaterialType);
    EXPECT_EQ(2u, lists.lists[1].bufs.size());
    EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, lists.lists[1].m.MaterialType);
    EXPECT_FALSE(lists.lists[2].m.BackfaceCulling);
}

TEST_F(ClientMapTest, APassThatTakesAgesGivesUp)
{
    // Sixty blocks, each with its own texture: sixty material lists.
    for (int i = 0; i < 60; ++i) {
        const std::string name = "tile" + std::to_string(i);
        const content_t c = gamedef->define(name, NDT_NORMAL);
        gamedef->finish();
        MapBlock* b = block(v3s16(s16(i % 10 - 5), s16(i / 10 - 3), 3));
        b->setNodeNoCheck(v3s16(8, 8, 8), MapNode(c));
        mesh(b);
    }
    map->updateCamera(v3f(80, 80, 80), v3f(0, 0, 1), 3.0f, v3s16(0, 0, 0));
    control.range_all = true;
    map->updateDrawList(device->getVideoDriver());
    ASSERT_EQ(60u, map->getDrawListSize());
    // Five seconds pass with every look at the clock.
    double now = 0;
    map->setClock([&] { return now += 5.0; });
    LogCapture log;
    map->renderMap(device->getVideoDriver(), scene::ESNRP_SOLID);
    EXPECT_EQ(51u, map->getLastListCount());
    EXPECT_TRUE(log.contains("ClientMap::renderMap(): Rendering takes ages, returning."));
}

TEST_F(ClientMapTest, CloudsAreDrawnOnlyWhileTheirSwitchIsOn)
{
    Clouds* clouds = new Clouds(smgr->getRootSceneNode(), smgr, -1, 7, 100);
    clouds->setSwitches(&host);
    smgr->addCameraSceneNode(nullptr, v3f(0, 0, 0), v3f(0, 0, 1));
    host.clouds = false;
    smgr->drawAll();
    EXPECT_EQ(0, clouds->renderCount());
    host.clouds = true;
    smgr->drawAll();
    EXPECT_EQ(1, clouds->renderCount());
    EXPECT_FLOAT_EQ(100 * BS, clouds->getCloudHeight());
    clouds->remove();
    clouds->drop();
}

} // namespace
