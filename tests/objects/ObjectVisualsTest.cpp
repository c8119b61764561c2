// What a generic object shows: its nodes per visual, the shadow rule, invisibility and the
// models switch, each object's own mesh instance, the light of the world around it, the text
// label's quad, bars and floating numbers, named actions with their reports, riding a mount.
#include <sstream>

#include "CAssemblyAnimMeshSceneNode.h"
#include "GenericCAOWire.h"
#include "ItemDefinition.h"
#include "ObjectsFixture.h"
#include "ParticleManager.h"
#include "WieldMeshSceneNode.h"
#include "light.h"
#include "render/Image.h"

using namespace vxtest;
using namespace irr;

namespace {

std::string initWith(const std::string& name, bool isPlayer, s16 objectId, v3f pos,
                     const std::vector<std::string>& messages)
{
    return wire::init(2, name, isPlayer, objectId, pos, 0, 10, isPlayer ? 500u + objectId : 0u, messages);
}

// The alpha of every vertex of a mesh, as a set.
std::set<u32> alphas(scene::IMesh* mesh)
{
    std::set<u32> out;
    for (u32 i = 0; mesh && i < mesh->getMeshBufferCount(); ++i) {
        scene::IMeshBuffer* buf = mesh->getMeshBuffer(i);
        const u32 stride = video::getVertexPitchFromType(buf->getVertexType());
        const u8* v = static_cast<const u8*>(buf->getVertices());
        for (u32 j = 0; j < buf->getVertexCount(); ++j)
            out.insert(reinterpret_cast<const video::S3DVertex*>(v + j * stride)->Color.getAlpha());
    }
    return out;
}

ObjectProperties labelProperties(const std::vector<std::string>& textures)
{
    ObjectProperties p;
    p.visual = "upright_sprite";
    p.textures = textures;
    return p;
}

} // namespace

TEST_F(ObjectsTest, ShadowsGoToPlayersAndToCreaturesAnimalsAndMobsOnly)
{
    struct Case {
        const char* name;
        bool shadow;
    };
    const Case cases[] = {
        {"creatures:wolf", true}, {"my_animal_pack:cow", true}, {"mob_world:boar", true}, {"default:stone", false},
        {"itemdrop:apple", false}, {"bob", true},            {"", false},               {":x", true},
        {"x:", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shadow, GenericCAO::wantsShadow(c.name)) << c.name;

    u16 id = 1;
    for (const Case& c : {cases[2], cases[3], cases[5]}) {
        GenericCAO* o = add(id, initWith(c.name, std::string(c.name) == "bob", static_cast<s16>(id), v3f(0, 0, 0),
                                         {wire::properties(wire::boarProperties())}));
        ++id;
        ASSERT_NE(nullptr, o->getSceneNode()) << c.name;
        EXPECT_EQ(c.shadow, o->getShadowNode() != nullptr) << c.name;
    }
}

TEST_F(ObjectsTest, EveryObjectHasItsOwnMeshSoInvisibilityColoursOnlyItsOwnVertices)
{
    GenericCAO* ghost = add(1, initWith("mob_w:boar", false, 1, v3f(0, 0, 0),
                                        {wire::properties(wire::boarProperties()), wire::visualFlags(1)}));
    GenericCAO* plain = add(2, initWith("mob_w:boar", false, 2, v3f(20, 0, 0),
                                        {wire::properties(wire::boarProperties())}));
    scene::IAnimatedMeshSceneNode* a = ghost->getPlainAnimatedNode();
    scene::IAnimatedMeshSceneNode* b = plain->getPlainAnimatedNode();
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a->getMesh(), b->getMesh());

    // A stranger does not see the invisible one at all.
    frame(0.05f);
    EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(b->isVisible());

    // A holder of "trueeye" sees it half transparent, in its vertices and not in the other's.
    gamedef->privileges.insert("trueeye");
    ghost->updateLight(10);
    plain->updateLight(10);
    frame(0.05f);
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(std::set<u32>{127}, alphas(a->getMesh()));
    EXPECT_EQ(std::set<u32>{255}, alphas(b->getMesh()));
    EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL, a->getMaterial(0).MaterialType);
    EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, b->getMaterial(0).MaterialType);

    // A teammate sees it too; the models switch hides everything.
    gamedef->privileges.clear();
    gamedef->objects.teammates.insert(1);
    frame(0.05f);
    EXPECT_TRUE(a->isVisible());
    gamedef->objects.models = false;
    frame(0.05f);
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(b->isVisible());
}

TEST_F(ObjectsTest, AMobPlaysTheKeysOfItsServerAnimationOnItsOwnMesh)
{
    const std::string anim = gob::cmdAnimation(0, 20, 20, 0, 0, "mob_boar_walk.ms3d", 0);
    GenericCAO* o = add(1, initWith("mob_w:boar", false, 1, v3f(0, 0, 0),
                                    {wire::properties(wire::boarProperties()), anim}));
    scene::IAnimatedMeshSceneNode* node = o->getPlainAnimatedNode();
    ASSERT_NE(nullptr, node);
    EXPECT_EQ(0, node->getStartFrame());
    EXPECT_GT(node->getEndFrame(), 10);
    frame(0.25f);
    frame(0.25f);
    EXPECT_GT(node->getFrameNr(), 1.f);
}

TEST_F(ObjectsTest, ADroppedItemIsAWieldItemObject)
{
    ObjectProperties p;
    p.visual = "wielditem";
    p.textures = {"default:apple"};
    p.visual_size = v2f(0.5f, 0.5f);
    GenericCAO* o = add(1, initWith("__builtin:item", false, 1, v3f(0, 5, 0), {wire::properties(p)}));
    ASSERT_NE(nullptr, o->getWieldMeshSceneNode());
    EXPECT_EQ(o->getWieldMeshSceneNode(), o->getSceneNode());
    EXPECT_FLOAT_EQ(0.25f, o->getWieldMeshSceneNode()->getScale().X);
    EXPECT_EQ(nullptr, o->getShadowNode());
}

TEST_F(ObjectsTest, ObjectsTakeTheLightOfTheirNodeBlendedByTheHourEveryFifthOfASecond)
{
    const content_t stone = gamedef->define("stone", NDT_NORMAL);
    // A boar at the middle of node (1, 1, 1); the block around it is loaded only from case 3.
    GenericCAO* boar = add(1, initWith("mob_world:boar", false, 1, v3f(10, 10, 10), {}));
    ASSERT_NE(nullptr, boar);
    ASSERT_EQ(v3s16(1, 1, 1), boar->getLightPosition());
    ASSERT_EQ(255, boar->getLastLight());
    auto lit = [](u8 day, u8 night) { return static_cast<u8>(day | night << 4); };
    struct Case {
        const char* what;
        bool loaded;
        content_t content;
        u8 param1;
        float timeOfDay;
        u8 light; // the level the object is lit with
    };
    const Case cases[] = {
        // Not loaded: the sky's light by the hour, 150 / 1000 of 15 at night.
        {"night, not loaded", false, CONTENT_AIR, 0, 0.0f, 2},
        {"noon, in the open", true, CONTENT_AIR, lit(15, 0), 0.5f, 15},
        {"night, in the open", true, CONTENT_AIR, lit(15, 0), 0.0f, 2},
        {"a torch-lit cave at night", true, CONTENT_AIR, lit(9, 9), 0.0f, 9},
        {"a dark cave at noon", true, CONTENT_AIR, lit(0, 0), 0.5f, 0},
        // Inside a solid node (no light of its own): the last light stays.
        {"inside stone", true, stone, 0, 0.5f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.loaded) {
            env->getClientMap().createBlock(v3s16(0, 0, 0));
            env->getClientMap().setNode(v3s16(1, 1, 1), MapNode(c.content, c.param1));
        }
        env->setTimeOfDay(c.timeOfDay);
        // Each case starts from another light, so that only a new step changes it.
        boar->updateLight(7);
        frame(0.1f);
        EXPECT_EQ(int(decode_light(7)), int(boar->getLastLight())) << "not before a fifth of a second";
        frame(0.12f);
        const u8 expected = c.content == stone ? decode_light(7) : std::max<u8>(16, decode_light(std::min<u8>(c.light, 14)));
        EXPECT_EQ(int(expected), int(boar->getLastLight()));
    }
}

TEST_F(ObjectsTest, ATextLabelIsOneQuadOverTheUsedPartOfItsTexture)
{
    GenericCAO* o = add(1, initWith("sign:text", false, 1, v3f(0, 0, 0),
                                    {wire::properties(labelProperties({"@Hello", "12", "16711680", "0.8"}))}));
    video::ITexture* t = o->getLabelTexture();
    if (!t)
        GTEST_SKIP() << "no font to draw labels with";
    // The same text drawn again tells its pixel size (the null driver keeps no texture sizes).
    float usedW = 0, usedH = 0;
    u32 pw = 0, ph = 0;
    ASSERT_NE(nullptr, GenericCAO::constructLabelTexture("Hello", 2.f, 80.f, device->getSceneManager(), usedW, usedH,
                                                         0xFF0000, 12, &pw, &ph));
    auto pow2 = [](u32 v) {
        u32 p = 1;
        while (p < v)
            p <<= 1;
        return p;
    };
    EXPECT_FLOAT_EQ(float(pw) / pow2(pw), usedW);
    EXPECT_FLOAT_EQ(float(ph) / pow2(ph), usedH);
    EXPECT_LT(usedW, 1.f + 1e-6f);
    scene::IMeshSceneNode* node = o->getMeshSceneNode();
    ASSERT_NE(nullptr, node);
    scene::IMeshBuffer* buf = node->getMesh()->getMeshBuffer(0);
    ASSERT_EQ(4u, buf->getVertexCount());
    const auto* v = static_cast<const video::S3DVertex*>(buf->getVertices());
    // The text's pixels over 40 each way from the centre; the used part of the texture.
    const f32 hw = v[0].Pos.X, hh = v[2].Pos.Y;
    EXPECT_FLOAT_EQ(pw / 40.f, hw);
    EXPECT_FLOAT_EQ(ph / 40.f, hh);
    EXPECT_FLOAT_EQ(-hw, v[1].Pos.X);
    EXPECT_FLOAT_EQ(-hh, v[0].Pos.Y);
    EXPECT_FLOAT_EQ(usedW, v[0].TCoords.X);
    EXPECT_FLOAT_EQ(usedH, v[0].TCoords.Y);
    EXPECT_FLOAT_EQ(0.f, v[2].TCoords.X);
    EXPECT_FLOAT_EQ(0.f, v[2].TCoords.Y);
    EXPECT_EQ(video::SColor(255, 255, 255, 255), v[0].Color);
    EXPECT_FALSE(node->getMaterial(0).ZWriteEnable);
    EXPECT_EQ(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF, node->getMaterial(0).MaterialType);

    // A text wider than the wrap width (2 x 0.3 x 100 pixels) wraps: narrower, taller.
    GenericCAO* wrapped = add(2, initWith("sign:text", false, 2, v3f(0, 0, 0),
                                          {wire::properties(labelProperties(
                                              {"@Hello Hello Hello Hello", "12", "0", "0.3"}))}));
    scene::IMeshBuffer* wbuf = wrapped->getMeshSceneNode()->getMesh()->getMeshBuffer(0);
    const auto* wv = static_cast<const video::S3DVertex*>(wbuf->getVertices());
    EXPECT_LE(wv[0].Pos.X * 40, 60.f + 0.5f);
    EXPECT_GT(wv[2].Pos.Y, hh * 1.5f);

    // Sizes from the server are kept within reason: a huge font and a long text still make
    // a label no wider than the widest wrap (2 x 1024 pixels).
    GenericCAO* huge = add(4, initWith("sign:text", false, 4, v3f(0, 0, 0),
                                       {wire::properties(labelProperties(
                                           {"@" + std::string(5000, 'W'), "99999", "0", "1e9"}))}));
    ASSERT_NE(nullptr, huge->getMeshSceneNode());
    const auto* hv = static_cast<const video::S3DVertex*>(huge->getMeshSceneNode()->getMesh()->getMeshBuffer(0)->getVertices());
    EXPECT_LE(hv[0].Pos.X * 40, 2048.f + 0.5f);

    // "@" alone builds no node.
    GenericCAO* empty = add(3, initWith("sign:text", false, 3, v3f(0, 0, 0), {wire::properties(labelProperties({"@"}))}));
    EXPECT_EQ(nullptr, empty->getSceneNode());
}

TEST_F(ObjectsTest, BarsArePercentagesOfTheirMaxima)
{
    struct Case {
        s16 hp, hpMax;
        int bar;
    };
    const Case cases[] = {{10, 20, 50}, {20, 20, 100}, {30, 20, 100}, {1, 3, 33}, {5, 0, 0}, {0, 20, 0}};
    u16 id = 1;
    for (const Case& c : cases) {
        ObjectProperties p = wire::boarProperties();
        p.hp_max = c.hpMax;
        p.eatfull_max = 50;
        p.love_max = 0;
        std::ostringstream cond(std::ios::binary);
        writeU8(cond, 4);
        writeS16(cond, 0);
        writeS16(cond, c.hp);
        writeU16(cond, 25);
        writeU16(cond, 7);
        GenericCAO* o = add(id, initWith("mob_w:boar", false, static_cast<s16>(id), v3f(), {wire::properties(p), cond.str()}));
        ++id;
        EXPECT_EQ(c.bar, o->getHpBar()) << c.hp << "/" << c.hpMax;
        EXPECT_EQ(50, o->getEatFullBar());
        EXPECT_EQ(0, o->getEatloveBar());
    }
}

TEST_F(ObjectsTest, HpChangesFloatAsTextOverObjectsNearThePlayer)
{
    scene::ICameraSceneNode* camera = device->getSceneManager()->addCameraSceneNode(nullptr, v3f(0, 10, -50), v3f(0, 10, 0));
    device->getSceneManager()->setActiveCamera(camera);
    player->setPosition(v3f(0, 0, 0));
    FakeObjectClient& c = gamedef->objects;
    GenericCAO* near = add(1, initWith("mob_w:boar", false, 1, v3f(0, 0, 0), {wire::properties(wire::boarProperties())}));
    GenericCAO* far = add(2, initWith("mob_w:boar", false, 2, v3f(120, 0, 0), {wire::properties(wire::boarProperties())}));

    // The first change is only remembered; a hit of 0 shows nothing.
    env->processActiveObjectMessage(1, wire::hp(2, 8));
    env->processActiveObjectMessage(1, wire::hp(0, 8));
    EXPECT_TRUE(c.messages.empty());
    env->processActiveObjectMessage(1, wire::hp(3, 5));
    ASSERT_EQ(1u, c.messages.size());
    const v2s32 head = near->getHeadHungPointScreenPos();
    EXPECT_EQ("-3^" + std::to_string(head.X) + "," + std::to_string(head.Y) + "^1", c.messages[0]);
    env->processActiveObjectMessage(1, wire::hp(-2, 7));
    ASSERT_EQ(2u, c.messages.size());
    EXPECT_EQ("HP+2^" + std::to_string(head.X) + "," + std::to_string(head.Y) + "^3", c.messages[1]);
    EXPECT_EQ(2, c.selectRefreshes);

    // 120 units away: no text, the panel still refreshes.
    env->processActiveObjectMessage(2, wire::hp(1, 9));
    env->processActiveObjectMessage(2, wire::hp(4, 5));
    EXPECT_EQ(2u, c.messages.size());
    EXPECT_EQ(3, c.selectRefreshes);
    EXPECT_EQ(5, far->getHp());

    // The player's own object shows no text and plays no hit sound.
    add(3, initWith("me", true, 3, v3f(0, 0, 0), {wire::properties(wire::playerProperties())}));
    env->processActiveObjectMessage(3, wire::hp(1, 9));
    env->processActiveObjectMessage(3, wire::hp(4, 5));
    EXPECT_EQ(2u, c.messages.size());
    EXPECT_TRUE(c.sounds.empty());
}

class ActionsTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        fillGameTables(gamedef->objects);
    }
    // The player's own object, seen in third person.
    GenericCAO* me()
    {
        player->avatarShown = true;
        GenericCAO* o = add(1, initWith("me", true, 1, v3f(0, 0, 0),
                               {wire::properties(wire::playerProperties()),
                                wire::assembled("player_body.ms3d", "player_head.ms3d", "player.png")}));
        return o;
    }
};

TEST_F(ActionsTest, TheLocalPlayersActionsAreReportedAtThousandthsOfTheirSpeed)
{
    GenericCAO* o = me();
    ASSERT_NE(nullptr, o->getAssemblyNode());
    auto& reports = gamedef->objects.reports;
    reports.clear();
    o->playActionByName("WALK_ANIM", 1.5f);
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ(2, reports[0].actid);
    EXPECT_EQ("WALK_ANIM", reports[0].name);
    EXPECT_EQ(1500, reports[0].speed);
    EXPECT_EQ(1000, reports[0].speed2);
    EXPECT_EQ("player_walk.ms3d", o->getAssemblyNode()->getActionName());
    EXPECT_FLOAT_EQ(45.f, o->getAssemblyNode()->getAnimationSpeed());

    // Speed 0 keeps the factor; a half action sets the sub speed; an unknown name is reported.
    o->playActionByName("WALK_ANIM", 0);
    EXPECT_EQ(1500, reports.back().speed);
    EXPECT_TRUE(o->playActionByName("WAVE", 0.5f));
    EXPECT_EQ(20, reports.back().actid2);
    EXPECT_EQ(500, reports.back().speed2);
    o->playActionByName("NOT_IN_TABLE", 0);
    EXPECT_EQ("NOT_IN_TABLE", reports.back().name);
    EXPECT_EQ(4u, reports.size());

    // Another player's object reports nothing.
    GenericCAO* other = add(2, initWith("bob", true, 2, v3f(0, 0, 0),
                                        {wire::properties(wire::playerProperties()),
                                         wire::assembled("player_body.ms3d", "player_head.ms3d", "player.png")}));
    other->playActionByName("WALK_ANIM", 1);
    EXPECT_EQ(4u, reports.size());
    EXPECT_FALSE(other->isPlayAttackAnimation());
}

TEST_F(ActionsTest, AnAttackGoesBackToTheWalkItInterrupted)
{
    GenericCAO* o = me();
    scene::CAssemblyAnimMeshSceneNode* model = o->getAssemblyNode();
    ASSERT_NE(nullptr, model);
    // Walking (the step plays the walk), then the game controller plays an attack.
    player->control.up = true;
    frame(0.1f);
    EXPECT_EQ("player_walk.ms3d", model->getActionName());
    o->playActionByName("ATTACK_1_ANIM", 1);
    EXPECT_EQ("player_attack.ms3d", model->getActionName());
    frame(0.1f);
    EXPECT_TRUE(o->isPlayAttackAnimation());
    // 12 frames at 30 per second: over after 0.4 s.
    for (int i = 0; i < 6; ++i)
        frame(0.1f);
    EXPECT_EQ("player_walk.ms3d", model->getActionName());
    EXPECT_TRUE(model->getLoopMode());
    EXPECT_FALSE(o->isPlayAttackAnimation());
}

TEST_F(ActionsTest, AJoystickPushedPastHalfItsSpeedWalksFast)
{
    GenericCAO* o = me();
    ASSERT_NE(nullptr, o->getAssemblyNode());
    // Walking by the stick; no "fast" privilege.
    player->control.stick_move = true;
    struct Case {
        float stick;    // the joystick's speed value, 0 to 100
        float strength; // the movement strength it gives
        float factor;   // the walk's speed factor
        float fps;
    };
    for (const Case& c : {Case{80, 0.8f, 1.5f, 30}, Case{50, 0.5f, 1.0f, 20}, Case{100, 1.0f, 1.5f, 30},
                          Case{250, 1.0f, 1.5f, 30}, Case{-20, 0.0f, 1.0f, 20}}) {
        SCOPED_TRACE(c.stick);
        player->control.stick_speed = c.stick;
        player->applyControl(0.1f);
        EXPECT_FLOAT_EQ(c.strength, player->movement_strength);
        frame(0.1f);
        EXPECT_FLOAT_EQ(c.factor, o->getMainSpeed());
        EXPECT_FLOAT_EQ(c.fps, player->local_animation_speed);
    }
}

TEST_F(ActionsTest, AMountOfScale2000IsTwiceItsSizeWhileTheRiderKeepsItsOwn)
{
    GenericCAO* o = me();
    scene::CAssemblyAnimMeshSceneNode* model = o->getAssemblyNode();
    ASSERT_NE(nullptr, model);
    model->updateAbsolutePosition();
    const v3f ownScale = model->getAbsoluteTransformation().getScale();

    env->processActiveObjectMessage(1, wire::riding(7, 0));
    ASSERT_TRUE(o->isRiding());
    scene::IAnimatedMeshSceneNode* mount = o->getMountNode();
    ASSERT_NE(nullptr, mount);
    EXPECT_EQ(v3f(2, 2, 2), mount->getScale());
    ASSERT_NE(nullptr, mount->getJointNode("Body"));
    EXPECT_EQ(mount->getJointNode("Body"), model->getParent());
    frame(0.05f);
    mount->updateAbsolutePosition();
    model->updateAbsolutePosition();
    const v3f ridingScale = model->getAbsoluteTransformation().getScale();
    EXPECT_NEAR(ownScale.X, ridingScale.X, 1e-3);
    EXPECT_NEAR(ownScale.Y, ridingScale.Y, 1e-3);

    // Off again: back under the root at its own scale, the mount gone.
    env->processActiveObjectMessage(1, wire::riding(0, 0));
    EXPECT_EQ(nullptr, o->getMountNode());
    EXPECT_EQ(device->getSceneManager()->getRootSceneNode(), model->getParent());

    // A mount the list lacks, a seat past its bones, a mesh that does not load: no mount.
    for (auto ride : {std::make_pair(9u, 0), std::make_pair(7u, 1), std::make_pair(8u, 0)}) {
        env->processActiveObjectMessage(1, wire::riding(ride.first, static_cast<u8>(ride.second)));
        EXPECT_TRUE(o->isRiding());
        EXPECT_EQ(nullptr, o->getMountNode()) << ride.first << "/" << ride.second;
        EXPECT_EQ(device->getSceneManager()->getRootSceneNode(), model->getParent());
    }
}

namespace {

// Where the figure's eyes are, in world units: the middle of the vertices of the head that
// show the near-black of the eyes in "player.png".
v3f eyesOf(GenericCAO* o, const std::vector<unsigned char>& png)
{
    e2d::Image skin;
    if (!skin.initWithImageData(png.data(), png.size()))
        return v3f();
    scene::IAnimatedMeshSceneNode* head = o->getAssemblyNode()->getPartNode(1);
    head->updateAbsolutePosition();
    scene::IMesh* mesh = head->getMesh()->getMesh(0);
    v3f sum;
    int n = 0;
    for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b) {
        scene::IMeshBuffer* buf = mesh->getMeshBuffer(b);
        for (u32 i = 0; i < buf->getVertexCount(); ++i) {
            const v2f uv = buf->getTCoords(i);
            const e2d::Color4B c = skin.getPixel(static_cast<int>(uv.X * skin.getWidth()),
                                                 static_cast<int>(uv.Y * skin.getHeight()));
            if (c.r + c.g + c.b > 100)
                continue;
            v3f p = buf->getPosition(i);
            head->getAbsoluteTransformation().transformVect(p);
            sum += p;
            ++n;
        }
    }
    return n > 0 ? sum / static_cast<float>(n) : v3f();
}

// The lowest point of the figure's body, in world units.
float solesOf(GenericCAO* o)
{
    scene::IAnimatedMeshSceneNode* body = o->getAssemblyNode()->getPartNode(0);
    body->updateAbsolutePosition();
    return body->getTransformedBoundingBox().MinEdge.Y;
}

} // namespace

// Objects turn by their yaw as the view does, and the player's figures face ahead and stand
// on their feet: the local player's own figure looks the way the player walks and the camera
// looks (we see its back in third person), another player's figure looks the way its yaw
// says, and both stand where the feet are (a player's object is one node above them).
TEST_F(ActionsTest, PlayersFiguresFaceTheirYawAndStandOnTheirFeet)
{
    ObjectProperties figure = wire::playerProperties();
    figure.visual_size = v2f(10, 10);
    const std::vector<std::string> looks = {wire::properties(figure),
                                            wire::assembled("player_body.ms3d", "player_head.ms3d", "player.png")};
    player->avatarShown = true;
    GenericCAO* own = add(1, initWith("me", true, 1, v3f(0, 0, 0), looks));
    const v3f feet(40, 35, -20);
    GenericCAO* other = add(2, initWith("walker", true, 2, feet + v3f(0, 10, 0), looks));
    ASSERT_NE(nullptr, own->getAssemblyNode());
    ASSERT_NE(nullptr, other->getAssemblyNode());
    const std::vector<unsigned char>& skin = gamedef->media.at("player.png");
    for (float yaw : {0.f, 90.f, 200.f, -45.f}) {
        SCOPED_TRACE(yaw);
        // The way the local player walks when the forward key is held at this yaw.
        player->setPosition(v3f(-30, 5, 10));
        player->setYaw(yaw);
        player->getPlayerControl().up = true;
        player->applyControl(0.05f);
        player->getPlayerControl().up = false;
        v3f ahead = player->getSpeed();
        ahead.Y = 0;
        ASSERT_GT(ahead.getLength(), 1.f);
        ahead.normalize();
        player->setSpeed(v3f(0, 0, 0));
        other->processMessage(wire::position(feet + v3f(0, 10, 0), v3f(0, 0, 0), yaw, false));
        frame(0.05f);

        for (GenericCAO* o : {own, other}) {
            SCOPED_TRACE(o == own ? "own figure" : "other player's figure");
            const v3f at = o == own ? player->getPosition() : feet;
            v3f look = eyesOf(o, skin) - at;
            look.Y = 0;
            ASSERT_GT(look.getLength(), 0.5f);
            EXPECT_GT(look.normalize().dotProduct(ahead), 0.9f);
            EXPECT_NEAR(at.Y, solesOf(o), 0.3f);
        }
    }
}

TEST_F(ActionsTest, TheQuestArrowPointsFromBesideThePlayerToTheTarget)
{
    gamedef->media["quest_arrow.ms3d"] = gamedef->media.at("mob_boar.ms3d");
    GenericCAO* o = me();
    player->setPosition(v3f(0, 0, 0));
    frame(0.05f);
    EXPECT_EQ(nullptr, o->getQuestArrowNode());

    const v3f ahead(100, 0, 0);
    gamedef->objects.questTarget = &ahead;
    frame(0.05f);
    scene::IAnimatedMeshSceneNode* arrow = o->getQuestArrowNode();
    ASSERT_NE(nullptr, arrow);
    EXPECT_TRUE(arrow->isVisible());
    const v3f base = o->getPosition();
    EXPECT_NEAR(base.X + 15, arrow->getPosition().X, 1e-3);
    EXPECT_NEAR(base.Y + 5, arrow->getPosition().Y, 1e-3);
    arrow->updateAbsolutePosition();
    v3f x(1, 0, 0);
    arrow->getAbsoluteTransformation().rotateVect(x);
    x.normalize();
    const v3f want = (ahead - arrow->getPosition()).normalize();
    EXPECT_NEAR(want.X, x.X, 1e-3);
    EXPECT_NEAR(want.Y, x.Y, 1e-3);
    EXPECT_NEAR(want.Z, x.Z, 1e-3);

    // Straight above: 5 units up, no sideways offset.
    const v3f above = o->getPosition() + v3f(0, 80, 0);
    gamedef->objects.questTarget = &above;
    frame(0.05f);
    EXPECT_NEAR(o->getPosition().X, arrow->getPosition().X, 1e-3);
    EXPECT_NEAR(o->getPosition().Z, arrow->getPosition().Z, 1e-3);
    EXPECT_NEAR(o->getPosition().Y + 5, arrow->getPosition().Y, 1e-3);

    gamedef->objects.questTarget = nullptr;
    frame(0.05f);
    EXPECT_FALSE(arrow->isVisible());
}

TEST_F(ObjectsTest, ATransformShowsAnotherModelOrRescalesTheBase)
{
    ObjectProperties p = wire::boarProperties();
    p.visual_size = v2f(2, 3);
    GenericCAO* o = add(1, initWith("mob_w:boar", false, 1, v3f(), {wire::properties(p)}));
    scene::IAnimatedMeshSceneNode* base = o->getPlainAnimatedNode();
    ASSERT_NE(nullptr, base);
    // Neither mesh nor item: the base model rescaled; scale 0 reads as 1.
    env->processActiveObjectMessage(1, gob::cmdTransform(0, "", "", ""));
    EXPECT_EQ(v3f(2, 3, 2), base->getScale());
    env->processActiveObjectMessage(1, gob::cmdTransform(1.5f, "nothing.ms3d", "", ""));
    EXPECT_EQ(v3f(3, 4.5f, 3), base->getScale());
    EXPECT_EQ(nullptr, o->getTransformNode());
    // A mesh: a model of its own in front, the base hidden.
    env->processActiveObjectMessage(1, gob::cmdTransform(2, "player_body.ms3d", "player.png", ""));
    ASSERT_NE(nullptr, o->getTransformNode());
    EXPECT_EQ(o->getTransformNode(), o->getSceneNode());
    EXPECT_EQ(v3f(4, 6, 4), o->getTransformNode()->getScale());
    EXPECT_FALSE(base->isVisible());
    // Back to nothing: the base shows again.
    env->processActiveObjectMessage(1, gob::cmdTransform(1, "", "", ""));
    EXPECT_EQ(nullptr, o->getTransformNode());
    EXPECT_TRUE(base->isVisible());

    // Before the object is in a scene the message waits for it.
    ClientActiveObject::setFactory(nullptr);
    auto later = std::make_unique<GenericCAO>(gamedef.get(), env.get());
    later->initialize(initWith("mob_w:boar", false, 5, v3f(), {wire::properties(p), gob::cmdTransform(2, "player_body.ms3d", "", "")}));
    EXPECT_EQ(nullptr, later->getTransformNode());
    later->addToScene(device->getSceneManager(), nullptr, device);
    EXPECT_NE(nullptr, later->getTransformNode());
}

TEST_F(ActionsTest, AHeldItemTakesOnlyAsMuchOfItsHandOffsetAsItGives)
{
    ItemDefinition def;
    def.type = ITEM_CRAFT;
    def.name = "default:torch";
    def.handoffset = "(1,2,3)|4";
    gamedef->idef.registerItem(def);
    def.name = "default:staff";
    def.handoffset = "(1,2,3)|(10,20,30)|(2,2,2)";
    gamedef->idef.registerItem(def);
    GenericCAO* o = me();
    std::ostringstream hold(std::ios::binary);
    writeU8(hold, 10);
    hold << serializeString("default:torch") << serializeString("Bip001 R Hand");
    env->processActiveObjectMessage(1, hold.str());
    WieldMeshSceneNode* held = o->getHeldItemNode();
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(v3f(1, 2, 3), held->getPosition());
    EXPECT_EQ(v3f(0, 0, -45), held->getRotation());
    EXPECT_EQ(v3f(0.0125f, 0.0125f, 0.0125f), held->getScale());
    EXPECT_EQ(o->getAnimatedMeshSceneNode()->getJointNode("Bip001 R Hand"), held->getParent());

    std::ostringstream staff(std::ios::binary);
    writeU8(staff, 10);
    staff << serializeString("default:staff") << serializeString("Bip001 R Hand");
    env->processActiveObjectMessage(1, staff.str());
    EXPECT_EQ(v3f(10, 20, 30), held->getRotation());
    EXPECT_EQ(v3f(2, 2, 2), held->getScale());

    // An empty item hides it.
    std::ostringstream none(std::ios::binary);
    writeU8(none, 10);
    none << serializeString("");
    env->processActiveObjectMessage(1, none.str());
    EXPECT_FALSE(held->isVisible());
}

TEST_F(ActionsTest, AttachmentWhileRidingIsKeptButMovesNothing)
{
    GenericCAO* o = me();
    add(2, initWith("mob_w:boar", false, 2, v3f(40, 0, 0), {wire::properties(wire::boarProperties())}));
    env->processActiveObjectMessage(1, wire::riding(7, 0));
    scene::ISceneNode* parentBefore = o->getAssemblyNode()->getParent();
    std::ostringstream attach(std::ios::binary);
    writeU8(attach, 8);
    writeS16(attach, 2);
    attach << serializeString("Body");
    writeV3F1000(attach, v3f(0, 1, 0));
    writeV3F1000(attach, v3f(0, 0, 0));
    env->processActiveObjectMessage(1, attach.str());
    EXPECT_EQ(2, o->getAttachmentParentId());
    EXPECT_EQ(parentBefore, o->getAssemblyNode()->getParent());
}

TEST_F(ActionsTest, ADeadPlayerWhoWalksShowsTheWalkAndNeverAttacks)
{
    player->actionFrames["WALK_ANIM"] = {168, 187};
    player->actionFrames["ATTACK_1_ANIM"] = {200, 210};
    GenericCAO* o = me();
    player->isAttacking = true;
    player->pointedKind = "object";
    player->hp = 0;
    player->control.up = true;
    player->control.LMB = true;
    frame(0.05f);
    EXPECT_EQ(v2s32(168, 187), o->getFrameRange());
    EXPECT_EQ("WALK_ANIM", o->getLastActionName());
    for (const auto& r : gamedef->objects.reports)
        EXPECT_EQ(std::string::npos, r.name.find("ATTACK")) << r.name;
}

TEST_F(ObjectsTest, EffectsHangOnBonesOrElseOnTheObjectAndGoWithIt)
{
    ParticleManager particles(env.get());
    gamedef->objects.particles = &particles;
    GenericCAO* o = add(1, initWith("mob_w:boar", false, 1, v3f(0, 0, 0), {wire::properties(wire::boarProperties())}));
    scene::IAnimatedMeshSceneNode* node = o->getPlainAnimatedNode();
    ASSERT_NE(nullptr, node);
    auto effects = [](std::initializer_list<std::pair<std::string, std::string>> list) {
        std::ostringstream os(std::ios::binary);
        writeU8(os, 19);
        writeU8(os, static_cast<u8>(list.size()));
        for (const auto& e : list)
            os << serializeString(e.first) << serializeString(e.second);
        return os.str();
    };
    // Effects sit under empty nodes of their own (joints are children of the node too).
    auto effectNodes = [](scene::ISceneNode* parent) {
        size_t n = 0;
        for (scene::ISceneNode* child : parent->getChildren())
            n += child->getType() == scene::ESNT_EMPTY ? 1 : 0;
        return n;
    };
    env->processActiveObjectMessage(1, effects({{"Head", "glow.irr"}, {"NoSuchBone", "aura.pu"}, {"Body", "x.png"}}));
    ASSERT_EQ(2u, o->getBoneEffects().size());
    EXPECT_EQ(0u, o->getBoneEffects().count("Body"));
    // The bone the model lacks: on the object's own node.
    EXPECT_EQ(1u, effectNodes(node));
    ASSERT_NE(nullptr, node->getJointNode("Head"));
    EXPECT_EQ(1u, effectNodes(node->getJointNode("Head")));
    // A new list replaces the old one.
    env->processActiveObjectMessage(1, effects({{"Head", "spark.irr"}}));
    EXPECT_EQ(1u, o->getBoneEffects().size());
    EXPECT_EQ(0u, effectNodes(node));
    EXPECT_EQ(1u, effectNodes(node->getJointNode("Head")));
    env->removeActiveObject(1);
    gamedef->objects.particles = nullptr;
}
