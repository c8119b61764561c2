// Block mesh assembly: atlas-sharing buffers, texture coordinates in the atlas, materials, the
// crack split, the day-night blend with the fake sun and moon light, hardware copies that keep
// their arrays, and the node effects that survive rebuilds.
#include <irrlicht.h>

#include "MapBlockMesh.h"
#include "MeshLightState.h"
#include "Settings.h"
#include "ViewFixture.h"
#include "VxMeshBuffer.h"

using namespace vxtest;
using namespace irr;

namespace {

struct LightState : IMeshLightState {
    u32 ratio = 1000;
    float time = 0.5f;
    bool scene = false;
    u32 getDayNightRatio() const override { return ratio; }
    float getTimeOfDayF() const override { return time; }
    bool getShowLightScene() const override { return scene; }
};

std::string atlasSheet()
{
    return "<plist version=\"1.0\"><dict><key>frames</key><dict>"
           "<key>stone.png</key><dict><key>frame</key><string>{{0,0},{16,16}}</string></dict>"
           "<key>dirt.png</key><dict><key>frame</key><string>{{16,0},{16,16}}</string></dict>"
           "<key>lamp.png</key><dict><key>frame</key><string>{{32,0},{16,16}}</string></dict>"
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
}

class MapBlockMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_settings->set("enable_node_highlighting", "true");
        device = makeDevice();
        gamedef = std::make_unique<ViewGameDef>(device);
        gamedef->addImage("modtexpak.png", 64, 32, video::SColor(255, 50, 60, 70));
        gamedef->addImage("crack_anylength.png", 16, 64, video::SColor(255, 0, 0, 0));
        gamedef->tsrc->setModTexturePackPlistData(atlasSheet());
        gamedef->tsrc->loadTexturePackPlist();
        stone = gamedef->define("stone", NDT_NORMAL);
        dirt = gamedef->define("dirt", NDT_NORMAL);
        glass = gamedef->define("glass", NDT_GLASSLIKE);
        lamp = gamedef->define("lamp", NDT_NORMAL, video::SColor(255, 255, 255, 0),
                               [](ContentFeatures& f) { f.light_source = 14; });
        gamedef->finish();
        world = std::make_unique<TestWorld>(*gamedef);
        world->makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
    }
    void TearDown() override
    {
        world.reset();
        gamedef.reset();
        device->drop();
        g_settings->set("enable_node_highlighting", "false");
    }
    std::unique_ptr<MapBlockMesh> build(const std::function<void(MeshMakeData&)>& prepare = nullptr)
    {
        auto data = world->makeData(v3s16(0, 0, 0), cache);
        data->m_light = &light;
        if (prepare)
            prepare(*data);
        auto mesh = std::make_unique<MapBlockMesh>(data.get(), v3s16(0, 0, 0));
        mesh->updateFakeSunMoonLight();
        return mesh;
    }
    video::ITexture* atlas() { return gamedef->tsrc->getTexture(TextureSource::kAtlasTextureId); }

    IrrlichtDevice* device = nullptr;
    std::unique_ptr<ViewGameDef> gamedef;
    std::unique_ptr<TestWorld> world;
    MapBlock18Cache cache;
    LightState light;
    content_t stone, dirt, glass, lamp;
};

TEST_F(MapBlockMeshTest, AtlasTilesOfOneMaterialShareOneBufferWithCoordinatesInTheirFrames)
{
    world->set(v3s16(2, 2, 2), stone);
    world->set(v3s16(6, 2, 2), dirt);
    std::unique_ptr<MapBlockMesh> mesh = build();
    scene::SMesh* m = mesh->getMesh();
    ASSERT_EQ(1u, m->getMeshBufferCount());
    EXPECT_EQ(2u, mesh->getPreBufferCount());
    scene::IMeshBuffer* buf = m->getMeshBuffer(0);
    EXPECT_EQ(atlas(), buf->getMaterial().getTexture(0));
    EXPECT_EQ(48u, buf->getVertexCount());
    // Stone lies in the first quarter of the atlas's width, dirt in the second.
    for (const MeshBuffVertIndex& rec : mesh->getBufferRecords()) {
        const video::S3DVertex* v = static_cast<const video::S3DVertex*>(buf->getVertices()) + rec.firstVertex;
        const float left = v[0].Pos.X < 50 ? 0.0f : 0.25f;
        for (u32 i = 0; i < rec.vertexCount; ++i) {
            EXPECT_GE(v[i].TCoords.X, left);
            EXPECT_LE(v[i].TCoords.X, left + 0.25f);
            EXPECT_GE(v[i].TCoords.Y, 0.0f);
            EXPECT_LE(v[i].TCoords.Y, 0.5f);
        }
    }
    // A tile outside the atlas gets a buffer of its own.
    world->set(v3s16(10, 2, 2), glass);
    EXPECT_EQ(2u, build()->getMesh()->getMeshBufferCount());
}

TEST_F(MapBlockMeshTest, TileCoordinatesAreFoldedIntoTheAtlasRectangle)
{
    struct Case {
        float t, lo, hi, want;
    };
    const Case cases[] = {
        {1.5f, 0.25f, 0.5f, 0.375f}, {0.0f, 0.25f, 0.5f, 0.25f},  {1.0f, 0.25f, 0.5f, 0.5f},
        {-0.5f, 0.25f, 0.5f, 0.375f}, {2.5f, 0.0f, 1.0f, 0.5f},    {-1.25f, 0.0f, 0.4f, 0.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.want, atlasCoordinate(c.t, c.lo, c.hi), 1e-6f) << c.t;
}

TEST_F(MapBlockMeshTest, MaterialsFollowTheTileKind)
{
    struct Case {
        int kind; // 0x100: with MATERIAL_FLAG_OPAQUE_TEXTURE
        video::E_MATERIAL_TYPE type;
        bool zwrite;
    };
    const Case cases[] = {
        {TILE_MATERIAL_BASIC, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, true},
        {TILE_MATERIAL_BASIC | 0x100, video::EMT_SOLID, true}, // with an opaque texture
        {TILE_MATERIAL_ALPHA, video::EMT_TRANSPARENT_ALPHA_CHANNEL, true},
        {TILE_MATERIAL_LIQUID_TRANSPARENT, video::EMT_TRANSPARENT_VERTEX_ALPHA, false},
        {TILE_MATERIAL_LIQUID_OPAQUE, video::EMT_SOLID, true},
        {TILE_MATERIAL_WAVING_LEAVES, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, true},
        {TILE_MATERIAL_WAVING_LEAVES | 0x100, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, true},
        {TILE_MATERIAL_ALPHA | 0x100, video::EMT_TRANSPARENT_ALPHA_CHANNEL, true},
        {TILE_MATERIAL_WAVING_PLANTS, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, true},
        {9, video::EMT_SOLID, true},
    };
    for (const Case& c : cases) {
        TileSpec t;
        t.material_type = u8(c.kind);
        if (c.kind & 0x100)
            t.material_flags |= MATERIAL_FLAG_OPAQUE_TEXTURE;
        video::SMaterial m;
        t.applyMaterialOptions(m);
        EXPECT_EQ(c.type, m.MaterialType) << int(c.kind);
        EXPECT_EQ(c.zwrite, m.ZWriteEnable) << int(c.kind);
    }
    // The mesh's block material: unlit, unfiltered, fogged, culled by the tile.
    world->set(v3s16(2, 2, 2), stone);
    const std::unique_ptr<MapBlockMesh> mesh = build();
    const video::SMaterial& m = mesh->getMesh()->getMeshBuffer(0)->getMaterial();
    EXPECT_FALSE(m.Lighting);
    EXPECT_FALSE(m.TextureLayer[0].BilinearFilter);
    EXPECT_TRUE(m.FogEnable);
    EXPECT_TRUE(m.BackfaceCulling);
}

TEST_F(MapBlockMeshTest, DiggingAnAtlasNodeSplitsItsFacesIntoACrackedBufferOfTheirOwn)
{
    world->set(v3s16(2, 2, 2), stone);
    world->set(v3s16(6, 2, 2), stone);
    std::unique_ptr<MapBlockMesh> mesh = build([](MeshMakeData& d) { d.setCrack(0, v3s16(2, 2, 2)); });
    scene::SMesh* m = mesh->getMesh();
    ASSERT_EQ(1u, m->getMeshBufferCount());
    EXPECT_TRUE(mesh->hasAnimation());
    scene::SMeshBuffer* shared = static_cast<scene::SMeshBuffer*>(m->getMeshBuffer(0));
    irrext::useHardwareBuffer(shared, true); // cracks work on hardware copies too
    const u32 changedBefore = shared->getChangedID_Vertex();

    mesh->animate(false, 0.0f, 2, 1000);
    ASSERT_EQ(2u, m->getMeshBufferCount());
    scene::IMeshBuffer* split = m->getMeshBuffer(1);
    EXPECT_EQ(24u, split->getVertexCount());
    EXPECT_EQ(36u, split->getIndexCount());
    const std::string crackName = gamedef->tsrc->getTextureName(gamedef->ndef.get(stone).tiles[0].texture_id) +
                                  "^[crack:1:2";
    EXPECT_EQ(gamedef->tsrc->getTextureForMesh(crackName), split->getMaterial().getTexture(0));
    const video::S3DVertex* sv = static_cast<const video::S3DVertex*>(split->getVertices());
    for (u32 i = 0; i < split->getVertexCount(); ++i) {
        EXPECT_GE(sv[i].TCoords.X, 0.0f);
        EXPECT_LE(sv[i].TCoords.X, 1.0f);
        EXPECT_NEAR(2 * BS, std::round(sv[i].Pos.X / BS) * BS, BS); // the dug node
    }
    // The shared buffer no longer shows the cracked node: its faces there collapsed to a point.
    int collapsed = 0;
    for (u32 i = 0; i < shared->getVertexCount(); ++i)
        collapsed += shared->Vertices[i].Pos == v3f(0, 0, 0) ? 1 : 0;
    EXPECT_EQ(24, collapsed);
    EXPECT_EQ(48u, shared->getVertexCount()); // the arrays stay whole
    EXPECT_NE(changedBefore, shared->getChangedID_Vertex());

    // Deeper digging changes the split buffer's texture; no further split.
    mesh->animate(false, 0.0f, 3, 1000);
    EXPECT_EQ(2u, m->getMeshBufferCount());
    EXPECT_EQ(gamedef->tsrc->getTextureForMesh(crackName.substr(0, crackName.size() - 1) + "3"),
              split->getMaterial().getTexture(0));
    // Digging ends: the split faces show the tile without a crack until the rebuild.
    mesh->animate(false, 0.0f, -1, 1000);
    EXPECT_EQ(2u, m->getMeshBufferCount());
    EXPECT_EQ(-1, mesh->getLastCrack());
}

TEST_F(MapBlockMeshTest, TheFakeLightShadesFacesByTheirDirectionDownToAFloorOfFive)
{
    light.scene = true;
    light.time = 0.45f; // the fake light then comes straight from above
    EXPECT_FLOAT_EQ(0.5f, MapBlockMesh::fakeLightTime(0.45f));
    const v3f l = MapBlockMesh::fakeLightDirection(0.5f);
    EXPECT_NEAR(1.0f, l.Y, 1e-5f);
    world->set(v3s16(4, 4, 4), stone);
    world->set(v3s16(8, 4, 4), lamp);
    std::unique_ptr<MapBlockMesh> mesh = build();
    scene::IMeshBuffer* buf = mesh->getMesh()->getMeshBuffer(0);
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(buf->getVertices());
    bool sawTop = false, sawBottom = false, sawSide = false;
    for (u32 i = 0; i < buf->getVertexCount(); ++i) {
        const bool lampVertex = v[i].Pos.X > 6 * BS;
        const float y = v[i].Pos.Y - 4 * BS;
        if (lampVertex) {
            // Lit by its own light: blended, never shaded.
            EXPECT_EQ(255u, v[i].Color.getRed());
            continue;
        }
        if (std::fabs(y - 5) < 0.01f && v[i].Color.getRed() == 255)
            sawTop = true;
        if (std::fabs(y + 5) < 0.01f && v[i].Color.getRed() == 63)
            sawBottom = true;
        if (v[i].Color.getRed() == 159)
            sawSide = true;
    }
    EXPECT_TRUE(sawTop);    // factor 1
    EXPECT_TRUE(sawBottom); // factor 0.25
    EXPECT_TRUE(sawSide);   // factor 0.625

    // In the dark a shaded channel keeps at least 5.
    world->lightAll(0, 0);
    world->set(v3s16(8, 4, 4), CONTENT_AIR);
    mesh = build();
    buf = mesh->getMesh()->getMeshBuffer(0);
    v = static_cast<const video::S3DVertex*>(buf->getVertices());
    u32 darkest = 255;
    for (u32 i = 0; i < buf->getVertexCount(); ++i)
        darkest = std::min(darkest, v[i].Color.getRed());
    EXPECT_EQ(5u, darkest);
}

TEST_F(MapBlockMeshTest, MeshColoursGoOutOfDateWithTheRatioOrTheFakeLightsStep)
{
    world->set(v3s16(4, 4, 4), stone);
    // The light scene off: blended for the ratio only.
    std::unique_ptr<MapBlockMesh> mesh = build();
    EXPECT_FLOAT_EQ(-2.0f, mesh->getFakeLightTime());
    EXPECT_EQ(1000u, mesh->getLastDayNightRatio());
    light.time = 0.9f;
    EXPECT_FALSE(mesh->checkFakeLightIfNeedUpdate());
    light.ratio = 600;
    EXPECT_TRUE(mesh->checkFakeLightIfNeedUpdate());
    // Blended for 600 where the night is dark: darker than full day.
    world->lightAll(LIGHT_SUN, 0);
    const std::unique_ptr<MapBlockMesh> dark = build();
    const video::S3DVertex* v = static_cast<const video::S3DVertex*>(dark->getMesh()->getMeshBuffer(0)->getVertices());
    EXPECT_LT(v[0].Color.getRed(), 255u);

    // The light scene on: also when the twelfth of the day moves on.
    light.ratio = 1000;
    light.scene = true;
    light.time = 0.40f;
    mesh = build();
    EXPECT_FALSE(mesh->checkFakeLightIfNeedUpdate());
    light.time = 0.41f; // the same twelfth
    EXPECT_FALSE(mesh->checkFakeLightIfNeedUpdate());
    light.time = 0.50f; // the next one
    EXPECT_TRUE(mesh->checkFakeLightIfNeedUpdate());
    // The map marks a mesh out of date by its fake-light time.
    mesh->setFakeLightTime(-1.0f);
    light.time = 0.40f;
    EXPECT_TRUE(mesh->checkFakeLightIfNeedUpdate());
}

TEST_F(MapBlockMeshTest, HighlightingWritesWithinItsBuffersVertices)
{
    gamedef->addImage("halo.png", 4, 4, video::SColor(255, 255, 255, 255));
    world->set(v3s16(4, 4, 4), stone);
    std::unique_ptr<MapBlockMesh> mesh = build([](MeshMakeData& d) { d.setHighlighted(v3s16(4, 4, 4), true); });
    scene::SMesh* m = mesh->getMesh();
    scene::IMeshBuffer* halo = nullptr;
    for (u32 i = 0; i < m->getMeshBufferCount(); ++i)
        if (m->getMeshBuffer(i)->getMaterial().MaterialType == video::EMT_TRANSPARENT_ADD_COLOR)
            halo = m->getMeshBuffer(i);
    ASSERT_NE(nullptr, halo);
    irrext::useHardwareBuffer(halo, true);
    EXPECT_TRUE(irrext::usesHardwareBuffer(halo));
    const u32 count = halo->getVertexCount();
    const u32 changed = halo->getChangedID_Vertex();
    mesh->animate(false, 0.25f, -1, 1000);
    EXPECT_EQ(count, halo->getVertexCount());
    EXPECT_NE(changed, halo->getChangedID_Vertex());
    const video::SColor c = mesh->getHighlightColor();
    EXPECT_EQ(c, static_cast<const video::S3DVertex*>(halo->getVertices())[count - 1].Color);
    // Irrlicht's own buffers have no switch.
    scene::SMeshBuffer plain;
    irrext::useHardwareBuffer(&plain, true);
    EXPECT_FALSE(irrext::usesHardwareBuffer(&plain));
}

TEST_F(MapBlockMeshTest, MovingTheCameraOffsetMovesTheMesh)
{
    world->set(v3s16(4, 4, 4), stone);
    std::unique_ptr<MapBlockMesh> mesh = build();
    scene::IMeshBuffer* buf = mesh->getMesh()->getMeshBuffer(0);
    const v3f before = buf->getPosition(0);
    mesh->updateCameraOffset(v3s16(1, 0, -2));
    EXPECT_EQ(before + v3f(-160, 0, 320), buf->getPosition(0));
    mesh->updateCameraOffset(v3s16(1, 0, -2));
    EXPECT_EQ(before + v3f(-160, 0, 320), buf->getPosition(0));
}

struct EffectRecorder : INodeEffects {
    int nextId = 7;
    bool refuse = false;
    std::vector<std::string> started;
    std::vector<int> stopped;
    int startNodeEffect(const std::string& kind, const std::string& file, v3s16 p) override
    {
        started.push_back(kind + ":" + file + "@" + std::to_string(p.X));
        return refuse ? 0 : nextId++;
    }
    void stopNodeEffect(int id) override { stopped.push_back(id); }
};

TEST_F(MapBlockMeshTest, NodeEffectsStartOnceAndSurviveRebuildsWhileTheirNodeKeepsThem)
{
    const content_t fire = gamedef->define("fire", NDT_NORMAL, video::SColor(255, 250, 80, 0),
                                           [](ContentFeatures& f) { f.effectfile = "flame.plist"; });
    const content_t smoke = gamedef->define("smoke", NDT_NORMAL, video::SColor(255, 90, 90, 90),
                                            [](ContentFeatures& f) { f.effectfile = "smoke.irr"; });
    const content_t odd = gamedef->define("odd", NDT_NORMAL, video::SColor(255, 1, 1, 1),
                                          [](ContentFeatures& f) { f.effectfile = "nodot"; });
    gamedef->finish();
    world->set(v3s16(3, 3, 3), fire);
    world->set(v3s16(5, 3, 3), odd);
    EffectRecorder fx;
    std::unique_ptr<MapBlockMesh> first = build();
    EXPECT_EQ(2u, first->getNodeEffects().size());
    first->initMapBlockMeshSFX(&fx, first->getNodeEffects());
    ASSERT_EQ(std::vector<std::string>{"plist:flame.plist@3"}, fx.started);

    // Rebuilt with the same nodes: the running effect is taken over, nothing restarts.
    std::unique_ptr<MapBlockMesh> second = build();
    second->initMapBlockMeshSFX(&fx, first->getNodeEffects());
    EXPECT_EQ(1u, fx.started.size());
    EXPECT_EQ(7, second->getNodeEffects().at(v3s16(3, 3, 3)).second);

    // The node now carries another effect: the old one stops, the new one starts.
    world->set(v3s16(3, 3, 3), smoke);
    std::unique_ptr<MapBlockMesh> third = build();
    third->initMapBlockMeshSFX(&fx, second->getNodeEffects());
    EXPECT_EQ(std::vector<int>{7}, fx.stopped);
    EXPECT_EQ("irr:smoke.irr@3", fx.started.back());

    // An effect that did not start is tried again at the next install.
    fx.refuse = true;
    world->set(v3s16(3, 3, 3), fire);
    std::unique_ptr<MapBlockMesh> fourth = build();
    fourth->initMapBlockMeshSFX(&fx, third->getNodeEffects());
    EXPECT_EQ(-1, fourth->getNodeEffects().at(v3s16(3, 3, 3)).second);
    fx.refuse = false;
    std::unique_ptr<MapBlockMesh> fifth = build();
    fifth->initMapBlockMeshSFX(&fx, fourth->getNodeEffects());
    EXPECT_GT(fifth->getNodeEffects().at(v3s16(3, 3, 3)).second, 0);
    // Releasing the mesh stops what runs.
    const size_t stops = fx.stopped.size();
    fifth->removeAllSFX(&fx);
    EXPECT_EQ(stops + 1, fx.stopped.size());
}

} // namespace

namespace {

// Node kinds whose pictures differ only in their alpha: which tiles are drawn solid.
TEST(OpaqueTiles, ABasicTileIsDrawnSolidOnlyWhenNoTexelIsBelowTheAlphaReference)
{
    IrrlichtDevice* device = makeDevice();
    {
        ViewGameDef gamedef(device);
        // One texel of each picture differs: its alpha decides.
        auto picture = [&](const std::string& name, u32 alpha) {
            gamedef.addImage(name + ".png", 16, 16, [alpha](unsigned x, unsigned y) {
                return video::SColor(x == 3 && y == 5 ? alpha : 255, 90, 120, 60);
            });
        };
        picture("opaque", 255);
        picture("edge", kAlphaRef);
        picture("holey", kAlphaRef - 1);
        picture("faded", 255);
        picture("water", 255);
        picture("leaves", 0);
        const content_t opaque = gamedef.define("opaque", NDT_NORMAL);
        const content_t edge = gamedef.define("edge", NDT_NORMAL);
        const content_t holey = gamedef.define("holey", NDT_NORMAL);
        const content_t faded = gamedef.define("faded", NDT_NORMAL, {255, 128, 128, 128},
                                               [](ContentFeatures& f) { f.alpha = 200; });
        const content_t water = gamedef.define("water", NDT_LIQUID);
        const content_t leaves = gamedef.define("leaves", NDT_ALLFACES);
        gamedef.finish();
        struct Case {
            content_t id;
            bool solid;
        };
        const Case cases[] = {{opaque, true}, {edge, true},   {holey, false},
                              {faded, false}, {water, false}, {leaves, false}};
        for (const Case& c : cases) {
            const ContentFeatures& f = gamedef.ndef.get(c.id);
            EXPECT_EQ(c.solid, (f.tiles[0].material_flags & MATERIAL_FLAG_OPAQUE_TEXTURE) != 0) << f.name;
        }

        // In a mesh: the opaque node's faces are solid, the holey one's keep the alpha test.
        TestWorld world(gamedef);
        world.makeBlocks(v3s16(-1, -1, -1), v3s16(1, 1, 1));
        world.set(v3s16(2, 2, 2), opaque);
        world.set(v3s16(8, 2, 2), holey);
        MapBlock18Cache cache;
        auto data = world.makeData(v3s16(0, 0, 0), cache);
        MapBlockMesh mesh(data.get(), v3s16(0, 0, 0));
        for (u32 i = 0; i < mesh.getMesh()->getMeshBufferCount(); ++i) {
            const video::SMaterial& m = mesh.getMesh()->getMeshBuffer(i)->getMaterial();
            if (m.getTexture(0) == gamedef.ndef.get(opaque).tiles[0].texture)
                EXPECT_EQ(video::EMT_SOLID, m.MaterialType);
            else if (m.getTexture(0) == gamedef.ndef.get(holey).tiles[0].texture)
                EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, m.MaterialType);
            else
                ADD_FAILURE() << "a buffer of neither node";
        }
        EXPECT_EQ(2u, mesh.getMesh()->getMeshBufferCount());
    }
    device->drop();
}

} // namespace
