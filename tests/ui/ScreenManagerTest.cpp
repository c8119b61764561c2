// The screen manager: loading on first use, the show/hide/switch/load/no-action/hide-all
// notifications, the hide-in-progress rules, z-order and the guide's tip box, screens without
// a layout or without a factory, and screen names that are not words.

#include "UIFixture.h"

#include "app/core/VxFileUtils.h"

using namespace uitest;
using e2d::Node;

namespace {

// Records, in onInit, whether it finds its widgets by their cut names.
class WiredProbe : public ProbeScreen {
public:
    // The lookup happens inside the hook, not after loading, because the test is about what a
    // screen can already rely on when onInit runs.
    void onInit() override {
        ProbeScreen::onInit();
        foundCutName = getNodeByName("btn_close") != nullptr;
        root = getUINode();
    }
    bool foundCutName = false;
    Node* root = nullptr;
};

// The layout's name ends in "!!" while the probe looks for "btn_close", so the lookup succeeds
// only if the ending was cut beforehand.
const std::string kCloseButton =
    R"({"kind": "Button", "name": "btn_close!!", "size": [60, 60], "position": [1200, 650]})";

// Tests pick between animated() and plain() screens, since only a screen with a timeline can be
// caught in the middle of a hide. Both must be called before the screen is first asked for, as
// loading needs the layout and the factory.
class ScreenManager : public UIFixture {
protected:
    // Screens with "show" and "hide" animations (10 frames each at 60 a second).
    void animated(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            layout(n, layoutJson("", showHideTimeline()));
            probe(n);
        }
    }
    // Without a timeline, show and hide take full effect within the call, so no frames need to run
    // before the checks.
    void plain(std::initializer_list<const char*> names) {
        for (const char* n : names) {
            layout(n, layoutJson(""));
            probe(n);
        }
    }
    // A lookup that never loads, so null also proves that nothing has been loaded.
    Node* root(const std::string& n) { return mgr()->findUIByName(n, false); }
    // One timeline frame.
    void frame() { frames(1, 1.f / 60.f); }
};

} // namespace

TEST_F(ScreenManager, ShowLoadsWiresAndAttachesTheScreen) {
    layout("bag", layoutJson(kCloseButton, showHideTimeline()));
    WiredProbe* bag = nullptr;
    mgr()->registerModule("bag", [&] {
        auto s = std::make_shared<WiredProbe>();
        // The test keeps a plain pointer only. The manager gets the shared pointer and so owns the
        // screen, which must stay loaded while it is used here.
        bag = s.get();
        return s;
    });
    startManager();
    EXPECT_EQ(root("bag"), nullptr) << "nothing is loaded before it is asked for";

    post("game.ui.show", "bag");
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->inits, 1);
    EXPECT_TRUE(bag->foundCutName) << "names are cut before the screen objects exist";
    EXPECT_EQ(bag->root, root("bag"));
    EXPECT_EQ(root("bag")->getParent(), mgr()->getUILayer());
    EXPECT_EQ(mgr()->getUILayer()->getName(), "UILayer");
    EXPECT_EQ(mgr()->getUILayer()->getParent(), scene.get());
    EXPECT_EQ(bag->getUIName(), "bag");
    EXPECT_EQ(bag->shows, 1);
    EXPECT_TRUE(mgr()->isShow("bag"));

    // Taken before the repeated show, because a show that was not ignored could also raise the
    // screen.
    const int z = root("bag")->getLocalZOrder();
    post("game.ui.show", "bag");
    EXPECT_EQ(bag->shows, 1) << "a visible screen is not shown again";
    EXPECT_EQ(root("bag")->getLocalZOrder(), z);
}

TEST_F(ScreenManager, LoadAndNoActionNotificationsLeaveScreensHiddenOrBare) {
    plain({"load_me", "quiet", "bare"});
    startManager();
    post("game.ui.load", "load_me");
    ASSERT_NE(root("load_me"), nullptr);
    EXPECT_FALSE(root("load_me")->isVisible());
    EXPECT_EQ(probeOf("load_me")->inits, 1);
    EXPECT_EQ(probeOf("load_me")->shows, 0);

    // The two hide requests differ on an unloaded screen: the ordinary one ignores it, the
    // no-action one loads it first. Neither calls onHide here.
    post("game.ui.hide", "quiet");
    EXPECT_EQ(root("quiet"), nullptr) << "hide loads nothing";
    post("game.ui.hide.no.action", "quiet");
    ASSERT_NE(root("quiet"), nullptr) << "the no-action hide loads it, hidden";
    EXPECT_FALSE(root("quiet")->isVisible());
    EXPECT_EQ(probeOf("quiet")->hides, 0);

    post("game.ui.show.no.action", "bare");
    EXPECT_TRUE(root("bare")->isVisible());
    EXPECT_EQ(probeOf("bare")->shows, 0) << "no hooks";
    post("game.ui.hide.no.action", "bare");
    EXPECT_FALSE(root("bare")->isVisible());
    EXPECT_EQ(probeOf("bare")->hides, 0);
}

TEST_F(ScreenManager, HideInProgressHoldsBackHideAndShow) {
    animated({"bag"});
    startManager();
    mgr()->show("bag");
    // Lets "show" finish, so that the frames counted below belong to "hide" alone.
    run(0.5f);
    ProbeScreen* bag = probeOf("bag");

    post("game.ui.hide", "bag");
    EXPECT_EQ(bag->hides, 1);
    post("game.ui.hide", "bag");
    EXPECT_EQ(bag->hides, 2) << "on the animation's first frame a hide goes through again";
    // "hide" covers frames 10 to 20, and this step goes from 10 to 11, the first frame on which
    // requests are held back.
    frame();
    post("game.ui.hide", "bag");
    post("game.ui.show", "bag");
    EXPECT_EQ(bag->hides, 2) << "past the first frame it is held back";
    EXPECT_EQ(bag->shows, 1) << "and so is a show";
    // Seven more steps lead from 11 to 18. Requests are held back from 11 to 18 and go through on
    // 10, 19 and 20.
    for (int i = 0; i < 7; ++i) frame(); // frame 18: the last frame still held back
    EXPECT_TRUE(mgr()->isPolling(*mgr()->findLoaded("bag")));
    frame(); // 19: one of the last two frames
    EXPECT_FALSE(mgr()->isPolling(*mgr()->findLoaded("bag")));
    run(0.2f);
    // A held-back show is dropped and not kept for later, so a caller that still wants the screen
    // has to ask again.
    EXPECT_FALSE(mgr()->isShow("bag")) << "the held-back show left it hidden";
}

TEST_F(ScreenManager, SwitchTogglesAndHideAllKeepsOne) {
    plain({"main", "bag", "shop", "chat"});
    startManager();
    post("game.ui.switch", "bag");
    EXPECT_TRUE(mgr()->isShow("bag")) << "unloaded: loaded and shown";
    post("game.ui.switch", "bag");
    EXPECT_FALSE(mgr()->isShow("bag"));
    post("game.ui.switch", "bag");
    EXPECT_TRUE(mgr()->isShow("bag"));

    for (const char* n : {"main", "shop", "chat"}) mgr()->show(n);
    post("game.ui.hide.all", "main");
    EXPECT_TRUE(mgr()->isShow("main"));
    for (const char* n : {"bag", "shop", "chat"}) EXPECT_FALSE(mgr()->isShow(n)) << n;
    // With a null payload no screen is spared, so "main" goes as well.
    postNotification("game.ui.hide.all", nullptr);
    EXPECT_FALSE(mgr()->isShow("main"));
}

TEST_F(ScreenManager, RaisingPutsAScreenOneAboveEveryOtherLayout) {
    struct Case {
        std::vector<int> others;
        int own;
        int expected;
    };
    // The screen goes to one above the highest other layout, but never below 0, and is not
    // lowered. Others at 3 and 7 raise 0 to 8. Others at -4 and -2 would give -1, so -6 becomes 0.
    const Case cases[] = {
        {{3, 7}, 0, 8},
        {{3, 7}, 9, 9},
        {{-4, -2}, -6, 0},
        {{-4, -2}, 2, 2},
    };
    plain({"a", "b", "target"});
    startManager();
    for (const Case& c : cases) {
        // The target is still visible from the case before, and showing a visible screen does
        // nothing, so it has to be hidden before it can be raised again.
        mgr()->hideAllUI("");
        // The order is set by hand after loading and just before the show, so nothing but that
        // show can change it.
        mgr()->findUIByName("a", true)->setLocalZOrder(c.others[0]);
        mgr()->findUIByName("b", true)->setLocalZOrder(c.others[1]);
        mgr()->findUIByName("target", true)->setLocalZOrder(c.own);
        mgr()->show("target");
        EXPECT_EQ(root("target")->getLocalZOrder(), c.expected) << "own " << c.own;
    }
}

TEST_F(ScreenManager, TheGuidesTipBoxStaysAboveTheRaisedScreen) {
    plain({"lead_tipbox", "bag", "shop", "connect_fail_notice"});
    startManager();
    // Set before the first show, because the tip box is lifted while another screen is being
    // raised.
    services.guideRunning = true;
    mgr()->show("lead_tipbox");
    mgr()->show("bag");
    mgr()->show("shop");
    EXPECT_EQ(root("lead_tipbox")->getLocalZOrder(), root("shop")->getLocalZOrder() + 1);
    EXPECT_LT(root("bag")->getLocalZOrder(), root("lead_tipbox")->getLocalZOrder());

    mgr()->show("connect_fail_notice");
    // Read after the notice is shown. From then on raising "bag" must leave the tip box where it
    // is, although the guide is still running.
    const int tip = root("lead_tipbox")->getLocalZOrder();
    mgr()->hide("bag");
    mgr()->show("bag");
    EXPECT_EQ(root("lead_tipbox")->getLocalZOrder(), tip) << "not moved over the failure notice";

    services.guideRunning = false;
    // The notice is hidden again, so the stopped guide is the only reason left for the tip box to
    // stay below.
    mgr()->hide("connect_fail_notice");
    mgr()->hide("shop");
    mgr()->show("shop");
    EXPECT_LT(root("lead_tipbox")->getLocalZOrder(), root("shop")->getLocalZOrder()) << "only while the guide runs";
}

TEST_F(ScreenManager, MissingLayoutsAndMissingFactories) {
    probe("ghost");
    startManager();
    // The screen is requested by direct calls and by a load notification, neither of which is
    // recorded, so any entry in posted would come from the manager or a screen.
    watch("game.ui.show");
    watch("game.ui.hide");
    mgr()->show("ghost");
    post("game.ui.load", "ghost");
    mgr()->showNoAction("ghost");
    EXPECT_EQ(root("ghost"), nullptr);
    EXPECT_FALSE(mgr()->isShow("ghost"));
    EXPECT_TRUE(posted.empty()) << "nothing is posted";
    EXPECT_TRUE(probes["ghost"].empty()) << "no screen object without a layout";
    layout("ghost", layoutJson(""));
    // The earlier failure is not remembered: once the layout exists, the same call loads and shows
    // the screen.
    mgr()->show("ghost");
    EXPECT_TRUE(mgr()->isShow("ghost")) << "the next request tries the file again";

    // A layout without a factory is loaded and kept hidden; only the no-action show shows it.
    layout("nobody", layoutJson(""));
    // With no screen object there is nothing to run the ordinary show, so the layout stays loaded
    // but hidden. The no-action show works on the root itself and needs no object.
    mgr()->show("nobody");
    ASSERT_NE(root("nobody"), nullptr);
    EXPECT_FALSE(root("nobody")->isVisible());
    mgr()->showNoAction("nobody");
    EXPECT_TRUE(root("nobody")->isVisible());
}

TEST_F(ScreenManager, ScreenNamesAreWordsOfAnyLengthAndNeverPaths) {
    // Both files exist, so "../secret" and "sub/inner" must be turned down for the form of the
    // name and not because a file is missing.
    tree.addPlain("secret.csb", layoutJson(""));
    tree.addPlain("data/sub/inner.csb", layoutJson(""));
    startManager();
    for (const char* bad : {"../secret", "sub/inner", ".hidden", "", "a b"}) {
        EXPECT_EQ(mgr()->getUIFilePath(bad), "") << bad;
        mgr()->show(bad);
        EXPECT_EQ(mgr()->findUIByName(bad, false), nullptr) << bad;
    }
    // Stored under a hashed name, as the pack keeps every file, a name may be long.
    const std::string longName(300, 'x');
    tree.addShipped(longName + ".csb", layoutJson(""));
    // The tables are written after the long name is added, and the file utilities are created anew
    // after that, so the lookup can find the new entry.
    tree.writeTables();
    VxFileUtils::create();
    EXPECT_NE(mgr()->getUIFilePath(longName), "") << "no fixed-size buffer cuts a long name";
    EXPECT_NE(mgr()->findUIByName(longName, true), nullptr);
}

TEST_F(ScreenManager, ScreenObjectOperationsNeverLoad) {
    plain({"bag", "chat"});
    startManager();
    int called = 0;
    // These three calls meet a screen that has a layout and a factory but is not loaded. They must
    // do nothing: loading it here would create screens as a side effect.
    mgr()->fireUIBaseEvent("bag", "x", nullptr);
    mgr()->doUIBaseFunction("bag", [&](VxUIBase*) { return ++called, true; });
    mgr()->playAnimation("bag", "show");
    EXPECT_FALSE(mgr()->isShow("bag"));
    EXPECT_EQ(root("bag"), nullptr);
    EXPECT_EQ(called, 0);

    mgr()->show("bag");
    // Loaded but not shown, so the exit notification below is tested on a hidden screen too.
    mgr()->findUIByName("chat", true);
    mgr()->doUIBaseFunction("bag", [&](VxUIBase* s) { return ++called, s != nullptr; });
    EXPECT_EQ(called, 1);
    post("game.ui.exit", "");
    EXPECT_EQ(probeOf("bag")->exits, 1);
    EXPECT_EQ(probeOf("chat")->exits, 1) << "every loaded screen hears exit, shown or not";
}

TEST_F(ScreenManager, TwoFactoriesUnderOneNameShareTheLayout) {
    layout("bag", layoutJson("", showHideTimeline()));
    // Registering twice under one name adds a second factory and does not replace the first, so
    // one load makes two screen objects.
    probe("bag");
    probe("bag");
    startManager();
    mgr()->show("bag");
    ASSERT_EQ(probes["bag"].size(), 2u);
    EXPECT_EQ(probes["bag"][0]->getUINode(), probes["bag"][1]->getUINode());
    // Both objects receive the same root and the same timeline, so whatever one does to them the
    // other sees. The hooks still run once for each object.
    EXPECT_EQ(probes["bag"][0]->getUIAction(), probes["bag"][1]->getUIAction());
    EXPECT_EQ(probes["bag"][0]->shows, 1);
    EXPECT_EQ(probes["bag"][1]->shows, 1);
    run(0.3f);
    // If the second object's show restarted the timeline later or queued another run, it could
    // still be playing after 0.3 seconds, well past the 10 frames.
    EXPECT_FALSE(probes["bag"][0]->getUIAction()->isPlaying()) << "one timeline, run once";
}
