// The blueprint string: the cutting rule, atoi's reading, records and their fields, the
// box from the records, and blueprints from other players that must not hurt: streams
// that do not inflate, inflate bombs, boxes too large, coordinates past 16 bits.
#include <climits>

#include <gtest/gtest.h>

#include "PreviewMapBlock.h"
#include "ViewFixture.h"
#include "view/VxBlueprint.h"
#include "view/VxPreviewCamera.h"

using vxtest::blueprint;

// A separator closes a piece even when it is empty, but text left after the last separator counts
// only if there is some. So "a&&" gives "a" and "", while "&" gives one empty piece and "" gives
// none.
TEST(Blueprint, CutKeepsInnerEmptyPiecesAndDropsOnlyATrailingOne)
{
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a&b&", {"a", "b"}},
        {"a&&b", {"a", "", "b"}},
        {"&a", {"", "a"}},
        {"&", {""}},
        {"a&&", {"a", ""}},
        {" a & b", {" a ", " b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxBlueprint::cut(c.text, '&'), c.pieces) << '"' << c.text << '"';
}

// Reading skips leading blanks, takes one sign and stops at the first non-digit: "0x10" ends at
// the x and gives 0, and "- 3" has no digit right after its sign. Values beyond int are clamped to
// INT_MAX or INT_MIN, a case the C standard leaves undefined for atoi.
TEST(Blueprint, IntegersReadAsAtoiReadsThem)
{
    struct Case {
        const char* field;
        int value;
    } cases[] = {
        {"12abc", 12}, {"abc", 0}, {"", 0}, {" \t-5", -5}, {"+7", 7}, {"- 3", 0}, {"0x10", 0},
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxBlueprint::readInt(c.field), c.value) << '"' << c.field << '"';
}

TEST(Blueprint, OneRecordGivesAOneNodeBlockHoldingIt)
{
    vxtest::PreviewNodes nodes;
    VxBlueprint bp;
    // The inflated text is cut at "&" into parts, and the records are the second one; the "a" and
    // "c" around it just make up the three parts required.
    ASSERT_EQ(bp.parse(compressZlib("a&stone,0,0,0&c")), VxBlueprint::Status::Built);
    for (int a = 0; a < 3; a++) {
        EXPECT_EQ(bp.lowest(a), 0);
        EXPECT_EQ(bp.highest(a), 0);
        EXPECT_EQ(bp.size(a), 1);
    }
    auto block = bp.makeBlock(nullptr, &nodes.ndef);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->getSizeX() * block->getSizeY() * block->getSizeZ(), 1);
    EXPECT_EQ(block->getNode(0, 0, 0).getContent(), nodes.stone);
    EXPECT_EQ(bp.centreOffset(), v3f(0, 0, 0));
}

TEST(Blueprint, FewerThanThreePartsOrNoUsableRecordBuildsNothing)
{
    // The part count is checked before the records. "a&&c" has three parts with an empty middle,
    // so it gets as far as NoRecords, while "a&stone,1,2,3&" holds a good record but cuts into two
    // parts.
    struct Case {
        const char* text;
        VxBlueprint::Status status;
    } cases[] = {
        {"a&stone,1,2,3;stone,4,5,6&", VxBlueprint::Status::TooFewParts}, // the trailing "&" adds no part
        {"a&stone,1,2,3", VxBlueprint::Status::TooFewParts},
        {"", VxBlueprint::Status::TooFewParts},
        {"a&&c", VxBlueprint::Status::NoRecords},
        {"a&stone,1,2;x&c", VxBlueprint::Status::NoRecords}, // three fields only
        {"a&stone,1,2,3&", VxBlueprint::Status::TooFewParts},
    };
    for (const Case& c : cases) {
        VxBlueprint bp;
        EXPECT_EQ(bp.parse(compressZlib(c.text)), c.status) << c.text;
        EXPECT_TRUE(bp.records().empty());
        // After a refused parse makeBlock returns null, here even without node definitions to look
        // names up in.
        EXPECT_FALSE(bp.makeBlock(nullptr, nullptr));
    }
}

TEST(Blueprint, FieldsByCountAndParamsKeepTheirLowEightBits)
{
    vxtest::PreviewNodes nodes;
    VxBlueprint bp;
    // Fields are name, x, y, z, param1, param2. The params are read only when both are there, and
    // anything after them, such as "extra", is ignored.
    ASSERT_EQ(bp.parse(blueprint("stone,1,2;stone,1,2,3,4;glass,2,2,3,4,300;plant,3,2,3,-1,7,extra")),
              VxBlueprint::Status::Built);
    ASSERT_EQ(bp.records().size(), 3u) << "the three-field record is skipped";
    const auto& r = bp.records();
    EXPECT_EQ(r[0].x, 1);
    EXPECT_EQ(r[0].y, 2);
    EXPECT_EQ(r[0].z, 3);
    EXPECT_EQ(r[0].param1, 0) << "a fifth field alone is never read";
    EXPECT_EQ(r[0].param2, 0);
    EXPECT_EQ(r[1].param1, 4);
    EXPECT_EQ(r[1].param2, 44) << "300 keeps its low 8 bits";
    // -1 has its low eight bits set, hence 255, just as 300 - 256 leaves 44 above.
    EXPECT_EQ(r[2].param1, 255);
    EXPECT_EQ(r[2].param2, 7);

    auto block = bp.makeBlock(nullptr, &nodes.ndef);
    ASSERT_TRUE(block);
    // Cells count from the box's lowest corner, here (1,2,3): the stone at (1,2,3) lands in cell
    // (0,0,0) and the glass at (2,2,3) in (1,0,0).
    EXPECT_EQ(block->getNode(0, 0, 0).getContent(), nodes.stone);
    EXPECT_EQ(block->getNode(1, 0, 0), MapNode(nodes.glass, 4, 44));
}

TEST(Blueprint, BoxComesFromTheRecordsWhereverTheyLie)
{
    struct Case {
        const char* records;
        int lowX, highX;
    } cases[] = {
        // Within 0..99 the box is what the fixed bounds 99 and 0 would give.
        {"stone,5,0,0;stone,10,0,0", 5, 10},
        // Beyond them it is the records' own: centred, not stretched toward 99 or 0.
        {"stone,150,0,0;stone,160,0,0;stone,155,0,0", 150, 160},
        {"stone,-10,0,0;stone,-5,0,0", -10, -5},
    };
    for (const Case& c : cases) {
        VxBlueprint bp;
        ASSERT_EQ(bp.parse(blueprint(c.records)), VxBlueprint::Status::Built) << c.records;
        EXPECT_EQ(bp.lowest(0), c.lowX) << c.records;
        EXPECT_EQ(bp.highest(0), c.highX) << c.records;
        EXPECT_EQ(bp.size(0), c.highX - c.lowX + 1);
        // Cells lie 10 units apart, so the middle is 5 per step between lowest and highest: x from
        // 5 to 10 gives 25, halfway between centres at 0 and 50.
        EXPECT_FLOAT_EQ(bp.centreOffset().X, (c.highX - c.lowX) * 5.0f);
    }
}

TEST(Blueprint, LaterRecordAtACellWinsAndUnknownNamesLeaveIgnore)
{
    vxtest::PreviewNodes nodes;
    VxBlueprint bp;
    // parse is given no node definitions, so the unknown name "nothing" does not stop it; the name
    // matters once makeBlock looks it up.
    ASSERT_EQ(bp.parse(blueprint("stone,0,0,0;glass,0,0,0;nothing,1,0,0")), VxBlueprint::Status::Built);
    auto block = bp.makeBlock(nullptr, &nodes.ndef);
    EXPECT_EQ(block->getNode(0, 0, 0).getContent(), nodes.glass);
    EXPECT_EQ(block->getNode(1, 0, 0).getContent(), CONTENT_IGNORE);
}

TEST(Blueprint, FarCoordinatesArePlacedExactlyInsideTheirBox)
{
    // Truncating cells to 16 bits, or computing them in floats, would put these two nodes
    // into one cell or outside the block.
    vxtest::PreviewNodes nodes;
    VxBlueprint bp;
    // The lowest corner is (40000,-70000,2000000000), which puts stone in (0,0,1) and glass in
    // (1,0,0). Near two thousand million a 32-bit float moves in steps of 128, so both z values
    // would become equal.
    ASSERT_EQ(bp.parse(blueprint("stone,40000,-70000,2000000001;glass,40001,-70000,2000000000")),
              VxBlueprint::Status::Built);
    EXPECT_EQ(bp.size(0), 2);
    EXPECT_EQ(bp.size(1), 1);
    EXPECT_EQ(bp.size(2), 2);
    auto block = bp.makeBlock(nullptr, &nodes.ndef);
    EXPECT_EQ(block->getNode(0, 0, 1).getContent(), nodes.stone);
    EXPECT_EQ(block->getNode(1, 0, 0).getContent(), nodes.glass);
}

TEST(Blueprint, HostileStringsBuildNothingAndThrowNothing)
{
    // The bomb passes MAX_INFLATED by the 14 characters before its padding. 0 to 256 is 257 nodes,
    // one too many for a side. The extremes span 4294967296 nodes, which does not fit in 32 bits.
    // 0 to 255 on three axes keeps each side legal but makes 16777216 cells.
    struct Case {
        std::string name, bytes;
        VxBlueprint::Status status;
    } cases[] = {
        {"not zlib", "plain text&stone,0,0,0&x", VxBlueprint::Status::BadStream},
        {"cut short", compressZlib("a&stone,0,0,0&c").substr(0, 8), VxBlueprint::Status::BadStream},
        {"inflate bomb", compressZlib("a&stone,0,0,0&" + std::string(VxBlueprint::MAX_INFLATED, 'x')),
         VxBlueprint::Status::BadStream},
        {"side too long", blueprint("stone,0,0,0;stone,256,0,0"), VxBlueprint::Status::TooLarge},
        {"sides at the extremes", blueprint("stone,-2147483648,0,0;stone,2147483647,0,0"),
         VxBlueprint::Status::TooLarge},
        {"too many cells", blueprint("stone,0,0,0;stone,255,255,255"), VxBlueprint::Status::TooLarge},
    };
    for (const Case& c : cases) {
        VxBlueprint bp;
        EXPECT_EQ(bp.parse(c.bytes), c.status) << c.name;
        EXPECT_FALSE(bp.isBuilt());
        // This holds for TooLarge too, where the records themselves were well formed.
        EXPECT_TRUE(bp.records().empty()) << c.name;
    }
    // The cell limit is inclusive: 256 x 256 x 32 = 2097152 cells still build.
    VxBlueprint largest;
    EXPECT_EQ(largest.parse(blueprint("stone,0,0,0;stone,255,255,31")), VxBlueprint::Status::Built)
        << "256 x 256 x 32 is the most a preview takes";
}

TEST(PreviewMapBlock, ReadsOutsideGiveIgnoreAndWritesOutsideAreDropped)
{
    PreviewMapBlock block(nullptr, 2, 3, 4);
    // A fresh cell and a cell outside both read as ignore, so this flag is what tells them apart.
    bool valid = true;
    EXPECT_EQ(block.getNode(0, 0, 0, &valid).getContent(), CONTENT_IGNORE) << "fresh cells hold ignore";
    EXPECT_TRUE(valid);
    // The far corner, one below the size on each axis.
    EXPECT_TRUE(block.setNode(1, 2, 3, MapNode(200, 1, 2)));
    EXPECT_EQ(block.getNodeNoEx(v3s16(1, 2, 3)), MapNode(200, 1, 2));
    // One step past each side, and one below zero. Each axis needs its own check: in a flat array
    // an x that is too large could land on a valid cell of another row.
    for (v3s16 p : {v3s16(2, 0, 0), v3s16(0, 3, 0), v3s16(0, 0, 4), v3s16(-1, 0, 0)}) {
        EXPECT_FALSE(block.setNode(p.X, p.Y, p.Z, MapNode(200)));
        EXPECT_EQ(block.getNode(p.X, p.Y, p.Z, &valid).getContent(), CONTENT_IGNORE);
        EXPECT_FALSE(valid);
    }
    // Sides below one, or more cells than a preview holds, give no array at all.
    for (auto sizes : {std::array<int, 3>{-98, -98, -98}, std::array<int, 3>{0, 5, 5},
                       std::array<int, 3>{1 << 20, 1 << 20, 1 << 20}}) {
        // 2^20 cubed is 2^60, which would wrap to 0 in 32 bits, so the cell count has to be judged
        // in a wider type or side by side.
        PreviewMapBlock none(nullptr, sizes[0], sizes[1], sizes[2]);
        EXPECT_FALSE(none.hasArray());
        // Even the unchecked write must do nothing when there is no array.
        none.setNodeNoCheck(0, 0, 0, MapNode(200));
        EXPECT_EQ(none.getNode(0, 0, 0).getContent(), CONTENT_IGNORE);
    }
}

TEST(PreviewCamera, DistanceFramesTheBoxAndZoomStaysBetweenItsLimits)
{
    VxBlueprint ten;
    ASSERT_TRUE(ten.parse(blueprint("stone,0,0,0;stone,9,9,9")) == VxBlueprint::Status::Built);
    VxPreviewCamera camera;
    EXPECT_FLOAT_EQ(camera.getDistance(), 100);
    // Turns the pivot away from its start first, so that the reset by fitBox can be seen.
    camera.onCameraMove(50, 50);
    camera.fitBox(ten);
    // The box's diagonal between cell centres plus 10: nine steps of 10 make 90 per axis, 90 x
    // sqrt(3) = 155.88457, and 10 more gives 165.88457.
    EXPECT_NEAR(camera.getDistance(), 165.88457f, 1e-3);
    EXPECT_FLOAT_EQ(camera.getLargestDistance(), camera.getDistance());
    EXPECT_EQ(camera.getPivotRotation(), v3f(45, 45, 0)) << "a new blueprint turns the pivot back";
    // Positive zoom moves the camera nearer. Both huge steps overshoot and are held, first at 20,
    // then at the distance the box was framed from.
    camera.onCameraZoom(1000);
    EXPECT_FLOAT_EQ(camera.getDistance(), 20);
    camera.onCameraZoom(-1000);
    EXPECT_NEAR(camera.getDistance(), 165.88457f, 1e-3);

    // One node: the frame (10) is nearer than the smallest distance, which is tested first,
    // so any zoom puts the camera at 20, and there it stays.
    VxBlueprint one;
    ASSERT_TRUE(one.parse(blueprint("stone,3,3,3")) == VxBlueprint::Status::Built);
    camera.fitBox(one);
    // The diagonal of one node is 0, leaving the 10; fitBox does not raise it to the smallest
    // distance.
    EXPECT_FLOAT_EQ(camera.getDistance(), 10);
    camera.onCameraZoom(-5);
    EXPECT_FLOAT_EQ(camera.getDistance(), 20);
    camera.onCameraZoom(3);
    EXPECT_FLOAT_EQ(camera.getDistance(), 20);
}

TEST(PreviewCamera, PitchIsPinnedShortOfTheVerticalAndYawRunsFree)
{
    VxPreviewCamera camera;
    // Moving by a positive y lowers the pitch. Both moves go far past the limit, so each must end
    // on it exactly.
    camera.onCameraMove(0, 10000);
    EXPECT_FLOAT_EQ(camera.getPivotRotation().X, -89.9f);
    camera.onCameraMove(0, -20000);
    EXPECT_FLOAT_EQ(camera.getPivotRotation().X, 89.9f);
    camera.onCameraMove(3000, 0);
    // 3000 units turn the yaw by 600 degrees, 0.2 per unit, and the sum 645 is not wrapped at 360.
    EXPECT_FLOAT_EQ(camera.getPivotRotation().Y, 45 + 600);
    EXPECT_FLOAT_EQ(camera.getPivotRotation().Z, 0);
}
