// The action buttons and skill slots ("jump") and the movement stick ("rocking_bar") on their
// layouts from the pack, writing the controller's control record; the skills used against
// the scripted game server.

#include "HudFixture.h"

#include "app/VxAppGame.h"
#include "hud/VXUIJump.h"
#include "hud/VxUIrockingbar.h"

#include "LocalPlayer.h"
#include "ProtoCommands.h"
#include "Settings.h"
#include "ui/ProgressTimer.h"
#include "ui/Text.h"

#include "packet_toserver.pb.h"

using namespace hudtest;

namespace {

// Plays finger touches on the action buttons, the skill slots and the stick, then checks what they
// leave behind: the control record, the settings, the posted notifications and the packets at the
// scripted server. The fixture makes the game object after the screen manager, and the tests read
// its run data through control(). Two kinds of time are in play: later() moves the wall clock that
// double presses are measured by, while run() plays frames, which cool-downs need. The stick's
// tests build on the same fixture and add the loaded stick screen with its size.
class Controls : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        game = std::make_unique<VxAppGame>();
        game->ensureRunData();
        // The double-press count is static, so a press left over from an earlier test would pair
        // with the first press of this one.
        VXUIJump::resetDoubleTouch();
        // The settings are global and outlive a test. Flying switches both of these on, so each
        // test starts with them off.
        g_settings->setBool("free_move", false);
        g_settings->setBool("noclip", false);
        watch("game.ui.textmessage");
        watch("game.ui.lead.callback", false);
        watch("game.ui.main.showaim", false);
    }
    void TearDown() override {
        // The game was made after the base fixture was set up, so it goes before the base is torn
        // down.
        game.reset();
        HudFixture::TearDown();
    }
    PlayerControl& control() { return game->getRunData()->control; }
    // Moves the clock without playing a frame: later(250) adds 250,000 microseconds.
    void later(int ms) { wallClock->set(wallClock->microseconds() + ms * 1000LL); }

    // The centre of a widget of a loaded screen, in window points.
    e2d::Vec2 at(const std::string& screenName, const std::string& name) {
        // A missing widget records a failure and yields (0, 0), so the test goes on with a touch
        // in the corner instead of a null node.
        e2d::Node* n = node(screenName, name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {};
        // The point is given in the widget's own coordinates, so half its size is the middle
        // wherever its anchor lies.
        const e2d::Size s = n->getContentSize();
        return n->convertToWorldSpace(e2d::Vec2(s.width / 2, s.height / 2));
    }
    void press(const std::string& name) { touch(e2d::TouchPhase::Began, at("jump", name)); }
    void release(const std::string& name) { touch(e2d::TouchPhase::Ended, at("jump", name)); }
    // No time passes between press and release, and the pair counts as one press. Call later()
    // between two taps to choose the gap.
    void tapButton(const std::string& name) {
        press(name);
        release(name);
    }
    bool visible(const std::string& name) {
        e2d::Node* n = node("jump", name);
        // A widget that does not exist counts as not visible, so a false result alone does not
        // prove that the name is right.
        return n && n->isVisible();
    }
    std::string cdText(int slot) {
        auto* t = dynamic_cast<e2d::ui::Text*>(node("jump", VXUIJump::slotName("text_cd_", slot)));
        return t ? t->getString() : "<none>";
    }

    // A world client joined to the scripted server (the join's loading bar, which covers
    // the window, put away as the finished join does).
    void join() {
        // A failed assertion returns from this helper alone, and the calling test carries on.
        ASSERT_TRUE(connectScripted());
        post("game.ui.hide", "loading_bar_scene");
    }
    // The same with these privileges.
    void joinWith(std::vector<std::string> privs) {
        join();
        setPrivileges(std::move(privs));
    }
    std::string lastText() const {
        // The list mixes all watched notifications, so the search runs back from the newest until
        // it meets a message.
        for (auto it = posted.rbegin(); it != posted.rend(); ++it)
            if (it->first == "game.ui.textmessage") return it->second;
        return "<none>";
    }
    void setPrivileges(std::vector<std::string> privs) {
        proto::PROTO_TOCLIENT_PRIVILEGES message;
        for (const auto& p : privs) message.add_privs(p);
        const bool fly = std::find(privs.begin(), privs.end(), "fly") != privs.end();
        // The count is taken before sending and must grow. Waiting for the privilege alone could
        // end at once, for example when {"interact"} is sent to a player who never had fly.
        const size_t before = postsOf("game.ui.jump.refreshfly");
        watch("game.ui.jump.refreshfly");
        ASSERT_TRUE(server.send(proto::toClientCommand<proto::PROTO_TOCLIENT_PRIVILEGES>(), message));
        ASSERT_TRUE(pump([&] { return world->checkLocalPrivilege("fly") == fly && postsOf("game.ui.jump.refreshfly") > int(before); }));
    }

    // Saves the profession, the three skills and the cool-downs of the first `cds` skills.
    void skills(int profess, std::vector<int> coolDowns) {
        playerUpdate([&](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_profess(profess); });
        proto::PROTO_TOCLIENT_SKILL_LIST list;
        // Three skills are saved whatever the length of the cool-down list, so the tests can tell
        // which of the two lists fills the slots.
        for (int id : {11, 12, 13}) {
            auto* s = list.add_allskills();
            s->set_skillid(id);
            s->set_icon("ui/controls/skill_fire.png");
        }
        clientPacketMgr::getInstance()->addClientSavePacket(185, &list);
        proto::PROTO_TOCLIENT_SKILL_CD cds;
        for (size_t i = 0; i < coolDowns.size(); ++i) {
            auto* cd = cds.add_skillcd();
            // Entries go to the skills in order: {0, 5} gives skill 11 no cool-down and skill 12
            // five seconds.
            cd->set_skillid(11 + int(i));
            cd->set_lasttime(coolDowns[i]);
        }
        clientPacketMgr::getInstance()->addClientSavePacket(186, &cds);
        // The notification carries no data, so both packets must be saved before it is posted.
        postNotification("TOCLIENT_SKILL_CD", nullptr);
    }

    // Owns the record that control() refers to, so a reference from there is good until TearDown.
    std::unique_ptr<VxAppGame> game;
};

} // namespace

// ---- Action buttons ----

TEST_F(Controls, ThreeQuickPressesMakeOneDoubleAndTheThirdStartsANewCount) {
    // The calls fall at 0, 100, 200, 449, 699 and 949 ms. Those at 100 and 449 complete a double
    // and clear the count, so the ones at 200 and 699 are first presses again.
    EXPECT_FALSE(VXUIJump::isDoubleTouch());
    later(100);
    EXPECT_TRUE(VXUIJump::isDoubleTouch());
    later(100);
    EXPECT_FALSE(VXUIJump::isDoubleTouch()) << "the double resets the count";
    later(249);
    EXPECT_TRUE(VXUIJump::isDoubleTouch());
    later(250);
    EXPECT_FALSE(VXUIJump::isDoubleTouch());
    // The press at 699 ms was counted as a first one, so this call is the one that tests the
    // limit: a gap of 249 ms made a double above, and 250 does not.
    later(250);
    EXPECT_FALSE(VXUIJump::isDoubleTouch()) << "250 ms apart is two single presses";
}

TEST_F(Controls, AttackThenJumpIsADoublePressOfJumpAndEntersFlyMode) {
    joinWith({"interact", "fly"});
    post("game.ui.show", "jump");
    ASSERT_TRUE(visible("btn_jump"));
    press("btn_attack");
    EXPECT_TRUE(control().attack_held);
    release("btn_attack");
    EXPECT_FALSE(control().attack_held);
    // The buttons share one count. The attack press was the first, and the button that takes the
    // second press, here jump, decides what the double does.
    later(120);
    press("btn_jump");
    EXPECT_TRUE(control().jump);
    EXPECT_TRUE(control().fly_mode);
    EXPECT_TRUE(g_settings->getBool("free_move"));
    EXPECT_TRUE(g_settings->getBool("noclip")) << "noclip follows free_move";
    EXPECT_TRUE(visible("btn_fly") && visible("btn_swim"));
    EXPECT_FALSE(visible("btn_jump") || visible("btn_shift"));
    // The finger went down on btn_jump, which is hidden by now. Its end is sent at btn_fly, and
    // the jump flag must still be cleared.
    touch(e2d::TouchPhase::Ended, at("jump", "btn_fly"));
    EXPECT_FALSE(control().jump);
    EXPECT_EQ(postsOf("game.ui.textmessage"), 0);

    // A double press of the fly button leaves fly mode, without a message.
    later(1000);
    // After a second's pause this tap is a first press, and the one 100 ms later makes the double.
    tapButton("btn_fly");
    later(100);
    tapButton("btn_fly");
    EXPECT_FALSE(control().fly_mode);
    EXPECT_FALSE(g_settings->getBool("free_move"));
    EXPECT_TRUE(visible("btn_jump"));
    EXPECT_EQ(postsOf("game.ui.textmessage"), 0);
}

TEST_F(Controls, WithoutTheFlyPrivilegeADoubleJumpSaysSoAndLosingItEndsFlyingSilently) {
    joinWith({"interact"});
    post("game.ui.show", "jump");
    tapButton("btn_jump");
    later(50);
    tapButton("btn_jump");
    EXPECT_FALSE(control().fly_mode);
    // The first tap says nothing. The message comes with the second, which makes the double.
    ASSERT_EQ(postsOf("game.ui.textmessage"), 1);
    EXPECT_EQ(lastText(), getStrData("nofly_privilege"));

    setPrivileges({"interact", "fly"});
    later(1000);
    tapButton("btn_jump");
    later(50);
    tapButton("btn_jump");
    ASSERT_TRUE(control().fly_mode);
    // No button is pressed here: the refresh that follows the privileges has to end fly mode by
    // itself.
    setPrivileges({"interact"});
    EXPECT_FALSE(control().fly_mode);
    EXPECT_FALSE(g_settings->getBool("free_move"));
    EXPECT_TRUE(visible("btn_jump"));
    // The one message is still that of the first half, so entering fly mode with the privilege
    // showed none either.
    EXPECT_EQ(postsOf("game.ui.textmessage"), 1) << "the privileges' refresh shows no message";
}

TEST_F(Controls, ADoubleAttackSwitchesBattleModeAndDraggingTurnsTheCamera) {
    // Battle mode is kept on the local player, so the test needs a client, though no server.
    Client* client = offlineClient();
    post("game.ui.show", "jump");
    const e2d::Vec2 start = at("jump", "btn_attack");
    touch(e2d::TouchPhase::Began, start);
    touch(e2d::TouchPhase::Moved, start + e2d::Vec2(10, -5));
    touch(e2d::TouchPhase::Moved, start + e2d::Vec2(30, -5));
    // The two moves add up to (30, -5), and the expected angles are -0.2 times that: -6 for yaw
    // and 1 for pitch.
    EXPECT_FLOAT_EQ(game->getRunData()->cam_yaw, -6.f);
    EXPECT_FLOAT_EQ(game->getRunData()->cam_pitch, 1.f);
    touch(e2d::TouchPhase::Ended, start + e2d::Vec2(30, -5));
    later(100);
    // The press that began the drag counts as the first one, so a single tap 100 ms later
    // completes the double.
    tapButton("btn_attack");
    EXPECT_TRUE(client->getLocalPlayer()->aimMode);
    EXPECT_TRUE(visible("btn_battle"));
    EXPECT_FALSE(visible("btn_attack"));
    EXPECT_EQ(postsOf("game.ui.main.showaim"), 1);
    EXPECT_EQ(lastText(), getStrData("jump_attack"));
    later(1000);
    tapButton("btn_battle");
    later(100);
    tapButton("btn_battle");
    EXPECT_FALSE(client->getLocalPlayer()->aimMode);
    EXPECT_TRUE(visible("btn_attack"));
    EXPECT_EQ(lastText(), getStrData("jump_normal"));
}

// ---- Skill slots ----

TEST_F(Controls, SlotsFollowTheCoolDownListAndNoProfessionHidesThem) {
    post("game.ui.show", "jump");
    skills(1, {0, 0});
    EXPECT_TRUE(visible("skill_node"));
    EXPECT_TRUE(visible("skill_node_1") && visible("skill_node_2"));
    EXPECT_FALSE(visible("skill_node_3")) << "two entries fill two slots";
    e2d::Node* sprites = node("jump", "node_sprite_skill_1");
    // One child means the icon alone: a cool-down of 0 adds no sweep, which would be a child of
    // this same node.
    ASSERT_EQ(sprites->getChildrenCount(), 1u);
    const e2d::Node* icon = sprites->getChildren()[0].get();
    // The drawn width is the content width times the scale, so the check holds for an icon of any
    // size.
    EXPECT_FLOAT_EQ(icon->getContentSize().width * icon->getScaleX(), 42.f) << "half the panel";

    // Three entries are given this time, so it is the profession 0 that hides the slots.
    skills(0, {0, 0, 0});
    EXPECT_FALSE(visible("skill_node"));
}

TEST_F(Controls, AThreeSecondCoolDownCountsThreeTwoOneThenFreesTheSlot) {
    post("game.ui.show", "jump");
    skills(1, {3});
    EXPECT_FALSE(visible("panel_skill_1"));
    // The sweep hangs under the icon's node while the cool-down runs and is removed at its end, so
    // this pointer must not be used after the loop.
    auto* sweep = dynamic_cast<e2d::ui::ProgressTimer*>(
        node("jump", "node_sprite_skill_1")->getChildByName("progressCd_skill_1"));
    ASSERT_NE(sweep, nullptr);
    std::vector<std::string> texts;
    // The limit of 120 steps of 0.1 s is 12 s, so a cool-down that never ends fails the test
    // instead of hanging it.
    for (int i = 0; i < 120 && !visible("panel_skill_1"); ++i) {
        run(0.1f);
        // Keeps a text when it differs from the last one, which turns some thirty samples into the
        // sequence of changes.
        if (texts.empty() || texts.back() != cdText(1)) texts.push_back(cdText(1));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"3", "2", "1", ""}));
    EXPECT_TRUE(visible("panel_skill_1"));
    EXPECT_EQ(node("jump", "node_sprite_skill_1")->getChildByName("progressCd_skill_1"), nullptr);
    // The percentage is the share still left: (3 - 1.5) / 3 gives 50.
    EXPECT_EQ(VXUIJump::coolDownPercent(0.f, 3), 100);
    EXPECT_EQ(VXUIJump::coolDownPercent(1.5f, 3), 50);
}

TEST_F(Controls, ASkillWithNobodyAroundIsSentWithoutATargetAndStopsEveryCoolDown) {
    join();
    post("game.ui.show", "jump");
    skills(1, {0, 5});
    ASSERT_FALSE(visible("panel_skill_2"));
    // Half a second of the five leaves the second slot cooling when the first is tapped.
    run(0.5f);
    tap(at("jump", "panel_skill_1"));
    auto use = server.waitForMessage<proto::PROTO_TOSERVER_SKILL>(
        proto::toServerCommand<proto::PROTO_TOSERVER_SKILL>());
    ASSERT_TRUE(use);
    // Slot 1 holds skill 11. With nothing pointed at, both ids and the position are 0, which is
    // also what protobuf returns for a field left unset.
    EXPECT_EQ(use->skillid(), 11);
    EXPECT_EQ(use->targetid(), 0);
    EXPECT_EQ(use->caoid(), 0);
    EXPECT_EQ(use->targetpos().x(), 0);
    EXPECT_EQ(use->targetpos().y(), 0);
    EXPECT_EQ(use->targetpos().z(), 0);
    EXPECT_TRUE(visible("panel_skill_2")) << "the second slot's cool-down stopped";
    EXPECT_EQ(cdText(2), "");
    EXPECT_EQ(node("jump", "node_sprite_skill_2")->getChildByName("progressCd_skill_2"), nullptr);
}

TEST_F(Controls, APointedObjectThatIsGoneSendsNothingAndKeepsTheCoolDowns) {
    join();
    post("game.ui.show", "jump");
    skills(1, {0, 0, 5});
    // No object with the id 77 was ever added, so the pointed thing names a target that cannot be
    // found.
    game->getRunData()->pointed = PointedThing::object(77);
    tap(at("jump", "panel_skill_1"));
    EXPECT_FALSE(visible("panel_skill_3")) << "the cool-down runs on";
    // Then a use with nothing pointed at: it is the first skill the server sees.
    game->getRunData()->pointed = PointedThing();
    tap(at("jump", "panel_skill_2"));
    auto use = server.waitForMessage<proto::PROTO_TOSERVER_SKILL>(
        proto::toServerCommand<proto::PROTO_TOSERVER_SKILL>());
    ASSERT_TRUE(use);
    // Had the first tap sent anything, the server's first skill would be 11.
    EXPECT_EQ(use->skillid(), 12);
}

// ---- The stick ----

class Stick : public Controls {
protected:
    void SetUp() override {
        Controls::SetUp();
        // As in the world: the HUD is up, and the stick with it.
        post("game.ui.show", "main");
        post("game.ui.show", "rocking_bar");
        // A fatal failure in SetUp keeps the test body from running, so the tests use bar and d
        // without checking them.
        bar = screen<VxUIrockingbar>("rocking_bar");
        ASSERT_NE(bar, nullptr);
        // The tests take their limits from this size: the dead zone ends at d / 10 and the knob's
        // circle has the radius d / 3.
        d = bar->stickSize();
        ASSERT_GT(d, 0.f);
    }
    e2d::Vec2 knob() { return node("rocking_bar", "hand_shank")->getPosition(); }
    e2d::Vec2 base() { return node("rocking_bar", "panel_handshank")->getPosition(); }
    VxUIrockingbar* bar = nullptr;
    float d = 0;
    // Far enough from the corner that the base settles right under the finger, so an offset from
    // here is an offset from the stick's middle.
    const e2d::Vec2 centre{240, 150};
};

TEST_F(Stick, TheAngleIsZeroAheadNinetyLeftAndMinusNinetyRight) {
    // The expected values are atan2(-x, y) in degrees: (10, -10) gives atan2(-10, -10), which is
    // -135.
    struct Case { float x, y, angle; } cases[] = {
        {0, 10, 0}, {10, 0, -90}, {-10, 0, 90}, {10, 10, -45}, {-10, 10, 45}, {10, -10, -135}, {-10, -10, 135},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VxUIrockingbar::angleOf(c.x, c.y), c.angle, 1e-3) << c.x << "," << c.y;
    // Straight back may come out as 180 or -180, the same direction, so the sign is dropped.
    EXPECT_NEAR(std::fabs(VxUIrockingbar::angleOf(0, -10)), 180.f, 1e-3) << "straight back";
}

TEST_F(Stick, AFingerLeftOfTheCornerPutsTheBaseOnTheCornersX) {
    const e2d::Vec2 corner = node("rocking_bar", "left_corner")->getPosition();
    // The finger is 60 points left of the corner and 20 above it. The base keeps the height but
    // stops at the corner's x, which leaves the finger at (-60, 0) from it: straight left, 90
    // degrees.
    touch(e2d::TouchPhase::Began, e2d::Vec2(corner.x - 60, corner.y + 20));
    EXPECT_EQ(base(), e2d::Vec2(corner.x, corner.y + 20));
    touch(e2d::TouchPhase::Moved, e2d::Vec2(corner.x - 60, corner.y + 20));
    EXPECT_TRUE(control().stick_move) << "measured from the clamped centre the finger is past the dead zone";
    EXPECT_NEAR(control().move_angle, 90.f, 1e-3);
    touch(e2d::TouchPhase::Ended, e2d::Vec2(corner.x - 60, corner.y + 20));
}

TEST_F(Stick, ExactlyTheDeadZoneDoesNotWalkAndAHairFurtherDoes) {
    touch(e2d::TouchPhase::Began, centre);
    ASSERT_TRUE(bar->touchActive());
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(0, d / 10));
    EXPECT_FALSE(control().stick_move);
    EXPECT_FLOAT_EQ(control().move_angle, 0.f);
    // Offsets are measured from where the touch began, not from the last move, so this is 0.01
    // past the limit.
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(d / 10 + 0.01f, 0));
    EXPECT_TRUE(control().stick_move);
    EXPECT_NEAR(control().move_angle, -90.f, 1e-3);
    EXPECT_NEAR(knob().x, d / 10 + 0.01f, 1e-3);
}

TEST_F(Stick, AFarFingerKeepsTheKnobOnItsCircleWhileTheAngleFollowsAndTheAngleStaysAfter) {
    touch(e2d::TouchPhase::Began, centre);
    // The offset is 250 long. With a d of 120 the circle's radius would be 40 and the knob would
    // rest at (-32, 24), in the finger's direction.
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(-200, 150));
    EXPECT_NEAR(knob().length(), d / 3, 1e-3);
    EXPECT_NEAR(knob().x / knob().y, -200.f / 150.f, 1e-4);
    EXPECT_NEAR(control().move_angle, 53.1301f, 1e-3);
    const int leads = postsOf("game.ui.lead.callback");
    // The touch area has followed the finger: a touch that ends on it ends, not cancels.
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(-200, 150));
    touch(e2d::TouchPhase::Ended, centre + e2d::Vec2(-200, 150));
    EXPECT_FALSE(control().stick_move);
    EXPECT_EQ(knob(), e2d::Vec2(0, 0));
    EXPECT_NEAR(control().move_angle, 53.1301f, 1e-3) << "only stick_move stops the walk";
    EXPECT_EQ(postsOf("game.ui.lead.callback"), leads + 1);
}

TEST_F(Stick, ACancelledTouchStopsWalkingWithoutALeadCallback) {
    touch(e2d::TouchPhase::Began, centre);
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(0, d));
    ASSERT_TRUE(control().stick_move);
    const int leads = postsOf("game.ui.lead.callback");
    // A cancel stops the walk as an end does, but posts no callback: the count must stay where it
    // was, while the test above expects one more.
    touch(e2d::TouchPhase::Cancelled, centre + e2d::Vec2(0, d));
    EXPECT_FALSE(control().stick_move);
    EXPECT_FALSE(bar->touchActive());
    EXPECT_EQ(postsOf("game.ui.lead.callback"), leads);
}

TEST_F(Stick, EveryMovePastTheDeadZoneWhileFishingEndsTheFishing) {
    watch("game.ui.fishing.stop", false);
    control().fishing = true;
    touch(e2d::TouchPhase::Began, centre);
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(0, 2));
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(0, d / 2));
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(0, d));
    // The 2-point move lies inside the dead zone and posts nothing. The moves to d / 2 and d post
    // once each, so the stop is repeated per move and not sent once per touch.
    EXPECT_EQ(postsOf("game.ui.fishing.stop"), 2);
}

TEST_F(Stick, DuringTheGuideAWalkOfThreeNodesEndsTheDirectionHint) {
    watch("game.ui.hide");
    Client* client = offlineClient();
    LocalPlayer* player = client->getLocalPlayer();
    // Set before the touch, because the walked distance is measured from here.
    player->setPosition(v3f(0, 0, 0));
    hud.guideRunning = true;
    touch(e2d::TouchPhase::Began, centre);
    // A node is 10 units long, so 25 is two and a half nodes and 31 is just over three. The player
    // is placed by hand, and the stick looks at the distance on its next move.
    player->setPosition(v3f(0, 0, 25));
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(0, d));
    EXPECT_FALSE(e2d::UserDefault::getInstance()->getBoolForKey("guidance_direct", false));
    player->setPosition(v3f(0, 0, 31));
    touch(e2d::TouchPhase::Moved, centre + e2d::Vec2(0, d));
    EXPECT_TRUE(e2d::UserDefault::getInstance()->getBoolForKey("guidance_direct", false));
    ASSERT_FALSE(posted.empty());
    // Other screens may be hidden in the same stretch, so the hint's own hide is looked for
    // anywhere in the list.
    EXPECT_TRUE(std::any_of(posted.begin(), posted.end(), [](const auto& p) {
        return p.first == "game.ui.hide" && p.second == "direct_guidance";
    }));
    hud.guideRunning = false;
}
