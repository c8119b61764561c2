// Rows of a real scroll view driven by touches through the event dispatcher: what each drag
// makes of the row (open at -w, shut at 0) and of the list (held or scrolled), a touch that
// only shuts the open row, and the release hook that a scrolled drag does not reach.

#include "EngineFixtures.h"

#include "ui/VxSwipeRow.h"

#include "base/EventDispatcher.h"
#include "ui/Layout.h"
#include "ui/ScrollView.h"

#include <vector>

using e2d::Size;
using e2d::TouchPhase;
using e2d::Vec2;
using e2d::ui::Layout;
using e2d::ui::ScrollView;

namespace {

constexpr float kReveal = 100.f;

// A 400 x 300 view at the origin over a 400 x 600 list showing its top; row i lies at list
// y 540 - 70 i (60 high), so on screen row 0 spans y 240..300 and row 2 y 100..160.
class SwipeRowTest : public vxtest::DirectorFixture {
protected:
    void SetUp() override
    {
        DirectorFixture::SetUp();
        director->setRenderer(&renderer);
        list = ScrollView::create();
        list->setContentSize(Size(400, 300));
        list->setDirection(ScrollView::Direction::VERTICAL);
        list->setInnerContainerSize(Size(400, 600));
        scene->addChild(list);
        for (int i = 0; i < 5; ++i) {
            auto row = Layout::create();
            row->setContentSize(Size(400, 60));
            row->setPosition(0, 540.f - 70.f * i);
            list->addChild(row);
            rows.push_back(row.get());
            swipe.wire(row.get(), kReveal, [this, i] { released.push_back(i); });
        }
        frames(1);
    }
    void touch(TouchPhase phase, const Vec2& p) { director->getEventDispatcher()->dispatchTouch(phase, 1, p); }
    // A drag from `from` through each point of `path`, released at the last; then the slides run out.
    void drag(const Vec2& from, const std::vector<Vec2>& path)
    {
        touch(TouchPhase::Began, from);
        for (const Vec2& p : path)
            touch(TouchPhase::Moved, p);
        touch(TouchPhase::Ended, path.empty() ? from : path.back());
        frames(9); // 0.3 s
    }
    float listY() const { return list->getInnerContainerPosition().y; }

    e2d::NullRenderer renderer;
    std::shared_ptr<ScrollView> list;
    std::vector<Layout*> rows;
    VxSwipeRow swipe;
    std::vector<int> released;
};

TEST_F(SwipeRowTest, ADragDecidesBetweenOpeningTheRowAndScrollingTheList)
{
    struct Case {
        const char* name;
        std::vector<Vec2> path; // from (300, 130), on row 2
        float rowX;             // after the release's slide
        bool swipes;
        bool scrolls;
    };
    const Case cases[] = {
        {"left past half the reveal opens it", {{290, 131}, {240, 132}}, -kReveal, true, false},
        {"left further than the reveal opens it no further", {{250, 130}, {100, 135}}, -kReveal, true, false},
        {"left by half the reveal exactly shuts it", {{290, 130}, {250, 130}}, 0, true, false},
        {"left by ten points stays shut and holds the list", {{290, 134}}, 0, false, false},
        {"mostly up is a scroll", {{280, 170}}, 0, false, true},
        {"two points right is a scroll", {{302, 130}, {302, 180}}, 0, false, true},
        {"one point right decides nothing", {{301, 138}}, 0, false, false},
        {"a scroll does not turn into a swipe", {{300, 150}, {200, 150}}, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rows[2]->setPositionX(0);
        list->stopAutoScroll();
        list->jumpToTop();
        const float top = listY();
        drag({300, 130}, c.path);
        EXPECT_FLOAT_EQ(rows[2]->getPositionX(), c.rowX);
        EXPECT_EQ(swipe.scrolling(), c.scrolls);
        EXPECT_EQ(swipe.swiping(), c.swipes);
        if (c.scrolls)
            EXPECT_NE(listY(), top);
        else
            EXPECT_FLOAT_EQ(listY(), top);
        EXPECT_EQ(list->isInertiaScrollEnabled(), c.scrolls);
    }
}

TEST_F(SwipeRowTest, ADragFollowsTheFingerUntilTheRevealWidth)
{
    touch(TouchPhase::Began, {300, 130});
    const struct {
        float x;
        float rowX;
    } steps[] = {{260, -40}, {295, 0}, {150, -kReveal}, {230, -70}};
    for (const auto& s : steps) {
        touch(TouchPhase::Moved, {s.x, 131});
        EXPECT_FLOAT_EQ(rows[2]->getPositionX(), s.rowX) << "finger at " << s.x;
    }
    touch(TouchPhase::Ended, {230, 131});
    frames(3); // 0.1 s: half way to -w
    EXPECT_NEAR(rows[2]->getPositionX(), -85, 0.5);
    frames(6);
    EXPECT_FLOAT_EQ(rows[2]->getPositionX(), -kReveal);
}

TEST_F(SwipeRowTest, ATouchWhileARowStandsOpenOnlyShutsIt)
{
    drag({300, 270}, {{280, 270}, {220, 270}});
    ASSERT_FLOAT_EQ(rows[0]->getPositionX(), -kReveal);
    const float y = listY();

    // Another row, dragged left then up: the open row shuts, nothing else moves.
    touch(TouchPhase::Began, {300, 130});
    EXPECT_TRUE(swipe.closing());
    for (Vec2 p : {Vec2(240, 130), Vec2(240, 200)}) {
        touch(TouchPhase::Moved, p);
        EXPECT_FLOAT_EQ(rows[2]->getPositionX(), 0);
        EXPECT_FLOAT_EQ(listY(), y);
    }
    touch(TouchPhase::Ended, {240, 200});
    frames(9);
    EXPECT_FLOAT_EQ(rows[0]->getPositionX(), 0);
    EXPECT_FLOAT_EQ(rows[2]->getPositionX(), 0);
    EXPECT_FALSE(swipe.closing());

    // The next touch is a swipe again.
    drag({300, 130}, {{280, 130}, {220, 130}});
    EXPECT_FLOAT_EQ(rows[2]->getPositionX(), -kReveal);
}

TEST_F(SwipeRowTest, TheReleaseHookRunsForATapButNotForADragThatScrolledNorForATouchThatShutARow)
{
    drag({200, 270}, {});
    drag({200, 130}, {{200, 190}});
    list->stopAutoScroll();
    list->jumpToTop();
    drag({200, 130}, {{205, 130}});
    EXPECT_EQ(released, (std::vector<int>{0, 2}));
    drag({300, 130}, {{280, 130}, {200, 130}});
    ASSERT_FLOAT_EQ(rows[2]->getPositionX(), -kReveal);
    released.clear();
    drag({200, 270}, {});
    EXPECT_TRUE(released.empty());
    EXPECT_FLOAT_EQ(rows[2]->getPositionX(), 0);
}

} // namespace
