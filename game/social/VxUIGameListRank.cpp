/*
 * Draws the ranking window from the saved rank list packet, which is looked up again at each use
 * instead of being kept as a pointer. onShow() builds the left column and then calls selectType(),
 * which sets m_curType and redraws everything that depends on it. m_entries is a sorted copy of
 * the chosen list, and the rows and visit buttons on the right refer to it by index. A visit runs
 * from askVisit() through a confirmation to visitConfirmed(), and for a player's home the server's
 * reply ends in serverVisit(). A reward answer is written back into the saved packet, so later
 * redraws agree with it.
 */
#include "VxUIGameListRank.h"

#include "social/SocialScreens.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

#include <algorithm>
#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIGameListRank::kName, vxScreenFactory<VxUIGameListRank>);

// Null when no rank list is saved, so callers test the result first.
const proto::PROTO_TOCLIENT_RANK_LIST* savedRanks()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_RANK_LIST>();
}

// suffixed("btn_rank_type", 3) gives "btn_rank_type3". Nodes cloned from one template are told
// apart by these names.
std::string suffixed(const char* name, int n)
{
    return std::string(name) + std::to_string(n);
}

// Gives the named children of `row` the suffix `n`.
void suffixChildren(e2d::Node* row, std::initializer_list<const char*> names, int n)
{
    // A name that `row` does not hold is skipped. After this a child answers only to its suffixed
    // name, so lookups in the row must use suffixed() too.
    for (const char* name : names)
        if (e2d::Node* child = VxUIBase::_getNodeByName(name, row))
            child->setName(suffixed(name, n));
}

// Brightness and touch change together, so a dimmed button can't be pressed. A null node, or one
// that is no button, is ignored.
void setButtonOn(e2d::Node* node, bool on)
{
    if (auto* button = dynamic_cast<e2d::ui::Button*>(node)) {
        button->setBright(on);
        button->setTouchEnabled(on);
    }
}

} // namespace

// Works on a copy and leaves the saved packet in its own order: places 3, 1, 2 come out as 1, 2,
// 3. std::sort is not stable, so entries with equal places may come out in either order.
std::vector<proto::PROTO_RANK_INFO> VxUIGameListRank::sortedEntries(const proto::PROTO_RANK_LIST& list)
{
    std::vector<proto::PROTO_RANK_INFO> out(list.list().begin(), list.list().end());
    std::sort(out.begin(), out.end(),
              [](const proto::PROTO_RANK_INFO& a, const proto::PROTO_RANK_INFO& b) { return a.rank() < b.rank(); });
    return out;
}

void VxUIGameListRank::onInit()
{
    observe(notes::toClientRanklistAwardGet, [this] { rewardAnswered(); });
    observeList(kVisitConfirm, [this](const std::vector<std::string>& list) { visitConfirmed(list); });
    // A list may arrive while the window is closed; it is then only read at the next onShow().
    // While open, the right side, the hints and the player's own line are redrawn, but the left
    // column is not rebuilt.
    observe(notes::toClientRankList, [this] {
        if (VxUIMgr::getInstance()->isShow(kName)) {
            refillEntries();
            displayLocalInfo();
        }
    });
    observe(notes::toClientRanklistUpdate, [this] { showCurrentPoints(); });
    observeText(notes::rankSendRankVisit, [this](const std::string& text, bool) { serverVisit(text); });
    // The button is wired only if "got_reward" exists as well, the same pair displayLocalInfo()
    // and rewardAnswered() insist on.
    if (getNodeByName("got_reward") && find<e2d::ui::Button>("btn_get_reward"))
        social::onRelease(find<e2d::ui::Button>("btn_get_reward"), [this] { takeReward(); });
}

void VxUIGameListRank::onShow()
{
    postNotification(notes::uiHide, "main");
    const proto::PROTO_TOCLIENT_RANK_LIST* ranks = savedRanks();
    auto* view = find<e2d::ui::ScrollView>("item_listview");
    // Without the packet or the scroll view there is nothing to draw, so the window tells the
    // player and closes.
    if (!ranks || !view) {
        packetMissing();
        return;
    }
    view->removeAllChildren(true);
    // The types are copied into the row callback, so it needs no pointer into the packet. With
    // types {1, 4}, index 1 becomes the row of "btn_rank_type4": the suffix is the type, not the
    // row number.
    std::vector<int> types;
    for (const auto& list : ranks->alllist())
        types.push_back(list.ranktype());
    fillList(
        "item_listview", "item_list", 1, static_cast<int>(types.size()), 0, nullptr,
        [this, types](int index, e2d::ui::Widget* row) {
            const int type = types[static_cast<size_t>(index)];
            // Renaming comes first, because the button is looked up by its suffixed name right
            // after.
            suffixChildren(row, {"text_rank_type", "ranklist_hint", "btn_rank_type"}, type);
            social::onRelease(dynamic_cast<e2d::ui::Widget*>(_getNodeByName(suffixed("btn_rank_type", type), row)),
                              [this, type] {
                                  selectType(type);
                                  social::playButtonSound();
                              });
        },
        nullptr);
    // Captions are set through the suffixed names, so this has to follow the fill that gives them.
    for (const auto& list : ranks->alllist())
        setValue(suffixed("text_rank_type", list.ranktype()), list.name());
    // Chosen last, since selectType() dims a button that the fill has just named. If no list has
    // type 1, currentList() is null and the right side gets no entries.
    selectType(1);
    view->jumpToTop();
}

void VxUIGameListRank::onHide()
{
    // Rows of the right list may still be waiting to load; the key is the one refillEntries()
    // scheduled them under.
    if (m_pUINode && m_pUINode->isScheduled(kLoadKey))
        m_pUINode->unschedule(kLoadKey);
    postNotification(notes::uiShow, "main");
}

// Also the way out when a scroll view is missing from the layout, not just the packet.
void VxUIGameListRank::packetMissing()
{
    postNotification(notes::uiShowMessage, std::string(getStrData("client_packet_null")));
    hide();
}

// Finds the first saved list of type m_curType, or null if there is no packet or no such list. The
// result points into the saved packet, so use it at once and don't store it.
const proto::PROTO_RANK_LIST* VxUIGameListRank::currentList() const
{
    if (const proto::PROTO_TOCLIENT_RANK_LIST* ranks = savedRanks())
        for (const auto& list : ranks->alllist())
            if (list.ranktype() == m_curType)
                return &list;
    return nullptr;
}

// Every type button is enabled before the chosen one is disabled, which releases the previous
// choice without remembering it. Going from 1 to 3, button 1 lights up again and button 3 goes dim
// and can't be pressed twice. m_curType must be set before the three refreshes, as they all read
// it.
void VxUIGameListRank::selectType(int type)
{
    if (const proto::PROTO_TOCLIENT_RANK_LIST* ranks = savedRanks())
        for (const auto& list : ranks->alllist())
            setButtonOn(getNodeByName(suffixed("btn_rank_type", list.ranktype())), true);
    m_curType = type;
    setButtonOn(getNodeByName(suffixed("btn_rank_type", type)), false);
    refillEntries();
    displayLocalInfo();
    showCurrentPoints();
}

void VxUIGameListRank::refillEntries()
{
    const proto::PROTO_TOCLIENT_RANK_LIST* ranks = savedRanks();
    if (!ranks)
        return;
    // All hints are hidden before those with award 1 are shown. In a single pass, a later list of
    // the same type could hide a hint that an earlier one had set.
    for (const auto& list : ranks->alllist())
        setShown(suffixed("ranklist_hint", list.ranktype()), false);
    for (const auto& list : ranks->alllist())
        if (list.award() == 1)
            setShown(suffixed("ranklist_hint", list.ranktype()), true);
    const proto::PROTO_RANK_LIST* list = currentList();
    // Replaced before the rows are scheduled, because the row callback reads m_entries by index
    // when a row is made. An unknown type gives an empty list.
    m_entries = list ? sortedEntries(*list) : std::vector<proto::PROTO_RANK_INFO>{};
    auto* view = find<e2d::ui::ScrollView>("item_listview_right");
    if (!view) {
        packetMissing();
        return;
    }
    view->removeAllChildren(true);
    scheduleScrollListLoad(
        kLoadKey, "item_listview_right", "item_list_right", 1, static_cast<int>(m_entries.size()), 0, kFirstRows,
        nullptr,
        [this](int index, e2d::ui::Widget* row) {
            // The row gives up the template's name, and its children get the index: row 4 holds
            // "text_list_rank4" and "btn_list_visit4".
            row->setName(suffixed("item_list_right", index));
            suffixChildren(row, {"text_list_rank", "text_list_lv", "text_list_score", "text_list_name", "btn_list_visit"},
                           index);
            // The button keeps only the index. That stays valid because a refill removes the old
            // rows together with the entries they stood for.
            social::onRelease(dynamic_cast<e2d::ui::Widget*>(_getNodeByName(suffixed("btn_list_visit", index), row)),
                              [this, index] { askVisit(index); });
            showRow(index, row);
        },
        nullptr, true);
    view->jumpToTop();
}

// Fills one row from m_entries; an index outside it leaves the row as it was cloned.
void VxUIGameListRank::showRow(int index, e2d::ui::Widget* row)
{
    if (index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    const proto::PROTO_RANK_INFO& entry = m_entries[static_cast<size_t>(index)];
    auto text = [&](const char* name, const std::string& value) {
        if (e2d::Node* node = _getNodeByName(suffixed(name, index), row))
            setNodeValue(node, value);
    };
    text("text_list_rank", std::to_string(entry.rank()));
    text("text_list_lv", std::to_string(entry.lv()));
    text("text_list_score", std::to_string(entry.point()));
    text("text_list_name", entry.name());
    const proto::PROTO_RANK_LIST* list = currentList();
    // The player's row is found by place, not by pid: with an own place of 7, the entry of rank 7
    // is marked. Without a list the place counts as 0.
    const int selfRank = list ? list->self().rank() : 0;
    auto* templ = find<e2d::ui::Widget>("item_selected");
    if (!templ || selfRank != entry.rank())
        return;
    // The template stays hidden in the window and each mark is a clone owned by its row, so it
    // goes when the row is removed. In a row of 600 by 80 it is placed at (300, 40).
    templ->setVisible(false);
    e2d::ui::WidgetPtr mark = templ->clone();
    mark->setVisible(true);
    mark->setPosition(row->getContentSize().width / 2, row->getContentSize().height / 2);
    row->addChild(mark);
}

void VxUIGameListRank::displayLocalInfo()
{
    const proto::PROTO_RANK_LIST* list = currentList();
    auto* reward = find<e2d::ui::Button>("btn_get_reward");
    if (!list || !reward || !getNodeByName("got_reward"))
        return;
    const proto::PROTO_RANK_INFO& self = list->self();
    if (getNodeByName("local_text_rank_out") && getNodeByName("local_text_num")) {
        // Place 0 means unranked: the "out" label replaces the number, and the place text is
        // blanked so that no number from another type remains.
        const bool ranked = self.rank() != 0;
        setShown("local_text_rank_out", !ranked);
        setValue("local_text_rank", ranked ? std::to_string(self.rank()) : std::string());
        setShown("local_text_num", ranked);
    }
    // A negative value is not shown and leaves the text alone.
    if (self.point() >= 0)
        setValue("local_text_point", self.point());
    // Award 0 shows neither node, 1 offers the button, 2 shows the reward as taken. Other values
    // change nothing.
    switch (list->award()) {
    case 0:
        reward->setVisible(false);
        setShown("got_reward", false);
        break;
    case 1:
        setButtonOn(reward, true);
        reward->setVisible(true);
        setShown("got_reward", false);
        break;
    case 2:
        reward->setVisible(false);
        setShown("got_reward", true);
        break;
    default:
        break;
    }
}

// One update carries points for several types and only those of m_curType are shown, so this runs
// on a new update and again on each change of type.
void VxUIGameListRank::showCurrentPoints()
{
    const auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_RANKLIST_UPDATE>();
    if (!update)
        return;
    for (const auto& point : update->allpoint())
        if (point.ranktype() == m_curType)
            setValue("local_text_point_cur", point.point());
}

// Only sends the request; the button and the hint change when rewardAnswered() gets the reply.
void VxUIGameListRank::takeReward()
{
    if (currentList())
        social::withClient([this](Client& client) { client.sendRankAwardGet(m_curType); });
}

void VxUIGameListRank::rewardAnswered()
{
    const auto* answer = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_RANKLIST_AWARD_GET>();
    auto* reward = find<e2d::ui::Button>("btn_get_reward");
    if (!answer || !reward || !getNodeByName("got_reward"))
        return;
    auto* ranks = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_RANK_LIST>();
    // A `ret` of 0 means the reward was given; any other value puts the button back.
    if (answer->ret() != 0) {
        reward->setVisible(true);
        setShown("got_reward", false);
    } else {
        reward->setVisible(false);
        setShown("got_reward", true);
        if (ranks)
            for (auto& list : *ranks->mutable_alllist())
                if (list.ranktype() == answer->ranktype() && list.has_self()) {
                    // Marks the list as taken in the saved packet itself. Without this, choosing
                    // the type again would make displayLocalInfo() offer the reward once more.
                    list.set_award(2);
                    setShown(suffixed("ranklist_hint", list.ranktype()), false);
                }
    }
    if (ranks) {
        // Counted after the update above, so the reward just taken no longer counts. Awards 1, 0,
        // 1 become 2, 0, 1 after taking the first, and the main window's hint stays on with "1".
        const bool any = std::any_of(ranks->alllist().begin(), ranks->alllist().end(),
                                     [](const proto::PROTO_RANK_LIST& list) { return list.award() == 1; });
        postNotification(notes::uiMainRanklistHint, std::string(any ? "1" : "0"));
    }
}

void VxUIGameListRank::askVisit(int index)
{
    if (!savedRanks() || index < 0 || index >= static_cast<int>(m_entries.size()))
        return;
    const proto::PROTO_RANK_INFO& entry = m_entries[static_cast<size_t>(index)];
    // The player's own entry is recognised by name, and a message takes the place of the question.
    if (entry.name() == social::localPlayerName()) {
        postNotification(notes::uiShowMessage, std::string(getStrData("forbid_visit_mine")));
        return;
    }
    // The pid travels as the third string, which is where visitConfirmed() reads it: pid 1024
    // arrives as "1024" in list[2].
    postNotification(notes::uiShowMessageProcess,
                     std::vector<std::string>{formatPrintf(getStrData("game_ranklist_visit"), {entry.name()}, 255),
                                              kVisitConfirm, std::to_string(entry.pid())});
}

void VxUIGameListRank::visitConfirmed(const std::vector<std::string>& list)
{
    if (list.size() < 3)
        return;
    // Kept in the member because the server's reply in serverVisit() brings a text but no id.
    m_visitId = std::atoi(list[2].c_str());
    if (!savedRanks())
        return;
    const proto::PROTO_RANK_LIST* current = currentList();
    // Read before the window closes and passed on by value, so the request doesn't depend on the
    // packet or the screen.
    const bool family = current && current->isfamily();
    const int id = m_visitId;
    hide();
    postNotification(notes::uiShow, "main");
    social::withClient([family, id](Client& client) {
        if (family)
            client.sendVisitFamily(id);
        else
            client.sendvisitFriend(id, 1);
    });
}

// Second half of a visit to a player's home. An empty text lets the visit go ahead with flag 0;
// any other text answers with -1, but only if an id was chosen before. The window closes in both
// cases.
void VxUIGameListRank::serverVisit(const std::string& text)
{
    const int id = m_visitId;
    if (!text.empty()) {
        if (id != -1)
            social::withClient([id](Client& client) { client.sendvisitFriend(id, -1); });
    } else {
        social::withClient([id](Client& client) { client.sendvisitFriend(id, 0); });
    }
    hide();
}
