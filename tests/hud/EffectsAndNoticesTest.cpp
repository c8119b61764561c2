// The screen effects (listed and recorded requests, their end notification, closing by name,
// the press marks and the hit flash), the app post notice and the network touch block.

#include "HudFixture.h"

#include "hud/VxUIDropHpeff.h"
#include "hud/VxUINetWorkBlock.h"
#include "hud/VxUIShowAppPost.h"

#include "base/EventDispatcher.h"
#include "base/EventListener.h"
#include "ui/Text.h"

using namespace hudtest;

namespace {

// Sends the notifications that start effects, notices and touch blocks, and judges the result by
// the node tree, the recorded posts and the state of the listeners. Listed requests become
// children of the show_effects screen, a recorded request goes under the parent it names, and
// run() plays them to their end. The notices' fixture builds on this one and adds a listener of
// the scene, which shows whether a network block has paused the scene's touches.
class Effects : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
    }
    // The strings go by position: name, x, y, end notification, particle child, node notification.
    // Those at the end may be left out. The handler gets the address of this parameter, so the
    // list lives no longer than the post.
    void request(std::vector<std::string> list) { postNotification("game.ui.showeffects", &list); }
    std::vector<e2d::Node*> effects(const std::string& name) const {
        std::vector<e2d::Node*> out;
        const UINodeInfo* stage = mgr()->findLoaded("show_effects");
        // Before the stage screen is loaded there are no effects, which gives an empty list rather
        // than a failure.
        if (!stage || !stage->pUINode) return out;
        // Looks at direct children in their order, which is what lets a test match playing[0] to
        // its first request. The pointers are good until the effect ends.
        for (const auto& child : stage->pUINode->getChildren())
            if (child->getName() == name) out.push_back(child.get());
        return out;
    }
    // The press marks among the screens.
    size_t pressMarks() const {
        size_t n = 0;
        // The effect_press screen holds a node of the searched name itself, so its root is left
        // out of the count.
        const UINodeInfo* own = mgr()->findLoaded("effect_press");
        for (const auto& child : mgr()->getUILayer()->getChildren())
            n += (!own || child.get() != own->pUINode) && VxUIBase::_getNodeByName("dianji_eff", child.get()) != nullptr;
        return n;
    }
};

class Notices : public Effects {
protected:
    void SetUp() override {
        Effects::SetUp();
        // A listener of the running scene itself, as the game controller's touch handling is.
        sceneListener = e2d::EventListenerTouchOneByOne::create();
        // Returning false leaves the touch unclaimed, so this listener does not change how the
        // other listeners are served.
        sceneListener->onTouchBegan = [](e2d::Touch*, e2d::Event*) { return false; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(sceneListener, scene.get());
    }
    void TearDown() override {
        // Taken off while the director and the scene still stand, so before the base is torn down.
        director->getEventDispatcher()->removeEventListener(sceneListener.get());
        Effects::TearDown();
    }
    // The listener is paused together with its scene, so its state answers for the scene's other
    // listeners too.
    bool scenePaused() const { return sceneListener->isPaused(); }
    std::shared_ptr<e2d::EventListenerTouchOneByOne> sceneListener;
};

} // namespace

TEST_F(Effects, AListedEffectPlaysAtItsPlaceOrTheCentreAndPostsItsEndOnce) {
    watch("fx.done", false);
    request({"test_fx"});
    request({"test_fx", "100", ""});
    request({"test_fx", "100", "200", "fx.done"});
    auto playing = effects("test_fx");
    ASSERT_EQ(playing.size(), 3u) << "two requests of one name play two copies";
    // The centre is half of a 1334 x 750 window.
    EXPECT_EQ(playing[0]->getPosition(), e2d::Vec2(667, 375));
    // The x of 100 is dropped as well: without both numbers the whole position falls back to the
    // centre.
    EXPECT_EQ(playing[1]->getPosition(), e2d::Vec2(667, 375)) << "an empty y uses the centre";
    EXPECT_EQ(playing[2]->getPosition(), e2d::Vec2(100, 200));
    EXPECT_TRUE(shown("show_effects"));
    // The effect is still playing at 0.3 s and over by 0.8 s. The further second shows that the
    // end is not posted again.
    run(0.3f);
    EXPECT_EQ(postsOf("fx.done"), 0);
    run(0.5f);
    EXPECT_TRUE(effects("test_fx").empty());
    run(1.f);
    EXPECT_EQ(postsOf("fx.done"), 1);
}

TEST_F(Effects, ANamedParticleChildTheEffectLacksLeavesNothingAndNoEnd) {
    watch("fx.done", false);
    std::vector<e2d::Node*> handed;
    // The notification passes a pointer to the node pointer, hence the double indirection.
    addObserver("fx.node", [&](void* node) { handed.push_back(*static_cast<e2d::Node**>(node)); }, this);
    // The fifth string names a particle child. When the effect has none of that name, the new node
    // is dropped and its end notification with it.
    request({"test_fx", "10", "10", "fx.done", "no_such_emitter"});
    EXPECT_TRUE(effects("test_fx").empty());
    request({"test_fx", "10", "10", "", "particle_move", "fx.node"});
    EXPECT_EQ(effects("test_fx").size(), 1u);
    ASSERT_EQ(handed.size(), 1u) << "the node notification gets the new node";
    EXPECT_EQ(handed[0], effects("test_fx")[0]);
    // An unknown effect name is ignored, and the requests after it are not affected.
    request({"no_such_effect"});
    run(1.f);
    EXPECT_EQ(postsOf("fx.done"), 0);
}

TEST_F(Effects, ClosingByNameTakesTheFirstAndALoopingRecordStaysUntilItsParentGoes) {
    request({"test_fx"});
    request({"test_fx"});
    post("game.ui.effects.close.animation", "test_fx");
    EXPECT_EQ(effects("test_fx").size(), 1u);

    // A node of the scene, outside the stage screen, so effects() does not find what is loaded
    // under it.
    auto parent = e2d::Node::create();
    scene->addChild(parent);
    VxUIEffectInfo info;
    info.name = "test_fx";
    info.loop = true;
    info.scale = 1.5f;
    info.parent = parent.get();
    e2d::Node* loaded = nullptr;
    info.onEnd = [&](e2d::Node* node) { loaded = node; };
    postNotification("game.ui.showeffects.func", &info);
    // No frame has run since the post, so the callback fires when the effect is loaded and not
    // when its animation is over.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getParent(), parent.get());
    EXPECT_FLOAT_EQ(loaded->getScaleX(), 1.5f);
    // The same effect is gone within 0.8 s when it is requested by list, so two seconds are long
    // enough to show the loop.
    run(2.f);
    EXPECT_EQ(parent->getChildrenCount(), 1u) << "a looping effect stays";
    parent->removeFromParent();
}

TEST_F(Effects, EveryFingerThatTouchesDownGetsAPressMarkAndTheTouchGoesOn) {
    ASSERT_EQ(pressMarks(), 0u);
    int reached = 0;
    auto listener = e2d::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](e2d::Touch*, e2d::Event*) {
        ++reached;
        return true;
    };
    // Priority 1 comes after the listeners of the scene graph, so a touch gets here if nothing
    // above has swallowed it.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Three finger ids with no end between them, so all three are down at once. The marks later go
    // by themselves, not on a release.
    touch(e2d::TouchPhase::Began, e2d::Vec2(100, 100), 1);
    touch(e2d::TouchPhase::Began, e2d::Vec2(300, 200), 2);
    touch(e2d::TouchPhase::Began, e2d::Vec2(500, 300), 3);
    EXPECT_EQ(pressMarks(), 3u);
    EXPECT_EQ(reached, 3) << "the marks consume no touch";
    run(1.f);
    EXPECT_EQ(pressMarks(), 0u);
    director->getEventDispatcher()->removeEventListener(listener.get());
}

TEST_F(Effects, TheHitFlashTakesTheWindowsShapeAndHidesAtItsEnd) {
    EXPECT_EQ(VxUIDropHpeff::fitted(e2d::Size(1334, 750), e2d::Size(1334, 750)), e2d::Size(1334, 750));
    // The result has the window's proportions and covers the art: the width 1334 is kept and the
    // height becomes 1334 x 750 / 1000 = 1000.5. In the next line the height is kept and the width
    // grows.
    EXPECT_EQ(VxUIDropHpeff::fitted(e2d::Size(1334, 750), e2d::Size(1000, 750)), e2d::Size(1334, 1000.5f));
    EXPECT_EQ(VxUIDropHpeff::fitted(e2d::Size(1000, 750), e2d::Size(2000, 750)), e2d::Size(2000, 750));
    post("game.ui.show", "drop_hp_eff");
    EXPECT_TRUE(shown("drop_hp_eff"));
    run(1.f);
    EXPECT_FALSE(shown("drop_hp_eff"));
    post("game.ui.show", "drop_hp_eff");
    EXPECT_TRUE(shown("drop_hp_eff")) << "the next hit flashes again";
}

TEST_F(Notices, TheAppPostShowsItsSavedTextsEachTimeAndEachButtonAnswersOnceThenHides) {
    proto::PROTO_TOCLIENT_APP_POST post;
    post.set_msg2("Boats are here");
    post.set_msg2_ok("Go");
    post.set_msg2_wait("Later");
    post.set_msg2_cancel("No");
    // Saved once, before the first show. The screen has to read it again each time it opens, as
    // the loop checks.
    clientPacketMgr::getInstance()->addClientSavePacket(147, &post);
    watch("game.ui.apppost.callback");
    auto text = [&](const char* name) {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("show_apppost", name));
        return label ? label->getString() : "<none>";
    };
    const std::vector<std::pair<const char*, const char*>> presses{{"process", "1"}, {"wait", "2"}, {"cancel", "3"}};
    for (const auto& [event, answer] : presses) {
        SCOPED_TRACE(event);
        mgr()->show("show_apppost");
        EXPECT_EQ(text("text_content"), "Boats are here");
        EXPECT_EQ(text("text_sure_name"), "Go");
        EXPECT_EQ(text("text_sure"), "Later");
        EXPECT_EQ(text("text_close_name"), "No");
        // Cleared in each round, so the comparison below also proves that one press gives exactly
        // one answer.
        posted.clear();
        bool shownWhenAnswered = false;
        // Looks at the screen at the moment of the answer. The local's address serves as the
        // observer's key and must be removed before the local goes out of scope.
        addObserver("game.ui.apppost.callback", [&](void*) { shownWhenAnswered = shown("show_apppost"); }, &shownWhenAnswered);
        press("show_apppost", event);
        removeObserver(&shownWhenAnswered);
        EXPECT_EQ(posted, (std::vector<std::pair<std::string, std::string>>{{"game.ui.apppost.callback", answer}}));
        EXPECT_TRUE(shownWhenAnswered) << "the answer comes before the screen hides";
        run(0.5f);
        EXPECT_FALSE(shown("show_apppost"));
    }
}

TEST_F(Notices, ABlockAnsweredWithinAFewFramesNeverShowsTheAnimation) {
    auto* block = screen<VxUINetWorkBlock>("network_block");
    ASSERT_NE(block, nullptr);
    e2d::Node* loading = node("network_block", "node_loading");
    ASSERT_NE(loading, nullptr);
    // The controller's touches come through a listener of fixed priority, which pausing the
    // scene's listeners does not reach: the block's panel takes the touches before it.
    int worldTouches = 0;
    auto world = e2d::EventListenerTouchAllAtOnce::create();
    world->onTouchesBegan = [&](const std::vector<e2d::Touch*>& touches, e2d::Event*) { worldTouches += int(touches.size()); };
    director->getEventDispatcher()->addEventListenerWithFixedPriority(world, 1);
    postNotification("game.net.disable.touch", nullptr);
    EXPECT_TRUE(shown("network_block"));
    EXPECT_TRUE(scenePaused());
    // The animation has not started yet, but the touch is already held back.
    tap(e2d::Vec2(400, 300));
    EXPECT_EQ(worldTouches, 0);
    run(0.5f);
    postNotification("game.net.enable.touch", nullptr);
    // The animation would start 0.8 s after the request. Running on to 1.5 s shows that the early
    // answer also called off that start.
    run(1.f);
    EXPECT_FALSE(shown("network_block"));
    EXPECT_FALSE(loading->isVisible());
    EXPECT_FALSE(scenePaused());
    tap(e2d::Vec2(400, 300));
    EXPECT_EQ(worldTouches, 1);
    director->getEventDispatcher()->removeEventListener(world.get());
}

TEST_F(Notices, BlocksAreCountedAndAnUnblockWithNonePendingStillHides) {
    auto* block = screen<VxUINetWorkBlock>("network_block");
    post("game.net.disable.touch", "-1");
    // Two requests are pending, so the first answer brings the count to 1 and the block stays.
    post("game.net.disable.touch", "-1");
    postNotification("game.net.enable.touch", nullptr);
    // Longer than the default time-out of 20 s, so a block that is still up shows that -1 really
    // waits without end.
    run(30.f);
    EXPECT_TRUE(shown("network_block")) << "one request is still unanswered, and -1 has no time-out";
    EXPECT_TRUE(node("network_block", "node_loading")->isVisible());
    postNotification("game.net.enable.touch", nullptr);
    EXPECT_FALSE(shown("network_block"));
    EXPECT_EQ(block->pending(), 0u);
    postNotification("game.net.enable.touch", nullptr);
    EXPECT_FALSE(shown("network_block"));
    EXPECT_FALSE(scenePaused());
}

TEST_F(Notices, TheTimeOutOfTheNewestRequestRunsFromTheAnimationsStart) {
    EXPECT_FLOAT_EQ(VxUINetWorkBlock::timeoutOf(""), 20.f);
    EXPECT_FLOAT_EQ(VxUINetWorkBlock::timeoutOf("0"), 20.f);
    EXPECT_FLOAT_EQ(VxUINetWorkBlock::timeoutOf("soon"), 20.f);
    EXPECT_LT(VxUINetWorkBlock::timeoutOf("-1"), 0.f);
    // The second request replaces the first one's 30 s with 5, though both stay pending.
    post("game.net.disable.touch", "30");
    post("game.net.disable.touch", "5");
    // The animation starts at 0.8 s and the time-out 5 s after it, at 5.8 s. The checks fall on
    // either side, at 5.7 and 5.9 s.
    run(5.7f);
    EXPECT_TRUE(shown("network_block"));
    run(0.2f);
    EXPECT_FALSE(shown("network_block")) << "5 s after the animation, 5.8 s after the first request";
    // Neither request was answered, so the time-out has to release the scene for both.
    EXPECT_FALSE(scenePaused());
}
