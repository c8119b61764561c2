// Layout timelines on the manual clock: "show" played once with its intermediate and end
// values and the last-frame callback; loops; callbacks that chain animations and re-run the
// timeline; tracks that still find widgets whose names were cut; pausing, seeking, frame rate
// and speed; easing; frame events.

#include "LayoutFixture.h"

#include "base/ActionManager.h"

#include <gtest/gtest.h>

using namespace e2d;

namespace {

// "show" 0..30 moves, fades, grows, turns and tints Panel_1 and shows its button at 20;
// "hide" 30..40 fades it out again; "idle" 40..50 moves the root.
const char* const kScreen = R"({
  "root": {
    "kind": "Layer", "name": "Layer",
    "children": [
      {"kind": "Panel", "name": "Panel_1", "actionTag": 11, "children": [
        {"kind": "Button", "name": "btn_close!!"}
      ]}
    ]
  },
  "timeline": {
    "animations": [
      {"name": "show", "start": 0, "end": 30},
      {"name": "hide", "start": 30, "end": 40},
      {"name": "idle", "start": 40, "end": 50}
    ],
    "tracks": [
      {"node": "Panel_1", "property": "position",
       "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [300, 150]}]},
      {"actionTag": 11, "property": "opacity",
       "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 255}, {"frame": 40, "value": 0}]},
      {"node": "Panel_1", "property": "scale",
       "keys": [{"frame": 0, "value": 0.5}, {"frame": 30, "value": [1.5, 2.5]}]},
      {"node": "Panel_1", "property": "rotation",
       "keys": [{"frame": 0, "value": 0}, {"frame": 30, "value": 90}]},
      {"node": "Panel_1", "property": "color",
       "keys": [{"frame": 0, "value": "#000000"}, {"frame": 30, "value": [255, 128, 64]}]},
      {"node": "Panel_1/btn_close!!", "property": "visible",
       "keys": [{"frame": 0, "value": false}, {"frame": 20, "value": true}]},
      {"node": "", "property": "position",
       "keys": [{"frame": 40, "value": [0, 0]}, {"frame": 50, "value": [100, 0]}]}
    ]
  }
})";

// One timeline frame at the default rate of 60, so `frames(n, kFrame)` moves a play at speed 1 on
// by n timeline frames.
constexpr float kFrame = 1.f / 60.f;

// Loads `kScreen` twice, once as a node tree and once as a timeline. The two are not joined until
// a test calls `runAction` on the root, and nothing moves until it calls `play`.
class ActionTimelineTest : public layouttest::LayoutFixture {
protected:
    void SetUp() override {
        // The base set-up comes first: it installs the log sink, so what the engine logs while
        // loading below is captured.
        LayoutFixture::SetUp();
        root = loader.createNodeFromString(kScreen, "screen.csb");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `root` and
        // `timeline` without checking them again.
        ASSERT_TRUE(root) << loader.getLastError();
        timeline = loader.createTimelineFromString(kScreen, "screen.csb");
        ASSERT_TRUE(timeline) << loader.getLastError();
        scene->addChild(root);
        panel = root->getChildByName("Panel_1");
        button = panel->getChildByName("btn_close!!");
    }

    NodePtr root;
    ActionTimelinePtr timeline;
    // Plain pointers into the tree under `root`, which owns the nodes; they hold only as long as
    // the panel and the button stay in that tree.
    Node* panel = nullptr;
    Node* button = nullptr;
};

} // namespace

TEST_F(ActionTimelineTest, ShowPlaysOnceWithIntermediateAndEndValuesAndCallsBackAtTheLastFrame) {
    // `kScreen` gives no frameRate, so this is the default. The duration of 50 covers the whole
    // timeline up to the end of "idle", not one animation.
    EXPECT_EQ(timeline->getFrameRate(), 60.f);
    EXPECT_EQ(timeline->getDuration(), 50);
    AnimationInfo show = timeline->getAnimationInfo("show");
    EXPECT_EQ(show.startIndex, 0);
    EXPECT_EQ(show.endIndex, 30);
    EXPECT_FALSE(timeline->isAnimationInfoExists("sceneani"));

    root->runAction(timeline);
    int calls = 0;
    // The starting values are the opposite of what is expected later, so a callback that never ran
    // could not pass the checks.
    bool playingInCallback = true;
    int frameInCallback = -1;
    timeline->setLastFrameCallFunc([&] {
        ++calls;
        playingInCallback = timeline->isPlaying();
        frameInCallback = timeline->getCurrentFrame();
    });
    ASSERT_TRUE(timeline->play("show", false));
    // The first frame shows at once.
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(panel->getOpacity(), 0);
    EXPECT_EQ(panel->getScaleX(), 0.5f);
    EXPECT_FALSE(button->isVisible());

    // Frame 15 is halfway to the keys at 30: x is 300 * 0.5 = 150, scale x is 0.5 + 1.0 * 0.5 =
    // 1.0 and scale y is 0.5 + 2.0 * 0.5 = 1.5, as the single number 0.5 in the first key stands
    // for both axes. Opacity and red come to 127.5 and are rounded to 128.
    frames(15, kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);
    EXPECT_NEAR(panel->getPositionX(), 150.f, 1e-3);
    EXPECT_NEAR(panel->getPositionY(), 75.f, 1e-3);
    EXPECT_EQ(panel->getOpacity(), 128);
    EXPECT_NEAR(panel->getScaleX(), 1.0f, 1e-5);
    EXPECT_NEAR(panel->getScaleY(), 1.5f, 1e-5);
    EXPECT_NEAR(panel->getRotation(), 45.f, 1e-3);
    EXPECT_EQ(panel->getColor(), Color3B(128, 64, 32));
    EXPECT_FALSE(button->isVisible()) << "visibility steps, it is not blended";

    frames(5, kFrame);
    EXPECT_TRUE(button->isVisible());
    // One frame short of the end: the callback must not come early, and the play still counts as
    // running.
    frames(9, kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 29);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(calls, 0);

    frames(1, kFrame);
    EXPECT_EQ(calls, 1);
    // The play is already stopped, with its head on frame 30, when the callback runs. That order
    // lets a callback start a new play without the old one stopping it afterwards.
    EXPECT_FALSE(playingInCallback);
    EXPECT_EQ(frameInCallback, 30);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(panel->getPosition(), Vec2(300, 150));
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(panel->getScaleX(), 1.5f);
    EXPECT_EQ(panel->getScaleY(), 2.5f);
    EXPECT_EQ(panel->getRotation(), 90.f);
    EXPECT_EQ(panel->getColor(), Color3B(255, 128, 64));

    // Played once: it stays on the last frame and does not run into "hide".
    frames(30, kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timeline->getCurrentFrame(), 30);
    // Opacity is the value to watch here, since its track goes on to a key of 0 at frame 40: a
    // head that ran past 30 would lower it.
    EXPECT_EQ(panel->getOpacity(), 255);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActionsInTarget(root.get()), 1u)
        << "the timeline stays on the root to be played again";

    // Played again, it starts over.
    int again = 0;
    timeline->setLastFrameCallFunc([&] { ++again; });
    ASSERT_TRUE(timeline->play("show", false));
    // `play` alone takes the head back from 30 to 0 and applies that frame; no second `runAction`
    // is needed.
    EXPECT_EQ(panel->getOpacity(), 0);
    frames(30, kFrame);
    EXPECT_EQ(again, 1);
}

TEST_F(ActionTimelineTest, LoopWrapsToItsStartAndCallsBackEveryPass) {
    root->runAction(timeline);
    int calls = 0;
    timeline->setLastFrameCallFunc([&] { ++calls; });
    ASSERT_TRUE(timeline->play("idle", true));
    EXPECT_TRUE(timeline->isLooping());

    frames(5, kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 45);
    EXPECT_NEAR(root->getPositionX(), 50.f, 1e-3);
    // 45 + 5 reaches the end at 50, which wraps at once to 40. The root is therefore back at x 0
    // after this step and not at 100, and the callback has run although the play goes on.
    frames(5, kFrame);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    EXPECT_NEAR(root->getPositionX(), 0.f, 1e-3);
    frames(3, kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 43);
    EXPECT_NEAR(root->getPositionX(), 30.f, 1e-3);

    // A long frame carries the rest of the step past the wrap.
    director->advance(14 * kFrame); // 43 + 14 = 57 -> 47 after one pass
    // The step crosses the end once, so it adds one call. At frame 47 the root is 7/10 of the way
    // to 100, which gives 70.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(timeline->getCurrentFrame(), 47);
    EXPECT_NEAR(root->getPositionX(), 70.f, 1e-3);
}

TEST_F(ActionTimelineTest, CallbackMayChainAnimationsAndRerunTheTimeline) {
    // As a screen does: at the end of "show", clear the callback, stop the root's actions,
    // play "idle" in a loop and run the timeline on the root again.
    root->runAction(timeline);
    int shows = 0;
    // The callback clears itself and then goes on using its captures, so the timeline has to keep
    // the function alive until the call returns. It also takes the timeline off the root and puts
    // it back while the step that called it is still under way.
    timeline->setLastFrameCallFunc([&] {
        ++shows;
        timeline->clearLastFrameCallFunc();
        timeline->play("idle", true);
        root->stopAllActions();
        root->runAction(timeline);
    });
    timeline->play("show", false);
    frames(30, kFrame);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(timeline->isPlaying()) << "the step that called back does not stop the new play";
    // The new play stands on its own first frame: the step that ended "show" does not move it any
    // further.
    EXPECT_EQ(timeline->getCurrentFrame(), 40);
    EXPECT_EQ(panel->getPosition(), Vec2(300, 150)) << "the end of show was applied";
    frames(5, kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 45);
    EXPECT_NEAR(root->getPositionX(), 50.f, 1e-3);
    EXPECT_EQ(shows, 1);
}

TEST_F(ActionTimelineTest, CallbackMayRemoveItsLayoutCopyWithCleanUp) {
    // A short-lived copy (a toast, an effect) removes itself when its animation ends; only the
    // scene owns it.
    NodePtr copy = loader.createNodeFromString(kScreen, "screen.csb");
    ActionTimelinePtr copyTimeline = loader.createTimelineFromString(kScreen, "screen.csb");
    ASSERT_TRUE(copy && copyTimeline);
    Node* raw = copy.get();
    // Watches the node without owning it, so the test can tell when it is destroyed.
    std::weak_ptr<Node> alive = copy;
    scene->addChild(copy);
    // Leaves the scene as the owner. `copyTimeline` is still held here, so the timeline outlives
    // its node.
    copy.reset();
    // Captures the plain pointer on purpose: a `NodePtr` kept in the callback would be held by
    // `copyTimeline`, and the copy would never expire.
    copyTimeline->setLastFrameCallFunc([raw] {
        raw->stopAllActions();
        // This has to be the last use of `raw`, as leaving the scene gives up the copy's owner.
        raw->removeFromParent(true);
    });
    // Here `play` comes before `runAction`, the other way round from the tests above; both orders
    // work. "hide" runs from 30 to 40, hence the ten frames below.
    copyTimeline->play("hide", false);
    raw->runAction(copyTimeline);
    frames(10, kFrame);
    EXPECT_TRUE(alive.expired());
    EXPECT_EQ(scene->getChildrenCount(), 1u) << "only the fixture's own layout is left";
    // Steps on after the copy is gone, so that the director is also exercised without the removed
    // node.
    frames(2, kFrame);
}

TEST_F(ActionTimelineTest, TracksFindWidgetsAfterTheirNamesWereCut) {
    // The track still says "Panel_1/btn_close!!". If it lost the button, the visibility would stay
    // the same, and one of the two checks below would fail.
    button->setName("btn_close");
    root->runAction(timeline);
    timeline->play("show", false);
    EXPECT_FALSE(button->isVisible());
    frames(20, kFrame);
    EXPECT_TRUE(button->isVisible());
}

TEST_F(ActionTimelineTest, PauseResumeSeekFrameRateAndSpeed) {
    root->runAction(timeline);
    timeline->play("show", false);
    frames(10, kFrame);
    timeline->pause();
    EXPECT_FALSE(timeline->isPlaying());
    frames(10, kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 10);
    // Resuming goes on from frame 10; the time that passed during the pause is not made up.
    timeline->resume();
    frames(1, kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 11);

    // Seeking applies the frame's values at once, with no step of the director: opacity is 128
    // before any `frames` call.
    timeline->gotoFrameAndPause(15);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(panel->getOpacity(), 128);
    frames(5, kFrame);
    EXPECT_EQ(timeline->getCurrentFrame(), 15);

    // Double speed at the director's 30 frames a second: four timeline frames per frame.
    timeline->setTimeSpeed(2.f);
    timeline->gotoFrameAndPlay(0, 30, false);
    frames(3, 1.f / 30.f);
    EXPECT_EQ(timeline->getCurrentFrame(), 12);

    // A layout's own frame rate.
    auto slow = loader.createTimelineFromString(R"({"root": {"kind": "Node", "name": "n"},
        "timeline": {"frameRate": 30, "speed": 0.5,
                     "animations": [{"name": "a", "start": 0, "end": 100}]}})");
    ASSERT_TRUE(slow) << loader.getLastError();
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(slow);
    slow->play("a", false);
    // 20 steps of 1/30 s at 30 frames a second make 20 frames, and the layout's speed of 0.5
    // halves them to 10.
    frames(20, 1.f / 30.f);
    EXPECT_EQ(slow->getCurrentFrame(), 10);
}

TEST_F(ActionTimelineTest, EasingShapesTheWayBetweenKeys) {
    // Expected opacity halfway from 0 to 200: quadIn gives 0.5² = 0.25, so 50; quadOut gives 0.75,
    // so 150; cubicIn gives 0.125, so 25. "constant" holds the first key's value until the next
    // key.
    const std::pair<const char*, int> cases[] = {
        {"linear", 100}, {"constant", 0}, {"quadIn", 50}, {"quadOut", 150},
        {"cubicIn", 25}, {"sineInOut", 100},
    };
    for (const auto& [ease, expected] : cases) {
        SCOPED_TRACE(ease);
        // The ease is written on the first key and shapes the stretch from that key to the
        // following one.
        const std::string json = std::string(R"({"root": {"kind": "Node", "name": "n"},
            "timeline": {"animations": [{"name": "a", "start": 0, "end": 10}],
              "tracks": [{"node": "", "property": "opacity", "keys": [
                {"frame": 0, "value": 0, "ease": ")") + ease + R"("}, {"frame": 10, "value": 200}]}]}})";
        NodePtr n = loader.createNodeFromString(json);
        ActionTimelinePtr t = loader.createTimelineFromString(json);
        ASSERT_TRUE(n && t) << loader.getLastError();
        scene->addChild(n);
        n->runAction(t);
        t->play("a", false);
        frames(5, kFrame);
        EXPECT_EQ(n->getOpacity(), expected);
    }
}

TEST_F(ActionTimelineTest, FrameEventsFireOnceWhenThePlayHeadPassesThem) {
    // The events are listed out of frame order, 5 before 0, yet they must arrive in the order the
    // head meets them.
    const char* json = R"({"root": {"kind": "Node", "name": "n", "children": [{"kind": "Node", "name": "fx"}]},
        "timeline": {"animations": [{"name": "a", "start": 0, "end": 10}],
                     "events": [{"frame": 5, "name": "spark", "node": "fx"}, {"frame": 0, "name": "begin"}]}})";
    NodePtr n = loader.createNodeFromString(json);
    ActionTimelinePtr t = loader.createTimelineFromString(json);
    ASSERT_TRUE(n && t) << loader.getLastError();
    scene->addChild(n);
    n->runAction(t);
    std::vector<std::pair<std::string, Node*>> seen;
    // Set before `play`, so that the event on the start frame finds its callback.
    t->setFrameEventCallFunc([&](const TimelineFrameEvent& e, Node* node) { seen.emplace_back(e.name, node); });
    t->play("a", false);
    // Six steps of two frames would reach 12, past the end at 10, and still each event is seen
    // once.
    frames(6, 1.f / 30.f); // frames 2, 4, 6, ...: 5 is stepped over, not missed
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("begin"), n.get())) << "no node: the root";
    EXPECT_EQ(seen[1].first, "spark");
    EXPECT_EQ(seen[1].second, n->getChildByName("fx"));
}

// Screens animate list items, pages and scroll content by path: a track's path goes through a
// view into its content (the view's inner container is not a step of the path), by name or by
// action tag, and events name nodes inside views the same way.
TEST_F(ActionTimelineTest, TracksAndEventsReachInsideScrollListAndPageViews) {
    // The path "sv/btn" leaves out the "!!" that the button's name still has, the reverse of the
    // cut-name test. The same button is also tracked by tag 21, so both ways of naming it must
    // lead to one node.
    const char* json = R"({"root": {"kind": "Layer", "name": "Layer", "children": [
        {"kind": "ScrollView", "name": "sv", "size": [200, 100], "innerSize": [200, 400],
         "children": [{"kind": "Button", "name": "btn!!", "actionTag": 21}]},
        {"kind": "ListView", "name": "list", "size": [200, 100],
         "children": [{"kind": "Panel", "name": "item", "size": [200, 40]}]},
        {"kind": "PageView", "name": "pages", "size": [200, 100],
         "children": [{"kind": "Panel", "name": "page1", "children": [{"kind": "Text", "name": "label"}]}]}
      ]},
      "timeline": {"animations": [{"name": "a", "start": 0, "end": 10}],
        "tracks": [
          {"node": "sv/btn", "property": "position", "keys": [{"frame": 0, "value": [0, 0]}, {"frame": 10, "value": [50, 80]}]},
          {"actionTag": 21, "property": "rotation", "keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 30}]},
          {"node": "list/item", "property": "opacity", "keys": [{"frame": 0, "value": 255}, {"frame": 10, "value": 55}]},
          {"node": "pages/page1/label", "property": "scale", "keys": [{"frame": 0, "value": 1}, {"frame": 10, "value": 3}]}
        ],
        "events": [{"frame": 10, "name": "done", "node": "list/item"}]}})";
    NodePtr n = loader.createNodeFromString(json);
    ActionTimelinePtr t = loader.createTimelineFromString(json);
    ASSERT_TRUE(n && t) << loader.getLastError();
    scene->addChild(n);
    // The layout's tree seen through plain node pointers, as screens see it.
    Node* btn = n->getChildByName("sv")->getChildByName("btn!!");
    Node* item = n->getChildByName("list")->getChildByName("item");
    Node* page = n->getChildByName("pages")->getChildByName("page1");
    ASSERT_TRUE(btn && item && page);
    Node* label = page->getChildByName("label");
    ASSERT_TRUE(label);
    // Stays null if the event does not fire or its path finds no node, so the last check covers
    // both.
    Node* eventNode = nullptr;
    t->setFrameEventCallFunc([&](const TimelineFrameEvent&, Node* node) { eventNode = node; });
    n->runAction(t);
    t->play("a", false);
    // Ends exactly on frame 10, which holds the last keys and the event: an event on the final
    // frame has to fire too.
    frames(10, kFrame);
    EXPECT_FLOAT_EQ(btn->getPositionX(), 50.f);
    EXPECT_FLOAT_EQ(btn->getPositionY(), 80.f);
    EXPECT_FLOAT_EQ(btn->getRotation(), 30.f);
    EXPECT_EQ(item->getOpacity(), 55);
    EXPECT_FLOAT_EQ(label->getScale(), 3.f);
    EXPECT_EQ(eventNode, item);
}
