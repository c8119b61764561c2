// The block's network form: reading data made independently, writing and reading back,
// the node-mask trailer, and malformed input.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "BlockWriter.h"
#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "TempDir.h"
#include "WorldGen.h"
#include "util/serialize.h"

using vxtest::BlockWriter;

namespace {

struct Fixture {
    // The managers come before the map that receives their addresses, so they outlive it when the
    // fixture is destroyed.
    CItemDefManager idef;
    CNodeDefManager ndef;
    Map map{nullptr, &ndef, &idef};
    Fixture() { vxtest::WorldGen::registerNodes(ndef); }
};

// The two calls share one stream and must keep this order: deSerialize leaves the stream just
// behind the block data, where the network part starts. If deSerialize throws, the network part is
// not read at all.
void readInto(MapBlock& block, const std::string& data, u8 version = 26)
{
    std::istringstream is(data, std::ios::binary);
    block.deSerialize(is, version, false);
    block.deSerializeNetworkSpecific(is);
}

// A block where every node differs from its neighbours in all three params.
BlockWriter variedBlock(unsigned seed)
{
    BlockWriter w;
    std::mt19937 rng(seed);
    // The ids span all 16 bits, so many belong to no registered node; the block data has to carry
    // them unchanged. The order in which the three arguments draw from the generator is up to the
    // compiler, so tests compare with w.node(i) and not with fixed values.
    for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
        w.setNode(blockIndexPos(i), MapNode(static_cast<u16>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng())));
    return w;
}

} // namespace

TEST(MapBlockData, ReadsIndependentlyWrittenDataAndWritesItBack)
{
    Fixture fx;
    BlockWriter w = variedBlock(7);
    // Bit 0x04 stays clear, and the lighting is expected not to be expired. Bit 0x08 works the
    // other way round from the first two: set, it means that the block is not generated.
    w.setFlags(0x01 | 0x02 | 0x08);
    BlockWriter::Metadata chest;
    chest.index = blockNodeIndex(v3s16(3, 4, 5));
    // The explicit length keeps the zero byte in the value. Built from the bare literal, the
    // string would end before it, and the test would not show that metadata values may hold binary
    // data.
    chest.fields = {{"infotext", "Chest of \"gold\""}, {"formspec", std::string("size[8,9]\n\0x", 11)}};
    chest.inventoryText = "List main 3\nWidth 3\nItem default:stone 5\nEmpty\nItem default:torch\nEndInventoryList\nEndInventory\n";
    w.addMetadata(chest);
    // The indexes are 1 + 16 + 256 = 273 and 15 + 240 + 3840 = 4095, the last node of the block.
    w.addMask(blockNodeIndex(v3s16(1, 1, 1)), 0x2).addMask(blockNodeIndex(v3s16(15, 15, 15)), 0xff);

    MapBlock block(&fx.map, v3s16(0, 0, 0), nullptr);
    readInto(block, w.build());

    // ASSERT ends the test at the first wrong node; EXPECT could print up to 4096 failures for one
    // fault.
    for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
        ASSERT_EQ(block.getNodeNoCheck(blockIndexPos(i)), w.node(i)) << "node " << i;
    EXPECT_TRUE(block.getIsUnderground());
    EXPECT_TRUE(block.getDayNightDiff());
    EXPECT_FALSE(block.getLightingExpired());
    EXPECT_FALSE(block.isGenerated());

    NodeMetadata* meta = block.m_node_metadata.get(v3s16(3, 4, 5));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->getString("infotext"), "Chest of \"gold\"");
    EXPECT_EQ(meta->getString("formspec"), std::string("size[8,9]\n\0x", 11));
    InventoryList* list = meta->getInventory()->getList("main");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getSize(), 3u);
    EXPECT_EQ(list->getWidth(), 3u);
    EXPECT_EQ(list->getItem(0).getItemString(), "default:stone 5");
    EXPECT_TRUE(list->getItem(1).empty());
    EXPECT_EQ(list->getItem(2).getItemString(), "default:torch");

    EXPECT_EQ(block.getNodeMask(v3s16(1, 1, 1)), 0x2);
    EXPECT_EQ(block.getNodeMask(v3s16(15, 15, 15)), 0xff);
    EXPECT_EQ(block.getNodeMasks().size(), 2u);

    // Write and read back into a second block: everything survives.
    std::ostringstream os(std::ios::binary);
    block.serialize(os, 26, false);
    MapBlock copy(&fx.map, v3s16(0, 0, 0), nullptr);
    readInto(copy, os.str());
    for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
        ASSERT_EQ(copy.getNodeNoCheck(blockIndexPos(i)), w.node(i)) << "node " << i;
    ASSERT_EQ(copy.m_node_metadata.size(), 1u);
    // This compares the metadata as a whole, so it also covers fields and slots that the checks
    // above do not name.
    EXPECT_TRUE(*copy.m_node_metadata.get(v3s16(3, 4, 5)) == *meta);
    EXPECT_EQ(copy.getNodeMasks(), block.getNodeMasks());
    EXPECT_EQ(copy.getIsUnderground(), block.getIsUnderground());
    EXPECT_EQ(copy.isGenerated(), block.isGenerated());
}

TEST(MapBlockData, GeneratedWorldBlockRoundTrips)
{
    Fixture fx;
    vxtest::WorldGen::generate(fx.map, v3s16(0, 0, 0), v3s16(0, 0, 0), 8);
    MapBlock* src = fx.map.getBlockNoCreateNoEx(v3s16(0, 0, 0));
    ASSERT_NE(src, nullptr);

    // The versions on either side of this range, 21 and 27, are rejected in the malformed-data
    // test below.
    for (u8 version : {22, 23, 24, 25, 26}) {
        MapBlock copy(&fx.map, v3s16(0, 0, 0), nullptr);
        readInto(copy, vxtest::WorldGen::blockData(*src, version), version);
        for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
            ASSERT_EQ(copy.getNodeNoCheck(blockIndexPos(i)), src->getNodeNoCheck(blockIndexPos(i)));
        ASSERT_EQ(copy.m_node_metadata.size(), 1u);
        EXPECT_EQ(copy.m_node_metadata.get(v3s16(4, 9, 4))->getString("infotext"), "Chest");
        EXPECT_EQ(copy.getNodeMask(v3s16(6, 8, 6)), 0x2);
    }
}

TEST(MapBlockData, ContentWidthOneCarriesTwelveBitIds)
{
    Fixture fx;
    BlockWriter w;
    // With one byte per content id, an id up to 0x7f fits in that byte and param2 keeps all its
    // eight bits. A larger id needs twelve bits and borrows four of them from param2, which leaves
    // param2 the values 0 to 15.
    w.setContentWidth(1);
    // The largest id that fits without borrowing, so param2 can be 0xab, wider than four bits.
    w.setNode(v3s16(0, 0, 0), MapNode(0x7f, 9, 0xab));
    w.setNode(v3s16(1, 0, 0), MapNode(0xabc, 3, 0x05));
    // The smallest twelve-bit id used here, with the largest param2 that still fits beside it.
    w.setNode(v3s16(2, 0, 0), MapNode(0x800, 0, 0x0f));
    MapBlock block(&fx.map, v3s16(0, 0, 0), nullptr);
    readInto(block, w.build(), 23);
    EXPECT_EQ(block.getNodeNoCheck(v3s16(0, 0, 0)), MapNode(0x7f, 9, 0xab));
    EXPECT_EQ(block.getNodeNoCheck(v3s16(1, 0, 0)), MapNode(0xabc, 3, 0x05));
    EXPECT_EQ(block.getNodeNoCheck(v3s16(2, 0, 0)), MapNode(0x800, 0, 0x0f));
    // A node that was not set in the writer is written as air.
    EXPECT_EQ(block.getNodeNoCheck(v3s16(3, 0, 0)), MapNode(CONTENT_AIR));

    // A whole block of both kinds of id, read into a block with no nodes yet.
    BlockWriter mixed;
    mixed.setContentWidth(1);
    std::mt19937 rng(5);
    for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i) {
        const bool twelveBit = rng() % 2 == 0;
        // The ids fall in 0x800 to 0xfff or in 0 to 0x7f. Those in between are left out, and
        // param2 is kept below 16 for the twelve-bit ids, because this width could not give the
        // other values back unchanged.
        const u16 id = twelveBit ? static_cast<u16>(0x800 + rng() % 0x800) : static_cast<u16>(rng() % 0x80);
        const u8 param2 = twelveBit ? static_cast<u8>(rng() % 16) : static_cast<u8>(rng());
        mixed.setNode(blockIndexPos(i), MapNode(id, static_cast<u8>(rng()), param2));
    }
    MapBlock fresh(&fx.map, v3s16(0, 0, 0), nullptr, true);
    readInto(fresh, mixed.build(), 22);
    for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
        ASSERT_EQ(fresh.getNodeNoCheck(blockIndexPos(i)), mixed.node(i)) << "node " << i;
}

// The block reader takes a byte block or any stream: a string stream is read in place, a
// file stream whose buffer holds less than the block is read through. Each reads the same
// block and leaves what follows the block data for the next reader.
TEST(MapBlockData, EveryEntryReadsTheSameAndLeavesWhatFollows)
{
    Fixture fx;
    vxtest::TempDir dir;
    BlockWriter big = variedBlock(3); // the node stream hardly packs: larger than a file buffer
    // Without the network tail, the built bytes end exactly where the block data ends. The text
    // put behind them is then the first thing a reader must leave alone.
    big.addMask(9, 0x2).setTail(false);
    BlockWriter small;
    small.fill(MapNode(vxtest::WorldGen::STONE)).addMask(4095, 0x1).setTail(false);
    const std::string after = "AFTER";

    for (const BlockWriter* w : {&big, &small}) {
        const std::string blockBytes = w->build();
        const std::string data = blockBytes + after;
        // An ASSERT in here returns from the lambda alone, so the test goes on with the next
        // entry. The entry name in each message tells which reader failed.
        auto check = [&](MapBlock& block, const char* entry) {
            for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
                ASSERT_EQ(block.getNodeNoCheck(blockIndexPos(i)), w->node(i)) << entry << " node " << i;
            EXPECT_EQ(block.getNodeMasks().size(), 1u) << entry;
        };
        // Stream buffer iterators take every remaining byte as it is, without skipping white
        // space, so the result shows exactly where the block reader stopped.
        auto readRest = [](std::istream& is) {
            return std::string(std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>());
        };

        MapBlock fromBuffer(&fx.map, v3s16(0, 0, 0), nullptr, true);
        // The byte form returns how many bytes it used. The five bytes of the text behind the
        // block must not be counted.
        EXPECT_EQ(fromBuffer.deSerialize(reinterpret_cast<const u8*>(data.data()), data.size(), 26, false),
                  blockBytes.size());
        check(fromBuffer, "buffer");

        MapBlock fromString(&fx.map, v3s16(0, 0, 0), nullptr, true);
        std::istringstream is(data, std::ios::binary);
        fromString.deSerialize(is, 26, false);
        check(fromString, "string stream");
        EXPECT_EQ(readRest(is), after);

        MapBlock fromWritten(&fx.map, v3s16(0, 0, 0), nullptr, true);
        std::stringstream ss(std::ios::in | std::ios::out | std::ios::binary);
        // Bytes put in through write may not show up in the buffer's read area until it is
        // refilled. A reader that works in place has to cope with that, which the stream built
        // from a finished string does not test.
        ss.write(data.data(), static_cast<std::streamsize>(data.size()));
        fromWritten.deSerialize(ss, 26, false);
        check(fromWritten, "written string stream");
        EXPECT_EQ(readRest(ss), after);

        MapBlock fromFile(&fx.map, v3s16(0, 0, 0), nullptr, true);
        std::ifstream file(dir.write("block.bin", data), std::ios::binary);
        fromFile.deSerialize(file, 26, false);
        check(fromFile, "file");
        EXPECT_EQ(readRest(file), after);

        // Cut short, the file fails as the bytes do, and the block keeps its content.
        std::ifstream cut(dir.write("cut.bin", blockBytes.substr(0, blockBytes.size() - 1)), std::ios::binary);
        // The missing byte is the mask of the last trailer entry, so everything before it decodes
        // well and the failure comes at the very end. Nothing may have been stored in the block by
        // then.
        EXPECT_THROW(fromFile.deSerialize(cut, 26, false), SerializationError);
        // The block still holds what the successful file read gave it, so it can be compared with
        // the same writer again.
        check(fromFile, "file after a failed read");
    }
}

TEST(MapBlockData, TrailerIndexIsXPlus16YPlus256Z)
{
    Fixture fx;
    BlockWriter w;
    // 273 is 1 + 16 + 256 and names (1, 1, 1), which looks the same whatever the axis order. 3840
    // is 15 * 256 and names (0, 0, 15), so this entry is the one that tells x from z.
    w.addMask(273, 0x12).addMask(3840, 0x34).addMask(0, 0);
    MapBlock block(&fx.map, v3s16(0, 0, 0), nullptr);
    readInto(block, w.build());
    EXPECT_EQ(block.getNodeMask(v3s16(1, 1, 1)), 0x12);
    EXPECT_EQ(block.getNodeMask(v3s16(0, 0, 15)), 0x34);
    EXPECT_EQ(block.getNodeMask(v3s16(0, 0, 0)), 0);
    // With x and z exchanged, the mask for index 3840 would turn up here.
    EXPECT_EQ(block.getNodeMask(v3s16(15, 0, 0)), 0);
}

TEST(MapBlockData, NewDataReplacesEveryMask)
{
    Fixture fx;
    MapBlock block(&fx.map, v3s16(0, 0, 0), nullptr);
    // These two masks are at positions the data does not mention. They must go all the same, since
    // the trailer replaces the table and is not merged into it.
    block.setNodeMask(v3s16(2, 2, 2), 0x2);
    block.setNodeMask(v3s16(3, 3, 3), 0x2);

    BlockWriter w;
    w.addMask(blockNodeIndex(v3s16(5, 5, 5)), 0x1).addMask(blockNodeIndex(v3s16(5, 5, 5)), 0x4);
    readInto(block, w.build());
    EXPECT_EQ(block.getNodeMask(v3s16(2, 2, 2)), 0);
    EXPECT_EQ(block.getNodeMask(v3s16(3, 3, 3)), 0);
    EXPECT_EQ(block.getNodeMask(v3s16(5, 5, 5)), 0x4) << "a later entry for the same index wins";

    // Data with no mask entries is not a reason to keep the old ones: the table ends up empty.
    readInto(block, BlockWriter().build());
    EXPECT_TRUE(block.getNodeMasks().empty());
}

TEST(MapBlockData, MissingOrShortNetworkTailIsTolerated)
{
    Fixture fx;
    MapBlock block(&fx.map, v3s16(0, 0, 0), nullptr);
    std::string data = BlockWriter().setTail(false).build();
    EXPECT_NO_THROW(readInto(block, data));
    // The three extra bytes begin a network tail that stops before it is complete.
    EXPECT_NO_THROW(readInto(block, data + std::string("\x01\x00\x00", 3)));
}

TEST(MapBlockData, MalformedDataIsRejectedAndLeavesTheBlockAsItWas)
{
    Fixture fx;
    const std::string good = BlockWriter().fill(MapNode(vxtest::WorldGen::STONE)).addMask(7, 2).setTail(false).build();

    std::string badZlib = good;
    // Bytes 0 to 2 are the flags and the two widths. The node stream starts at byte 3 with the
    // two-byte zlib header, so byte 5 is the first one of the compressed data.
    badZlib[5] = static_cast<char>(badZlib[5] ^ 0x55);

    std::string shortNodes;
    {
        std::ostringstream os(std::ios::binary);
        writeU8(os, 0);
        writeU8(os, 2);
        writeU8(os, 2);
        // A valid zlib stream, but of 100 bytes where the nodes need 4096 * 4 = 16384. The rest of
        // the data is well formed, so the length is what has to be noticed.
        compressZlib(std::string(100, 'x'), os);
        compressZlib(std::string(1, '\0'), os);
        writeU16(os, 0);
        shortNodes = os.str();
    }
    std::string hugeMetadata;
    {
        std::ostringstream os(std::ios::binary);
        writeU8(os, 0);
        writeU8(os, 2);
        writeU8(os, 2);
        compressZlib(std::string(MAP_BLOCK_NODECOUNT * 4, '\0'), os);
        // One byte over 8 MiB, all zeros, so the compressed stream stays small. The size of the
        // input says nothing about how much it inflates to, and the limit has to apply to the
        // output.
        compressZlib(std::string(8u * 1024 * 1024 + 1, '\0'), os, 9);
        writeU16(os, 0);
        hugeMetadata = os.str();
    }
    // The last five bytes are the whole trailer for one mask: a two-byte count, a two-byte index
    // and the mask. Their replacement has count 1, index 0x1000 = 4096 and mask 2. Valid indexes
    // end at 4095, so this is the first one outside.
    std::string maskIndexOut = good.substr(0, good.size() - 5);
    maskIndexOut += std::string("\x00\x01\x10\x00\x02", 5);

    struct Case {
        const char* what;
        std::string data;
        u8 version;
    };
    // The header cases put three new bytes in front of the unchanged rest, so a single width is
    // wrong in each. The version cases keep good data and change the number passed along with it.
    std::vector<Case> cases = {
        {"content width 3", std::string("\x00\x03\x02", 3) + good.substr(3), 26},
        {"content width 0", std::string("\x00\x00\x02", 3) + good.substr(3), 26},
        {"params width 1", std::string("\x00\x02\x01", 3) + good.substr(3), 26},
        {"version 21", good, 21},
        {"version 27", good, 27},
        {"corrupt node stream", badZlib, 26},
        {"node stream too short", shortNodes, 26},
        {"mask index beyond the block", maskIndexOut, 26},
        {"metadata inflating beyond 8 MiB", hugeMetadata, 26},
        {"empty", "", 26},
    };
    // Every cut of the data short of its end.
    for (size_t len = 0; len < good.size(); len += (len < 40 ? 1 : 97))
        cases.push_back({"truncated", good.substr(0, len), 26});
    // The loop tries every length below 40 and then strides of 97, which can step over this cut.
    // It takes away just the mask byte of the last entry.
    cases.push_back({"truncated trailer", good.substr(0, good.size() - 1), 26});

    for (const Case& c : cases) {
        for (bool stream : {true, false}) {
            MapBlock block(&fx.map, v3s16(0, 0, 0), nullptr);
            // The glass node and the mask are markers put in before the read. A reader that stored
            // parts as it decoded them would overwrite one of them before it failed.
            block.setNode(v3s16(1, 2, 3), MapNode(vxtest::WorldGen::GLASS));
            block.setNodeMask(v3s16(1, 1, 1), 0x2);
            if (stream) {
                std::istringstream is(c.data, std::ios::binary);
                EXPECT_THROW(block.deSerialize(is, c.version, false), SerializationError)
                    << c.what << " " << c.data.size();
            } else {
                EXPECT_THROW(block.deSerialize(reinterpret_cast<const u8*>(c.data.data()), c.data.size(), c.version,
                                               false),
                             SerializationError)
                    << c.what << " " << c.data.size() << " from a buffer";
            }
            EXPECT_EQ(block.getNodeNoCheck(v3s16(1, 2, 3)), MapNode(vxtest::WorldGen::GLASS)) << c.what;
            // A new block holds CONTENT_IGNORE, while most cases carry stone for this node. Stone
            // here would mean that decoded nodes reached the block in spite of the exception.
            EXPECT_EQ(block.getNodeNoCheck(v3s16(0, 0, 0)), MapNode(CONTENT_IGNORE)) << c.what;
            EXPECT_EQ(block.getNodeMask(v3s16(1, 1, 1)), 0x2) << c.what;
        }
    }
}

TEST(MapBlockData, BadMetadataIsDroppedButTheNodesAreKept)
{
    Fixture fx;
    BlockWriter w;
    w.fill(MapNode(vxtest::WorldGen::DIRT));
    BlockWriter::Metadata bad;
    bad.index = 10;
    // The text is no inventory, yet the stream around it inflates properly. That is the difference
    // from the metadata over 8 MiB, which fails the whole read.
    bad.inventoryText = "Nonsense\n";
    w.addMetadata(bad).addMask(3, 2);

    MapBlock block(&fx.map, v3s16(0, 0, 0), nullptr);
    readInto(block, w.build());
    EXPECT_EQ(block.getNodeNoCheck(v3s16(5, 5, 5)), MapNode(vxtest::WorldGen::DIRT));
    EXPECT_EQ(block.m_node_metadata.size(), 0u);
    // The mask trailer lies behind the metadata. Metadata is its own compressed stream with a
    // known end, so the reader finds the trailer even though it could not use the contents.
    EXPECT_EQ(block.getNodeMask(v3s16(3, 0, 0)), 2);
}

TEST(MapBlockData, GeneratedTerrainBlockRoundTripsWithEverythingItHolds)
{
    Fixture fx;
    vxtest::WorldGen::generateTerrain(fx.map, v3s16(-1, -1, -1), v3s16(1, 1, 1));
    MapBlock* src = fx.map.getBlockNoCreateNoEx(v3s16(0, 0, 0));
    ASSERT_NE(src, nullptr);

    // The block is real terrain: hills, water, caves under the ground, ores, a lit surface.
    std::map<content_t, int> kinds;
    std::set<s16> surface;
    int caveAir = 0;
    std::set<u8> light;
    for (s16 z = 0; z < MAP_BLOCKSIZE; ++z)
        for (s16 x = 0; x < MAP_BLOCKSIZE; ++x) {
            bool ground = false;
            // Going from the top down, the first solid node of a column is its surface, and air
            // met after that is a cave. With grass at y 9 and air at y 5, the column adds 9 to the
            // surface heights and 1 to caveAir. Water is not solid here, so under water the
            // surface is the bed.
            for (s16 y = MAP_BLOCKSIZE - 1; y >= 0; --y) {
                const MapNode n = src->getNodeNoCheck(v3s16(x, y, z));
                ++kinds[n.getContent()];
                light.insert(n.param1);
                const bool solid = n.getContent() != CONTENT_AIR && n.getContent() != vxtest::WorldGen::WATER;
                if (solid && !ground)
                    surface.insert(y);
                // This has to come after the surface check, which needs to know whether ground was
                // found higher up. Set earlier, it would keep every height out of the set.
                ground = ground || solid;
                if (ground && n.getContent() == CONTENT_AIR)
                    ++caveAir;
            }
        }
    for (content_t c : {vxtest::WorldGen::STONE, vxtest::WorldGen::DIRT, vxtest::WorldGen::GRASS, vxtest::WorldGen::SAND,
                        vxtest::WorldGen::WATER, vxtest::WorldGen::COAL_ORE, vxtest::WorldGen::IRON_ORE,
                        vxtest::WorldGen::CHEST, content_t(CONTENT_AIR)})
        EXPECT_GT(kinds[c], 0) << "content " << c;
    // The set holds distinct heights, so flat ground would give a single entry however many
    // columns there are.
    EXPECT_GE(surface.size(), 5u) << "hills, not flat ground";
    EXPECT_GT(caveAir, 50) << "caves";
    EXPECT_GE(light.size(), 6u) << "sunlight, shade under water and torch light";

    const v3s16 chestPos = vxtest::WorldGen::terrainChestPos();
    const NodeMetadata* chest = src->m_node_metadata.get(chestPos);
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(chest->getInventory()->getList("main"), nullptr);
    EXPECT_EQ(chest->getInventory()->getList("main")->getUsedSlots(), 9u);
    EXPECT_EQ(src->getNodeMasks().size(), 1u);

    // The oldest and the newest version that the reader accepts.
    for (u8 version : {22, 26}) {
        MapBlock copy(&fx.map, v3s16(0, 0, 0), nullptr, true);
        readInto(copy, vxtest::WorldGen::blockData(*src, version), version);
        for (u16 i = 0; i < MAP_BLOCK_NODECOUNT; ++i)
            ASSERT_EQ(copy.getNodeNoCheck(blockIndexPos(i)), src->getNodeNoCheck(blockIndexPos(i))) << "node " << i;
        ASSERT_EQ(copy.m_node_metadata.size(), 1u);
        const NodeMetadata* read = copy.m_node_metadata.get(chestPos);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(*read == *chest);
        EXPECT_EQ(copy.getNodeMasks(), src->getNodeMasks());
    }
}
