// Achievements: the order of the list (the most advanced first, ties to the larger target,
// targets of 0 sorting as finished or not), the tabs' red points, a row's state by progress
// and claim, claiming, and the chosen tab kept across showings and new lists.
#include "ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "items/VxUIAchievement.h"

#include <algorithm>

using namespace itemtest;

namespace {

// `isget` comes last with a default, so a row names it only when the reward was already claimed.
struct Achieved {
    int id, category, progress, num;
    bool isget = false;
};

// Builds the server's list with four fixed categories, 0 being the tab for everything. The items
// keep the order given, so an index into `items` is also an index into the message, which the
// rowMap checks rely on.
proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST listOf(const std::vector<Achieved>& items)
{
    proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST list;
    const std::pair<int, const char*> categories[] = {{0, "All"}, {1, "Building"}, {2, "Social"}, {3, "Travel"}};
    for (const auto& c : categories) {
        auto* category = list.add_catelist();
        category->set_id(c.first);
        category->set_name(c.second);
    }
    for (const Achieved& a : items) {
        auto* item = list.add_achilist();
        item->set_id(a.id);
        item->set_category(a.category);
        item->set_name("A" + std::to_string(a.id));
        item->set_descript("[FFD070]Do it#");
        item->set_award_descript("20 coins");
        item->set_num(a.num);
        item->set_progress(a.progress);
        item->set_isget(a.isget);
    }
    return list;
}

// listedOrder answers with indexes into the message, not ids. They are turned into ids here so
// that the expected orders can be read against the rows of a case.
std::vector<int> idsInOrder(const std::vector<Achieved>& items, int tab)
{
    const auto list = listOf(items);
    std::vector<int> ids;
    for (int index : VxUIAchievement::listedOrder(list, tab))
        ids.push_back(list.achilist(index).id());
    return ids;
}

class Achievements : public ItemPopupsFixture {
protected:
    // The list is delivered before the screen is shown, so the screen opens on data already
    // received.
    void show(const std::vector<Achieved>& items) {
        deliver(listOf(items));
        mgr()->show("achievement");
        run(0.5f); // the rows load in slices
    }
    VxUIAchievement* achievement() { return screen<VxUIAchievement>("achievement"); }
};

} // namespace

TEST(AchievementOrder, TheMostAdvancedComeFirstAndEqualRatiosPutTheLargerTargetFirst)
{
    // Progress is not capped at the target: 4/3 comes before 3/3. A target of 0 counts as ratio 1
    // when the progress is 0, so it ties with 5/5 and loses to the larger target; with progress -1
    // it counts as 0 and falls behind 1/4.
    const struct {
        const char* what;
        std::vector<Achieved> items;
        std::vector<int> order;
    } cases[] = {
        {"1/2 and 5/10", {{1, 1, 1, 2}, {2, 1, 5, 10}}, {2, 1}},
        {"past the target", {{1, 1, 3, 3}, {2, 1, 4, 3}, {3, 1, 1, 3}}, {2, 1, 3}},
        {"claimed still by ratio", {{1, 1, 2, 2, true}, {2, 1, 1, 4}}, {1, 2}},
        {"target 0: finished", {{1, 1, 1, 4}, {2, 1, 0, 0}, {3, 1, 5, 5}}, {3, 2, 1}},
        {"target 0: a negative progress is unfinished", {{1, 1, 1, 4}, {2, 1, -1, 0}}, {1, 2}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.order, idsInOrder(c.items, 0)) << c.what;
}

// Dividing by a target of 0 could give a not-a-number, which compares false with everything and
// would break the strict weak ordering a sort needs. The list mixes such targets with ordinary
// ones to reach the ties between them.
TEST(AchievementOrder, TargetsOfZeroKeepTheOrderStrictAndWeak)
{
    const auto list = listOf({{1, 1, 0, 0}, {2, 1, 3, 0}, {3, 1, 0, 5}, {4, 1, 5, 5}, {5, 1, -2, 0}, {6, 1, 2, 4}});
    for (int i = 0; i < list.achilist_size(); ++i) {
        const double r = VxUIAchievement::ratioOf(list.achilist(i));
        // A not-a-number is unequal to itself, so this comparison fails for exactly that value.
        EXPECT_EQ(r, r) << "never not-a-number";
        EXPECT_GE(r, 0.0);
    }
    const auto order = VxUIAchievement::listedOrder(list, 0);
    std::vector<double> ratios;
    for (int index : order) ratios.push_back(VxUIAchievement::ratioOf(list.achilist(index)));
    // Walking backwards in ascending order means the ratios never rise from front to back, and
    // equal neighbours are allowed. The size check after it shows that no entry was lost.
    EXPECT_TRUE(std::is_sorted(ratios.rbegin(), ratios.rend()));
    EXPECT_EQ(6u, order.size());
}

TEST_F(Achievements, RowsShowProgressOrTheClaimAndRedPointsMarkTheTabsHoldingFinishedOnes)
{
    // Four states in one list: unfinished, finished and unclaimed, finished and claimed, and not
    // started. 5/5 and 1/1 tie at ratio 1, so the larger target puts id 2 on the first row.
    show({{1, 1, 2, 5}, {2, 1, 5, 5}, {3, 2, 1, 1, true}, {4, 3, 0, 2}});
    ASSERT_TRUE(shown("achievement"));
    // Row order: 2 (5/5), 3 (1/1, claimed), 1 (2/5), 4 (0/2).
    EXPECT_EQ((std::vector<int>{1, 2, 0, 3}), achievement()->rowMap());
    EXPECT_EQ("A2", text("achievement", "text_achievement_name0"));
    // A finished row that is still unclaimed swaps its progress text for the claim button.
    EXPECT_FALSE(visible("achievement", "achievement_process_desc0"));
    EXPECT_TRUE(visible("achievement", "btn_get_reward0"));
    EXPECT_EQ(getStrData("get_award"), text("achievement", "text_get_award0"));
    auto* claim = dynamic_cast<e2d::ui::Text*>(node("achievement", "text_get_award0"));
    EXPECT_EQ(246, claim->getTextColor().g);

    EXPECT_FALSE(visible("achievement", "btn_get_reward1")) << "claimed: the mark instead";
    EXPECT_TRUE(visible("achievement", "got_reward1"));

    EXPECT_EQ("2/5", text("achievement", "achievement_process_desc2"));
    EXPECT_EQ(getStrData("unfinish"), text("achievement", "text_get_award2"));
    auto* unfinished = dynamic_cast<e2d::ui::Text*>(node("achievement", "text_get_award2"));
    EXPECT_EQ(191, unfinished->getTextColor().r);
    // An unfinished row's button is disabled and its caption says so, unlike the claimed row,
    // where the button is hidden.
    EXPECT_FALSE(dynamic_cast<e2d::ui::Widget*>(node("achievement", "btn_get_reward2"))->isEnabled());

    // The number after achievement_hint is the category id. Category 1 holds the finished id 2,
    // category 2 just the claimed id 3, and category 3 nothing but 0/2.
    EXPECT_TRUE(visible("achievement", "achievement_hint1"));
    EXPECT_TRUE(visible("achievement", "achievement_hint2")) << "a claimed one still counts as finished";
    EXPECT_FALSE(visible("achievement", "achievement_hint3"));
    EXPECT_TRUE(visible("achievement", "achievement_hint0")) << "the all tab's point";
}

TEST_F(Achievements, AClaimSendsTheRowsAchievementAndTheChosenTabStaysAcrossShowingsAndLists)
{
    show({{7, 1, 5, 5}, {8, 3, 1, 1}, {9, 3, 0, 4}});
    // Row 0 is id 7: 5/5 ties with 1/1 and has the larger target. The request must carry that id,
    // not the row number.
    achievement()->claimRow(0);
    auto claims = sent<proto::PROTO_TOSERVER_ACHIEVEMENT_GET>();
    ASSERT_EQ(1u, claims.size());
    EXPECT_EQ(7, claims[0].achid());
    EXPECT_EQ("ui_award", hud.sounds.back().name);
    EXPECT_FLOAT_EQ(1.0f, hud.sounds.back().volume);

    achievement()->setTableState(3);
    run(0.3f);
    // Under a tab the row map still holds indexes into the whole list, so ids 8 and 9 are 1 and 2,
    // not 0 and 1.
    EXPECT_EQ((std::vector<int>{1, 2}), achievement()->rowMap());
    // The chosen tab's button is the one that is not bright.
    EXPECT_FALSE(dynamic_cast<e2d::ui::Widget*>(node("achievement", "btn_achievement_type3"))->isBright());

    // Progress merged into the cached list relists tab 3.
    proto::PROTO_TOCLIENT_ACHIEVEMENT_UPDATE update;
    // The update carries no name or category. Finding "A9" on tab 3 afterwards shows that those
    // came from the cached list.
    auto* status = update.add_achistatlist();
    status->set_id(9);
    status->set_num(4);
    status->set_progress(4);
    deliver(update);
    run(0.3f);
    EXPECT_EQ(3, achievement()->currentTab());
    EXPECT_EQ("A9", text("achievement", "text_achievement_name0")) << "4/4 now ties 1/1 with the larger target";

    mgr()->hide("achievement");
    // This list arrives while the screen is hidden, so the tab has to outlive both the hiding and
    // the replaced data. Ids 8 and 9 are the two rows expected on it.
    deliver(listOf({{7, 1, 5, 5, true}, {8, 3, 1, 1}, {9, 3, 4, 4}}));
    mgr()->show("achievement");
    run(0.3f);
    EXPECT_EQ(3, achievement()->currentTab());
    EXPECT_EQ(2u, achievement()->rowMap().size());
}
