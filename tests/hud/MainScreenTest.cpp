// The HUD main screen: its panels, showing and hiding, openers and respawn; the status corner
// (the silent first refresh, hit points, oxygen, level-up, currencies and their short form);
// the indicators; and the centre aim.

#include "HudFixture.h"

#include "hud/VxUIAim.h"
#include "hud/VxUIMain.h"
#include "hud/VxUIShowMessage.h"

#include "LocalPlayer.h"
#include "packet_toserver.pb.h"
#include "ui/Button.h"
#include "ui/LoadingBar.h"
#include "ui/Text.h"

using namespace hudtest;

namespace {

// Opens the HUD's main screen, feeds it through saved status packets, notifications and pressed
// events, and checks what it draws and what it posts in turn. The helpers read labels, bars and
// panels from the loaded layout, while posts gather in the base fixture's record and effect lists
// in effectLists. The record of posts grows through a test, so a test that looks at one event
// clears it just before. Part of the status needs a local player, so the order of creating the
// client, showing the screen and sending an update decides the result.
class Main : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        watch("game.ui.show");
        watch("game.ui.hide");
        watch("game.ui.message");
        watch("game.ui.effects.close.animation");
        // This post carries a vector of strings, not a plain text, so it gets its own observer,
        // which joins the entries with commas to make one comparable string per post.
        addObserver("game.ui.showeffects",
                    [this](void* argument) {
                        std::string joined;
                        for (const auto& e : *static_cast<std::vector<std::string>*>(argument))
                            joined += (joined.empty() ? "" : ",") + e;
                        effectLists.push_back(joined);
                    },
                    this);
    }
    VxUIMain* showMain() {
        mgr()->show("main");
        return screen<VxUIMain>("main");
    }
    // This method hides the base fixture's list of the same name, hence the qualified access here
    // and in the tests. It matches the whole text and says nothing of how often or in what order
    // the posts came.
    bool posted(const std::string& name, const std::string& text) const {
        for (const auto& p : uitest::UIFixture::posted)
            if (p.first == name && p.second == text) return true;
        return false;
    }
    std::string text(const std::string& widget) const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("main", widget));
        return label ? label->getString() : "<none>";
    }
    float percent(const std::string& widget) const {
        auto* bar = dynamic_cast<e2d::ui::LoadingBar*>(node("main", widget));
        return bar ? bar->getPercent() : -1.f;
    }
    bool visible(const std::string& widget) const {
        e2d::Node* n = node("main", widget);
        return n && n->isVisible();
    }
    // The words come in a fixed order, each with a trailing space, and the last space is cut:
    // bottom and go-home open give "bottom gohome". With all three closed the result is "in". The
    // parameter hides the fixture's own hud member.
    std::string state(VxUIMain& hud) const {
        std::string s;
        if (hud.bottomOpen()) s += "bottom ";
        if (hud.topOpen()) s += "top ";
        if (hud.goHomeOpen()) s += "gohome ";
        return s.empty() ? "in" : s.substr(0, s.size() - 1);
    }
    std::vector<std::string> effectLists;
};

} // namespace

TEST_F(Main, ThePanelsMoveAsTheirTableSays) {
    VxUIMain* m = showMain();
    ASSERT_NE(m, nullptr);
    // While the bottom or top panel is open, each of the three events only closes it, and a
    // go-home panel opened before stays. Of these closings, "jump" is shown again for
    // bottom_switch on either panel and for top_switch on the top one, but not for gobackhome or
    // for top_switch on the bottom one.
    struct Step {
        std::vector<const char*> setup; // events from all in
        const char* event;              // then this one
        const char* after;
        int jumpShows;                  // "game.ui.show" "jump" posts by the event
    } steps[] = {
        {{}, "bottom_switch", "bottom", 0},
        {{}, "top_switch", "top", 0},
        {{}, "gobackhome", "gohome", 0},
        {{"bottom_switch"}, "bottom_switch", "in", 1},
        {{"bottom_switch"}, "top_switch", "in", 0},
        {{"bottom_switch"}, "gobackhome", "in", 0},
        {{"top_switch"}, "bottom_switch", "in", 1},
        {{"top_switch"}, "top_switch", "in", 1},
        {{"top_switch"}, "gobackhome", "in", 0},
        {{"gobackhome"}, "bottom_switch", "bottom gohome", 0},
        {{"gobackhome"}, "top_switch", "top gohome", 0},
        {{"gobackhome"}, "gobackhome", "in", 0},
        {{"gobackhome", "bottom_switch"}, "gobackhome", "gohome", 0},
    };
    for (const Step& step : steps) {
        std::string trace = "from";
        for (const char* e : step.setup) trace += std::string(" ") + e;
        SCOPED_TRACE(trace + " then " + step.event);
        // Brings all panels back in, so each row starts from the same state whatever the row
        // before left open.
        postNotification("game.ui.main.initui", nullptr);
        EXPECT_EQ(state(*m), "in");
        for (const char* e : step.setup) press("main", e);
        // Drops the posts made by the reset and the set-up events, so that only those of the
        // tested event are counted.
        uitest::UIFixture::posted.clear();
        press("main", step.event);
        EXPECT_EQ(state(*m), step.after);
        int jumps = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& p : uitest::UIFixture::posted) jumps += p.first == "game.ui.show" && p.second == "jump";
        EXPECT_EQ(jumps, step.jumpShows);
        EXPECT_EQ(visible("over_panel_top"), m->topOpen());
    }
    // Hiding the HUD closes the bottom and top panels and shows "jump"; the go-home one stays.
    postNotification("game.ui.main.initui", nullptr);
    press("main", "bottom_switch");
    // The panel is open by now; clearing here proves that the "jump" post comes from hiding the
    // HUD.
    uitest::UIFixture::posted.clear();
    mgr()->hide("main");
    EXPECT_EQ(state(*m), "in");
    EXPECT_TRUE(posted("game.ui.show", "jump"));
    mgr()->show("main");
    press("main", "gobackhome");
    mgr()->hide("main");
    EXPECT_EQ(state(*m), "gohome");
}

TEST_F(Main, ShowingItShowsTheCompanionsAndStartsTheHint) {
    g_settings->set("server_name", "devserver");
    // Set before the show, which reads it: with false the titles are posted as hidden, where the
    // other companions are posted as shown.
    e2d::UserDefault::getInstance()->setBoolForKey("gameset_active_obj_title", false);
    showMain();
    for (const char* companion : {"center_aim", "jump", "rocking_bar", "active_obj_chat", "active_obj_hp"})
        EXPECT_TRUE(posted("game.ui.show", companion)) << companion;
    EXPECT_TRUE(posted("game.ui.hide", "active_obj_title"));
    EXPECT_TRUE(posted("game.ui.hide", "login"));
    EXPECT_EQ(text("game_servername"), "devserver V");
    // The hint is scheduled on the screen's root node. That node stays loaded after the hide, so
    // the check below can see that the schedule itself was removed.
    EXPECT_TRUE(mgr()->findLoaded("main")->pUINode->isScheduled(VxUIMain::kHintKey));
    EXPECT_EQ(mgr()->findLoaded("main")->pUINode->getLocalZOrder(), 2);
    mgr()->hide("main");
    EXPECT_FALSE(mgr()->findLoaded("main")->pUINode->isScheduled(VxUIMain::kHintKey));
    // The settings are global, so the name is taken out again to keep it from later tests.
    g_settings->remove("server_name");
}

TEST_F(Main, ALayoutWithoutTheServerNameShowsWithoutAnyRefresh) {
    // The same screen class under another name loads another layout, here one without the server
    // name label. The screen still shows, but neither the companions' posts nor the hint follow.
    mgr()->registerModule("main_bare", vxScreenFactory<VxUIMain>);
    mgr()->show("main_bare");
    ASSERT_TRUE(shown("main_bare"));
    EXPECT_FALSE(posted("game.ui.show", "center_aim"));
    EXPECT_FALSE(mgr()->findLoaded("main_bare")->pUINode->isScheduled(VxUIMain::kHintKey));
}

TEST_F(Main, TheTaskBoxSwitchOnAFreshInstallShowsTheBoxThatIsAlreadyShown) {
    showMain();
    EXPECT_TRUE(posted("game.ui.show", "main_taskdesc"));
    uitest::UIFixture::posted.clear();
    // Nothing is saved yet, and showing the HUD has already posted the box as shown. The first
    // press therefore saves true and posts the show again; only the second press hides it.
    press("main", "switchtaskdesc");
    EXPECT_TRUE(posted("game.ui.show", "main_taskdesc"));
    EXPECT_TRUE(e2d::UserDefault::getInstance()->getBoolForKey("gameset_open_maintask_desc", false));
    press("main", "switchtaskdesc");
    EXPECT_TRUE(posted("game.ui.hide", "main_taskdesc"));
}

TEST_F(Main, HelpWithoutAnAddressSaysSoAndKeepsTheHud) {
    showMain();
    press("main", "system_help");
    EXPECT_FALSE(shown("show_message")) << "nothing without the player's information";
    proto::PROTO_TOCLIENT_PLAYERINFO info;
    // The packet is saved with no field set: the information now exists but holds no address,
    // which leads to the message instead of to nothing.
    clientPacketMgr::getInstance()->addClientSavePacket(36, &info);
    press("main", "system_help");
    EXPECT_TRUE(shown("show_message"));
    auto* content = dynamic_cast<e2d::ui::Text*>(node("show_message", "text_content"));
    EXPECT_EQ(content->getString(), getStrData("function_is_transient_close"));
    EXPECT_TRUE(shown("main"));
    EXPECT_FALSE(posted("game.ui.show", "system_help"));
}

TEST_F(Main, RespawnRequestsAreSentWithTheirReadyFlagAndAnEmptyTextSendsNothing) {
    ASSERT_TRUE(connectScripted());
    showMain();
    // Sent first on purpose. If the empty text did go out, it would arrive as the first message,
    // without the ready flag, and the check on that flag would fail.
    post("VxUIMain_Respawn_send", "");
    postNotification("game.ui.respawnmain", nullptr);
    post("VxUIMain_Respawn_send", "again");
    auto first = server.waitForMessage<proto::PROTO_TOSERVER_RESPAWN>(56, 1);
    auto second = server.waitForMessage<proto::PROTO_TOSERVER_RESPAWN>(56, 2);
    // Both results are dereferenced below, so a message that did not arrive has to end the test
    // here.
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->has_ready() && first->ready()) << "the empty text sent nothing before it";
    EXPECT_FALSE(second->has_ready());
}

TEST_F(Main, TheFirstStatusOnlyRecordsAndALevelRiseThenPlaysTheEffect) {
    // The client comes before the first update, since hit points are drawn only when there is a
    // local player.
    offlineClient();
    VxUIMain* m = showMain();
    playerUpdate([](auto& u) {
        u.set_hp(18); u.set_hpmax(20); u.set_exp(6); u.set_expmax(30); u.set_breath(11);
        u.set_coin(1200); u.set_gold(50); u.set_gift(0); u.set_lv(5);
    });
    EXPECT_EQ(text("texp_hp"), "18/20");
    // 18 of 20 hit points make 90 %, and 6 of 30 experience make 20 % on the other bar.
    EXPECT_FLOAT_EQ(percent("blood_bar"), 90.f);
    EXPECT_EQ(text("text_exp"), "6/30");
    EXPECT_FLOAT_EQ(percent("item_exp_slot"), 20.f);
    EXPECT_EQ(text("lv_value"), "5");
    EXPECT_EQ(text("gold_text"), "1200");
    EXPECT_EQ(text("diamond_text"), "50");
    EXPECT_EQ(m->lastHp(), 18);
    // There is no earlier status to compare with, so 18 of 20 is not taken for a loss and level 5
    // not for a rise.
    EXPECT_EQ(postsOf("game.ui.message"), 0);
    EXPECT_TRUE(effectLists.empty());

    // playerUpdate() starts from the saved packet, so setting one field leaves the others as they
    // were and only the level is under test.
    playerUpdate([](auto& u) { u.set_lv(5); });
    EXPECT_TRUE(effectLists.empty()) << "the same level plays nothing";
    playerUpdate([](auto& u) { u.set_lv(6); });
    EXPECT_TRUE(posted("game.ui.effects.close.animation", "effect_sj"));
    EXPECT_EQ(effectLists, (std::vector<std::string>{"effect_sj,667,295"}));
    EXPECT_EQ(hud.soundNames(), (std::vector<std::string>{"ui_upgrade"}));
}

TEST_F(Main, HitPointsAndBreathNeedThePlayerAndAreWorkedOutIn64Bits) {
    showMain();
    // Multiplying 30000000 by 100 gives 3000000000, more than a signed 32-bit integer holds
    // (2147483647). The 75 % expected below comes out only if the working is wider.
    playerUpdate([](auto& u) { u.set_hp(30000000); u.set_hpmax(40000000); u.set_breath(10); u.set_lv(1); });
    EXPECT_EQ(text("texp_hp"), "") << "without the local player the bars are left";
    offlineClient();
    // Changes nothing but posts the saved status again, now that a local player exists to draw it
    // for.
    playerUpdate([](auto&) {});
    EXPECT_FLOAT_EQ(percent("blood_bar"), 75.f);
    EXPECT_TRUE(visible("node_oxygen"));
    // A breath of 10 is a full bar that still shows; 11 hides the oxygen display.
    EXPECT_FLOAT_EQ(percent("oygen_bar"), 100.f);
    playerUpdate([](auto& u) { u.set_breath(11); });
    EXPECT_FALSE(visible("node_oxygen"));
    // No player object: no floating number and no flash, whatever the change.
    playerUpdate([](auto& u) { u.set_hp(10); });
    EXPECT_EQ(postsOf("game.ui.message"), 0);
    EXPECT_FALSE(posted("game.ui.show", "drop_hp_eff"));
}

TEST_F(Main, AChangedCurrencyBlinksThenShowsItsShortNumberAndNotWhileHidden) {
    offlineClient();
    showMain();
    playerUpdate([](auto& u) { u.set_hpmax(20); u.set_hp(20); u.set_gold(50); u.set_coin(9999); u.set_lv(1); });
    EXPECT_EQ(text("gold_text"), "9999");
    // The names cross over: the packet's gold is drawn in diamond_text, and its coin in gold_text.
    playerUpdate([](auto& u) { u.set_gold(123456); });
    e2d::Node* gem = node("main", "diamond_text");
    EXPECT_GT(gem->getNumberOfRunningActions(), 0u) << "blinking";
    // The old number stays during the blinking; the new one appears once that has ended, within
    // the 2.2 s run below.
    EXPECT_EQ(text("diamond_text"), "50");
    run(2.2f);
    // 123456 divided by 10000 is 12.3456, cut to one decimal.
    EXPECT_EQ(text("diamond_text"), "12.3" + std::string(getStrData("ten_thousand")));
    // Blinking switches the label on and off, so it must not end on an off phase.
    EXPECT_TRUE(gem->isVisible());
    mgr()->hide("main");
    run(0.5f);
    playerUpdate([](auto& u) { u.set_coin(10); });
    run(3.f);
    EXPECT_EQ(text("gold_text"), "9999") << "a hidden HUD changes no currency";
}

TEST_F(Main, ShortNumbersCutTheirDecimalAndTakeTheirUnit) {
    const std::string tenThousand = getStrData("ten_thousand");
    const std::string billion = getStrData("billion");
    // The limits themselves keep the smaller form: 10000 stays plain, and 100000000 is still 10000
    // of the first unit. Decimals are cut, not rounded, so 12345678 gives 1234.5, and a zero
    // decimal is dropped, as in 50000. The second unit counts in steps of 100000000: 250000000
    // gives 2.5.
    struct Case {
        int value;
        std::string text;
    } cases[] = {
        {9999, "9999"}, {10000, "10000"}, {50000, "5" + tenThousand}, {123456, "12.3" + tenThousand},
        {12345678, "1234.5" + tenThousand}, {100000000, "10000" + tenThousand}, {250000000, "2.5" + billion},
        {0, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(VxUIMain::inttonum(c.value), c.text) << c.value;
}

TEST_F(Main, TheConnectionIconFollowsTheSilenceOnlyWhenItsLevelChanges) {
    VxUIMain* m = showMain();
    // Posts a silence in seconds and returns the icons then visible, joined by "+". Two icons
    // together mean the report did not redraw, because a redraw leaves a single one.
    auto report = [&](int seconds) {
        // Mark the good icon so that a report which draws nothing leaves it as it was.
        node("main", "img_wifi_gre")->setVisible(true);
        postNotification("game.ui.main.clientnetui", &seconds);
        std::string shownIcons;
        for (const char* icon : {"img_wifi_gre", "img_wifi_yellow", "img_wifi_red"})
            if (visible(icon)) shownIcons += std::string(shownIcons.empty() ? "" : "+") + icon;
        return shownIcons;
    };
    EXPECT_EQ(report(0), "img_wifi_gre");
    // The value starts at -1 and is stored only when the icon is redrawn, so a good report at the
    // start leaves it alone.
    EXPECT_EQ(m->lastSilence(), -1) << "the first good report draws nothing";
    EXPECT_EQ(report(2), "img_wifi_yellow");
    EXPECT_EQ(report(2), "img_wifi_gre+img_wifi_yellow") << "fair again draws nothing";
    EXPECT_EQ(report(5), "img_wifi_red");
    EXPECT_EQ(report(1), "img_wifi_gre");
    EXPECT_EQ(m->lastSilence(), 1);
}

TEST_F(Main, TheDigBarAndThePositionText) {
    showMain();
    auto dig = [&](int percent) { postNotification("game.player.dig.progress", &percent); };
    dig(45);
    EXPECT_TRUE(visible("node_collect"));
    EXPECT_FLOAT_EQ(percent("collect_bar"), 45.f);
    // A negative progress ends the digging and hides the bar; a second one must leave it hidden.
    dig(-1);
    EXPECT_FALSE(visible("node_collect"));
    dig(-1);
    EXPECT_FALSE(visible("node_collect"));
    // Coordinates are rounded to the nearest whole number, so -7.6 becomes -8 where cutting would
    // give -7. With a place name, the height in the middle is left out.
    EXPECT_EQ(VxUIMain::positionText("", 123.4f, 5.0f, -7.6f), " (123,5,-8)");
    EXPECT_EQ(VxUIMain::positionText("Harbour", 123.4f, 5.0f, -7.6f), "Harbour(123,-8)");
    Client* client = offlineClient();
    // Player positions are ten times the coordinates shown: 1234, 50 and -76 become 123.4, 5 and
    // -7.6, the same values as in the first case above.
    client->getLocalPlayer()->setPosition(v3f(1234.f, 50.f, -76.f));
    postNotification("game.ui.playerpos", nullptr);
    EXPECT_EQ(text("texp_mp"), " (123,5,-8)");
}

TEST_F(Main, TheCrosshairFollowsThePreferenceAndBattleModeTurnsItOff) {
    e2d::UserDefault::getInstance()->setBoolForKey("gameset_conteraim_mode", true);
    post("game.ui.show", "center_aim");
    e2d::Node* aim = node("center_aim", "sprite_aim");
    ASSERT_NE(aim, nullptr);
    EXPECT_TRUE(aim->isVisible()) << "without a player the preference alone decides";
    Client* client = offlineClient();
    // The preference is still true here, so a hidden crosshair proves that battle mode overrides
    // it. The screen is told to look again by the post that follows.
    client->getLocalPlayer()->aimMode = true;
    postNotification("game.ui.main.showaim", nullptr);
    EXPECT_FALSE(aim->isVisible());
    // Lower than the main screen's order of 2, checked in an earlier test.
    EXPECT_EQ(mgr()->findLoaded("center_aim")->pUINode->getLocalZOrder(), 1);
    client->getLocalPlayer()->aimMode = false;
    postNotification("game.ui.main.showaim", nullptr);
    EXPECT_TRUE(aim->isVisible());
    e2d::UserDefault::getInstance()->setBoolForKey("gameset_conteraim_mode", false);
    postNotification("game.ui.main.showaim", nullptr);
    EXPECT_FALSE(aim->isVisible());
}

namespace {

// Every button of a node's tree that shows while its panels do, whether or not the button
// itself starts hidden (a button shown later must not land on another).
void collectButtons(e2d::Node* node, std::vector<e2d::ui::Button*>& out) {
    // The button test comes before the visibility test, so a hidden button is still collected
    // while a hidden panel is skipped with all it holds. The search does not go into a button's
    // own children, which would otherwise overlap it.
    for (const auto& child : node->getChildren()) {
        if (auto* button = dynamic_cast<e2d::ui::Button*>(child.get())) {
            out.push_back(button);
            continue;
        }
        if (child->isVisible()) collectButtons(child.get(), out);
    }
}

} // namespace

TEST_F(Main, NoTwoButtonsOfTheHudShareAPlace) {
    showMain();
    e2d::Node* root = node("main", "node_moveright");
    ASSERT_NE(root, nullptr);
    std::vector<e2d::ui::Button*> buttons;
    // Starts from the parent of one known panel, so that its sibling panels are searched as well.
    collectButtons(root->getParent(), buttons);
    // With few or no buttons found, the loops below would pass without checking much.
    ASSERT_GT(buttons.size(), 10u);
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            // The buttons sit under different parents, so their boxes are compared in world
            // coordinates.
            const e2d::Rect a = buttons[i]->getWorldBoundingBox();
            const e2d::Rect b = buttons[j]->getWorldBoundingBox();
            // Touching edges are fine; an overlap of more than two points takes the other's taps.
            const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
            const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
            // Both sides must exceed 2 for an overlap. Spans of 0 to 100 and 98 to 150 share
            // exactly 2 and pass, and boxes that lie apart give a negative width or height.
            EXPECT_FALSE(w > 2.f && h > 2.f) << buttons[i]->getName() << " and " << buttons[j]->getName();
        }
}
