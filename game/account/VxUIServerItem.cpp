/*
 * Fills the server window in two passes: the shipped list at once, then the result of a detached
 * fetch that is posted back to the GL thread. completeFetch is static and looks the window up
 * again, so the fetch depends on no window object. Each pass ends in RefreshUIlist, which replaces
 * m_entries and rebuilds the grid. Cells and touch handlers refer to entries by index, so
 * m_entries and the grid have to change together.
 */
#include "VxUIServerItem.h"

#include "VxAccountHost.h"
#include "VxServerList.h"

#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"
#include "VxAccountNotes.h"
#include "world/VxWorldNotes.h"

#include "Settings.h"
#include "services/GlThreadQueue.h"
#include "services/UserDefault.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <cstdlib>
#include <thread>

namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_register(VxUIServerItem::kName, vxScreenFactory<VxUIServerItem>);

// "RRGGBB" as a colour.
e2d::Color3B colourOf(const std::string& text)
{
    // Red is taken from the top byte: "FF8000" gives 255, 128, 0. Text that does not start with a
    // hex number, such as an empty one or one with a leading "#", gives 0 and so black.
    const long value = std::strtol(text.c_str(), nullptr, 16);
    return e2d::Color3B(static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                        static_cast<uint8_t>(value & 0xFF));
}

// The window loaded under its name now (the one that started a fetch may be gone).
VxUIServerItem* currentWindow()
{
    // The first screen of this type in the list decides: if its node is gone the result is null,
    // and no later entry is tried.
    const UINodeInfo* entry = VxUIMgr::getInstance()->findLoaded(VxUIServerItem::kName);
    if (!entry)
        return nullptr;
    for (const auto& screen : entry->uiBaseList)
        if (auto* window = dynamic_cast<VxUIServerItem*>(screen.get()))
            return window->getUINode() ? window : nullptr;
    return nullptr;
}

} // namespace

void VxUIServerItem::onInit()
{
    addObserver(notes::uiServerListRefresh, [this] { refreshServerList(); }, this);
}

void VxUIServerItem::onShow()
{
    refreshServerList();
}

void VxUIServerItem::refreshServerList()
{
    // The address and the path are read here, on the GL thread, and captured by value, so the
    // worker touches neither g_settings nor this window.
    const std::string url = g_settings->get("serverlist_url");
    const Json::Value shipped = ServerList::getShippedJson();
    const std::vector<Json::Value> shippedList = ServerList::getServerList(shipped);
    // An empty shipped list leaves the label and grid as they are instead of clearing them.
    if (!shippedList.empty())
        RefreshUIlist(shippedList);
    const std::string savePath = ServerList::getLocalFilePath();
    std::thread([url, savePath] {
        Json::Value document = ServerList::getOnlineJson(url, savePath);
        e2d::GlThreadQueue::instance().post([document] { completeFetch(document); });
    }).detach();
}

void VxUIServerItem::completeFetch(const Json::Value& fetched)
{
    Json::Value document = fetched;
    // The sources are tried in the order fetched, saved, shipped. An empty object or array counts
    // as nothing, just like null.
    if (document.empty())
        document = ServerList::getLocalJson();
    if (document.empty())
        document = ServerList::getShippedJson();
    // With no document at all, the host keeps the list it had and uiRefreshServerList is not
    // posted.
    if (document.empty()) {
        postNotification(notes::uiLoadServerFail);
        return;
    }
    std::vector<Json::Value> list = ServerList::getServerList(document);
    VxAccountHost& host = VxAccountHost::get();
    host.setServerList(list);
    if (VxUIServerItem* window = currentWindow())
        window->RefreshUIlist(list);
    host.setJsonValueList(document);
    // While getShowStartAni is true the notice is not opened here; the flag on the host records
    // that it is still due. Otherwise it is shown now and the flag is cleared.
    if (!host.getShowStartAni()) {
        showSystemNotice();
        host.setShowSystemNotice(false);
    } else {
        host.setShowSystemNotice(true);
    }
    postNotification(notes::uiRefreshServerList, list);
}

void VxUIServerItem::showSystemNotice()
{
    if (e2d::UserDefault::getInstance()->getBoolForKey("GAME_LOGIN_STASION", false))
        return;
    if (g_settings->getBool("webview_sys_notice"))
        return;
    // Set before the post, so a further call, even one made while the notification is being
    // handled, stops at the test above.
    g_settings->setBool("webview_sys_notice", true);
    postNotification(notes::uiOpenSystemNotice);
}

void VxUIServerItem::RefreshUIlist(const std::vector<Json::Value>& list)
{
    if (!m_pUINode)
        return;
    const std::string savedId = g_settings->get("serverlist_id");
    if (savedId.empty()) {
        // Without a saved id the label is emptied; with an id that is not in this list it keeps
        // its present text.
        setValue("text_serve_name", "");
    } else if (const Json::Value* chosen = ServerList::findEntryById(list, savedId)) {
        setValue("text_serve_name", ServerList::entryText(*chosen, "name"));
    }
    // Must precede fillList, because fillCell and onPick read their entry from m_entries.
    m_entries = list;
    auto* view = dynamic_cast<ui::ScrollView*>(getNodeByName("ScrollView_servelist"));
    if (!view)
        return;
    // A refresh fills the same view again and the cells were renamed by index, so the old ones go
    // first.
    view->removeAllChildren();
    // Rounds up for two columns: 5 entries give (5 + 1) / 2 = 3 rows, which is 6 places, and
    // fillCell hides index 5.
    const int rows = static_cast<int>((list.size() + 1) / 2);
    fillList("ScrollView_servelist", "panel_serverlistitem", 2, rows, 0.f, nullptr,
             [this](int index, ui::Widget* cell) { fillCell(index, cell); }, nullptr, 50.f, 0.f);
}

// Binds one grid cell to m_entries[index]. The index is appended to the names of the cell and its
// children, so a lookup by name can tell the cells apart; the children must therefore be found by
// their template names before they are renamed.
void VxUIServerItem::fillCell(int index, ui::Widget* cell)
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) {
        cell->removeAllChildren();
        cell->setVisible(false);
        return;
    }
    const Json::Value& entry = m_entries[static_cast<size_t>(index)];
    const std::string number = std::to_string(index);
    cell->setName("serveritemlist" + number);
    if (e2d::Node* name = cell->getChildByName("text_name")) {
        name->setName("text_name" + number);
        setNodeValue(name, ServerList::entryText(entry, "name"));
    }
    if (auto* button = dynamic_cast<ui::Widget*>(cell->getChildByName("btn_item"))) {
        button->setName("btn_item" + number);
        // The handler keeps the index and not the entry, so a touch reads m_entries as it is at
        // that moment; onPick checks the range again for this reason.
        button->addTouchEventListener([this, index](ui::Widget*, ui::Widget::TouchEventType type) {
            if (type == ui::Widget::TouchEventType::ENDED)
                onPick(index);
        });
    }
    e2d::Node* state = cell->getChildByName("panel_state");
    if (!state)
        return;
    e2d::Node* tag = state->getChildByName("text_tag");
    e2d::Node* image = state->getChildByName("text_state_img");
    if (!tag || !image)
        return;
    const std::string tagColour = ServerList::entryText(entry, "tagcolor");
    // "tagcolor" tints the state image, while the text in text_tag takes "statscolor" below.
    // Without a tag colour the image keeps the one from the layout.
    if (!tagColour.empty())
        image->setColor(colourOf(tagColour));
    const std::string stateText = ServerList::entryText(entry, "statstext");
    // The status text decides whether the panel is seen at all; an entry without one shows only
    // its name and button.
    if (stateText.empty()) {
        state->setVisible(false);
        return;
    }
    state->setVisible(true);
    tag->setName("text_tag" + number);
    tag->setColor(colourOf(ServerList::entryText(entry, "statscolor")));
    setNodeValue(tag, stateText);
}

void VxUIServerItem::onPick(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size())
        return;
    // The choice is stored before loginUiUpdateServe is posted, so an observer that looks up the
    // chosen server gets the new one.
    ServerList::chooseEntry(m_entries[static_cast<size_t>(index)]);
    postNotification(notes::loginUiUpdateServe);
    hideNoAction();
    VxAccountHost::get().playSound("ui_button", false, 0.1f);
}
