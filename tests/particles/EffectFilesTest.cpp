// Effect files: particle lists made into spawners at a node, scene files loaded under a
// new node (their scene-wide settings kept out of the world's scene), and particle-universe
// effects that sit at their node with z negated, follow it and its visibility, drawn by the
// one camera of flag user 1.
#include <gtest/gtest.h>

#include "Particle.h"
#include "ParticleFixtures.h"
#include "ParticleManager.h"
#include "ImageBytes.h"
#include "LogCapture.h"
#include "ModelBytes.h"
#include "TempDir.h"
#include "VxPUSystem.h"
#include "platform/FileUtils.h"
#include "scene3d/Camera.h"
#include "scene3d/PUSystem3D.h"

using particletest::TestEnvironment;

namespace {

// Each value goes out as a real, whole numbers such as emitterType included. Nothing is escaped,
// so keys and values must hold no markup.
std::string plist(const std::map<std::string, std::string>& entries)
{
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
    for (const auto& [key, value] : entries)
        s += "<key>" + key + "</key><real>" + value + "</real>";
    return s + "</dict></plist>";
}

// The root's name, hidden state and reddish ambient light all differ from what the test expects of
// the carrier node and the world, so a root attribute that leaked into either would show. The
// nested node checks that children come along with their parent.
const char* kScene = R"(<?xml version="1.0"?>
<irr_scene>
  <attributes>
    <string name="Name" value="root" />
    <bool name="Visible" value="false" />
    <colorf name="AmbientLight" value="0.9, 0.1, 0.1, 1" />
  </attributes>
  <node type="empty">
    <attributes>
      <string name="Name" value="spark" />
      <vector3d name="Position" value="0, 5, 0" />
    </attributes>
    <node type="empty">
      <attributes>
        <string name="Name" value="ember" />
      </attributes>
    </node>
  </node>
</irr_scene>
)";

// Gives each test its own folder on the search path, holding one material and one script that uses
// it, and a manager running in the 2D scene of the base fixture.
class Effects : public vxtest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        // The cache outlives a single test, so it is cleared on both sides: the script name is the
        // same each time, but the folder behind it is new.
        e2d::PUSystem3D::clearCache();
        e2d::FileUtils::getInstance()->addSearchPath(dir.path() + "/");
        dir.write(VxPUSystem::MATERIAL_LIST, R"({"materials": {"spark": {"blend": "additive"}}})");
        dir.write("spark.pu", R"({"emitters": [{"material": "spark", "rate": 30, "lifetime": 2}]})");
        env = std::make_unique<TestEnvironment>();
        manager = std::make_unique<ParticleManager>(env.get());
    }
    void TearDown() override
    {
        // The manager was given a bare pointer to the environment, so it has to go first.
        manager.reset();
        env.reset();
        auto paths = e2d::FileUtils::getInstance()->getSearchPaths();
        // Takes out this fixture's entry alone and leaves other search paths as they were. The
        // trailing slash must match the one added in SetUp, or nothing is found to erase.
        paths.erase(std::remove(paths.begin(), paths.end(), dir.path() + "/"), paths.end());
        e2d::FileUtils::getInstance()->setSearchPaths(paths);
        e2d::PUSystem3D::clearCache();
        DirectorFixture::TearDown();
    }

    // Counts direct children of the scene only; each successful cast adds 1.
    size_t cameras() const
    {
        size_t n = 0;
        for (const auto& child : scene->getChildren())
            n += dynamic_cast<e2d::Camera*>(child.get()) != nullptr;
        return n;
    }

    vxtest::TempDir dir{"effects-"};
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ParticleManager> manager;
};

} // namespace

TEST_F(Effects, ParticleListBecomesASpawnerAtTheNode)
{
    // There is no z variance in this list: the expected box uses the y variance for z as well.
    // Lengths in the list are ten to a node, except the source position, which is taken in nodes.
    dir.write("fountain.plist", plist({{"emitterType", "0"}, {"duration", "-1"}, {"emissionRate", "5"},
                                       {"speed", "20"}, {"speedVariance", "10"}, {"gravityy", "-30"},
                                       {"sourcePositionx", "0"}, {"sourcePositiony", "1"}, {"sourcePositionz", "0"},
                                       {"sourcePositionVariancex", "4"}, {"sourcePositionVariancey", "6"},
                                       {"particleLifespan", "2"}, {"particleLifespanVariance", "0.5"},
                                       {"startParticleSize", "20"}, {"startParticleSizeVariance", "5"}}));
    const u32 id = manager->addSpawnerWithPlist("fountain.plist", v3s16(10, 5, -2));
    ASSERT_NE(id, 0u);
    const ParticleSpawner* s = manager->getSpawner(0, id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getAmount(), 5);
    EXPECT_FLOAT_EQ(s->getSpawnTime(), 0) << "duration -1: endless";
    auto near = [](v3f got, v3f want) { return got.getDistanceFrom(want) < 1e-4f; };
    // The variances 4 and 6 are full widths: half of each, divided by ten, gives 0.2 across and
    // 0.3 up and along z. Around the centre (10, 5 + 1, -2) that makes 9.8 to 10.2, 5.7 to 6.3 and
    // -2.3 to -1.7.
    EXPECT_TRUE(near(s->getMinPos(), v3f(9.8f, 5.7f, -2.3f)));
    EXPECT_TRUE(near(s->getMaxPos(), v3f(10.2f, 6.3f, -1.7f)));
    // Speed is halved in its variance too and points straight up: (20 - 10 / 2) / 10 = 1.5 and (20
    // + 10 / 2) / 10 = 2.5.
    EXPECT_TRUE(near(s->getMinVel(), v3f(0, 1.5f, 0)));
    EXPECT_TRUE(near(s->getMaxVel(), v3f(0, 2.5f, 0)));
    EXPECT_TRUE(near(s->getMinAcc(), v3f(0, -3, 0)));
    EXPECT_TRUE(near(s->getMaxAcc(), v3f(0, -3, 0)));
    // Lifespan and size take the whole variance to either side: 2 - 0.5 = 1.5 s here, and (20 - 5)
    // / 10 = 1.5 for the size below.
    EXPECT_FLOAT_EQ(s->getMinExpTime(), 1.5f);
    EXPECT_FLOAT_EQ(s->getMaxExpTime(), 2.5f);
    EXPECT_FLOAT_EQ(s->getMinSize(), 1.5f);
    EXPECT_FLOAT_EQ(s->getMaxSize(), 2.5f);
    EXPECT_FALSE(s->getCollisionDetection());
    EXPECT_TRUE(s->getVertical());
    EXPECT_EQ(env->requested.back(), "unknown_object.png") << "whatever the list names";

    struct Case {
        const char* name;
        std::map<std::string, std::string> entries;
        float spawntime;
        // What the emission rate becomes in 16 bits: 70000.9 loses its fraction and wraps to 70000
        // - 65536 = 4464, a negative rate gives 0, and 1e30 stops at 65535.
        u16 amount;
    } cases[] = {
        {"zero.plist", {{"duration", "0"}, {"emissionRate", "3"}}, 0, 3},
        {"timed.plist", {{"duration", "2.5"}, {"emissionRate", "70000.9"}}, 2.5f, u16(70000)},
        {"negative.plist", {{"duration", "1"}, {"emissionRate", "-4"}}, 1, 0},
        {"huge.plist", {{"duration", "1"}, {"emissionRate", "1e30"}}, 1, 0xFFFF},
    };
    for (const Case& c : cases) {
        dir.write(c.name, plist(c.entries));
        const u32 i = manager->addSpawnerWithPlist(c.name, v3s16(0, 0, 0));
        ASSERT_NE(manager->getSpawner(0, i), nullptr) << c.name;
        EXPECT_FLOAT_EQ(manager->getSpawner(0, i)->getSpawnTime(), c.spawntime) << c.name;
        EXPECT_EQ(manager->getSpawner(0, i)->getAmount(), c.amount) << c.name;
    }
    dir.write("ring.plist", plist({{"emitterType", "1"}, {"emissionRate", "5"}}));
    // A list that is refused or not found must return id 0 and file nothing, so the count is taken
    // before both tries.
    const size_t before = manager->getSpawnerCount(0);
    EXPECT_EQ(manager->addSpawnerWithPlist("ring.plist", v3s16(0, 0, 0)), 0u) << "only gravity emitters";
    EXPECT_EQ(manager->addSpawnerWithPlist("missing.plist", v3s16(0, 0, 0)), 0u);
    EXPECT_EQ(manager->getSpawnerCount(0), before);
}

TEST_F(Effects, SceneFileLoadsUnderANewNodeWithoutTouchingTheWorldsScene)
{
    irr::scene::ISceneManager* smgr = env->getSceneManager();
    // A red part of 0.2 against the file's 0.9 tells at the end whose ambient light is in force.
    smgr->setAmbientLight(irr::video::SColorf(0.2f, 0.2f, 0.2f, 1));
    const std::string file = dir.write("sparks.irr", kScene);
    irr::scene::ISceneNode* parent = smgr->addEmptySceneNode();
    // The parent stands away from the origin, so the check below shows that the given position
    // stays relative to it and is not turned into a world position.
    parent->setPosition(v3f(1000, 0, 0));
    const u32 id = manager->addIrrParticleSystem(smgr, file, 0, parent, v3f(10, 20, 30), v3f(2, 2, 2));
    irr::scene::ISceneNode* node = manager->getEffectNode(id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getParent(), parent);
    EXPECT_EQ(node->getPosition(), v3f(10, 20, 30));
    EXPECT_EQ(node->getScale(), v3f(2, 2, 2));
    EXPECT_EQ(node->getRotation(), v3f(0, 0, 0));
    EXPECT_STREQ(node->getName(), "") << "the file's root attributes did not reach the carrier";
    EXPECT_TRUE(node->isVisible());
    ASSERT_EQ(node->getChildren().size(), 1u);
    irr::scene::ISceneNode* spark = *node->getChildren().begin();
    EXPECT_STREQ(spark->getName(), "spark");
    EXPECT_EQ(spark->getPosition(), v3f(0, 5, 0));
    EXPECT_EQ(spark->getSceneManager(), smgr) << "moved into the world's scene";
    EXPECT_EQ(spark->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(smgr->getAmbientLight().r, 0.2f) << "the file's scene settings stay out of the world";

    // Effects are removed through the same call as local spawners, under key 0, because both take
    // their ids from one counter.
    manager->removeSpawner(0, id);
    EXPECT_EQ(manager->getEffectNode(id), nullptr);
    EXPECT_TRUE(parent->getChildren().empty()) << "removing the id removes the node";
}

// A scene file comes from the server, and so do the models and pictures it names: they are
// read by the checked readers, so a damaged model gives an empty mesh and a picture larger
// than the decoder takes a blank texture, where the 3D library's own loaders would read past
// the model's end or decode the whole picture.
TEST_F(Effects, ModelsAndPicturesASceneFileNamesAreReadByTheCheckedReaders)
{
    const std::string boar = dir.write("boar.ms3d", vxtest::gameModel("mob_boar.ms3d"));
    std::vector<std::string> refused;
    // Each file is numbered by how many are already in the list, which keeps the names apart.
    for (const vxtest::DamagedModel& m : vxtest::damagedModels())
        refused.push_back(dir.write("damaged" + std::to_string(refused.size()) + ".ms3d", m.bytes));
    refused.push_back(dir.write("tree.b3d", "BB3D model bytes"));
    const std::string wide = dir.write("wide.png", vxtest::pngOfZeros(8192, 8192));
    const std::string small = dir.write("small.png", vxtest::pngOfZeros(4, 2));
    std::string scene = "<?xml version=\"1.0\"?>\n<irr_scene>\n";
    // Appends one mesh node to the scene text. The order of calls is the order of the node's
    // children later, so the two boars come first and the refused models after them.
    auto meshNode = [&](const std::string& mesh, const std::string& texture) {
        scene += "<node type=\"mesh\"><attributes><string name=\"Mesh\" value=\"" + mesh +
                 "\" /></attributes><materials><attributes><texture name=\"Texture1\" value=\"" + texture +
                 "\" /></attributes></materials></node>\n";
    };
    meshNode(boar, wide);
    meshNode(boar, small);
    for (const std::string& path : refused)
        meshNode(path, small);
    scene += "</irr_scene>\n";
    // Must exist before the scene is loaded, since the refusals checked at the end are logged
    // during the load.
    LogCapture log;
    irr::scene::ISceneManager* smgr = env->getSceneManager();
    const u32 id = manager->addIrrParticleSystem(smgr, dir.write("models.irr", scene), 0, nullptr, v3f(), v3f(1, 1, 1));
    irr::scene::ISceneNode* node = manager->getEffectNode(id);
    ASSERT_NE(node, nullptr);
    std::vector<irr::scene::IMeshSceneNode*> meshes;
    for (irr::scene::ISceneNode* child : node->getChildren())
        meshes.push_back(dynamic_cast<irr::scene::IMeshSceneNode*>(child));
    // One child for each refused model and two for the boars: a model that cannot be read still
    // leaves its node in place.
    ASSERT_EQ(meshes.size(), refused.size() + 2);
    for (size_t i = 0; i < meshes.size(); ++i) {
        ASSERT_NE(meshes[i], nullptr) << i;
        ASSERT_NE(meshes[i]->getMesh(), nullptr) << i;
        // Only the two boars have a mesh buffer. The others hold a mesh with none, not a null
        // mesh, so code that walks the buffers needs no special case.
        EXPECT_EQ(meshes[i]->getMesh()->getMeshBufferCount(), i < 2 ? 1u : 0u) << i;
    }
    // The oversized picture still yields a texture, so the material is not left without one.
    EXPECT_NE(meshes[0]->getMaterial(0).getTexture(0), nullptr);
    EXPECT_NE(meshes[1]->getMaterial(0).getTexture(0), nullptr);
    // The null driver's textures keep no size: what its loaders make of the two files shows
    // what the textures were made from.
    for (const auto& [path, size] : {std::make_pair(wide, irr::core::dimension2du(1, 1)),
                                     std::make_pair(small, irr::core::dimension2du(4, 2))}) {
        irr::video::IImage* image = smgr->getVideoDriver()->createImageFromFile(path.c_str());
        ASSERT_NE(image, nullptr) << path;
        EXPECT_EQ(image->getDimension(), size) << path;
        // An image from a create call belongs to the caller, who has to drop it.
        image->drop();
    }
    for (const std::string& path : refused)
        EXPECT_TRUE(log.contains("cannot read the model \"" + path + "\"")) << path;
}

TEST_F(Effects, EffectSitsAtItsNodeWithZNegatedAndFollowsIt)
{
    // The lifetime of 0 means no end, so the effect stays until its id is removed.
    const u32 id = manager->addPuParticleSystem(nullptr, "spark.pu", 0, nullptr, v3f(100, 20, 30), v3f(1, 1, 1));
    irr::scene::ISceneNode* node = manager->getEffectNode(id);
    ASSERT_NE(node, nullptr);
    e2d::PUSystem3D* effect = manager->getPUSystem()->getEffect(node);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getPosition3D(), v3f(100, 20, -30));
    EXPECT_TRUE(effect->isEmitting());
    EXPECT_EQ(effect->getParent(), scene.get()) << "a node of the running 2D scene";
    // The mask decides which cameras draw a node, and it is not passed on by the parent here: the
    // emitters are checked one by one below.
    EXPECT_EQ(effect->getCameraMask(), 2u);
    for (const auto& child : effect->getChildren())
        EXPECT_EQ(child->getCameraMask(), 2u) << "its emitters too";
    e2d::Camera* camera = manager->getPUSystem()->getCamera();
    EXPECT_EQ(camera->getCameraFlag(), e2d::CameraFlag::USER1);
    EXPECT_FLOAT_EQ(camera->getFieldOfView(), 72);
    EXPECT_FLOAT_EQ(camera->getNearPlane(), 1);
    EXPECT_FLOAT_EQ(camera->getFarPlane(), 20000);

    // The camera follows the world camera, z negated.
    irr::scene::ISceneManager* smgr = env->getSceneManager();
    irr::scene::ICameraSceneNode* world = smgr->addCameraSceneNode(nullptr, v3f(5, 6, 7), v3f(100, 20, 30));
    // A tilted up vector, because a plain (0, 1, 0) would look the same whether or not its z were
    // negated.
    world->setUpVector(v3f(0, 1, 0.5f));
    // Irrlicht refreshes absolute positions when a scene is animated or on request; no frame is
    // drawn in this test, so it is requested.
    world->updateAbsolutePosition();
    manager->stepEffects(world);
    EXPECT_EQ(camera->getPosition3D(), v3f(5, 6, -7));
    EXPECT_EQ(camera->getTarget(), v3f(100, 20, -30));
    EXPECT_EQ(camera->getUp(), v3f(0, 1, -0.5f));

    // Hidden with its node from the next step; shown again where the node now is.
    manager->setSfxVisible(0, id, false);
    // setSfxVisible acts on the node; the effect takes the state over in stepEffects.
    EXPECT_TRUE(effect->isVisible()) << "until the next step";
    manager->stepEffects(world);
    EXPECT_FALSE(effect->isVisible());
    // Moved while hidden, so the effect has to catch up with the node when it is shown again.
    node->setPosition(v3f(-40, 3, 12));
    manager->setSfxVisible(0, id, true);
    manager->stepEffects(world);
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(effect->getPosition3D(), v3f(-40, 3, -12));

    // On a moving parent (a bone, an object) it follows the absolute position.
    irr::scene::ISceneNode* bone = smgr->addEmptySceneNode();
    bone->setPosition(v3f(50, 0, 50));
    bone->updateAbsolutePosition();
    // Bone (50, 0, 50) plus offset (0, 10, 0) is (50, 10, 50), which puts the effect at (50, 10,
    // -50) as soon as it is added, before any step.
    const u32 onBone = manager->addPuParticleSystem(nullptr, "spark.pu", 0, bone, v3f(0, 10, 0), v3f(1, 1, 1));
    e2d::PUSystem3D* carried = manager->getPUSystem()->getEffect(manager->getEffectNode(onBone));
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(carried->getPosition3D(), v3f(50, 10, -50));
    bone->setPosition(v3f(60, 0, 50));
    // Only the bone is refreshed, not the node it carries: stepEffects has to bring that node's
    // absolute position up to date itself before it reads it.
    bone->updateAbsolutePosition();
    manager->stepEffects(world);
    EXPECT_EQ(carried->getPosition3D(), v3f(60, 10, -50));

    // Holds the effect past its removal, so that its parent can still be asked for. A use count of
    // 1 then means that this pointer is the last owner.
    const std::shared_ptr<e2d::Node> kept = effect->shared_from_this();
    manager->removeSpawner(0, id);
    EXPECT_EQ(kept->getParent(), nullptr) << "removing the id takes the effect out of the 2D scene";
    EXPECT_EQ(kept.use_count(), 1) << "and lets it go";
    // The effect on the bone is the one left.
    EXPECT_EQ(manager->getPUSystem()->getEffectCount(), 1u);
}

TEST_F(Effects, ScriptThatCannotBeMadeLeavesAnEmptyNodeUnderItsId)
{
    // The id and node are handed out even though no script of that name exists, so a caller can
    // hide or remove the effect without knowing that it failed.
    const u32 id = manager->addPuParticleSystem(nullptr, "nothing.pu", 2, nullptr, v3f(), v3f(1, 1, 1));
    EXPECT_NE(id, 0u);
    ASSERT_NE(manager->getEffectNode(id), nullptr);
    EXPECT_EQ(manager->getPUSystem()->getEffect(manager->getEffectNode(id)), nullptr);
    // A single step takes the age from 0 to 2.5, past the lifetime of 2, and removes the node in
    // that same step.
    manager->step(2.5f);
    EXPECT_EQ(manager->getEffectNode(id), nullptr) << "its lifetime still runs out";
}

TEST_F(Effects, EachConnectionLeavesOneEffectCamera)
{
    // The camera comes with the manager, before any effect is added.
    EXPECT_EQ(cameras(), 1u);
    manager->addPuParticleSystem(nullptr, "spark.pu", 0, nullptr, v3f(), v3f(1, 1, 1));
    // Counted with both the camera and the effect in the scene, hence the 2 taken off after the
    // reset.
    const size_t withEffect = scene->getChildrenCount();
    manager.reset(); // the connection ends
    EXPECT_EQ(cameras(), 0u);
    EXPECT_EQ(scene->getChildrenCount(), withEffect - 2) << "its effect and camera left the scene";
    manager = std::make_unique<ParticleManager>(env.get()); // the next connection
    EXPECT_EQ(cameras(), 1u);
}
