// The scene graph: draw order by local z with ties by arrival, depth-first find, transforms and
// spaces, bounding boxes and hit tests, cascading opacity and colour, enter/exit, and removal
// with clean-up.

#include "EngineFixtures.h"
#include "RecordingRenderer.h"

#include "base/ActionManager.h"
#include "base/Actions.h"
#include "base/EventDispatcher.h"
#include "base/Renderer.h"
#include "services/Log.h"

#include <gmock/gmock.h>

#include <functional>
#include <utility>

using namespace e2d;
using ::testing::ElementsAre;

namespace {

// Records its name when drawn.
class NamedNode : public Node {
public:
    // Keeps the log as a raw, unowned pointer, so the vector must outlive every node that may
    // still be drawn.
    NamedNode(std::vector<std::string>* log, const std::string& name) : log_(log) { setName(name); }
    void draw(Renderer&, const AffineTransform&) override { log_->push_back(getName()); }

private:
    std::vector<std::string>* log_;
};

class NodeTest : public vxtest::DirectorFixture {
protected:
    // All nodes made here share the fixture's one `drawn` list, so the list shows their order
    // relative to each other and not just that each was drawn.
    std::shared_ptr<NamedNode> named(const std::string& n) { return std::make_shared<NamedNode>(&drawn, n); }
    // Clears the list first, so the result holds one traversal only and a test can call this again
    // after each change. The renderer gets a null log because the nodes write to `drawn`
    // themselves and queue nothing; that is also why no frame is begun or flushed.
    std::vector<std::string> visitOrder(Node& root) {
        drawn.clear();
        e2dtest::RecordingRenderer r(nullptr);
        root.visit(r, AffineTransform::identity());
        return drawn;
    }
    std::vector<std::string> drawn;
};

TEST_F(NodeTest, ChildrenDrawByLocalZWithTiesInArrivalOrder) {
    auto parent = named("parent");
    auto a = named("a"), b = named("b"), c = named("c"), d = named("d"), e = named("e");
    parent->addChild(a, 0);
    parent->addChild(b, -1);
    parent->addChild(c, 0);
    parent->addChild(d, 1);
    parent->addChild(e, -1);
    // Children below zero draw before the parent's own picture, the rest after it: b and e (-1),
    // then the parent, then a and c (0), then d (1). Within one z the order is that of the
    // addChild calls.
    EXPECT_THAT(visitOrder(*parent), ElementsAre("b", "e", "parent", "a", "c", "d"));

    // A re-ordered child goes after the children already at its new z.
    a->setLocalZOrder(1);
    // a was added before d, yet draws after it now: arrival counts from the change of z, not from
    // the first addChild.
    EXPECT_THAT(visitOrder(*parent), ElementsAre("b", "e", "parent", "c", "d", "a"));
    // Setting the same z again is no reorder.
    d->setLocalZOrder(1);
    // Had the call counted as a new arrival, d would have moved behind a.
    EXPECT_THAT(visitOrder(*parent), ElementsAre("b", "e", "parent", "c", "d", "a"));
    // Hidden subtrees are skipped.
    d->addChild(named("under d"));
    // The child given to d just above has the default visibility, so its absence from the next
    // list shows that hiding d stops the walk below it too.
    d->setVisible(false);
    EXPECT_THAT(visitOrder(*parent), ElementsAre("b", "e", "parent", "c", "a"));
}

TEST_F(NodeTest, FindByNameIsDepthFirstAndGetByNameIsDirect) {
    // root { A { X { t#1 } }, B { t#2 } }: depth first finds t#1, breadth first would find t#2.
    auto root = Node::create(), a = Node::create(), x = Node::create(), b = Node::create();
    auto t1 = Node::create(), t2 = Node::create();
    a->setName("A");
    x->setName("X");
    b->setName("B");
    t1->setName("t");
    t2->setName("t");
    root->setName("t"); // the root itself is not a candidate
    root->addChild(a);
    a->addChild(x);
    x->addChild(t1);
    root->addChild(b);
    b->addChild(t2);

    EXPECT_EQ(root->findChildByName("t"), t1.get());
    // Both nodes called "t" sit at least two levels down, and the direct lookup sees only A and B.
    EXPECT_EQ(root->getChildByName("t"), nullptr);
    EXPECT_EQ(root->getChildByName("B"), b.get());
    EXPECT_EQ(b->findChildByName("t"), t2.get());
    EXPECT_EQ(root->findChildByName("missing"), nullptr);
    // The name does match a node here, but a plain Node; the typed lookup answers null for it
    // instead of casting blindly.
    EXPECT_EQ(root->findChildByName<NamedNode>("X"), nullptr); // wrong type

    t2->setTag(42);
    EXPECT_EQ(b->getChildByTag(42), t2.get());
    EXPECT_EQ(t2->getParent(), b.get());
}

// One row of the table: `setup` shapes the pair, then `local`, a point in the child's space, and
// `world` must map onto each other both ways. The parent is passed as well so that nested cases
// can move, scale or turn it.
struct SpaceCase {
    const char* name;
    std::function<void(Node& parent, Node& child)> setup;
    Vec2 local;
    Vec2 world;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SpaceCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const SpaceCase& c, std::ostream* os) { *os << c.name; }


class SpaceTable : public vxtest::DirectorFixture, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(SpaceTable, ConvertsBetweenNodeAndWorldSpace) {
    const SpaceCase& c = GetParam();
    auto parent = Node::create(), child = Node::create();
    parent->addChild(child);
    // Runs after the child is attached, so changes a case makes to the parent have to reach a
    // child that is already there.
    c.setup(*parent, *child);
    // Compared with a tolerance because sines and cosines in floats are not exact: the cosine of
    // 90 degrees comes out as a tiny number, not zero.
    EXPECT_TRUE(child->convertToWorldSpace(c.local).nearlyEquals(c.world))
        << child->convertToWorldSpace(c.local).x << "," << child->convertToWorldSpace(c.local).y;
    // The way back is checked with the same pair of points, so an inverse that does not match the
    // forward transform fails even when the forward one is right.
    EXPECT_TRUE(child->convertToNodeSpace(c.world).nearlyEquals(c.local));
}

// Worked examples: a 20x10 node anchored at its centre and placed at (100, 50) has its origin at
// (100 - 10, 50 - 5) = (90, 45). A 10x10 node scaled by 2 about its centre has its origin 5 * 2 =
// 10 left of and below its position. A child at x 10 in a parent at 100 scaled by 2 lands at 100 +
// 2 * 10 = 120. The case names become test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Spaces, SpaceTable,
    ::testing::Values(
        SpaceCase{"anchor_centre", [](Node&, Node& n) { n.setContentSize(Size(20, 10)); n.setAnchorPoint(Vec2(0.5f, 0.5f)); n.setPosition(100, 50); },
                  Vec2(0, 0), Vec2(90, 45)},
        // Positive rotation is clockwise: the x axis turns to point down.
        SpaceCase{"rotation_clockwise", [](Node&, Node& n) { n.setRotation(90); }, Vec2(10, 0), Vec2(0, -10)},
        SpaceCase{"scale_about_anchor", [](Node&, Node& n) { n.setContentSize(Size(10, 10)); n.setAnchorPoint(Vec2(0.5f, 0.5f)); n.setScale(2); },
                  Vec2(0, 0), Vec2(-10, -10)},
        SpaceCase{"scale_per_axis", [](Node&, Node& n) { n.setScale(2, 3); }, Vec2(1, 1), Vec2(2, 3)},
        SpaceCase{"nested_parent_scaled", [](Node& p, Node& n) { p.setPosition(100, 100); p.setScale(2); n.setPosition(10, 0); },
                  Vec2(0, 0), Vec2(120, 100)},
        SpaceCase{"nested_parent_rotated", [](Node& p, Node& n) { p.setRotation(-90); n.setPosition(10, 0); },
                  Vec2(0, 0), Vec2(0, 10)},
        SpaceCase{"ignore_anchor", [](Node&, Node& n) { n.setContentSize(Size(20, 10)); n.setAnchorPoint(Vec2(0.5f, 0.5f)); n.setIgnoreAnchorPointForPosition(true); n.setPosition(100, 50); },
                  Vec2(0, 0), Vec2(100, 50)},
        SpaceCase{"skew_x", [](Node&, Node& n) { n.setSkewX(45); }, Vec2(0, 10), Vec2(10, 10)},
        SpaceCase{"rotation_skew_x_only", [](Node&, Node& n) { n.setRotationSkewX(90); }, Vec2(0, 10), Vec2(0, 10)}),
    [](const ::testing::TestParamInfo<SpaceCase>& info) { return std::string(info.param.name); });

// The node remembers its transform between frames; every geometry change must show in the next
// read. Each case is applied to a node whose transform was already read and to a fresh node;
// the two must agree.
TEST_F(NodeTest, EveryGeometryChangeShowsInARememberedTransform) {
    // Each change must differ from what `base` sets, or it proves nothing. Keeping the place while
    // moving the anchor leaves the transform as it was by design, so that case also sets a scale,
    // which then works about the new anchor.
    const std::vector<std::pair<const char*, std::function<void(Node&)>>> changes = {
        {"position", [](Node& n) { n.setPosition(Vec2(7, 9)); }},
        {"position_xy", [](Node& n) { n.setPosition(7, 9); }},
        {"position_x", [](Node& n) { n.setPositionX(7); }},
        {"position_y", [](Node& n) { n.setPositionY(9); }},
        {"anchor", [](Node& n) { n.setAnchorPoint(Vec2(1, 0)); }},
        {"ignore_anchor", [](Node& n) { n.setIgnoreAnchorPointForPosition(true); }},
        {"content_size", [](Node& n) { n.setContentSize(Size(50, 8)); }},
        {"scale", [](Node& n) { n.setScale(3); }},
        {"scale_xy", [](Node& n) { n.setScale(3, 4); }},
        {"scale_x", [](Node& n) { n.setScaleX(3); }},
        {"scale_y", [](Node& n) { n.setScaleY(4); }},
        {"rotation", [](Node& n) { n.setRotation(30); }},
        {"rotation_skew_x", [](Node& n) { n.setRotationSkewX(30); }},
        {"rotation_skew_y", [](Node& n) { n.setRotationSkewY(30); }},
        {"skew_x", [](Node& n) { n.setSkewX(20); }},
        {"skew_y", [](Node& n) { n.setSkewY(20); }},
        {"back_to_no_rotation", [](Node& n) { n.setRotation(0); }},
        // Keeps the content where it was on screen, through a new anchor and position.
        {"anchor_keeping_place", [](Node& n) { n.setAnchorPointKeepingPlace(Vec2(1, 0)); n.setScale(3); }},
    };
    // Starts from a size, a centred anchor, a scale and a rotation that all matter to the matrix,
    // so that a change to any one of them shows. With an empty size, for instance, moving the
    // anchor would change nothing.
    auto base = [](Node& n) {
        n.setContentSize(Size(20, 10));
        n.setAnchorPoint(Vec2(0.5f, 0.5f));
        n.setPosition(100, 50);
        n.setScale(2);
        n.setRotation(10);
    };
    // Allows a difference of a few units in the last place only, which is enough as both nodes
    // should go through the same arithmetic.
    auto expectSame = [](const AffineTransform& got, const AffineTransform& want) {
        EXPECT_FLOAT_EQ(got.a, want.a);
        EXPECT_FLOAT_EQ(got.b, want.b);
        EXPECT_FLOAT_EQ(got.c, want.c);
        EXPECT_FLOAT_EQ(got.d, want.d);
        EXPECT_FLOAT_EQ(got.tx, want.tx);
        EXPECT_FLOAT_EQ(got.ty, want.ty);
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        auto read = Node::create(), fresh = Node::create();
        base(*read);
        base(*fresh);
        // This read is what makes the node remember a transform. Without it both nodes would
        // compute theirs for the first time below, and a setter that forgets to drop the
        // remembered one would go unnoticed.
        const AffineTransform before = read->getNodeToParentTransform();
        change(*read);
        change(*fresh);
        expectSame(read->getNodeToParentTransform(), fresh->getNodeToParentTransform());
        // A clone starts from its own properties, not from what the original remembered.
        expectSame(read->clone()->getNodeToParentTransform(), fresh->getNodeToParentTransform());
        const AffineTransform after = read->getNodeToParentTransform();
        // Guards the table itself: a change without effect would make the comparisons above agree
        // even if the old transform were still in use.
        EXPECT_FALSE(before.a == after.a && before.b == after.b && before.c == after.c &&
                     before.d == after.d && before.tx == after.tx && before.ty == after.ty)
            << "the case should move the node";
    }
}

// A parent that moves between frames carries its drawn children with it.
TEST_F(NodeTest, ChildrenFollowAParentMovedBetweenFrames) {
    // Notes where its own origin lands in the world at each draw, so the test sees the transform
    // handed down by the visit and not one it asks for itself.
    struct Corner : Node {
        Vec2 at;
        void draw(Renderer&, const AffineTransform& world) override { at = world.apply(Vec2()); }
    };
    auto parent = Node::create();
    auto child = std::make_shared<Corner>();
    child->setPosition(5, 5);
    parent->addChild(child);
    e2dtest::RecordingRenderer r(nullptr);
    parent->visit(r, AffineTransform::identity());
    EXPECT_EQ(child->at, Vec2(5, 5));
    // Only the parent is touched from here on; the child's own geometry stays the same, so a world
    // transform remembered in the child would show as a stale position.
    parent->setPosition(100, 0);
    parent->visit(r, AffineTransform::identity());
    EXPECT_EQ(child->at, Vec2(105, 5));
    parent->setScale(2);
    parent->visit(r, AffineTransform::identity());
    // The parent's scale applies to the child's offset before the parent's position is added: 100
    // + 2 * 5 = 110 and 0 + 2 * 5 = 10.
    EXPECT_EQ(child->at, Vec2(110, 10));
}

TEST_F(NodeTest, AnchorRelativeConversionsAndWorldPosition) {
    auto n = Node::create();
    scene->addChild(n);
    n->setContentSize(Size(20, 10));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(100, 50);
    // These variants measure from the anchor point instead of the lower left corner. The anchor
    // sits at the node's position, so (100, 50) becomes (0, 0), where the plain conversion would
    // give the centre of the content, (10, 5).
    EXPECT_TRUE(n->convertToNodeSpaceAR(Vec2(100, 50)).nearlyEquals(Vec2(0, 0)));
    EXPECT_TRUE(n->convertToWorldSpaceAR(Vec2(10, 0)).nearlyEquals(Vec2(110, 50)));
    EXPECT_TRUE(n->getWorldPosition().nearlyEquals(Vec2(100, 50)));
}

TEST_F(NodeTest, BoundingBoxFollowsRotationAndHitTestUsesTheRealShape) {
    auto n = Node::create();
    n->setContentSize(Size(20, 10));
    n->setRotation(90); // occupies x 0..10, y -20..0
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 0, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 10, 1e-4);
    EXPECT_NEAR(box.getMinY(), -20, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 0, 1e-4);
    // A quarter turn clockwise takes (x, y) to (y, -x), so this point is (15, 5) in the node's own
    // space, inside 20x10. The next one, (15, 5) in the world, maps back to (-5, 15) and misses.
    EXPECT_TRUE(n->hitTest(Vec2(5, -15)));
    EXPECT_FALSE(n->hitTest(Vec2(15, 5))); // inside the unrotated rectangle only

    auto diamond = Node::create();
    diamond->setContentSize(Size(10, 10));
    diamond->setAnchorPoint(Vec2(0.5f, 0.5f));
    diamond->setRotation(45);
    // Half the diagonal of a 10x10 square is about 7.07, so a tip reaches just beyond (0, 7). The
    // bounding box extends as far on both axes, yet (4.9, 4.9) lies outside the slanted side,
    // where x + y may be at most 7.07.
    EXPECT_TRUE(diamond->hitTest(Vec2(0, 7)));   // a tip of the diamond
    EXPECT_FALSE(diamond->hitTest(Vec2(4.9f, 4.9f))); // a corner of its bounding box
    auto edge = Node::create();
    edge->setContentSize(Size(10, 10));
    EXPECT_TRUE(edge->hitTest(Vec2(10, 10))); // edges hit
    EXPECT_FALSE(edge->hitTest(Vec2(10.01f, 5)));
}

TEST_F(NodeTest, MovingTheAnchorKeepingPlaceLeavesTheNodeOnScreen) {
    // Both modes are needed because the position means something else in each: the place of the
    // anchor, or that of the lower left corner when the anchor is ignored. The position that makes
    // up for a new anchor therefore differs.
    for (bool ignore : {false, true}) {
        auto n = Node::create();
        n->setContentSize(Size(40, 20));
        n->setIgnoreAnchorPointForPosition(ignore);
        n->setPosition(30, 40);
        n->setScale(2, 3);
        n->setRotation(30);
        Vec2 corner = n->convertToWorldSpace(Vec2(40, 20));
        n->setAnchorPointKeepingPlace(Vec2(1, 1));
        EXPECT_EQ(n->getAnchorPoint(), Vec2(1, 1));
        // One corner is enough: with scale and rotation unchanged, only the offset of the
        // transform could differ, and that would move every point alike.
        EXPECT_TRUE(n->convertToWorldSpace(Vec2(40, 20)).nearlyEquals(corner, 1e-3f)) << ignore;
    }
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyThroughCascadingParents) {
    auto root = Node::create(), mid = Node::create(), leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    root->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255); // nothing cascades by default
    // Switched on after the values were set, so enabling the cascade has to pass the present
    // opacity and colour down at once, without waiting for the next setter.
    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(mid->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255); // mid does not cascade
    mid->setCascadeOpacityEnabled(true);
    mid->setOpacity(128);
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64. Only the displayed
    // value changes; the leaf's own opacity stays what it was set to.
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getOpacity(), 255);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    auto sub = Node::create(), deep = Node::create();
    // Attaching to a node that is not running starts nothing; the deep node enters only when its
    // ancestor joins the running scene.
    sub->addChild(deep);
    EXPECT_FALSE(deep->isRunning());
    scene->addChild(sub);
    EXPECT_TRUE(sub->isRunning());
    EXPECT_TRUE(deep->isRunning());
    sub->removeFromParent();
    EXPECT_FALSE(deep->isRunning());
    EXPECT_EQ(sub->getParent(), nullptr);
}

TEST_F(NodeTest, RemoveWithCleanupStopsActionsTimersAndListeners) {
    auto parent = Node::create(), child = Node::create();
    scene->addChild(parent);
    parent->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, child.get());

    // Taken out before any frame has run, so a single tick or the least movement below would mean
    // that something survived the removal.
    parent->removeFromParent(); // clean-up reaches the whole subtree
    frames(3, 0.1f);
    EXPECT_EQ(ticks, 0);
    EXPECT_FALSE(child->isScheduled("tick"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(child->getPositionX(), 0.f);
}

TEST_F(NodeTest, RemoveWithoutCleanupPausesAndReaddingResumes) {
    auto child = Node::create();
    scene->addChild(child);
    int ticks = 0;
    child->schedule([&](float) { ++ticks; }, "tick");
    child->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    frames(2, 0.1f);
    child->removeFromParent(false);
    frames(5, 0.1f);
    // Only the two frames before the removal count: a detached node keeps its timer and action,
    // but they stand still.
    EXPECT_EQ(ticks, 2);
    EXPECT_TRUE(child->isScheduled("tick"));
    scene->addChild(child);
    frames(8, 0.1f);
    // 2 ticks before the removal plus 8 after it. The action resumes from where it stopped too:
    // 0.2 s + 0.8 s make up its full second, hence the whole move of 10.
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(child->getPosition(), Vec2(10, 0));
}

TEST_F(NodeTest, TimerMayRemoveItsOwnNodeWhoseOnlyOwnerIsTheParent) {
    std::weak_ptr<Node> weak;
    {
        auto n = Node::create();
        weak = n;
        scene->addChild(n);
        // The callback holds a raw pointer on purpose: a shared one would make the timer an owner
        // of the node, and the parent would no longer be the only one.
        Node* raw = n.get();
        n->schedule([raw](float) { raw->removeFromParent(); }, "suicide");
    }
    // The removal happens inside the node's own callback, so the scheduler must cope with losing
    // the timer it is running. A second frame would call the callback again if the timer were
    // still registered.
    frames(2, 0.1f);
    EXPECT_TRUE(weak.expired());
}

TEST_F(NodeTest, DestroyedNodeLeavesNoTimerOrActionBehind) {
    int ticks = 0;
    {
        auto n = Node::create();
        scene->addChild(n);
        n->schedule([&](float) { ++ticks; }, "tick");
        // An action that never ends by itself, so a count of zero below can only come from its
        // being unregistered.
        n->runAction(RepeatForever::create(RotateBy::create(1.f, 90)));
        // The local pointer still holds the node here; it is destroyed at the closing brace,
        // before the frames run.
        scene->removeAllChildren(false); // no clean-up: only the destructor unregisters
    }
    frames(3, 0.1f);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
}

// A subclass with its own state, cloned through the hooks.
class Badge : public Node {
public:
    int level = 0;

protected:
    // Decides the kind of the copy. The new object starts blank, and the properties are filled in
    // afterwards.
    NodePtr createCloneInstance() const override { return std::make_shared<Badge>(); }
    // The cast is unchecked, so the source must be a Badge. That holds as long as the copy was
    // made by the source's own createCloneInstance().
    void copySpecialProperties(const Node& source) override { level = static_cast<const Badge&>(source).level; }
};

TEST_F(NodeTest, CloneCopiesTheSubtreeWithItsKindsButNotItsActivity) {
    auto root = Node::create();
    root->setName("panel");
    root->setTag(3);
    root->setPosition(10, 20);
    root->setAnchorPoint(Vec2(0.5f, 1));
    root->setContentSize(Size(40, 30));
    root->setScale(2, 3);
    root->setRotation(15);
    root->setOpacity(99);
    root->setCascadeOpacityEnabled(true);
    root->setColor(Color3B(1, 2, 3));
    root->setVisible(false);
    auto badge = std::make_shared<Badge>();
    badge->level = 7;
    badge->setName("badge");
    auto icon = Node::create();
    icon->setName("icon");
    root->addChild(icon, 2);
    root->addChild(badge, -1);
    badge->addChild(Node::create(), 0, "star");
    // The original is made to run, with a timer and an action on it, so the checks below can tell
    // that none of this passes to the copy.
    scene->addChild(root);
    root->schedule([](float) {}, "tick");
    root->runAction(MoveBy::create(1.f, Vec2(5, 5)));

    NodePtr copy = root->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getName(), "panel");
    EXPECT_EQ(copy->getTag(), 3);
    EXPECT_EQ(copy->getPosition(), Vec2(10, 20));
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.5f, 1));
    EXPECT_EQ(copy->getContentSize(), Size(40, 30));
    EXPECT_EQ(copy->getScaleY(), 3.f);
    EXPECT_EQ(copy->getRotation(), 15.f);
    EXPECT_EQ(copy->getOpacity(), 99);
    EXPECT_TRUE(copy->isCascadeOpacityEnabled());
    EXPECT_EQ(copy->getColor(), Color3B(1, 2, 3));
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_FALSE(copy->isRunning());
    EXPECT_FALSE(copy->isScheduled("tick"));
    EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);

    // The typed lookup gives null for a plain Node, so this checks that the copy kept its kind as
    // well as its name.
    auto* badgeCopy = copy->getChildByName<Badge>("badge");
    ASSERT_NE(badgeCopy, nullptr);
    EXPECT_NE(badgeCopy, badge.get());
    EXPECT_EQ(badgeCopy->level, 7);
    EXPECT_EQ(badgeCopy->getLocalZOrder(), -1);
    EXPECT_NE(copy->findChildByName("star"), nullptr);
    EXPECT_EQ(copy->getChildByName("icon")->getLocalZOrder(), 2);
    // Independent: changing the copy leaves the original alone.
    badgeCopy->setName("renamed");
    EXPECT_EQ(badge->getName(), "badge");
}

TEST_F(NodeTest, BadAdditionsAreRefused) {
    std::vector<std::string> lines;
    // The sink refers to the local `lines`, so it has to be taken off again before the test
    // returns, or a later message would write into a dead vector.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    auto a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(b);
    c->addChild(b);      // already has a parent
    // b is already below a; since parents own their children, accepting this would leave the two
    // keeping each other alive.
    b->addChild(a);      // would make a cycle
    a->addChild(a);      // itself
    a->addChild(nullptr);
    setLogSink(nullptr);
    EXPECT_EQ(b->getParent(), a.get());
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    // One message for each refused call, the null child included.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(NodeTest, ChildrenOutliveADestroyedParentWithoutADanglingParent) {
    auto child = Node::create();
    {
        auto parent = Node::create();
        parent->addChild(child);
    }
    EXPECT_EQ(child->getParent(), nullptr);
    auto other = Node::create();
    // A child that still recorded a parent would be refused here, as in the test above, so this
    // also shows that the link was really cleared.
    other->addChild(child);
    EXPECT_EQ(child->getParent(), other.get());
}

} // namespace
