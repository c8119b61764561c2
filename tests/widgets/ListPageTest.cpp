// List views (item order through push, insert and remove; positions with margin, gravity and
// anchors; the container growing and keeping its top) and page views (pages, current page,
// timed turns and drags that turn or slide back, with their events).

#include "WidgetFixture.h"

#include "ui/ListView.h"
#include "ui/PageView.h"

#include <string>

using namespace e2d;
using namespace e2d::ui;
using widgettest::expectVec;
using widgettest::WidgetFixture;

namespace {

// Builds a plain named Layout to serve as a list row. The anchor defaults to (0, 0), so the
// positions expected below are bottom-left corners unless a test passes another anchor.
WidgetPtr item(const std::string& name, float w = 100, float h = 50, Vec2 anchor = Vec2()) {
    auto l = Layout::create();
    l->setName(name);
    l->setContentSize(Size(w, h));
    l->setAnchorPoint(anchor);
    return l;
}

// Joins the item names in the order getItems() gives them. With one-letter names the result is a
// compact order check: "DAEBC" means D is item 0 and C is item 4.
std::string names(const ListView& list) {
    std::string out;
    for (const auto& i : list.getItems()) out += i->getName();
    return out;
}

} // namespace

using Lists = WidgetFixture;

// Runs one list through a chain of edits, so each expected string depends on the edits before it;
// adding or dropping a step changes the later expectations.
TEST_F(Lists, ItemsKeepTheOrderOfPushInsertAndRemove) {
    auto list = ListView::create();
    list->setContentSize(Size(200, 300));
    scene->addChild(list);
    for (const char* n : {"A", "B", "C"}) list->pushBackCustomItem(item(n));
    list->insertCustomItem(item("D"), 0);
    EXPECT_EQ(names(*list), "DABC");
    list->insertCustomItem(item("E"), 2);
    EXPECT_EQ(names(*list), "DAEBC");
    list->insertCustomItem(item("F"), 99);
    EXPECT_EQ(names(*list), "DAEBCF") << "past the end appends";
    list->removeItem(1);
    EXPECT_EQ(names(*list), "DEBCF");
    list->removeLastItem();
    EXPECT_EQ(names(*list), "DEBC");
    // Four items are left, at indices 0 to 3, so -1 and 4 are the nearest indices outside the
    // range on either side.
    list->removeItem(-1);
    list->removeItem(4);
    EXPECT_EQ(names(*list), "DEBC") << "out-of-range removals change nothing";

    EXPECT_EQ(list->getIndex(list->getItem(1)), 1);
    EXPECT_EQ(list->getItem(1)->getName(), "E");
    EXPECT_EQ(list->getItem(4), nullptr);
    EXPECT_EQ(list->getIndex(nullptr), -1);

    // An item leaving on its own stops being an item; a widget added to the list joins.
    list->getItem(2)->removeFromParent();
    // B was item 2 and left through the node's own call, not through removeItem, yet the item
    // order has to drop it as well.
    EXPECT_EQ(names(*list), "DEC");
    list->addChild(item("G"));
    EXPECT_EQ(names(*list), "DECG");
    // An item already in a list is refused rather than moved silently.
    auto other = ListView::create();
    // The item still belongs to the first list at this point. The second list must stay empty, and
    // the first must not lose the item.
    other->pushBackCustomItem(list->getItems()[0]);
    EXPECT_TRUE(other->getItems().empty());

    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    // The item order and the container's children are two views of the same rows, so both are
    // checked for being empty.
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);

    // Screens empty lists through plain node pointers too; the list stays usable.
    for (const char* n : {"H", "I"}) list->pushBackCustomItem(item(n));
    static_cast<Node*>(list.get())->removeAllChildren();
    EXPECT_TRUE(list->getItems().empty());
    list->pushBackCustomItem(item("J"));
    EXPECT_EQ(names(*list), "J");
    expectVec(list->getItem(0)->getPosition(), {0, 250}, "laid out at the top again");
}

// Checks where rows land across and down a vertical list, with one row anchored at its centre to
// show that the anchor is added after the row's box is placed.
TEST_F(Lists, VerticalLayoutWithMarginAndGravity) {
    struct Case {
        ListView::Gravity gravity;
        float x0, x1, x2; // expected x of the three items
    };
    // Items 200 x 50, 100 x 80 and 60 x 40 (the last anchored at its centre) in a 200 wide list.
    const Case cases[] = {
        {ListView::Gravity::LEFT, 0, 0, 30},
        {ListView::Gravity::RIGHT, 0, 100, 170},
        {ListView::Gravity::CENTER_HORIZONTAL, 0, 50, 100},
        {ListView::Gravity::CENTER_VERTICAL, 0, 0, 30}, // not a vertical gravity: left
    };
    // The x values place the row's box first and then add the anchor offset. For the 60 wide
    // centred row: left 0 + 30 = 30, right 200 - 60 + 30 = 170, centre 70 + 30 = 100.
    for (const auto& c : cases) {
        auto list = ListView::create();
        list->setContentSize(Size(200, 300));
        list->setItemsMargin(10);
        list->setGravity(c.gravity);
        auto a = item("a", 200, 50), b = item("b", 100, 80), d = item("d", 60, 40, {0.5f, 0.5f});
        list->pushBackCustomItem(a);
        list->pushBackCustomItem(b);
        list->pushBackCustomItem(d);
        // Stacked from the top: 300 - 50 = 250, then 10 lower and 80 more, then 10 and 40.
        expectVec(a->getPosition(), {c.x0, 250});
        expectVec(b->getPosition(), {c.x1, 160});
        // The box's bottom edge is at 160 - 10 - 40 = 110, and the centre anchor adds half of the
        // 40 height, giving 130.
        expectVec(d->getPosition(), {c.x2, 130});
        // The rows and gaps need 50 + 10 + 80 + 10 + 40 = 190, less than the view's 300, so the
        // container takes the view's height and the rows can start at its top.
        EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300)) << "short list: the view's size";
    }
}

// Checks that a row's own margin shifts that row and also pushes the next one down.
TEST_F(Lists, ItemsOwnMarginsAddToTheirPlace) {
    auto list = ListView::create();
    list->setContentSize(Size(200, 300));
    list->setGravity(ListView::Gravity::RIGHT);
    auto a = item("a", 50, 50);
    auto p = LinearLayoutParameter::create();
    // The arguments run left, top, right, bottom. Against the right edge x is 200 - 7 - 50 = 143,
    // and y is 300 - 5 - 50 = 245. The bottom margin of 3 then lowers the next row to 245 - 3 - 50
    // = 192.
    p->setMargin(Margin(0, 5, 7, 3));
    a->setLayoutParameter(p);
    auto b = item("b", 50, 50);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    expectVec(a->getPosition(), {143, 245});
    expectVec(b->getPosition(), {150, 192});
}

// Covers the horizontal direction first, then a vertical list whose rows outgrow the view.
TEST_F(Lists, HorizontalLayoutAndTheGrowingContainer) {
    struct Case {
        ListView::Gravity gravity;
        float y; // of a 40 high item in a 100 high list
    };
    // A 40 high item in a 100 high list sits at 60 for top, 0 for bottom and 30 for centre. LEFT
    // says nothing about height, so it falls back to the centre, whereas the vertical list falls
    // back to the left.
    for (const Case& c : {Case{ListView::Gravity::TOP, 60}, Case{ListView::Gravity::BOTTOM, 0},
                          Case{ListView::Gravity::CENTER_VERTICAL, 30},
                          Case{ListView::Gravity::LEFT, 30}}) {
        auto list = ListView::create();
        list->setDirection(ScrollView::Direction::HORIZONTAL);
        list->setContentSize(Size(200, 100));
        list->setItemsMargin(5);
        list->setGravity(c.gravity);
        for (int i = 0; i < 3; ++i) list->pushBackCustomItem(item(std::to_string(i), 100, 40));
        expectVec(list->getItem(0)->getPosition(), {0, c.y});
        expectVec(list->getItem(2)->getPosition(), {210, c.y});
        // Three items and two gaps: 3 * 100 + 2 * 5 = 310. The margin goes between items, with
        // none after the last.
        EXPECT_EQ(list->getInnerContainerSize(), Size(310, 100));
    }

    // A long vertical list shows its first items and keeps them shown as rows are added.
    auto list = ListView::create();
    list->setContentSize(Size(200, 300));
    list->setItemsMargin(10);
    for (int i = 0; i < 10; ++i) list->pushBackCustomItem(item(std::to_string(i)));
    // Ten rows and nine gaps make 10 * 50 + 9 * 10 = 590. The container is then offset by 300 -
    // 590 = -290, which lines its top up with the view's top.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 590));
    expectVec(list->getInnerContainerPosition(), {0, -290});
    list->pushBackCustomItem(item("10"));
    // The new row adds 60 to the height and the offset drops by the same 60. Row 0 therefore stays
    // at 250 in the view: 540 - 290 before, 600 - 350 after.
    expectVec(list->getInnerContainerPosition(), {0, -350});
    expectVec(list->getItem(0)->getPosition(), {0, 650 - 50});

    // Items that change size take their place on refresh.
    list->getItem(0)->setContentSize(Size(100, 100));
    // Row 0 grew by 50, so the container goes from 650 to 700 and the rows below row 0 have to be
    // placed again from the new top.
    list->refreshView();
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 700));
    expectVec(list->getItem(0)->getPosition(), {0, 700 - 100});
    expectVec(list->getItem(1)->getPosition(), {0, 700 - 100 - 10 - 50});
}

// The touch lands on a child that fills the row, not on the row itself, so this checks that the
// list traces a touch back to the item that holds the touched widget.
TEST_F(Lists, SelectedItemEventsComeFromTouchesInsideItems) {
    auto list = ListView::create();
    list->setContentSize(Size(200, 300));
    scene->addChild(list);
    for (int i = 0; i < 3; ++i) {
        auto cell = item(std::to_string(i), 200, 100);
        auto inner = Widget::create();
        inner->setContentSize(Size(200, 100));
        // With a zero anchor the child covers the row exactly, so a tap anywhere in the row hits
        // it.
        inner->setAnchorPoint(Vec2());
        inner->setTouchEnabled(true);
        cell->addChild(inner);
        list->pushBackCustomItem(cell);
    }
    std::string log;
    // Logs a letter for the event and then the selected index, which must already be up to date
    // when the listener runs, at the start as well as at the end.
    list->addEventListener([&](ListView* l, ListView::EventType t) {
        log += (t == ListView::EventType::ON_SELECTED_ITEM_START ? "S" : "E") +
               std::to_string(l->getCurSelectedIndex());
    });
    tap({100, 150}); // the second row (y 100..200)
    EXPECT_EQ(log, "S1E1");
}


namespace {

// Adds a page view builder and a shared log of page events to the widget fixture.
struct PageFixture : WidgetFixture {
    // The pages are given no size of their own; the view has to stretch them to its 300 x 200.
    PageViewPtr makePages(int count) {
        auto v = PageView::create();
        v->setContentSize(Size(300, 200));
        for (int i = 0; i < count; ++i) {
            auto p = Layout::create();
            p->setName("p" + std::to_string(i));
            v->addPage(p);
        }
        // Attached after the pages are added, so the log starts empty. Indices are appended
        // without a separator: "10" means page 1 and then page 0.
        v->addEventListener([this](PageView* pv, PageView::EventType) {
            turns += std::to_string(pv->getCurrentPageIndex());
        });
        scene->addChild(v);
        return v;
    }
    std::string turns;
};

} // namespace

// Checks that a timed turn changes the index and reports it at its end, while a jump takes effect
// at once and reports nothing.
TEST_F(PageFixture, PagesSitSideBySideAndTurnOnTheClock) {
    auto v = makePages(3);
    EXPECT_EQ(v->getCurrentPageIndex(), 0);
    EXPECT_EQ(v->getInnerContainerSize(), Size(900, 200));
    expectVec(v->getPage(2)->getPosition(), {600, 0});
    EXPECT_EQ(v->getPage(1)->getContentSize(), Size(300, 200));

    v->scrollToPage(2);
    frames(4);
    EXPECT_EQ(turns, "") << "still turning";
    EXPECT_EQ(v->getCurrentPageIndex(), 0);
    // Four frames were too few to finish the turn; these seven more complete it, and the index,
    // the event and the resting offset of -2 * 300 are then all in place.
    frames(7);
    EXPECT_EQ(turns, "2");
    EXPECT_EQ(v->getCurrentPageIndex(), 2);
    expectVec(v->getInnerContainerPosition(), {-600, 0});

    v->scrollToPage(7); // clamped to the last page: no turn
    frames(11);
    EXPECT_EQ(turns, "2");

    v->setCurrentPageIndex(1); // a jump
    expectVec(v->getInnerContainerPosition(), {-300, 0});
    EXPECT_EQ(turns, "2");
}

// Drags the same view four times in a row. A case starts from the page the one before it left, and
// the expected log is cumulative, so the order of the table matters.
TEST_F(PageFixture, DragsTurnOrSlideBack) {
    auto v = makePages(3);
    struct Case {
        const char* name;
        float dx;
        int page;
        const char* turns;
    };
    const Case cases[] = {
        {"short drag slides back", -60, 0, ""},
        {"past a quarter turns forward", -100, 1, "1"},
        {"and back", 120, 0, "10"},
        {"no page before the first", 200, 0, "10"},
    };
    // A quarter of the 300 wide view is 75, so a drag of 60 slides back and one of 100 turns. The
    // last case drags 200 to the right on page 0, where there is nothing to turn to.
    for (const auto& c : cases) {
        touch(TouchPhase::Began, {150, 100});
        touch(TouchPhase::Moved, {150 + c.dx, 100});
        touch(TouchPhase::Ended, {150 + c.dx, 100});
        // Gives the turn or slide time to finish, so that the offset is read at rest and the next
        // drag starts from a still view.
        frames(12);
        EXPECT_EQ(v->getCurrentPageIndex(), c.page) << c.name;
        EXPECT_EQ(turns, c.turns) << c.name;
        expectVec(v->getInnerContainerPosition(), {-300.f * c.page, 0}, c.name);
    }
}

// Checks that the current index follows the shown page, not its old number, when pages before it
// come and go, and that none of these edits reports a turn.
TEST_F(PageFixture, RemovingAndInsertingKeepsTheShownPage) {
    auto v = makePages(3);
    v->setCurrentPageIndex(1);
    // A plain pointer that holds no reference. It is used to compare identity and to name the page
    // to remove, and not after that.
    Layout* shown = v->getPage(1);
    auto extra = Layout::create();
    v->insertPage(extra, 0);
    EXPECT_EQ(v->getCurrentPageIndex(), 2);
    EXPECT_EQ(v->getPage(2), shown);
    // The page moved from index 1 to 2, so the offset must follow to -2 * 300, or a neighbouring
    // page would slide into view.
    expectVec(v->getInnerContainerPosition(), {-600, 0});
    // The first call removes the inserted page and the second the original first page, which takes
    // the shown page from index 2 to 0.
    v->removePageAtIndex(0);
    v->removePageAtIndex(0);
    EXPECT_EQ(v->getCurrentPageIndex(), 0);
    EXPECT_EQ(v->getPage(0), shown);
    v->removePage(shown);
    EXPECT_EQ(v->getPages().size(), 1u);
    v->removeAllPages();
    // An empty view has no current page, which is reported as -1, so callers must not use the
    // index without checking it.
    EXPECT_EQ(v->getCurrentPageIndex(), -1);
    EXPECT_EQ(v->getPage(0), nullptr);
    v->scrollToPage(0); // nothing to turn to
    frames(12);
    EXPECT_EQ(turns, "");
}
