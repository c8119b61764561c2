// Cube faces: the face rule between two nodes, the faces of blocks, the light floor and the
// block copy the faces are made from.
#include "CubeFaces.h"
#include "MeshLight.h"
#include "ViewFixture.h"

using namespace vxtest;
using namespace irr;

namespace {

class CubeFacesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = makeDevice();
        gamedef = std::make_unique<ViewGameDef>(device);
        stone = gamedef->define("stone", NDT_NORMAL, video::SColor(255, 120, 120, 120));
        stone2 = gamedef->define("cobble", NDT_NORMAL);
        glassy = gamedef->define("ice", NDT_NORMAL, video::SColor(255, 200, 200, 255),
                                 [](ContentFeatures& f) { f.alpha = 128; });
        glassy2 = gamedef->define("crystal", NDT_NORMAL, video::SColor(255, 255, 200, 255),
                                  [](ContentFeatures& f) { f.alpha = 128; });
        water = gamedef->define("water", NDT_LIQUID, video::SColor(255, 0, 0, 255), [](ContentFeatures& f) {
            f.liquid_type = LIQUID_SOURCE;
            f.liquid_alternative_flowing = "water_flowing";
            f.liquid_alternative_source = "water";
            f.alpha = 160;
        });
        flowing = gamedef->define("water_flowing", NDT_FLOWINGLIQUID, video::SColor(255, 0, 0, 255),
                                  [](ContentFeatures& f) {
                                      f.liquid_type = LIQUID_FLOWING;
                                      f.liquid_alternative_flowing = "water_flowing";
                                      f.liquid_alternative_source = "water";
                                  });
        torch = gamedef->define("torch", NDT_TORCHLIKE);
        gamedef->finish();
        world = std::make_unique<TestWorld>(*gamedef);
    }
    void TearDown() override
    {
        world.reset();
        gamedef.reset();
        device->drop();
    }
    MeshCollector faces(v3s16 blockpos = v3s16(0, 0, 0), bool smooth = true)
    {
        auto data = world->makeData(blockpos, cache, smooth);
        MeshCollector collector;
        collectCubeFaces(data.get(), collector);
        return collector;
    }
    u32 tileOf(content_t c) { return gamedef->ndef.get(c).tiles[0].texture_id; }

    IrrlichtDevice* device = nullptr;
    std::unique_ptr<ViewGameDef> gamedef;
    std::unique_ptr<TestWorld> world;
    MapBlock18Cache cache;
    content_t stone, stone2, glassy, glassy2, water, flowing, torch;
};

TEST_F(CubeFacesTest, TheFaceRuleBetweenTwoNodes)
{
    struct Case {
        const char* what;
        content_t a;
        u8 maskA;
        content_t b;
        u8 maskB;
        u8 kind;
        bool fromA;
        bool equivalent;
    };
    const Case cases[] = {
        {"solid over air: A shows it", stone, 0, CONTENT_AIR, 0, 1, true, false},
        {"air over solid: B shows it", CONTENT_AIR, 0, stone, 0, 1, false, false},
        {"pass-through stone beside stone: only the stone", stone, 0x2, stone, 0, 1, false, false},
        {"stone beside pass-through stone", stone, 0, stone, 0x2, 1, true, false},
        {"two pass-through nodes: nothing", stone, 0x2, stone2, 0x2, 0, false, false},
        {"two opaque cubes of different kinds: nothing", stone, 0, stone2, 0, 0, false, false},
        {"see-through cube beside an opaque one: the opaque one", glassy, 0, stone, 0, 1, false, true},
        {"opaque cube beside a see-through one", stone, 0, glassy, 0, 1, true, true},
        {"two see-through cubes of different kinds: both", glassy, 0, glassy2, 0, 2, true, true},
        {"two see-through cubes of one kind: nothing", glassy, 0, glassy, 0, 0, false, false},
        {"a liquid and its flowing form: nothing", water, 0, flowing, 0, 0, false, false},
        {"liquid over air", water, 0, CONTENT_AIR, 0, 1, true, false},
        {"toward unloaded space: nothing", stone, 0, CONTENT_IGNORE, 0, 0, false, false},
        {"two special nodes: nothing", torch, 0, CONTENT_AIR, 0, 0, false, false},
        {"solid beside a special node", stone, 0, torch, 0, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FaceChoice f = chooseFace(MapNode(c.a), c.maskA, MapNode(c.b), c.maskB, &gamedef->ndef);
        EXPECT_EQ(c.kind, f.kind);
        if (c.kind != 0) {
            EXPECT_EQ(c.fromA, f.fromA);
            EXPECT_EQ(c.equivalent, f.equivalent);
        }
    }
}

TEST_F(CubeFacesTest, ABlockMakesOneFacePerVisibleSideAndNoneTowardUnloadedSpace)
{
    world->makeBlocks(v3s16(0, 0, 0), v3s16(0, 0, 0));
    world->set(v3s16(8, 8, 8), stone);
    EXPECT_EQ(6u, faces().quadCount());
    // Neighbours share a face that is not drawn.
    world->set(v3s16(9, 8, 8), stone);
    EXPECT_EQ(10u, faces().quadCount());

    // On the block's edges, faces toward missing blocks are not made (they read ignore).
    world->set(v3s16(8, 8, 8), CONTENT_AIR);
    world->set(v3s16(9, 8, 8), CONTENT_AIR);
    world->set(v3s16(15, 8, 8), stone); // +X side: the border is ignore
    EXPECT_EQ(5u, faces().quadCount());
    world->makeBlocks(v3s16(1, 0, 0), v3s16(1, 0, 0));
    EXPECT_EQ(6u, faces().quadCount());
}

TEST_F(CubeFacesTest, PassThroughAndSeeThroughCubesShowTheFacesTheRuleGives)
{
    world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
    // A pass-through stone inside stone: the ordinary stones around show their faces toward
    // it, the pass-through stone shows none.
    for (s16 z = 4; z <= 6; ++z)
        for (s16 y = 4; y <= 6; ++y)
            for (s16 x = 4; x <= 6; ++x)
                world->set(v3s16(x, y, z), stone);
    world->set(v3s16(5, 5, 5), stone, 0, 0x2);
    MeshCollector c = faces();
    // 9 x 6 outer faces, and 6 inner faces around the ghost.
    EXPECT_EQ(9u * 6u + 6u, c.quadCount());

    // Two different see-through cubes side by side show both faces, also at the first
    // position of a row (the face between x = 0 and 1 is made at x = 0; the -X face of the
    // node at x = 0 belongs to the block below).
    world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
    world->set(v3s16(0, 3, 3), glassy);
    world->set(v3s16(1, 3, 3), glassy2);
    c = faces();
    EXPECT_EQ(5u, quadsWithTile(c, tileOf(glassy)));
    EXPECT_EQ(6u, quadsWithTile(c, tileOf(glassy2)));
    // ... and two of one kind show only their outside.
    world->set(v3s16(1, 3, 3), glassy);
    EXPECT_EQ(9u, faces().quadCount());
}

TEST_F(CubeFacesTest, EvenACompletelyDarkCaveIsLitAtLeastSixteen)
{
    world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
    for (s16 z = -2; z <= 18; ++z)
        for (s16 y = -2; y <= 18; ++y)
            for (s16 x = -2; x <= 18; ++x)
                world->set(v3s16(x, y, z), stone);
    for (s16 x = 5; x <= 9; ++x)
        world->set(v3s16(x, 8, 8), CONTENT_AIR);
    world->lightAll(0, 0);
    for (bool smooth : {true, false}) {
        SCOPED_TRACE(smooth ? "smooth" : "flat");
        MeshCollector c = faces(v3s16(0, 0, 0), smooth);
        ASSERT_EQ(5u * 4u + 2u, c.quadCount());
        for (const video::S3DVertex& v : allVertices(c)) {
            EXPECT_EQ(16u, v.Color.getRed());   // day light
            EXPECT_EQ(16u, v.Color.getGreen()); // night light
        }
    }
    EXPECT_EQ(16, getInteriorLight(MapNode(CONTENT_AIR, 0), -4, &gamedef->ndef) & 0xFF);
    EXPECT_EQ(16 << 8, getFaceLight(MapNode(stone), MapNode(CONTENT_AIR, 0), v3s16(0, 1, 0), &gamedef->ndef) & 0xFF00);
}

TEST_F(CubeFacesTest, SunlitFacesAreFullyBrightAndCornersInNooksDarker)
{
    world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
    world->set(v3s16(4, 4, 4), stone);
    MeshCollector c = faces();
    for (const video::S3DVertex& v : allVertices(c))
        EXPECT_EQ(255u, v.Color.getRed());
    // A floor with a wall: the floor's corners along the wall are more than half enclosed.
    for (s16 x = 2; x <= 6; ++x)
        for (s16 z = 2; z <= 6; ++z)
            world->set(v3s16(x, 4, z), stone);
    for (s16 x = 2; x <= 6; ++x) {
        world->set(v3s16(x, 5, 6), stone);
        world->set(v3s16(x, 6, 6), stone);
    }
    bool darker = false;
    for (const video::S3DVertex& v : allVertices(faces()))
        darker = darker || v.Color.getRed() < 255;
    EXPECT_TRUE(darker);
}

TEST_F(CubeFacesTest, AFacedirNodeTurnsItsTilesWithIt)
{
    const content_t box = gamedef->define("crate", NDT_NORMAL, video::SColor(255, 1, 1, 1), [](ContentFeatures& f) {
        f.param_type_2 = CPT2_FACEDIR;
        const char* names[6] = {"crate_top.png", "crate_bottom.png", "crate_right.png",
                                "crate_left.png", "crate_back.png", "crate_front.png"};
        for (int i = 0; i < 6; ++i)
            f.tiledef[i].name = names[i];
    });
    for (const char* n : {"crate_top.png", "crate_bottom.png", "crate_right.png", "crate_left.png",
                          "crate_back.png", "crate_front.png"})
        gamedef->addImage(n, 4, 4, video::SColor(255, 9, 9, 9));
    gamedef->finish();
    world->makeBlocks(v3s16(0, 0, 0), v3s16(0, 0, 0));
    auto data = world->makeData(v3s16(0, 0, 0), cache);
    const TileSpec* tiles = gamedef->ndef.get(box).tiles;
    // Unturned, the +X face shows the right tile; turned once about the vertical axis it shows
    // the back tile, and the top stays on top.
    EXPECT_EQ(tiles[2].texture_id, getNodeTile(MapNode(box, 0, 0), v3s16(1, 1, 1), v3s16(1, 0, 0), data.get()).texture_id);
    EXPECT_EQ(tiles[4].texture_id, getNodeTile(MapNode(box, 0, 1), v3s16(1, 1, 1), v3s16(1, 0, 0), data.get()).texture_id);
    EXPECT_EQ(tiles[0].texture_id, getNodeTile(MapNode(box, 0, 1), v3s16(1, 1, 1), v3s16(0, 1, 0), data.get()).texture_id);
    // The crack flag marks the tiles of the node being dug.
    data->setCrack(2, v3s16(1, 1, 1));
    EXPECT_TRUE(getNodeTile(MapNode(box), v3s16(1, 1, 1), v3s16(0, 1, 0), data.get()).material_flags &
                MATERIAL_FLAG_CRACK);
    EXPECT_FALSE(getNodeTile(MapNode(box), v3s16(2, 1, 1), v3s16(0, 1, 0), data.get()).material_flags &
                 MATERIAL_FLAG_CRACK);
}

TEST_F(CubeFacesTest, TheBlockCopyHoldsTheBlockItsBorderAndTheirMasks)
{
    world->makeBlocks(v3s16(0, 0, 0), v3s16(1, 0, 0));
    world->set(v3s16(16, 3, 4), stone, 0, 0x2); // the +X neighbour's first column
    world->set(v3s16(3, 3, 3), stone, 0, 0x5);
    auto data = world->makeData(v3s16(0, 0, 0), cache);
    EXPECT_EQ(stone, data->getNode(v3s16(16, 3, 4)).getContent());
    EXPECT_EQ(0x2, data->getNodeMask(v3s16(16, 3, 4)));
    EXPECT_EQ(0x5, data->getNodeMask(v3s16(3, 3, 3)));
    // Outside the border, and where no block is loaded: ignore and mask 0.
    EXPECT_EQ(CONTENT_IGNORE, data->getNode(v3s16(17, 3, 4)).getContent());
    EXPECT_EQ(CONTENT_IGNORE, data->getNode(v3s16(-1, 3, 4)).getContent());
    EXPECT_EQ(0, data->getNodeMask(v3s16(-1, 3, 4)));
    EXPECT_EQ(0, data->getNodeMask(v3s16(17, 3, 4)));
    EXPECT_EQ(MapBlock18Cache::index(v3s16(16, 16, 16)), MapBlock18Cache::kCount - 1);
    EXPECT_EQ(0, MapBlock18Cache::index(v3s16(-1, -1, -1)));
    // All air and unloaded border: a block that makes no mesh.
    world->set(v3s16(16, 3, 4), CONTENT_AIR);
    world->set(v3s16(3, 3, 3), CONTENT_AIR);
    world->makeData(v3s16(0, 0, 0), cache);
    EXPECT_TRUE(cache.isAllAirOrIgnore());
}

} // namespace
