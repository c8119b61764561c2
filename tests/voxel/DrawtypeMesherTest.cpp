// The special-node mesher: which nodes it takes, the ghost look of pass-through nodes, the
// alpha of special nodes, walls, mesh nodes and the shapes' quad counts.
#include "ContentMapBlock.h"
#include "CubeFaces.h"
#include "LogCapture.h"
#include "Settings.h"
#include "ViewFixture.h"

using namespace vxtest;
using namespace irr;

namespace {

// Builds a small voxel world from a fake game definition, runs the special-node mesher over its
// centre block and checks the quads, colours, materials and extents that come out. SetUp defines
// the shared node kinds, closes the definitions with finish() and only then builds the world. A
// test places nodes, calls special() for a new mesh and reads it through bounds(), allVertices()
// or the quad counts. Tests that need another node kind define it themselves and call finish()
// again before they place it.
class SpecialMesherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device = makeDevice();
        gamedef = std::make_unique<ViewGameDef>(device);
        stone = gamedef->define("stone", NDT_NORMAL);
        water = gamedef->define("water", NDT_LIQUID, video::SColor(255, 0, 0, 255), [](ContentFeatures& f) {
            f.liquid_type = LIQUID_SOURCE;
            // Makes the node a liquid source that names itself as the source form. The special
            // tile gets its own image name here.
            f.liquid_alternative_flowing = "water_flowing";
            f.liquid_alternative_source = "water";
            f.tiledef_special[0].name = "water.png";
        });
        // The two torches differ only in name and alpha, so a test that swaps one for the other
        // sees the effect of alpha alone: 0 comes out as 255, 128 stays 128.
        torch = gamedef->define("torch", NDT_TORCHLIKE, video::SColor(255, 255, 200, 0),
                                [](ContentFeatures& f) { f.alpha = 0; });
        dimTorch = gamedef->define("dim_torch", NDT_TORCHLIKE, video::SColor(255, 255, 200, 0),
                                   [](ContentFeatures& f) { f.alpha = 128; });
        wallNode = gamedef->define("wall", NDT_WALLLIKE);
        plant = gamedef->define("grass_tuft", NDT_PLANTLIKE);
        glass = gamedef->define("glass", NDT_GLASSLIKE);
        leaves = gamedef->define("leaves", NDT_ALLFACES);
        fence = gamedef->define("fence", NDT_FENCELIKE);
        // A regular node box with an empty list of fixed boxes. It keeps its NDT_NODEBOX draw type
        // through finish(), unlike a node with fixed boxes, and still draws one cuboid of 6 quads.
        slab = gamedef->define("slab", NDT_NODEBOX, video::SColor(255, 100, 100, 100), [](ContentFeatures& f) {
            f.node_box.type = NODEBOX_REGULAR;
            f.node_box.fixed.clear();
        });
        gamedef->finish();
        world = std::make_unique<TestWorld>(*gamedef);
        // Corners -1 and 1 give 3 x 3 x 3 = 27 blocks, so the meshed block (0, 0, 0) has a
        // neighbour on all sides.
        world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
    }
    void TearDown() override
    {
        // Released in the reverse order of building: the world was made on the game definition and
        // the definition on the device. The device is a raw counted pointer, so it needs the
        // explicit drop().
        world.reset();
        gamedef.reset();
        device->drop();
    }
    MeshCollector special()
    {
        // The mesh data is made anew from the world at this call. A test can therefore change
        // nodes and call special() again to see the new state, with no quads left over from the
        // mesh before.
        auto data = world->makeData(v3s16(0, 0, 0), cache);
        MeshCollector collector;
        mapblock_mesh_generate_special(data.get(), collector);
        return collector;
    }
    // The bounding box of every vertex, node-relative to p.
    static aabb3f bounds(const MeshCollector& c, v3s16 p)
    {
        // at(0) throws on an empty mesh instead of reading past the end. Starting the box from the
        // first vertex also keeps the origin from being counted as a point of the mesh.
        std::vector<video::S3DVertex> v = allVertices(c);
        aabb3f box(v.at(0).Pos);
        for (const video::S3DVertex& x : v)
            box.addInternalPoint(x.Pos);
        // Vertices are in block space, with node centres at multiples of BS. For p = (5, 5, 5) and
        // BS = 10 a full cube spans 45 to 55 and becomes -5 to 5 here.
        box.MinEdge -= v3f(p.X, p.Y, p.Z) * BS;
        box.MaxEdge -= v3f(p.X, p.Y, p.Z) * BS;
        return box;
    }

    IrrlichtDevice* device = nullptr;
    std::unique_ptr<ViewGameDef> gamedef;
    std::unique_ptr<TestWorld> world;
    MapBlock18Cache cache;
    content_t stone, water, torch, dimTorch, wallNode, plant, glass, leaves, fence, slab;
};

TEST_F(SpecialMesherTest, APassThroughCubeBecomesAWhiteGhostCuboidWithVertexAlpha)
{
    // The fourth argument carries the bit that makes the node pass-through. The same stone set
    // without it at the end of this test gives no quads.
    world->set(v3s16(5, 5, 5), stone, 0, 0x2);
    MeshCollector c = special();
    ASSERT_EQ(6u, c.quadCount());
    for (const PreMeshBuffer& p : c.prebuffers)
        EXPECT_EQ(TILE_MATERIAL_LIQUID_TRANSPARENT, p.tile.material_type);
    // The top byte is the alpha: 0x64 is 100 of 255. The other three bytes are full white.
    for (const video::S3DVertex& v : allVertices(c))
        EXPECT_EQ(0x64FFFFFFu, v.Color.color);
    // The ghost has the full size of the node, 5 on either side of its centre, neither shrunk nor
    // grown.
    const aabb3f box = bounds(c, v3s16(5, 5, 5));
    EXPECT_FLOAT_EQ(-5, box.MinEdge.X);
    EXPECT_FLOAT_EQ(5, box.MaxEdge.Y);
    // An ordinary stone is the cube faces' and makes nothing here.
    world->set(v3s16(5, 5, 5), stone);
    EXPECT_EQ(0u, special().quadCount());
}

TEST_F(SpecialMesherTest, APassThroughLiquidKeepsItsMaterialsAndTakesTheGhostColour)
{
    // The setting is global, so it is put back as soon as the mesh is made and before the first
    // ASSERT. A failing ASSERT leaves the test at once and would otherwise carry the setting into
    // later tests.
    g_settings->set("new_style_water", "true");
    world->set(v3s16(5, 5, 5), water, 0, 0x2);
    MeshCollector c = special();
    g_settings->set("new_style_water", "false");
    // Without this an empty mesh would pass both loops below, as they would have nothing to look
    // at.
    ASSERT_GT(c.quadCount(), 0u);
    for (const PreMeshBuffer& p : c.prebuffers)
        EXPECT_EQ(TILE_MATERIAL_LIQUID_OPAQUE, p.tile.material_type); // an opaque liquid's own kind
    // The water is defined as pure blue, so white vertices show that the ghost colour replaces the
    // node's own colour and does not tint it.
    for (const video::S3DVertex& v : allVertices(c))
        EXPECT_EQ(0x64FFFFFFu, v.Color.color);
    // Four sides and the surface.
    EXPECT_EQ(5u, c.quadCount());
}

TEST_F(SpecialMesherTest, SpecialNodesCarryTheirDefinitionsAlphaAndOpaqueWhenItIsZero)
{
    world->set(v3s16(3, 3, 3), torch);
    MeshCollector c = special();
    // Must be an ASSERT, because prebuffers[0] is read below and an empty mesh has no such
    // element.
    ASSERT_EQ(1u, c.quadCount());
    for (const video::S3DVertex& v : allVertices(c))
        EXPECT_EQ(255u, v.Color.getAlpha());
    // The torch is a single quad, so it can be seen from both sides only with backface culling
    // off.
    EXPECT_FALSE(c.prebuffers[0].tile.material_flags & MATERIAL_FLAG_BACKFACE_CULLING);
    EXPECT_TRUE(c.prebuffers[0].tile.material_flags & MATERIAL_FLAG_CRACK_OVERLAY);
    // Set at the same position, so it replaces the first torch and the new mesh holds only the dim
    // one.
    world->set(v3s16(3, 3, 3), dimTorch);
    for (const video::S3DVertex& v : allVertices(special()))
        EXPECT_EQ(128u, v.Color.getAlpha());
}

TEST_F(SpecialMesherTest, QuadCountsOfTheShapes)
{
    struct Case {
        const char* what;
        // A function and not a finished node, because the loop has to empty the world before the
        // nodes of a case are placed.
        std::function<void()> place;
        size_t quads;
    };
    // A closed cuboid is 6 quads. Two glass nodes side by side would have 12, less the 2 faces
    // that touch, which leaves 10.
    const Case cases[] = {
        {"plant: two crossed quads", [&] { world->set(v3s16(4, 4, 4), plant); }, 2},
        {"glass alone: six faces", [&] { world->set(v3s16(4, 4, 4), glass); }, 6},
        {"two glass nodes: no face between them",
         [&] {
             world->set(v3s16(4, 4, 4), glass);
             world->set(v3s16(5, 4, 4), glass);
         },
         10},
        {"all faces: a cuboid", [&] { world->set(v3s16(4, 4, 4), leaves); }, 6},
        {"fence post alone", [&] { world->set(v3s16(4, 4, 4), fence); }, 6},
        {"fence with a neighbour at +X: two rails",
         [&] {
             // The count adds up as 6 for this node's post, 2 x 6 for its two rails towards +X and
             // 6 for the neighbour's post, 24 in all. The neighbour adds no rails back towards -X,
             // so the gap is not filled twice.
             world->set(v3s16(4, 4, 4), fence);
             world->set(v3s16(5, 4, 4), fence);
         },
         6 + 2 * 6 + 6},
        {"node box of one box", [&] { world->set(v3s16(4, 4, 4), slab); }, 6},
        {"a pass-through torch ghost is still one quad", [&] { world->set(v3s16(4, 4, 4), torch, 0, 0x2); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Making the blocks again clears the nodes of the case before. The second glass node at
        // (5, 4, 4), for one, would otherwise add its faces to the cases that follow.
        world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
        c.place();
        EXPECT_EQ(c.quads, special().quadCount());
    }
}

TEST_F(SpecialMesherTest, AWallDrawsItsPostAndArmsByItsNeighbours)
{
    // The walls around are of another kind (another texture), so that the middle wall's own
    // quads can be told apart: they draw by the same rules.
    const content_t other = gamedef->define("wall_b", NDT_WALLLIKE);
    gamedef->finish();
    // Quads are told apart by texture id alone, so the middle wall needs a texture that no
    // neighbour shares.
    const u32 own = gamedef->ndef.get(wallNode).tiles[0].texture_id;
    const v3s16 p(8, 8, 8);
    struct Case {
        const char* what;
        std::vector<std::pair<v3s16, content_t>> around;
        size_t quads;
        // Node-relative extent of the middle wall's quads.
        aabb3f extent;
    };
    // Post and arms are cuboids of 6 quads, so 6, 12 and 18 mean one, two and three of them.
    // Between two walls the arm belongs to the one at the lower coordinate: the middle wall draws
    // towards +X, from 0 to the neighbour's centre at 10, and nothing towards a wall at -X. A
    // plain cube draws no arm, so there the middle wall reaches out itself, past the cube's face
    // at -5 to -7.5. Arms stop at a height of 3.75, posts at 5.
    const Case cases[] = {
        {"alone: only the post (r = 2.5, no arms)", {}, 6, aabb3f(-2.5f, -5, -2.5f, 2.5f, 5, 2.5f)},
        {"between walls at -X and +X: no post, one arm to the +X neighbour's centre",
         {{v3s16(-1, 0, 0), other}, {v3s16(1, 0, 0), other}},
         6,
         aabb3f(0, -5, -1.25f, 10, 3.75f, 1.25f)},
        {"a plain cube at -X: the post and an arm from 2.5 inside the cube to the post",
         {{v3s16(-1, 0, 0), stone}},
         12,
         aabb3f(-7.5f, -5, -2.5f, 2.5f, 5, 2.5f)},
        {"a wall above: always a post",
         {{v3s16(-1, 0, 0), other}, {v3s16(1, 0, 0), other}, {v3s16(0, 1, 0), other}},
         12,
         aabb3f(-2.5f, -5, -2.5f, 10, 5, 2.5f)},
        {"a corner of walls at +X and +Z: a post and two arms",
         {{v3s16(1, 0, 0), other}, {v3s16(0, 0, 1), other}},
         18,
         aabb3f(-2.5f, -5, -2.5f, 10, 5, 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
        world->set(p, wallNode);
        for (const auto& n : c.around)
            world->set(p + n.first, n.second);
        const MeshCollector collector = special();
        EXPECT_EQ(c.quads, quadsWithTile(collector, own));
        // Starts inside out, so the first vertex sets all six edges. If no quad has the wall's
        // texture the box stays that way and the extent checks fail.
        aabb3f box(1e9f, 1e9f, 1e9f, -1e9f, -1e9f, -1e9f);
        for (const PreMeshBuffer& pb : collector.prebuffers)
            if (pb.tile.texture_id == own)
                for (const video::S3DVertex& v : pb.vertices)
                    box.addInternalPoint(v.Pos - v3f(p.X, p.Y, p.Z) * BS);
        EXPECT_NEAR(c.extent.MinEdge.X, box.MinEdge.X, 0.01f);
        EXPECT_NEAR(c.extent.MaxEdge.X, box.MaxEdge.X, 0.01f);
        EXPECT_NEAR(c.extent.MinEdge.Y, box.MinEdge.Y, 0.01f);
        EXPECT_NEAR(c.extent.MaxEdge.Y, box.MaxEdge.Y, 0.01f);
        EXPECT_NEAR(c.extent.MinEdge.Z, box.MinEdge.Z, 0.01f);
        EXPECT_NEAR(c.extent.MaxEdge.Z, box.MaxEdge.Z, 0.01f);
    }
}

// A one-buffer cube mesh one unit wide around the origin, as media meshes come.
scene::IMesh* unitCube()
{
    scene::SMesh* mesh = new scene::SMesh();
    scene::SMeshBuffer* buf = new scene::SMeshBuffer();
    const video::SColor white(255, 255, 255, 255);
    // The bits of i pick the corner: bit 0 is X, bit 1 is Y and bit 2 is Z. So i = 5 gives (0.5,
    // -0.5, 0.5).
    for (int i = 0; i < 8; ++i)
        buf->Vertices.push_back(video::S3DVertex((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                                                 (i & 4) ? 0.5f : -0.5f, 0, 1, 0, white, 0, 0));
    // Four triangles: the face at -Z from vertices 0 to 3 and the face at +Z from 4 to 7. Together
    // they use all eight corners, which is enough for tests that look at vertex counts and
    // extents.
    for (u16 i : {0, 1, 3, 3, 2, 0, 4, 6, 7, 7, 5, 4})
        buf->Indices.push_back(i);
    // The buffer's box has to be right before the mesh's own is computed, since the mesh puts its
    // box together from those of its buffers.
    buf->recalculateBoundingBox();
    mesh->addMeshBuffer(buf);
    // The mesh took its own reference in addMeshBuffer(), so the one from new is given up. The
    // mesh itself is returned with its creation reference, which the caller must drop.
    buf->drop();
    mesh->recalculateBoundingBox();
    return mesh;
}

TEST_F(SpecialMesherTest, MeshNodesAreMadeFromTheirOwnCopyAndStayOneSizeAcrossRebuilds)
{
    const content_t statue = gamedef->define("statue", NDT_MESH, video::SColor(255, 9, 9, 9), [](ContentFeatures& f) {
        f.mesh = "statue.obj";
        f.visual_scale = 0.5f;
    });
    gamedef->finish();
    scene::IMesh* cube = unitCube();
    gamedef->addNodeMesh("statue.obj", cube);
    // Gives up the test's own reference. The game definition still holds the mesh, which is read
    // again from nodeMeshes after the builds.
    cube->drop();
    world->set(v3s16(4, 4, 4), statue);
    world->set(v3s16(5, 4, 4), statue);
    // Two nodes and three builds share one source mesh. Scaling that mesh in place by 10 x 0.5 = 5
    // would add up: 5 wide for the first node, 25 for the second, and larger with each build.
    for (int build = 0; build < 3; ++build) {
        SCOPED_TRACE(build);
        MeshCollector c = special();
        const std::vector<video::S3DVertex> v = allVertices(c);
        ASSERT_EQ(16u, v.size());
        // Both nodes: half a node wide (10 x 0.5 x the unit mesh), around their centres.
        for (int node = 0; node < 2; ++node) {
            // The vertices come node by node, 8 for each, so the node at X = 4 owns 0 to 7 and the
            // node at X = 5 owns 8 to 15. Their centres lie at 40 and 50.
            aabb3f box(v[node * 8].Pos);
            for (int i = 0; i < 8; ++i)
                box.addInternalPoint(v[node * 8 + i].Pos);
            EXPECT_NEAR(5.0f, box.getExtent().X, 0.001f);
            EXPECT_NEAR((4 + node) * BS, box.getCenter().X, 0.001f);
        }
    }
    // The game definition's own mesh was never scaled.
    EXPECT_FLOAT_EQ(1.0f, gamedef->nodeMeshes["statue.obj"]->getBoundingBox().getExtent().X);
    // A mesh the media do not have draws nothing.
    world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
    // No mesh is ever added under the name "lost.obj", so the mesher finds the draw type but
    // nothing to draw.
    const content_t lost = gamedef->define("lost", NDT_MESH, video::SColor(255, 9, 9, 9),
                                           [](ContentFeatures& f) { f.mesh = "lost.obj"; });
    gamedef->finish();
    world->set(v3s16(4, 4, 4), lost);
    EXPECT_EQ(0u, special().quadCount());
}

TEST_F(SpecialMesherTest, AWallMountedMeshNodeWithoutTheMeshCacheTurnsByFacedirTwenty)
{
    const content_t lamp = gamedef->define("lamp", NDT_MESH, video::SColor(255, 9, 9, 9), [](ContentFeatures& f) {
        f.mesh = "lamp.obj";
        f.param_type_2 = CPT2_WALLMOUNTED;
    });
    gamedef->finish();
    // A mesh that only reaches up: turned by facedir 20 (upside down) it reaches down.
    scene::SMesh* mesh = new scene::SMesh();
    scene::SMeshBuffer* buf = new scene::SMeshBuffer();
    // The highest point is 0.4, which is 4 units at BS = 10. Unturned, the lowest vertex would be
    // at 0; upside down it is at -4, the value checked below.
    for (v3f p : {v3f(0, 0, 0), v3f(0.1f, 0.4f, 0), v3f(-0.1f, 0.4f, 0)})
        buf->Vertices.push_back(video::S3DVertex(p, v3f(0, 1, 0), video::SColor(255, 255, 255, 255), v2f(0, 0)));
    for (u16 i : {0, 1, 2})
        buf->Indices.push_back(i);
    mesh->addMeshBuffer(buf);
    buf->drop();
    gamedef->addNodeMesh("lamp.obj", mesh);
    mesh->drop();
    world->set(v3s16(4, 4, 4), lamp, 0);
    // Both settings must give the same turned mesh, so the result does not depend on whether the
    // rotated meshes come from the cache.
    for (const char* cacheSetting : {"false", "true"}) {
        SCOPED_TRACE(cacheSetting);
        g_settings->set("enable_mesh_cache", cacheSetting);
        const std::vector<video::S3DVertex> v = allVertices(special());
        ASSERT_EQ(3u, v.size());
        float minY = 1e9f;
        for (const video::S3DVertex& x : v)
            minY = std::min(minY, x.Pos.Y - 4 * BS);
        EXPECT_NEAR(-4.0f, minY, 0.001f);
    }
    g_settings->set("enable_mesh_cache", "true");
}

TEST_F(SpecialMesherTest, NodeBoxesMadeIntoMeshesKeepTheirBoxesAndTurnWithTheirNode)
{
    const content_t step = gamedef->define("step", NDT_NODEBOX, video::SColor(255, 9, 9, 9), [](ContentFeatures& f) {
        f.node_box.type = NODEBOX_FIXED;
        // A full lower half and an upper box that fills only the +Z side, like a stair. The uneven
        // shape makes a turn visible.
        f.node_box.fixed = {aabb3f(-5, -5, -5, 5, 0, 5), aabb3f(-5, 0, 0, 5, 5, 5)};
        f.param_type_2 = CPT2_FACEDIR;
    });
    gamedef->finish();
    // finish() has turned the fixed boxes into a mesh, so the node is now drawn as NDT_MESH, and
    // mesh_from_nodebox records where that mesh came from.
    EXPECT_EQ(NDT_MESH, gamedef->ndef.get(step).drawtype);
    EXPECT_TRUE(gamedef->ndef.get(step).mesh_from_nodebox);
    world->set(v3s16(4, 4, 4), step, 0);
    MeshCollector c = special();
    EXPECT_EQ(12u, c.quadCount());
    // Turned half round, the upper box lies on the -Z side.
    world->set(v3s16(4, 4, 4), step, 2);
    float upperZ = 0;
    int upper = 0;
    for (const video::S3DVertex& v : allVertices(special()))
        if (v.Pos.Y - 4 * BS > 0.1f) {
            upperZ += v.Pos.Z - 4 * BS;
            ++upper;
        }
    // Keeps the division below from running with a count of zero.
    ASSERT_GT(upper, 0);
    EXPECT_LT(upperZ / upper, 0.0f);
    // The plain node boxes without fixed boxes stay node boxes.
    EXPECT_EQ(NDT_NODEBOX, gamedef->ndef.get(slab).drawtype);
}

TEST_F(SpecialMesherTest, AnUnknownDrawTypeIsLoggedAndDrawsNothing)
{
    const content_t odd = gamedef->define("odd", NDT_NORMAL, video::SColor(255, 9, 9, 9), [](ContentFeatures& f) {
        // The cast stores a number outside the named draw types. It replaces the NDT_NORMAL passed
        // to define(), and with solidness 0 the node does not count as a solid cube either.
        f.drawtype = static_cast<NodeDrawType>(40);
        f.solidness = 0;
    });
    gamedef->finish();
    world->set(v3s16(4, 4, 4), odd);
    // Created after the definitions are finished and before the mesher runs, so that it is the
    // mesher's own message that is found.
    LogCapture log;
    EXPECT_EQ(0u, special().quadCount());
    EXPECT_TRUE(log.contains("Got 40"));
}

TEST_F(SpecialMesherTest, TheHighlightedNodeIsDrawnAsAGrownHaloBox)
{
    gamedef->addImage("halo.png", 4, 4, video::SColor(255, 255, 255, 255));
    world->set(v3s16(4, 4, 4), stone);
    // The highlight is set on the mesh data and not in the world, so this test keeps the data
    // itself instead of calling special().
    auto data = world->makeData(v3s16(0, 0, 0), cache);
    data->setHighlighted(v3s16(4, 4, 4), true);
    MeshCollector c;
    mapblock_mesh_generate_special(data.get(), c);
    // The stone makes no quads in this mesher, so all 6 belong to the halo.
    ASSERT_EQ(6u, c.quadCount());
    EXPECT_TRUE(c.prebuffers[0].tile.material_flags & MATERIAL_FLAG_HIGHLIGHTED);
    const aabb3f box = bounds(c, v3s16(4, 4, 4));
    // The halo reaches 0.5 beyond the node's half width of 5 on each side, which keeps it clear of
    // the node's own faces.
    EXPECT_FLOAT_EQ(-5.5f, box.MinEdge.X);
    EXPECT_FLOAT_EQ(5.5f, box.MaxEdge.Z);
    EXPECT_EQ(255u, data->m_highlight_mesh_color.getAlpha());
    // Without the selection box shown, nothing.
    data->setHighlighted(v3s16(4, 4, 4), false);
    // A second collector, because the first still holds the 6 halo quads.
    MeshCollector none;
    mapblock_mesh_generate_special(data.get(), none);
    EXPECT_EQ(0u, none.quadCount());
}

} // namespace
