// The game controller playing: pointing, digging with the crack, placing with the
// prediction's param2, the one place of a tap, "can_not_dig", what stops interaction, and
// the look and key bits, against a world client joined to the scripted server.
#include "PlayFixture.h"

#include "app/core/VxGetStrRes.h"
#include "world/ClientPlacement.h"
#include "render/Image.h"
#include "GenericCAO.h"
#include "ObjectWorld.h"
#include "util/serialize.h"

#include "MapNode.h"
#include "NodeMetadata.h"
#include "Settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

namespace vxtest {
namespace {

using e2d::TouchPhase;

class Play : public PlayFixture {};

// A box an object is selected by, at its position.
class Target : public ClientActiveObject {
public:
    using ClientActiveObject::ClientActiveObject;
    u16 getType() const override { return ACTIVEOBJECT_TYPE_GENERIC; }
    v3f getPosition() const override { return pos; }
    const irr::core::aabbox3d<f32>* getSelectionBox() const override { return &box; }
    v3f pos;
    irr::core::aabbox3d<f32> box{-1, -1, -1, 1, 1, 1};
};

TEST_F(Play, AHoldOfMoreThanHalfASecondDigsWithTheCrackUntilItPassesTheCrackLength)
{
    allowInteraction();
    const v3s16 grass(0, 0, 1);
    ASSERT_EQ(kGrass, nodeAt(grass).getContent());
    touch(TouchPhase::Began, centre());
    // 500 ms held still: not yet.
    frames(5, 100);
    EXPECT_TRUE(actions().empty());
    EXPECT_EQ(PointedThing::node(grass, v3s16(0, 1, 1)), game->getSelectPointed());
    // The frame after 500 ms starts digging.
    frame(100);
    EXPECT_EQ(std::vector<int>{0}, actions());
    EXPECT_EQ(0, world->getCrackLevel());

    // The crack length is 4: the crack index is 4 x dug / dig time; it shows 0..4 and the dig
    // completes only once the index passes 4 (more than the whole dig time).
    std::vector<int> cracks;
    const float step = 0.05f;
    // The dug node stays in the map, marked as being removed, until the server confirms.
    while (!world->getClientMap().isNodeRemoving(grass) && cracks.size() < 100) {
        frame(static_cast<int>(step * 1000));
        cracks.push_back(world->getCrackLevel());
    }
    ASSERT_TRUE(world->getClientMap().isNodeRemoving(grass));
    // The frames of index 0..4 each showed, in order, then the crack went away.
    std::vector<int> shown(cracks.begin(), cracks.end() - 1);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(0, shown.front());
    EXPECT_EQ(4, shown.back());
    EXPECT_EQ(-1, cracks.back());
    // Dug for longer than the dig time (index 5 > 4), not at equality.
    EXPECT_GT(static_cast<float>(cracks.size()) * step, kHandDigTime);
    EXPECT_EQ((std::vector<int>{0, 2}), actions());
    EXPECT_FLOAT_EQ(1.0f, game->getRunData()->noDigDelay);
    // The HUD saw the percentage rise (the dig takes 0.5 s or more).
    ASSERT_FALSE(progress.empty());
    EXPECT_GE(*std::max_element(progress.begin(), progress.end()), 95);

    // Releasing stops digging with the previous pointed thing and hides the progress.
    touch(TouchPhase::Ended, centre());
    frame(50);
    EXPECT_EQ(-1, progress.back());
    EXPECT_EQ(-1, world->getCrackLevel());
}

TEST_F(Play, ReleasingWhileDiggingSendsStopWithThePointedNodeAndHidesTheCrack)
{
    allowInteraction();
    touch(TouchPhase::Began, centre());
    frames(6, 100);
    frames(2, 100);
    ASSERT_GE(world->getCrackLevel(), 0);
    touch(TouchPhase::Ended, centre());
    frame(50);
    const std::vector<Sent> sent = interactions();
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(1, sent[1].action);
    EXPECT_EQ(v3s16(0, 0, 1), sent[1].under);
    EXPECT_EQ(-1, world->getCrackLevel());
    EXPECT_EQ(-1, progress.back());
    EXPECT_FALSE(game->getRunData()->digging);
}

TEST_F(Play, NothingReachesTheWorldWithoutTheRegionOrTheInteractPrivilege)
{
    struct Case {
        bool region, interact;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message() << "region " << c.region << " interact " << c.interact);
        clientPacketMgr::getInstance()->clearPacket();
        allowInteraction(c.region, c.interact);
        touch(TouchPhase::Began, centre());
        frames(20, 100);
        touch(TouchPhase::Ended, centre());
        frame(100);
        // A tap as well.
        touch(TouchPhase::Began, centre());
        frame(50);
        touch(TouchPhase::Ended, centre());
        frame(50);
        for (const Sent& s : interactions())
            EXPECT_TRUE(s.action == 1) << "only stops, which the server ignores: " << s.action;
        EXPECT_EQ(kGrass, nodeAt(v3s16(0, 0, 1)).getContent());
        EXPECT_EQ(CONTENT_AIR, nodeAt(v3s16(0, 1, 1)).getContent());
    }
}

TEST_F(Play, ATapPlacesThePredictedNodeAboveThePointedFaceOnce)
{
    allowInteraction();
    wield("default:torch");
    touch(TouchPhase::Began, centre());
    frame(50);
    touch(TouchPhase::Ended, centre());
    frame(50);
    // A torch on top of the grass: wall-mounted on the floor (param2 1).
    const MapNode placed = nodeAt(v3s16(0, 1, 1));
    EXPECT_EQ(WorldGen::TORCH, placed.getContent());
    EXPECT_EQ(1, placed.param2);
    const std::vector<Sent> sent = interactions();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(3, sent[0].action);
    EXPECT_EQ(v3s16(0, 0, 1), sent[0].under);
}

TEST_F(Play, APredictionOverABuildableNodeThatIsItselfRightClickableSendsOnePlace)
{
    allowInteraction();
    // Glass that can be built over and has nothing to click; the chest that replaces it can
    // be clicked.
    ASSERT_TRUE(nodedef.get(WorldGen::GLASS).buildable_to && !nodedef.get(WorldGen::GLASS).rightclickable);
    ASSERT_TRUE(nodedef.get(WorldGen::CHEST).rightclickable);
    world->getClientMap().setNode(v3s16(0, 0, 1), MapNode(WorldGen::GLASS));
    wield("default:chest");
    touch(TouchPhase::Began, centre());
    frame(50);
    touch(TouchPhase::Ended, centre());
    frame(50);
    frames(3, 50);
    EXPECT_EQ(WorldGen::CHEST, nodeAt(v3s16(0, 0, 1)).getContent());
    EXPECT_EQ(std::vector<int>{3}, actions());
}

TEST_F(Play, ATapWhosePredictionFailsSendsNothingUnlessTheNodeCanBeClicked)
{
    allowInteraction();
    struct Case {
        const char* what;
        std::string item; // empty: the bare hand, which predicts nothing
        float pitch;      // 60 points at the grass of (0, 0, 1), 89.5 at the node the player stands on
        content_t under;  // the pointed node
        bool sent;
    };
    const Case cases[] = {
        {"a chest into the player's own place", "default:chest", 89.5f, kGrass, false},
        {"a node of an unknown kind", "test:ghost", 60, kGrass, false},
        {"a chest on a chest, which can be clicked", "default:chest", 60, WorldGen::CHEST, true},
        {"the hand, which predicts nothing: the server decides", "", 60, kGrass, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = actions().size();
        const v3s16 under = c.pitch > 80 ? v3s16(0, 0, 0) : v3s16(0, 0, 1);
        world->getClientMap().setNode(under, MapNode(c.under));
        world->getClientMap().setNode(under + v3s16(0, 1, 0), MapNode(CONTENT_AIR));
        wield(c.item);
        game->getRunData()->cam_pitch = c.pitch;
        frame(50);
        touch(TouchPhase::Began, centre());
        frame(50);
        touch(TouchPhase::Ended, centre());
        frame(50);
        EXPECT_EQ(PointedThing::node(under, under + v3s16(0, 1, 0)), game->getSelectPointed());
        EXPECT_EQ(CONTENT_AIR, nodeAt(under + v3s16(0, 1, 0)).getContent());
        const std::vector<int> all = actions();
        EXPECT_EQ(c.sent ? std::vector<int>{3} : std::vector<int>{}, std::vector<int>(all.begin() + before, all.end()));
    }
}

TEST_F(Play, ThePredictionTurnsWallMountedAndFacedirNodesByTheirPlace)
{
    // The player's node is (0, 0, 0); the clicked node and the face's neighbour.
    struct Case {
        const char* item;
        v3s16 under, above;
        u8 param2;
    };
    const Case cases[] = {
        // Wall-mounted: from the clicked node toward its neighbour.
        {"default:torch", v3s16(0, 0, 1), v3s16(0, 1, 1), 1},   // on a floor
        {"default:torch", v3s16(0, 0, 1), v3s16(0, -1, 1), 0},  // under a ceiling
        {"default:torch", v3s16(0, 0, 1), v3s16(1, 0, 1), 3},   // on a wall facing +X
        {"default:torch", v3s16(0, 0, 1), v3s16(-1, 0, 1), 2},  // facing -X
        {"default:torch", v3s16(0, 0, 1), v3s16(0, 0, 2), 5},   // facing +Z
        {"default:torch", v3s16(1, 0, 1), v3s16(1, 0, 0), 4},   // facing -Z
        // Facedir: from the player's node to the clicked node.
        {"default:chest", v3s16(0, 0, 1), v3s16(0, 1, 1), 0},
        {"default:chest", v3s16(0, 0, -1), v3s16(0, 1, -1), 2},
        {"default:chest", v3s16(1, 0, 0), v3s16(1, 1, 0), 1},
        {"default:chest", v3s16(-1, 0, 0), v3s16(-1, 1, 0), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << " under " << c.under.X << "," << c.under.Y << "," << c.under.Z
                                        << " above " << c.above.X << "," << c.above.Y << "," << c.above.Z);
        world->getClientMap().setNode(c.under, MapNode(kGrass));
        world->getClientMap().setNode(c.above, MapNode(CONTENT_AIR));
        ASSERT_TRUE(nodePlacementPredictionEx(*world, itemdef.get(c.item), c.under, c.above));
        EXPECT_EQ(c.param2, nodeAt(c.above).param2);
        world->getClientMap().setNode(c.above, MapNode(CONTENT_AIR));
    }
    // Nothing over a node that can be clicked, or into a solid neighbour, or into the player.
    world->getClientMap().setNode(v3s16(0, 0, 1), MapNode(WorldGen::CHEST));
    EXPECT_FALSE(nodePlacementPredictionEx(*world, itemdef.get("default:chest"), v3s16(0, 0, 1), v3s16(0, 1, 1)));
    world->getClientMap().setNode(v3s16(0, 0, 1), MapNode(kGrass));
    world->getClientMap().setNode(v3s16(0, 1, 1), MapNode(kStone));
    EXPECT_FALSE(nodePlacementPredictionEx(*world, itemdef.get("default:chest"), v3s16(0, 0, 1), v3s16(0, 1, 1)));
    world->getClientMap().setNode(v3s16(0, 1, 0), MapNode(CONTENT_AIR));
    EXPECT_FALSE(nodePlacementPredictionEx(*world, itemdef.get("default:chest"), v3s16(0, 0, 0), v3s16(0, 1, 0)));
    g_settings->setBool("enable_build_where_you_stand", true);
    EXPECT_TRUE(nodePlacementPredictionEx(*world, itemdef.get("default:chest"), v3s16(0, 0, 0), v3s16(0, 1, 0)));
}

TEST_F(Play, ABowDrawsAfterHalfASecondAndItsReleaseSendsUseWithTheHeldTime)
{
    allowInteraction();
    wield("test:bow");
    // Nothing is at the origin: the release points at nothing and still goes out.
    world->getClientMap().setNode(v3s16(0, 0, 0), MapNode(CONTENT_AIR));
    touch(TouchPhase::Began, centre());
    frames(15, 100);
    touch(TouchPhase::Ended, centre());
    frame(100);
    const std::vector<Sent> sent = interactions();
    std::vector<Sent> uses;
    for (const Sent& s : sent)
        if (s.action == 4)
            uses.push_back(s);
    ASSERT_EQ(1u, uses.size());
    EXPECT_EQ(0, uses[0].type);
    EXPECT_NEAR(1500, uses[0].usetime, 1);
    // Drawing holds the dig back: the grass is not dug.
    EXPECT_EQ(0, std::count_if(sent.begin(), sent.end(), [](const Sent& s) { return s.action == 2; }));
    EXPECT_FALSE(world->getClientMap().isNodeRemoving(v3s16(0, 0, 1)));
}

TEST_F(Play, ATapWithTheTeleportFlagAsksForConfirmationAndSendsNothing)
{
    allowInteraction();
    wield("teleport:flag1");
    std::vector<std::vector<std::string>> asked;
    addObserver("game.ui.showmessage.process",
                [&](void* arg) { asked.push_back(*static_cast<std::vector<std::string>*>(arg)); }, &asked);
    touch(TouchPhase::Began, centre());
    frame(50);
    touch(TouchPhase::Ended, centre());
    frame(50);
    removeObserver(&asked);
    ASSERT_EQ(1u, asked.size());
    ASSERT_EQ(2u, asked[0].size());
    EXPECT_EQ(getStrData("set_teleportflag"), asked[0][0]);
    EXPECT_EQ("VxUIAppgame_useTeleportFlag", asked[0][1]);
    EXPECT_TRUE(actions().empty());
}

TEST_F(Play, AHeldTouchHitsThePointedObjectOnceASecondAndATapClicksIt)
{
    allowInteraction();
    ClientActiveObject::setFactory([](u16, IGameDef* gamedef, ClientEnvironment* env) {
        return std::make_unique<Target>(0, gamedef, env);
    });
    auto* target = static_cast<Target*>(world->getEnv().addActiveObject(9, 101, ""));
    ASSERT_NE(nullptr, target);
    // On the line through the centre of the view, in front of the grass it points at.
    target->pos = v3f(0, 5 + 1.625f * BS, 0) + v3f(0, -std::sin(60 * irr::core::DEGTORAD), 0.5f) * 10.0f;
    touch(TouchPhase::Began, centre());
    frames(20, 100);
    touch(TouchPhase::Ended, centre());
    frame(100);
    std::vector<Sent> hits;
    for (const Sent& s : interactions())
        if (s.action == 0)
            hits.push_back(s);
    // From 0.6 s on, one hit, then the next after the hit delay of 1 s (attack speed 10000).
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(2, hits[0].type);
    EXPECT_EQ(kGrass, nodeAt(v3s16(0, 0, 1)).getContent());
    EXPECT_FALSE(player()->isAttacking);

    touch(TouchPhase::Began, centre());
    frame(50);
    touch(TouchPhase::Ended, centre());
    frame(50);
    const std::vector<Sent> sent = interactions();
    EXPECT_EQ(3, sent.back().action);
    EXPECT_EQ(2, sent.back().type);
}

TEST_F(Play, ATapOnANodeWithAFormOpensItAndPlacesNothing)
{
    allowInteraction();
    wield("default:torch");
    std::vector<v3s16> opened;
    addObserver("game.ui.refreshcommonui", [&](void* arg) { opened.push_back(*static_cast<v3s16*>(arg)); }, &opened);
    const v3s16 chest(0, 0, 1);
    world->getClientMap().setNode(chest, MapNode(WorldGen::CHEST));
    struct Case {
        const char* infotext;
        size_t forms;
    };
    // A furnace out of fuel opens only for an admin.
    for (const Case& c : {Case{"Chest", 1}, Case{"Furnace out of fuel", 1}}) {
        SCOPED_TRACE(c.infotext);
        auto* meta = new NodeMetadata(&itemdef);
        meta->setString("formspec", "size[8,9]list[current_name;main;0,0;8,4;]");
        meta->setString("infotext", c.infotext);
        ASSERT_TRUE(world->getClientMap().setNodeMetadata(chest, meta));
        touch(TouchPhase::Began, centre());
        frame(50);
        touch(TouchPhase::Ended, centre());
        frame(50);
        EXPECT_EQ(c.forms, opened.size());
    }
    removeObserver(&opened);
    EXPECT_EQ(std::vector<v3s16>{chest}, opened);
    EXPECT_TRUE(actions().empty());
    EXPECT_EQ(CONTENT_AIR, nodeAt(v3s16(0, 1, 1)).getContent());
}

TEST_F(Play, InCentreAimModeTheCentreOfTheViewIsSelectedWithoutATouch)
{
    frame(50);
    EXPECT_EQ(PointedThing(), game->getSelectPointed());
    game->changeToCenteraim(true);
    frame(50);
    EXPECT_EQ(PointedThing::node(v3s16(0, 0, 1), v3s16(0, 1, 1)), game->getSelectPointed());
    EXPECT_EQ("node", player()->pointedKind);
    ASSERT_EQ(1u, game->getSelectionBoxes().size());
    // Looking up at the sky selects nothing.
    game->getRunData()->cam_pitch = -60;
    frame(50);
    EXPECT_EQ(PointedThing(), game->getSelectPointed());
    EXPECT_EQ("", player()->pointedKind);
    EXPECT_TRUE(game->getSelectionBoxes().empty());
    game->changeToCenteraim(false);
}

TEST_F(Play, ANodeThatCannotBeDugIsToldOncePerAttempt)
{
    allowInteraction();
    // The hand digs only crumbly nodes: stone cannot be dug.
    world->getClientMap().setNode(v3s16(0, 0, 1), MapNode(kStone));
    touch(TouchPhase::Began, centre());
    frames(30, 100);
    const std::string text = getStrData("can_not_dig");
    EXPECT_EQ(1, std::count(itemMessages.begin(), itemMessages.end(), text));
    EXPECT_EQ(-1, world->getCrackLevel());
    EXPECT_EQ(kStone, nodeAt(v3s16(0, 0, 1)).getContent());
    touch(TouchPhase::Ended, centre());
    frame(100);
    // A new attempt is told again.
    touch(TouchPhase::Began, centre());
    frames(10, 100);
    EXPECT_EQ(2, std::count(itemMessages.begin(), itemMessages.end(), text));
}

TEST_F(Play, AnObjectAtTheSameDistanceAsANodeFaceWinsAndFacesTieInScanOrder)
{
    std::vector<irr::core::aabbox3df> boxes;
    ClientActiveObject* selected = nullptr;
    // Straight down on the edge x = 5 between the grass of (0,0,0) and (1,0,0): both top
    // faces are crossed at the same distance; the first in scan order (x ascending) wins.
    const v3f eye(5, 30, 0);
    const irr::core::line3d<float> down(eye, eye + v3f(0, -100, 0));
    PointedThing p = game->getPointedThing(v3f(5, 20, 0), v3f(0, -1, 0), eye, down, 4, false, true, v3s16(0, 0, 0),
                                           boxes, selected);
    EXPECT_EQ(PointedThing::node(v3s16(0, 0, 0), v3s16(0, 1, 0)), p);
    EXPECT_EQ(nullptr, selected);
    // The grass box grown by 0.01 is the highlight.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_FLOAT_EQ(5.01f, boxes[0].MaxEdge.Y);

    // An object whose position is exactly as far as the top face centre (0, 5, 0).
    ClientActiveObject::setFactory([](u16, IGameDef* gamedef, ClientEnvironment* env) {
        return std::make_unique<Target>(0, gamedef, env);
    });
    auto* target = static_cast<Target*>(world->getEnv().addActiveObject(9, 101, ""));
    ASSERT_NE(nullptr, target);
    const float faceDistance = (v3f(0, 5, 0) - eye).getLength();
    target->pos = eye - v3f(0, faceDistance, 0);
    p = game->getPointedThing(v3f(5, 20, 0), v3f(0, -1, 0), eye, down, 4, false, true, v3s16(0, 0, 0), boxes,
                              selected);
    EXPECT_EQ(PointedThing::object(9), p);
    EXPECT_EQ(target, selected);
    ASSERT_EQ(1u, boxes.size());
}

// The player's node rounds halves away from zero; a position beyond the node range (the
// server's to set) gives its ends, and one that is not a number node 0.
TEST(PlayPositions, ThePlayersNodeRoundsHalvesAwayFromZeroAndSaturates)
{
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        v3f pos;
        v3s16 node;
    } cases[] = {
        {v3f(15, -15, 4.9f), v3s16(2, -2, 0)},
        {v3f(-4.9f, 5, -5), v3s16(0, 1, -1)},
        {v3f(327675, -327675, 327665), v3s16(32767, -32768, 32767)},
        {v3f(1e30f, nan, -3e9f), v3s16(32767, 0, -32768)},
        {v3f(inf, -inf, -nan), v3s16(32767, -32768, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos.X);
        EXPECT_EQ(c.node, nodePosOf(c.pos));
    }
}

// An item's range is the server's to set: the search reaches no further than the largest
// reach, however far the range, and a range that is no number falls back to the hand's.
TEST_F(Play, TheReachOfAnItemEndsAtTheLargestReach)
{
    ASSERT_EQ(64.0f, VxAppGame::kMaxReach);
    game->changeToCenteraim(true);
    game->getRunData()->cam_pitch = 90;
    const struct {
        const char* item;
        float height; // nodes above the grass
        bool found;
    } cases[] = {
        {"test:pole", 60, true},
        {"test:pole", 70, false},
        {"test:endless", 60, true},
        {"test:endless", 70, false},
        {"test:odd", 3, true},
        {"test:odd", 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " at " + std::to_string(c.height));
        wield(c.item);
        frame(50); // the controller takes the changed inventory
        player()->setPosition(v3f(0, c.height * BS, 0));
        frame(50);
        const PointedThing& pointed = game->getRunData()->pointedOld;
        EXPECT_EQ(c.found ? POINTEDTHING_NODE : POINTEDTHING_NOTHING, pointed.type);
        if (c.found) {
            EXPECT_EQ(0, pointed.node_undersurface.Y) << "the grass";
        }
    }
    game->changeToCenteraim(false);
}

TEST_F(Play, TheOutlineIsDrawnWithinSevenNodesAndNotForAir)
{
    std::vector<irr::core::aabbox3df> boxes;
    struct Case {
        v3s16 node;
        bool outlined;
    };
    // The player stands at (0, 5, 0): distances to the node position.
    for (const Case& c : {Case{v3s16(0, 0, 1), true}, Case{v3s16(0, 0, 6), true}, Case{v3s16(7, 0, 0), false},
                         Case{v3s16(0, 1, 1), false} /* air */}) {
        SCOPED_TRACE(testing::Message() << c.node.X << "," << c.node.Y << "," << c.node.Z);
        world->getClientMap().setNode(v3s16(7, 0, 0), MapNode(kGrass));
        world->getClientMap().setNode(v3s16(0, 0, 6), MapNode(kGrass));
        const PointedThing pointed = PointedThing::node(c.node, c.node + v3s16(0, 1, 0));
        game->setSelectPointed(pointed);
        game->updatePointedThingToSelectBox(pointed, boxes);
        EXPECT_EQ(c.outlined, !boxes.empty());
        EXPECT_EQ(c.outlined ? pointed : PointedThing(), game->getSelectPointed());
        if (c.outlined) {
            ASSERT_EQ(1u, boxes.size());
            EXPECT_FLOAT_EQ(c.node.Z * 10.0f + 5.01f, boxes[0].MaxEdge.Z);
        }
    }
}

class PlayDrawn : public PlayFixture {
protected:
    e2d::GLView::DriverKind driverKind() const override { return e2d::GLView::DriverKind::Burnings; }

    // The outline of the pointed grass, seen from the player's eyes, as a picture.
    e2d::Image drawOutline(const std::string& name)
    {
        std::vector<irr::core::aabbox3df> boxes;
        const PointedThing grass = PointedThing::node(v3s16(0, 0, 1), v3s16(0, 1, 1));
        game->setSelectPointed(grass);
        game->updatePointedThingToSelectBox(grass, boxes);
        EXPECT_EQ(1u, boxes.size());
        return draw(name, [&] { game->drawSelectionBoxes(boxes); });
    }
    // What `pass` draws over the scene seen from the player's eyes, as a picture.
    e2d::Image draw(const std::string& name, const std::function<void()>& pass)
    {
        irr::scene::ISceneManager* smgr = game->getSceneManager();
        irr::video::IVideoDriver* driver = game->getDevice()->getVideoDriver();
        if (!camera)
            camera = smgr->addCameraSceneNode(nullptr, v3f(0, 5 + 1.625f * BS, 0), v3f(0, 0, 10));
        driver->beginScene(true, true, irr::video::SColor(255, 0, 0, 0));
        smgr->drawAll();
        pass();
        driver->endScene();
        e2d::Image picture;
        irr::video::IImage* shot = driver->createScreenShot();
        EXPECT_TRUE(shot);
        if (!shot)
            return picture;
        const irr::core::dimension2du size = shot->getDimension();
        std::vector<unsigned char> rgba(size.Width * size.Height * 4);
        for (u32 y = 0; y < size.Height; ++y)
            for (u32 x = 0; x < size.Width; ++x) {
                const irr::video::SColor c = shot->getPixel(x, y);
                unsigned char* p = &rgba[(y * size.Width + x) * 4];
                p[0] = static_cast<unsigned char>(c.getRed());
                p[1] = static_cast<unsigned char>(c.getGreen());
                p[2] = static_cast<unsigned char>(c.getBlue());
                p[3] = 255;
            }
        shot->drop();
        picture.initWithRawData(rgba.data(), static_cast<int>(size.Width), static_cast<int>(size.Height));
        picture.saveToFile(dir.file(name));
        if (const char* keep = std::getenv("VX_KEEP_PNG"))
            picture.saveToFile(std::string(keep) + "/" + name);
        return picture;
    }
    static int countNear(const e2d::Image& picture, e2d::Color4B colour)
    {
        int n = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x) {
                const e2d::Color4B c = picture.getPixel(x, y);
                n += std::abs(c.r - colour.r) <= 24 && std::abs(c.g - colour.g) <= 24 && std::abs(c.b - colour.b) <= 24;
            }
        return n;
    }
    irr::scene::ICameraSceneNode* camera = nullptr;
};

TEST_F(PlayDrawn, ThePointedNodesOutlineIsDrawnBlueAndRedWhileSwimming)
{
    const e2d::Image dry = drawOutline("outline.png");
    EXPECT_GT(countNear(dry, e2d::Color4B(0x32, 0x32, 0xFF, 255)), 200);
    EXPECT_EQ(0, countNear(dry, e2d::Color4B(0xFF, 0, 0, 255)));
    player()->in_liquid = true;
    const e2d::Image wet = drawOutline("outline-swimming.png");
    EXPECT_GT(countNear(wet, e2d::Color4B(0xFF, 0, 0, 255)), 200);
    EXPECT_EQ(0, countNear(wet, e2d::Color4B(0x32, 0x32, 0xFF, 255)));
}

TEST_F(PlayDrawn, AnAnglersLineIsAWhiteLineToItsFloat)
{
    // A player object at (0, 0, 0) without a rod: the line starts at the object.
    auto* angler = dynamic_cast<GenericCAO*>(
        world->getEnv().addActiveObject(5, 101, wire::init(2, "angler", true, 5, v3f(0, 0, 0), 0, 20, 5)));
    ASSERT_NE(nullptr, angler);
    auto fishing = [&](const std::string& where) {
        std::ostringstream os(std::ios::binary);
        writeU8(os, 16);
        os << serializeString(where);
        angler->processMessage(os.str());
    };
    fishing("0,0,2");
    ASSERT_TRUE(angler->isFishing());
    const e2d::Image out = draw("fishing-line.png", [&] { game->drawFishingLine(); });
    EXPECT_GT(countNear(out, e2d::Color4B(255, 255, 255, 255)), 100);
    fishing("");
    const e2d::Image in = draw("fishing-none.png", [&] { game->drawFishingLine(); });
    EXPECT_EQ(0, countNear(in, e2d::Color4B(255, 255, 255, 255)));
}

// The eyes of the pictures' camera, and where the first-person tool tip shows: ahead of them,
// to the right and below.
class TipCamera : public VxCameraView {
public:
    int mode = 0;
    int getCameraMode() const override { return mode; }
    void setCameraMode(int m) override { mode = m; }
    v3f getDirection() const override { return v3f(0, -21.25f, 10).normalize(); }
    v3f getNodePosition() const override { return getPosition(); }
    v3f getNodeUpVector() const override { return v3f(0, 1, 0); }
    v3s16 getOffset() const override { return v3s16(0, 0, 0); }
    void wield(const ItemStack&) override {}
    void drawWieldedTool() override {}
    void initHandNode() override {}
    v3f getPosition() const override { return v3f(0, 5 + 1.625f * BS, 0); }
    v3f getCameraWieldNodePosProject(irr::scene::ISceneManager* other) override
    {
        asked = other;
        return v3f(3, -4, 0.5f);
    }
    irr::scene::ISceneManager* asked = nullptr;
};

class PlayAngler : public PlayDrawn {
protected:
    void addViewObjects(VxWorldObjects& objects) override
    {
        auto camera = std::make_unique<TipCamera>();
        tip = camera.get();
        objects.camera = std::move(camera);
    }
    // White pixels in the right quarter of the picture, where only the tool tip's end of the
    // line can be: the player's own object stands under the middle of the view.
    static int rightQuarterWhite(const e2d::Image& picture)
    {
        int n = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = picture.getWidth() * 3 / 4; x < picture.getWidth(); ++x) {
                const e2d::Color4B c = picture.getPixel(x, y);
                n += c.r > 230 && c.g > 230 && c.b > 230;
            }
        return n;
    }
    TipCamera* tip = nullptr;
};

TEST_F(PlayAngler, ThePlayersOwnLineStartsAtTheFirstPersonToolTip)
{
    // The player's own object at its feet, its float two nodes ahead.
    auto* angler = dynamic_cast<GenericCAO*>(world->getEnv().addActiveObject(
        6, 101, wire::init(2, player()->getName(), true, 6, player()->getPosition(), 0, 20, 6)));
    ASSERT_NE(nullptr, angler);
    ASSERT_TRUE(angler->isLocalPlayer());
    std::ostringstream os(std::ios::binary);
    writeU8(os, 16);
    os << serializeString("0,0,2");
    angler->processMessage(os.str());
    ASSERT_TRUE(angler->isFishing());
    struct Case {
        int mode;
        bool fromTip;
    };
    // In first person the line starts at the tool tip projected into the world; seen from
    // behind (third person, front view) the player's own rod or body is in view.
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}}) {
        SCOPED_TRACE(c.mode);
        tip->mode = c.mode;
        const e2d::Image picture =
            draw("fishing-own-" + std::to_string(c.mode) + ".png", [&] { game->drawFishingLine(); });
        if (c.fromTip) {
            EXPECT_GT(rightQuarterWhite(picture), 20);
            EXPECT_EQ(game->getSceneManager(), tip->asked);
        } else {
            EXPECT_EQ(0, rightQuarterWhite(picture));
        }
        EXPECT_GT(countNear(picture, e2d::Color4B(255, 255, 255, 255)), 100);
    }
}

class PlaySky : public PlayDrawn {
protected:
    void addViewObjects(VxWorldObjects& objects) override { objects.sky = game->createSky(); }
};

TEST_F(PlaySky, TheSkyIsDrawnOnlyWhileTheSkySwitchIsOn)
{
    game->getSky()->update(0.5f, 1.0f, 1.0f, true, 0, 0, 0);
    // Nothing else is in the view: what is not the black the frame is cleared with is sky.
    auto skyPixels = [&](const std::string& name) {
        const e2d::Image picture = draw(name, [] {});
        int n = 0;
        for (int y = 0; y < picture.getHeight(); ++y)
            for (int x = 0; x < picture.getWidth(); ++x) {
                const e2d::Color4B c = picture.getPixel(x, y);
                n += c.r + c.g + c.b > 60;
            }
        return n;
    };
    const int whole = static_cast<int>(view->getFrameSize().width * view->getFrameSize().height);
    EXPECT_EQ(whole, skyPixels("sky-on.png"));
    game->setSkyRenderOnOff(false);
    EXPECT_EQ(0, skyPixels("sky-off.png"));
    game->setSkyRenderOnOff(true);
    EXPECT_EQ(whole, skyPixels("sky-on-again.png"));
}

TEST(AimAssist, TheGridCoversTwelveToEightyEightPercentOfTheViewRowByRow)
{
    const v2f view(1334, 750);
    for (int n : {5, 10}) {
        const std::vector<v2s32> points = VxAppGame::aimAssistPoints(n, view);
        ASSERT_EQ(static_cast<size_t>(n * n), points.size());
        for (const v2s32& p : points) {
            EXPECT_GE(p.X, static_cast<int>(0.12f * view.X));
            EXPECT_LE(p.X, static_cast<int>(0.88f * view.X));
            EXPECT_GE(p.Y, static_cast<int>(0.12f * view.Y));
            EXPECT_LE(p.Y, static_cast<int>(0.88f * view.Y));
        }
        // Each row starts again at the left.
        for (int row = 0; row < n; ++row)
            EXPECT_EQ(static_cast<int>(0.12f * view.X), points[static_cast<size_t>(row * n)].X);
        EXPECT_EQ(static_cast<int>((0.12f + 0.76f / n) * view.X), points[1].X);
        EXPECT_EQ(static_cast<int>((0.12f + (n - 1) * 0.76f / n) * view.Y), points.back().Y);
    }
}

TEST_F(Play, ADragTurnsTheViewAndLeavesNoTapWhileTheKeysBecomeTheKeyBits)
{
    allowInteraction();
    wield("default:torch");
    const e2d::Vec2 start = centre();
    touch(TouchPhase::Began, start);
    // Two points: nothing turns.
    touch(TouchPhase::Moved, start + e2d::Vec2(2, 0));
    EXPECT_FLOAT_EQ(0.0f, game->getRunData()->cam_yaw);
    // Beyond that the drag starts; from then on each point turns the view by 0.2 degrees.
    touch(TouchPhase::Moved, start + e2d::Vec2(5, 0));
    EXPECT_FLOAT_EQ(0.0f, game->getRunData()->cam_yaw);
    touch(TouchPhase::Moved, start + e2d::Vec2(15, 10));
    EXPECT_FLOAT_EQ(-2.0f, game->getRunData()->cam_yaw);
    EXPECT_FLOAT_EQ(58.0f, game->getRunData()->cam_pitch);
    touch(TouchPhase::Ended, start + e2d::Vec2(15, 10));
    frames(3, 100);
    EXPECT_TRUE(actions().empty()) << "a drag is no tap";
    EXPECT_EQ(CONTENT_AIR, nodeAt(v3s16(0, 1, 1)).getContent());

    // The pitch stays within 89.5 degrees either way.
    touch(TouchPhase::Began, start);
    touch(TouchPhase::Moved, start + e2d::Vec2(0, -10));
    touch(TouchPhase::Moved, start + e2d::Vec2(0, -1000));
    frame(10);
    EXPECT_FLOAT_EQ(89.5f, game->getRunData()->cam_pitch);
    touch(TouchPhase::Ended, start);

    // Keys: W, space and shift are forward, jump and sneak (bits 0, 4, 6); the player faces
    // the view.
    for (e2d::KeyCode k : {e2d::KeyCode::KEY_W, e2d::KeyCode::SPACE, e2d::KeyCode::SHIFT})
        director->getEventDispatcher()->dispatchKey(k, true);
    frame(10);
    EXPECT_EQ((1u << 0) | (1u << 4) | (1u << 6), player()->keyPressed);
    EXPECT_TRUE(player()->control.up && player()->control.jump && player()->control.sneak);
    EXPECT_FLOAT_EQ(game->getRunData()->cam_yaw, player()->getYaw());
    director->getEventDispatcher()->dispatchKey(e2d::KeyCode::KEY_W, false);
    frame(10);
    EXPECT_EQ((1u << 4) | (1u << 6), player()->keyPressed);

    // The joystick's speed value in the control record becomes the player's movement strength.
    game->getRunData()->control.stick_speed = 70;
    frames(2, 10);
    EXPECT_FLOAT_EQ(0.7f, player()->movement_strength);
}

} // namespace
} // namespace vxtest
