/*
 * Fills a scrolling list of families from the saved list packet and handles search, sorting,
 * joining and opening a row. A new list, a search, a sort button and the end of editing all lead
 * to getDatafilt, which filters, sorts, records the row ids and schedules the loading of rows.
 * Each row is then built in two steps, setUpRow for names and handlers and displayFillList for
 * contents. Taps carry the family's id and look the family up again, so they do not depend on the
 * row order.
 */
#include "family/VxUIFamilyList.h"

#include "family/FamilyKit.h"
#include "family/VxFamilyNotes.h"

#include "LocalPlayer.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIFamilyList::kName, vxScreenFactory<VxUIFamilyList>);

// setUpRow adds the row index to these names and displayFillList looks for the names with the
// index. A text that is filled there but left out here would not be found and would stay unfilled.
const char* const kRowTexts[] = {"text_list_old", "text_list_lv", "text_list_dec", "text_list_name",
                                 "text_list_member"};
// Ordered by sort mode, starting at mode 1: mode 3, members down, shows entry 2,
// "value_down_count".
const char* const kSortMarkers[] = {"value_down_lv", "value_up_lv", "value_down_count", "value_up_count"};

std::string suffixed(const char* name, int n)
{
    return std::string(name) + std::to_string(n);
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

std::vector<const proto::PROTO_FAMILY_INFO*> VxUIFamilyList::filtered(const proto::PROTO_TOCLIENT_FAMILY_LIST& list,
                                                                      const std::string& search)
{
    // The pointers lead into `list`, so they hold only as long as it is unchanged; getDatafilt
    // uses them within one call and keeps ids for later.
    std::vector<const proto::PROTO_FAMILY_INFO*> out;
    out.reserve(static_cast<size_t>(list.familylist_size()));
    for (const auto& family : list.familylist())
        if (search.empty() || contains(family.name(), search) || contains(family.mastername(), search) ||
            contains(family.intro(), search))
            out.push_back(&family);
    return out;
}

void VxUIFamilyList::sortFamilyList(std::vector<const proto::PROTO_FAMILY_INFO*>& families, int mode)
{
    // Smaller keys come first, so the descending modes negate the value: in mode 1, levels 5 and 3
    // become -5 and -3, and level 5 leads.
    auto key = [mode](const proto::PROTO_FAMILY_INFO& f) {
        switch (mode) {
        case 1:
            return -f.lv();
        case 2:
            return f.lv();
        case 3:
            return -f.num();
        case 4:
            return f.num();
        default:
            return 0;
        }
    };
    std::sort(families.begin(), families.end(), [&](const proto::PROTO_FAMILY_INFO* a, const proto::PROTO_FAMILY_INFO* b) {
        const int ka = key(*a), kb = key(*b);
        if (ka != kb)
            return ka < kb;
        // Must stay a strict comparison, as std::sort needs equal families to compare false both
        // ways. The sort is not stable, so families equal in both values may come in either order.
        return a->acttime() > b->acttime();
    });
}

void VxUIFamilyList::onInit()
{
    AddEditBox("textfield_famliy_name", 3, 6);
    // A list that arrives while the screen is shown fills the rows unfiltered, in the current
    // sort.
    observe(notes::toClientFamilyList, [this] {
        if (VxUIMgr::getInstance()->isShow(kName))
            getDatafilt("");
    });
    observe(notes::toClientFamilyReq, [this] { joinAnswered(); });
    onEvent("family_name_search", [this] {
        const std::string search = searchText();
        // Pressing search with an empty field does nothing, while the sort buttons and the end of
        // editing take an empty text as a request for all families.
        if (!search.empty())
            getDatafilt(search);
    });
    onEvent("family_lv", [this] {
        // Goes to level down from every other mode, so coming from a member sort starts with the
        // highest level.
        m_sortMode = m_sortMode == 1 ? 2 : 1;
        getDatafilt(searchText());
    });
    onEvent("family_count", [this] {
        m_sortMode = m_sortMode == 3 ? 4 : 3;
        getDatafilt(searchText());
    });
}

void VxUIFamilyList::onShow()
{
    postNotification(notes::uiHide, "main");
    // Each showing starts with the highest level first. No rows are made here; they follow when
    // the list arrives.
    m_sortMode = 1;
    const bool member = familykit::inFamily();
    setShown("btn_create_family", !member);
    setShown("btn_open_family", member);
}

void VxUIFamilyList::onHide()
{
    setValue("textfield_famliy_name", "");
    // The loading still scheduled is stopped before the rows and their ids go, so that it does not
    // add rows to the emptied list.
    if (m_pUINode && m_pUINode->isScheduled(kLoadKey))
        m_pUINode->unschedule(kLoadKey);
    if (e2d::Node* rows = getNodeByName("item_listview_right"))
        rows->removeAllChildren(true);
    m_rowIds.clear();
    m_rowPlaces.clear();
    postNotification(notes::uiShow, "main");
}

void VxUIFamilyList::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    VxUIScreen::handleEditBoxEndEvent(editBox);
    // Runs after the base class has handled the event and applies the text as it then stands, the
    // empty one included.
    getDatafilt(searchText());
}

std::string VxUIFamilyList::searchText() const
{
    return getValueString("textfield_famliy_name");
}

void VxUIFamilyList::sortUiShow()
{
    // All markers go off first, so at most one shows; a mode outside 1 to 4 shows none.
    for (const char* marker : kSortMarkers)
        setShown(marker, false);
    if (m_sortMode >= 1 && m_sortMode <= 4)
        setShown(kSortMarkers[m_sortMode - 1], true);
}

void VxUIFamilyList::getDatafilt(const std::string& search)
{
    // The marker is brought in line before the early return, so it matches the sort mode even when
    // there is no list to show.
    sortUiShow();
    const proto::PROTO_TOCLIENT_FAMILY_LIST* list = familykit::savedList();
    auto* view = find<e2d::ui::ScrollView>("item_listview_right");
    if (!list || !view)
        return;
    std::vector<const proto::PROTO_FAMILY_INFO*> families = filtered(*list, search);
    sortFamilyList(families, m_sortMode);
    m_rowIds.clear();
    m_rowPlaces.clear();
    const proto::PROTO_FAMILY_INFO* first = list->familylist().empty() ? nullptr : &list->familylist(0);
    for (const proto::PROTO_FAMILY_INFO* family : families) {
        m_rowIds.push_back(family->fid());
        m_rowPlaces.push_back(static_cast<int>(family - first));
    }
    view->removeAllChildren(true);
    scheduleScrollListLoad(
        kLoadKey, "item_listview_right", "item_list_right", 1, static_cast<int>(m_rowIds.size()), 0, kFirstRows,
        nullptr,
        [this](int index, e2d::ui::Widget* row) {
            // The order matters: displayFillList finds the texts and the join button by the names
            // that setUpRow gives them.
            setUpRow(index, row);
            displayFillList(index, row);
        },
        nullptr, true);
    view->jumpToTop();
}

const proto::PROTO_FAMILY_INFO* VxUIFamilyList::rowFamily(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_rowIds.size()))
        return nullptr;
    const int fid = m_rowIds[static_cast<size_t>(index)];
    const int place = m_rowPlaces[static_cast<size_t>(index)];
    const proto::PROTO_TOCLIENT_FAMILY_LIST* list = familykit::savedList();
    // The id is compared because a newer list may hold another family at this place; the lookup by
    // id then takes over.
    if (list && place >= 0 && place < list->familylist_size() && list->familylist(place).fid() == fid)
        return &list->familylist(place);
    return familykit::listedFamily(fid);
}

void VxUIFamilyList::setUpRow(int index, e2d::ui::Widget* row)
{
    if (index < 0 || index >= static_cast<int>(m_rowIds.size()))
        return;
    // Both handlers capture this id and not the index, so a tap means the family the row was built
    // for even after m_rowIds has been refilled.
    const int fid = m_rowIds[static_cast<size_t>(index)];
    row->setName(suffixed("item_list_right", index));
    for (const char* name : kRowTexts)
        if (e2d::Node* text = _getNodeByName(name, row))
            text->setName(suffixed(name, index));
    if (auto* enter = dynamic_cast<e2d::ui::Widget*>(_getNodeByName("btn_list_enter", row))) {
        // Named by family id and not by row index, because joinAnswered knows only the id: the
        // answer for family 42 looks for "btn_list_enter42".
        enter->setName(suffixed("btn_list_enter", fid));
        familykit::onRelease(enter, [this, fid] {
            familykit::playButtonSound();
            join(fid);
        });
    }
    if (auto* bg = dynamic_cast<e2d::ui::Widget*>(_getNodeByName("btn_item_bg", row))) {
        bg->setName(suffixed("btn_item_bg", index));
        familykit::onRelease(bg, [this, fid] {
            familykit::playButtonSound();
            openRow(fid);
        });
    }
}

void VxUIFamilyList::displayFillList(int index, e2d::ui::Widget* row)
{
    const proto::PROTO_FAMILY_INFO* family = rowFamily(index);
    if (!family)
        return;
    auto text = [&](const char* name, const std::string& value) {
        if (e2d::Node* node = _getNodeByName(suffixed(name, index), row))
            setNodeValue(node, value);
    };
    text("text_list_old", family->mastername());
    text("text_list_lv", std::to_string(family->lv()));
    text("text_list_dec", family->intro());
    text("text_list_name", family->name());
    text("text_list_member", formatPrintf("%d/%d", {family->num(), family->maxnum()}));
    auto* enter = dynamic_cast<e2d::ui::Button*>(_getNodeByName(suffixed("btn_list_enter", family->fid()), row));
    if (!enter)
        return;
    showJoinText(enter, family->send_req());
    // Hidden for a player who already has a family, whatever the state of the row's family.
    enter->setVisible(!familykit::inFamily());
    const bool full = family->num() >= family->maxnum();
    enter->setBright(!full);
    enter->setTouchEnabled(!full);
    // Must follow showJoinText, which writes the same label and would otherwise replace the
    // "player_full" text. A family with 30 of 30 members is full.
    if (full)
        if (e2d::Node* label = _getNodeByName("text_list_enter", enter))
            setNodeValue(label, getStrData("player_full"));
}

void VxUIFamilyList::showJoinText(e2d::Node* button, bool pending)
{
    // A null button is let through without effect, which joinAnswered relies on when the family
    // has no row at the moment.
    if (e2d::Node* label = button ? _getNodeByName("text_list_enter", button) : nullptr)
        setNodeValue(label, getStrData(pending ? "cancel" : "join"));
}

void VxUIFamilyList::join(int fid)
{
    const proto::PROTO_TOCLIENT_FAMILY_LIST* list = familykit::savedList();
    const auto* player = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!list || !player)
        return;
    if (player->lv() < list->join_need_lv()) {
        postNotification(notes::uiShowMessage,
                         formatPrintf(getStrData("join_family_need_lv"), {list->join_need_lv()}, 255));
        return;
    }
    const proto::PROTO_FAMILY_INFO* family = familykit::listedFamily(fid);
    if (!family)
        return;
    // One button serves both ways: a pending request is withdrawn, otherwise one is made. The
    // state is read at the tap, and the label changes only when the answer arrives.
    const bool cancel = family->send_req();
    familykit::withClient([fid, cancel](Client& client) { client.sendJoinFamily(fid, cancel); });
}

void VxUIFamilyList::joinAnswered()
{
    const auto* answer = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_REQ>();
    // The answer matters here only for the label, so it is ignored while the screen is not
    // visible.
    if (!answer || !UIisVisible())
        return;
    showJoinText(getNodeByName(suffixed("btn_list_enter", answer->family())), answer->send_req());
}

void VxUIFamilyList::openRow(int fid)
{
    const auto* mine = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    // Without the player's own family information it cannot be told whether the row is the
    // player's family, so the tap does nothing.
    if (!familykit::savedList() || !mine || !familykit::listedFamily(fid))
        return;
    if (mine->has_family() && mine->family().id() == fid) {
        hide();
        postNotification(notes::uiShow, "family");
        return;
    }
    // The card is asked to show first and is then told which family to present, by id and not by a
    // pointer into the saved list.
    postNotification(notes::uiShow, "familylist_info");
    postNotification(notes::uiFamilyListInfoUpdate, fid);
}
