// The task screens against the devserver in this process: the join's list in the window and
// the traced task on the panel, a chat line advancing its task, a claim replacing the task by a
// fresh one, a skip charged in gold, a paid journey moving the player, and a chief publishing a
// family task that then cools down.
#include "../hud/HudFixture.h"
#include "../hud/JoinedFixture.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"

#include "LocalPlayer.h"
#include "tasks/VxUIMainTaskNode.h"
#include "tasks/VxUITask.h"
#include "ui/Text.h"

#include <cmath>

using namespace hudtest;

namespace {

// Every helper asks clientPacketMgr or the open screen again on each call, so a check made after a
// wait reads the client's current state and not a pointer kept from before the server's answer.
class TasksEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        joinAs("tasker");
    }
    const proto::PROTO_TOCLIENT_TASKLIST* tasks() const {
        return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>();
    }
    // Null means either that no list has come yet or that the list has no such task; the claim
    // test uses the second case to see that a task is gone.
    const proto::PROTO_TASK_ITEM* taskOf(int id) const {
        if (const auto* list = tasks())
            for (const auto& t : list->tasklist())
                if (t.taskid() == id) return &t;
        return nullptr;
    }
    const proto::PROTO_TOCLIENT_PLAYER_UPDATE* status() const {
        return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    }
    // The row of the open task window that shows task `id`, or -1.
    int rowOf(int id) {
        VxUITask* window = screen<VxUITask>("task");
        const auto* list = tasks();
        if (!window || !list) return -1;
        // rowMap() turns a window row into an index of the packet's list: if rowMap()[0] is 3, row
        // 0 shows tasklist(3).
        for (size_t r = 0; r < window->rowMap().size(); ++r)
            if (list->tasklist(window->rowMap()[r]).taskid() == id) return static_cast<int>(r);
        return -1;
    }
    std::string panelProgress() const {
        auto* label = dynamic_cast<e2d::ui::Text*>(node("main_taskdesc", "text_progress"));
        return label ? label->getString() : "<none>";
    }
};

} // namespace

TEST_F(TasksEndToEnd, TheJoinsTasksAreClaimedSkippedAndTravelledToAndChatAdvancesOne)
{
    // status() is part of this wait because the lines below dereference it without a null check.
    ASSERT_TRUE(until([&] { return shown("main") && tasks() && status(); }));
    EXPECT_EQ(7, tasks()->tasklist_size());
    ASSERT_TRUE(until([&] { return panelProgress() == "0/5"; })) << "the traced dig task on the panel";

    watch("game.ui.textmessage");
    join->client()->sendChatMessage("hello there", 1, "");
    ASSERT_TRUE(until([&] { return taskOf(504) && taskOf(504)->progress() == 1; }));

    postNotification("game.ui.show", "task");
    ASSERT_TRUE(until([&] { return shown("task") && rowOf(503) >= 0; }));
    VxUITask* window = screen<VxUITask>("task");
    const int coin = status()->coin();
    // claimRow takes a window row and not a task id, so the window has to be open and showing 503
    // first.
    window->claimRow(rowOf(503));
    // The task list and the balance are separate packets, so one wait covers both, whichever comes
    // first.
    ASSERT_TRUE(until([&] { return !taskOf(503) && status()->coin() == coin + 30; })) << "paid and replaced";
    EXPECT_EQ(7, tasks()->tasklist_size());
    ASSERT_TRUE(until([&] { return postsOf("game.ui.textmessage") > 0; })) << "the answer's toast";

    const int gold = status()->gold();
    // This hands over the answer directly, without the confirm box: element 1 names the answer,
    // then come the task id and the price of 10 gold.
    window->sendSkipTaskId({"", VxUITask::kSkipAnswer, "505", "10"});
    // A skipped task stays in the list with its progress raised to 3, unlike a claimed one, which
    // is replaced.
    ASSERT_TRUE(until([&] { return status()->gold() == gold - 10 && taskOf(505)->progress() == 3; }));

    // Read again here because the claim has added 30 since `coin` was taken.
    const int coinBefore = status()->coin();
    window->sendTransferTaskId({"", VxUITask::kTransferAnswer, "506", "5"});
    EXPECT_FALSE(shown("task")) << "the window closes for the journey";
    LocalPlayer* player = join->client()->getLocalPlayer();
    ASSERT_TRUE(until([&] { return std::fabs(player->getPosition().X - (-30 * BS)) < 1.f; }));
    EXPECT_EQ(coinBefore - 5, status()->coin());
}

TEST_F(TasksEndToEnd, AChiefPublishesAFamilyTaskWhichThenCoolsDown)
{
    ASSERT_TRUE(until([&] { return shown("main") && tasks(); }));
    EXPECT_EQ(0, tasks()->family_can_publish_size()) << "an ordinary member";
    join->client()->sendChatMessage("/familyright 10", 1, "");
    // All three entries must be there before index 2 is read below.
    ASSERT_TRUE(until([&] { return tasks()->family_can_publish_size() == 3; }));
    EXPECT_EQ(100, tasks()->family_task_point());
    EXPECT_EQ(3700, tasks()->family_can_publish(2).lasttime());
    EXPECT_EQ(0, tasks()->family_can_publish(2).unixtime()) << "the client stamps it";

    postNotification("game.ui.show", "task");
    ASSERT_TRUE(until([&] { return shown("task") && screen<VxUITask>("task")->hasFamilyTab(); }));
    join->client()->sendTaskInfo(-1, -1, -1, -1, 901);
    // Publishing costs 30 points, 100 down to 70. The points and the cooldowns travel in the same
    // packet, so entry 0 can be read without another wait.
    ASSERT_TRUE(until([&] { return tasks()->family_task_point() == 70; }));
    EXPECT_EQ(600, tasks()->family_can_publish(0).lasttime());
    EXPECT_NE(0, tasks()->family_can_publish(0).unixtime());
}
