// The wield node in a real scene (Burnings: the null driver's textures have no size): what it
// shows for an item, where its top point is, and that colouring it never colours the item's
// shared mesh.

#include "IrrextFixtures.h"

#include "WieldMeshSceneNode.h"

#include <map>

using namespace irr;
using namespace irrtest;

namespace {

// Item visuals as the world view would answer them, with the names it was asked for.
class FakeItems : public IWieldItemSource {
public:
    // Records the name before looking it up, so a name without a visual appears in `asked` too. An
    // unknown name gets a default WieldVisual, and find() keeps the question from adding an entry
    // to the map.
    WieldVisual getWieldVisual(const std::string& name) override {
        asked.push_back(name);
        auto it = visuals.find(name);
        return it == visuals.end() ? WieldVisual() : it->second;
    }
    std::map<std::string, WieldVisual> visuals;
    std::vector<std::string> asked;
};

class Wield : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene.ok());
        // The geometry creator hands over a reference here, which TearDown gives back.
        cube = scene.smgr->getGeometryCreator()->createCubeMesh(core::vector3df(1, 1, 1));
        pick = scene.driver->addTexture(core::dimension2du(16, 8), "pick.png");
        WieldVisual block;
        block.kind = WieldVisual::Kind::Mesh;
        block.mesh = cube;
        // The uneven scale shows that it is applied per axis: y must come out twice as large as x
        // and z.
        block.scale = core::vector3df(1, 2, 1);
        items.visuals["default:stone"] = block;
        WieldVisual tool;
        tool.kind = WieldVisual::Kind::Image;
        tool.texture = pick;
        items.visuals["default:pick"] = tool;
        node = new WieldMeshSceneNode(scene.smgr->getRootSceneNode(), scene.smgr, -1, false);
        // The root scene node holds its own reference to its new child, so after this drop the
        // scene graph is what keeps `node` alive.
        node->drop();
    }
    void TearDown() override { cube->drop(); }

    Scene3D scene{e2d::GLView::DriverKind::Burnings, 64, 64};
    scene::IMesh* cube = nullptr;
    video::ITexture* pick = nullptr;
    FakeItems items;
    WieldMeshSceneNode* node = nullptr;
};

TEST_F(Wield, AMeshItemShowsItsOwnCopyAtTheWieldScale) {
    node->setItem("default:stone", items);
    ASSERT_TRUE(node->hasItem());
    scene::IMeshSceneNode* shown = node->getMeshNode();
    EXPECT_TRUE(shown->isVisible());
    EXPECT_NE(shown->getMesh(), cube);
    EXPECT_EQ(shown->getMesh()->getMeshBuffer(0)->getVertexCount(), cube->getMeshBuffer(0)->getVertexCount());
    // A mesh item is drawn at 30 times its visual's scale, so (1, 2, 1) becomes (30, 60, 30).
    EXPECT_EQ(shown->getScale(), core::vector3df(30, 60, 30));
    EXPECT_FALSE(shown->getMaterial(0).Lighting);
    EXPECT_FALSE(shown->getMaterial(0).TextureLayer[0].BilinearFilter);
    EXPECT_EQ(shown->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);

    node->setColor(video::SColor(127, 80, 80, 80));
    // The casts rely on the cube being built from standard S3DVertex vertices. Reading both
    // buffers after setColor shows that the copy took the colour while the source stayed white.
    const auto* mine = static_cast<const video::S3DVertex*>(shown->getMesh()->getMeshBuffer(0)->getVertices());
    const auto* shared = static_cast<const video::S3DVertex*>(cube->getMeshBuffer(0)->getVertices());
    EXPECT_EQ(mine[0].Color, video::SColor(127, 80, 80, 80));
    EXPECT_EQ(shared[0].Color, video::SColor(255, 255, 255, 255));
}

TEST_F(Wield, AnImageItemIsExtrudedIntoAThinSlab) {
    // The last argument is true here and false in the fixture, which decides the Lighting flag.
    // The test keeps its creator's reference, so it ends with remove() to leave the scene and
    // drop() to release that reference.
    auto* lit = new WieldMeshSceneNode(scene.smgr->getRootSceneNode(), scene.smgr, -1, true);
    lit->setItem("default:pick", items);
    scene::IMeshSceneNode* shown = lit->getMeshNode();
    ASSERT_TRUE(lit->hasItem());
    scene::IMeshBuffer* slab = shown->getMesh()->getMeshBuffer(0);
    // One quad each for front and back, two per pixel column and two per pixel row: 2 + 32 + 16 =
    // 50 quads of 4 vertices, 200 in all.
    EXPECT_EQ(slab->getVertexCount(), 4u * (2 + 2 * 16 + 2 * 8));
    EXPECT_EQ(slab->getMaterial().getTexture(0), pick);
    EXPECT_TRUE(shown->getMaterial(0).Lighting);
    EXPECT_EQ(shown->getScale(), core::vector3df(40, 40, 40));
    // The slab fills a unit square although the image is 16x8, and is 1/16 thick, centred on z =
    // 0.
    const core::aabbox3df& box = slab->getBoundingBox();
    EXPECT_TRUE(near3(box.MinEdge, {-0.5f, -0.5f, -1.f / 32}));
    EXPECT_TRUE(near3(box.MaxEdge, {0.5f, 0.5f, 1.f / 32}));
    lit->remove();
    lit->drop();
}

TEST_F(Wield, TheExtrudedFacesPointOutwards) {
    scene::SMesh* slab = createExtrudedImageMesh(3, 2);
    scene::IMeshBuffer* mb = slab->getMeshBuffer(0);
    const u16* idx = mb->getIndices();
    // Two triangles per quad: 6 * (2 + 6 + 4) = 72 indices, so the loop checks 24 triangles. The
    // strict comparison in it also fails a triangle without area, whose cross product is zero.
    ASSERT_EQ(mb->getIndexCount(), 6u * (2 + 2 * 3 + 2 * 2));
    for (u32 t = 0; t < mb->getIndexCount(); t += 3) {
        const core::vector3df a = mb->getPosition(idx[t]), b = mb->getPosition(idx[t + 1]), c = mb->getPosition(idx[t + 2]);
        // Irrlicht's front faces wind clockwise: (b - a) x (c - a) points along the normal.
        EXPECT_GT((b - a).crossProduct(c - a).dotProduct(mb->getNormal(idx[t])), 0.f) << "triangle " << t / 3;
    }
    slab->drop();
}

TEST_F(Wield, NoItemShowsNothingAndAsksForNothing) {
    // An item is set first so that the empty name has something to clear. The empty name must not
    // reach the source, while the unknown one must, as the list of asked names shows.
    node->setItem("default:pick", items);
    node->setItem("", items);
    EXPECT_FALSE(node->hasItem());
    EXPECT_FALSE(node->getMeshNode()->isVisible());
    node->setItem("default:unknown", items);
    EXPECT_FALSE(node->hasItem());
    EXPECT_EQ(items.asked, (std::vector<std::string>{"default:pick", "default:unknown"}));
    EXPECT_EQ(node->getTopPointWorldPos(), core::vector3df(0, 0, 0));
    EXPECT_EQ(node->getTopPointSceneCollMgr(), nullptr);
    EXPECT_EQ(node->getTopPointNode(), nullptr);
}

TEST_F(Wield, TheTopPointIsTheItemsTipWhereverTheNodeIs) {
    node->setPosition(core::vector3df(0, 10, 0));
    node->setItem("default:pick", items);
    // The image is 40 units wide and high, so its top-right corner lies at (20, 20) from the sub
    // node: y is 10 - 15 + 20 = 15.
    node->setSubNodePos(core::vector3df(0, -15, 0));
    // Without a frame in between: the position is taken from the scene as it stands.
    EXPECT_TRUE(near3(node->getTopPointWorldPos(), {20, 15, 0}));

    node->setRotation(core::vector3df(0, 0, -90));
    core::vector3df tip(20, 5, 0); // the sub node's offset plus the image's top-right corner
    core::matrix4 turn;
    turn.setRotationDegrees(core::vector3df(0, 0, -90));
    // rotateVect turns `tip` in place, from (20, 5, 0) to (5, -20, 0), which puts the expected
    // point at (5, -10, 0). The sub node's offset has to turn with the node, not just the image.
    turn.rotateVect(tip);
    EXPECT_TRUE(near3(node->getTopPointWorldPos(), core::vector3df(0, 10, 0) + tip));
    EXPECT_EQ(node->getTopPointSceneCollMgr(), scene.smgr->getSceneCollisionManager());

    // The sub node's offset of -15 survives the change of item, and the cube is 60 high, so its
    // top is 30 above its centre: 10 - 15 + 30 = 25.
    node->setItem("default:stone", items); // the middle of the cube's top face
    node->setRotation(core::vector3df(0, 0, 0));
    EXPECT_TRUE(near3(node->getTopPointWorldPos(), {0, 10 - 15 + 30, 0}));
}

TEST_F(Wield, TheMaterialTypeCanBeChanged) {
    node->setItem("default:stone", items);
    // Set after the item, so the new type has to replace the one setItem gave the shown mesh.
    node->setWMMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
    EXPECT_EQ(node->getMeshNode()->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
}

TEST_F(Wield, TheBoxCoversTheShownItem) {
    node->setItem("default:pick", items);
    node->setSubNodePos(core::vector3df(0, -15, 0));
    // The box includes the sub node's offset and the item's scale: y runs from -15 - 20 to -15 +
    // 20, and z is 40 / 32 = 1.25 to either side.
    EXPECT_TRUE(near3(node->getBoundingBox().MinEdge, {-20, -35, -1.25f}));
    EXPECT_TRUE(near3(node->getBoundingBox().MaxEdge, {20, 5, 1.25f}));
}

} // namespace
