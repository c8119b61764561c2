#pragma once
// "task": the player's tasks by type. A column of type tabs (the server's categories, category
// 0 listing everything) sits on the left; the right-hand list shows the chosen type's tasks,
// finished ones first, each with its texts, its progress and the buttons that apply: claim the
// reward of a finished task, skip an unfinished one for gold, travel to the task's place (for
// coin when it costs). A family chief gets one more tab listing the tasks the family can
// publish, with the family's points and a countdown for those cooling down.
//
// The screen keeps no task model: it reads the cached TASKLIST, which the world client updates
// in place as progress arrives. Each tab carries its category id, so a press on a tab whose
// category the server no longer lists does nothing.
//
// GL thread only.

#include "ui/VxUIScreen.h"

#include "base/Node.h"

#include "packet_common.pb.h"

#include <map>
#include <string>
#include <vector>

namespace e2d::ui {
class Widget;
}
namespace proto {
class PROTO_TOCLIENT_TASKLIST;
}

class VxUITask : public VxUIScreen {
public:
    static constexpr const char* kName = "task";
    static constexpr const char* kListLoad = "VxUITask_scheduleScrollListLoad";
    static constexpr const char* kFamilyListLoad = "VxUITask_scheduleScrollListLoad_family";
    static constexpr const char* kTimerKey = "schedule_task_time";
    static constexpr const char* kSkipAnswer = "VxUITask_sendSkipTaskId";
    static constexpr const char* kTransferAnswer = "VxUITask_sendTransferTaskId";
    // The transfer button is offered for destination texts longer than this (bytes).
    static constexpr size_t kMinTeleportBytes = 4;
    // How far the skip and transfer buttons move when the other one is left out.
    static constexpr float kButtonShift = 25.f;
    // The confirmations' texts are cut to this many bytes.
    static constexpr size_t kMaxMessageBytes = 127;

    // One family task cooling down: the row's countdown text and a copy of its entry.
    struct TaskInfoStruct {
        e2d::NodePtr node;
        proto::PROTO_FAMILY_TASK task;
    };

    VxUITask() : VxUIScreen("VxUITask") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    // Builds the tab column from the cached list (nothing without one).
    void showTableList();
    // Chooses the type tab `tab` and lists its tasks.
    void setTableState(int tab);
    // Lists the current tab's tasks.
    void getDatafilt();
    // Lists the family tasks that can be published.
    void refreshPublishTask();

    // The row buttons' actions (row r of the listed tasks).
    void claimRow(int row);
    void skipRow(int row);
    void transferRow(int row);
    // The confirmed skip and transfer: [text, answer, task id, cost].
    void sendSkipTaskId(const std::vector<std::string>& list);
    void sendTransferTaskId(const std::vector<std::string>& list);

    // The indexes into `tasklist` listed under `tab`: finished tasks first, then by id.
    static std::vector<int> listedOrder(const proto::PROTO_TOCLIENT_TASKLIST& list, int tab);
    // Whether the tab press of category `id` still names a listed category.
    static bool isListedCategory(const proto::PROTO_TOCLIENT_TASKLIST& list, int id);
    // The countdown text of a family task with `left` seconds to wait.
    static std::string publishTimeText(int left);

    // ----- state, for tests -----
    int currentTab() const { return m_currentTab; }
    const std::vector<int>& rowMap() const { return m_rowMap; }
    const std::vector<TaskInfoStruct>& publishTimers() const { return m_publishTimers; }
    bool hasFamilyTab() const { return m_familyTab; }

private:
    // The handler of the tab of category `id`, or of the family tab for -1.
    void pressTab(int id, e2d::ui::Widget* button);
    // Every tab button bright and enabled.
    void brightenTabs();
    void filterItemList(const proto::PROTO_TOCLIENT_TASKLIST& list);
    void fillRow(int row, e2d::ui::Widget* cell);
    void fillFamilyRow(int index, e2d::ui::Widget* cell);
    // Restarts the 1 s countdown of the publish timers.
    void scheduleupdata();
    void tickPublishTimers();
    void stopLoads();

    int m_currentTab = 0;
    bool m_familyTab = false;
    // The category ids of the tabs as they were built.
    std::vector<int> m_tabIds;
    std::vector<int> m_rowMap;
    std::map<int, int> m_taskIndex;
    std::vector<TaskInfoStruct> m_publishTimers;
};
