// Touches and keys: claiming and phases, swallowing, scene-graph and fixed priorities, the
// all-at-once listener, pausing per target, and listeners changed during a dispatch.

#include "EngineFixtures.h"

#include "base/EventDispatcher.h"
#include "services/Log.h"

#include <gmock/gmock.h>

#include <stdexcept>

using namespace e2d;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The tests put listeners on two siblings and read the order of calls from `log`. Listeners made
// by `logger` capture `this`, so they must not be called after the fixture is gone.
class EventsTest : public vxtest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        events = director->getEventDispatcher();
        back = Node::create();
        front = Node::create();
        back->setName("back");
        front->setName("front");
        scene->addChild(back);
        scene->addChild(front); // later sibling: drawn over back
    }

    // A one-by-one listener that logs "<name> <phase> <id>" and claims when `claim` says so.
    std::shared_ptr<EventListenerTouchOneByOne> logger(const std::string& name, bool claim, bool swallow) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
            // Logged before the answer is given, so a listener that refuses still shows that it
            // was asked.
            log.push_back(name + " began " + std::to_string(t->getId()));
            return claim;
        };
        l->onTouchMoved = [this, name](Touch* t, Event*) { log.push_back(name + " moved " + std::to_string(t->getId())); };
        l->onTouchEnded = [this, name](Touch* t, Event*) { log.push_back(name + " ended " + std::to_string(t->getId())); };
        l->onTouchCancelled = [this, name](Touch* t, Event*) { log.push_back(name + " cancelled " + std::to_string(t->getId())); };
        return l;
    }
    void on(Node* node, const EventListenerPtr& l) { events->addEventListenerWithSceneGraphPriority(l, node); }

    EventDispatcher* events = nullptr;
    NodePtr back, front;
    std::vector<std::string> log;
};

// `front` is asked first because it is drawn on top. It claims and swallows, so `back` does not
// even get the began.
TEST_F(EventsTest, OnlyClaimersGetLaterPhasesAndSwallowingStopsTheTouch) {
    on(back.get(), logger("back", true, false));
    on(front.get(), logger("front", true, true));

    events->dispatchTouch(TouchPhase::Began, 1, Vec2(5, 5));
    events->dispatchTouch(TouchPhase::Moved, 1, Vec2(6, 5));
    events->dispatchTouch(TouchPhase::Ended, 1, Vec2(7, 5));
    EXPECT_THAT(log, ElementsAre("front began 1", "front moved 1", "front ended 1"));
    EXPECT_EQ(events->activeTouchCount(), 0u);
}

// The refusing listener sees one began and nothing else; `back` claims and so gets the move and
// the cancel.
TEST_F(EventsTest, ClaimWithoutSwallowLetsTheTouchThroughRefusalGetsNothingMore) {
    on(back.get(), logger("back", true, false));
    on(front.get(), logger("front", false, true)); // swallows only what it claims: nothing

    events->dispatchTouch(TouchPhase::Began, 1, Vec2());
    events->dispatchTouch(TouchPhase::Moved, 1, Vec2());
    events->dispatchTouch(TouchPhase::Cancelled, 1, Vec2());
    events->dispatchTouch(TouchPhase::Moved, 1, Vec2()); // no longer down: ignored
    EXPECT_THAT(log, ElementsAre("front began 1", "back began 1", "back moved 1", "back cancelled 1"));
}

TEST_F(EventsTest, TouchesAreTrackedPerIdWithTheirPoints) {
    auto l = EventListenerTouchOneByOne::create();
    std::vector<std::string> seen;
    // Touch 1 is refused but stays tracked, so both touches count as active at the end.
    l->onTouchBegan = [&](Touch* t, Event*) { return t->getId() == 2; }; // only touch 2
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(std::to_string(t->getId()) + " from " + std::to_string(int(t->getPreviousLocation().x)) +
                       " to " + std::to_string(int(t->getLocation().x)) + " start " +
                       std::to_string(int(t->getStartLocation().x)) + " delta " + std::to_string(int(t->getDelta().x)) +
                       " viewY " + std::to_string(int(t->getLocationInView().y)));
    };
    on(front.get(), l);
    events->dispatchTouches(TouchPhase::Began, {{1, Vec2(10, 700)}, {2, Vec2(20, 700)}});
    events->dispatchTouches(TouchPhase::Moved, {{1, Vec2(11, 700)}, {2, Vec2(25, 700)}});
    // Previous and start differ here: the delta is 40 - 25 = 15 from the last move, while the
    // start stays 20. The view y is the flipped one, 750 - 700 = 50.
    events->dispatchTouch(TouchPhase::Moved, 2, Vec2(40, 700));
    EXPECT_THAT(seen, ElementsAre("2 from 20 to 25 start 20 delta 5 viewY 50", "2 from 25 to 40 start 20 delta 15 viewY 50"));
    EXPECT_EQ(events->activeTouchCount(), 2u);
}

// The order is negative fixed priorities from low to high, then scene-graph listeners from front
// to back, then positive fixed ones. Since no listener claims or swallows, one began passes
// through the whole list and the log shows it.
TEST_F(EventsTest, PriorityFollowsDrawOrderAndFixedBands) {
    on(back.get(), logger("back", false, false));
    on(front.get(), logger("front", false, false));
    events->addEventListenerWithFixedPriority(logger("fixed-5", false, false), -5);
    events->addEventListenerWithFixedPriority(logger("fixed+1", false, false), 1);
    events->addEventListenerWithFixedPriority(logger("fixed-10", false, false), -10);
    auto deep = Node::create();
    front->addChild(deep, -1); // drawn before front: behind it
    on(deep.get(), logger("behind-front", false, false));

    events->dispatchTouch(TouchPhase::Began, 1, Vec2());
    EXPECT_THAT(log, ElementsAre("fixed-10 began 1", "fixed-5 began 1", "front began 1", "behind-front began 1",
                                 "back began 1", "fixed+1 began 1"));

    log.clear();
    back->setLocalZOrder(5); // now in front
    events->dispatchTouch(TouchPhase::Began, 2, Vec2());
    // Index 2 is the first scene-graph listener, after the two negative fixed ones.
    EXPECT_EQ(log[2], "back began 2");

    log.clear();
    // `back` still has local z 5, so `front` can come first only through its global z.
    front->setGlobalZOrder(1); // global z beats draw order
    events->dispatchTouch(TouchPhase::Began, 3, Vec2());
    EXPECT_EQ(log[2], "front began 3");
}

TEST_F(EventsTest, PausedTargetsAndNodesOutsideTheSceneAreSkipped) {
    on(back.get(), logger("back", false, false));
    on(front.get(), logger("front", false, false));
    auto loose = Node::create();
    // Registering on a node outside the scene is allowed, but the listener stays silent until the
    // node enters.
    on(loose.get(), logger("loose", false, false));

    events->pauseEventListenersForTarget(front.get());
    events->dispatchTouch(TouchPhase::Began, 1, Vec2());
    EXPECT_THAT(log, ElementsAre("back began 1"));

    log.clear();
    events->resumeEventListenersForTarget(front.get());
    scene->addChild(loose); // enters: its listener resumes
    events->dispatchTouch(TouchPhase::Began, 2, Vec2());
    EXPECT_THAT(log, ElementsAre("loose began 2", "front began 2", "back began 2"));

    log.clear();
    scene->pause(); // only the scene's own listeners: none
    back->pause();
    events->dispatchTouch(TouchPhase::Began, 3, Vec2());
    EXPECT_THAT(log, ElementsAre("loose began 3", "front began 3"));

    log.clear();
    // `true` includes the descendants. `scene->pause()` above did not, which is why `front` and
    // `loose` still answered there.
    events->pauseEventListenersForTarget(scene.get(), true);
    events->dispatchTouch(TouchPhase::Began, 4, Vec2());
    EXPECT_THAT(log, IsEmpty());
}

TEST_F(EventsTest, AllAtOnceGetsWhatIsNotSwallowed) {
    auto all = EventListenerTouchAllAtOnce::create();
    std::vector<std::string> batches;
    all->onTouchesBegan = [&](const std::vector<Touch*>& ts, Event*) {
        std::string s;
        for (Touch* t : ts) s += std::to_string(t->getId());
        batches.push_back(s);
    };
    on(back.get(), all);
    auto picky = EventListenerTouchOneByOne::create();
    picky->setSwallowTouches(true);
    picky->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 2; };
    on(front.get(), picky);

    // Swallowing works on single touches, not on the batch: `picky` takes 2 out, and 1 and 3 still
    // arrive together in one call, so there is one entry "13" and not two.
    events->dispatchTouches(TouchPhase::Began, {{1, Vec2()}, {2, Vec2()}, {3, Vec2()}});
    EXPECT_THAT(batches, ElementsAre("13"));
}

TEST_F(EventsTest, ListenersChangedDuringADispatchApplyFromTheNextEvent) {
    auto backListener = logger("back", false, false);
    on(back.get(), backListener);
    auto remover = EventListenerTouchOneByOne::create();
    remover->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("remover");
        // Takes effect at once: `backListener` is next in line for this very touch and is no
        // longer called. The listener added below waits for the next event.
        events->removeEventListener(backListener.get());
        on(back.get(), logger("added", false, false));
        return false;
    };
    on(front.get(), remover);
    events->dispatchTouch(TouchPhase::Began, 1, Vec2());
    EXPECT_THAT(log, ElementsAre("remover"));
    log.clear();
    // Left in place, it would log again during the second touch and add yet another listener.
    events->removeEventListener(remover.get());
    events->dispatchTouch(TouchPhase::Began, 2, Vec2());
    EXPECT_THAT(log, ElementsAre("added began 2"));
}

TEST_F(EventsTest, AListenerMayRemoveItsOwnNode) {
    std::weak_ptr<Node> weak = front;
    auto l = EventListenerTouchOneByOne::create();
    // A raw pointer on purpose: a shared one in the callback would keep the node alive and `weak`
    // would not expire.
    Node* raw = front.get();
    l->onTouchBegan = [raw](Touch*, Event* e) {
        EXPECT_EQ(e->getCurrentTarget(), raw);
        raw->removeFromParent();
        return true;
    };
    on(front.get(), l);
    on(back.get(), logger("back", true, false));
    // From here the node is owned only through its parent, so the removal inside the callback
    // gives up the node while its own listener is running.
    front.reset();
    events->dispatchTouch(TouchPhase::Began, 1, Vec2());
    EXPECT_TRUE(weak.expired());
    // The claimer is gone; the rest of the touch goes nowhere and nothing crashes.
    events->dispatchTouch(TouchPhase::Ended, 1, Vec2());
    // Claiming without swallowing lets the began go on, so `back` gets its full touch although the
    // first claimer has vanished.
    EXPECT_THAT(log, ElementsAre("back began 1", "back ended 1"));
}

TEST_F(EventsTest, RemovalByTargetAndStopPropagation) {
    on(back.get(), logger("back", false, false));
    auto stopper = EventListenerTouchOneByOne::create();
    stopper->onTouchBegan = [&](Touch*, Event* e) {
        log.push_back("stopper");
        // Ends the event for the listeners behind it. The `false` below neither claims nor
        // swallows, so without this call the touch would go on to `back`.
        e->stopPropagation();
        return false;
    };
    on(front.get(), stopper);
    events->dispatchTouch(TouchPhase::Began, 1, Vec2());
    EXPECT_THAT(log, ElementsAre("stopper"));
    log.clear();
    events->removeEventListenersForTarget(front.get());
    // The local pointer keeps the listener object alive, so only its registration is gone.
    EXPECT_FALSE(stopper->isRegistered());
    events->dispatchTouch(TouchPhase::Began, 2, Vec2());
    EXPECT_THAT(log, ElementsAre("back began 2"));
}

TEST_F(EventsTest, KeysReachKeyboardListenersUnlessPaused) {
    std::vector<std::string> keys;
    auto k = EventListenerKeyboard::create();
    k->onKeyPressed = [&](KeyCode c, Event*) { keys.push_back("down " + std::to_string(int(c))); };
    k->onKeyReleased = [&](KeyCode c, Event*) { keys.push_back("up " + std::to_string(int(c))); };
    on(front.get(), k);
    // Has no release callback and no node, so a release logs nothing for it and pausing `front`
    // does not silence it.
    auto fixed = EventListenerKeyboard::create();
    fixed->onKeyPressed = [&](KeyCode c, Event*) { keys.push_back("fixed " + std::to_string(int(c))); };
    events->addEventListenerWithFixedPriority(fixed, -1);

    events->dispatchKey(KeyCode::BACK, true);
    events->dispatchKey(KeyCode::BACK, false);
    front->pause();
    events->dispatchKey(KeyCode::KEY_A, true);
    // Built from the enum so that the expected strings do not depend on the numbers of the key
    // codes.
    const std::string back = std::to_string(int(KeyCode::BACK)), a = std::to_string(int(KeyCode::KEY_A));
    EXPECT_THAT(keys, ElementsAre("fixed " + back, "down " + back, "up " + back, "fixed " + a));
}

TEST_F(EventsTest, ABeganForATouchAlreadyDownStartsItAfresh) {
    // The host lost an ended: the old claimer must not get the new touch's phases.
    auto first = logger("first", true, false);
    on(front.get(), first);
    events->dispatchTouch(TouchPhase::Began, 1, Vec2());
    // Refuses the second began and logs nothing. If the old claim lived on, the move would add
    // "first moved 1" to the log.
    first->onTouchBegan = [](Touch*, Event*) { return false; };
    events->dispatchTouch(TouchPhase::Began, 1, Vec2(3, 3));
    events->dispatchTouch(TouchPhase::Moved, 1, Vec2(4, 3));
    EXPECT_THAT(log, ElementsAre("first began 1"));
    EXPECT_FALSE(first->hasClaimed(1));
}

TEST_F(EventsTest, ThrowingListenerIsLoggedAndOthersStillGetTheTouch) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto bad = EventListenerTouchOneByOne::create();
    // The return type has to be written out: a lambda that only throws is deduced as void and
    // would not fit a callback returning bool.
    bad->onTouchBegan = [](Touch*, Event*) -> bool { throw std::runtime_error("widget gone"); };
    on(front.get(), bad);
    on(back.get(), logger("back", true, false));
    events->dispatchTouch(TouchPhase::Began, 1, Vec2());
    // Taken out before the checks, as the sink refers to the local `lines` and ASSERT_EQ may leave
    // the test early.
    setLogSink(nullptr);
    EXPECT_THAT(log, ElementsAre("back began 1"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("widget gone"));
}

// Three registrations are tried and one is kept. A listener that is already registered is not
// taken a second time, and fixed priority 0 is refused, as the place between negative and positive
// priorities belongs to scene-graph listeners.
TEST_F(EventsTest, RegistrationMistakesAreRefused) {
    auto l = logger("l", false, false);
    on(front.get(), l);
    events->addEventListenerWithFixedPriority(l, 3); // already registered
    events->addEventListenerWithFixedPriority(logger("zero", false, false), 0);
    EXPECT_EQ(events->listenerCount(), 1u);
}

} // namespace
