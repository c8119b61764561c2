// Actions on the manual clock: end states and timing of each action, sequences carrying
// leftover time, repeats, spawns, easing, tags, and actions that remove their own node.

#include "EngineFixtures.h"

#include "base/ActionManager.h"
#include "base/Actions.h"
#include "services/Log.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

using namespace e2d;
using ::testing::ElementsAre;

namespace {

using Probe = std::function<std::vector<float>(const Node&)>;

std::vector<float> position(const Node& n) { return {n.getPositionX(), n.getPositionY()}; }
std::vector<float> scale(const Node& n) { return {n.getScaleX(), n.getScaleY()}; }
std::vector<float> rotation(const Node& n) { return {n.getRotation()}; }
// The value is read after rounding, so half of a full fade is expected as 128 and not 127.5.
std::vector<float> opacity(const Node& n) { return {float(n.getOpacity())}; }
std::vector<float> colour(const Node& n) { return {float(n.getColor().r), float(n.getColor().g), float(n.getColor().b)}; }

struct ActionCase {
    const char* name;
    std::function<void(Node&)> setup; // before the action starts; may be empty
    // A factory and not a finished action, because the table is built before the fixture has set
    // up the director and scene in which the action will run.
    std::function<ActionPtr()> make;
    Probe probe;
    std::vector<float> atHalf; // after 5 of 10 frames of 0.1 s
    std::vector<float> atEnd;  // after 10 frames
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `ActionCase`. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }


class ActionTable : public vxtest::DirectorFixture, public ::testing::WithParamInterface<ActionCase> {};

// Runs one row in ten frames of 0.1 s and looks at three moments: the middle, the ninth frame,
// when the action must still be running, and the tenth, when it must be gone. A new row therefore
// needs an action that lasts 1 s in total, such as four repeats of 0.25 s.
TEST_P(ActionTable, ReachesItsEndStateExactlyAtItsDuration) {
    const ActionCase& c = GetParam();
    auto node = Node::create();
    // The start is not zero, so relative and absolute actions give different results: MoveTo (110,
    // 220) is at (60, 120) halfway, while MoveBy (100, -20) is at (60, 10).
    node->setPosition(10, 20);
    node->setColor(Color3B(100, 100, 100));
    // Runs after the common start values so that a row can override them. Rows with `{}` are
    // skipped, since calling an empty std::function throws.
    if (c.setup) c.setup(*node);
    scene->addChild(node);
    node->runAction(c.make());

    frames(5, 0.1f);
    std::vector<float> half = c.probe(*node);
    ASSERT_EQ(half.size(), c.atHalf.size());
    for (size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], c.atHalf[i], 1e-3) << "half, value " << i;
    frames(4, 0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << "finished early";
    frames(1, 0.1f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "not finished at its duration";
    // No tolerance here, unlike at half time. RotateToShortWay shows why it matters: it passes 360
    // on the way but has to end on the 10 it was given, not on 370.
    EXPECT_EQ(c.probe(*node), c.atEnd);
}

// Halfway values are start + change * progress, and the easings bend the progress first. With rate
// 2, EaseIn gives 0.5^2 = 0.25 and x = 10 + 25 = 35, EaseOut gives 0.5^(1/2) = 0.7071 and x =
// 80.7107, and EaseInOut passes through 0.5 and x = 60. RepeatFourTimes has done two of its four
// runs by then, so x = 10 + 2 * 4 = 18.
INSTANTIATE_TEST_SUITE_P(
    Actions, ActionTable,
    ::testing::Values(
        ActionCase{"MoveTo", {}, [] { return MoveTo::create(1.f, Vec2(110, 220)); }, position, {60, 120}, {110, 220}},
        ActionCase{"MoveBy", {}, [] { return MoveBy::create(1.f, Vec2(100, -20)); }, position, {60, 10}, {110, 0}},
        ActionCase{"ScaleTo", {}, [] { return ScaleTo::create(1.f, 3.f); }, scale, {2, 2}, {3, 3}},
        ActionCase{"ScaleToXY", {}, [] { return ScaleTo::create(1.f, 2.f, 5.f); }, scale, {1.5f, 3}, {2, 5}},
        ActionCase{"ScaleBy", [](Node& n) { n.setScale(2.f); }, [] { return ScaleBy::create(1.f, 3.f); }, scale, {4, 4}, {6, 6}},
        ActionCase{"RotateTo", {}, [] { return RotateTo::create(1.f, 90.f); }, rotation, {45}, {90}},
        // From 350 to 10 the short way, through 360.
        ActionCase{"RotateToShortWay", [](Node& n) { n.setRotation(350.f); }, [] { return RotateTo::create(1.f, 10.f); }, rotation, {360}, {10}},
        ActionCase{"RotateBy", [](Node& n) { n.setRotation(30.f); }, [] { return RotateBy::create(1.f, 450.f); }, rotation, {255}, {480}},
        ActionCase{"RotateByReverse", {}, [] { return RotateBy::create(1.f, 90.f)->reverse(); }, rotation, {-45}, {-90}},
        ActionCase{"FadeTo", {}, [] { return FadeTo::create(1.f, 55); }, opacity, {155}, {55}},
        ActionCase{"FadeOut", {}, [] { return FadeOut::create(1.f); }, opacity, {128}, {0}},
        ActionCase{"FadeIn", [](Node& n) { n.setOpacity(0); }, [] { return FadeIn::create(1.f); }, opacity, {128}, {255}},
        ActionCase{"FadeInReverse", {}, [] { return FadeIn::create(1.f)->reverse(); }, opacity, {128}, {0}},
        ActionCase{"TintTo", {}, [] { return TintTo::create(1.f, 200, 0, 100); }, colour, {150, 50, 100}, {200, 0, 100}},
        // Sums past 255 clamp.
        ActionCase{"TintBy", {}, [] { return TintBy::create(1.f, 50, -50, 200); }, colour, {125, 75, 200}, {150, 50, 255}},
        ActionCase{"TintByReverse", {}, [] { return TintBy::create(1.f, 50, -50, 20)->reverse(); }, colour, {75, 125, 90}, {50, 150, 80}},
        ActionCase{"DelayTime", {}, [] { return DelayTime::create(1.f); }, position, {10, 20}, {10, 20}},
        ActionCase{"EaseIn", {}, [] { return EaseIn::create(MoveTo::create(1.f, Vec2(110, 20)), 2.f); }, position, {35, 20}, {110, 20}},
        ActionCase{"EaseOut", {}, [] { return EaseOut::create(MoveTo::create(1.f, Vec2(110, 20)), 2.f); }, position, {80.7107f, 20}, {110, 20}},
        ActionCase{"EaseInOut", {}, [] { return EaseInOut::create(MoveTo::create(1.f, Vec2(110, 20)), 2.f); }, position, {60, 20}, {110, 20}},
        ActionCase{"SequenceOfHalves", {},
                   [] { return Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), FadeOut::create(0.5f)); },
                   [](const Node& n) { return std::vector<float>{n.getPositionX(), float(n.getOpacity())}; },
                   {110, 255}, {110, 0}},
        ActionCase{"SpawnLongestSetsDuration", {},
                   [] { return Spawn::create(MoveTo::create(0.5f, Vec2(0, 0)), FadeOut::create(1.f)); },
                   [](const Node& n) { return std::vector<float>{n.getPositionX(), float(n.getOpacity())}; },
                   {0, 128}, {0, 0}},
        ActionCase{"RepeatFourTimes", {}, [] { return Repeat::create(MoveBy::create(0.25f, Vec2(4, 0)), 4); },
                   position, {18, 20}, {26, 20}}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

class ActionsTest : public vxtest::DirectorFixture {
protected:
    // The base SetUp comes first: it makes the scene that the node is added to.
    void SetUp() override {
        DirectorFixture::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    NodePtr node;
};

TEST_F(ActionsTest, InstantsActOnTheFirstFrame) {
    node->runAction(Place::create(Vec2(5, 6)));
    node->runAction(Hide::create());
    EXPECT_EQ(node->getPosition(), Vec2(0, 0)); // nothing until the frame runs
    frames(1, 0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->runAction(Show::create());
    frames(1, 0.1f);
    EXPECT_TRUE(node->isVisible());
}

// 0.2 s is two thirds of the first move, so x = 20. The frame that reaches 0.4 s ends the first
// move at 0.3 and gives the remaining 0.1 s to the second, so y = 10. Dropping the remainder would
// leave y at 0.
TEST_F(ActionsTest, SequenceCarriesLeftoverTimeIntoTheNextAction) {
    node->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(30, 0)), MoveBy::create(0.3f, Vec2(0, 30))));
    frames(1, 0.2f);
    EXPECT_TRUE(node->getPosition().nearlyEquals(Vec2(20, 0)));
    frames(1, 0.2f); // 0.4: first done, 0.1 into the second
    EXPECT_TRUE(node->getPosition().nearlyEquals(Vec2(30, 10)));
    frames(1, 0.2f);
    EXPECT_EQ(node->getPosition(), Vec2(30, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceRunsEveryInstantReachedInOneFrameInOrder) {
    std::vector<std::string> calls;
    // `s` is copied because the parameter is gone once `call` returns; the literal it points to
    // lives on.
    auto call = [&](const char* s) { return CallFunc::create([&calls, s] { calls.push_back(s); }); };
    node->runAction(Sequence::create(call("a"), call("b"), DelayTime::create(0.2f), call("c"), call("d")));
    frames(1, 0.1f);
    EXPECT_THAT(calls, ElementsAre("a", "b"));
    // The delay ends here with no time left over, and both instants behind it must still run in
    // this frame.
    frames(1, 0.1f);
    EXPECT_THAT(calls, ElementsAre("a", "b", "c", "d"));
}

TEST_F(ActionsTest, NestedSequenceInRepeatKeepsEachInstantToOncePerRun) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.2f, Vec2(10, 0)), CallFunc::create([&] { ++calls; })), 3));
    frames(1, 0.3f); // run 1 done, half of run 2
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(node->getPosition().nearlyEquals(Vec2(15, 0)));
    // Reaches 0.6 s, which ends run 2 at 0.4 and run 3 at 0.6, so the callback fires twice in this
    // one frame.
    frames(1, 0.3f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Starting every run afresh on a frame boundary would stretch 0.25 s to three frames and give
// beats at 0.3, 0.6 and 0.9, so only 3 calls.
TEST_F(ActionsTest, RepeatForeverCarriesLeftoverSoItKeepsTheBeat) {
    int calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++calls; }))));
    frames(10, 0.1f); // 1 s: beats at 0.25, 0.5, 0.75, 1.0 (frames 3, 5, 8, 10)
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, BlinkTogglesTheGivenTimesAndRestoresVisibility) {
    int hides = 0;
    bool was = node->isVisible();
    node->runAction(Blink::create(2.f, 8));
    // 128 frames of 1/64 s make exactly 2 s, because 1/64 has no rounding error in binary. A blink
    // lasts 0.25 s or 16 frames, so no hidden phase falls between two samples.
    for (int i = 0; i < 128; ++i) {
        frames(1, 1.f / 64.f);
        if (was && !node->isVisible()) ++hides;
        was = node->isVisible();
    }
    EXPECT_EQ(hides, 8);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Blink has to give back the visibility it found, so a hidden node must end hidden.
    node->setVisible(false);
    node->runAction(Blink::create(0.5f, 2));
    frames(5, 0.1f);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(ActionsTest, StopAndFindByTag) {
    auto move = MoveBy::create(1.f, Vec2(10, 0));
    move->setTag(7);
    auto fade = FadeOut::create(1.f);
    fade->setTag(8);
    node->runAction(move);
    node->runAction(fade);
    EXPECT_EQ(node->getActionByTag(7), move.get());
    EXPECT_EQ(node->getActionByTag(99), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);

    frames(5, 0.1f);
    // The fade is left running so that the next five frames prove the stop hit only tag 7.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 5.f, 1e-4); // stopped where it was
    EXPECT_EQ(node->getOpacity(), 0);

    node->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    node->runAction(FadeIn::create(1.f));
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RunningActionCannotRunTwice) {
    auto move = MoveBy::create(1.f, Vec2(10, 0));
    node->runAction(move);
    auto other = Node::create();
    scene->addChild(other);
    other->runAction(move); // refused: the same object cannot drive two nodes
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    // A clone keeps its own progress and target, so it may run beside the running original.
    other->runAction(move->clone());
    frames(10, 0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheRunningSceneWaitForItToEnter) {
    auto loose = Node::create();
    loose->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    // These five frames must not count: if time ran while the node was outside, it would stand at
    // 10 and not 5 at the end.
    frames(5, 0.1f);
    EXPECT_EQ(loose->getPositionX(), 0.f);
    scene->addChild(loose);
    frames(5, 0.1f);
    EXPECT_NEAR(loose->getPositionX(), 5.f, 1e-4);
}

TEST_F(ActionsTest, PausedNodeActionsResumeWhereTheyWere) {
    node->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    frames(2, 0.1f);
    node->pause();
    frames(5, 0.1f);
    EXPECT_NEAR(node->getPositionX(), 2.f, 1e-4);
    node->resume();
    frames(8, 0.1f);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
}

TEST_F(ActionsTest, RemoveSelfFreesTheNodeSafelyMidSequence) {
    std::weak_ptr<Node> weak = node;
    bool timerRan = false;
    // Due after the node is gone, so it would fire only if the timer were kept past the removal.
    node->schedule([&](float) { timerRan = true; }, 1.f, "later");
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    node.reset(); // the parent is the only owner now
    frames(1, 0.1f);
    // Checked straight after the frame: neither the action manager nor the sequence that was
    // running may still own the node.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frames(20, 0.1f);
    EXPECT_FALSE(timerRan);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackStoppingItsOwnActionsEndsThem) {
    int after = 0;
    // A lambda cannot capture the member `node` by name, so a local copy is captured instead;
    // through it the callback shares ownership of the node.
    NodePtr n = node;
    node->runAction(Sequence::create(CallFunc::create([n] { n->stopAllActions(); }), DelayTime::create(0.5f),
                                     CallFunc::create([&] { ++after; })));
    // Long enough to pass the 0.5 s delay, so a sequence that outlived its own stop would raise
    // `after` to 1.
    frames(10, 0.1f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ThrowingActionIsDroppedAndTheOthersRunOn) {
    std::vector<std::string> lines;
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    node->runAction(CallFunc::create([] { throw std::runtime_error("bad callback"); }));
    node->runAction(MoveBy::create(0.2f, Vec2(10, 0)));
    frames(2, 0.1f);
    // Taken out before the checks because the sink refers to the local `lines`, and a failing
    // ASSERT_EQ returns from the test at once.
    setLogSink(nullptr);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // One line for two frames: the throwing action is dropped after its first failure and not
    // tried again.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], ::testing::HasSubstr("bad callback"));
}

// Both actions change the same property, so each may add only its own step. If they wrote start +
// their own offset, the later one would win and leave the node at (0, 20).
TEST_F(ActionsTest, MoveByComposesWithOtherMovesInASpawn) {
    node->runAction(Spawn::create(MoveBy::create(1.f, Vec2(10, 0)), MoveBy::create(1.f, Vec2(0, 20))));
    frames(10, 0.1f);
    EXPECT_TRUE(node->getPosition().nearlyEquals(Vec2(10, 20)));
}

TEST_F(ActionsTest, ReversesOfCompositesPlayBackwards) {
    auto seq = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)));
    // `reverse()` returns a more general action pointer, hence the cast to the type that a
    // sequence is built from.
    node->runAction(Sequence::create(seq, std::static_pointer_cast<FiniteTimeAction>(seq->reverse())));
    frames(10, 0.1f);
    EXPECT_TRUE(node->getPosition().nearlyEquals(Vec2(10, 10)));
    frames(5, 0.1f); // reverse: first undoes the y move
    EXPECT_TRUE(node->getPosition().nearlyEquals(Vec2(10, 0)));
    frames(5, 0.1f);
    EXPECT_TRUE(node->getPosition().nearlyEquals(Vec2(0, 0)));
    // Nothing undoes a place.
    EXPECT_EQ(Sequence::create(Place::create(Vec2()), DelayTime::create(1.f))->reverse(), nullptr);
}

} // namespace
