// Map node access, node masks, the list of nodes being removed, the unloading pass and
// the mesh release rule.
#include <gtest/gtest.h>

#include <algorithm>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "Map.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "WorldGen.h"
#include "exceptions.h"

using vxtest::WorldGen;

namespace {

struct World {
    CItemDefManager idef;
    CNodeDefManager ndef;
    // Declared last so that the managers it points to exist before it and are destroyed after it.
    // The map starts with no blocks; a test creates or generates those it needs.
    Map map{nullptr, &ndef, &idef};
    World() { WorldGen::registerNodes(ndef); }
};

} // namespace

TEST(Map, NodeAccessOutsideLoadedBlocks)
{
    World w;
    WorldGen::generate(w.map, v3s16(0, 0, 0), v3s16(0, 0, 0), 8);
    bool valid = true;
    EXPECT_EQ(w.map.getNodeNoEx(v3s16(5, 3, 5), &valid), MapNode(WorldGen::STONE));
    EXPECT_TRUE(valid);
    // One step past the block on x and, further down, on y. The node returned for a missing block
    // is CONTENT_IGNORE, and the flag is what tells the caller that no block was there.
    EXPECT_EQ(w.map.getNodeNoEx(v3s16(-1, 3, 5), &valid).getContent(), CONTENT_IGNORE);
    EXPECT_FALSE(valid);
    EXPECT_EQ(w.map.getNodeNoEx(v3s16(5, 16, 5), &valid).getContent(), CONTENT_IGNORE);
    EXPECT_FALSE(valid);

    std::map<v3s16, MapBlock*> modified;
    EXPECT_THROW(w.map.removeNodeAndUpdate(v3s16(0, -1, 0), modified), InvalidPositionException);
    EXPECT_THROW(w.map.addNodeAndUpdate(v3s16(16, 0, 0), MapNode(WorldGen::STONE), modified), InvalidPositionException);
    EXPECT_THROW(w.map.getNode(v3s16(0, 0, -16)), InvalidPositionException);
    // The two failing updates threw before they recorded any block as modified.
    EXPECT_TRUE(modified.empty());
}

TEST(Map, NodeMasksByAbsolutePosition)
{
    World w;
    w.map.createBlock(v3s16(-1, 0, 2));
    // Block coordinates round down, also below zero: -3 = -1 * 16 + 13 and 40 = 2 * 16 + 8.
    // Division that cuts towards zero would put x in block 0.
    const v3s16 p(-3, 4, 40); // block (-1, 0, 2), relative (13, 4, 8)

    EXPECT_TRUE(w.map.setNodeMask(p, 0x2));
    EXPECT_EQ(w.map.getNodeMask(p), 0x2);
    EXPECT_EQ(w.map.getBlockNoCreateNoEx(v3s16(-1, 0, 2))->getNodeMask(v3s16(13, 4, 8)), 0x2);
    EXPECT_TRUE(w.map.setNodeMask(p, 0));
    EXPECT_EQ(w.map.getNodeMask(p), 0);
    // Setting a mask to 0 takes its entry out of the table, so no zero entries pile up.
    EXPECT_TRUE(w.map.getBlockNoCreateNoEx(v3s16(-1, 0, 2))->getNodeMasks().empty());

    // Node 100 lies in block 6, which is not loaded. Setting reports that with false, and reading
    // gives 0, the same as for a node without a mask.
    EXPECT_FALSE(w.map.setNodeMask(v3s16(100, 0, 0), 0x2));
    EXPECT_EQ(w.map.getNodeMask(v3s16(100, 0, 0)), 0);
    EXPECT_EQ(w.map.blockCount(), 1u) << "no block is created for a mask";
}

TEST(Map, NodeOnTheRemovingListStaysInPlace)
{
    World w;
    WorldGen::generate(w.map, v3s16(0, 0, 0), v3s16(0, 0, 0), 8);
    const v3s16 chest(4, 9, 4);
    const v3s16 grass(7, 8, 7);

    w.map.addRemovingNode(grass);
    w.map.addRemovingNode(grass);
    w.map.addRemovingNode(chest);
    std::list<v3s16> removing{v3s16(1, 1, 1)};
    w.map.getRemovingNodes(removing);
    EXPECT_EQ(removing, (std::list<v3s16>{grass, chest})) << "each position once, and out replaced";

    std::map<v3s16, MapBlock*> modified;
    // The call succeeds although the node stays: being on the list turns the removal of the node
    // into a no-op and not into an error.
    w.map.removeNodeAndUpdate(grass, modified);
    EXPECT_EQ(w.map.getNode(grass).getContent(), WorldGen::GRASS);
    w.map.removeNodeAndUpdate(chest, modified);
    EXPECT_EQ(w.map.getNode(chest).getContent(), WorldGen::CHEST);
    EXPECT_EQ(w.map.getNodeMetadata(chest), nullptr) << "the metadata goes all the same";

    // Once the server's answer took the position off the list, removal replaces the node by air.
    w.map.removeRemovingNode(grass);
    EXPECT_FALSE(w.map.isNodeRemoving(grass));
    EXPECT_TRUE(w.map.isNodeRemoving(chest));
    w.map.removeNodeAndUpdate(grass, modified);
    EXPECT_EQ(w.map.getNode(grass).getContent(), CONTENT_AIR);
    // The map is keyed by block position, so several updates in the one loaded block leave a
    // single entry.
    EXPECT_EQ(modified.size(), 1u);

    w.map.clearRemovingNodes();
    w.map.getRemovingNodes(removing);
    EXPECT_TRUE(removing.empty());
}

TEST(Map, UnloadingKeepsBlocksWithinRangePlusOne)
{
    World w;
    // Player in block (0, 0, 0) with block range 2: blocks up to 3 away on every axis stay.
    for (s16 x = -5; x <= 5; ++x)
        w.map.createBlock(v3s16(x, 0, 0));
    // Exactly 3 away on all three axes, the last block that stays. The next one is 4 away on y
    // alone, which is enough to lose it.
    w.map.createBlock(v3s16(3, 3, -3));
    w.map.createBlock(v3s16(3, 4, -3));
    // World positions are ten units per node: 75 gives 7, 5 gives 0 and -9.9 gives 0.
    w.map.setUnloadCenter(v3f(75, 5, -9.9f), 2); // truncated towards zero: node (7, 0, 0)

    std::vector<v3s16> unloaded;
    w.map.timerUpdate(5.25f, 60, &unloaded);
    EXPECT_TRUE(unloaded.empty()) << "nothing is older than the timeout yet";

    w.map.getBlockNoCreateNoEx(v3s16(5, 0, 0))->refGrab();
    // With the call above this makes 13 * 5.25 = 68.25 seconds, past the timeout of 60. The list
    // still holds the unloaded blocks after the last call, so calls add to it and do not clear it.
    for (int i = 0; i < 12; ++i)
        w.map.timerUpdate(5.25f, 60, &unloaded);
    // The order in which blocks are unloaded is not part of the rule, so the list is sorted before
    // it is compared.
    std::sort(unloaded.begin(), unloaded.end(), V3s16Less());
    EXPECT_EQ(unloaded, (std::vector<v3s16>{v3s16(-5, 0, 0), v3s16(-4, 0, 0), v3s16(3, 4, -3), v3s16(4, 0, 0)}));
    EXPECT_NE(w.map.getBlockNoCreateNoEx(v3s16(3, 3, -3)), nullptr);
    EXPECT_NE(w.map.getBlockNoCreateNoEx(v3s16(5, 0, 0)), nullptr) << "a referenced block stays";
    EXPECT_EQ(w.map.getBlockNoCreateNoEx(v3s16(4, 0, 0)), nullptr);
    EXPECT_EQ(w.map.getSectorNoGenerate(v2s16(-5, 0)), nullptr) << "emptied sectors go";
    // This sector lost its block at y 4 but still holds the one at y 3, so it stays.
    EXPECT_NE(w.map.getSectorNoGenerate(v2s16(3, -3)), nullptr);
}

TEST(Map, UnloadingWithTimeoutMinusOneDropsEveryUnreferencedBlockOutsideRange)
{
    World w;
    w.map.createBlock(v3s16(0, 0, 0));
    w.map.createBlock(v3s16(0, 0, 10));
    w.map.createBlock(v3s16(0, 0, 11));
    w.map.getBlockNoCreateNoEx(v3s16(0, 0, 11))->refGrab();
    w.map.setUnloadCenter(v3f(0, 0, 0), 5);
    std::vector<v3s16> unloaded;
    // No time has passed for these blocks, and the far one goes at once. The ranges work out as 5
    // + 1 = 6, so both 10 and 11 are outside and the reference alone saves the second.
    w.map.unloadUnreferencedBlocks(&unloaded);
    EXPECT_EQ(unloaded, (std::vector<v3s16>{v3s16(0, 0, 10)}));
    EXPECT_EQ(w.map.blockCount(), 2u);
}

TEST(Map, UnloadingIsSkippedWhileTheMinimapScans)
{
    World w;
    w.map.createBlock(v3s16(0, 0, 100));
    std::vector<v3s16> unloaded;
    {
        // The lock lives until the closing brace. The update runs on the same thread, so it has to
        // skip its work while the lock is held; waiting for it would hang the test.
        auto scan = w.map.tryLockForScan();
        ASSERT_TRUE(scan.owns_lock());
        w.map.timerUpdate(100, -1, &unloaded);
        EXPECT_TRUE(unloaded.empty());
        EXPECT_EQ(w.map.getBlockNoCreateNoEx(v3s16(0, 0, 100))->getUsageTimer(), 0) << "not even aged";
    }
    EXPECT_FALSE(w.map.isBusy());
    // The same call as inside the scope, so the released lock is what makes the difference.
    w.map.timerUpdate(100, -1, &unloaded);
    EXPECT_EQ(unloaded.size(), 1u);
}

namespace {
int g_released = 0;
// It counts the call and ignores the pointer, which lets the test use an address that is no real
// mesh.
void countRelease(MapBlockMesh*)
{
    ++g_released;
}
} // namespace

TEST(Map, MeshReleaseRule)
{
    World w;
    std::vector<v3s16> requests;
    w.map.setMeshReleaseHandler([&](v3s16 p) { requests.push_back(p); });
    g_mapBlockMeshReleaser = countRelease;
    // The counter is global and keeps its value when the test is run again in the same process.
    g_released = 0;
    {
        MapBlock* b = w.map.createBlock(v3s16(1, 2, 3));
        b->refGrab(); // on the draw list: never unloaded
        // Only the address matters, as a mesh pointer that is not null.
        static char fakeMesh;
        b->mesh = reinterpret_cast<MapBlockMesh*>(&fakeMesh);

        // The block has not aged yet, so its mesh is kept.
        b->checkDeleteMesh();
        EXPECT_TRUE(requests.empty());
        w.map.timerUpdate(5.25f, 60);
        b->checkDeleteMesh();
        b->checkDeleteMesh();
        EXPECT_EQ(requests, (std::vector<v3s16>{v3s16(1, 2, 3)})) << "queued once";
        EXPECT_EQ(b->mesh_state.load(), MESHSTATE_RELEASE_QUEUED);

        // A build requested in between: the next check queues again only after the state left 1.
        b->mesh_state = MESHSTATE_BUILD_QUEUED;
        b->checkDeleteMesh();
        EXPECT_EQ(requests.size(), 2u);

        // More than 600 of device memory: 10 s.
        b->mesh_state = MESHSTATE_IDLE;
        b->resetUsageTimer();
        w.map.setDeviceMemory(601);
        b->incrementUsageTimer(5.25f);
        b->checkDeleteMesh();
        EXPECT_EQ(requests.size(), 2u);
        // The age is now 10.5 seconds; after the first step it was 5.25, which was enough under
        // the shorter limit before.
        b->incrementUsageTimer(5.25f);
        b->checkDeleteMesh();
        EXPECT_EQ(requests.size(), 3u);
    }
    // The reference taken above is still held: it keeps a block from being unloaded but not from
    // being deleted. The pointer to the block ended with the scope, and nothing may use it from
    // here on.
    w.map.deleteBlock(v3s16(1, 2, 3));
    EXPECT_EQ(g_released, 1) << "the block's mesh goes with the block";
    // This comes after the deletion, which needs the counting function, and it leaves no trace of
    // it for later tests.
    g_mapBlockMeshReleaser = nullptr;
}
