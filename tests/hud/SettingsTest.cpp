// The settings panel ("game_set") and the developer screens ("game_debug", "debuginfo") on
// their layouts from the pack, with a bare game controller for the switches they set.

#include "HudFixture.h"

#include "hud/VxUIDebugInfo.h"
#include "hud/VxUIGameDebug.h"
#include "hud/VxUIGameSet.h"

#include "app/VxAppGame.h"

#include "Settings.h"
#include "base/Director.h"
#include "services/UrlOpener.h"
#include "services/UserDefault.h"
#include "ui/Slider.h"
#include "ui/Text.h"

using namespace hudtest;

namespace {

// Tests seed stored values through this before showing a panel, and read back what its switches
// wrote.
e2d::UserDefault* defaults() { return e2d::UserDefault::getInstance(); }

// A panel's effect can land in three places: the stored user defaults, g_settings and the game
// controller. The helpers set up the player's record, drive sliders and switches, and turn a
// knob's position into a word that can be compared.
class SettingsScreens : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        // No test hands the controller to a panel, yet the switches change its flags, so it has to
        // exist before a screen is shown.
        game = std::make_unique<VxAppGame>();
        // The overlay test fills in this run data directly, so it must be there already.
        game->ensureRunData();
        watch("game.ui.show");
        watch("game.ui.hide");
        watch("game.ui.main.showaim", false);
        watch("Refresh_VxuiBarrage_openUI", false);
        // The argument points to a bool of the poster; its value is taken during the post.
        addObserver("game.ui.main.map.switch", [this](void* a) { mapSwitches.push_back(*static_cast<bool*>(a)); },
                    this);
        e2d::UrlOpener::setHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // Settings, the URL handler and the statistics display outlive a single test, so each is put
    // back here. The controller goes before the base fixture takes down what it set up.
    void TearDown() override {
        for (const char* name : {"baidu_forum_url", "viewing_range_nodes_max", "sound_volume", "bg_sound_volume"})
            g_settings->remove(name);
        e2d::UrlOpener::resetHandler();
        e2d::Director::getInstance()->setDisplayStats(false);
        game.reset();
        HudFixture::TearDown();
    }

    // The saved PLAYERINFO the panel's set-up needs.
    void playerInfo(const std::string& wiki, const std::string& talkly) {
        proto::PROTO_TOCLIENT_PLAYERINFO info;
        info.set_wikiurl(wiki);
        info.set_talkly_public(talkly);
        // No notification follows: the panel reads this record when it is shown, so a test must
        // call this before showSet.
        clientPacketMgr::getInstance()->addClientSavePacket(36, &info);
    }
    // The run lets each knob finish its slide; a check made sooner could read "between". Tests
    // keep the returned pointer across a hide and a second show.
    VxUIGameSet* showSet() {
        mgr()->show("game_set");
        run(0.3f); // the knobs' slides
        return screen<VxUIGameSet>("game_set");
    }
    int slider(const std::string& name) {
        auto* s = dynamic_cast<e2d::ui::Slider*>(node("game_set", name));
        // -1 lies outside the slider's 0 to 100, so a missing slider cannot match an expected
        // percent.
        return s ? s->getPercent() : -1;
    }
    void drag(const std::string& name, const std::string& event, int percent) {
        // The percent is set first because the handler behind the event reads it from the slider.
        dynamic_cast<e2d::ui::Slider*>(node("game_set", name))->setPercent(percent);
        press("game_set", event);
    }
    // Where a switch's knob rests, as a state: true at the track's left end plus the margin,
    // false at its right end; "between" otherwise.
    std::string knob(const std::string& screenName, const Switch& s, float margin) {
        e2d::Node* track = node(screenName, s.track());
        e2d::Node* k = node(screenName, s.knob());
        const float w = track->getContentSize().width, kw = k->getContentSize().width;
        // Both resting places are computed from the track's and knob's real sizes, so the check
        // holds for whatever sizes the layout gives. The 0.01 absorbs float rounding.
        if (std::abs(k->getPositionX() - Switch::restingX(track->getPositionX(), w, kw, margin, true)) < 0.01f)
            return "on";
        if (std::abs(k->getPositionX() - Switch::restingX(track->getPositionX(), w, kw, margin, false)) < 0.01f)
            return "off";
        return "between";
    }
    // This panel rests its knobs with its own margin; the debug panel's checks pass 0 instead.
    std::string setKnob(const Switch& s) { return knob("game_set", s, VxUIGameSet::kSwitchMargin); }

    std::unique_ptr<VxAppGame> game;
    std::vector<bool> mapSwitches;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(SettingsScreens, AFreshInstallShowsTheStartValuesWithEachKnobInItsPlace) {
    // What the application start and the HUD start-up leave behind.
    game->initViewfar();
    defaults()->setBoolForKey("switchbarrage", true);
    // Both addresses are empty, but the record itself must exist or the set-up stops early.
    playerInfo("", "");
    VxUIGameSet* set = showSet();
    ASSERT_NE(set, nullptr);

    EXPECT_EQ(slider("slider_set"), 100);
    EXPECT_EQ(slider("slider_set_bg_sound"), 100);
    EXPECT_EQ(slider("slider_viewset"), 30);
    // The switch and its knob are compared separately, because a knob can rest at the wrong end
    // while the state behind it is right. The HP switch is left out as its knob follows a
    // different rule.
    const std::vector<std::pair<Switch*, bool>> expected = {
        {&set->viewSwitch(), true},     {&set->nodedefSwitch(), true}, {&set->lightSwitch(), true},
        {&set->mapSwitch(), true},      {&set->barrageSwitch(), true}, {&set->aimSwitch(), false},
        {&set->titleSwitch(), false},   {&set->performanceSwitch(), false}};
    for (const auto& [s, on] : expected) {
        EXPECT_EQ(s->state(), on) << s->track();
        EXPECT_EQ(setKnob(*s), on ? "on" : "off") << s->track();
    }
    // The HP switch is put right only when its value is on: off leaves the layout's place.
    EXPECT_FALSE(set->hpSwitch().state());
    // The set-up announces the stored aim once, without a tap.
    EXPECT_EQ(postsOf("game.ui.main.showaim"), 1);
    // Empty wiki and public-account addresses hide their entries.
    EXPECT_FALSE(node("game_set", "node11")->isVisible());
    EXPECT_FALSE(node("game_set", "panel8")->isVisible());
    EXPECT_FALSE(node("game_set", "panel_pwd_modify")->isVisible());
}

TEST_F(SettingsScreens, WithoutThePlayersRecordTheSetUpStopsBeforeTheSliders) {
    // The value 40 is there to be missed: had the set-up reached the sliders, this one would show
    // it.
    defaults()->setIntegerForKey("gameset_sound_volume", 40);
    showSet();
    EXPECT_NE(slider("slider_set"), 40);
    EXPECT_EQ(postsOf("game.ui.main.showaim"), 0);
}

TEST_F(SettingsScreens, TheViewSliderWritesTheRangeInWholeNodes) {
    playerInfo("", "");
    showSet();
    // Each percent is worth 1.4 nodes, so 30 gives 42, 70 gives 98 and 100 gives the full 140.
    const std::vector<std::pair<int, std::string>> cases = {{30, "42"}, {70, "98"}, {100, "140"}, {0, "0"}};
    for (const auto& [percent, nodes] : cases) {
        drag("slider_viewset", "view_far", percent);
        EXPECT_EQ(g_settings->get("viewing_range_nodes_max"), nodes) << percent;
        // The raw percent is stored, not the nodes. The default of -1 tells a stored 0, as in the
        // last case, from a key that was not written.
        EXPECT_EQ(defaults()->getIntegerForKey("gameset_view_far", -1), percent);
    }
    drag("slider_set", "volume", 25);
    // Volumes are kept as a fraction: 25 percent becomes 0.25.
    EXPECT_FLOAT_EQ(g_settings->getFloat("sound_volume"), 0.25f);
    // No sound manager: the music slider still stores its setting and value.
    drag("slider_set_bg_sound", "bg_sound_volume", 60);
    EXPECT_FLOAT_EQ(g_settings->getFloat("bg_sound_volume"), 0.6f);
    EXPECT_EQ(defaults()->getIntegerForKey("gameset_bg_sound_volume", -1), 60);
}

TEST_F(SettingsScreens, EnergySavingSetsTheFrameIntervalAtOnceAndBack) {
    playerInfo("", "");
    VxUIGameSet* set = showSet();
    game->setStartupAnimationInterval(1.0 / 30.0); // as the application start leaves it
    press("game_set", "performance");
    EXPECT_TRUE(set->performanceSwitch().state());
    EXPECT_TRUE(defaults()->getBoolForKey("gameset_performance", false));
    // 0.05 seconds a frame is 20 frames a second, down from the 30 set above. No frame is run
    // between tap and check, so the change has to be immediate.
    EXPECT_DOUBLE_EQ(e2d::Director::getInstance()->getAnimationInterval(), 0.05);
    press("game_set", "performance");
    // The second tap brings back the interval recorded as the start-up one, which is why it was
    // set before the first tap.
    EXPECT_DOUBLE_EQ(e2d::Director::getInstance()->getAnimationInterval(), 1.0 / 30.0);
    run(0.3f);
    EXPECT_EQ(setKnob(set->performanceSwitch()), "off");
}

TEST_F(SettingsScreens, TheBarrageSwitchPostsTheRefreshOnlyWhenTurnedOn) {
    defaults()->setBoolForKey("switchbarrage", true);
    playerInfo("", "");
    showSet();
    // Hides counted so far are noted after the panel is up, so the comparison below covers the tap
    // alone.
    const int hides = postsOf("game.ui.hide");
    press("game_set", "openbarrage"); // off, the barrage screen not shown: nothing
    // The default passed is the opposite of the expected value, so the check passes only if the
    // tap really stored false.
    EXPECT_FALSE(defaults()->getBoolForKey("switchbarrage", true));
    EXPECT_EQ(postsOf("Refresh_VxuiBarrage_openUI"), 0);
    EXPECT_EQ(postsOf("game.ui.hide"), hides);
    press("game_set", "openbarrage");
    EXPECT_EQ(postsOf("Refresh_VxuiBarrage_openUI"), 1);
}

TEST_F(SettingsScreens, TheHpKnobStaysWhereTheLastFlipPutItWhileItsValueIsOff) {
    playerInfo("", "");
    VxUIGameSet* set = showSet();
    // The knob's place is noted before any flip, to show at the end that "on" was not simply where
    // the layout had put it.
    const std::string layoutPlace = setKnob(set->hpSwitch());
    press("game_set", "active_obj_hp"); // on
    EXPECT_TRUE(defaults()->getBoolForKey("gameset_active_obj_hp", false));
    ASSERT_EQ(posted.back(), (std::pair<std::string, std::string>{"game.ui.show", "active_obj_hp"}));
    // Turned off elsewhere, the panel reshown: the knob is left at "on".
    defaults()->setBoolForKey("gameset_active_obj_hp", false);
    mgr()->hide("game_set");
    showSet();
    // The set-up found the value off and so did not move the knob, which still rests where the tap
    // sent it.
    EXPECT_EQ(setKnob(set->hpSwitch()), "on");
    EXPECT_NE(layoutPlace, "on");
    // Stored on: the next show puts the state and knob right.
    defaults()->setBoolForKey("gameset_active_obj_hp", true);
    // The state is forced to false so that a true after the next show can come only from the
    // stored value.
    set->hpSwitch().setState(false);
    mgr()->hide("game_set");
    showSet();
    EXPECT_TRUE(set->hpSwitch().state());
}

TEST_F(SettingsScreens, TwoCameraTapsAskOneToggleAndTheNextShowReadsTheStoredMode) {
    playerInfo("", "");
    VxUIGameSet* set = showSet();
    ASSERT_TRUE(set->viewSwitch().state()); // mode 1
    // Each tap flips the panel's switch, so two bring it back to true, while the controller holds
    // a single pending request rather than a count.
    press("game_set", "view_switch");
    press("game_set", "view_switch");
    EXPECT_TRUE(set->viewSwitch().state()) << "the panel's switch flipped twice";
    EXPECT_TRUE(game->isCameraAngleChangePending());
    // One update takes up the request; nothing may be left over for the second tap.
    game->updateCameraControl(0.f);
    EXPECT_FALSE(game->isCameraAngleChangePending()) << "one request, whatever the taps";
    // The controller stores the new mode; the panel stores none.
    defaults()->setIntegerForKey("gameset_camera_mode", 0);
    mgr()->hide("game_set");
    showSet();
    // The panel last held true, so false here shows that the stored mode was read again at the
    // show.
    EXPECT_FALSE(set->viewSwitch().state());
    EXPECT_EQ(setKnob(set->viewSwitch()), "off");
}

TEST_F(SettingsScreens, TheMinimapSwitchSetsTheClientsFlagAndSkipsItWithoutAClient) {
    playerInfo("", "");
    showSet();
    press("game_set", "map_switch"); // no world client: stored and announced only
    EXPECT_FALSE(defaults()->getBoolForKey("gameset_map", true));
    EXPECT_EQ(mapSwitches, std::vector<bool>{false});
    // The client is created after the first tap, so it starts from the false that tap stored.
    Client* client = offlineClient();
    EXPECT_FALSE(client->isMinimapEnabled()) << "a new client reads the stored value";
    press("game_set", "map_switch");
    // Now that a client exists, the same tap also reaches its flag.
    EXPECT_TRUE(client->isMinimapEnabled());
    EXPECT_EQ(mapSwitches, (std::vector<bool>{false, true}));
}

TEST_F(SettingsScreens, TheCentreAimIsStoredAndAnnouncedBeforeItsKnobMoves) {
    playerInfo("", "");
    VxUIGameSet* set = showSet();
    // Showing the panel has already posted this once, so the tap is measured against a count taken
    // after it.
    const int before = postsOf("game.ui.main.showaim");
    press("game_set", "aim_switch");
    EXPECT_TRUE(defaults()->getBoolForKey("gameset_conteraim_mode", false));
    EXPECT_TRUE(set->aimSwitch().state());
    EXPECT_EQ(postsOf("game.ui.main.showaim"), before + 1);
}

TEST_F(SettingsScreens, LinksOpenOnlyHttpAddressesWithAPlainHost) {
    // The fifth address has a familiar name before the @, but its real host is the one after it.
    // The last has no scheme at all.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://talk.example/voxelheim", true},
        {"http://talk.example:8080/a?b=c", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"https://trusted.example@elsewhere.example/", false},
        {"talk.example", false},
    };
    for (const auto& [url, opens] : cases) {
        opened.clear();
        playerInfo("", url);
        showSet();
        // The entry shows for each non-empty address, also those that will not open; the address
        // is judged at the tap.
        EXPECT_TRUE(node("game_set", "panel8")->isVisible());
        press("game_set", "goto_voxelheim");
        EXPECT_EQ(opened.size(), opens ? 1u : 0u) << url;
        mgr()->hide("game_set");
    }
    opened.clear();
    // This address is changed between two taps without showing the panel again, so it is read from
    // the settings at each tap. The ftp one adds nothing, which leaves a single opened entry.
    g_settings->set("baidu_forum_url", "https://forum.example/voxelheim");
    press("game_set", "goto_baidu");
    g_settings->set("baidu_forum_url", "ftp://forum.example/voxelheim");
    press("game_set", "goto_baidu");
    EXPECT_EQ(opened, std::vector<std::string>{"https://forum.example/voxelheim"});
}

TEST_F(SettingsScreens, ReloginCancelledDoesNothingAndConfirmedShowsTheLogin) {
    playerInfo("https://wiki.example/", "");
    showSet();
    EXPECT_TRUE(node("game_set", "node11")->isVisible());
    // The flag is set by hand so that cancelling can be seen to keep it and confirming to clear
    // it.
    defaults()->setBoolForKey("GAME_LOGIN_STASION", true);
    press("game_set", "relogin");
    // The box may come up some frames after the tap, so the test waits for it before pressing its
    // buttons.
    ASSERT_TRUE(pump([&] { return shown("show_message"); }));
    press("show_message", "cancel");
    EXPECT_TRUE(shown("game_set"));
    EXPECT_TRUE(defaults()->getBoolForKey("GAME_LOGIN_STASION", false));

    press("game_set", "relogin");
    ASSERT_TRUE(pump([&] { return shown("show_message"); }));
    press("show_message", "process");
    EXPECT_TRUE(pump([&] { return shown("login"); }));
    EXPECT_FALSE(shown("game_set"));
    // The default is true, so a false must have been stored by the confirmed relogin.
    EXPECT_FALSE(defaults()->getBoolForKey("GAME_LOGIN_STASION", true));
}

// ----- the developer screens -----

TEST_F(SettingsScreens, TheFpsSwitchShowsTheOverlayWithTheStatisticsAndTheSecondTapHidesBoth) {
    // Without a world client the overlay's text is empty, and the search for its position line
    // below would fail.
    offlineClient();
    mgr()->show("game_debug");
    auto* panel = screen<VxUIGameDebug>("game_debug");
    ASSERT_NE(panel, nullptr);
    press("game_debug", "fps");
    EXPECT_TRUE(shown("debuginfo"));
    EXPECT_TRUE(e2d::Director::getInstance()->isDisplayStats());
    EXPECT_TRUE(game->getFPSOnOff());
    // The frames have to run before the text is read, since they are what writes it.
    run(0.1f);
    auto* text = dynamic_cast<e2d::ui::Text*>(node("debuginfo", "debug_info_text"));
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->getString().find("Role Position:"), std::string::npos) << "written by the frames";
    press("game_debug", "fps");
    EXPECT_FALSE(shown("debuginfo"));
    EXPECT_FALSE(e2d::Director::getInstance()->isDisplayStats());
    EXPECT_FALSE(game->getFPSOnOff());
    run(0.3f);
    // The slide needs time to end before the knob is compared, here with no margin.
    EXPECT_EQ(knob("game_debug", panel->switchAt(VxUIGameDebug::Fps), 0.f), "off");
}

TEST_F(SettingsScreens, EachDebugSwitchStartsFromThePanelsOwnStateAndSendsItsFlip) {
    mgr()->show("game_debug");
    auto* panel = screen<VxUIGameDebug>("game_debug");
    ASSERT_NE(panel, nullptr);
    using Getter = bool (VxAppGame::*)();
    // Each entry ties a switch to the controller getter that must report its flip, so a switch
    // wired to the wrong flag fails on its own line.
    const std::vector<std::pair<VxUIGameDebug::Index, Getter>> cases = {
        {VxUIGameDebug::Bones, &VxAppGame::getShowBonesOnOff},   {VxUIGameDebug::Sky, &VxAppGame::getSkyRenderOnOff},
        {VxUIGameDebug::Clouds, &VxAppGame::getCloudsRenderOnOff}, {VxUIGameDebug::Map, &VxAppGame::getMinimapOnOff},
        {VxUIGameDebug::Particle, &VxAppGame::getParticleOnOff}, {VxUIGameDebug::Particles, &VxAppGame::getParticlesOnOff},
        {VxUIGameDebug::Models, &VxAppGame::getModelsOnOff},     {VxUIGameDebug::Render, &VxAppGame::getMapRenderOnOff},
        {VxUIGameDebug::MapUpdate, &VxAppGame::getMapUpdateOnOff}};
    for (const auto& [index, getter] : cases) {
        const bool initial = panel->switchAt(index).state();
        // Bones is the one switch here that starts off; the others start on.
        EXPECT_EQ(initial, index != VxUIGameDebug::Bones) << VxUIGameDebug::eventOf(index);
        // The knob starts where the layout put it, which matches the state.
        EXPECT_EQ(knob("game_debug", panel->switchAt(index), 0.f), initial ? "on" : "off");
        press("game_debug", VxUIGameDebug::eventOf(index));
        // The controller must end at the opposite of the panel's first state, whatever it held
        // itself before the tap. The raw pointer is needed because unique_ptr has no ->* operator.
        EXPECT_EQ((game.get()->*getter)(), !initial) << VxUIGameDebug::eventOf(index);
    }
}

TEST_F(SettingsScreens, TheOverlaysLinesComeInOrderWithoutTheNodeLineWhereNoBlockIsLoaded) {
    // This runs before a client is created, which is the condition being checked.
    EXPECT_EQ(VxUIDebugInfo().debugText(), "") << "no world client";
    offlineClient();
    GameRunDataEx* run = game->getRunData();
    run->shootline = irr::core::line3d<float>(1, 2, 3, 4, 5, 6);
    run->pointed.node_undersurface = v3s16(3, -2, 7);
    run->pointed.node_abovesurface = v3s16(3, -1, 7);
    VxUIDebugInfo overlay;
    // The returned text is dropped on purpose: this call makes the overlay remember the current
    // line, which the next call prints as shootline_old.
    overlay.debugText();
    // Two coordinates change, the start's x from 1 to 1.5 and the end's z from 6 to 6.25. The new
    // line and the old one can therefore be told apart in the text.
    run->shootline = irr::core::line3d<float>(1.5f, 2, 3, 4, 5, 6.25f);
    std::vector<std::string> lines;
    std::stringstream text(overlay.debugText());
    // The text is split so that a missing, extra or misplaced line shows up as a difference in the
    // list.
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // No video driver: the driver's three lines are left out; the bridge's memory reads 0.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "shootline:start{1.500,2.000,3.000}", "   end{4.000,5.000,6.250}",
                         "shootline_old:start{1.000,2.000,3.000}", "   end{4.000,5.000,6.000}",
                         "node_undersurface:3,-2,7", "node_abovesurface:3,-1,7", "Role Position:{ 0,0,0 }",
                         "appAvailableMemory: 0.000000", "appUsedMemory: 0.000000", "appTotalMemory: 0.000000"}));
}
