/*
 * Builds the category tabs from the saved achievement list and fills the right-hand list with the
 * rows of the current tab. Showing the screen makes the tabs and calls setTableState, which marks
 * the chosen tab and calls getDatafilt; that refreshes the red points, rebuilds m_idIndex and
 * m_rowMap, and schedules the loading of the rows. Rows know only their row number: fillRow and
 * claimRow turn it into a list position through m_rowMap and check it against the list cached at
 * that moment. Server notices repeat the getDatafilt step while the screen is shown.
 */
#include "VxUIAchievement.h"

#include "VxItemPopupKit.h"
#include "VxItemsNotes.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIAchievement::kName, vxScreenFactory<VxUIAchievement>);

const proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST* cached()
{
    return itemkit::saved<proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST>();
}

// A target of 0 with no progress also counts as finished.
bool finished(const proto::PROTO_ARCHIEVEMENT_ITEM& item) { return item.progress() >= item.num(); }

std::string suffixed(const char* name, int n) { return name + std::to_string(n); }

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

} // namespace

double VxUIAchievement::ratioOf(const proto::PROTO_ARCHIEVEMENT_ITEM& item)
{
    if (item.num() <= 0)
        return finished(item) ? 1.0 : 0.0;
    // The ratio is not capped: 15 of 10 gives 1.5 and is listed above an exact 10 of 10.
    return static_cast<double>(static_cast<float>(item.progress()) / static_cast<float>(item.num()));
}

std::vector<int> VxUIAchievement::listedOrder(const proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST& list, int tab)
{
    std::vector<int> order;
    for (int i = 0; i < list.achilist_size(); ++i)
        if (tab == 0 || list.achilist(i).category() == tab)
            order.push_back(i);
    // Only indexes are sorted, so the cached packet keeps the server's order. With 3/4, 1/2 and
    // 6/8 at positions 0, 1 and 2, the first and last tie at 0.75 and the larger target wins,
    // giving 2, 0, 1. Entries equal in both ratio and target stay in the server's order.
    std::stable_sort(order.begin(), order.end(), [&list](int a, int b) {
        const auto& x = list.achilist(a);
        const auto& y = list.achilist(b);
        const double rx = ratioOf(x), ry = ratioOf(y);
        if (rx != ry)
            return rx > ry;
        return x.num() > y.num();
    });
    return order;
}

void VxUIAchievement::onInit()
{
    observe(notes::toClientAchievementList, [this] { refillWhenShown(); });
    observe(notes::toClientAchievementUpdate, [this] { refillWhenShown(); });
    observe(notes::uiAchievementUpdate, [this] { refillWhenShown(); });
}

void VxUIAchievement::refillWhenShown()
{
    // A hidden screen can skip the notice, because onShow fills everything again from the cached
    // list.
    if (VxUIMgr::getInstance()->isShow(kName))
        getDatafilt();
}

void VxUIAchievement::onShow()
{
    const auto* list = cached();
    if (!list)
        return;
    emptyList(*this, "item_listview");
    std::vector<int> ids;
    for (const auto& category : list->catelist())
        ids.push_back(category.id());
    if (!ids.empty())
        fillList("item_listview", "item_list", 1, static_cast<int>(ids.size()), -2.f, nullptr,
                 [this, ids](int i, e2d::ui::Widget* row) {
                     if (i < 0 || static_cast<size_t>(i) >= ids.size())
                         return;
                     const int id = ids[static_cast<size_t>(i)];
                     row->setTouchEnabled(false);
                     // The children get the category id as a suffix, so category 3 owns
                     // "btn_achievement_type3". setTableState and filterItemList find a tab's
                     // button and red point by these names, so a child renamed here must be
                     // renamed there too.
                     for (const char* child : {"text_achievement_type", "achievement_hint", "btn_achievement_type"})
                         if (e2d::Node* node = _getNodeByName(child, row))
                             node->setName(suffixed(child, id));
                     auto* button =
                         dynamic_cast<e2d::ui::Widget*>(_getNodeByName(suffixed("btn_achievement_type", id), row));
                     if (!button)
                         return;
                     button->addTouchEventListener([this, id](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                         if (type != e2d::ui::Widget::TouchEventType::ENDED)
                             return;
                         postNotification(notes::uiLeadCallback);
                         if (cached())
                             setTableState(id);
                         VxGameServices::get().playSound("ui_button", false, 0.1f);
                     });
                 },
                 nullptr);
    // The captions are set by suffixed name, so this has to come after the rows were made and
    // renamed above.
    for (const auto& category : list->catelist())
        setValue(suffixed("text_achievement_type", category.id()), category.name());
    // onHide leaves m_currentTab alone, so showing the same screen again returns to the tab chosen
    // last.
    setTableState(m_currentTab);
    jumpToTop(*this, "item_listview");
}

void VxUIAchievement::onHide()
{
    emptyList(*this, "item_listview_right");
    // Stops a load still under way, which would otherwise go on adding rows to the list just
    // emptied.
    if (m_pUINode)
        m_pUINode->unschedule(kListLoad);
}

void VxUIAchievement::setTableState(int tab)
{
    const auto* list = cached();
    if (!list)
        return;
    for (const auto& category : list->catelist())
        if (auto* button = getWidgetByName(suffixed("btn_achievement_type", category.id()))) {
            button->setBright(true);
            button->setEnabled(true);
        }
    // Has to be set before getDatafilt below, which filters and sorts by it.
    m_currentTab = tab;
    if (auto* button = getWidgetByName(suffixed("btn_achievement_type", tab))) {
        button->setBright(false);
        button->setTouchEnabled(false);
    }
    getDatafilt();
}

void VxUIAchievement::filterItemList(const proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST& list)
{
    // The points are cleared first because the loop below only ever switches them on.
    for (const auto& category : list.catelist())
        setShown(suffixed("achievement_hint", category.id()), false);
    m_idIndex.clear();
    for (int i = 0; i < list.achilist_size(); ++i) {
        const auto& item = list.achilist(i);
        // Asked before the tab filter, so finished achievements light their own category's point
        // whichever tab is open.
        if (finished(item))
            setShown(suffixed("achievement_hint", item.category()), true);
        // Maps the achievement id to its position in `achilist`; if an id occurs twice, the later
        // position stays.
        if (m_currentTab == 0 || item.category() == m_currentTab)
            m_idIndex[item.id()] = i;
    }
}

void VxUIAchievement::getDatafilt()
{
    const auto* list = cached();
    if (!list)
        return;
    filterItemList(*list);
    m_rowMap.clear();
    // Row r shows the achievement at position m_rowMap[r]. With ids 7, 9 and 4 at positions 0, 1
    // and 2 and ratios 0.2, 1.0 and 0.5, m_rowMap becomes 1, 2, 0, so the top row is id 9.
    for (int index : listedOrder(*list, m_currentTab)) {
        auto found = m_idIndex.find(list->achilist(index).id());
        if (found != m_idIndex.end())
            m_rowMap.push_back(found->second);
    }
    emptyList(*this, "item_listview_right");
    // The earlier load was set up for the former row count, so it is dropped before a new one
    // starts under the same key.
    if (m_pUINode)
        m_pUINode->unschedule(kListLoad);
    if (!m_rowMap.empty())
        scheduleScrollListLoad(
            kListLoad, "item_listview_right", "item_list_right", 1, static_cast<int>(m_rowMap.size()), 0.f, 4, nullptr,
            [this](int r, e2d::ui::Widget* cell) {
                // The cached list is fetched anew for each row rather than captured, since a row
                // may be filled after this method has returned.
                if (const auto* now = cached())
                    fillRow(r, cell, *now);
            },
            nullptr, true);
    // The point of category 0 sums up the others, so it is left out of the scan and set from the
    // result. This must follow filterItemList, which decides the other points.
    bool anyPoint = false;
    for (const auto& category : list->catelist())
        anyPoint = anyPoint || (category.id() != 0 && isShownNode(suffixed("achievement_hint", category.id())));
    setShown("achievement_hint0", anyPoint);
    jumpToTop(*this, "item_listview_right");
}

void VxUIAchievement::fillRow(int row, e2d::ui::Widget* cell, const proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST& list)
{
    if (!cell || row < 0 || static_cast<size_t>(row) >= m_rowMap.size())
        return;
    const int index = m_rowMap[static_cast<size_t>(row)];
    // The cached list may have become shorter since m_rowMap was built.
    if (index >= list.achilist_size())
        return;
    const auto& item = list.achilist(index);
    cell->setName(suffixed("item_list", row));
    for (const char* child : {"text_achievement_name", "text_achievement_desc", "achievement_reward_desc", "got_reward",
                              "achievement_process_desc", "btn_get_reward", "text_get_award"})
        if (e2d::Node* node = _getNodeByName(child, cell))
            node->setName(suffixed(child, row));
    if (e2d::Node* name = _getNodeByName(suffixed("text_achievement_name", row), cell))
        setNodeValue(name, item.name());
    if (e2d::Node* desc = _getNodeByName(suffixed("text_achievement_desc", row), cell))
        setNodevalueRichText(desc, item.descript(), true);
    if (e2d::Node* reward = _getNodeByName(suffixed("achievement_reward_desc", row), cell))
        setNodevalueRichText(reward, item.award_descript(), true);
    auto* button = dynamic_cast<e2d::ui::Widget*>(_getNodeByName(suffixed("btn_get_reward", row), cell));
    auto* caption = dynamic_cast<e2d::ui::Text*>(_getNodeByName(suffixed("text_get_award", row), cell));
    e2d::Node* progress = _getNodeByName(suffixed("achievement_process_desc", row), cell);
    e2d::Node* got = _getNodeByName(suffixed("got_reward", row), cell);
    // The name and the descriptions are already set at this point; a row lacking one of these four
    // nodes goes without its claim state.
    if (!button || !caption || !progress || !got)
        return;
    // The listener keeps the row number, not the achievement, so claimRow resolves it through
    // m_rowMap at the time of the tap.
    button->addTouchEventListener([this, row](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
        if (type == e2d::ui::Widget::TouchEventType::ENDED)
            claimRow(row);
    });
    if (!finished(item)) {
        button->setBright(false);
        // claimRow does not look at the progress, so the disabled button is what holds back an
        // early claim.
        button->setEnabled(false);
        caption->setString(getStrData("unfinish"));
        caption->setTextColor(e2d::Color4B(191, 191, 191, 255));
        progress->setVisible(true);
        setNodeValue(progress, std::to_string(item.progress()) + "/" + std::to_string(item.num()));
    } else {
        progress->setVisible(false);
        button->setBright(true);
        button->setEnabled(true);
        caption->setString(getStrData("get_award"));
        caption->setTextColor(e2d::Color4B(255, 246, 197, 255));
    }
    // Button and mark exclude each other and depend on `isget` alone, whatever the progress branch
    // above chose.
    button->setVisible(!item.isget());
    got->setVisible(item.isget());
}

void VxUIAchievement::claimRow(int row)
{
    postNotification(notes::uiLeadCallback);
    const auto* list = cached();
    if (!list || row < 0 || static_cast<size_t>(row) >= m_rowMap.size())
        return;
    const int index = m_rowMap[static_cast<size_t>(row)];
    if (index >= list->achilist_size())
        return;
    // Only the request goes out and the row is left as it is; it changes when a later notice makes
    // getDatafilt fill the list again.
    if (Client::s_instance)
        Client::s_instance->sendAchievementInfo(list->achilist(index).id());
    VxGameServices::get().playSound("ui_award", false, 1.0f);
}
