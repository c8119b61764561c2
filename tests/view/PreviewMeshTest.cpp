// Meshing a blueprint for its preview: cubes show every face whatever their neighbours,
// liquids hide their sides toward empty cells, glass shows them, walls choose posts and
// arms by their neighbours, facedir nodes turn their tiles; no setting, light or alpha
// changes what the preview draws, and wall-mounted mesh nodes turn as in the world; the
// buffers carry the preview's material, tiles the world draws from both sides get their
// back sides, and the box is centred on the origin.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>
#include <irrlicht/irrlicht.h>

#include "CubeFaces.h"
#include "LogCapture.h"
#include "PreviewMapBlock.h"
#include "Settings.h"
#include "ViewFixture.h"
#include "view/VxBlueprint.h"
#include "view/VxPreviewMesher.h"
#include "view/VxPreviewScene.h"

using vxtest::blueprint;

namespace {

struct Meshed {
    MeshCollector collector;
    size_t quads(u32 textureId) const
    {
        size_t n = 0;
        for (const PreMeshBuffer& p : collector.prebuffers)
            if (p.tile.texture_id == textureId)
                n += p.indices.size() / 6;
        return n;
    }
    size_t allQuads() const
    {
        size_t n = 0;
        for (const PreMeshBuffer& p : collector.prebuffers)
            n += p.indices.size() / 6;
        return n;
    }
    // Every vertex of the tiles of node n (ids n * 10 .. n * 10 + 5).
    std::vector<v3f> positions(u32 n) const
    {
        std::vector<v3f> out;
        for (const PreMeshBuffer& p : collector.prebuffers)
            if (p.tile.texture_id / 10 == n)
                for (const auto& v : p.vertices)
                    out.push_back(v.Pos);
        return out;
    }
};

Meshed mesh(const vxtest::PreviewNodes& nodes, const std::string& records)
{
    VxBlueprint bp;
    EXPECT_EQ(bp.parse(blueprint(records)), VxBlueprint::Status::Built) << records;
    auto block = bp.makeBlock(nullptr, &nodes.ndef);
    Meshed m;
    VxPreviewScene::mapblockMeshGenerateSpecial(block.get(), m.collector, &nodes.ndef, short(bp.size(0)),
                                                short(bp.size(1)), short(bp.size(2)));
    return m;
}

// The tile a node shows toward dir, as the preview's mesher takes it (no crack).
TileSpec tileToward(const MapNode& n, v3s16 dir, const vxtest::PreviewNodes& nodes)
{
    return getNodeTile(n, v3s16(0, 0, 0), dir, &nodes.ndef, v3s16(-1337, -1337, -1337));
}

aabb3f bounds(const std::vector<v3f>& points)
{
    aabb3f b(points.at(0));
    for (const v3f& p : points)
        b.addInternalPoint(p);
    return b;
}

} // namespace

TEST(PreviewMesh, CubesShowEveryFaceEvenBetweenEachOther)
{
    vxtest::PreviewNodes nodes;
    Meshed m = mesh(nodes, "stone,0,0,0;stone,1,0,0");
    EXPECT_EQ(m.allQuads(), 12u) << "the face between the two cubes is still drawn";
    for (u32 face = 0; face < 6; face++)
        EXPECT_EQ(m.quads(10 + face), 2u) << "each cube takes tile " << face << " once";
    for (const PreMeshBuffer& p : m.collector.prebuffers) {
        for (const auto& v : p.vertices)
            EXPECT_EQ(v.Color, irr::video::SColor(255, 255, 255, 255));
        EXPECT_TRUE(vxtest::facesWoundOutward(p)) << "faces are wound for back-face culling";
    }
    EXPECT_EQ(bounds(m.positions(1)), aabb3f(-5, -5, -5, 15, 5, 5)) << "cell p is centred at p x 10";
}

TEST(PreviewMesh, LiquidHidesItsSidesTowardCellsWithoutRecordsAndGlassShowsThem)
{
    vxtest::PreviewNodes nodes;
    // Water at x = 0, nothing recorded at x = 1, glass at x = 2; everything around lies
    // outside the block. The water keeps only its top; the glass shows all six faces.
    Meshed m = mesh(nodes, "water,0,0,0;glass,2,0,0");
    const std::vector<v3f> water = m.positions(2);
    ASSERT_EQ(water.size(), 4u);
    for (const v3f& p : water)
        EXPECT_FLOAT_EQ(p.Y, 5) << "one face, at the surface a whole node up";
    EXPECT_EQ(m.positions(3).size(), 24u);

    // Beside another water node and a cube it still draws no side.
    Meshed pool = mesh(nodes, "water,0,0,0;water,1,0,0;stone,2,0,0");
    EXPECT_EQ(pool.positions(2).size(), 8u) << "two tops";
    // Two glass nodes side by side hide the face between them.
    Meshed pane = mesh(nodes, "glass,0,0,0;glass,1,0,0");
    EXPECT_EQ(pane.positions(3).size(), 40u);
}

TEST(PreviewMesh, WallsChoosePostAndArmsByTheirNeighbours)
{
    vxtest::PreviewNodes nodes;
    const aabb3f post(-2.5f, -5, -2.5f, 2.5f, 5, 2.5f);
    auto at = [](const aabb3f& b, float x, float y) { return aabb3f(b.MinEdge + v3f(x, y, 0), b.MaxEdge + v3f(x, y, 0)); };
    const aabb3f armToNext(0, -5, -1.25f, 10, 3.75f, 1.25f);
    struct Case {
        const char* records;
        std::vector<aabb3f> boxes; // every wall cuboid, in block space
    } cases[] = {
        // Alone: a post and no arm.
        {"wall,1,0,0", {post}},
        // A row on x: the middle wall has no post and one arm toward +x from its centre to
        // the next; the end walls have posts, and the first an arm to the middle one.
        {"wall,0,0,0;wall,1,0,0;wall,2,0,0", {post, armToNext, at(armToNext, 10, 0), at(post, 20, 0)}},
        // A plain cube on -x: a post, and an arm from 2.5 inside the cube to the post.
        {"stone,0,0,0;wall,1,0,0", {at(post, 10, 0), aabb3f(2.5f, -5, -1.25f, 7.5f, 3.75f, 1.25f)}},
        // A wall above: the middle one gets its post back.
        {"wall,0,0,0;wall,1,0,0;wall,2,0,0;wall,1,1,0",
         {post, armToNext, at(post, 10, 0), at(armToNext, 10, 0), at(post, 20, 0), at(post, 10, 10)}},
    };
    auto before = [](const aabb3f& a, const aabb3f& b) {
        if (a.MinEdge.X != b.MinEdge.X) return a.MinEdge.X < b.MinEdge.X;
        if (a.MinEdge.Y != b.MinEdge.Y) return a.MinEdge.Y < b.MinEdge.Y;
        return a.MaxEdge.X < b.MaxEdge.X;
    };
    for (Case& c : cases) {
        Meshed m = mesh(nodes, c.records);
        std::vector<aabb3f> got;
        for (const PreMeshBuffer& p : m.collector.prebuffers) {
            if (p.tile.texture_id / 10 != 4)
                continue;
            for (size_t q = 0; q + 24 <= p.vertices.size(); q += 24) {
                aabb3f b(p.vertices[q].Pos);
                for (size_t i = q; i < q + 24; i++)
                    b.addInternalPoint(p.vertices[i].Pos);
                got.push_back(b);
            }
        }
        std::sort(got.begin(), got.end(), before);
        std::sort(c.boxes.begin(), c.boxes.end(), before);
        EXPECT_EQ(got, c.boxes) << c.records;
    }
}

// The preview runs the world's shapes with its own rules: no setting is read, no light or
// alpha colours a vertex, an unknown draw type is dropped without a word, and wall-mounted
// mesh nodes turn as the world turns them.
TEST(PreviewMesh, ThePreviewsOwnRulesOverTheWorldsShapes)
{
    vxtest::PreviewNodes nodes;
    auto define = [&](const std::string& name, NodeDrawType drawtype, u32 n, std::function<void(ContentFeatures&)> edit) {
        ContentFeatures f;
        f.name = name;
        f.drawtype = drawtype;
        for (u32 i = 0; i < CF_TILES; i++)
            f.tiles[i].texture_id = n * 10 + i;
        edit(f);
        f.updateSolidness();
        return nodes.ndef.set(name, f);
    };
    define("torch", NDT_TORCHLIKE, 7, [](ContentFeatures& f) {
        f.alpha = 128;
        f.light_source = 13;
        f.param_type = CPT_LIGHT;
        f.param_type_2 = CPT2_WALLMOUNTED;
    });
    define("odd", static_cast<NodeDrawType>(40), 8, [](ContentFeatures&) {});
    // A slab on the floor as a mesh node that hangs where it is mounted.
    define("lamp", NDT_MESH, 9, [](ContentFeatures& f) {
        f.param_type_2 = CPT2_WALLMOUNTED;
        f.mesh_from_nodebox = true;
        f.node_box.type = NODEBOX_FIXED;
        f.node_box.fixed = {aabb3f(-5, -5, -5, 5, 0, 5)};
    });

    // "new_style_water" lowers the world's water; the preview's stays a whole node high.
    const std::string water = g_settings->get("new_style_water");
    g_settings->set("new_style_water", "true");
    const std::vector<v3f> surface = mesh(nodes, "water,0,0,0").positions(2);
    g_settings->set("new_style_water", water);
    ASSERT_EQ(surface.size(), 4u);
    for (const v3f& p : surface)
        EXPECT_FLOAT_EQ(p.Y, 5);

    // A half-transparent torch lit by itself and by param1: opaque white all the same.
    Meshed torch = mesh(nodes, "torch,0,0,0,255,2");
    ASSERT_EQ(torch.quads(72), 1u) << "on a wall: tile 2";
    for (const PreMeshBuffer& p : torch.collector.prebuffers)
        for (const auto& v : p.vertices)
            EXPECT_EQ(v.Color, irr::video::SColor(255, 255, 255, 255));

    // A draw type beyond the known ones draws nothing and says nothing.
    {
        LogCapture log;
        EXPECT_EQ(mesh(nodes, "odd,0,0,0").allQuads(), 0u);
        EXPECT_FALSE(log.contains("Got 40"));
    }

    // Mounted on the ceiling (wall-mounted 0) the slab turns upside down, into the upper half.
    const std::vector<v3f> lamp = mesh(nodes, "lamp,0,0,0,0,0").positions(9);
    ASSERT_EQ(lamp.size(), 24u);
    EXPECT_EQ(bounds(lamp), aabb3f(-5, 0, -5, 5, 5, 5));
}

TEST(PreviewMesh, FacedirTurnsWhichTileShowsOnEachFace)
{
    vxtest::PreviewNodes nodes;
    // Every facedir puts each of the node's six tiles on exactly one face, and facedir 0
    // leaves them where they are.
    for (u8 f = 0; f < 24; f++) {
        std::vector<u32> ids;
        for (v3s16 d : {v3s16(0, 1, 0), v3s16(0, -1, 0), v3s16(1, 0, 0), v3s16(-1, 0, 0), v3s16(0, 0, 1),
                        v3s16(0, 0, -1)})
            ids.push_back(tileToward(MapNode(nodes.furnace, 0, f), d, nodes).texture_id);
        std::vector<u32> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<u32>{50, 51, 52, 53, 54, 55})) << "facedir " << int(f);
        if (f == 0) {
            EXPECT_EQ(ids, sorted);
        }
    }
    // Facedir 1 turns the node a quarter about the vertical: its front (tile 5, -z) faces
    // -x, its top stays up but turns its texture.
    const MapNode turned(nodes.furnace, 0, 1);
    EXPECT_EQ(tileToward(turned, v3s16(-1, 0, 0), nodes).texture_id, 55u);
    const TileSpec top = tileToward(turned, v3s16(0, 1, 0), nodes);
    EXPECT_EQ(top.texture_id, 50u);
    EXPECT_NE(top.rotation, 0);
    EXPECT_EQ(tileToward(turned, v3s16(1, 0, 0), nodes).rotation, 0)
        << "side faces stay upright";
    // Nodes without facedir ignore param2.
    EXPECT_EQ(tileToward(MapNode(nodes.stone, 0, 1), v3s16(-1, 0, 0), nodes).texture_id, 13u);
}

TEST(PreviewMesh, BuffersCarryThePreviewMaterialAroundACentredBox)
{
    vxtest::PreviewNodes nodes;
    VxBlueprint bp;
    std::vector<irr::scene::IMeshBuffer*> buffers;
    ASSERT_TRUE(VxPreviewMesher::buildPreviewMesh(blueprint("stone,0,0,0;stone,3,1,0;plant,0,1,0"), nullptr,
                                                  &nodes.ndef, bp, buffers));
    ASSERT_EQ(buffers.size(), 7u) << "six stone tiles and the plant's";
    aabb3f all(buffers[0]->getPosition(0));
    for (irr::scene::IMeshBuffer* b : buffers) {
        const irr::video::SMaterial& m = b->getMaterial();
        EXPECT_FALSE(m.Lighting);
        EXPECT_TRUE(m.BackfaceCulling);
        EXPECT_EQ(int(m.MaterialType), 14) << "trans_alphach_ref";
        for (irr::u32 i = 0; i < irr::video::MATERIAL_MAX_TEXTURES; i++)
            EXPECT_FALSE(m.TextureLayer[i].BilinearFilter);
        for (irr::u32 i = 0; i < b->getVertexCount(); i++)
            all.addInternalPoint(b->getPosition(i));
        b->drop();
    }
    // Cells 0..3 x 0..1: centres 0..30 x 0..10, moved by (15, 5, 0).
    EXPECT_EQ(all, aabb3f(-20, -10, -5, 20, 10, 5));

    buffers.clear();
    EXPECT_FALSE(VxPreviewMesher::buildPreviewMesh(compressZlib("a&r1;r2&"), nullptr, &nodes.ndef, bp, buffers));
    EXPECT_TRUE(buffers.empty());
    EXPECT_FALSE(VxPreviewMesher::buildPreviewMesh("\x78\x9c garbage", nullptr, &nodes.ndef, bp, buffers));
    EXPECT_EQ(bp.status(), VxBlueprint::Status::BadStream);
}

TEST(PreviewMesh, ATileTheWorldDrawsFromBothSidesGetsItsBackSidesInTheCulledBuffers)
{
    vxtest::PreviewNodes nodes;
    auto plantIndices = [&] {
        VxBlueprint bp;
        std::vector<irr::scene::IMeshBuffer*> buffers;
        EXPECT_TRUE(VxPreviewMesher::buildPreviewMesh(blueprint("plant,0,0,0"), nullptr, &nodes.ndef, bp, buffers));
        std::vector<irr::u16> indices;
        for (irr::scene::IMeshBuffer* b : buffers) {
            indices.insert(indices.end(), b->getIndices(), b->getIndices() + b->getIndexCount());
            b->drop();
        }
        return indices;
    };
    EXPECT_EQ(plantIndices().size(), 12u) << "a culled tile: the two crossed quads once";
    const_cast<ContentFeatures&>(nodes.ndef.get(nodes.plant)).tiles[0].material_flags = 0;
    const std::vector<irr::u16> both = plantIndices();
    ASSERT_EQ(both.size(), 24u);
    for (size_t i = 0; i < 12; i += 3) {
        EXPECT_EQ(both[12 + i], both[i]);
        EXPECT_EQ(both[12 + i + 1], both[i + 2]) << "the same triangle wound the other way";
        EXPECT_EQ(both[12 + i + 2], both[i + 1]);
    }
}
