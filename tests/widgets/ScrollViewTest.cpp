// Scroll views as the screens use them: offsets after jumps and timed scrolls on the manual
// clock with their events, drags with and without bounce and inertia, drags that start on a
// child button, and children added through the view landing in the inner container.

#include "WidgetFixture.h"

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

#include <cmath>
#include <functional>
#include <map>

using namespace e2d;
using namespace e2d::ui;
using widgettest::expectVec;
using widgettest::WidgetFixture;
using ET = ScrollView::EventType;

namespace {

class ScrollFixture : public WidgetFixture {
protected:
    // A 200 x 100 view over x 100..300, y 100..200 with a 400 x 400 inner container.
    ScrollViewPtr makeView(ScrollView::Direction direction = ScrollView::Direction::VERTICAL) {
        auto v = ScrollView::create();
        v->setContentSize(Size(200, 100));
        v->setPosition(100, 100);
        v->setDirection(direction);
        v->setInnerContainerSize(Size(400, 400));
        v->addEventListener([this](ScrollView*, ET t) { ++events[t]; });
        scene->addChild(v);
        return v;
    }
    void drag(const Vec2& from, const Vec2& to) {
        touch(TouchPhase::Began, from);
        touch(TouchPhase::Moved, to);
        touch(TouchPhase::Ended, to);
    }
    std::map<ET, int> events;
};

} // namespace

TEST_F(ScrollFixture, InnerContainerIsNeverSmallerThanTheViewAndStartsAtTheTop) {
    auto v = ScrollView::create();
    v->setContentSize(Size(200, 100));
    EXPECT_EQ(v->getInnerContainerSize(), Size(200, 100));
    v->setInnerContainerSize(Size(50, 300));
    EXPECT_EQ(v->getInnerContainerSize(), Size(200, 300));
    expectVec(v->getInnerContainerPosition(), {0, -200}, "top shown");
    // Growing keeps the top edge where it is; scrolled to the bottom it stays in range.
    v->jumpToPercentVertical(50);
    expectVec(v->getInnerContainerPosition(), {0, -100});
    v->setInnerContainerSize(Size(200, 500));
    expectVec(v->getInnerContainerPosition(), {0, -300}, "same distance from the top");
    v->setInnerContainerSize(Size(200, 120));
    expectVec(v->getInnerContainerPosition(), {0, 0}, "clamped into range");
}

TEST_F(ScrollFixture, JumpsPlaceTheContainerAtOnce) {
    auto v = makeView(ScrollView::Direction::BOTH);
    struct Case {
        const char* name;
        std::function<void()> jump;
        Vec2 offset;
    };
    const Case cases[] = {
        {"bottom", [&] { v->jumpToBottom(); }, {0, 0}},
        {"top", [&] { v->jumpToTop(); }, {0, -300}},
        {"right", [&] { v->jumpToRight(); }, {-200, -300}},
        {"left", [&] { v->jumpToLeft(); }, {0, -300}},
        {"bottom right", [&] { v->jumpToBottomRight(); }, {-200, 0}},
        {"top left", [&] { v->jumpToTopLeft(); }, {0, -300}},
        {"vertical 50 %", [&] { v->jumpToPercentVertical(50); }, {0, -150}},
        {"vertical 100 % is the bottom", [&] { v->jumpToPercentVertical(100); }, {0, 0}},
        {"horizontal 25 %", [&] { v->jumpToPercentHorizontal(25); }, {-50, 0}},
        {"both (25, 50)", [&] { v->jumpToPercentBothDirection({25, 50}); }, {-50, -150}},
        {"percent beyond 100 clamps", [&] { v->jumpToPercentBothDirection({250, -10}); }, {-200, -300}},
        {"bottom right again", [&] { v->jumpToBottomRight(); }, {-200, 0}},
        {"a percent that is not a number counts as 0",
         [&] { v->jumpToPercentBothDirection({std::nanf(""), std::nanf("")}); }, {0, -300}},
    };
    for (const auto& c : cases) {
        c.jump();
        expectVec(v->getInnerContainerPosition(), c.offset, c.name);
    }
    EXPECT_EQ(events[ET::SCROLLING], 0) << "jumps are not scrolling moves";
    EXPECT_EQ(events[ET::SCROLL_TO_TOP], 0);
    EXPECT_GT(events[ET::CONTAINER_MOVED], 0);
}

TEST_F(ScrollFixture, TimedScrollRunsOnTheClockAndReportsItsEnd) {
    auto v = makeView();
    v->scrollToBottom(1.f, false);
    frames(15);
    expectVec(v->getInnerContainerPosition(), {0, -150}, "linear: halfway after half the time", 0.5f);
    EXPECT_EQ(events[ET::SCROLL_TO_BOTTOM], 0);
    EXPECT_GT(events[ET::SCROLLING], 0);
    EXPECT_TRUE(v->isAutoScrolling());
    frames(16);
    expectVec(v->getInnerContainerPosition(), {0, 0});
    EXPECT_FALSE(v->isAutoScrolling());
    EXPECT_EQ(events[ET::SCROLL_TO_BOTTOM], 1);
    EXPECT_EQ(events[ET::AUTOSCROLL_ENDED], 1);
    frames(5);
    EXPECT_EQ(events[ET::AUTOSCROLL_ENDED], 1) << "nothing more once ended";

    // Eased out: further than linear at half time, and to the same end.
    v->scrollToPercentVertical(0, 1.f, true);
    frames(15);
    EXPECT_LT(v->getInnerContainerPosition().y, -150.f - 50.f);
    frames(16);
    expectVec(v->getInnerContainerPosition(), {0, -300});
    EXPECT_EQ(events[ET::SCROLL_TO_TOP], 1);

    // A touch stops a timed scroll.
    v->scrollToBottom(1.f, false);
    frames(3);
    const Vec2 held = v->getInnerContainerPosition();
    touch(TouchPhase::Began, {200, 150});
    touch(TouchPhase::Ended, {200, 150});
    frames(10);
    expectVec(v->getInnerContainerPosition(), held);
}

TEST_F(ScrollFixture, DragMovesAlongTheDirectionOnlyAndStopsAtTheEdges) {
    auto v = makeView();
    drag({200, 150}, {230, 180}); // up 30, right 30
    expectVec(v->getInnerContainerPosition(), {0, -270}, "vertical view ignores x");
    EXPECT_EQ(events[ET::SCROLLING_BEGAN], 1);
    EXPECT_EQ(events[ET::SCROLLING_ENDED], 1);
    EXPECT_GE(events[ET::SCROLLING], 1);

    drag({200, 150}, {200, 110}); // down 40: past the top, no bounce
    expectVec(v->getInnerContainerPosition(), {0, -300});
    EXPECT_EQ(events[ET::SCROLL_TO_TOP], 1);
    EXPECT_EQ(events[ET::BOUNCE_TOP], 0);
    frames(20);
    expectVec(v->getInnerContainerPosition(), {0, -300}, "no time passed while dragging: no glide");
}

TEST_F(ScrollFixture, BounceLetsTheDragOvershootAndSpringsBack) {
    auto v = makeView();
    v->setBounceEnabled(true);
    touch(TouchPhase::Began, {200, 150});
    touch(TouchPhase::Moved, {200, 110}); // down 40 beyond the top
    expectVec(v->getInnerContainerPosition(), {0, -320}, "half speed beyond the edge");
    touch(TouchPhase::Ended, {200, 110});
    EXPECT_EQ(events[ET::BOUNCE_TOP], 1);
    frames(15);
    expectVec(v->getInnerContainerPosition(), {0, -300});
    EXPECT_EQ(events[ET::BOUNCE_TOP], 1) << "one bounce, one event";
    EXPECT_EQ(events[ET::AUTOSCROLL_ENDED], 1);

    // At the bottom too.
    v->jumpToBottom();
    drag({200, 150}, {200, 170});
    EXPECT_EQ(events[ET::BOUNCE_BOTTOM], 1);
    frames(15);
    expectVec(v->getInnerContainerPosition(), {0, 0});
}

TEST_F(ScrollFixture, InertiaKeepsAFastReleaseGoing) {
    for (bool inertia : {true, false}) {
        auto v = makeView();
        v->setInertiaScrollEnabled(inertia);
        events.clear();
        touch(TouchPhase::Began, {200, 110});
        frames(1);
        touch(TouchPhase::Moved, {200, 130});
        frames(1);
        touch(TouchPhase::Moved, {200, 150});
        touch(TouchPhase::Ended, {200, 150});
        const float released = v->getInnerContainerPosition().y;
        EXPECT_FLOAT_EQ(released, -260.f);
        frames(90);
        if (inertia) {
            EXPECT_GT(v->getInnerContainerPosition().y, released + 20.f) << "glides on";
            EXPECT_LE(v->getInnerContainerPosition().y, 0.f) << "never past the bottom";
            EXPECT_EQ(events[ET::AUTOSCROLL_ENDED], 1);
        } else {
            EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, released);
        }
        v->removeFromParent();
    }
}

TEST_F(ScrollFixture, DragStartedOnAChildButtonScrollsAndCancelsTheButton) {
    auto v = makeView();
    v->jumpToBottom(); // the inner area 0..200 x 0..100 is shown
    auto b = Button::create();
    b->ignoreContentAdaptWithSize(false);
    b->setContentSize(Size(100, 50));
    b->setPosition(100, 50); // centre of the view: world (200, 150)
    std::string phases;
    int clicks = 0;
    b->addTouchEventListener([&](Widget*, Widget::TouchEventType t) {
        phases += t == Widget::TouchEventType::ENDED ? "E" : t == Widget::TouchEventType::CANCELED ? "C" : "";
    });
    b->addClickEventListener([&](Widget*) { ++clicks; });
    v->addChild(b);

    drag({200, 150}, {200, 154}); // a small wobble is still a tap
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(phases, "E");
    expectVec(v->getInnerContainerPosition(), {0, 0});

    // Scrolled half way the button sits at world y -25..25, below the view's clip.
    v->jumpToPercentVertical(50);
    ASSERT_TRUE(b->hitTest({200, 20}));
    drag({200, 20}, {200, 20});
    EXPECT_EQ(clicks, 1) << "a child scrolled out of the clipped view takes no touch";

    // Moved up into sight: a drag that starts on it scrolls the view and cancels the button.
    b->setPosition(100, 200); // world (200, 150)
    phases.clear();
    const float before = v->getInnerContainerPosition().y;
    touch(TouchPhase::Began, {200, 150});
    touch(TouchPhase::Moved, {200, 180});
    touch(TouchPhase::Ended, {200, 180});
    EXPECT_EQ(clicks, 1) << "a drag is not a click";
    EXPECT_EQ(phases, "C");
    EXPECT_FLOAT_EQ(v->getInnerContainerPosition().y, before + 30.f);
}

TEST_F(ScrollFixture, ChildrenLiveInTheInnerContainer) {
    auto v = makeView();
    auto a = Widget::create();
    a->setName("a");
    v->addChild(a);
    auto b = Widget::create();
    b->setName("b");
    static_cast<Node*>(v.get())->addChild(b); // through a plain node pointer too
    EXPECT_EQ(a->getParent(), v->getInnerContainer());
    EXPECT_EQ(b->getParent(), v->getInnerContainer());
    EXPECT_EQ(v->getChildrenCount(), 2u);
    EXPECT_EQ(v->getChildByName("b"), b.get());
    EXPECT_EQ(v->getChildByName<Widget>("b"), b.get());
    EXPECT_EQ(v->getChildByName<ScrollView>("b"), nullptr) << "of another kind";
    EXPECT_EQ(v->findChildByName("a"), a.get());
    auto c = Widget::create();
    c->setTag(7);
    v->addChild(c);
    v->removeChildByTag(7);
    EXPECT_EQ(c->getParent(), nullptr);
    v->addChild(c);
    c->setName("c");
    v->removeChildByName("c");
    EXPECT_EQ(c->getParent(), nullptr);

    v->removeAllChildren();
    EXPECT_EQ(v->getChildrenCount(), 0u);
    EXPECT_EQ(v->getInnerContainer()->getParent(), v.get());

    v->addChild(a);
    static_cast<Node*>(v.get())->removeAllChildren(); // the container comes back, emptied
    EXPECT_EQ(v->getInnerContainer()->getParent(), v.get());
    EXPECT_EQ(v->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
}

// Screens hold views as plain nodes (a layout's children, a widget found by name) and look
// inside them the same way as inside any other node: every lookup, removal and addition
// through a Node pointer acts on the inner container's children, for each kind of view.
TEST_F(ScrollFixture, LookupsThroughAPlainNodePointerSeeTheViewsContent) {
    struct Kind {
        const char* name;
        std::function<ScrollViewPtr()> make;
    };
    const Kind kinds[] = {
        {"ScrollView", [] { return ScrollView::create(); }},
        {"ListView", [] { return ListView::create(); }},
        {"PageView", [] { return PageView::create(); }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        ScrollViewPtr view = k.make();
        view->setContentSize(Size(200, 100));
        scene->addChild(view);
        Node* node = view.get();
        // Pages must be panels; a panel serves every kind.
        auto btn = Layout::create();
        btn->setName("btn");
        btn->setTag(5);
        node->addChild(btn);
        auto other = Layout::create();
        other->setName("other");
        node->addChild(other, 0, 6);

        EXPECT_EQ(btn->getParent(), view->getInnerContainer());
        EXPECT_EQ(node->getChildByName("btn"), btn.get());
        EXPECT_EQ(node->getChildByName<Layout>("btn"), btn.get());
        EXPECT_EQ(node->getChildByName<ScrollView>("btn"), nullptr) << "of another kind";
        EXPECT_EQ(node->getChildByTag(5), btn.get());
        EXPECT_EQ(node->getChildByTag(6), other.get()) << "tag given while adding";
        EXPECT_EQ(node->getChildrenCount(), 2u);
        ASSERT_EQ(node->getChildren().size(), 2u);
        EXPECT_EQ(node->getChildren()[0].get(), btn.get());
        EXPECT_EQ(node->findChildByName("btn"), btn.get());

        node->removeChildByName("btn");
        EXPECT_EQ(btn->getParent(), nullptr);
        node->removeChildByTag(6);
        EXPECT_EQ(other->getParent(), nullptr);
        node->addChild(btn);
        node->removeChild(btn.get());
        EXPECT_EQ(btn->getParent(), nullptr);
        EXPECT_EQ(node->getChildrenCount(), 0u);
        EXPECT_EQ(view->getInnerContainer()->getParent(), view.get()) << "the container stays";
    }
}

TEST_F(ScrollFixture, ContentIsDrawnThroughTheViewsScissor) {
    picture("cell.png", 50, 50);
    auto v = makeView();
    auto cell = ImageView::create("cell.png");
    v->addChild(cell);
    auto draws = drawFrame();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_TRUE(draws[0].scissor.has_value());
    widgettest::expectRect(*draws[0].scissor, Rect(100, 100, 200, 100));
}

// A list cell raised above the rest with its own global z (a selection glow, a badge) stays
// inside the view: scrolled out of the view it must not show over the screen.
TEST_F(ScrollFixture, RaisedContentStaysInsideTheViewsScissor) {
    picture("cell.png", 50, 50);
    picture("badge.png", 10, 10);
    auto v = makeView();
    auto cell = ImageView::create("cell.png");
    auto badge = ImageView::create("badge.png");
    badge->setGlobalZOrder(10.f);
    cell->addChild(badge);
    v->addChild(cell);
    auto draws = drawFrame();
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& d : draws) {
        ASSERT_TRUE(d.scissor.has_value());
        widgettest::expectRect(*d.scissor, Rect(100, 100, 200, 100));
    }
}
