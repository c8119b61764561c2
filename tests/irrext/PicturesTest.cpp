// Pictures of the additions drawn by a real rasteriser: the player model with a sub action
// posed over its main action, an extruded item image, and the first-person hand holding an
// item on its bone. Always on Burnings headless; also on OpenGL in a window when a display
// exists. Each picture is kept in the build's pictures folder ("irrext_*.png") and checked by pixels.

#include "BuildPaths.h"
#include "IrrextFixtures.h"

#include "CAssemblyAnimMeshSceneNode.h"
#include "EngineFixtures.h"
#include "GameModels.h"
#include "MS3DWriter.h"
#include "TempDir.h"
#include "WieldMeshSceneNode.h"

#include <functional>
#include <map>

using namespace irr;
using namespace irrtest;
using Kind = e2d::GLView::DriverKind;

namespace {

const video::SColor kSky(255, 140, 190, 255);
const e2d::Color4B kSkyPx(140, 190, 255, 255);
const e2d::Color4B kShirt(60, 110, 200, 255);
const e2d::Color4B kSkin(232, 182, 140, 255);
const e2d::Color4B kRed(220, 30, 30, 255);
constexpr int TOL = 24;

std::string kindName(Kind k) { return k == Kind::OpenGL ? "opengl" : "burnings"; }

class Pictures : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        const std::string why = vxtest::HeadlessFrame::unavailableReason(GetParam());
        if (!why.empty()) GTEST_SKIP() << why;
        for (vxmodels::ModelFile& f : vxmodels::buildGameModels()) files[f.name] = std::move(f.bytes);
    }
    void TearDown() override {
        for (scene::IAnimatedMesh* m : owned) m->drop();
    }

    void open(int w, int h) {
        scene = std::make_unique<Scene3D>(GetParam(), w, h);
        ASSERT_TRUE(scene->ok());
    }
    scene::ISkinnedMesh* load(const std::string& name) {
        scene::ISkinnedMesh* m = scene::loadMS3D(scene->smgr, files.at(name), name.c_str());
        EXPECT_NE(m, nullptr) << name;
        if (m) owned.push_back(m);
        return m;
    }
    video::ITexture* texture(const std::string& name) {
        return scene->driver->getTexture(dir.write(name, std::string(files.at(name).begin(), files.at(name).end())).c_str());
    }
    e2d::Image shot(const std::string& what) {
        return scene->picture(vxtest::keptPicture("irrext_" + what + "_" + kindName(GetParam()) + ".png"));
    }
    // The picture's pixel for a world point (pictures count rows from the top).
    e2d::Color4B at(const e2d::Image& image, const core::vector3df& world) {
        const core::position2di p =
            scene->smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(world, scene->camera);
        return image.getPixel(p.X, p.Y);
    }
    // How many pixels inside the screen rectangle spanned by two world points match `colour`.
    int count(const e2d::Image& image, const core::vector3df& a, const core::vector3df& b, const e2d::Color4B& colour) {
        auto* coll = scene->smgr->getSceneCollisionManager();
        const core::position2di p = coll->getScreenCoordinatesFrom3DPosition(a, scene->camera);
        const core::position2di q = coll->getScreenCoordinatesFrom3DPosition(b, scene->camera);
        int n = 0;
        for (int y = std::min(p.Y, q.Y); y <= std::max(p.Y, q.Y); ++y)
            for (int x = std::min(p.X, q.X); x <= std::max(p.X, q.X); ++x)
                if (vxtest::colourNear(image.getPixel(x, y), colour, TOL)) ++n;
        return n;
    }

    std::map<std::string, std::vector<unsigned char>> files;
    std::unique_ptr<Scene3D> scene;
    std::vector<scene::IAnimatedMesh*> owned;
    vxtest::TempDir dir{"irrext-"};
};

TEST_P(Pictures, APlayerWavesOverItsStandingPose) {
    open(200, 300);
    // In front of the figure, which faces +Z with its origin a unit above its feet.
    scene->camera->setPosition(core::vector3df(0, 0.1f, 4.2f));
    scene->camera->setTarget(core::vector3df(0, 0.1f, 0));
    scene->camera->setAspectRatio(200.f / 300.f);
    auto* model = new scene::CAssemblyAnimMeshSceneNode(nullptr, scene->smgr->getRootSceneNode(), scene->smgr, -1);
    model->drop();
    model->setMesh(load("player_body.ms3d"), 0);
    model->setMesh(load("player_head.ms3d"), 1);
    video::ITexture* skin = texture("player.png");
    ASSERT_NE(skin, nullptr);
    for (u16 p : {0, 1}) model->getMaterial(p, 0).setTexture(0, skin);
    model->playAction(load("player_stand.ms3d"), "NO_ANIM", nullptr, "", true);
    model->setAnimationSpeed(0);

    scene->frame(0, kSky);
    const e2d::Image rest = shot("player_rest");
    ASSERT_FALSE(rest.isEmpty());

    model->playSubAction(load("player_wave.ms3d"), "WAVE", nullptr, "", true);
    model->setSubAnimationSpeed(0);
    for (u16 p : {0, 1}) model->getPartSubAnimation(p)->setSubCurrentFrame(8);
    scene->frame(0, kSky);
    const e2d::Image wave = shot("player_wave");
    ASSERT_FALSE(wave.isEmpty());

    // The head in its skin colour both times; the right arm (on the viewer's left) raised
    // above the shoulder only with the wave, and gone from the side of the body.
    EXPECT_TRUE(vxtest::colourNear(at(rest, {0.f, 0.62f, 0.2f}), kSkin, TOL));
    EXPECT_TRUE(vxtest::colourNear(at(wave, {0.f, 0.62f, 0.2f}), kSkin, TOL));
    const core::vector3df aboveLo(0.75f, 0.6f, 0.1f), aboveHi(0.3f, 1.2f, 0.1f);
    const core::vector3df sideLo(0.39f, -0.05f, 0.1f), sideHi(0.27f, 0.4f, 0.1f);
    EXPECT_EQ(count(rest, aboveLo, aboveHi, kShirt), 0);
    EXPECT_GT(count(wave, aboveLo, aboveHi, kShirt), 30);
    EXPECT_GT(count(rest, sideLo, sideHi, kShirt), 20);
    EXPECT_LT(count(wave, sideLo, sideHi, kShirt), count(rest, sideLo, sideHi, kShirt) / 4);
    // The main pose stays: the left arm hangs where it did.
    EXPECT_EQ(count(wave, {-0.27f, -0.05f, 0.1f}, {-0.39f, 0.4f, 0.1f}, kShirt),
              count(rest, {-0.27f, -0.05f, 0.1f}, {-0.39f, 0.4f, 0.1f}, kShirt));
}

// A 16 x 16 item: an opaque red L (the left four columns and the bottom four rows), the rest
// fully transparent.
video::ITexture* lShapedItem(video::IVideoDriver* driver) {
    video::IImage* image = driver->createImage(video::ECF_A8R8G8B8, core::dimension2du(16, 16));
    for (u32 y = 0; y < 16; ++y)
        for (u32 x = 0; x < 16; ++x)
            image->setPixel(x, y, x < 4 || y >= 12 ? video::SColor(255, 220, 30, 30) : video::SColor(0, 0, 0, 0));
    video::ITexture* t = driver->addTexture("l-item", image);
    image->drop();
    return t;
}

// Where texel (tx, ty) of a wield node's item lies in the world, on its front face.
core::vector3df texelInWorld(WieldMeshSceneNode* node, f32 tx, f32 ty) {
    core::vector3df p(-0.5f + (tx + 0.5f) / 16.f, 0.5f - (ty + 0.5f) / 16.f, -1.f / 32);
    node->getMeshNode()->getAbsoluteTransformation().transformVect(p);
    return p;
}

class OneItem : public IWieldItemSource {
public:
    explicit OneItem(video::ITexture* t) : texture(t) {}
    WieldVisual getWieldVisual(const std::string&) override {
        WieldVisual v;
        v.kind = WieldVisual::Kind::Image;
        v.texture = texture;
        return v;
    }
    video::ITexture* texture;
};

TEST_P(Pictures, AnExtrudedItemShowsItsOpaqueTexelsWithDepth) {
    open(160, 160);
    scene->camera->setPosition(core::vector3df(0, 0, -70));
    scene->camera->setTarget(core::vector3df(0, 0, 0));
    OneItem items(lShapedItem(scene->driver));
    auto* node = new WieldMeshSceneNode(scene->smgr->getRootSceneNode(), scene->smgr, -1, false);
    node->drop();
    node->setItem("l", items);
    node->setRotation(core::vector3df(0, 35, 0)); // turned, so the slab's side shows
    scene->frame(0, kSky);
    const e2d::Image image = shot("item");
    ASSERT_FALSE(image.isEmpty());
    EXPECT_TRUE(vxtest::colourNear(at(image, texelInWorld(node, 1, 6)), kRed, TOL));   // the upright
    EXPECT_TRUE(vxtest::colourNear(at(image, texelInWorld(node, 10, 13)), kRed, TOL)); // the foot
    EXPECT_TRUE(vxtest::colourNear(at(image, texelInWorld(node, 10, 5)), kSkyPx, TOL)); // the hole

    // Edge on, only the slab's sides can show: a thin upright band where the L's left column is.
    node->setRotation(core::vector3df(0, 90, 0));
    scene->frame(0, kSky);
    const e2d::Image edge = shot("item_edge_on");
    int seen = 0, left = edge.getWidth(), right = -1;
    for (int y = 0; y < edge.getHeight(); ++y)
        for (int x = 0; x < edge.getWidth(); ++x)
            if (!vxtest::colourNear(edge.getPixel(x, y), kSkyPx, TOL)) {
                ++seen;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(seen, 40);
    EXPECT_LE(right - left, 8);
}

TEST_P(Pictures, TheFirstPersonHandHoldsAnItemOnItsBone) {
    open(320, 180);
    scene->camera->setPosition(core::vector3df(0, 0, 0));
    scene->camera->setTarget(core::vector3df(0, 0, 1));
    scene->camera->setFOV(72.f * core::DEGTORAD);
    scene->camera->setAspectRatio(320.f / 180.f);
    scene->camera->setNearValue(0.1f);
    scene->smgr->setAmbientLight(video::SColorf(1, 1, 1, 1));
    scene::IAnimatedMeshSceneNode* hand = scene->smgr->addAnimatedMeshSceneNode(load("first_idle.ms3d"));
    ASSERT_NE(hand, nullptr);
    // Burnings lights a vertex by the ambient light alone, leaving out the material's colours,
    // so there the hand shows its vertex colours unlit; OpenGL lights it as the game does.
    if (GetParam() == Kind::Burnings) hand->setMaterialFlag(video::EMF_LIGHTING, false);
    scene::IBoneSceneNode* palm = hand->getJointNode("Bone002");
    ASSERT_NE(palm, nullptr);
    OneItem items(lShapedItem(scene->driver));
    auto* held = new WieldMeshSceneNode(palm, scene->smgr, -1, false);
    held->drop();
    held->setItem("l", items);
    held->setRotation(core::vector3df(0, 0, -45));
    scene->frame(0, kSky);
    scene->frame(0, kSky);
    const e2d::Image image = shot("hand");
    ASSERT_FALSE(image.isEmpty());
    EXPECT_TRUE(vxtest::colourNear(at(image, palm->getAbsolutePosition() + core::vector3df(0, -2, -6)),
                                   e2d::Color4B(237, 189, 153, 255), TOL));
    EXPECT_TRUE(vxtest::colourNear(at(image, texelInWorld(held, 1, 6)), kRed, TOL));
}

INSTANTIATE_TEST_SUITE_P(Drivers, Pictures, ::testing::Values(Kind::Burnings, Kind::OpenGL),
                         [](const ::testing::TestParamInfo<Kind>& i) { return kindName(i.param); });

} // namespace
