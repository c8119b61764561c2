// The maps: the marker layer's geometry, the world map's markers (team, companion, tasks,
// creatures) on its layout, the HUD's minimap and its fold, and the teleport list with the
// requests it sends to the scripted server.

#include "HudFixture.h"

#include "app/core/VxSafeFormat.h"
#include "hud/VxHudNotes.h"
#include "hud/VxMapMarkers.h"
#include "hud/VxUIAreaTransfer.h"
#include "hud/VxUIMain.h"
#include "hud/VxUIMap.h"

#include "ClientEnvironment.h"
#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "JoinedFixture.h"
#include "GenericCAOWire.h"
#include "LocalPlayer.h"
#include "ProtoCommands.h"
#include "base/Actions.h"
#include "services/UserDefault.h"
#include "ui/Text.h"

#include "packet_toserver.pb.h"

#include <google/protobuf/text_format.h>

#include <cmath>

using namespace hudtest;

namespace {

// Stores a message, written as protobuf text, under its client command without telling any
// listener; a screen picks it up when it opens or next refreshes. ASSERT_TRUE needs a void
// function and returns only from this one, so unreadable text fails the test and stores nothing,
// while the test body runs on.
template <class M>
void keep(const std::string& text)
{
    M message;
    ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &message)) << text;
    clientPacketMgr::getInstance()->addClientSavePacket(proto::toClientCommand<M>(), &message);
}

// Acts out a message coming in while a screen is open. The store is filled first, so a handler
// that reads it on the notification finds the new content and not the previous one.
template <class M>
void arrive(const std::string& text, const char* note)
{
    keep<M>(text);
    postNotification(note, nullptr);
}

} // namespace

// ---- Geometry -------------------------------------------------------------------------------

TEST(MapGeometry, MarkersPicturesPinsAndArrows)
{
    using e2d::Vec2;
    // The texture's y grows downwards: a target north of the player (smaller y) sits higher.
    EXPECT_EQ(mapgeo::markerPosition(Vec2(88, 88), Vec2(532, 492), Vec2(512, 512), 0.6f), Vec2(100, 100));
    // The distance to the player's pixel is scaled and added to the anchor, with y flipped: 490 +
    // (532 - 512) * 2 = 530 and 300 + (512 - 492) * 2 = 340.
    EXPECT_EQ(mapgeo::markerPosition(Vec2(490, 300), Vec2(532, 492), Vec2(512, 512), 2.f), Vec2(530, 340));
    // The player's pixel lands on the anchor.
    EXPECT_EQ(mapgeo::mapPicturePosition(Vec2(100, 100), Vec2(512, 512), 0.6f), Vec2(100, 100));
    // The picture moves against the player's offset from the texture's middle at 512: x is 100 -
    // (612 - 512) * 2 = -100, and y, flipped, is 100 - (512 - 412) * 2 = -100.
    EXPECT_EQ(mapgeo::mapPicturePosition(Vec2(100, 100), Vec2(612, 412), 2.f), Vec2(-100, -100));

    // Each row is a segment from a target to the map's centre and the box from 0,0 to maxX,maxY.
    // `at` is where a marker belongs: the target itself when inside, otherwise the point where the
    // segment enters the box, or nullopt when it never does. The x of 568 is 88 + 200 nodes * 4
    // pixels * 0.6, the same distance the minimap test uses.
    struct Pin {
        Vec2 from, to;
        float maxX, maxY;
        std::optional<Vec2> at;
    } pins[] = {
        {Vec2(50, 50), Vec2(88, 88), 176, 176, Vec2(50, 50)},            // inside: stays
        {Vec2(568, 88), Vec2(88, 88), 176, 176, Vec2(176, 88)},          // a task on the edge
        {Vec2(568, 88), Vec2(88, 88), 169, 169, Vec2(169, 88)},          // a person 7 inside
        {Vec2(88, -400), Vec2(88, 88), 176, 176, Vec2(88, 0)},           // below
        {Vec2(-300, 500), Vec2(-200, 400), 176, 176, std::nullopt},      // the segment misses
    };
    for (const Pin& p : pins) {
        // Stops at a mismatch in having a point at all, so that the coordinates below are compared
        // only when both sides hold one.
        const auto at = mapgeo::entryPoint(p.from, p.to, p.maxX, p.maxY);
        ASSERT_EQ(at.has_value(), p.at.has_value()) << p.from.x << "," << p.from.y;
        if (at) {
            EXPECT_NEAR(at->x, p.at->x, 1e-3);
            EXPECT_NEAR(at->y, p.at->y, 1e-3);
        }
    }
    // The edge arrow (drawn pointing up) turns towards its target, clockwise positive.
    EXPECT_NEAR(mapgeo::edgeArrowRotation(Vec2(88, 88), Vec2(169, 88), 176), 90.f, 1e-3);
    // West gives -90 and not 270, so the angle is signed around straight up.
    EXPECT_NEAR(mapgeo::edgeArrowRotation(Vec2(88, 88), Vec2(0, 88), 176), -90.f, 1e-3);
    EXPECT_NEAR(mapgeo::edgeArrowRotation(Vec2(88, 88), Vec2(88, 176), 176), 0.f, 1e-3);
    // Straight down is the same direction as 180 or -180, so the test accepts either sign.
    EXPECT_NEAR(std::fabs(mapgeo::edgeArrowRotation(Vec2(88, 88), Vec2(88, 0), 176)), 180.f, 1e-3);
    EXPECT_EQ(mapgeo::darkening(1.f), 0);
    EXPECT_EQ(mapgeo::darkening(0.f), 255);
    // The value is the missing light scaled to 255 and cut to a whole number: 0.5 * 255 = 127.5
    // becomes 127.
    EXPECT_EQ(mapgeo::darkening(0.5f), 127);
}

// ---- The world map --------------------------------------------------------------------------

namespace {

// Puts an offline player with pid 5 in region Meadow. Positions set on the player or on objects
// are ten times the node coordinates used in messages and in the title, so v3f(0, 100, 0) is node
// 0,10,0.
class WorldMap : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        offlineClient();
        keep<proto::PROTO_TOCLIENT_PLAYERINFO>("playerinfo { pid: 5 name: \"ann\" }");
        keep<proto::PROTO_TOCLIENT_REGION>("regionname: \"Meadow\"");
        world->getLocalPlayer()->setPosition(v3f(0, 100, 0));
    }
    VxUIMap* map() { return screen<VxUIMap>("game_map"); }
    // Looks a marker up by its kind and the id its source uses: pid for people, task id or object
    // id. Gives nullptr when there is none, which the tests use to prove absence.
    e2d::Node* marker(VxMapMarkers::Kind kind, int key) { return map()->markers().marker(kind, key); }
    // False both for a hidden child and for one that doesn't exist, so the tests pair it with a
    // check that the alternative child is shown.
    bool childShown(e2d::Node* marker, const char* name) {
        e2d::Node* child = VxUIBase::_getNodeByName(name, marker);
        return child && child->isVisible();
    }
    // The map's refresh runs every 0.1 s.
    void refresh() { run(0.1f); }
};

} // namespace

// The title comes from the region name and the player's node position. The member's marker swaps
// between two looks: an arrow when pinned near the edge and a plain picture when in view.
TEST_F(WorldMap, TheTitleAndAMemberFarEastPinnedInsideTheEdgeThenBackInView)
{
    keep<proto::PROTO_TOCLIENT_TEAM_INFO>(
        "teamlist { pid: 5 name: \"ann\" pos: \"0,10,0\" isonline: true } "
        "teamlist { pid: 9 name: \"Scout\" pos: \"200,10,0\" isonline: true }");
    post("game.ui.show", "game_map");
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("game_map", "map_title"))->getString(), "Meadow(0,10,0)");
    refresh();
    EXPECT_EQ(marker(VxMapMarkers::Team, 5), nullptr) << "no marker for the player itself";
    e2d::Node* scout = marker(VxMapMarkers::Team, 9);
    ASSERT_NE(scout, nullptr);
    EXPECT_EQ(scout->getName(), "map_object_player_9");
    const e2d::Size box = node("game_map", "map_label_cover")->getContentSize();
    // 200 nodes east is 200 * 4 pixels * scale 2 = 1600 units from the player, far past the cover.
    // People are pinned 7 units inside the edge, and with no north-south offset the height stays
    // the player's own.
    EXPECT_FLOAT_EQ(scout->getPositionX(), box.width - 7);
    EXPECT_FLOAT_EQ(scout->getPositionY(), node("game_map", "image_zhen")->getPositionY());
    EXPECT_TRUE(childShown(scout, "image_team_yaw"));
    EXPECT_FALSE(childShown(scout, "image_team"));
    EXPECT_NEAR(VxUIBase::_getNodeByName("image_team_yaw", scout)->getRotation(), 90.f, 1e-3);
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_team_name", scout))->getString(), "Scout");

    // The new list replaces the kept one, and no notification is posted: the periodic refresh
    // alone has to notice the move.
    keep<proto::PROTO_TOCLIENT_TEAM_INFO>("teamlist { pid: 9 name: \"Scout\" pos: \"10,10,0\" isonline: true }");
    refresh();
    EXPECT_EQ(marker(VxMapMarkers::Team, 9), scout) << "moved, not made again";
    // 10 nodes * 4 pixels = 40 texture pixels, doubled by the world map's scale of 2.
    EXPECT_FLOAT_EQ(scout->getPositionX(), node("game_map", "image_zhen")->getPositionX() + 2 * 40);
    EXPECT_TRUE(childShown(scout, "image_team"));
    EXPECT_FALSE(childShown(scout, "image_team_yaw"));
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_team_name", scout))->getString(), "Scout");
}

// Task 1 comes first in the list but isn't traced, so it is passed over; task 2 is the first
// traced one, and task 3 has to wait although it is traced too.
TEST_F(WorldMap, OnlyTheFirstTracedTaskUntracingItPassesToTheNextAndReopeningPulsesAgain)
{
    const std::string both = "tasklist { taskid: 1 name: \"a\" num: 1 istrace: false tracepos: \"5,0,5\" } "
                             "tasklist { taskid: 2 name: \"b\" num: 1 istrace: true tracepos: \"4,0,4\" } "
                             "tasklist { taskid: 3 name: \"c\" num: 1 istrace: true tracepos: \"8,0,8\" }";
    keep<proto::PROTO_TOCLIENT_TASKLIST>(both);
    post("game.ui.show", "game_map");
    refresh();
    ASSERT_NE(marker(VxMapMarkers::Task, 2), nullptr);
    EXPECT_EQ(map()->markers().count(VxMapMarkers::Task), 1u);
    // The pulse is an action running on the picture inside the marker, so a running action is the
    // sign that it was started.
    EXPECT_GT(VxUIBase::_getNodeByName("image_task", marker(VxMapMarkers::Task, 2))->getNumberOfRunningActions(), 0u);

    arrive<proto::PROTO_TOCLIENT_TASKLIST>(
        "tasklist { taskid: 2 name: \"b\" num: 1 istrace: false tracepos: \"4,0,4\" } "
        "tasklist { taskid: 3 name: \"c\" num: 1 istrace: true tracepos: \"8,0,8\" }",
        "TOCLIENT_TASKLIST");
    // Checked before any refresh, so the notification itself must have removed the marker. Task 3
    // gets its marker only with the refresh that follows.
    EXPECT_EQ(marker(VxMapMarkers::Task, 2), nullptr) << "dropped by the message itself";
    refresh();
    ASSERT_NE(marker(VxMapMarkers::Task, 3), nullptr);

    post("game.ui.hide", "game_map");
    // Hiding must empty the marker table and also take the nodes off the cover; the next line
    // looks for the node by name to catch one left behind.
    EXPECT_EQ(map()->markers().count(VxMapMarkers::Task), 0u);
    EXPECT_EQ(VxUIBase::_getNodeByName("map_object_task_3", node("game_map", "map_label_cover")), nullptr);
    post("game.ui.show", "game_map");
    refresh();
    e2d::Node* again = marker(VxMapMarkers::Task, 3);
    ASSERT_NE(again, nullptr);
    // The marker was made anew after the hide, so its picture needs its own pulse; the action on
    // the removed node doesn't carry over.
    EXPECT_GT(VxUIBase::_getNodeByName("image_task", again)->getNumberOfRunningActions(), 0u);
}

// Pid 9 is in both the team and the companion message, and one person must not get two markers.
TEST_F(WorldMap, ACompanionInTheTeamShowsOnlyAsTheCompanion)
{
    // On the world map the companion test comes first: an empty team position changes nothing.
    for (const char* teamPos : {"3,0,3", ""}) {
        // Both messages are kept before the map opens, so its first refresh already sees the two
        // roles together.
        keep<proto::PROTO_TOCLIENT_TEAM_INFO>(std::string("teamlist { pid: 9 name: \"Rosa\" pos: \"") + teamPos +
                                              "\" isonline: true }");
        keep<proto::PROTO_TOCLIENT_LOVE_INFO>("pid: 9 name: \"Rosa\" pos: \"3,0,3\" isonline: true");
        post("game.ui.show", "game_map");
        refresh();
        EXPECT_EQ(marker(VxMapMarkers::Team, 9), nullptr) << teamPos;
        EXPECT_NE(marker(VxMapMarkers::Companion, 9), nullptr) << teamPos;
        post("game.ui.hide", "game_map");
    }
    // A new companion drops the old one's marker at once.
    post("game.ui.show", "game_map");
    refresh();
    // Posted without a refresh afterwards, so the old companion's marker has to go in the handler
    // of the message.
    arrive<proto::PROTO_TOCLIENT_LOVE_INFO>("pid: 12 pos: \"1,0,1\" isonline: true", "TOCLIENT_LOVE_INFO");
    EXPECT_EQ(marker(VxMapMarkers::Companion, 9), nullptr);
}

// Four objects, each differing in one respect: 21 qualifies, 22 has no hit points, 23 carries a
// visual flag and 24 is too far away.
TEST_F(WorldMap, CreaturesWithHitPointsGetMarkersOthersAndHiddenOnesNone)
{
    ObjectProperties living;
    living.hp_max = 10;
    ObjectProperties decoration;
    decoration.hp_max = 0;
    ClientEnvironment& env = world->getEnv();
    env.addActiveObject(21, 101, gob::initData(2, "boar", false, 21, v3f(50, 100, 0), 0, 10, 0,
                                               {gob::cmdProperties(living)}));
    env.addActiveObject(22, 101, gob::initData(2, "stone", false, 22, v3f(-50, 100, 0), 0, 10, 0,
                                               {gob::cmdProperties(decoration)}));
    env.addActiveObject(23, 101, gob::initData(2, "ghost", false, 23, v3f(0, 100, 50), 0, 10, 0,
                                               {gob::cmdProperties(living), gob::cmdVisualFlags(8)}));
    // 1300 units are 130 nodes, past the limit of 120; the other three stand 5 nodes from the
    // player, so distance can't be what excludes them.
    env.addActiveObject(24, 101, gob::initData(2, "far", false, 24, v3f(1300, 100, 0), 0, 10, 0,
                                               {gob::cmdProperties(living)}));
    post("game.ui.show", "game_map");
    refresh();
    e2d::Node* boar = marker(VxMapMarkers::Object, 21);
    ASSERT_NE(boar, nullptr);
    EXPECT_EQ(boar->getName(), "map_object_cao_21");
    EXPECT_FLOAT_EQ(boar->getScale(), 0.25f);
    // 50 units are 5 nodes, so the offset is 5 * 4 pixels * scale 2 = 40 to the right of the
    // player's arrow.
    EXPECT_FLOAT_EQ(boar->getPositionX(), node("game_map", "image_zhen")->getPositionX() + 2 * 4 * 5);
    EXPECT_EQ(marker(VxMapMarkers::Object, 22), nullptr) << "hp_max 0";
    EXPECT_EQ(marker(VxMapMarkers::Object, 23), nullptr) << "shown only to trueeye";
    EXPECT_EQ(marker(VxMapMarkers::Object, 24), nullptr) << "beyond 120 nodes";

    // The map isn't told of the removal here; the next refresh has to find that object 21 is gone
    // and drop its marker.
    env.removeActiveObject(21);
    refresh();
    EXPECT_EQ(marker(VxMapMarkers::Object, 21), nullptr) << "a gone object loses its marker";
}

TEST_F(WorldMap, WithoutARegionOpeningSetsNothing)
{
    // Drops the region and player messages that SetUp kept. The team member added next is only 3
    // nodes away, so the missing marker comes from the missing region and not from distance.
    clientPacketMgr::getInstance()->clearPacket();
    keep<proto::PROTO_TOCLIENT_TEAM_INFO>("teamlist { pid: 9 name: \"Scout\" pos: \"3,0,3\" isonline: true }");
    post("game.ui.show", "game_map");
    refresh();
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("game_map", "map_title"))->getString(), "");
    EXPECT_EQ(map()->markers().count(VxMapMarkers::Team), 0u);
}

// ---- The HUD's minimap ----------------------------------------------------------------------

namespace {

// The same offline player as for the world map, but with no region kept: the minimap's markers
// don't depend on one.
class Minimap : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        offlineClient();
        keep<proto::PROTO_TOCLIENT_PLAYERINFO>("playerinfo { pid: 5 name: \"ann\" }");
        world->getLocalPlayer()->setPosition(v3f(0, 100, 0));
    }
    // Dereferences the main screen, so call it only after "main" has been shown.
    VxHudMinimap& minimap() { return screen<VxUIMain>("main")->minimap(); }
};

} // namespace

// Member and task lie 200 nodes east and west, which is 200 * 4 * 0.6 = 480 units and well off the
// minimap. They show the two pin rules side by side: 7 units inside the edge for people, on the
// edge itself for tasks.
TEST_F(Minimap, DrawsTheMaskedPictureAndAPersonOffTheMapSitsSevenInsideATaskOnTheEdge)
{
    keep<proto::PROTO_TOCLIENT_TEAM_INFO>("teamlist { pid: 9 name: \"Scout\" pos: \"200,10,0\" isonline: true }");
    keep<proto::PROTO_TOCLIENT_TASKLIST>("tasklist { taskid: 4 name: \"t\" num: 1 istrace: true tracepos: \"-200,0,0\" }");
    post("game.ui.show", "main");
    ASSERT_NE(minimap().renderTarget(), nullptr);
    EXPECT_EQ(minimap().renderTarget()->getParent(), node("main", "mini_map_label"));
    ASSERT_NE(minimap().maskSprite(), nullptr);
    // One and Zero make the mask overwrite the target, alpha included. The map is then multiplied
    // by that alpha, with nothing of the old colour kept, so it shows only where the mask has
    // alpha. This works only if the mask is drawn first.
    EXPECT_EQ(minimap().maskSprite()->getBlendFunc(), (e2d::BlendFunc{e2d::BlendFactor::One, e2d::BlendFactor::Zero}));
    EXPECT_EQ(minimap().mapSprite()->getBlendFunc(),
              (e2d::BlendFunc{e2d::BlendFactor::DstAlpha, e2d::BlendFactor::Zero}));
    EXPECT_FLOAT_EQ(minimap().mapSprite()->getScale(), 0.6f);
    const e2d::Vec2 cover = node("main", "img_mini_map_cover")->getWorldPosition();
    // Node 0 lies at pixel 4 * 128 = 512, the texture's middle, so the offset is zero here and the
    // picture sits right on the cover.
    EXPECT_NEAR(minimap().mapSprite()->getPositionX(), cover.x - (4 * 128 - 512) * 0.6f, 1e-3);

    const float width = node("main", "action_obj_icon_panel_clone")->getContentSize().width;
    // The test runs no time between showing "main" and this lookup, so the markers must be placed
    // as the HUD opens.
    e2d::Node* scout = minimap().markers().marker(VxMapMarkers::Team, 9);
    e2d::Node* task = minimap().markers().marker(VxMapMarkers::Task, 4);
    ASSERT_TRUE(scout && task);
    EXPECT_FLOAT_EQ(scout->getPositionX(), width - 7);
    EXPECT_FLOAT_EQ(task->getPositionX(), 0.f);
    EXPECT_FLOAT_EQ(minimap().markers().marker(VxMapMarkers::Task, 4)->getPositionY(),
                    node("main", "image_zhen")->getPositionY());
}

// Two ways to turn the minimap off: the settings switch changes only the flag while the HUD is
// open, whereas folding moves the panel, stores the choice and stops the map's work.
TEST_F(Minimap, TheSettingsSwitchFoldsNothingUntilTheHudShowsAgainAndTheFoldIsKept)
{
    post("game.ui.show", "main");
    EXPECT_TRUE(minimap().shown());
    EXPECT_TRUE(node("main", "panel_minimap")->isVisible());
    bool off = false;
    postNotification(notes::uiMainMapSwitch, off);
    EXPECT_FALSE(minimap().shown());
    run(0.5f);
    EXPECT_TRUE(node("main", "panel_minimap")->isVisible()) << "the switch sets the flag only";

    // Folded by the player: the choice is stored and the world client's worker stops.
    minimap().showCompass(false);
    minimap().hideMiniMap();
    // The fold takes a moment, so time must pass before the panels' visibility is checked.
    run(0.3f);
    EXPECT_FALSE(node("main", "panel_minimap")->isVisible());
    EXPECT_TRUE(node("main", "panel_show_map")->isVisible());
    // The fallback is true, so a false result proves that the choice was really stored.
    EXPECT_FALSE(e2d::UserDefault::getInstance()->getBoolForKey("gameset_map", true));
    EXPECT_FALSE(world->isMinimapEnabled());
    EXPECT_FALSE(node("main", "panel_compass")->isScheduled(VxHudMinimap::kCompassKey));
    // Hiding and showing the HUD sets its panels up again; the stored choice must win over the
    // default open state.
    post("game.ui.hide", "main");
    post("game.ui.show", "main");
    run(0.3f);
    EXPECT_FALSE(node("main", "panel_minimap")->isVisible()) << "still folded";

    minimap().showMiniMap();
    minimap().showCompass(true);
    run(0.3f);
    EXPECT_TRUE(node("main", "panel_minimap")->isVisible());
    // Unfolding has to bring the panel back to the height marked by area_point and not leave it
    // partway.
    EXPECT_FLOAT_EQ(node("main", "panel_minimap")->getPositionY(), node("main", "area_point")->getPositionY());
    EXPECT_TRUE(world->isMinimapEnabled());
    // The compass follows the player's look.
    world->getLocalPlayer()->control.yaw = 30.f;
    run(0.2f);
    // The rotation has the opposite sign to the yaw: 30 turns the arrow to -30.
    EXPECT_FLOAT_EQ(node("main", "image_zhen")->getRotation(), -30.f);
}

// ---- The teleport list ----------------------------------------------------------------------

namespace {

// Connects to a scripted server whose received frames can be counted, with the player at level 1
// holding 50 gold and 300 coin. Gate is open to that player, Rim and Hill need a higher level,
// Lake costs too much gold, and Mine is disabled.
class Teleport : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        ASSERT_TRUE(connectScripted());
        keep<proto::PROTO_TOCLIENT_PLAYER_UPDATE>("lv: 1 gold: 50 coin: 300");
        keep<proto::PROTO_TOCLIENT_SITELIST>(
            "sitelist { id: 11 name: \"Gate\" needlv: 1 } "
            "sitelist { id: 12 name: \"Rim\" needlv: 2 } "
            "sitelist { id: 13 name: \"Lake\" needgold: 100 needcoin: 5 needlv: 1 } "
            "sitelist { id: 14 name: \"Hill\" needcoin: 200 needlv: 3 } "
            "sitelist { id: 15 name: \"Mine\" disable: true disable_msg: \"Closed\" }");
        world->getLocalPlayer()->setPosition(v3f(10, 20, 30));
        // Watching starts before the list opens, so `posted` records the messages in order and
        // `posted.back()` is the latest one.
        watch("game.ui.show");
        watch("game.ui.showmessage");
        // Copies the strings while the notification is being handled, because the pointer belongs
        // to the sender and may not outlive the call.
        addObserver("game.ui.showmessage.process", [this](void* a) {
            asked.push_back(*static_cast<std::vector<std::string>*>(a));
        }, this);
        post("game.ui.show", "area_transfer");
        // The rows are filled in over time, not all at once, so the list needs a moment before the
        // tests look at it.
        run(0.5f);
    }
    VxUIAreaTransfer* list() { return screen<VxUIAreaTransfer>("area_transfer"); }
    // Answers as the confirmation dialog would, with text, answer name and site id, so the tests
    // can choose a site without opening the dialog. The text may be empty.
    void choose(int id) { list()->sendAreaTransferId({"", VxUIAreaTransfer::kAnswer, std::to_string(id)}); }
    // Counts the site requests received so far. Wait for the last expected one first, or a frame
    // still on its way is missed.
    int gotosites() {
        int n = 0;
        for (const auto& f : server.frames())
            n += f.command == proto::toServerCommand<proto::PROTO_TOSERVER_GOTOSITE>();
        return n;
    }
    std::vector<std::vector<std::string>> asked;
};

} // namespace

TEST_F(Teleport, RowsConfirmationTextsAndTheDisabledCover)
{
    EXPECT_EQ(list()->rowCounter(), 5);
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("area_transfer", "transferlist_text0"))->getString(), "Gate");
    EXPECT_TRUE(node("area_transfer", "transferlist_over_panel4")->isVisible());
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_over", node("area_transfer",
                                                                    "transferlist_over_panel4")))->getString(),
              "Closed");
    EXPECT_FALSE(dynamic_cast<e2d::ui::Widget*>(node("area_transfer", "transferlist_btn4"))->isTouchEnabled());
    EXPECT_FALSE(node("area_transfer", "transferlist_over_panel0")->isVisible());
    EXPECT_TRUE(world->getLocalPlayer()->movementHold) << "the player stands still while the list shows";

    // Level 1 shows no level line, level 2 does; gold is shown before coin.
    EXPECT_EQ(VxUIAreaTransfer::confirmText(0), formatPrintf(getStrData("area_transfer_confirm"), {"Gate", ""}));
    EXPECT_NE(VxUIAreaTransfer::confirmText(1).find(formatPrintf(getStrData("player_lv_need"), {2})), std::string::npos);
    // Lake costs 100 gold and 5 coin, and the question names only the gold. This text takes the
    // price before the site's name.
    EXPECT_EQ(VxUIAreaTransfer::confirmText(2),
              formatPrintf(getStrData("area_transfer_confirm_gold"), {100, "Lake", ""}));
    // Asks without sending anything: the question carries the name of the notification to post on
    // yes and the site id as text.
    list()->confirmSite(0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], (std::vector<std::string>{VxUIAreaTransfer::confirmText(0), VxUIAreaTransfer::kAnswer, "11"}));

    // A new list while the fill runs starts over from an empty list.
    keep<proto::PROTO_TOCLIENT_SITELIST>("sitelist { id: 21 name: \"One\" } sitelist { id: 22 name: \"Two\" }");
    postNotification("TOCLIENT_SITELIST", nullptr);
    // Read before any time passes: the counter falls back to -1 at once, so the old fill can't go
    // on with the new list.
    EXPECT_EQ(list()->rowCounter(), -1);
    run(0.5f);
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("area_transfer", "transferlist_text1"))->getString(), "Two");
    // The old list had five rows and the new one has two, so a leftover row 4 would show that the
    // rows weren't cleared.
    EXPECT_EQ(node("area_transfer", "transferlist_text4"), nullptr);
    post("game.ui.hide", "area_transfer");
    EXPECT_FALSE(world->getLocalPlayer()->movementHold);
}

TEST_F(Teleport, LevelAndMoneyChecksSendNothingAndShortMoneyOffersTheShop)
{
    choose(12);
    EXPECT_EQ(posted.back(), std::make_pair(std::string("game.ui.showmessage"), std::string(getStrData("player_lv_lack"))));
    // Level 1 is enough for Lake, but 50 gold is short of 100, so the player gets a question and
    // not a plain message.
    choose(13);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0][0], std::string(getStrData("gold_lack")) + "," + getStrData("goto_shop_getmoney"));
    choose(14);
    EXPECT_EQ(posted.back().second, std::string(getStrData("player_lv_lack")));
    // Level 3 now satisfies Hill, and 100 coin is below its price of 200, so the same choice that
    // failed on level now fails on money.
    keep<proto::PROTO_TOCLIENT_PLAYER_UPDATE>("lv: 3 gold: 50 coin: 100");
    choose(14);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1][0], std::string(getStrData("coin_lack")) + "," + getStrData("goto_shop_getmoney"));
    // Confirming the shop question closes the list and opens the shop.
    postNotification(asked[1][1], &asked[1]);
    EXPECT_FALSE(shown("area_transfer"));
    EXPECT_EQ(posted.back(), std::make_pair(std::string("game.ui.show"), std::string("shop")));
    // The first request that reaches the server is that of an affordable site chosen now.
    post("game.ui.show", "area_transfer");
    choose(11);
    auto first = server.waitForMessage<proto::PROTO_TOSERVER_GOTOSITE>(
        proto::toServerCommand<proto::PROTO_TOSERVER_GOTOSITE>(), 1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->siteid(), 11);
    // Four refused choices came before this one. Had any of them sent a request, the count would
    // be higher and the first request would name another site.
    EXPECT_EQ(gotosites(), 1);
}

// A choice sends a request with ready true and waits for the server's signal. An empty signal
// cancels with ready false, and "go" sends the final request without the field, provided that the
// player hasn't moved since choosing.
TEST_F(Teleport, TheGoSignalEmptyUnmovedAndMovedAndNoneWithoutAChoice)
{
    // A go signal before any choice is ignored (the final request needs a site id).
    post("VxUIAreaTransfer_sendId", "go");
    choose(11);
    EXPECT_EQ(posted.back(), std::make_pair(std::string("game.ui.show"), std::string("main")));
    // The last argument picks the nth request received since connecting. That the first one is for
    // site 11 also shows that the early "go" sent nothing.
    auto ready = server.waitForMessage<proto::PROTO_TOSERVER_GOTOSITE>(
        proto::toServerCommand<proto::PROTO_TOSERVER_GOTOSITE>(), 1);
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->siteid(), 11);
    // Presence matters as well as value: a missing `ready` reads as false, and only has_ready
    // tells a final request from a cancelled one.
    ASSERT_TRUE(ready->has_ready());
    EXPECT_TRUE(ready->ready());
    post("VxUIAreaTransfer_sendId", "");
    auto cancelled = server.waitForMessage<proto::PROTO_TOSERVER_GOTOSITE>(
        proto::toServerCommand<proto::PROTO_TOSERVER_GOTOSITE>(), 2);
    ASSERT_TRUE(cancelled);
    EXPECT_TRUE(cancelled->has_ready());
    EXPECT_FALSE(cancelled->ready());

    // Unmoved (within a millionth): the final request without ready, and the list closes.
    choose(11);
    world->getLocalPlayer()->setPosition(v3f(10, 20, 30.0000005f));
    post("VxUIAreaTransfer_sendId", "go");
    // The fourth request: the first choice, its cancellation, the second choice, then this one.
    auto final = server.waitForMessage<proto::PROTO_TOSERVER_GOTOSITE>(
        proto::toServerCommand<proto::PROTO_TOSERVER_GOTOSITE>(), 4);
    ASSERT_TRUE(final);
    EXPECT_EQ(final->siteid(), 11);
    EXPECT_FALSE(final->has_ready());
    EXPECT_FALSE(shown("area_transfer"));

    // Moved: a message and nothing sent.
    post("game.ui.show", "area_transfer");
    choose(11);
    // One unit along x, a tenth of a node, already counts as moving.
    world->getLocalPlayer()->setPosition(v3f(11, 20, 30));
    post("VxUIAreaTransfer_sendId", "go");
    EXPECT_EQ(posted.back().second, std::string(getStrData("player_move_transfer_fail")));
    // A repeated "go" after the failure must stay silent too; the count at the end covers both
    // signals.
    post("VxUIAreaTransfer_sendId", "go");
    // The next choice's request follows the third choice's at once: nothing went between.
    choose(11);
    auto next = server.waitForMessage<proto::PROTO_TOSERVER_GOTOSITE>(
        proto::toServerCommand<proto::PROTO_TOSERVER_GOTOSITE>(), 6);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->has_ready() && next->ready());
    // Third choice is request five and this one is six, so the two signals after the move added
    // nothing.
    EXPECT_EQ(gotosites(), 6);
}

// ---- Against the devserver ------------------------------------------------------------------

namespace {

// Runs the HUD against the real join sequence and the development server, so the data comes from
// the server and not from kept messages.
class MapsEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        joinAs("mapper");
    }
};

} // namespace

TEST_F(MapsEndToEnd, TheTeamOnTheMinimapAndAJourneyToASiteThatEndsWhereItLeadsTo)
{
    ASSERT_TRUE(until([&] { return shown("main") && screen<VxUIMain>("main"); }));
    VxHudMinimap& minimap = screen<VxUIMain>("main")->minimap();
    // The far member is pinned on the minimap once the player's position is reported.
    // The task and companion markers come in messages of their own, in any order.
    ASSERT_TRUE(until([&] {
        return minimap.markers().marker(VxMapMarkers::Team, 7001) && minimap.markers().marker(VxMapMarkers::Task, 501) &&
               minimap.markers().marker(VxMapMarkers::Companion, 7002);
    }));
    // Checked only after task 501 has its marker, so the absence isn't just a task list that
    // hasn't come in yet.
    EXPECT_EQ(minimap.markers().marker(VxMapMarkers::Task, 502), nullptr);

    watch("game.ui.textmessage");
    post("game.ui.show", "area_transfer");
    auto* list = screen<VxUIAreaTransfer>("area_transfer");
    ASSERT_TRUE(list);
    // Waits for the complete list, since the choices below look up sites that must have been
    // received.
    ASSERT_TRUE(until([&] { return list->rowCounter() == 5; }));
    list->sendAreaTransferId({"", VxUIAreaTransfer::kAnswer, "2"});
    // A refused choice leaves nothing pending, so no later go signal could send the player off.
    EXPECT_FALSE(list->pending()) << "level 2 is needed";
    list->sendAreaTransferId({"", VxUIAreaTransfer::kAnswer, "1"});
    EXPECT_TRUE(list->pending());
    ASSERT_TRUE(until([&] { return shown("visit_loading"); }));
    // The go signal a second later: the player has not moved, the final request goes and the
    // list closes; the server moves the player and closes the panel with the arrival's text.
    ASSERT_TRUE(until([&] { return !shown("area_transfer"); }));
    // The arrival text comes from the server after the final request, so it may lag behind the
    // closing of the list and needs its own wait.
    ASSERT_TRUE(until([&] { return postsOf("game.ui.textmessage") > 0; }));
    EXPECT_EQ(posted.back().second, "Arrived at Town square");
    const v3f at = join->client()->getLocalPlayer()->getPosition();
    // 80 units are node 8 on both axes. The height isn't checked.
    EXPECT_FLOAT_EQ(at.X, 80.f);
    EXPECT_FLOAT_EQ(at.Z, 80.f);
    // The hold set while the list was open must be lifted on arrival, or the player couldn't walk
    // on.
    EXPECT_FALSE(join->client()->getLocalPlayer()->movementHold);
}
