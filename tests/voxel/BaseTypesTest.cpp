// Map nodes through their definitions, dig parameters and node metadata.
#include <gtest/gtest.h>

#include <sstream>

#include "CNodeDefManager.h"
#include "NodeMetadata.h"
#include "ToolCapabilities.h"
#include "WorldGen.h"
#include "util/serialize.h"

using vxtest::WorldGen;

// Nodes outside the light-keeping kinds may use param1 for other data, so writes must leave it
// untouched and reads must not take it for light.
TEST(MapNode, LightBanksOnlyForNodesThatKeepLight)
{
    CNodeDefManager ndef;
    WorldGen::registerNodes(ndef);
    MapNode air(CONTENT_AIR);
    air.setLight(LIGHTBANK_DAY, 15, &ndef);
    air.setLight(LIGHTBANK_NIGHT, 4, &ndef);
    // The two banks share one byte: day in the low four bits, night in the high four. Day 15 and
    // night 4 give 0x4f, so setting one bank must keep the other.
    EXPECT_EQ(air.param1, 0x4f);
    EXPECT_EQ(air.getLight(LIGHTBANK_DAY, &ndef), 15);
    EXPECT_EQ(air.getLight(LIGHTBANK_NIGHT, &ndef), 4);

    MapNode stone(WorldGen::STONE, 0x77);
    stone.setLight(LIGHTBANK_DAY, 15, &ndef);
    EXPECT_EQ(stone.param1, 0x77) << "param1 is free for nodes without light";
    EXPECT_EQ(stone.getLight(LIGHTBANK_DAY, &ndef), 0);

    MapNode torch(WorldGen::TORCH, 0x21);
    // The low four bits of 0x21 store a day light of 1, but the torch's own light of 13 is larger
    // and wins.
    EXPECT_EQ(torch.getLight(LIGHTBANK_DAY, &ndef), 13) << "a light source is at least its own light";
}

TEST(MapNode, OrientationAndBoxes)
{
    CNodeDefManager ndef;
    WorldGen::registerNodes(ndef);
    EXPECT_EQ(MapNode(WorldGen::CHEST, 0, 23).getFaceDir(&ndef), 23);
    // Only the low five bits count, and the result wraps at 24: 0x3f is 63, masked to 31, which
    // leaves 7. Wrapping 63 without the mask would give 15.
    EXPECT_EQ(MapNode(WorldGen::CHEST, 0, 0x3f).getFaceDir(&ndef), 7);
    EXPECT_EQ(MapNode(WorldGen::STONE, 0, 5).getFaceDir(&ndef), 0);
    EXPECT_EQ(MapNode(WorldGen::TORCH, 0, 3).getWallMounted(&ndef), 3);
    // The wall directions tested below run from 0 to 5; 7 is outside them and reads as 0.
    EXPECT_EQ(MapNode(WorldGen::TORCH, 0, 7).getWallMounted(&ndef), 0);

    std::vector<aabb3f> boxes;
    MapNode(WorldGen::STONE).getSelectionBoxes(&ndef, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    // A full node is 10 units wide and centred on its position, hence -5 to 5 on each axis.
    EXPECT_EQ(boxes[0], aabb3f(-5, -5, -5, 5, 5, 5));

    // A wall-mounted selection box: top, bottom, and the side box turned to face each wall.
    const NodeBox& sel = ndef.get(WorldGen::TORCH).selection_box;
    // Value 3 uses the side box as defined; 2, 5 and 4 expect it turned to the other walls. For 2,
    // the 10/16 thick slab spans x from 4.375 to 5.
    struct Case {
        u8 wallmounted;
        aabb3f box;
    } cases[] = {
        {0, sel.wall_top},
        {1, sel.wall_bottom},
        {3, sel.wall_side},
        {2, aabb3f(5 - 10.0f / 16, -5, -5, 5, 5, 5)},
        {5, aabb3f(-5, -5, -5, 5, 5, -5 + 10.0f / 16)},
        {4, aabb3f(-5, -5, 5 - 10.0f / 16, 5, 5, 5)},
    };
    for (const Case& c : cases) {
        boxes.clear();
        MapNode(WorldGen::TORCH, 0, c.wallmounted).getSelectionBoxes(&ndef, boxes);
        ASSERT_EQ(boxes.size(), 1u);
        // Turning the box may leave small rounding errors, so the corners are compared with a
        // tolerance.
        EXPECT_TRUE(boxes[0].MinEdge.equals(c.box.MinEdge, 0.001f) && boxes[0].MaxEdge.equals(c.box.MaxEdge, 0.001f))
            << int(c.wallmounted);
    }
}

TEST(ToolCapabilities, DigParams)
{
    ToolCapabilities pick(1.0f, 1);
    ToolGroupCap cracky;
    cracky.maxlevel = 2;
    cracky.uses = 10;
    cracky.times = {{1, 3.0f}, {2, 1.2f}};
    pick.groupcaps["cracky"] = cracky;
    ToolGroupCap crumbly;
    crumbly.maxlevel = 1;
    // Zero uses means the group never wears the tool, so the crumbly case below expects wear 0.
    crumbly.uses = 0;
    crumbly.times = {{2, 0.5f}};
    pick.groupcaps["crumbly"] = crumbly;

    // Time and wear depend on maxlevel minus the node's level. For cracky 2 at level 0 the
    // difference is 2: 1.2 / 2 = 0.6 s, and wear is 65535 / 10 / 9, cut to 728. At level 1 the
    // difference is 1, so the time stays 1.2 s and wear is 2184. A level above maxlevel, or a
    // rating with no time, can't be dug. If several groups fit, the fastest wins: crumbly's 0.5 s
    // beats cracky's 3.0 / 2 = 1.5 s.
    struct Case {
        ItemGroupList groups;
        bool diggable;
        float time;
        u16 wear;
        const char* group;
    } cases[] = {
        {{{"cracky", 2}}, true, 1.2f / 2, static_cast<u16>(65535.0f / 10 / 9), "cracky"},
        {{{"cracky", 2}, {"level", 1}}, true, 1.2f, static_cast<u16>(65535.0f / 10 / 3), "cracky"},
        {{{"cracky", 2}, {"level", 3}}, false, 0, 0, ""},
        {{{"cracky", 3}}, false, 0, 0, ""},
        {{{"cracky", 1}, {"crumbly", 2}}, true, 0.5f, 0, "crumbly"},
        {{{"dig_immediate", 2}}, true, 0.5f, 0, "dig_immediate"},
        {{{"dig_immediate", 3}, {"cracky", 1}}, true, 0.0f, 0, "dig_immediate"},
        {{}, false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        DigParams d = getDigParams(c.groups, &pick);
        EXPECT_EQ(d.diggable, c.diggable) << c.group;
        EXPECT_FLOAT_EQ(d.time, c.time) << c.group;
        EXPECT_EQ(d.wear, c.wear) << c.group;
        EXPECT_EQ(d.main_group, c.group);
    }
    // The pick could dig this rating; with null capabilities the answer is a plain refusal.
    EXPECT_FALSE(getDigParams({{"cracky", 1}}, nullptr).diggable);
}

TEST(NodeMetadata, BinaryFormRoundTripAndMalformedInput)
{
    NodeMetadata meta(nullptr);
    meta.setString("infotext", "Locked chest");
    // The length is explicit because the value starts with a zero byte, which would end a C string
    // at once.
    meta.setString("binary", std::string("\0\x01\xff", 3));
    meta.setString("gone", "x");
    // Storing an empty string removes the entry, so only two of the three names survive the round
    // trip.
    meta.setString("gone", "");
    InventoryList* list = meta.getInventory()->addList("main", 2);
    list->getItem(1).deSerialize("default:stone 3");
    EXPECT_EQ(meta.getString("gone"), "");
    EXPECT_EQ(meta.getString("missing"), "");

    std::ostringstream os(std::ios::binary);
    meta.serialize(os);
    const std::string bytes = os.str();
    std::istringstream is(bytes, std::ios::binary);
    NodeMetadata back(nullptr);
    back.deSerialize(is);
    EXPECT_TRUE(back == meta);
    EXPECT_EQ(back.getStrings().size(), 2u);

    // Every cut inside the fields fails cleanly.
    const size_t inventoryStart = bytes.find("List main");
    ASSERT_NE(inventoryStart, std::string::npos);
    for (size_t len = 0; len < inventoryStart; ++len) {
        std::istringstream cut(bytes.substr(0, len), std::ios::binary);
        NodeMetadata m(nullptr);
        EXPECT_THROW(m.deSerialize(cut), SerializationError) << len;
    }

    // A count with all bits set and no entries behind it must end in SerializationError, not in
    // another exception type.
    std::string hugeCount("\xff\xff\xff\xff", 4);
    std::istringstream bad(hugeCount, std::ios::binary);
    NodeMetadata m(nullptr);
    EXPECT_THROW(m.deSerialize(bad), SerializationError);
}

TEST(NodeMetadata, ListRejectsBadVersionsAndIndexes)
{
    struct Case {
        std::string data;
    } cases[] = {
        {std::string("\x02", 1)},
        {std::string("\x01\x00\x01\x10\x00", 5)},
        {std::string("\x01\x00\x02\x00\x01\x00\x00\x00\x00EndInventory\n", 22)},
        {std::string("\x01", 1)},
    };
    for (const Case& c : cases) {
        NodeMetadataList list;
        std::istringstream is(c.data, std::ios::binary);
        EXPECT_THROW(list.deSerialize(is, nullptr), SerializationError);
    }
    NodeMetadataList empty;
    // A lone zero byte stands for an empty list, with no count after it.
    std::istringstream zero(std::string("\x00", 1), std::ios::binary);
    empty.deSerialize(zero, nullptr);
    EXPECT_EQ(empty.size(), 0u);
}
