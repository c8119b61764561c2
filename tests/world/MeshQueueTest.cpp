// The mesh queue between the world client and its worker: what is queued, what the worker
// builds, and the per-frame rules for installing results, the build list and the release
// list. The worker is stopped and stepped by hand (processOne), so every frame is exact;
// the last test lets the real worker run.
#include "WorldFixture.h"

#include "ClientMap.h"
#include "LocalPlayer.h"
#include "MapBlock.h"
#include "MapBlockMesh.h"
#include "MeshMakeData.h"
#include "ParticleManager.h"
#include "TempDir.h"
#include "platform/FileUtils.h"
#include "WorldGen.h"
#include "world/MeshUpdateThread.h"
#include "world/MiniMapUpdateThread.h"

#include <ISceneNode.h>

#include <algorithm>

using namespace vxtest;

namespace {

class MeshQueue : public WorldFixture {
protected:
    void start()
    {
        makeClient();
        joinToPlaying();
        worker().stop();
        worker().wait();
        client->getMiniMapThread().stop();
        client->getMiniMapThread().wait();
    }
    MeshUpdateThread& worker() { return client->getMeshUpdateThread(); }
    ClientMap& map() { return client->getClientMap(); }
    // A block of stone under sunlit air (top half), or all air.
    MapBlock* block(v3s16 p, bool air = false)
    {
        MapBlock* b = map().createBlock(p);
        for (u16 k = 0; k < MAP_BLOCK_NODECOUNT; ++k) {
            const v3s16 rel = blockIndexPos(k);
            const bool solid = !air && rel.Y < 8;
            b->setNodeNoCheck(rel, solid ? MapNode(WorldGen::STONE) : MapNode(CONTENT_AIR, 0xFF));
        }
        return b;
    }
    // Runs every queued build on this thread.
    int buildAll()
    {
        int n = 0;
        while (worker().processOne(cache))
            ++n;
        return n;
    }
    size_t gotBlocksFor(v3s16 p)
    {
        size_t n = 0;
        for (const ReceivedFrame& f : sentOf(36)) {
            proto::PROTO_TOSERVER_GOTBLOCKS m;
            m.ParseFromString(f.message);
            for (const auto& b : m.blocks())
                n += (b.x() == p.X && b.y() == p.Y && b.z() == p.Z) ? 1 : 0;
        }
        return n;
    }

    MapBlock18Cache cache;
};

TEST_F(MeshQueue, AQueuedBlockIsBuiltAndInstalledAndABlockQueuedAgainIsRebuilt)
{
    start();
    MapBlock* b = block(v3s16(0, 0, 0));
    client->addUpdateMeshTask(v3s16(0, 0, 0));
    EXPECT_EQ(MESHSTATE_BUILD_QUEUED, b->mesh_state.load());
    EXPECT_GT(b->refGet(), 0);
    EXPECT_EQ(1, buildAll());
    frame(0.05f);
    ASSERT_NE(nullptr, b->mesh);
    EXPECT_EQ(MESHSTATE_IDLE, b->mesh_state.load());
    // The queued build's references went with its result; the minimap's block cache holds one.
    EXPECT_EQ(1, b->refGet());
    MapBlockMesh* first = b->mesh;
    // Queued twice: built twice, the second result replaces the first mesh.
    client->addUpdateMeshTask(v3s16(0, 0, 0));
    client->addUpdateMeshTask(v3s16(0, 0, 0));
    EXPECT_EQ(2, buildAll());
    EXPECT_EQ(2u, worker().resultCount());
    frame(0.05f);
    EXPECT_NE(nullptr, b->mesh);
    EXPECT_NE(first, b->mesh);
    EXPECT_EQ(0u, worker().resultCount());
    // Installed meshes are handed to the minimap.
    EXPECT_EQ(1u, client->getMiniMapThread().requestCount());
}

// Two quick digs, the second while the first one's build runs; then new data from the
// server while a build runs. Either way the data the block ends with gets its mesh.
TEST_F(MeshQueue, DataChangedWhileABuildRunsStillGetsItsMesh)
{
    start();
    const v3s16 p(0, 0, 0);
    MapBlock* b = block(p);
    auto quads = [&] {
        size_t n = 0;
        if (b->mesh)
            for (irr::u32 i = 0; i < b->mesh->getMesh()->getMeshBufferCount(); ++i)
                n += b->mesh->getMesh()->getMeshBuffer(i)->getIndexCount() / 6;
        return n;
    };
    auto rebuiltAfresh = [&] {
        client->addUpdateMeshTask(p);
        buildAll();
        frame(0.05f);
        return quads();
    };
    const size_t flat = rebuiltAfresh();

    client->removeNode(v3s16(3, 7, 3));
    ASSERT_TRUE(worker().processOne(cache)) << "the first dig's build has read the block";
    client->removeNode(v3s16(10, 7, 10));
    frame(0.05f);
    EXPECT_EQ(MESHSTATE_BUILD_QUEUED, b->mesh_state.load()) << "the second dig's build is still to run";
    buildAll();
    frame(0.05f);
    EXPECT_EQ(MESHSTATE_IDLE, b->mesh_state.load());
    const size_t dug = quads();
    EXPECT_GT(dug, flat);
    EXPECT_EQ(rebuiltAfresh(), dug) << "both holes are in the mesh";

    // The server sends the block again, emptied above y 3, while a build of the old data runs.
    BlockWriter lower;
    for (u16 k = 0; k < MAP_BLOCK_NODECOUNT; ++k)
        lower.setNode(blockIndexPos(k), blockIndexPos(k).Y < 4 ? MapNode(WorldGen::STONE)
                                                               : MapNode(CONTENT_AIR, 0xFF));
    const std::string bytes = lower.build();
    client->addUpdateMeshTask(p);
    ASSERT_TRUE(worker().processOne(cache));
    deliver(32, blockData(p, &bytes, 77));
    frame(0.05f);
    EXPECT_EQ(MESHSTATE_NEW_DATA, b->mesh_state.load()) << "the mesh of the old data is drawn until a rebuild";
    // The draw list sees the mark and asks for the rebuild.
    map().getControl().wanted_range = 60;
    map().updateCamera(v3f(80, 400, 80), v3f(0, -1, 0), 1.2f, v3s16(0, 0, 0));
    map().updateDrawList(device->getVideoDriver());
    buildAll();
    frame(0.05f);
    EXPECT_EQ(MESHSTATE_IDLE, b->mesh_state.load());
    const size_t lowered = quads();
    EXPECT_EQ(rebuiltAfresh(), lowered);
    EXPECT_NE(lowered, dug);
}

TEST_F(MeshQueue, WithMapUpdatesOffNothingIsQueuedAndTheStateStays)
{
    start();
    MapBlock* b = block(v3s16(0, 0, 0));
    host.mapUpdate = false;
    client->addUpdateMeshTaskWithEdge(v3s16(0, 0, 0));
    EXPECT_EQ(0u, worker().m_queue_in.size());
    EXPECT_EQ(MESHSTATE_IDLE, b->mesh_state.load());
}

TEST_F(MeshQueue, AnAcknowledgedBuildSendsGotBlocksWhenInstalled)
{
    start();
    block(v3s16(0, 0, 0));
    client->addUpdateMeshTask(v3s16(0, 0, 0), true);
    client->addUpdateMeshTask(v3s16(0, 0, 0), false);
    buildAll();
    frame(0.05f);
    EXPECT_EQ(1u, gotBlocksFor(v3s16(0, 0, 0)));
}

TEST_F(MeshQueue, ABlockReleasedWhileItsBuildWaitedIsSkippedWithoutAnswerOrMinimap)
{
    start();
    MapBlock* b = block(v3s16(0, 0, 0));
    client->addUpdateMeshTask(v3s16(0, 0, 0), true);
    b->mesh_state = MESHSTATE_IDLE; // released meanwhile: state 0, no mesh
    buildAll();
    frame(0.05f);
    EXPECT_EQ(nullptr, b->mesh);
    EXPECT_FALSE(b->mesh_empty.load());
    EXPECT_EQ(0u, gotBlocksFor(v3s16(0, 0, 0)));
    EXPECT_EQ(0u, client->getMiniMapThread().requestCount());
    EXPECT_EQ(0, b->refGet());
}

TEST_F(MeshQueue, ABlockOfAirGetsNoMeshAndIsNotQueuedAgainByTheBuildList)
{
    start();
    MapBlock* b = block(v3s16(0, 5, 0), true);
    client->addUpdateMeshTask(v3s16(0, 5, 0));
    buildAll();
    frame(0.05f);
    EXPECT_EQ(nullptr, b->mesh);
    EXPECT_TRUE(b->mesh_empty.load());
    EXPECT_EQ(MESHSTATE_IDLE, b->mesh_state.load());
    client->addBlockForUpdateMesh(v3s16(0, 5, 0));
    frame(0.05f);
    EXPECT_EQ(0u, worker().m_queue_in.size());
    EXPECT_TRUE(client->getBuildList().empty());
}

TEST_F(MeshQueue, TheBuildListQueuesOneBlockAFrameAndOnlyWhileTheWorkerHasNothingWaiting)
{
    start();
    for (s16 x = 0; x < 3; ++x)
        block(v3s16(x, 0, 0));
    client->addUpdateMeshTask(v3s16(0, 0, 0));
    client->addBlockForUpdateMesh(v3s16(1, 0, 0));
    client->addBlockForUpdateMesh(v3s16(2, 0, 0));
    client->addBlockForUpdateMesh(v3s16(1, 0, 0)); // no duplicates
    ASSERT_EQ(2u, client->getBuildList().size());
    // The worker has an entry waiting: the list is left alone.
    frame(0.05f);
    EXPECT_EQ(2u, client->getBuildList().size());
    buildAll();
    // Now one entry per frame, with its six neighbours.
    frame(0.05f);
    EXPECT_EQ(1u, client->getBuildList().size());
    EXPECT_EQ(MESHSTATE_BUILD_QUEUED, map().getBlockNoCreateNoEx(v3s16(1, 0, 0))->mesh_state.load());
    const size_t queued = worker().m_queue_in.size();
    EXPECT_GE(queued, 3u); // the block, and its loaded neighbours at -X and +X
    frame(0.05f);
    EXPECT_EQ(1u, client->getBuildList().size());
    EXPECT_EQ(queued, worker().m_queue_in.size());
    buildAll();
    frame(0.05f);
    frame(0.05f);
    EXPECT_TRUE(client->getBuildList().empty());
}

TEST_F(MeshQueue, TheReleaseListReleasesOneMeshAFrameAndDropsStaleEntriesBeforeIt)
{
    start();
    MapBlock* a = block(v3s16(0, 0, 0));
    MapBlock* b = block(v3s16(1, 0, 0));
    block(v3s16(2, 0, 0));
    client->addUpdateMeshTask(v3s16(0, 0, 0));
    client->addUpdateMeshTask(v3s16(1, 0, 0));
    buildAll();
    frame(0.05f);
    ASSERT_NE(nullptr, a->mesh);
    ASSERT_NE(nullptr, b->mesh);
    a->mesh_state = MESHSTATE_RELEASE_QUEUED;
    b->mesh_state = MESHSTATE_RELEASE_QUEUED;
    client->addBlockForDeleteMesh(v3s16(9, 9, 9)); // not loaded
    client->addBlockForDeleteMesh(v3s16(2, 0, 0)); // no mesh
    client->addBlockForDeleteMesh(v3s16(0, 0, 0));
    client->addBlockForDeleteMesh(v3s16(1, 0, 0));
    frame(0.05f);
    EXPECT_EQ(nullptr, a->mesh);
    EXPECT_EQ(MESHSTATE_IDLE, a->mesh_state.load());
    EXPECT_NE(nullptr, b->mesh);
    ASSERT_EQ(1u, client->getReleaseList().size());
    frame(0.05f);
    EXPECT_EQ(nullptr, b->mesh);
    EXPECT_TRUE(client->getReleaseList().empty());
}

TEST_F(MeshQueue, TheWorkerBuildsTheDrawnBlocksOfAWorldOnItsOwnThread)
{
    makeClient();
    joinToPlaying();
    for (s16 x = -1; x <= 1; ++x)
        for (s16 z = -1; z <= 1; ++z)
            block(v3s16(x, 0, z));
    ClientMap& m = map();
    m.getControl().wanted_range = 60;
    m.updateCamera(v3f(80, 400, 80), v3f(0, -1, 0), 1.2f, v3s16(0, 0, 0));
    // The controller's frame: the draw list asks for meshes, the step installs them.
    ASSERT_TRUE(waitUntil(
        [&] {
            size_t meshes = 0;
            m.forEachBlock([&](MapBlock* b) { meshes += b->mesh ? 1 : 0; });
            return meshes == 9;
        },
        kWaitTimeout,
        [&] {
            m.updateDrawList(device->getVideoDriver());
            frame(0.05f);
        }));
    m.updateDrawList(device->getVideoDriver());
    EXPECT_EQ(9u, m.getDrawListSize());
}

} // namespace

TEST_F(MeshQueue, NodeEffectsStartWithTheFirstMeshAndKeepTheirIdsAcrossRebuilds)
{
    start();
    TempDir effects("node-effects-");
    effects.write("torch_flame.plist",
                  R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                  R"(<key>emitterType</key><real>0</real><key>duration</key><real>-1</real>)"
                  R"(<key>emissionRate</key><real>5</real><key>particleLifespan</key><real>1</real>)"
                  R"(</dict></plist>)");
    e2d::FileUtils::getInstance()->addSearchPath(effects.path() + "/");
    ContentFeatures& chest = const_cast<ContentFeatures&>(nodedef.get(WorldGen::CHEST));
    chest.effectfile = "chest_glow.irr";
    ParticleManager* particles = client->getParticleManager();

    const v3s16 base(16, 0, 16), torchA(18, 8, 18), torchB(21, 8, 21);
    MapBlock* b = block(v3s16(1, 0, 1));
    b->setNodeNoCheck(torchA - base, MapNode(WorldGen::TORCH, 0, 1));
    b->setNodeNoCheck(torchB - base, MapNode(WorldGen::TORCH, 0, 1));
    auto rebuild = [&] {
        client->addUpdateMeshTask(v3s16(1, 0, 1));
        buildAll();
        frame(0.05f);
    };
    auto idAt = [&](v3s16 p) {
        EXPECT_NE(nullptr, b->mesh);
        if (!b->mesh)
            return -2;
        auto it = b->mesh->getNodeEffects().find(p);
        return it == b->mesh->getNodeEffects().end() ? -2 : it->second.second;
    };

    // The first mesh starts one spawner at each torch, at its node.
    rebuild();
    const int a = idAt(torchA), first = idAt(torchB);
    ASSERT_GT(a, 0);
    ASSERT_GT(first, 0);
    EXPECT_NE(a, first);
    EXPECT_EQ(2u, particles->getSpawnerCount(0));

    // Rebuilt with the same torches: the same ids, nothing restarted.
    rebuild();
    EXPECT_EQ(a, idAt(torchA));
    EXPECT_EQ(first, idAt(torchB));
    EXPECT_EQ(2u, particles->getSpawnerCount(0));

    // The second torch becomes a chest with a scene effect: its spawner stops and the
    // chest's effect starts at the node's centre in world units.
    b->setNodeNoCheck(torchB - base, MapNode(WorldGen::CHEST));
    rebuild();
    EXPECT_EQ(a, idAt(torchA));
    EXPECT_EQ(nullptr, particles->getSpawner(0, static_cast<u32>(first)));
    const int glow = idAt(torchB);
    ASSERT_GT(glow, 0);
    ASSERT_NE(nullptr, particles->getEffectNode(static_cast<u32>(glow)));
    EXPECT_EQ(v3f(210, 80, 210), particles->getEffectNode(static_cast<u32>(glow))->getAbsolutePosition());
    EXPECT_EQ(1u, particles->getSpawnerCount(0));

    // A block emptied of everything gets no mesh, and its effects stop with the old one.
    for (u16 k = 0; k < MAP_BLOCK_NODECOUNT; ++k)
        b->setNodeNoCheck(blockIndexPos(k), MapNode(CONTENT_AIR, 0xFF));
    client->addUpdateMeshTask(v3s16(1, 0, 1));
    buildAll();
    frame(0.05f);
    EXPECT_EQ(nullptr, b->mesh);
    EXPECT_EQ(0u, particles->getSpawnerCount(0));
    EXPECT_EQ(nullptr, particles->getEffectNode(static_cast<u32>(glow)));

    auto paths = e2d::FileUtils::getInstance()->getSearchPaths();
    paths.erase(std::remove(paths.begin(), paths.end(), effects.path() + "/"), paths.end());
    e2d::FileUtils::getInstance()->setSearchPaths(paths);
}
