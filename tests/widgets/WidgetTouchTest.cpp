// Touch handling of the widget base as the screens rely on it: the four phases reach the touch
// callback, a click needs a release inside, moving out turns the release into a cancel, and
// disabled, hidden or clipped-away widgets take no touch.

#include "WidgetFixture.h"

#include "ui/Button.h"
#include "ui/Layout.h"

#include <functional>
#include <string>

using namespace e2d;
using namespace e2d::ui;
using widgettest::WidgetFixture;

namespace {

// Maps each phase to one letter, so appending the results spells out the callback order as a
// string: began, moved outside, released outside reads "BMC".
std::string phaseName(Widget::TouchEventType t) {
    switch (t) {
    case Widget::TouchEventType::BEGAN: return "B";
    case Widget::TouchEventType::MOVED: return "M";
    case Widget::TouchEventType::ENDED: return "E";
    case Widget::TouchEventType::CANCELED: return "C";
    }
    // Reached only by a value outside the four phases; the "?" then lands in the log and makes the
    // string comparison fail.
    return "?";
}

// The log and click counter are shared by every button that makeButton builds, whichever one was
// touched. A test that runs several cases must therefore reset both between them.
class WidgetTouch : public WidgetFixture {
protected:
    // A 100 x 40 button centred at (200, 100): it covers x 150..250, y 80..120.
    ButtonPtr makeButton(Node& parent) {
        auto b = Button::create();
        // Comes with the explicit size below: these buttons have no picture to be sized from, and
        // the test points rely on the 100 x 40 rectangle.
        b->ignoreContentAdaptWithSize(false);
        b->setContentSize(Size(100, 40));
        b->setPosition(200, 100);
        b->addTouchEventListener([this](Widget*, Widget::TouchEventType t) { log += phaseName(t); });
        b->addClickEventListener([this](Widget*) { ++clicks; });
        // The parent and the caller now each hold a reference, so a button taken out of the scene
        // lives on for as long as the test keeps its pointer.
        parent.addChild(b);
        return b;
    }
    std::string log;
    int clicks = 0;
};

struct Step {
    TouchPhase phase;
    Vec2 point;
};

// The steps are played in order on one button, and the whole log is compared with the expected
// string, so an extra callback fails a case just as a missing one does.
struct PhaseCase {
    const char* name;
    std::vector<Step> steps;
    const char* events; // touch callback phases in order
    int clicks;
};

} // namespace

TEST_F(WidgetTouch, PhasesClicksAndCancels) {
    const Vec2 in(200, 100), in2(240, 115), out(400, 300);
    // The release point decides the outcome, not the path: leaving and coming back gives "BMME"
    // and a click, while a release outside gives "C" and none. A touch that began outside stays
    // unreported even when it moves in. The edge case uses two opposite corners, (150, 80) and
    // (250, 120), so all four borders count as inside.
    const PhaseCase cases[] = {
        {"tap inside", {{TouchPhase::Began, in}, {TouchPhase::Ended, in}}, "BE", 1},
        {"move inside then release",
         {{TouchPhase::Began, in}, {TouchPhase::Moved, in2}, {TouchPhase::Ended, in2}}, "BME", 1},
        {"move out then release",
         {{TouchPhase::Began, in}, {TouchPhase::Moved, out}, {TouchPhase::Ended, out}}, "BMC", 0},
        {"out and back in",
         {{TouchPhase::Began, in}, {TouchPhase::Moved, out}, {TouchPhase::Moved, in2},
          {TouchPhase::Ended, in2}},
         "BMME", 1},
        {"cancelled by the system", {{TouchPhase::Began, in}, {TouchPhase::Cancelled, in}}, "BC", 0},
        {"began outside", {{TouchPhase::Began, out}, {TouchPhase::Moved, in}, {TouchPhase::Ended, in}},
         "", 0},
        {"edge of the rectangle counts", {{TouchPhase::Began, {150, 80}}, {TouchPhase::Ended, {250, 120}}},
         "BE", 1},
    };
    // One button serves all the cases, so each sequence has to end with a release or a cancel, or
    // its press would leak into the next.
    auto button = makeButton(*scene);
    for (const auto& c : cases) {
        log.clear();
        clicks = 0;
        for (const auto& s : c.steps) touch(s.phase, s.point);
        EXPECT_EQ(log, c.events) << c.name;
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_FALSE(button->isHighlighted()) << c.name;
    }
}

TEST_F(WidgetTouch, HighlightFollowsTheTouchAndPositionsAreKept) {
    auto button = makeButton(*scene);
    touch(TouchPhase::Began, {160, 90});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getBrightStyle(), Widget::BrightStyle::HIGHLIGHT);
    // Only x leaves the button (150..250); y stays within 80..120. The highlight drops but the
    // touch is still tracked, which is why the next move lights it again.
    touch(TouchPhase::Moved, {400, 90});
    EXPECT_FALSE(button->isHighlighted());
    touch(TouchPhase::Moved, {170, 95});
    EXPECT_TRUE(button->isHighlighted());
    // The release is one point away from the last move, so the checks below can tell the stored
    // positions apart: ending a touch must not overwrite the move position.
    touch(TouchPhase::Ended, {171, 96});
    EXPECT_EQ(button->getTouchBeganPosition(), Vec2(160, 90));
    EXPECT_EQ(button->getTouchMovePosition(), Vec2(170, 95));
    EXPECT_EQ(button->getTouchEndPosition(), Vec2(171, 96));
    EXPECT_EQ(button->getBrightStyle(), Widget::BrightStyle::NORMAL);
}

TEST_F(WidgetTouch, WidgetsThatTakeNoTouch) {
    struct Case {
        const char* name;
        // Receives both the button and its parent, as some cases switch off the button itself and
        // others only the panel around it.
        std::function<void(Button&, Layout&)> setup;
    };
    const Case cases[] = {
        {"disabled", [](Button& b, Layout&) { b.setEnabled(false); }},
        {"touch off", [](Button& b, Layout&) { b.setTouchEnabled(false); }},
        {"invisible", [](Button& b, Layout&) { b.setVisible(false); }},
        {"invisible parent", [](Button&, Layout& p) { p.setVisible(false); }},
        {"disabled parent widget", [](Button&, Layout& p) { p.setEnabled(false); }},
    };
    for (const auto& c : cases) {
        // A new panel and button for each case keep one case's disabled or hidden state from
        // explaining the next result.
        auto panel = Layout::create();
        panel->setContentSize(Size(1334, 750));
        scene->addChild(panel);
        auto button = makeButton(*panel);
        c.setup(*button, *panel);
        log.clear();
        clicks = 0;
        tap({200, 100});
        EXPECT_EQ(log, "") << c.name;
        EXPECT_EQ(clicks, 0) << c.name;
        panel->removeFromParent();
    }
}

TEST_F(WidgetTouch, NotBrightStillTakesTouches) {
    // Tabs look selected (not bright) through setBright alone; enabled decides touches.
    auto button = makeButton(*scene);
    button->setBright(false);
    tap({200, 100});
    EXPECT_EQ(clicks, 1);
    // Enabling and disabling also set the bright flag, so turning the button back on overrides the
    // earlier setBright(false).
    button->setEnabled(false);
    EXPECT_FALSE(button->isBright());
    button->setEnabled(true);
    EXPECT_TRUE(button->isBright());
}

TEST_F(WidgetTouch, HitTestRespectsClippingAncestors) {
    // A clipping panel over x 0..180, y 0..750 shows only the left part of the button
    // (x 150..180); a touch on the hidden part must not press it.
    auto clip = Layout::create();
    clip->setContentSize(Size(180, 750));
    clip->setClippingEnabled(true);
    auto inner = Layout::create(); // the clip is an ancestor, not the parent
    inner->setContentSize(Size(1334, 750));
    clip->addChild(inner);
    scene->addChild(clip);
    auto button = makeButton(*inner);

    // hitTest looks at the button's own rectangle alone: x 220 lies within 150..250 and hits,
    // although the panel ends at 180. The ancestor check is separate, and a touch has to pass
    // both.
    EXPECT_TRUE(button->hitTest({220, 100}));
    EXPECT_FALSE(button->isClippingParentContainsPoint({220, 100}));
    tap({220, 100});
    EXPECT_EQ(clicks, 0);
    tap({170, 100});
    EXPECT_EQ(clicks, 1);
    // The same point that was refused now clicks, which shows that the clip alone was holding it
    // back.
    clip->setClippingEnabled(false);
    tap({220, 100});
    EXPECT_EQ(clicks, 2);
}

TEST_F(WidgetTouch, SwallowingDecidesWhetherWidgetsBehindGetTheTouch) {
    auto back = makeButton(*scene);
    int frontBegan = 0;
    auto front = Button::create();
    front->ignoreContentAdaptWithSize(false);
    front->setContentSize(Size(1334, 750));
    // With the anchor at the origin the front button spans 0..1334 x 0..750 and covers the one
    // behind; makeButton's buttons are centred on their position instead.
    front->setAnchorPoint(Vec2());
    // Counts in its own variable, so whatever appears in the log came from the button behind.
    front->addTouchEventListener([&](Widget*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::BEGAN) ++frontBegan;
    });
    scene->addChild(front, 10);

    tap({200, 100});
    EXPECT_EQ(frontBegan, 1);
    EXPECT_EQ(log, "") << "a swallowing widget in front hides the touch";

    front->setSwallowTouches(false);
    tap({200, 100});
    EXPECT_EQ(frontBegan, 2);
    EXPECT_EQ(log, "BE");
    (void)back;
}

TEST_F(WidgetTouch, OneTouchCallbackAtATime) {
    auto button = makeButton(*scene);
    std::string second;
    // A second registration replaces the first, so the fixture's log stays empty; the click
    // callback is held separately.
    button->addTouchEventListener([&](Widget*, Widget::TouchEventType t) { second += phaseName(t); });
    tap({200, 100});
    EXPECT_EQ(log, "");
    EXPECT_EQ(second, "BE");
}

TEST_F(WidgetTouch, ACallbackMayRemoveItsWidget) {
    auto button = makeButton(*scene);
    Button* raw = button.get();
    button->addTouchEventListener([&](Widget* w, Widget::TouchEventType t) {
        log += phaseName(t);
        // Removal happens in the middle of the dispatch, before the click is delivered, so the
        // widget has to outlive its own removal until the click callback has run.
        if (t == Widget::TouchEventType::ENDED) w->removeFromParent();
    });
    button.reset(); // the scene holds the only reference
    tap({200, 100});
    EXPECT_EQ(log, "BE");
    EXPECT_EQ(clicks, 1) << "the click still arrives after the callback removed the widget";
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    (void)raw;
}

TEST_F(WidgetTouch, TouchComesBackWhenARemovedWidgetIsAddedAgain) {
    auto button = makeButton(*scene);
    button->removeFromParent(); // cleans up: listeners dropped
    tap({200, 100});
    EXPECT_EQ(clicks, 0);
    // The callbacks set in makeButton survive the removal; adding the button back is enough for
    // touches to reach them again.
    scene->addChild(button);
    tap({200, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTouch, HitAreaFollowsTheTransform) {
    struct Case {
        const char* name;
        std::function<void(Layout&)> transform;
        Vec2 point;
        bool hit;
    };
    // The panel holds the button at (200, 100) in its own space; it turns about its origin.
    const Case cases[] = {
        {"plain", [](Layout&) {}, {245, 115}, true},
        {"parent scaled 2: the button covers 300..500 x 160..240", [](Layout& p) { p.setScale(2.f); },
         {490, 230}, true},
        {"parent scaled 2: outside", [](Layout& p) { p.setScale(2.f); }, {250, 100}, false},
        {"rotated 90 degrees clockwise: the button is tall now",
         [](Layout& p) { p.setRotation(90.f); }, {115, -245}, true},
        {"rotated: its old wide extent misses", [](Layout& p) { p.setRotation(90.f); }, {245, 115}, false},
        {"scaled to nothing", [](Layout& p) { p.setScale(0.f); }, {0, 0}, false},
    };
    // Points map back through the panel: (490, 230) at scale 2 is (245, 115) in its space, a hit,
    // while (250, 100) becomes (125, 50), a miss. A clockwise quarter turn takes (x, y) to (y,
    // -x), so the button covers x 80..120, y -250..-150. Scale 0 has no way back and must miss
    // even at the origin.
    for (const auto& c : cases) {
        auto panel = Layout::create();
        // Much smaller than the button's offset on purpose of the check: without clipping, the
        // parent's size does not limit where a child can be hit.
        panel->setContentSize(Size(10, 10));
        scene->addChild(panel);
        auto button = makeButton(*panel);
        c.transform(*panel);
        EXPECT_EQ(button->hitTest(c.point), c.hit) << c.name;
        panel->removeFromParent();
    }
}

TEST_F(WidgetTouch, TurningTouchOffMidPressLeavesNoPressedLook) {
    auto button = makeButton(*scene);
    touch(TouchPhase::Began, {200, 100});
    ASSERT_TRUE(button->isHighlighted());
    // Clears the pressed look at once without reporting a cancel: the log stays at "B", and the
    // later release reaches neither callback.
    button->setTouchEnabled(false);
    EXPECT_FALSE(button->isHighlighted());
    touch(TouchPhase::Ended, {200, 100});
    EXPECT_EQ(log, "B");
    EXPECT_EQ(clicks, 0);
}
