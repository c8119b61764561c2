// Day and night light banks on small worlds: sunlight from above, light sources, and the
// node addition and removal paths.
#include <gtest/gtest.h>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Map.h"
#include "WorldGen.h"

using vxtest::WorldGen;

namespace {

// One block of stone up to y = 7 with a closed cave at y 3..5, x and z 4..12, under open sky.
struct CaveWorld {
    // The map is given the addresses of both managers, so it is declared after them: members are
    // built in this order and destroyed in reverse, which ends the map before the managers it
    // points to.
    CItemDefManager idef;
    CNodeDefManager ndef;
    Map map{nullptr, &ndef, &idef};

    CaveWorld()
    {
        WorldGen::registerNodes(ndef);
        MapBlock* b = map.createBlock(v3s16(0, 0, 0));
        for (s16 z = 0; z < 16; ++z)
            for (s16 y = 0; y < 16; ++y)
                for (s16 x = 0; x < 16; ++x) {
                    bool cave = y >= 3 && y <= 5 && x >= 4 && x <= 12 && z >= 4 && z <= 12;
                    // The roof is two stones thick, y 6 and 7, so a test can take one away and
                    // still have a closed cave. The whole shape is laid down first and lit once by
                    // recomputeLighting after the loops.
                    b->setNodeNoCheck(v3s16(x, y, z), MapNode(y <= 7 && !cave ? WorldGen::STONE : CONTENT_AIR));
                }
        map.recomputeLighting();
    }
    u8 day(v3s16 p) const { return map.getNode(p).getLight(LIGHTBANK_DAY, &ndef); }
    u8 night(v3s16 p) const { return map.getNode(p).getLight(LIGHTBANK_NIGHT, &ndef); }
    void remove(v3s16 p)
    {
        std::map<v3s16, MapBlock*> modified;
        map.removeNodeAndUpdate(p, modified);
    }
    void add(v3s16 p, content_t c)
    {
        std::map<v3s16, MapBlock*> modified;
        map.addNodeAndUpdate(p, MapNode(c), modified);
    }
    // Every cave node dark in both banks.
    bool caveDark() const
    {
        // These bounds have to match the cave carved in the constructor. One lit node in either
        // bank is enough to fail.
        for (s16 z = 4; z <= 12; ++z)
            for (s16 y = 3; y <= 5; ++y)
                for (s16 x = 4; x <= 12; ++x)
                    if (day(v3s16(x, y, z)) != 0 || night(v3s16(x, y, z)) != 0)
                        return false;
        return true;
    }
};

} // namespace

TEST(Lighting, OpenSkyIsSunlitAndTheClosedCaveDark)
{
    CaveWorld w;
    EXPECT_EQ(w.day(v3s16(8, 8, 8)), LIGHT_SUN);
    EXPECT_EQ(w.day(v3s16(0, 15, 15)), LIGHT_SUN);
    EXPECT_EQ(w.night(v3s16(8, 8, 8)), 0);
    EXPECT_TRUE(w.caveDark());
}

TEST(Lighting, RemovalOpensAShaftOfSunlight)
{
    CaveWorld w;
    w.remove(v3s16(8, 7, 8));
    EXPECT_EQ(w.day(v3s16(8, 7, 8)), LIGHT_SUN);
    EXPECT_TRUE(w.caveDark()) << "one stone still closes the cave";

    w.remove(v3s16(8, 6, 8));
    // Straight down, sunlight loses nothing, so all five nodes from the roof to the cave floor
    // hold the full value.
    for (s16 y = 3; y <= 7; ++y)
        EXPECT_EQ(w.day(v3s16(8, y, 8)), LIGHT_SUN) << "y " << y;
    // Beside the shaft the light falls off by one per node.
    EXPECT_EQ(w.day(v3s16(9, 3, 8)), 14);
    EXPECT_EQ(w.day(v3s16(12, 3, 8)), 11);
    // Four steps along x and four along z from the shaft: 15 - 8 = 7. The far corner at y 5 gives
    // the same 7, because the shaft node at that height is a full source itself and the height
    // costs nothing.
    EXPECT_EQ(w.day(v3s16(12, 3, 12)), 7);
    EXPECT_EQ(w.day(v3s16(4, 5, 4)), 7);
    EXPECT_EQ(w.night(v3s16(8, 3, 8)), 0) << "sunlight stays out of the night bank";

    // Closing the shaft again takes all that light away.
    w.add(v3s16(8, 7, 8), WorldGen::STONE);
    EXPECT_TRUE(w.caveDark());
    // This node is still air, between the new stone and the cave, and caveDark does not reach up
    // to it. It has to lose its sunlight as well.
    EXPECT_EQ(w.day(v3s16(8, 6, 8)), 0);
}

TEST(Lighting, ALightSourceLightsBothBanksAndTakesItsLightAlong)
{
    CaveWorld w;
    w.add(v3s16(6, 3, 6), WorldGen::TORCH);
    EXPECT_EQ(w.night(v3s16(6, 3, 6)), 13);
    EXPECT_EQ(w.map.getNode(v3s16(6, 3, 6)).getLightRaw(LIGHTBANK_NIGHT, &w.ndef), 13) << "kept in param1 for the mesher";
    EXPECT_EQ(w.night(v3s16(7, 3, 6)), 12);
    EXPECT_EQ(w.day(v3s16(7, 3, 6)), 12);
    // Four steps along x and two up make the six that are taken off the torch's 13.
    EXPECT_EQ(w.night(v3s16(10, 5, 6)), 13 - 6);

    w.remove(v3s16(6, 3, 6));
    EXPECT_TRUE(w.caveDark());
}

TEST(Lighting, SourcesBrighterThanTheMaximumGiveNoSunlight)
{
    // The server may define any light_source; above LIGHT_MAX it is still not the sky.
    for (u8 source : {u8(15), u8(200)}) {
        CaveWorld w;
        // Starting from a copy of the torch keeps its other properties, so the brightness is the
        // one thing that differs.
        ContentFeatures lamp = w.ndef.get(WorldGen::TORCH);
        lamp.light_source = source;
        const content_t id = w.ndef.set("test:lamp", lamp);
        // The lamp sits in the top layer of the closed cave, which leaves two air nodes straight
        // below it. Light treated as sunlight would reach both undimmed; light from a source drops
        // by one at each.
        w.add(v3s16(6, 5, 6), id);
        EXPECT_EQ(w.day(v3s16(6, 5, 6)), LIGHT_MAX) << int(source);
        EXPECT_EQ(w.day(v3s16(6, 4, 6)), LIGHT_MAX - 1) << int(source);
        EXPECT_EQ(w.day(v3s16(6, 3, 6)), LIGHT_MAX - 2) << "no shaft below the lamp, source " << int(source);
        EXPECT_EQ(w.night(v3s16(6, 3, 6)), LIGHT_MAX - 2) << int(source);
    }
}

TEST(Lighting, SunlightPassesThroughGlassButNotStone)
{
    CaveWorld w;
    w.remove(v3s16(8, 7, 8));
    // Adding a node where the second roof stone stands replaces that stone, so glass is now the
    // one thing between the sky and the cave.
    w.add(v3s16(8, 6, 8), WorldGen::GLASS);
    EXPECT_EQ(w.day(v3s16(8, 6, 8)), LIGHT_SUN);
    EXPECT_EQ(w.day(v3s16(8, 3, 8)), LIGHT_SUN);
    EXPECT_EQ(w.day(v3s16(9, 5, 8)), 14);
}

TEST(Lighting, GeneratedWorldHasLitSurfaceAndTorch)
{
    CItemDefManager idef;
    CNodeDefManager ndef;
    Map map(nullptr, &ndef, &idef);
    WorldGen::registerNodes(ndef);
    WorldGen::generate(map, v3s16(0, 0, 0), v3s16(1, 1, 0), 8);
    EXPECT_EQ(map.getNode(v3s16(20, 20, 5)).getLight(LIGHTBANK_DAY, &ndef), LIGHT_SUN);
    // A torch gives 13, and 12 is what remains of it one node away.
    EXPECT_EQ(map.getNode(v3s16(3, 9, 2)).getLight(LIGHTBANK_NIGHT, &ndef), 12);
    EXPECT_EQ(map.getNode(v3s16(2, 9, 2)).getLight(LIGHTBANK_DAY, &ndef), LIGHT_SUN);
}
