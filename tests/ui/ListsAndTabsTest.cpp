// Grids of cells (filled at once or in slices of 0.05 s ticks), the list-cell presses (250 ms
// double press on the wall clock, 1 s long press on the director's clock) and tab buttons.

#include "UIFixture.h"

#include "ui/ScrollView.h"

using namespace uitest;
using e2d::Node;
using e2d::Vec2;
namespace ui = e2d::ui;

namespace {

// These widgets become the children of one layout. The grid is 300 high, so rows counted down from
// its top start at y = 300. Its cell template has a centred anchor and a position of its own,
// which the placement test relies on to show that neither matters. The two small lists have bounce
// and inertia off, so a scroll ends exactly where it was sent.
const std::string kLists = R"(
    {"kind": "Panel", "name": "grid", "size": [200, 300], "position": [0, 0], "children": [
      {"kind": "Panel", "name": "cell", "size": [50, 40], "anchor": [0.5, 0.5], "position": [25, 20]}]},
    {"kind": "ScrollView", "name": "list_v", "direction": "vertical", "size": [100, 100],
     "position": [400, 0], "bounce": false, "inertia": false, "children": [
      {"kind": "Panel", "name": "row", "size": [100, 50]}]},
    {"kind": "ScrollView", "name": "list_h", "direction": "horizontal", "size": [100, 100],
     "position": [600, 0], "bounce": false, "inertia": false},
    {"kind": "ScrollView", "name": "list_big", "direction": "vertical", "size": [300, 600],
     "position": [800, 100]},
    {"kind": "Button", "name": "tab_1", "size": [80, 40], "position": [100, 600]},
    {"kind": "Button", "name": "tab_2", "size": [80, 40], "position": [200, 600]},
    {"kind": "Button", "name": "tab_3", "size": [80, 40], "position": [300, 600]}
)";

class ListsAndTabs : public UIFixture {
protected:
    // The layout and the probe are registered before the manager starts and shows the screen,
    // because probeOf can only return an instance that showing has created.
    void SetUp() override {
        UIFixture::SetUp();
        layout("lists", layoutJson(kLists));
        probe("lists");
        startManager();
        mgr()->show("lists");
        screen = probeOf("lists");
        ASSERT_NE(screen, nullptr);
    }
    // The visible clones of `item` under `list`, by creation order.
    std::vector<ui::Widget*> cells(const std::string& list, const std::string& item) {
        // `list` must name a node of the layout. A scroll view is asked for its children through
        // its own type, any other node through Node.
        std::vector<ui::Widget*> out;
        Node* l = screen->getNodeByName(list);
        std::vector<e2d::NodePtr> children =
            dynamic_cast<ui::ScrollView*>(l) ? dynamic_cast<ui::ScrollView*>(l)->getChildren()
                                             : l->getChildren();
        // Clones carry the template's name, so the name alone does not tell them apart. fillList
        // hides the template, and the visibility test then leaves it out.
        for (const auto& c : children)
            if (c->getName() == item && c->isVisible()) out.push_back(dynamic_cast<ui::Widget*>(c.get()));
        return out;
    }
    // Null when the name is unknown or belongs to another kind of widget.
    ui::ScrollView* view(const std::string& name) {
        return dynamic_cast<ui::ScrollView*>(screen->getNodeByName(name));
    }
    // Each frame lasts one slice interval, so `n` frames let a sliced load run `n` times.
    void tick(int n = 1) { frames(n, 0.05f); }
    ProbeScreen* screen = nullptr;
};

} // namespace

TEST_F(ListsAndTabs, FillListPlacesRowsFromTheTopWithTheSpacingRule) {
    // The numbers after the two names are columns, rows and spacing. The three callbacks are the
    // click, the filling of a cell and the press, in that order.
    std::vector<int> filled;
    screen->fillList("grid", "cell", 2, 3, 10, nullptr,
                     [&](int i, ui::Widget* c) { filled.push_back(i); EXPECT_TRUE(c->isVisible()); },
                     nullptr);
    auto made = cells("grid", "cell");
    ASSERT_EQ(made.size(), 6u);
    EXPECT_FALSE(screen->getNodeByName("cell")->isVisible()) << "the template is hidden";
    // Indices run along a row before going down: with 2 columns, cells 0 and 1 form the top row.
    EXPECT_EQ(filled, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Cell 3: column 1, row 1; the template's anchor plays no part.
    EXPECT_EQ(made[3]->getPosition(), Vec2(1 * (50 + 10), 300 - 2 * (40 + 10)));
    // y is the height less (row + 1) * (cell height + spacing), so the spacing also lies above the
    // first row: 300 - (40 + 10) = 250. No spacing is added to the left of column 0.
    EXPECT_EQ(made[0]->getPosition(), Vec2(0, 300 - 50));

    // Directed spacings replace the single one.
    screen->fillList("grid", "cell", 2, 1, 10, nullptr, nullptr, nullptr, 4, 6);
    // The last two arguments are the horizontal spacing 4 and the vertical spacing 6; the 10 is
    // then ignored.
    made = cells("grid", "cell");
    ASSERT_EQ(made.size(), 8u) << "earlier cells stay";
    // Six older cells come first, so index 7 is the second new one, in column 1 of row 0: x = 50 +
    // 4 and y = 300 - (40 + 6).
    EXPECT_EQ(made[7]->getPosition(), Vec2(54, 300 - 46));

    // A scroll view larger than the grid keeps its own size; cells start at its top.
    screen->fillList("list_big", "cell", 2, 2, 0, nullptr, nullptr, nullptr);
    // Two rows of 40 need only 80 of the 600 points.
    EXPECT_EQ(view("list_big")->getInnerContainerSize(), e2d::Size(300, 600));
    EXPECT_EQ(cells("list_big", "cell")[0]->getPosition(), Vec2(0, 600 - 40));
    // A smaller one grows to the grid, in whole units.
    screen->fillList("list_v", "row", 1, 5, 0.5f, nullptr, nullptr, nullptr);
    // Five rows of 50 + 0.5 make 252.5, and the fraction is dropped.
    EXPECT_EQ(view("list_v")->getInnerContainerSize(), e2d::Size(100, 252));
}

TEST_F(ListsAndTabs, ClicksDoublePressesAndLongPressesOfCells) {
    std::vector<int> clicks;
    std::vector<std::pair<int, bool>> presses;
    watch("MSG_UI_LEAD_CALLBACK", false);
    screen->fillList("grid", "cell", 2, 3, 10, [&](int i) { clicks.push_back(i); }, nullptr,
                     [&](int i, bool d) { presses.push_back({i, d}); });
    auto made = cells("grid", "cell");
    const Vec2 c0 = made[0]->getWorldPosition(), c3 = made[3]->getWorldPosition();

    tap(c0);
    EXPECT_EQ(clicks, std::vector<int>{0});
    EXPECT_EQ(postsOf("MSG_UI_LEAD_CALLBACK"), 1);
    ASSERT_EQ(services.touches.size(), 1u);
    // The service receives the touched point itself, not the cell's index.
    EXPECT_EQ(services.touches[0], c0);
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].name, "ui_button");
    EXPECT_FLOAT_EQ(services.sounds[0].volume, 0.1f);

    // 200 ms later, on another cell: a double press (and still a click).
    wallClock->advanceMilliseconds(200);
    // The first tap was on cell 0. The time of the last press is not kept per cell, so this one
    // completes the pair, and the callback gets the index of the second cell.
    tap(c3);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0], std::make_pair(3, true));
    EXPECT_EQ(clicks.size(), 2u);
    // Without the reset, a third quick press would pair with the second and report another double
    // press.
    EXPECT_EQ(VxUIBase::lastPressTime(), 0u) << "a double press starts counting afresh";

    // 250 ms apart is not a double press.
    wallClock->advanceMilliseconds(1000);
    // The second before this tap keeps it from pairing with anything earlier, so the next check
    // measures only the gap of 250 ms. The limit itself is excluded.
    tap(c0);
    wallClock->advanceMilliseconds(250);
    tap(c0);
    EXPECT_EQ(presses.size(), 1u);

    // Held for 1 s without moving: a long press.
    wallClock->advanceMilliseconds(1000);
    // Only the wall clock was moved on, to rule out a double press. The hold is timed by the
    // frames that run() plays.
    touch(e2d::TouchPhase::Began, c3);
    EXPECT_TRUE(screen->touching());
    run(0.9f);
    EXPECT_EQ(presses.size(), 1u);
    // 0.9 s + 0.2 s passes the 1 s mark, while the finger is still down: the long press does not
    // wait for the release. Its flag is false, where a double press gives true.
    run(0.2f);
    ASSERT_EQ(presses.size(), 2u);
    EXPECT_EQ(presses[1], std::make_pair(3, false));
    touch(e2d::TouchPhase::Ended, c3);
    EXPECT_FALSE(screen->touching());

    // Moving 21 points first prevents it.
    wallClock->advanceMilliseconds(1000);
    touch(e2d::TouchPhase::Began, c0);
    touch(e2d::TouchPhase::Moved, c0 + Vec2(0, 21));
    EXPECT_TRUE(screen->moved());
    // Longer than the 1 s that would otherwise have reported a long press.
    run(1.2f);
    EXPECT_EQ(presses.size(), 2u);
    // A cancelled touch clears the moved state just as a new press needs it.
    touch(e2d::TouchPhase::Cancelled, c0 + Vec2(0, 21));
    EXPECT_FALSE(screen->moved());
}

TEST_F(ListsAndTabs, DoublePressTimeIsSharedByAllScreens) {
    layout("other", layoutJson(kLists));
    probe("other");
    mgr()->show("other");
    ProbeScreen* other = probeOf("other");
    std::vector<std::pair<int, bool>> presses;
    // One recorder serves both screens, so a press is counted whichever of them the touch reaches.
    auto record = [&](int i, bool d) { presses.push_back({i, d}); };
    screen->fillList("grid", "cell", 1, 1, 0, nullptr, nullptr, record);
    other->fillList("grid", "cell", 1, 1, 0, nullptr, nullptr, record);
    tap(cells("grid", "cell")[0]->getWorldPosition());
    // Well inside the 250 ms limit, so the next press completes a pair.
    wallClock->advanceMilliseconds(100);
    // "other" was shown last and lies on top: the same point now hits its cell.
    tap(other->getNodeByName("grid")->getChildren().back()->getWorldPosition());
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_TRUE(presses[0].second);
}

TEST_F(ListsAndTabs, SlicedLoadWithASlidingFirstPageWaitsForScrolling) {
    // `created` receives each index as its cell is made, so its size is the progress of the load.
    // In the call below, 4 is the page size and the final `true` asks for the slide.
    std::vector<int> created;
    screen->scheduleScrollListLoad("VxUILists_scheduleScrollListLoad", "list_v", "row", 1, 20, 0, 4,
                                   nullptr, nullptr, [&](int i) { created.push_back(i); }, true);
    EXPECT_TRUE(created.empty()) << "the sliding first page starts with the first tick";
    // The container gets its full height, 20 rows of 50, before a single cell exists. Scroll
    // percentages therefore mean the same throughout the load.
    EXPECT_EQ(view("list_v")->getInnerContainerSize(), e2d::Size(100, 1000));
    for (int i = 1; i <= 4; ++i) {
        tick();
        EXPECT_EQ(created.size(), size_t(i)) << "one cell a tick";
        if (i == 1) {
            const float x = cells("list_v", "row")[0]->getPositionX();
            EXPECT_GT(x, 0.f) << "a vertical list slides its cells in from the right";
            EXPECT_LE(x, 100.f);
        }
    }
    // Five more ticks give the last slide time to end. They also show that time alone does not
    // load a second page.
    tick(5);
    // Cell 0 slid in from one cell width to the right of its place.
    EXPECT_EQ(cells("list_v", "row")[0]->getPosition(), Vec2(0, 1000 - 50));
    EXPECT_EQ(created.size(), 4u) << "nothing more until the user scrolls";

    // Scrolling to the last created row lets one more row in, each time.
    view("list_v")->scrollToPercentVertical(100.f * 54 / 900, 0.1f, false);
    // The container can scroll 1000 - 100 = 900 points, so 54 / 900 moves the view down 54 points.
    // It then covers 54 to 154 from the top and touches row 3, which starts at 150 and is the last
    // one made. Four ticks are 0.2 s, enough for the 0.1 s scroll.
    tick(4);
    EXPECT_EQ(created.size(), 5u);
    view("list_v")->scrollToPercentVertical(100.f * 54 / 900, 0.1f, false);
    // Row 4 is now the last one made and starts at 200, below the view's lower edge at 154.
    tick(4);
    EXPECT_EQ(created.size(), 5u) << "the same place again allows nothing";
    view("list_v")->scrollToPercentVertical(100.f * 108 / 900, 0.1f, false);
    // At 108 points the view reaches down to 208, and row 4 shows: one more row may come.
    tick(4);
    EXPECT_EQ(created.size(), 6u);
    EXPECT_EQ(created, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ListsAndTabs, FirstPageSlidesTowardItsPlace) {
    // The template is found in the whole screen: "cell" lies under the grid, not under this list.
    screen->scheduleScrollListLoad("h", "list_h", "cell", 4, 1, 10, 4, nullptr, nullptr, nullptr, true);
    tick();
    ui::Widget* cell = cells("list_h", "cell").at(0);
    // Horizontal view: from one cell height above, moving down, with the single spacing.
    const Vec2 target(0, 100 - (40 + 10));
    // The target is y = 50. After one tick the cell is on its way, between 50 and 90.
    EXPECT_GT(cell->getPositionY(), target.y);
    EXPECT_LE(cell->getPositionY(), target.y + 40);
    tick(5);
    EXPECT_EQ(cell->getPosition(), target);
}

TEST_F(ListsAndTabs, LoadAllCreatesAPageThenAThirdOfAPageEachTick) {
    std::vector<int> items, created;
    screen->scheduleScrollListLoad("all", "list_v", "row", 1, 20, 0, 9, nullptr,
                                   [&](int i, ui::Widget*) { items.push_back(i); },
                                   [&](int i) { created.push_back(i); }, false, nullptr, 0, 0, true);
    EXPECT_EQ(created.size(), 9u) << "the first page at once";
    // A third of the page of 9 is 3 cells a tick. The fourth tick has only 2 cells left and stops
    // at 20 instead of 21; the fifth adds none.
    const size_t expected[] = {12, 15, 18, 20, 20};
    for (size_t want : expected) {
        tick();
        EXPECT_EQ(created.size(), want);
    }
    EXPECT_EQ(items, created) << "each cell is filled, then announced";
    const auto* loads = screen->scheduledLoads();
    ASSERT_NE(loads, nullptr);
    ASSERT_EQ(loads->size(), 1u);
    EXPECT_EQ((*loads)[0].perTick, 3);
    // The index of the last cell made, counted from 0, so 20 cells give 19.
    EXPECT_EQ((*loads)[0].lastIndex, 19);
    EXPECT_TRUE(screen->getUINode()->isScheduled("all")) << "the tick keeps running";
}

TEST_F(ListsAndTabs, ReschedulingAKeyKeepsOneRecordAndNoSlide) {
    std::vector<int> created;
    auto onCreated = [&](int i) { created.push_back(i); };
    screen->scheduleScrollListLoad("k", "list_v", "row", 1, 20, 0, 4, nullptr, nullptr, onCreated, true);
    tick();
    EXPECT_EQ(created.size(), 1u);
    // The same key with the same arguments replaces the running load. It begins again at index 0,
    // so its page of 4 joins the one cell already made: 1 + 4 = 5.
    screen->scheduleScrollListLoad("k", "list_v", "row", 1, 20, 0, 4, nullptr, nullptr, onCreated, true);
    EXPECT_EQ(created.size(), 5u) << "the second call makes its page at once: no slide";
    ASSERT_EQ(screen->scheduledLoads()->size(), 1u);
    // The record describes the new load alone: its page is cells 0 to 3.
    EXPECT_EQ(screen->scheduledLoads()->at(0).lastIndex, 3);

    // A grid without rows makes nothing, and its tick does nothing.
    created.clear();
    screen->scheduleScrollListLoad("empty", "list_v", "row", 1, 0, 0, 4, nullptr, nullptr, onCreated, false);
    tick(3);
    // Both loads report to `created`, so this also shows that "k" adds nothing without scrolling.
    EXPECT_TRUE(created.empty());

    // Hiding drops every tick and record.
    mgr()->hide("lists");
    // The result is null rather than an empty list once the screen is hidden, so a caller must
    // test the pointer first.
    EXPECT_EQ(screen->scheduledLoads(), nullptr);
    EXPECT_FALSE(screen->getUINode()->isScheduled("k"));
}

TEST_F(ListsAndTabs, TabsKeepExactlyOneSelected) {
    watch("game.ui.lead.callback", false);
    std::vector<int> chosen;
    // The number of names comes before the names. The returned list is what changeToTab takes
    // later.
    std::vector<std::string> tabs =
        screen->creatTab([&](int i) { chosen.push_back(i); }, 3, "tab_1", "tab_2", "tab_3");
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(chosen, std::vector<int>{0}) << "the first is chosen at once";
    // A selected tab is both disabled, so it takes no touch, and not bright, so it looks
    // different.
    auto selected = [&](const char* n) {
        ui::Widget* w = screen->getWidgetByName(n);
        return !w->isEnabled() && !w->isBright();
    };
    EXPECT_TRUE(selected("tab_1"));
    EXPECT_FALSE(selected("tab_2"));

    tap(screen->getWidgetByName("tab_3")->getWorldPosition());
    // The callback counts tabs from 0: "tab_3" gives 2.
    EXPECT_EQ(chosen, (std::vector<int>{0, 2}));
    EXPECT_TRUE(selected("tab_3"));
    EXPECT_FALSE(selected("tab_1"));
    // Choosing the first tab during creatTab posted nothing; the single post comes from the tap.
    EXPECT_EQ(postsOf("game.ui.lead.callback"), 1);
    tap(screen->getWidgetByName("tab_3")->getWorldPosition());
    EXPECT_EQ(chosen.size(), 2u) << "the selected tab takes no touch";

    // changeToTab counts from 1, unlike the callback, so 2 means "tab_2".
    EXPECT_TRUE(screen->changeToTab(tabs, 2));
    EXPECT_TRUE(selected("tab_2"));
    EXPECT_FALSE(selected("tab_3"));
    EXPECT_EQ(chosen.size(), 2u) << "changeToTab does not call back";
    // 0 names no tab and is valid: it leaves all of them unselected.
    EXPECT_TRUE(screen->changeToTab(tabs, 0));
    for (const char* n : {"tab_1", "tab_2", "tab_3"}) EXPECT_FALSE(selected(n)) << n;
    // With three tabs, 4 is out of range. The call returns false and the state left by the
    // previous call stays.
    EXPECT_FALSE(screen->changeToTab(tabs, 4));
    EXPECT_FALSE(selected("tab_1")) << "past the end changes nothing";
}

TEST_F(ListsAndTabs, ATabWithoutAWidgetFailsTheCallButTheOthersAreWired) {
    std::vector<int> chosen;
    // The count of 4 includes the name without a widget and the null one.
    std::vector<std::string> tabs = screen->creatTab([&](int i) { chosen.push_back(i); }, 4, "tab_1",
                                                     "tab_missing", static_cast<const char*>(nullptr), "tab_3");
    // An empty list is the sign of failure, although the tabs that were found do work.
    EXPECT_TRUE(tabs.empty());
    int lines = 0;
    for (const auto& l : logLines) lines += l == "error VxUIBase::creatTab tab_missing Node not Found";
    EXPECT_EQ(lines, 1);
    EXPECT_FALSE(screen->getWidgetByName("tab_1")->isEnabled()) << "the first is selected all the same";
    tap(screen->getWidgetByName("tab_3")->getWorldPosition());
    // The missing name still uses up index 1, while the null one uses none: "tab_1" is 0 and
    // "tab_3" is 2.
    EXPECT_EQ(chosen, (std::vector<int>{0, 2})) << "null names are skipped: tab_3 is the third";
}
