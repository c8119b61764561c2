/*
 * Fills the task window from the cached packets: tabs on one side, the chosen tab's rows on the
 * other. Choosing a category goes through setTableState to getDatafilt, which maps rows to task
 * indices and schedules the loading of the rows; the family tab takes its own path through
 * refreshPublishTask. Both paths use the same list view, so each stops the other's loading and
 * timers before it empties the list. Row buttons keep a row number and look up the task when
 * pressed; skips and transfers are confirmed in a message box whose answer comes back as a
 * notification.
 */
#include "VxUITask.h"

#include "VxTasksNotes.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "app/core/VxWallClock.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxShopOffer.h"
#include "ui/VxTimeText.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include <algorithm>
#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUITask::kName, vxScreenFactory<VxUITask>);

// The family right that adds the family tab (the chief).
constexpr int kChiefRight = 10;

// The cached task list; the family rows stamp their start time into it.
proto::PROTO_TOCLIENT_TASKLIST* cached()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TASKLIST>();
}

bool finished(const proto::PROTO_TASK_ITEM& task) { return task.progress() >= task.num(); }

// Joins a template's child name and a number: ("task_hint", 3) gives "task_hint3". Clones of one
// template share their child names, so the number is what lets a search from the root find the
// right one.
std::string suffixed(const char* name, int n) { return name + std::to_string(n); }

int64_t nowSeconds() { return VxWallClock::nowMicroseconds() / 1000000; }

void playButton() { VxGameServices::get().playSound("ui_button", false, 0.1f); }
void playAward() { VxGameServices::get().playSound("ui_award", false, 1.0f); }

void setLit(e2d::ui::Widget* button, bool lit)
{
    if (!button)
        return;
    // Enabled decides whether the button takes touches, bright how it looks; they change together
    // so that a dark button is also a dead one.
    button->setEnabled(lit);
    button->setBright(lit);
}

// A touch-end handler on `button` that posts the guide's callback first.
void onTouchEnd(e2d::ui::Widget* button, std::function<void()> action)
{
    if (!button)
        return;
    button->addTouchEventListener(
        [action = std::move(action)](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
            if (type != e2d::ui::Widget::TouchEventType::ENDED)
                return;
            postNotification(notes::uiLeadCallback);
            action();
        });
}

e2d::ui::Widget* widgetIn(e2d::Node* parent, const std::string& name)
{
    return parent ? dynamic_cast<e2d::ui::Widget*>(VxUIBase::_getNodeByName(name, parent)) : nullptr;
}

void jumpToTop(VxUIBase& screen, const char* name)
{
    if (auto* view = dynamic_cast<e2d::ui::ScrollView*>(screen.getNodeByName(name)))
        view->jumpToTop();
}

void emptyList(VxUIBase& screen, const char* name)
{
    if (e2d::Node* list = screen.getNodeByName(name))
        list->removeAllChildren();
}

// The current text of `node` followed by `number` in decimal.
void appendNumber(VxUIBase& screen, e2d::Node* node, int number)
{
    // Adds to whatever the node shows now, so it must run once for each fresh clone: a second run
    // with 5 would turn "5" into "55".
    if (node)
        screen.setNodeValue(node, VxUIBase::getNodeValue(node) + std::to_string(number));
}

} // namespace

// ---- Order and texts ------------------------------------------------------------------------

std::vector<int> VxUITask::listedOrder(const proto::PROTO_TOCLIENT_TASKLIST& list, int tab)
{
    // Yields indices into the packet's task list, not task ids. Tab 0 takes every category.
    // Finished tasks come first, then lower ids: unfinished 7, unfinished 5 and finished 9 at
    // indices 0, 1 and 2 give the order 2, 1, 0.
    std::vector<int> order;
    for (int i = 0; i < list.tasklist_size(); ++i)
        if (tab == 0 || list.tasklist(i).category() == tab)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(), [&list](int a, int b) {
        const auto& x = list.tasklist(a);
        const auto& y = list.tasklist(b);
        if (finished(x) != finished(y))
            return finished(x);
        return x.taskid() < y.taskid();
    });
    return order;
}

bool VxUITask::isListedCategory(const proto::PROTO_TOCLIENT_TASKLIST& list, int id)
{
    for (const auto& category : list.catelist())
        if (category.id() == id)
            return true;
    return false;
}

std::string VxUITask::publishTimeText(int left)
{
    VxTimeUnitKeys units;
    units.day = "tian";
    return std::string(getStrData("task_publishtime")) + vxTimeDiff(left, units, "hou");
}

// ---- Lifecycle ------------------------------------------------------------------------------

void VxUITask::onInit()
{
    // A whole new list goes back to tab 0, while an update redraws the rows under the current tab.
    // Neither draws while the window is closed, as onShow builds everything anew.
    observe(notes::toClientTaskList, [this] {
        if (VxUIMgr::getInstance()->isShow(kName))
            setTableState(0);
    });
    observe(notes::toClientTaskUpdate, [this] {
        if (VxUIMgr::getInstance()->isShow(kName))
            getDatafilt();
    });
    // Both answers arrive as the list that skipRow or transferRow posted: text, answer name, task
    // id, price.
    observeList(kSkipAnswer, [this](const std::vector<std::string>& list) { sendSkipTaskId(list); });
    observeList(kTransferAnswer, [this](const std::vector<std::string>& list) { sendTransferTaskId(list); });
    observeText(notes::uiTaskOpenStation, [this](const std::string& text, bool isNull) {
        // Text that is not a number becomes 0 here, which is the tab for all tasks.
        if (!isNull)
            setTableState(std::atoi(text.c_str()));
    });
}

void VxUITask::onShow()
{
    postNotification(notes::uiHide, "main");
    showTableList();
}

void VxUITask::onHide()
{
    postNotification(notes::uiShow, "main");
    emptyList(*this, "item_listview");
    // Rows are still being added by scheduled loads after the list is emptied, so those loads must
    // be stopped as well.
    stopLoads();
}

// The keys belong to schedules on the layout root: the loader of task rows, the loader of family
// rows and the countdown tick. Stopping one that isn't running does no harm.
void VxUITask::stopLoads()
{
    if (!m_pUINode)
        return;
    m_pUINode->unschedule(kListLoad);
    m_pUINode->unschedule(kFamilyListLoad);
    m_pUINode->unschedule(kTimerKey);
}

// ---- Tabs -----------------------------------------------------------------------------------

void VxUITask::showTableList()
{
    const auto* list = cached();
    if (!list)
        return;
    m_tabIds.clear();
    for (const auto& category : list->catelist())
        m_tabIds.push_back(category.id());
    const auto* family = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    m_familyTab = family && family->myright() == kChiefRight;
    // The family tab is one extra row after the categories: with three categories and the chief's
    // right there are 4 rows, and row 3 is the family's.
    const int count = static_cast<int>(m_tabIds.size()) + (m_familyTab ? 1 : 0);
    emptyList(*this, "table_listview");
    if (count > 0)
        fillList("table_listview", "item_list_left", 1, count, -2.f, nullptr,
                 [this](int i, e2d::ui::Widget* row) {
                     if (!row || i < 0)
                         return;
                     row->setTouchEnabled(false);
                     if (static_cast<size_t>(i) >= m_tabIds.size()) {
                         // The family tab keeps the template's names.
                         e2d::ui::Widget* button = widgetIn(row, "btn_task_type");
                         onTouchEnd(button, [this, button] { pressTab(-1, button); });
                         return;
                     }
                     // The children are renamed by category id before the button is looked up
                     // under its new name. brightenTabs, setTableState and filterItemList later
                     // find captions, hints and buttons by these names.
                     const int id = m_tabIds[static_cast<size_t>(i)];
                     for (const char* child : {"text_task_type", "task_hint", "btn_task_type"})
                         if (e2d::Node* node = _getNodeByName(child, row))
                             node->setName(suffixed(child, id));
                     e2d::ui::Widget* button = widgetIn(row, suffixed("btn_task_type", id));
                     onTouchEnd(button, [this, id, button] { pressTab(id, button); });
                 },
                 nullptr);
    // The captions are found by their suffixed names, so this has to follow the building of the
    // rows. The same holds for setTableState below, which darkens the button of the current tab.
    for (const auto& category : list->catelist())
        if (e2d::Node* caption = _getNodeByName(suffixed("text_task_type", category.id()), m_pUINode))
            setNodeValue(caption, category.name());
    setTableState(m_currentTab);
    jumpToTop(*this, "table_listview");
}

// An id of -1 stands for the family tab, which leaves m_currentTab alone, so the last chosen
// category is remembered. A category that the cached list no longer has gets the button sound and
// nothing else.
void VxUITask::pressTab(int id, e2d::ui::Widget* button)
{
    const auto* list = cached();
    if (id < 0) {
        brightenTabs();
        setLit(button, false);
        refreshPublishTask();
    } else if (list && isListedCategory(*list, id)) {
        setTableState(id);
    }
    playButton();
}

void VxUITask::brightenTabs()
{
    for (int id : m_tabIds)
        setLit(widgetIn(m_pUINode, suffixed("btn_task_type", id)), true);
    // The family tab keeps the template's name: it is looked up among the built tabs.
    if (m_familyTab)
        setLit(widgetIn(getNodeByName("table_listview"), "btn_task_type"), true);
}

void VxUITask::setTableState(int tab)
{
    if (!cached())
        return;
    // Recorded before the rows are rebuilt because getDatafilt filters by it. Without a cached
    // list the function has already returned and the former tab stays.
    m_currentTab = tab;
    // If no button has this id, the tabs keep their present look, but the rows are still filtered
    // by it.
    if (e2d::ui::Widget* chosen = widgetIn(m_pUINode, suffixed("btn_task_type", tab))) {
        brightenTabs();
        setLit(chosen, false);
    }
    getDatafilt();
}

// ---- The task rows --------------------------------------------------------------------------

void VxUITask::filterItemList(const proto::PROTO_TOCLIENT_TASKLIST& list)
{
    // The hints outlive a redraw, so all are hidden first and then shown again just for categories
    // with a finished task. Otherwise a hint would stay after its last reward was claimed.
    for (const auto& category : list.catelist())
        if (e2d::Node* hint = _getNodeByName(suffixed("task_hint", category.id()), m_pUINode))
            hint->setVisible(false);
    m_taskIndex.clear();
    bool anyFinished = false;
    for (int i = 0; i < list.tasklist_size(); ++i) {
        const auto& task = list.tasklist(i);
        if (finished(task)) {
            anyFinished = true;
            if (e2d::Node* hint = _getNodeByName(suffixed("task_hint", task.category()), m_pUINode))
                hint->setVisible(true);
        }
        // Maps a task id to its index in the packet. If an id occurs twice, the later index
        // replaces the earlier one.
        if (m_currentTab == 0 || task.category() == m_currentTab)
            m_taskIndex[task.taskid()] = i;
    }
    // The hint with number 0 belongs to the tab for all tasks and follows any finished task,
    // whatever the current tab.
    if (e2d::Node* all = _getNodeByName(suffixed("task_hint", 0), m_pUINode))
        all->setVisible(anyFinished);
}

void VxUITask::getDatafilt()
{
    if (m_pUINode) {
        // Stopped before m_rowMap changes: a loader left over from the former tab would go on
        // adding cells, now filled from the new map.
        m_pUINode->unschedule(kTimerKey);
        m_pUINode->unschedule(kFamilyListLoad);
        m_pUINode->unschedule(kListLoad);
    }
    const auto* list = cached();
    if (!list)
        return;
    filterItemList(*list);
    m_rowMap.clear();
    // Turns the sorted order into the row map: position 0 holds the packet index of the top row.
    // The rows are built later by the scheduled load, so the map is a member that fillRow and the
    // button handlers can still read.
    for (int index : listedOrder(*list, m_currentTab)) {
        auto found = m_taskIndex.find(list->tasklist(index).taskid());
        if (found != m_taskIndex.end())
            m_rowMap.push_back(found->second);
    }
    emptyList(*this, "item_listview");
    if (!m_rowMap.empty())
        scheduleScrollListLoad(
            kListLoad, "item_listview", "item_list", 1, static_cast<int>(m_rowMap.size()), 0.f, 4, nullptr,
            [this](int r, e2d::ui::Widget* cell) { fillRow(r, cell); }, nullptr, true);
    jumpToTop(*this, "item_listview");
    saveLeadUIPos(false);
}

void VxUITask::fillRow(int row, e2d::ui::Widget* cell)
{
    const auto* list = cached();
    if (!list || !cell || row < 0 || static_cast<size_t>(row) >= m_rowMap.size())
        return;
    // The cell is built some time after the map was made, and the cached list may have changed
    // since, so the index is checked against the list as it is now.
    const int index = m_rowMap[static_cast<size_t>(row)];
    if (index >= list->tasklist_size())
        return;
    const auto& task = list->tasklist(index);
    cell->setName(suffixed("item_list", row));
    // All names get the row number before anything is looked up, since the lookup below asks for
    // the numbered names: row 2 has "task_desc2".
    for (const char* child : {"task_title_name", "task_desc", "task_title_reward", "reward_desc", "task_state",
                              "task_state_desc", "task_skip", "btn_transfer", "text_state"})
        if (e2d::Node* node = _getNodeByName(child, cell))
            node->setName(suffixed(child, row));
    auto at = [cell, row](const char* name) { return _getNodeByName(suffixed(name, row), cell); };
    if (e2d::Node* name = at("task_title_name"))
        setNodeValue(name, task.name());
    if (e2d::Node* desc = at("task_desc"))
        setNodevalueRichText(desc, task.descript(), true);
    if (e2d::Node* reward = at("reward_desc"))
        setNodevalueRichText(reward, task.award_descript(), true);

    auto* skip = dynamic_cast<e2d::ui::Widget*>(at("task_skip"));
    auto* transfer = dynamic_cast<e2d::ui::Widget*>(at("btn_transfer"));
    // A skip is offered for an unfinished task with a price in gold; a price of 0 means it can't
    // be skipped.
    const bool canSkip = !finished(task) && task.needgold() != 0;
    const bool canTransfer = task.teleport().size() > kMinTeleportBytes;
    if (skip) {
        skip->setVisible(canSkip);
        setLit(skip, canSkip);
        onTouchEnd(skip, [this, row] { skipRow(row); });
    }
    // With one of the two buttons hidden, the other moves: transfer goes down when skip is
    // missing, skip goes up when transfer is. The shift is relative to the present position, so it
    // must be applied just once to each fresh clone.
    if (!canSkip && transfer)
        transfer->setPositionY(transfer->getPositionY() - kButtonShift);
    if (transfer) {
        transfer->setVisible(canTransfer);
        if (canTransfer)
            setLit(transfer, true);
        onTouchEnd(transfer, [this, row] { transferRow(row); });
    }
    if (!canTransfer && skip)
        skip->setPositionY(skip->getPositionY() + kButtonShift);

    auto* state = dynamic_cast<e2d::ui::Widget*>(at("task_state"));
    auto* caption = dynamic_cast<e2d::ui::Text*>(at("text_state"));
    e2d::Node* progress = at("task_state_desc");
    // The handler is attached to unfinished tasks too; setLit below keeps their button from taking
    // touches, and claimRow itself doesn't look at the progress.
    onTouchEnd(state, [this, row] { claimRow(row); });
    if (!finished(task)) {
        setLit(state, false);
        if (caption) {
            caption->setString(getStrData("unfinish"));
            caption->setTextColor(e2d::Color4B(191, 191, 191, 255));
        }
        if (progress) {
            progress->setVisible(true);
            setNodeValue(progress, formatPrintf("%d/%d", {task.progress(), task.num()}));
        }
    } else {
        if (progress)
            progress->setVisible(false);
        setLit(state, true);
        if (caption) {
            caption->setString(getStrData("get_award"));
            caption->setTextColor(e2d::Color4B(255, 246, 197, 255));
        }
    }
}

// ---- Row actions ----------------------------------------------------------------------------

namespace {

// The task of list row `row`, or null.
const proto::PROTO_TASK_ITEM* taskOfRow(const std::vector<int>& rowMap, int row)
{
    const auto* list = cached();
    if (!list || row < 0 || static_cast<size_t>(row) >= rowMap.size())
        return nullptr;
    // The list may have become shorter since the map was made, hence the second check. The pointer
    // leads into the cached packet, so callers use it at once and don't store it.
    const int index = rowMap[static_cast<size_t>(row)];
    return index < list->tasklist_size() ? &list->tasklist(index) : nullptr;
}

// The cached player money, or null before the first PLAYER_UPDATE.
const proto::PROTO_TOCLIENT_PLAYER_UPDATE* money()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
}

// Each parameter is the task id for one kind of request and -1 leaves that kind out: (-1, 12, -1,
// -1) asks to skip task 12.
void sendTask(int get, int skip, int teleport, int publish)
{
    if (Client::s_instance)
        Client::s_instance->sendTaskInfo(-1, get, skip, teleport, publish);
}

} // namespace

void VxUITask::claimRow(int row)
{
    const proto::PROTO_TASK_ITEM* task = taskOfRow(m_rowMap, row);
    if (!task)
        return;
    sendTask(task->taskid(), -1, -1, -1);
    playAward();
}

void VxUITask::skipRow(int row)
{
    const proto::PROTO_TASK_ITEM* task = taskOfRow(m_rowMap, row);
    if (!task)
        return;
    const std::string text = formatPrintf(getStrData("task_skip_needgold"), {task->needgold()}, kMaxMessageBytes);
    // The order is fixed by sendSkipTaskId, which reads the task id at position 2 and the price at
    // position 3 when the answer comes back.
    postNotification(notes::uiShowMessageProcess, std::vector<std::string>{text, kSkipAnswer,
                                                                           std::to_string(task->taskid()),
                                                                           std::to_string(task->needgold())});
    playButton();
}

void VxUITask::transferRow(int row)
{
    const proto::PROTO_TASK_ITEM* task = taskOfRow(m_rowMap, row);
    if (!task)
        return;
    const std::string place = task->teleport().empty() ? "" : formatPrintf("(%s)", {task->teleport()});
    // A price in coins takes the text with two values, price and place; a free transfer takes the
    // one with the place alone. A task without a place name passes an empty string, so no empty
    // brackets appear.
    const std::string text =
        task->teleport_coin() != 0
            ? formatPrintf(getStrData("task_transfer_needcoin"), {task->teleport_coin(), place}, kMaxMessageBytes)
            : formatPrintf(getStrData("task_transfer"), {place}, kMaxMessageBytes);
    postNotification(notes::uiShowMessageProcess, std::vector<std::string>{text, kTransferAnswer,
                                                                           std::to_string(task->taskid()),
                                                                           std::to_string(task->teleport_coin())});
    playButton();
}

void VxUITask::sendSkipTaskId(const std::vector<std::string>& list)
{
    const auto* player = money();
    if (!player || list.size() < 4)
        return;
    // Compares with the price the player was shown, carried in the answer, and not with the task's
    // present one. Exactly enough gold passes: 100 for a price of 100.
    if (player->gold() < std::atoi(list[3].c_str())) {
        shopoffer::offerShop(*this, shopoffer::kGoldLack);
        return;
    }
    sendTask(-1, std::atoi(list[2].c_str()), -1, -1);
}

void VxUITask::sendTransferTaskId(const std::vector<std::string>& list)
{
    const auto* player = money();
    if (!player || list.size() < 4)
        return;
    const int cost = std::atoi(list[3].c_str());
    // A free transfer skips the check on coins. With too few coins the shop is offered and the
    // window stays open, as hide is reached only after the request.
    if (cost != 0 && player->coin() < cost) {
        shopoffer::offerShop(*this, shopoffer::kCoinLack);
        return;
    }
    sendTask(-1, -1, std::atoi(list[2].c_str()), -1);
    hide();
    postNotification(notes::uiShow, "main");
}

// ---- The family tab -------------------------------------------------------------------------

void VxUITask::refreshPublishTask()
{
    // The tick walks m_publishTimers, so it is stopped before the entries are cleared;
    // fillFamilyRow starts it again with the first countdown.
    stopLoads();
    m_publishTimers.clear();
    emptyList(*this, "item_listview");
    const auto* list = cached();
    if (!list || list->family_can_publish_size() == 0)
        return;
    scheduleScrollListLoad(
        kFamilyListLoad, "item_listview", "item_list2", 1, list->family_can_publish_size(), 0.f, 4, nullptr,
        [this](int i, e2d::ui::Widget* cell) { fillFamilyRow(i, cell); }, nullptr, true);
}

void VxUITask::fillFamilyRow(int index, e2d::ui::Widget* cell)
{
    auto* list = cached();
    if (!list || !cell || index < 0 || index >= list->family_can_publish_size())
        return;
    // A reference into the cached packet, not a copy, so that the start time set below is still
    // there when the tab is opened again.
    proto::PROTO_FAMILY_TASK& task = *list->mutable_family_can_publish(index);
    cell->setName("item_list_copy");
    auto at = [cell](const char* name) { return _getNodeByName(name, cell); };
    if (e2d::Node* name = at("task_title_name"))
        setNodevalueRichText(name, task.name(), true);
    if (e2d::Node* desc = at("task_desc"))
        setNodevalueRichText(desc, task.descript(), true);
    if (e2d::Node* reward = at("reward_desc"))
        setNodevalueRichText(reward, task.award_descript(), true);
    auto* state = dynamic_cast<e2d::ui::Widget*>(at("task_state"));
    e2d::Node* countdown = at("task_state_desc");
    if (task.lasttime() >= 1) {
        setLit(state, false);
        // A start time of 0 means the wait hasn't been stamped yet. Stamping it once lets the
        // countdown run on when the rows are rebuilt instead of starting over. It must come before
        // the timer entry is made, since the tick reads the time from that entry.
        if (task.unixtime() == 0)
            task.set_unixtime(static_cast<int32_t>(nowSeconds()));
        if (countdown) {
            m_publishTimers.push_back({countdown->shared_from_this(), task});
            scheduleupdata();
        }
    } else {
        setLit(state, true);
        // The id is taken by value because the confirmation comes later, when the cached task may
        // have been replaced.
        const int taskid = task.taskid();
        onTouchEnd(state, [this, taskid] {
            showMessageProcess(getStrData("task_publishtask"), [taskid](void*) {
                sendTask(-1, -1, -1, taskid);
                playAward();
            });
        });
        if (countdown)
            setNodeValue(countdown, "");
    }
    appendNumber(*this, at("task_needpoint"), task.publish_need_point());
    appendNumber(*this, at("task_leftpoint"), list->family_task_point());
}

void VxUITask::scheduleupdata()
{
    if (!m_pUINode || m_publishTimers.empty())
        return;
    // Runs for each row with a countdown; removing the old schedule first leaves one tick for all
    // of them. The first text appears a second after the last such call.
    m_pUINode->unschedule(kTimerKey);
    m_pUINode->schedule([this](float) { tickPublishTimers(); }, 1.f, kTimerKey);
}

void VxUITask::tickPublishTimers()
{
    const int64_t now = nowSeconds();
    for (const TaskInfoStruct& timer : m_publishTimers) {
        // Start plus duration minus now: stamped at 1000 with 60 seconds to wait, at 1015 it gives
        // 45. The sum is made in 64 bits because a Unix time plus a duration could pass the 32-bit
        // range. Below 0 the node keeps its last text.
        const int64_t left = static_cast<int64_t>(timer.task.unixtime()) + timer.task.lasttime() - now;
        if (left >= 0 && timer.node)
            setNodeValue(timer.node.get(), publishTimeText(static_cast<int>(left)));
    }
}
