// The screen base's lifecycle: attach and fit, show and hide with the layout's animations, the
// touch shield, raising among siblings, and the guide-refresh observer's life.

#include "UIFixture.h"

#include "base/Director.h"
#include "ui/Button.h"
#include "ui/Layout.h"

using namespace uitest;
using e2d::Node;
using e2d::Vec2;

namespace {

// The position is the centre of a 1334 by 750 window, so a tap at (667, 375) hits the button
// unless something above it takes the touch.
const std::string kButton =
    R"({"kind": "Button", "name": "btn_ok", "size": [200, 80], "position": [667, 375]})";

// The tests reach a screen from two sides: through its probe, which counts the hook calls, and
// through its root node, which shows what is really visible. A probe exists only once the manager
// has loaded the layout.
class ScreenLifecycle : public UIFixture {
protected:
    // "bag" with show/hide animations and a button in the middle of the window.
    ProbeScreen* animatedBag() {
        // The timeline has "show" on frames 0 to 10, "hide" on 10 to 20 and the added "sceneani"
        // on 30 to 40. The added text starts with a comma because it continues the list of
        // animations.
        layout("bag", layoutJson(kButton, showHideTimeline(
                                              R"(, {"name": "sceneani", "start": 30, "end": 40})")));
        probe("bag");
        startManager();
        // Loads the screen without showing it. The probe is created by this load, so probeOf()
        // must come after it.
        mgr()->findUIByName("bag", true);
        return probeOf("bag");
    }
    // Never loads, so it gives null for a screen that has not been loaded yet.
    Node* root(const std::string& name) { return mgr()->findUIByName(name, false); }
    // The screen must be loaded, as its root is used unchecked. The result is null when the layout
    // has no shield.
    e2d::ui::Widget* shield(const std::string& name) {
        return dynamic_cast<e2d::ui::Widget*>(root(name)->getChildByName(VxUIBase::kShield));
    }
};

} // namespace

TEST_F(ScreenLifecycle, ShowPlaysShowThenSceneaniAndHidePlaysHideBeforeTheRootGoes) {
    ProbeScreen* bag = animatedBag();
    ASSERT_NE(bag, nullptr);
    EXPECT_EQ(bag->inits, 1);
    EXPECT_FALSE(root("bag")->isVisible()) << "a loaded layout starts hidden";
    // Watching starts before the show, so the hide request that the show itself sends for the
    // tooltip is recorded.
    watch("game.ui.hide");

    post("game.ui.show", "bag");
    EXPECT_TRUE(root("bag")->isVisible());
    EXPECT_EQ(bag->shows, 1) << "onShow runs at once, before the animation ends";
    e2d::ActionTimeline* timeline = bag->getUIAction();
    ASSERT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getEndFrame(), 10);
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].second, "tips") << "an open tooltip is closed";

    // 0.2 seconds is about 12 frames, enough to pass the 10 frames of "show" but not the 10 of
    // "sceneani" after it.
    run(0.2f); // "show" ends (10 frames at 60 a second) and "sceneani" begins
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getStartFrame(), 30) << "sceneani follows show";
    run(0.3f);
    EXPECT_FALSE(timeline->isPlaying()) << "sceneani plays once";

    post("game.ui.hide", "bag");
    EXPECT_EQ(bag->hides, 1);
    EXPECT_TRUE(root("bag")->isVisible()) << "the root stays during the hide animation";
    EXPECT_TRUE(mgr()->isShow("bag"));
    // "hide" begins at frame 10, where "show" ended.
    EXPECT_EQ(timeline->getStartFrame(), 10);
    frames(2);
    // The root is still visible here, so UIisVisible() does not simply report the root's flag: it
    // also takes the running hide into account.
    EXPECT_FALSE(bag->UIisVisible()) << "in the middle of hide the screen no longer counts as shown";
    run(0.3f);
    EXPECT_FALSE(root("bag")->isVisible());
    EXPECT_FALSE(mgr()->isShow("bag"));
}

TEST_F(ScreenLifecycle, ShieldSwallowsTouchesWhileTheGuideRunsAndAnAnimationPlays) {
    ProbeScreen* bag = animatedBag();
    int presses = 0;
    auto* button = dynamic_cast<e2d::ui::Button*>(bag->getNodeByName("btn_ok"));
    ASSERT_NE(button, nullptr);
    button->addClickEventListener([&](e2d::ui::Widget*) { ++presses; });
    ASSERT_NE(shield("bag"), nullptr);
    EXPECT_FALSE(shield("bag")->isVisible());
    // Starting at 0 means that children with a negative z-order cannot pull the expected value
    // below 1.
    int highest = 0;
    for (const auto& c : root("bag")->getChildren())
        if (c.get() != shield("bag")) highest = std::max(highest, c->getLocalZOrder());
    EXPECT_EQ(shield("bag")->getLocalZOrder(), highest + 1) << "the shield lies above every child";

    // Without the guide the shield stays down during "show".
    post("game.ui.show", "bag");
    // One frame keeps the tap inside the 10 frames of "show", the only time a shield could be in
    // the way.
    frames(1);
    tap(Vec2(667, 375));
    EXPECT_EQ(presses, 1);
    // "show" and "sceneani" together take 20 frames, about a third of a second. The hide that
    // follows must also finish, as a show during a hide is held back.
    run(0.6f);
    post("game.ui.hide", "bag");
    run(0.5f);

    // With the guide running it is up during "show" and down after.
    services.guideRunning = true;
    // The guide flag is set before the show, because the shield is raised while the show is being
    // handled.
    post("game.ui.show", "bag");
    EXPECT_TRUE(shield("bag")->isVisible());
    tap(Vec2(667, 375));
    EXPECT_EQ(presses, 1) << "the shield swallowed the tap";
    // After about 12 frames "show" is over and "sceneani" is still playing, yet the shield is
    // already down: it covers "show" alone.
    run(0.2f);
    EXPECT_FALSE(shield("bag")->isVisible());
    tap(Vec2(667, 375));
    EXPECT_EQ(presses, 2);
}

TEST_F(ScreenLifecycle, SetTouchEnableNeedsTheGuideOrForceAndNeedsAShield) {
    ProbeScreen* bag = animatedBag();
    // The first argument says whether the screen takes touches, so false raises the shield and
    // true lowers it. The second forces the request when no guide is running.
    bag->SetTouchEnable(false, false);
    EXPECT_FALSE(shield("bag")->isVisible()) << "without the guide a plain request is ignored";
    bag->SetTouchEnable(false, true);
    EXPECT_TRUE(shield("bag")->isVisible());
    EXPECT_TRUE(shield("bag")->isEnabled());
    bag->SetTouchEnable(true, false);
    EXPECT_FALSE(shield("bag")->isVisible()) << "enabling always goes ahead";
    EXPECT_FALSE(shield("bag")->isEnabled());

    // A layout without animations gets no shield, and the calls change nothing.
    layout("plain", layoutJson(kButton));
    probe("plain");
    mgr()->findUIByName("plain", true);
    EXPECT_EQ(root("plain")->getChildByName(VxUIBase::kShield), nullptr);
    // The count would reveal a shield made on demand, and the loop below a child that was hidden
    // by mistake.
    const size_t children = root("plain")->getChildrenCount();
    probeOf("plain")->SetTouchEnable(false, true);
    EXPECT_EQ(root("plain")->getChildrenCount(), children);
    for (const auto& c : root("plain")->getChildren()) EXPECT_TRUE(c->isVisible());
}

TEST_F(ScreenLifecycle, FittingCentresTheRootAndLaysTheBackdropOverTheWindow) {
    // The expected offset is half of the root's height minus the window's. With 900 and 750 that
    // is 75: the centred root starts 75 below the window, and the offset brings the backdrop back
    // up to the window's edge.
    struct Case {
        float rootHeight;
        float windowHeight;
        float backdropY;
    };
    const Case cases[] = {
        {900, 750, 75},   // taller layout: the backdrop sits above the root's bottom
        {750, 750, 0},    // as tall as the window
        {600, 750, -75},  // shorter: below it
    };
    startManager();
    int n = 0;
    for (const Case& c : cases) {
        director->setWinSize(e2d::Size(1334, c.windowHeight));
        // A new name for each case forces a fresh load under the new window size instead of
        // finding the screen of the case before.
        const std::string name = "fit" + std::to_string(n++);
        layout(name, layoutJson(""));
        probe(name);
        Node* r = mgr()->findUIByName(name, true);
        ASSERT_NE(r, nullptr);
        // The root is resized after loading, so the fit done at load time no longer holds and
        // initResolutionSize() has to work it out again.
        r->setContentSize(e2d::Size(1334, c.rootHeight));
        probeOf(name)->initResolutionSize();
        EXPECT_EQ(r->getAnchorPoint(), Vec2(0.5f, 0.5f));
        EXPECT_EQ(r->getPosition(), Vec2(667, c.windowHeight / 2));
        Node* backdrop = r->getChildByName(VxUIBase::kBackdrop);
        EXPECT_FLOAT_EQ(backdrop->getPositionY(), c.backdropY) << name;
        EXPECT_EQ(backdrop->getContentSize(), e2d::Size(1334, c.windowHeight));
        // In window coordinates the backdrop covers the window exactly.
        const e2d::Rect box = backdrop->getWorldBoundingBox();
        // World coordinates include the UI layer's own position, so it is subtracted to measure
        // from the window's edge.
        EXPECT_NEAR(box.getMinY() - mgr()->getUILayer()->getPositionY(), 0, 1e-3) << name;
        EXPECT_NEAR(box.size.height, c.windowHeight, 1e-3) << name;
        EXPECT_FALSE(probeOf(name)->needsAdapt());
    }
}

TEST_F(ScreenLifecycle, ShowWithoutALayoutAsksTheManagerAndTipsNeverClosesItself) {
    watch("game.ui.show");
    watch("game.ui.hide");
    // Was never given a layout. show() then only posts the request to the manager and returns
    // before onShow.
    ProbeScreen detached;
    detached.show();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].first, "game.ui.show");
    EXPECT_EQ(detached.shows, 0) << "nothing else happens";

    layout("tips", layoutJson(""));
    layout("bag", layoutJson(""));
    probe("tips");
    probe("bag");
    startManager();
    posted.clear();
    post("game.ui.show", "tips");
    post("game.ui.hide", "tips");
    EXPECT_EQ(postsOf("game.ui.hide"), 1) << "only the test's own hide: tips closes no tooltip";
    posted.clear();
    post("game.ui.show", "bag");
    post("game.ui.hide", "bag");
    int tipsHides = 0;
    // The watch also records the test's own show and hide of "bag", so only hide requests that
    // name "tips" are counted.
    for (const auto& p : posted) tipsHides += p.first == "game.ui.hide" && p.second == "tips";
    EXPECT_EQ(tipsHides, 2) << "every other screen closes it on show and on hide";
}

TEST_F(ScreenLifecycle, HideWithACallbackRunsItOnceTheRootIsGone) {
    ProbeScreen* bag = animatedBag();
    layout("plain", layoutJson(kButton));
    probe("plain");
    mgr()->show("bag");
    mgr()->show("plain");
    run(0.6f);

    bool plainHidden = false;
    // The callback itself reads the root's visibility, which proves the order: the root is hidden
    // first and the callback runs second.
    mgr()->hide("plain", [&] { plainHidden = !mgr()->findUIByName("plain", false)->isVisible(); });
    EXPECT_TRUE(plainHidden) << "without a hide animation the callback runs at once";

    int calls = 0;
    // Calls the screen directly instead of going through the manager. The callback must wait for
    // the 10-frame animation, then run exactly once.
    bag->hide([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    run(0.3f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(root("bag")->isVisible());
    EXPECT_FALSE(shield("bag")->isVisible());
}

TEST_F(ScreenLifecycle, SetFrontTopRaisesANodeOneAboveItsSiblings) {
    // The node goes to one above its highest sibling unless it is already higher: siblings at 3
    // and 7 raise 0 to 8, while 9 stays. Without siblings its own value is kept.
    struct Case {
        int own;
        std::vector<int> siblings;
        int expected;
    };
    const Case cases[] = {
        {-5, {-3, -1}, 0},  // all siblings below 0: raised to 0
        {0, {3, 7}, 8},
        {9, {3, 7}, 9},     // already above: kept
        {2, {}, 2},         // alone
    };
    // Needs no layout or manager, since setFrontTop() works only on the node it is given and that
    // node's siblings.
    VxUIBase base;
    for (const Case& c : cases) {
        auto parent = Node::create();
        auto node = Node::create();
        parent->addChild(node, c.own);
        for (int z : c.siblings) parent->addChild(Node::create(), z);
        base.setFrontTop(node.get());
        EXPECT_EQ(node->getLocalZOrder(), c.expected) << "own " << c.own;
    }
}

TEST_F(ScreenLifecycle, GuideRefreshObserverGoesWithTheScreenAndNeverPilesUp) {
    layout("bag", layoutJson(kButton, showHideTimeline()));
    int made = 0;
    // Screens the test does not keep: a call reaching a freed one would show under ASan.
    mgr()->registerModule("bag", [&] {
        ++made;
        return std::make_shared<VxUIBase>();
    });
    startManager();
    VxNotificationCenter* centre = VxNotificationCenter::getInstance();
    // Other screens may already be observing this name after the start, so the test compares with
    // this number and not with zero.
    const size_t before = centre->observerCount("game.ui.lead.base.refresh");

    mgr()->show("bag");
    EXPECT_EQ(centre->observerCount("game.ui.lead.base.refresh"), before + 1);
    // The same screen object attached again (its layout released, then shown again).
    mgr()->releaseUIInfoByName("bag");
    mgr()->show("bag");
    // The factory ran once, so the same object was attached twice. Its second registration has to
    // replace the first, or the screen would be called twice for each refresh.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(centre->observerCount("game.ui.lead.base.refresh"), before + 1) << "replaced, not added";

    mgr()->releaseAllUI();
    // Lets go of the released objects now, without waiting for a frame, so the count below is
    // taken after the screen is gone.
    mgr()->dropReleased();
    EXPECT_EQ(centre->observerCount("game.ui.lead.base.refresh"), before) << "deviate removed it";
    // Any observer left behind would be called here, or in the frames after, on an object that no
    // longer exists.
    postNotification("game.ui.lead.base.refresh");
    frames(10);
}
