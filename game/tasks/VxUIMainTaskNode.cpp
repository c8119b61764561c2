/*
 * Draws the traced task into its box from the packet cache and keeps no copy of it in the screen.
 * Task list and update notifications, like showing the screen, lead to RegionEffCallback, which
 * either makes the layout invisible or fills it. The two button handlers look the traced task up
 * again at the press, so they act on the task cached at that moment.
 */
#include "VxUIMainTaskNode.h"

#include "VxTasksNotes.h"

#include "app/core/VxGetStrRes.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "services/UserDefault.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMainTaskNode::kName, vxScreenFactory<VxUIMainTaskNode>);

const proto::PROTO_TOCLIENT_TASKLIST* cached()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>();
}

} // namespace

const proto::PROTO_TASK_ITEM* VxUIMainTaskNode::tracedTask()
{
    const auto* list = cached();
    if (!list)
        return nullptr;
    for (const auto& task : list->tasklist())
        if (task.istrace())
            return &task;
    return nullptr;
}

void VxUIMainTaskNode::onInit()
{
    observe(notes::toClientTaskList, [this] { RegionEffCallback(); });
    observe(notes::toClientTaskUpdate, [this] { RegionEffCallback(); });
    onEvent("finish", [this] { finish(); });
    onEvent("look", [this] { look(); });
}

void VxUIMainTaskNode::onShow()
{
    if (!m_pUINode)
        return;
    if (cached()) {
        RegionEffCallback();
        m_pUINode->setLocalZOrder(1);
    } else {
        m_pUINode->stopAllActions();
        m_pUINode->setVisible(false);
    }
}

void VxUIMainTaskNode::RegionEffCallback()
{
    if (!m_pUINode)
        return;
    const proto::PROTO_TASK_ITEM* task = tracedTask();
    if (!task || !e2d::UserDefault::getInstance()->getBoolForKey(kSwitch, true)) {
        m_pUINode->setVisible(false);
        return;
    }
    if (!UIisVisible())
        show();
    setValueRichText("text_task_desc", task->tracemsg().empty() ? task->descript() : task->tracemsg(), false);
    // Progress at or past the goal counts as complete: 3 of 5 shows "3/5" with the look button, 5
    // of 5 shows the "finish" text with the claim button.
    const bool done = task->progress() >= task->num();
    setValue("text_progress",
             done ? std::string(getStrData("finish")) : std::to_string(task->progress()) + "/" + std::to_string(task->num()));
    setShown("btn_finish", done);
    setShown("btn_look", !done);
}

void VxUIMainTaskNode::finish()
{
    const proto::PROTO_TASK_ITEM* task = tracedTask();
    if (task && Client::s_instance)
        Client::s_instance->sendTaskInfo(-1, task->taskid(), -1, -1, -1);
}

void VxUIMainTaskNode::look()
{
    // The window is asked for first because VxUITask starts to listen for the station text only in
    // its onInit.
    postNotification(notes::uiShow, "task");
    if (const proto::PROTO_TASK_ITEM* task = tracedTask())
        postNotification(notes::uiTaskOpenStation, std::to_string(task->category()));
}
