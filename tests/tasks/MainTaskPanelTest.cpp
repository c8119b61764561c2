// The main-task panel over the HUD on its layout from the pack, its world client joined to the
// scripted server: the traced task's text and progress with its one button, the first traced
// task of several, the panel blanking without a traced task or with its switch off and coming
// back from a hidden state, the claim and the look into the task window at the task's type.
#include "../items/ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "tasks/VxUIMainTaskNode.h"
#include "tasks/VxUITask.h"

#include "packet_toserver.pb.h"
#include "services/UserDefault.h"
#include "ui/RichText.h"

#include <algorithm>

using namespace itemtest;

namespace {

struct Traced {
    int id, category, progress, num;
    bool trace;
    const char* tracemsg = "";
};

proto::PROTO_TOCLIENT_TASKLIST listOf(const std::vector<Traced>& tasks)
{
    proto::PROTO_TOCLIENT_TASKLIST list;
    for (int id : {0, 1, 2}) {
        auto* category = list.add_catelist();
        category->set_id(id);
        category->set_name("C" + std::to_string(id));
    }
    for (const Traced& t : tasks) {
        auto* task = list.add_tasklist();
        task->set_taskid(t.id);
        task->set_category(t.category);
        task->set_name("T" + std::to_string(t.id));
        task->set_descript("Described " + std::to_string(t.id));
        task->set_tracemsg(t.tracemsg);
        task->set_num(t.num);
        task->set_progress(t.progress);
        task->set_istrace(t.trace);
    }
    return list;
}

class MainTaskPanel : public ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        if (HasFatalFailure()) return;
        watch("game.ui.show");
        watch("game.ui.task.openstation");
    }
    VxUIMainTaskNode* panel() { return screen<VxUIMainTaskNode>("main_taskdesc"); }
    bool panelVisible() {
        const UINodeInfo* entry = mgr()->findLoaded("main_taskdesc");
        return entry && entry->pUINode && entry->pUINode->isVisible();
    }
    // The trace text as the player reads it: the rich text beside the label when the text has
    // colour tags, else the label.
    std::string traceText() {
        if (auto* rich = dynamic_cast<e2d::ui::RichText*>(node("main_taskdesc", "text_task_desc_richText"));
            rich && rich->isVisible()) {
            std::string shown;
            for (const auto& element : rich->getElements())
                if (auto* run = dynamic_cast<e2d::ui::RichElementText*>(element.get())) shown += run->getText();
            return shown;
        }
        return text("main_taskdesc", "text_task_desc");
    }
};

} // namespace

TEST_F(MainTaskPanel, ProgressShowsTheLookButtonAndACompleteTaskTheClaim)
{
    const struct {
        int progress;
        std::string shown;
        bool finish;
    } cases[] = {{3, "3/5", false}, {5, getStrData("finish"), true}, {7, getStrData("finish"), true}};
    deliver(listOf({{1, 1, 0, 5, true}}));
    mgr()->show("main_taskdesc");
    run(0.2f);
    for (const auto& c : cases) {
        deliver(listOf({{1, 1, c.progress, 5, true}}));
        EXPECT_TRUE(panelVisible()) << c.progress;
        EXPECT_EQ(c.shown, text("main_taskdesc", "text_progress")) << c.progress;
        EXPECT_EQ(c.finish, visible("main_taskdesc", "btn_finish")) << c.progress;
        EXPECT_EQ(!c.finish, visible("main_taskdesc", "btn_look")) << c.progress;
    }
    EXPECT_EQ(1, mgr()->findLoaded("main_taskdesc")->pUINode->getLocalZOrder());
}

TEST_F(MainTaskPanel, TheFirstTracedTaskIsShownClaimedAndOpened)
{
    deliver(listOf({{1, 1, 0, 5, false}, {2, 2, 5, 5, true, "[ffd36b]Dig# five"}, {3, 1, 1, 5, true}}));
    mgr()->show("main_taskdesc");
    run(0.2f);
    EXPECT_EQ("Dig five", traceText());
    EXPECT_EQ(getStrData("finish"), text("main_taskdesc", "text_progress"));

    press("main_taskdesc", "finish");
    auto claims = sent<proto::PROTO_TOSERVER_TASK_ACTION>();
    ASSERT_EQ(1u, claims.size());
    EXPECT_EQ(2, claims[0].get());
    EXPECT_FALSE(claims[0].has_skip() || claims[0].has_teleport() || claims[0].has_publish_family_taskid());

    posted.clear();
    press("main_taskdesc", "look");
    const auto opened = std::find(posted.begin(), posted.end(), std::make_pair(std::string("game.ui.show"), std::string("task")));
    const auto station =
        std::find(posted.begin(), posted.end(), std::make_pair(std::string("game.ui.task.openstation"), std::string("2")));
    ASSERT_NE(opened, posted.end());
    ASSERT_NE(station, posted.end());
    EXPECT_LT(opened - posted.begin(), station - posted.begin()) << "the window first, then its type";
    ASSERT_TRUE(screen<VxUITask>("task"));
    EXPECT_EQ(2, screen<VxUITask>("task")->currentTab());

    // Without a trace text the description is shown.
    deliver(listOf({{3, 1, 1, 5, true}}));
    EXPECT_EQ("Described 3", traceText());
    EXPECT_EQ("1/5", text("main_taskdesc", "text_progress"));
}

TEST_F(MainTaskPanel, NothingTracedOrTheSwitchOffBlanksThePanelAndAnUpdateBringsItBack)
{
    deliver(listOf({{1, 1, 0, 5, false}}));
    mgr()->show("main_taskdesc");
    run(0.2f);
    EXPECT_FALSE(panelVisible()) << "no traced task";

    deliver(listOf({{1, 1, 0, 5, true}}));
    EXPECT_TRUE(panelVisible()) << "a new list shows it again";

    e2d::UserDefault::getInstance()->setBoolForKey(VxUIMainTaskNode::kSwitch, false);
    proto::PROTO_TOCLIENT_TASKUPDATE update;
    auto* status = update.add_tasklist();
    status->set_taskid(1);
    status->set_num(5);
    status->set_progress(2);
    deliver(update);
    EXPECT_FALSE(panelVisible()) << "the switch off";

    e2d::UserDefault::getInstance()->setBoolForKey(VxUIMainTaskNode::kSwitch, true);
    mgr()->hide("main_taskdesc");
    run(0.3f);
    status->set_progress(3);
    deliver(update);
    EXPECT_TRUE(panelVisible()) << "its observers run while it is hidden";
    EXPECT_EQ("3/5", text("main_taskdesc", "text_progress"));
}

TEST_F(MainTaskPanel, ShowingWithoutAListKeepsThePanelOutOfSight)
{
    mgr()->show("main_taskdesc");
    run(0.2f);
    EXPECT_FALSE(panelVisible());
    press("main_taskdesc", "finish");
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_TASK_ACTION>().empty());
}

// The panel sits beside the HUD's own widgets: with the HUD up, a buff in its row and the
// panel shown after them, a real tap on each of its buttons reaches the button.
TEST_F(MainTaskPanel, ItsButtonsTakeTheirTapsOverTheHudWithABuffUp)
{
    // The join's loading screen goes once the game plays; this fixture never plays.
    mgr()->hide("loading_bar_scene");
    mgr()->show("main");
    proto::PROTO_TOCLIENT_BUFF infos;
    auto* info = infos.add_bufflist();
    info->set_id(1);
    info->set_name("Swift");
    info->set_icon("ui/hud/hud_heart.png");
    deliver(infos);
    proto::PROTO_TOCLIENT_PLAYER_BUFF active;
    auto* buff = active.add_bufflist();
    buff->set_id(1);
    buff->set_lasttime(600);
    deliver(active);
    e2d::Node* buffs = node("main", "buff_listview");
    ASSERT_TRUE(buffs && buffs->isVisible());

    for (const int progress : {1, 5}) {
        deliver(listOf({{1, 2, progress, 5, true}}));
        mgr()->show("main_taskdesc");
        run(0.3f);
        const char* name = progress < 5 ? "btn_look" : "btn_finish";
        e2d::Node* button = node("main_taskdesc", name);
        ASSERT_TRUE(button && button->isVisible()) << name;
        posted.clear();
        const size_t claims = sent<proto::PROTO_TOSERVER_TASK_ACTION>().size();
        const e2d::Size size = button->getContentSize();
        tap(button->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2)));
        if (progress < 5) {
            EXPECT_NE(std::find(posted.begin(), posted.end(), std::make_pair(std::string("game.ui.show"), std::string("task"))),
                      posted.end())
                << "the look button's tap was taken by another widget";
            mgr()->hide("task");
            run(0.3f);
        } else {
            EXPECT_EQ(claims + 1, sent<proto::PROTO_TOSERVER_TASK_ACTION>().size()) << "the claim's tap was taken by another widget";
        }
    }
}
