// The task window on its layout from the pack, its world client joined to the scripted server:
// the list's order, the rows' buttons by task, the tabs' red points, claiming, the skip and
// travel confirms with their money checks (the short-money confirm that leads to the shop),
// the family tab of a chief with its countdowns and publishing, the opening at a type and a
// tab whose category the server no longer lists.
#include "../items/ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "tasks/VxUITask.h"

#include "packet_toserver.pb.h"
#include "ui/Button.h"

#include <algorithm>

using namespace itemtest;

namespace {

// One task for listOf(), filled by position, so the order of the fields matters to every brace
// list below. The defaults describe a task with no skip price, no place to travel to and no travel
// cost.
struct Task {
    int id, category, progress, num;
    int needgold = 0;
    const char* teleport = "";
    int coin = 0;
};

// Builds the server's list with the tasks in the order given. That order matters: rowMap() and
// listedOrder() speak of positions in this list, not of task ids. Category 0 is the tab that lists
// the tasks of every category.
proto::PROTO_TOCLIENT_TASKLIST listOf(const std::vector<Task>& tasks,
                                      const std::vector<std::pair<int, const char*>>& categories = {
                                          {0, "All"}, {1, "Main"}, {2, "Daily"}})
{
    proto::PROTO_TOCLIENT_TASKLIST list;
    for (const auto& c : categories) {
        auto* category = list.add_catelist();
        category->set_id(c.first);
        category->set_name(c.second);
    }
    for (const Task& t : tasks) {
        auto* task = list.add_tasklist();
        task->set_taskid(t.id);
        task->set_category(t.category);
        task->set_name("T" + std::to_string(t.id));
        task->set_descript("[FFD070]Do it#");
        task->set_award_descript("20 coins");
        task->set_num(t.num);
        task->set_progress(t.progress);
        task->set_needgold(t.needgold);
        task->set_teleport(t.teleport);
        task->set_teleport_coin(t.coin);
    }
    return list;
}

// listedOrder() returns positions in the task list; they are turned into ids here so that the
// cases read plainly. It is static and needs no window, which is why its test runs without the
// fixture.
std::vector<int> idsInOrder(const std::vector<Task>& tasks, int tab)
{
    const auto list = listOf(tasks);
    std::vector<int> ids;
    for (int index : VxUITask::listedOrder(list, tab))
        ids.push_back(list.tasklist(index).taskid());
    return ids;
}

std::string str(const char* key) { return getStrData(key); }

class Tasks : public ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        // A fatal failure in the base SetUp() returns from that call alone, so without this check
        // the set-up would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        watch("game.ui.show");
        watch("game.ui.hide");
        // Records each confirmation asked, as a copy, since the pointer belongs to the sender.
        // Entry 0 is the text, entry 1 the notification that a yes posts, and the rest are its
        // arguments.
        addObserver("game.ui.showmessage.process",
                    [this](void* a) { asked.push_back(*static_cast<std::vector<std::string>*>(a)); }, this);
    }
    // The list is delivered before the window is shown, so the window opens with its data already
    // there.
    void show(const proto::PROTO_TOCLIENT_TASKLIST& list) {
        deliver(list);
        mgr()->show("task");
        run(0.5f); // the rows load in slices
    }
    // The player's right in the family: the tests use 10 for the chief and 5 for an admin.
    void family(int right) {
        proto::PROTO_TOCLIENT_FAMILY_INFO info;
        info.set_myright(right);
        deliver(info);
    }
    // Sends both balances as a player update. Until a test calls this the client knows of no
    // money, which is a different case from having 0.
    void money(int gold, int coin) {
        playerUpdate([&](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) {
            u.set_gold(gold);
            u.set_coin(coin);
        });
    }
    VxUITask* task() { return screen<VxUITask>("task"); }
    e2d::ui::Widget* widget(const std::string& name) { return dynamic_cast<e2d::ui::Widget*>(node("task", name)); }
    // A touch on the middle of the widget, as the player's finger would give it.
    void tapOn(const std::string& name) {
        e2d::Node* n = node("task", name);
        ASSERT_NE(n, nullptr) << name;
        const e2d::Size s = n->getContentSize();
        tap(n->convertToWorldSpace(e2d::Vec2(s.width / 2, s.height / 2)));
    }
    // Confirms the last confirmation asked.
    void confirmLast() {
        ASSERT_FALSE(asked.empty());
        // Works on a copy: the answer may lead to another confirmation, which appends to asked and
        // can move its elements while the handler still reads the list.
        std::vector<std::string> list = asked.back();
        postNotification(list[1], &list);
    }
    // The family tab among the built tabs (the hidden tab template has the same name).
    e2d::ui::Widget* familyTab() {
        // The search starts at the list of built tabs, so the template outside it cannot be found
        // by mistake. Null means that no family tab was built.
        e2d::Node* tabs = node("task", "table_listview");
        return tabs ? dynamic_cast<e2d::ui::Widget*>(VxUIBase::_getNodeByName("btn_task_type", tabs)) : nullptr;
    }
    std::vector<proto::PROTO_TOSERVER_TASK_ACTION> actions() { return sent<proto::PROTO_TOSERVER_TASK_ACTION>(); }
    std::vector<std::vector<std::string>> asked;
};

} // namespace

TEST(TaskOrder, FinishedTasksComeFirstThenByIdAndATabListsItsCategoryOnly)
{
    const struct {
        const char* what;
        std::vector<Task> tasks;
        int tab;
        std::vector<int> order;
    } cases[] = {
        {"by id", {{9, 1, 0, 5}, {3, 1, 1, 5}, {5, 2, 0, 1}}, 0, {3, 5, 9}},
        {"finished before any unfinished", {{1, 1, 0, 5}, {8, 1, 5, 5}, {2, 2, 0, 1}}, 0, {8, 1, 2}},
        {"past the target is finished", {{1, 1, 4, 5}, {7, 1, 9, 5}}, 0, {7, 1}},
        {"a tab lists its category", {{1, 1, 0, 5}, {2, 2, 3, 3}, {3, 1, 5, 5}}, 1, {3, 1}},
        {"a category without tasks", {{1, 1, 0, 5}}, 2, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.order, idsInOrder(c.tasks, c.tab)) << c.what;
}

TEST(TaskTexts, ThePublishCountdownPicksTheLargestUnitAndSaysLater)
{
    // The values sit on both sides of the unit limits, and the count is rounded down: 3599 s is 59
    // minutes, 86399 s is 23 hours, and 2592000 s, which is 30 days, is 1 month.
    const struct {
        int seconds;
        int count;
        const char* unit;
    } cases[] = {{59, 59, "second"}, {3599, 59, "minute"}, {3600, 1, "hour"}, {86399, 23, "hour"},
                 {86400, 1, "tian"}, {2592000, 1, "month"}};
    for (const auto& c : cases)
        EXPECT_EQ(str("task_publishtime") + std::to_string(c.count) + str(c.unit) + str("hou"),
                  VxUITask::publishTimeText(c.seconds))
            << c.seconds;
}

TEST_F(Tasks, RowsOfferTheButtonsThatApplyAndRedPointsMarkFinishedTasks)
{
    // 11: finished past its target; 12: skippable, 4-byte place; 13: 5-byte place, no skip;
    // 14: finished with a skip price (never skipped).
    show(listOf({{12, 1, 1, 5, 10, "Quay"}, {13, 2, 0, 3, 0, "Docks", 5}, {11, 1, 7, 5}, {14, 1, 5, 5, 10}}));
    ASSERT_TRUE(shown("task"));
    // Each entry is the position in the delivered list of the task in that row: 11 was third and
    // 14 fourth, so the map starts with 2, 3. The number that ends a node's name below is the row,
    // so task_state0 belongs to task 11.
    EXPECT_EQ((std::vector<int>{2, 3, 0, 1}), task()->rowMap()) << "11, 14, then 12, 13";

    EXPECT_EQ("T11", text("task", "task_title_name0"));
    EXPECT_FALSE(visible("task", "task_state_desc0"));
    EXPECT_TRUE(widget("task_state0")->isEnabled());
    EXPECT_EQ(str("get_award"), text("task", "text_state0"));
    EXPECT_EQ(246, dynamic_cast<e2d::ui::Text*>(node("task", "text_state0"))->getTextColor().g);
    // Task 11 has no skip price at all, while task 14 in the next row has one and is refused for
    // being finished.
    EXPECT_FALSE(visible("task", "task_skip0"));
    EXPECT_FALSE(visible("task", "task_skip1")) << "a finished task is never skipped";

    EXPECT_EQ("1/5", text("task", "task_state_desc2"));
    EXPECT_EQ(str("unfinish"), text("task", "text_state2"));
    EXPECT_EQ(191, dynamic_cast<e2d::ui::Text*>(node("task", "text_state2"))->getTextColor().r);
    EXPECT_FALSE(widget("task_state2")->isEnabled());
    EXPECT_TRUE(visible("task", "task_skip2"));
    EXPECT_FALSE(visible("task", "btn_transfer2")) << "\"Quay\" is 4 bytes";
    EXPECT_FALSE(visible("task", "task_skip3")) << "needgold 0";
    EXPECT_TRUE(visible("task", "btn_transfer3")) << "\"Docks\" is 5 bytes";

    // The one button left takes the middle: the skip 25 up, the transfer 25 down.
    const float skipY = node("task", "task_skip2")->getPositionY();
    const float transferY = node("task", "btn_transfer3")->getPositionY();
    EXPECT_FLOAT_EQ(skipY, transferY);
    // Row 2's transfer button is hidden and was not moved, so it still gives the layout's height.
    // Row 3's transfer went down 25 from there and row 2's skip came up 25, so the two meet.
    EXPECT_FLOAT_EQ(node("task", "btn_transfer2")->getPositionY(), skipY + 25.f);

    // Category 1 holds the finished tasks 11 and 14; category 2 holds just task 13 at 0/3 and gets
    // no point.
    EXPECT_TRUE(visible("task", "task_hint1"));
    EXPECT_FALSE(visible("task", "task_hint2"));
    EXPECT_TRUE(visible("task", "task_hint0")) << "the all tab's point";
    EXPECT_EQ("Main", text("task", "text_task_type1"));
    EXPECT_FALSE(widget("btn_task_type0")->isEnabled()) << "tab 0 chosen";
    const auto hidMain = std::make_pair(std::string("game.ui.hide"), std::string("main"));
    EXPECT_NE(std::find(posted.begin(), posted.end(), hidMain), posted.end()) << "a full-window screen";
}

TEST_F(Tasks, AClaimSendsTheRowsTaskAndATabPressListsItsCategory)
{
    show(listOf({{21, 1, 0, 5}, {22, 2, 5, 5}, {23, 1, 5, 5}}));
    tapOn("task_state0");
    auto sentActions = actions();
    ASSERT_EQ(1u, sentActions.size());
    // Task 22 was delivered second but is the finished one, so it is in row 0. A claim that used
    // the row as a position in the list would send 21.
    EXPECT_EQ(22, sentActions[0].get());
    EXPECT_FALSE(sentActions[0].has_skip() || sentActions[0].has_teleport() || sentActions[0].has_acceptid());
    EXPECT_EQ("ui_award", hud.sounds.back().name);
    EXPECT_FLOAT_EQ(1.0f, hud.sounds.back().volume);

    tapOn("btn_task_type1");
    run(0.3f);
    EXPECT_EQ(1, task()->currentTab());
    // Tab 1 leaves out task 22. Task 23, at position 2, is finished and comes before task 21 at
    // position 0.
    EXPECT_EQ((std::vector<int>{2, 0}), task()->rowMap());
    EXPECT_FALSE(widget("btn_task_type1")->isEnabled());
    EXPECT_TRUE(widget("btn_task_type0")->isEnabled());
    EXPECT_EQ("ui_button", hud.sounds.back().name);

    // Progress merged into the cached list refills the current tab.
    proto::PROTO_TOCLIENT_TASKUPDATE update;
    auto* status = update.add_tasklist();
    status->set_taskid(21);
    status->set_num(5);
    status->set_progress(5);
    deliver(update);
    run(0.3f);
    // Tasks 21 and 23 are now both finished, so the id decides and 21 takes the first row from 23.
    EXPECT_EQ("T21", text("task", "task_title_name0"));

    // A new list while shown goes back to the all tab.
    deliver(listOf({{21, 1, 0, 5}, {22, 2, 5, 5}}));
    run(0.3f);
    EXPECT_EQ(0, task()->currentTab());
    EXPECT_EQ(2u, task()->rowMap().size());
}

TEST_F(Tasks, ASkipAsksWithItsPriceThenChecksTheGold)
{
    show(listOf({{31, 1, 0, 5, 10}}));
    tapOn("task_skip0");
    ASSERT_EQ(1u, asked.size());
    // The id and the price travel as strings with the question, so the handler of the answer can
    // check the gold again when the player confirms.
    EXPECT_EQ((std::vector<std::string>{formatPrintf(str("task_skip_needgold"), {10}), VxUITask::kSkipAnswer, "31",
                                        "10"}),
              asked[0]);

    // No money known yet: the confirmed skip is dropped.
    confirmLast();
    EXPECT_TRUE(actions().empty());
    // No second question either: without a known balance the client cannot tell whether the gold
    // is short.
    EXPECT_EQ(1u, asked.size());

    // One gold short of the price of 10. The 1000 coins must not help, since a skip is paid in
    // gold.
    money(9, 1000);
    confirmLast();
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(str("gold_lack") + "," + str("goto_shop_getmoney"), asked[1][0]);
    EXPECT_TRUE(actions().empty());
    // Confirming the shop's offer closes the window and opens the shop.
    confirmLast();
    EXPECT_FALSE(shown("task"));
    EXPECT_EQ(std::make_pair(std::string("game.ui.show"), std::string("shop")), posted.back());

    money(10, 0);
    // The window is closed by now, so the handler is called directly with a list of the same form
    // as the confirmation's. A balance equal to the price is enough.
    task()->sendSkipTaskId({"", VxUITask::kSkipAnswer, "31", "10"});
    auto sentActions = actions();
    ASSERT_EQ(1u, sentActions.size());
    // The task id goes in the skip field and get stays unset, so the server does not take the
    // message for a claim.
    EXPECT_EQ(31, sentActions[0].skip());
    EXPECT_FALSE(sentActions[0].has_get());
}

TEST_F(Tasks, ATransferNamesItsPlaceAndAFreeOneGoesWithoutCoin)
{
    show(listOf({{41, 1, 0, 1, 0, "Lake shore", 5}, {42, 1, 0, 1, 0, "Town square"}}));
    // Makes the balance known as zero. With no balance known, a confirmed action that costs money
    // could be dropped without the shop's offer that is expected here.
    money(0, 0);
    tapOn("btn_transfer0");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(formatPrintf(str("task_transfer_needcoin"), {5, "(Lake shore)"}), asked[0][0]);
    // The text was compared above, so this starts at entry 1: the notification, the task id and
    // the price in coins.
    EXPECT_EQ((std::vector<std::string>{VxUITask::kTransferAnswer, "41", "5"}),
              std::vector<std::string>(asked[0].begin() + 1, asked[0].end()));
    // The price is 5 and the player has 0 coins, so a second question comes in place of the
    // travel.
    confirmLast();
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ(str("coin_lack") + "," + str("goto_shop_getmoney"), asked[1][0]);
    EXPECT_TRUE(actions().empty());
    // The player turns the shop down.
    mgr()->hide("show_message");
    run(0.3f);

    tapOn("btn_transfer1");
    ASSERT_EQ(3u, asked.size());
    EXPECT_EQ(formatPrintf(str("task_transfer"), {"(Town square)"}), asked[2][0]);
    // Cleared so that the last post checked below must come from this travel.
    posted.clear();
    confirmLast();
    auto sentActions = actions();
    ASSERT_EQ(1u, sentActions.size()) << "free: no coin needed";
    EXPECT_EQ(42, sentActions[0].teleport());
    // Travelling closes the window and brings the HUD back, since the window had hidden it on
    // opening.
    EXPECT_FALSE(shown("task"));
    EXPECT_EQ(std::make_pair(std::string("game.ui.show"), std::string("main")), posted.back());
}

TEST_F(Tasks, TheFamilyTabIsAChiefsOnly)
{
    const auto list = listOf({{51, 1, 0, 5}});
    const struct {
        const char* what;
        int right; // -1: no family message
        bool tab;
    } cases[] = {{"no family message", -1, false}, {"an admin", 5, false}, {"the chief", 10, true}};
    for (const auto& c : cases) {
        // The packet manager keeps messages between the cases. Without the clearing, the family
        // message of one case would still be there in the next.
        clientPacketMgr::getInstance()->clearPacket();
        if (c.right >= 0) family(c.right);
        show(list);
        EXPECT_EQ(c.tab, task()->hasFamilyTab()) << c.what;
        EXPECT_EQ(c.tab, familyTab() != nullptr) << c.what;
        mgr()->hide("task");
        run(0.3f);
    }
}

TEST_F(Tasks, FamilyRowsCountDownFromTheirStampAndPublishAfterAConfirm)
{
    // The right has to be known before the window is shown, or the chief's tab is not built.
    family(10);
    auto list = listOf({{61, 1, 0, 5}});
    list.set_family_task_point(70);
    // Adds to the list by reference, so it must be called before show(list). lasttime is the
    // number of seconds to wait and unixtime the moment they count from; 0 there means no stamp
    // yet.
    auto addFamily = [&list](int id, int need, int lasttime, int unixtime) {
        auto* t = list.add_family_can_publish();
        t->set_taskid(id);
        t->set_name("F" + std::to_string(id));
        t->set_publish_need_point(need);
        t->set_lasttime(lasttime);
        t->set_unixtime(unixtime);
    };
    // Taken from the test's own clock in whole seconds, so the stamps can be compared exactly.
    const int now = static_cast<int>(wallClock->microseconds() / 1000000);
    addFamily(71, 30, 0, 0);
    addFamily(72, 20, 3700, 0);        // unstamped: counts from its first showing
    addFamily(73, 50, 600, now - 100); // stamped by the server 100 s ago
    show(list);
    ASSERT_NE(familyTab(), nullptr);
    const e2d::Size tabSize = familyTab()->getContentSize();
    tap(familyTab()->convertToWorldSpace(e2d::Vec2(tabSize.width / 2, tabSize.height / 2)));
    run(0.5f);
    // Tasks 72 and 73 have time to wait. Task 71 has none and needs no timer.
    ASSERT_EQ(2u, task()->publishTimers().size());
    // The stamp is written into the client's kept copy and not into the local list, so the kept
    // one is looked up here.
    const auto* cached = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>();
    EXPECT_EQ(now, cached->family_can_publish(1).unixtime()) << "the client's time stamped into the cache";
    // A stamp from the server is left alone; overwriting it would start the 600 s again.
    EXPECT_EQ(now - 100, cached->family_can_publish(2).unixtime());
    EXPECT_FALSE(familyTab()->isEnabled()) << "the family tab chosen";
    EXPECT_TRUE(widget("btn_task_type0")->isEnabled());

    std::vector<e2d::Node*> rows;
    // The built rows share this one name, so they are collected by it in their order on screen:
    // 71, 72, 73.
    for (const auto& child : node("task", "item_listview")->getChildren())
        if (child->getName() == "item_list_copy") rows.push_back(child.get());
    ASSERT_EQ(3u, rows.size());
    auto rowText = [](e2d::Node* row, const char* name) {
        auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(name, row));
        // A missing label gives a text that no expectation matches, so the check fails with a
        // message and no null pointer is used.
        return t ? t->getString() : "<none>";
    };
    auto rowButton = [](e2d::Node* row) {
        return dynamic_cast<e2d::ui::Widget*>(VxUIBase::_getNodeByName("task_state", row));
    };
    EXPECT_EQ("Cost: 30", rowText(rows[0], "task_needpoint"));
    EXPECT_EQ("Family points: 70", rowText(rows[0], "task_leftpoint"));
    EXPECT_TRUE(rowButton(rows[0])->isEnabled());
    // The button stays off while the task still has time to wait.
    EXPECT_FALSE(rowButton(rows[1])->isEnabled());

    wallClock->advanceMilliseconds(5000);
    // The clock and the frames are moved separately: the clock sets the time left and the run lets
    // the timer refresh the texts.
    run(1.1f);
    // 3700 - 5 = 3695 s reads as 1 hour. Row 2 had used up 100 s before the window opened: 600 -
    // 100 - 5 = 495 s, which reads as 8 minutes.
    EXPECT_EQ(VxUITask::publishTimeText(3695), rowText(rows[1], "task_state_desc"));
    EXPECT_EQ(VxUITask::publishTimeText(495), rowText(rows[2], "task_state_desc"));
    // Past its end a countdown keeps its last text.
    wallClock->advanceMilliseconds(600 * 1000);
    // Row 2 had 495 s left, so the step of 600 s takes it past its end, while row 1 still has 3095
    // s to go.
    run(1.1f);
    EXPECT_EQ(VxUITask::publishTimeText(495), rowText(rows[2], "task_state_desc"));

    e2d::Node* publish = VxUIBase::_getNodeByName("task_state", rows[0]);
    const e2d::Size buttonSize = publish->getContentSize();
    tap(publish->convertToWorldSpace(e2d::Vec2(buttonSize.width / 2, buttonSize.height / 2)));
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(str("task_publishtask"), asked[0][0]);
    EXPECT_TRUE(actions().empty()) << "nothing before the confirm";
    confirmLast();
    auto sentActions = actions();
    ASSERT_EQ(1u, sentActions.size());
    // The family task's id has a field of its own, apart from those for a claim, a skip and a
    // travel.
    EXPECT_EQ(71, sentActions[0].publish_family_taskid());
    EXPECT_EQ("ui_award", hud.sounds.back().name);

    // Hiding stops the countdown.
    mgr()->hide("task");
    run(0.3f);
    // A hidden window stays loaded, so a timer left scheduled would go on working on it.
    EXPECT_FALSE(mgr()->findLoaded("task")->pUINode->isScheduled(VxUITask::kTimerKey));
}

TEST_F(Tasks, OpeningAtATypeWorksWhileHiddenAndAStaleTabDoesNothing)
{
    // The categories are 0, 1 and 3, with a gap, so a tab's number can be told from its place in
    // the row: "Event" is the third tab but has the number 3.
    deliver(listOf({{81, 1, 0, 5}, {82, 3, 0, 5}}, {{0, "All"}, {1, "Main"}, {3, "Event"}}));
    mgr()->show("task");
    run(0.3f);
    mgr()->hide("task");
    run(0.3f);
    postNotification("game.ui.task.openstation", "3");
    EXPECT_EQ(3, task()->currentTab());
    // Task 82 is at position 1 of the list and is the one task of category 3. The rows are chosen
    // although the window is hidden.
    EXPECT_EQ((std::vector<int>{1}), task()->rowMap());
    mgr()->show("task");
    run(0.5f);
    EXPECT_EQ(3, task()->currentTab()) << "kept across the showing";
    EXPECT_FALSE(widget("btn_task_type3")->isEnabled());

    // The server drops category 1 while the tabs still show it: its tab does nothing.
    deliver(listOf({{81, 1, 0, 5}, {82, 3, 0, 5}}, {{0, "All"}, {3, "Event"}}));
    run(0.3f);
    // The new list has put the window back on the all tab, so the tap below starts from tab 0.
    ASSERT_EQ(0, task()->currentTab());
    tapOn("btn_task_type1");
    run(0.3f);
    EXPECT_EQ(0, task()->currentTab());
    // Both tasks are still listed: the ignored tap must not empty the rows or filter them by the
    // dropped category.
    EXPECT_EQ(2u, task()->rowMap().size());
    // Category 3 is still in the list, so its tab works as before; the check is made for each tab
    // and does not block the others.
    tapOn("btn_task_type3");
    run(0.3f);
    EXPECT_EQ(3, task()->currentTab());
}
