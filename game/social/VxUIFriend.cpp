/*
 * Feeds a member list and a conversation from saved server packets and the chat store. A tab press
 * or a server note reaches RefreshUI, which fills shownPlayers or teamMembers and has Creatlist or
 * CreatTeamlist build the rows. Picking a player's row ends in setPlayerInfo and RefreshMsg, which
 * makes that player selectedPlayer and draws the waiting lines; the buttons then act on
 * selectedPlayer. currentTab decides how rows look and which tab an update redraws, so
 * refreshUIStation sets it before rows are built. Confirm requests wait in pendingRequests until
 * they are answered.
 */
#include "VxUIFriend.h"

#include "social/SocialScreens.h"
#include "social/VxSocialNotes.h"
#include "social/store/VxChatMgr.h"

#include "LocalPlayer.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIDataMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "base/Actions.h"
#include "packet_toserver.pb.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <algorithm>

using e2d::ui::ScrollView;
using e2d::ui::Widget;
using Player = proto::PROTO_FRIEND_PLAYER_INFO;

namespace {

const VxUIBaseRegisterInstance s_register(VxUIFriend::kName, vxScreenFactory<VxUIFriend>);

// The order matters: the tab callback passes a number on to RefreshUI, which compares it with the
// tab constants.
const char* const kTabNames[] = {"tab_newchat", "tab_friend", "tab_fenshi", "tab_nearby", "tab_team", "tab_request"};
const char* const kVisitConfirm = "VxUIFriend_visit_confirm";

const proto::PROTO_TOCLIENT_FRIEND* savedFriends()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FRIEND>();
}
const proto::PROTO_TOCLIENT_NEARFRIEND* savedNearby()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_NEARFRIEND>();
}
const proto::PROTO_TOCLIENT_TEAM_INFO* savedTeam()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TEAM_INFO>();
}

// The first player of that name in a server list, or null.
template <class List>
const Player* playerNamed(const List& list, const std::string& name)
{
    for (const Player& p : list)
        if (p.name() == name)
            return &p;
    return nullptr;
}

// Null means either that the player is not followed or that no friend list has been saved yet.
const Player* followedNamed(const std::string& name)
{
    const auto* friends = savedFriends();
    return friends ? playerNamed(friends->attentionlist(), name) : nullptr;
}

// The head picture of a number: "playerhead_1.png" for none.
std::string headIcon(const std::string& number, bool zeroIsNone)
{
    // "12" gives "playerheadid_12.png". "0" is a picture number of its own unless zeroIsNone is
    // set, in which case it falls back like an empty number.
    if (number.empty() || (zeroIsNone && number == "0"))
        return "playerhead_1.png";
    return "playerheadid_" + number + ".png";
}

std::string levelText(int lv)
{
    return lv < 1 ? std::string() : std::string(getStrData("lv")) + std::to_string(lv);
}

void setLabel(e2d::Node* node, const std::string& text)
{
    if (auto* label = dynamic_cast<e2d::ui::Text*>(node))
        label->setString(text);
}

void setButtonOn(e2d::Node* node, bool on)
{
    if (auto* button = dynamic_cast<Widget*>(node)) {
        button->setEnabled(on);
        button->setBright(on);
    }
}

int localPlayerId()
{
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    return player ? static_cast<int>(player->id) : 0;
}

} // namespace

// ----- lifecycle -----

void VxUIFriend::onInit()
{
    AddEditBox("textfield_shiliao", 3, 6);
    onEvent("visit", [this] { visit(); });
    onEvent("nearby", [] {});
    onEvent("addfriend", [this] { sendaddfriend(); });
    onEvent("guanzhu", [this] { follow(); });
    onEvent("qxguanzhu", [this] { unfollow(); });
    onEvent("addhei", [this] { toggleBlacklist(); });
    onEvent("report", [this] {
        VxUIDataMgr::getInstance()->setReportNameVxUIAccusation(selectedPlayer.name());
        postNotification(notes::uiShow, "game_accusation");
    });
    // In spite of its name, this event sends TEAM_OP_JOIN for the selected player and deletes no
    // history.
    onEvent("delhistory", [this] { teamOp(proto::TEAM_OP_JOIN, selectedPlayer.friendid()); });
    onEvent("send", [this] { sendchatmsg(); });
    onEvent("removeteam", [this] { teamOp(proto::TEAM_OP_KICK, selectedPlayer.friendid()); });
    onEvent("exitteam", [this] { teamOp(proto::TEAM_OP_QUIT, localPlayerId()); });
    onEvent("view_switch", [this] { viewSwitch(); });
    onEvent("build_switch", [this] { buildSwitch(); });
    onEvent("build", [this] {
        if (getNodeByName("img_view_switch") && getNodeByName("btn_view_switch"))
            switchEvent("btn_view_switch", "img_view_switch", homeOpen);
    });

    observeList(kVisitConfirm, [this](const std::vector<std::string>&) {
        postNotification(notes::uiShow, "main");
        hide();
        const int target = visitTarget;
        social::withClient([target](Client& client) { client.sendvisitFriend(target, 1); });
    });
    observeText(notes::friendVisitSendVisit, [this](const std::string& text, bool) {
        const int target = visitTarget;
        const int ready = text.empty() ? 0 : -1;
        social::withClient([target, ready](Client& client) { client.sendvisitFriend(target, ready); });
        hide();
    });
    auto refresh = [this] {
        if (UIisVisible())
            RefreshUI(currentTab);
    };
    observe(notes::toClientFriend, refresh);
    observe(notes::toClientFriendUpdate, refresh);
    observe(notes::toClientNearFriend, refresh);
    // The position is counted again even while the window is hidden, and before the redraw,
    // because setPlayerInfo enables the join button by it.
    observe(notes::toClientTeamInfo, [this, refresh] {
        setMyTeamStatus();
        refresh();
    });
    observe(notes::toClientChatMessage, [this] { chatArrived(); });
    observe(notes::toClientConfirmMsg, [this] { requestArrived(); });
    // Opens the conversation with the first recent partner; it does nothing on another tab or with
    // an empty list.
    observe(notes::uiFriendChat, [this] {
        if (shownPlayers.empty() || currentTab != Newchat)
            return;
        selectedPlayer = shownPlayers.front();
        updateHighLight(0);
        // The list may still be loading its rows: the first one takes the highlight when made.
        highlightWhenMade = madeNode("panel_member_copy0") ? -1 : 0;
        setPlayerInfo(shownPlayers.front());
    });

    tabButtons = creatTab(
        [this](int tab) {
            // -1 matches no case in RefreshUI, so the old rows are cleared, while refreshUIStation
            // still turns it into Nearby. The server's answer then arrives as toClientNearFriend
            // and redraws that tab with the new players.
            if (tab == Nearby) {
                RefreshUI(-1);
                social::withClient([](Client& client) { client.sendNearFriend(0); });
            } else if (UIisVisible()) {
                RefreshUI(tab);
            }
        },
        std::vector<std::string>(std::begin(kTabNames), std::end(kTabNames)));
}

void VxUIFriend::onShow()
{
    postNotification(notes::uiHide, "main");
    setMyTeamStatus();
    if (changeToTab(tabButtons, 1))
        RefreshUI(Newchat);
    RequestPoint();
}

// With the name empty, refreshUIStation finds no earlier selection on the next show, and
// RefreshMsg returns at once until another player is selected.
void VxUIFriend::onHide()
{
    // The list still loading stops with the hide's other scheduled work (VxUIBase::hide).
    selectedPlayer.set_name("");
    selectedPlayer.set_headiconurl("");
    postNotification(notes::uiShow, "main");
}

// The list and the count in the chat store are reset together, because RequestPoint reads the
// count and not the list.
void VxUIFriend::onExit()
{
    pendingRequests.clear();
    VxChatMgr::getInstance()->pendingRequestCount = 0;
}

void VxUIFriend::handleEditBoxReturnEvent(e2d::ui::EditBox* editBox)
{
    if (editBox && editBox->getName() == "textfield_shiliao_editbox")
        sendchatmsg();
    else
        sendaddfriend();
}

// ----- the player tabs -----

void VxUIFriend::RefreshUI(int tab)
{
    e2d::Node* chat = getNodeByName("node_chat");
    e2d::Node* team = getNodeByName("node_team");
    e2d::Node* addFriend = getNodeByName("image_addfriend");
    if (!chat || !team || !addFriend)
        return;
    team->setVisible(false);
    chat->setVisible(true);
    addFriend->setVisible(true);
    // Both lists are emptied for each tab: refreshUIStation searches teamMembers only while
    // shownPlayers is empty.
    shownPlayers.clear();
    teamMembers.clear();
    switch (tab) {
    case Newchat:
        shownPlayers = SplitPlayerInfo();
        break;
    case Friend: {
        const auto* friends = savedFriends();
        if (!friends)
            return;
        shownPlayers.assign(friends->attentionlist().begin(), friends->attentionlist().end());
        // A higher station comes first and names order the rest: "Zed" with station 1 stands
        // before "Amy" with station 0.
        std::stable_sort(shownPlayers.begin(), shownPlayers.end(), [](const Player& a, const Player& b) {
            if (a.station() != b.station())
                return a.station() > b.station();
            return a.name() < b.name();
        });
        break;
    }
    case Fans: {
        const auto* friends = savedFriends();
        if (!friends)
            return;
        shownPlayers.assign(friends->be_attentionlist().begin(), friends->be_attentionlist().end());
        break;
    }
    case Nearby: {
        const auto* near = savedNearby();
        if (!near)
            return;
        shownPlayers.assign(near->nearplayerlist().begin(), near->nearplayerlist().end());
        break;
    }
    case Team: {
        team->setVisible(true);
        chat->setVisible(false);
        addFriend->setVisible(false);
        if (const auto* saved = savedTeam()) {
            // Counted from 1, with 0 for not being in the team: the third member has position 3.
            myTeamPosition = 0;
            const std::string me = social::localPlayerName();
            if (me.empty())
                return;
            int count = 0;
            for (const auto& member : saved->teamlist()) {
                ++count;
                teamMembers.push_back(member);
                if (member.name() == me)
                    myTeamPosition = count;
            }
        }
        // Needs teamMembers filled. An index of -1 makes setTeamPlayerInfo hide the team panel,
        // and the empty record passed with it goes unread.
        const int index = refreshUIStation(Team);
        setTeamPlayerInfo(index >= 0 ? teamMembers[static_cast<size_t>(index)] : proto::PROTO_TEAM_INFO(), index);
        CreatTeamlist(teamMembers, index);
        return;
    }
    default:
        break;
    }
    const int index = refreshUIStation(tab);
    if (index == -1)
        updateHighLight(-1);
    Creatlist(shownPlayers, index);
    // Creatlist has just emptied the list, as no players are gathered for this tab. currentTab has
    // to be Request before the call, or RequestList stops before it draws.
    if (tab == Request) {
        currentTab = Request;
        RequestList();
    }
}

// Keeps the order of the chat store. A followed partner gets the server's full record; for others
// the store supplies only the name, head number and id. Without a friend list the result is empty.
std::vector<Player> VxUIFriend::SplitPlayerInfo() const
{
    std::vector<Player> out;
    const auto* friends = savedFriends();
    if (!friends)
        return out;
    for (const ChatdbStruct& entry : VxChatMgr::getInstance()->getLastChatList()) {
        if (const Player* followed = playerNamed(friends->attentionlist(), entry.playername)) {
            out.push_back(*followed);
            continue;
        }
        Player p;
        p.set_name(entry.playername);
        p.set_headiconurl(std::to_string(entry.headid));
        p.set_friendid(entry.friendpid);
        out.push_back(p);
    }
    return out;
}

// Finds the selected player again after a redraw, or prepares a change of tab. On the same tab the
// player is looked up by name, since its row may have moved: if it was row 2 and one player above
// it left, 1 is returned. A player who is gone gives -1. On another tab, or with nobody selected,
// currentTab is updated, the list scrolls to the top and the result is -1.
int VxUIFriend::refreshUIStation(int tab)
{
    if (!selectedPlayer.name().empty() && tab == currentTab) {
        for (size_t i = 0; i < shownPlayers.size(); ++i) {
            if (shownPlayers[i].name() == selectedPlayer.name()) {
                const Player player = shownPlayers[i];
                setPlayerInfo(player);
                return static_cast<int>(i);
            }
        }
        // The team tab has no shownPlayers, so the search goes on in teamMembers; showing the
        // member is left to RefreshUI.
        if (shownPlayers.empty() && tab == Team)
            for (size_t i = 0; i < teamMembers.size(); ++i)
                if (teamMembers[i].name() == selectedPlayer.name())
                    return static_cast<int>(i);
        return -1;
    }
    currentTab = tab == -1 ? Nearby : tab;
    if (auto* list = find<ScrollView>("memberlist"))
        list->jumpToTop();
    return -1;
}

void VxUIFriend::Creatlist(const std::vector<Player>& players, int selected)
{
    auto* list = find<ScrollView>("memberlist");
    if (!list)
        return;
    list->removeAllChildren(true);
    // The marks and the waiting highlight belong to the rows just removed.
    redPointRows.clear();
    highlightWhenMade = -1;
    // refreshUIStation has already set currentTab. The template is cloned so that it is still
    // there for the next empty list.
    if (players.empty() && currentTab == Nearby) {
        if (auto* note = find<Widget>("text_nofoundnear")) {
            e2d::ui::WidgetPtr clone = note->clone();
            clone->setVisible(true);
            const e2d::Size size = list->getContentSize();
            clone->setPosition(size.width / 2, size.height / 2);
            list->addChild(clone);
        }
    }
    // Rows are made over time, so the callbacks hold their own copy; shownPlayers may be refilled
    // before the last row is made.
    const std::vector<Player> rows = players;
    scheduleScrollListLoad(
        kListLoadKey, "memberlist", "panel_member", 1, static_cast<int>(rows.size()), 5.f, 7,
        [this, rows](int i) {
            if (i >= 0 && i < static_cast<int>(rows.size()))
                selectRow(i, rows[static_cast<size_t>(i)]);
        },
        [this, rows, selected](int i, Widget* row) {
            if (i < 0 || i >= static_cast<int>(rows.size()))
                return;
            fillPlayerRow(i, row, rows[static_cast<size_t>(i)]);
            // fillPlayerRow has to come first, because updateHighLight finds the row by the name
            // given there. The waiting highlight is cleared once a row has been highlighted.
            if (i == selected || i == highlightWhenMade) {
                highlightWhenMade = -1;
                updateHighLight(i);
            }
        },
        nullptr, true, nullptr, 0.f, 0.f, false);
}

void VxUIFriend::fillPlayerRow(int index, Widget* row, const Player& p)
{
    row->setName("panel_member_copy" + std::to_string(index));
    setLabel(_getNodeByName("text_name", row), p.name());
    e2d::Node* online = _getNodeByName("image_stationline", row);
    e2d::Node* offline = _getNodeByName("image_station", row);
    if (online && offline) {
        // Players on the nearby tab are shown as online whatever their station says; elsewhere a
        // station other than 0 or 1 leaves both marks as the template has them.
        if (currentTab == Nearby || p.station() == 1) {
            online->setVisible(true);
            offline->setVisible(false);
        } else if (p.station() == 0) {
            online->setVisible(false);
            offline->setVisible(true);
        }
    }
    if (e2d::Node* followed = _getNodeByName("im_guanzhu", row))
        followed->setVisible(currentTab != Friend && followedNamed(p.name()) != nullptr);
    setLabel(_getNodeByName("text_lv", row), levelText(p.lv()));
    placeHeadAndMark(row, p.headiconurl(), p.name());

    if (currentTab != Newchat)
        return;
    auto* remove = dynamic_cast<Widget*>(_getNodeByName("btn_delete4", row));
    if (!remove)
        return;
    swipe.wire(row, remove->getContentSize().width, [this, index, p] { selectRow(index, p); });
    const std::string name = p.name();
    remove->setTouchEnabled(true);
    remove->addTouchEventListener([this, name](Widget*, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED)
            return;
        postNotification(notes::uiLeadCallback);
        // The entry leaves the store first, because RefreshUI reads the recent partners from there
        // again.
        VxChatMgr::getInstance()->deleteLastChat(name);
        RefreshUI(Newchat);
    });
}

void VxUIFriend::placeHeadAndMark(e2d::Node* row, const std::string& headNumber, const std::string& name)
{
    e2d::Node* holder = _getNodeByName("image_head", row);
    if (!holder)
        return;
    e2d::Node* head = social::placeIcon(holder, social::iconByIconName(headIcon(headNumber, false)), 0.8f, "head");
    if (!head)
        return;
    e2d::Node* mark = _getNodeByName("redpoint_chat", row);
    if (!mark)
        return;
    mark->setLocalZOrder(head->getLocalZOrder() + 1);
    // The entry must exist before refreshUnreadMsg, which finds the mark by name in redPointRows.
    // Only a weak reference is kept, so a removed row does not live on through it.
    redPointRows.push_back({name, mark->shared_from_this()});
    refreshUnreadMsg(name);
}

// Looks for nodes added at run time, such as row copies and the highlight; null means not made yet
// or no window tree.
e2d::Node* VxUIFriend::madeNode(const std::string& name) const
{
    return m_pUINode ? _getNodeByName(name, m_pUINode) : nullptr;
}

void VxUIFriend::selectRow(int index, const Player& player)
{
    // The highlight goes first because it shows panel_msg_bg, and RefreshMsg marks lines as read
    // only while that panel is shown.
    updateHighLight(index);
    setPlayerInfo(player);
}

void VxUIFriend::updateHighLight(int row)
{
    auto* highlight = find<Widget>("image_highlight");
    if (!highlight)
        return;
    if (e2d::Node* old = madeNode("image_highlight_copy"))
        old->removeFromParent(true);
    e2d::Node* selectedPanel = getNodeByName("panel_msg_bg");
    e2d::Node* nobody = getNodeByName("panel__notselect");
    if (selectedPanel && nobody) {
        selectedPanel->setVisible(row != -1);
        nobody->setVisible(row == -1);
    }
    if (row == -1)
        return;
    // A row not made yet gets no highlight here; Creatlist calls again when it makes the row.
    if (e2d::Node* target = madeNode("panel_member_copy" + std::to_string(row))) {
        e2d::ui::WidgetPtr clone = highlight->clone();
        clone->setName("image_highlight_copy");
        clone->setVisible(true);
        clone->setPosition(0, 0);
        target->addChild(clone);
    }
}

void VxUIFriend::setPlayerInfo(const Player& p)
{
    e2d::Node* unfollowButton = getNodeByName("btn_qxguanzhu");
    e2d::Node* followButton = getNodeByName("btn_guanzhu");
    if (unfollowButton && followButton) {
        const bool followed = followedNamed(p.name()) != nullptr;
        followButton->setVisible(!followed);
        unfollowButton->setVisible(followed);
    }
    if (e2d::Node* black = getNodeByName("btn_addhei")) {
        setButtonOn(black, true);
        setLabel(_getNodeByName("text_hmd", black),
                 getStrData(VxChatMgr::getInstance()->isBlackPlayer(p.name()) ? "friend_delbtnblack"
                                                                               : "friend_addbtnbreak"));
    }
    // Position 0 (no team) and 1 (first member) may send the join request; from 2 on the button is
    // off.
    setButtonOn(getNodeByName("btn_delhistory"), myTeamPosition < 2);
    RefreshMsg(p);
}

void VxUIFriend::follow()
{
    const std::string name = selectedPlayer.name();
    if (name.empty())
        return;
    // The name is copied into the callback, since another row may be selected while the question
    // is open.
    confirm(getStrData("friend_add"), [name](bool ok) {
        if (!ok)
            return;
        social::withClient([&](Client& client) { client.sendAddFriend(name.c_str()); });
        VxChatMgr::getInstance()->removeFromTheBlack(name);
    });
}

void VxUIFriend::unfollow()
{
    const std::string name = selectedPlayer.name();
    confirm(getStrData("friend_delefriend"), [name](bool ok) {
        if (!ok)
            return;
        // Looked up only after the answer, because the friend list may have changed in the
        // meantime. An id of -1 sends nothing.
        const Player* followed = followedNamed(name);
        if (!followed || followed->friendid() == -1)
            return;
        const int id = followed->friendid();
        social::withClient([id](Client& client) { client.sendDelFriend(id); });
    });
}

void VxUIFriend::toggleBlacklist()
{
    e2d::Node* button = getNodeByName("btn_addhei");
    e2d::Node* label = button ? _getNodeByName("text_hmd", button) : nullptr;
    const std::string name = selectedPlayer.name();
    if (!label || name.empty())
        return;
    if (VxChatMgr::getInstance()->isBlackPlayer(name)) {
        VxChatMgr::getInstance()->removeFromTheBlack(name);
        setLabel(label, getStrData("friend_addbtnbreak"));
        return;
    }
    confirm(getStrData("friend_addbreak"), [this, name](bool ok) {
        if (!ok)
            return;
        VxChatMgr::getInstance()->addTheBlack(name);
        if (e2d::Node* b = getNodeByName("btn_addhei"))
            setLabel(_getNodeByName("text_hmd", b), getStrData("friend_delbtnblack"));
        if (const Player* followed = followedNamed(name)) {
            const int id = followed->friendid();
            social::withClient([id](Client& client) { client.sendDelFriend(id); });
        }
    });
}

void VxUIFriend::sendaddfriend()
{
    const std::string text = getValueString("textfield_enterid");
    if (text.empty())
        return;
    // Sent without a question, unlike follow(). Whatever the server answers, the name leaves the
    // blacklist and the field is cleared.
    social::withClient([&](Client& client) { client.sendAddFriend(text.c_str()); });
    VxChatMgr::getInstance()->removeFromTheBlack(text);
    setValue("textfield_enterid", std::string());
    if (changeToTab(tabButtons, 2))
        RefreshUI(Friend);
}

void VxUIFriend::visit()
{
    const std::string name = selectedPlayer.name();
    const auto* friends = savedFriends();
    // A recent partner may carry no id (a line from a player never met in a list): its id is
    // looked up by name in the lists the window knows, as for the other tabs.
    int target = 0;
    const Player* found = nullptr;
    // A recent partner's own id is used when it has one. If not, the followed players, the fans
    // and the nearby players are searched in that order, and the first match wins. The nearby tab
    // searches only the nearby list, and the remaining tabs only the followed players. A target
    // still 0 afterwards is looked for in the team, where the id is pid.
    if (currentTab == Newchat && !name.empty() && selectedPlayer.friendid() != 0) {
        target = selectedPlayer.friendid();
    } else if (currentTab == Newchat) {
        if (!friends)
            return;
        found = playerNamed(friends->attentionlist(), name);
        if (!found)
            found = playerNamed(friends->be_attentionlist(), name);
        if (!found)
            if (const auto* near = savedNearby())
                found = playerNamed(near->nearplayerlist(), name);
    } else if (currentTab == Nearby) {
        const auto* near = savedNearby();
        if (!near)
            return;
        found = playerNamed(near->nearplayerlist(), name);
    } else {
        if (!friends)
            return;
        found = playerNamed(friends->attentionlist(), name);
    }
    if (found)
        target = found->friendid();
    if (target == 0) {
        const auto* team = savedTeam();
        if (!team)
            return;
        for (const auto& member : team->teamlist())
            if (member.name() == name) {
                target = member.pid();
                break;
            }
    }
    if (target == 0) {
        postNotification(notes::uiTextMessage, std::string(getStrData("friend_no_flow")));
        return;
    }
    // Stored before the question is posted, because the kVisitConfirm observer reads the id from
    // here.
    visitTarget = target;
    const std::string text = formatPrintf(getStrData("game_ranklist_visit"), {name}, 255);
    postNotification(notes::uiShowMessageProcess, std::vector<std::string>{text, kVisitConfirm});
}

// ----- the conversation -----

void VxUIFriend::RefreshMsg(const Player& p)
{
    const std::string name = p.name();
    if (name.empty())
        return;
    auto* view = find<ScrollView>("sroll_msglist");
    e2d::Node* panel = getNodeByName("panel_textlist");
    if (!view || !panel)
        return;
    VxChatMgr* store = VxChatMgr::getInstance();
    // Lines count as read only when the conversation can be seen. readMsg runs before the marks
    // are refreshed, as refreshUnreadMsg takes its counts from the store.
    if (isShownNode("panel_msg_bg") && UIisVisible()) {
        store->readMsg(name);
        for (const uiStruct& row : redPointRows)
            if (row.name == name)
                refreshUnreadMsg(name);
    }
    selectedPlayer = p;
    // The same partner keeps the rows already drawn and only gains new lines. Another partner
    // starts with an empty panel, and lastChatTime 0 lets the first line get a time row.
    if (name != chatPartner) {
        chatPartner = name;
        panel->removeAllChildren(true);
        chatHeight = 0.f;
        lastChatTime = 0;
    }
    ChatdbStruct line;
    // Takes the lines one by one until the store has no more; a line that cannot be drawn for lack
    // of a node ends the loop.
    while (store->getChatMessage(name, line))
        if (!drawLine(line, p))
            break;
}

// Stacks a line on top of the earlier ones: chatHeight is the height used so far, each row is
// placed a step above it and the panel then grows by that step. The newest line is therefore
// highest, and the view jumps to the top to show it. False means that a node or template was
// missing.
bool VxUIFriend::drawLine(const ChatdbStruct& line, const Player& partner)
{
    auto* view = find<ScrollView>("sroll_msglist");
    e2d::Node* panel = getNodeByName("panel_textlist");
    auto* templ = find<Widget>(line.isreceive ? "image_theirhead" : "image_myhead");
    if (!view || !panel || !templ)
        return false;
    std::string head;
    if (line.isreceive) {
        head = partner.headiconurl();
    } else if (const auto* info = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYERINFO>()) {
        head = info->playerinfo().icon();
    }
    const float width = panel->getContentSize().width;
    const float rowX = line.isreceive ? 0.f : width;

    // The gap must be exceeded, not just reached, and is measured from the line before, not from
    // the last time row.
    if (line.time - lastChatTime > kTimeRowGap) {
        if (auto* timeTempl = find<Widget>("panel_time")) {
            e2d::ui::WidgetPtr timeRow = timeTempl->clone();
            timeRow->setName("panel_time_clone");
            timeRow->setVisible(true);
            std::string when;
            VxChatMgr::intTimeToString(line.time, when);
            setLabel(_getNodeByName("text_time", timeRow.get()), when);
            panel->addChild(timeRow);
            chatHeight += timeTempl->getContentSize().height;
            timeRow->setPosition(width / 2, chatHeight);
            // Tags rise with each row, which is how removeMaxChatMsg tells the oldest.
            timeRow->setTag(chatRowTag++);
            removeMaxChatMsg(panel, view);
        }
    }
    lastChatTime = line.time;

    e2d::ui::WidgetPtr row = templ->clone();
    row->setName(templ->getName() + "copy");
    row->setVisible(true);
    auto* text = dynamic_cast<e2d::ui::Text*>(_getNodeByName("text_msg", row.get()));
    e2d::Node* bubble = _getNodeByName("panel_msg", row.get());
    if (!text || !bubble)
        return false;
    const float rowWidth = row->getContentSize().width;
    // Leaves the width of one row free on both sides: a panel of 500 and a row of 60 give 380. The
    // minimum of 1 covers a panel narrower than two rows.
    const float room = std::max(1.f, width - 2.f * rowWidth);
    text->setString(line.message);
    // The unwrapped width is measured before the limit is set, and the height after it, because
    // wrapping changes the height.
    const float natural = text->getAutoRenderSize().width;
    text->setTextAreaSize(e2d::Size(std::min(natural, room), 0.f));
    const float rendered = text->getVirtualRendererSize().height;
    bubble->setContentSize(e2d::Size(std::min(natural, room) + 50.f, rendered + 20.f));
    const float rowHeight = row->getContentSize().height;
    // A short text takes the row's own height, a long one its height plus 35: with a row of 80, a
    // text of 30 gives a step of 80 and one of 90 gives 125.
    const float step = rowHeight > rendered + 20.f ? rowHeight : rendered + 35.f;

    const e2d::Size rowSize = row->getContentSize();
    if (e2d::SpritePtr sprite = VxUIBase::creatSprite(social::iconByIconName(headIcon(head, true)))) {
        const float w = sprite->getContentSize().width;
        // Scales the head to 0.8 of the row's width (row 60, picture 120: 0.4); a picture width of
        // 0 would divide by zero.
        if (w > 0.f)
            sprite->setScale(0.8f * rowSize.width / w);
        sprite->setPosition(rowSize.width / 2, rowSize.height / 2);
        sprite->setName("chat_head");
        row->addChild(sprite);
    }
    panel->addChild(row);
    row->setPosition(rowX, chatHeight + step);
    chatHeight += step;
    panel->setContentSize(e2d::Size(width, chatHeight));
    view->setInnerContainerSize(panel->getContentSize());
    // Keeps the panel's top at the top of the container: with an inner height of 400 and 150 used,
    // the panel moves to 250.
    panel->setPosition(panel->getPositionX(), view->getInnerContainerSize().height - chatHeight);
    row->setTag(chatRowTag++);
    removeMaxChatMsg(panel, view);
    view->jumpToTop();
    return true;
}

// Drops one row once the panel holds kMaxChatRows, and runs after each row added, which keeps the
// count below that limit. The lowest tag is the oldest, and the row with the next tag shows how
// much room it took: at y 40 and 100 the gap is 60. The rows left move down by 60 and chatHeight
// shrinks by the same, so the next line still lands on top of the stack. Without a next row
// nothing is removed.
void VxUIFriend::removeMaxChatMsg(e2d::Node* panel, ScrollView* view)
{
    if (!panel || static_cast<int>(panel->getChildrenCount()) < kMaxChatRows)
        return;
    e2d::Node* oldest = nullptr;
    for (const e2d::NodePtr& child : panel->getChildren())
        if (!oldest || child->getTag() < oldest->getTag())
            oldest = child.get();
    e2d::Node* next = oldest ? panel->getChildByTag(oldest->getTag() + 1) : nullptr;
    if (!next)
        return;
    const float gap = std::abs(next->getPositionY() - oldest->getPositionY());
    oldest->removeFromParent(true);
    chatHeight -= gap;
    panel->setContentSize(e2d::Size(panel->getContentSize().width, panel->getContentSize().height - gap));
    if (view)
        view->setInnerContainerSize(panel->getContentSize());
    for (const e2d::NodePtr& child : panel->getChildren())
        child->setPositionY(child->getPositionY() - gap);
}

void VxUIFriend::refreshUnreadMsg(const std::string& name)
{
    std::shared_ptr<e2d::Node> mark;
    // Searched from the newest entry back, passing over marks whose row is already gone.
    for (auto it = redPointRows.rbegin(); it != redPointRows.rend() && !mark; ++it)
        if (it->name == name)
            mark = it->redPoint.lock();
    if (!mark)
        return;
    for (const UnreadMsgStruct& unread : VxChatMgr::getInstance()->getUnreadMsgList()) {
        if (unread.playername == name) {
            setLabel(_getNodeByName("text_newchat", mark.get()), std::to_string(unread.count));
            mark->setVisible(true);
            return;
        }
    }
    mark->setVisible(false);
}

void VxUIFriend::sendchatmsg()
{
    const std::string text = getValueString("textfield_shiliao");
    if (text.empty())
        return;
    const std::string to = selectedPlayer.name();
    bool sent = false;
    social::withClient([&](Client& client) { sent = client.sendChatMessage(text, proto::CHAT_CHANNEL_PRIV, to); });
    // A refused text (or no connection) stays in the field to be mended.
    if (sent)
        setValue("textfield_shiliao", std::string());
}

void VxUIFriend::chatArrived()
{
    const auto* line = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CHAT_MESSAGE>();
    if (!line || line->channel() != proto::CHAT_CHANNEL_PRIV)
        return;
    if (currentTab == Newchat && UIisVisible())
        RefreshUI(Newchat);
    const Player shown = selectedPlayer;
    RefreshMsg(shown);
    const std::string me = social::localPlayerName();
    e2d::Node* panel = getNodeByName("panel_msg_bg");
    if (!me.empty() && line->toplayer() == me && panel &&
        (line->fromplayer() != selectedPlayer.name() || !panel->isVisible() || !UIisVisible()))
        refreshUnreadMsg(line->fromplayer());
}

// ----- the team and the requests -----

void VxUIFriend::setMyTeamStatus()
{
    // Starts from 0, so that a player who has left the team keeps no old position.
    myTeamPosition = 0;
    const auto* team = savedTeam();
    const std::string me = social::localPlayerName();
    if (!team || me.empty())
        return;
    int count = 0;
    for (const auto& member : team->teamlist()) {
        ++count;
        if (member.name() == me)
            myTeamPosition = count;
    }
}

void VxUIFriend::CreatTeamlist(const std::vector<proto::PROTO_TEAM_INFO>& members, int selected)
{
    auto* list = find<ScrollView>("memberlist");
    if (!list)
        return;
    list->removeAllChildren(true);
    redPointRows.clear();
    const std::vector<proto::PROTO_TEAM_INFO> rows = members;
    fillList(
        "memberlist", "panel_member2", 1, static_cast<int>(rows.size()), 5.f,
        [this, rows](int i) {
            if (i < 0 || i >= static_cast<int>(rows.size()))
                return;
            updateHighLight(i);
            setTeamPlayerInfo(rows[static_cast<size_t>(i)], i);
        },
        [this, rows, selected](int i, Widget* row) {
            if (i >= 0 && i < static_cast<int>(rows.size()))
                fillTeamRow(i, row, rows[static_cast<size_t>(i)], selected);
        },
        nullptr, 0.f, 0.f);
}

void VxUIFriend::fillTeamRow(int index, Widget* row, const proto::PROTO_TEAM_INFO& m, int selected)
{
    row->setName("panel_member_copy" + std::to_string(index));
    setLabel(_getNodeByName("text_name", row), m.name());
    e2d::Node* online = _getNodeByName("image_stationline", row);
    e2d::Node* offline = _getNodeByName("image_station", row);
    if (online && offline) {
        online->setVisible(m.isonline());
        offline->setVisible(!m.isonline());
    }
    // The first member is the leader. This mark and the two below are only switched on here; a row
    // that does not qualify keeps the template's state.
    if (e2d::Node* leader = _getNodeByName("image_leader", row); leader && index == 0)
        leader->setVisible(true);
    if (e2d::Node* build = _getNodeByName("image_build", row); build && m.homeopen())
        build->setVisible(true);
    if (e2d::Node* dig = _getNodeByName("image_dig", row); dig && m.homeopendig())
        dig->setVisible(true);
    setLabel(_getNodeByName("text_pos", row), m.pos());
    setLabel(_getNodeByName("text_lv", row), levelText(m.lv()));
    placeHeadAndMark(row, m.icon(), m.name());
    if (index == selected)
        updateHighLight(index);
}

void VxUIFriend::setTeamPlayerInfo(const proto::PROTO_TEAM_INFO& m, int row)
{
    e2d::Node* panel = getNodeByName("node_team");
    if (!panel)
        return;
    if (row == -1) {
        panel->setVisible(false);
        return;
    }
    panel->setVisible(true);
    e2d::Node* remove = getNodeByName("btn_remove");
    e2d::Node* homeSwitches = getNodeByName("panel_onoff");
    e2d::Node* digSwitches = getNodeByName("panel_onoff_0");
    if (remove && homeSwitches && digSwitches) {
        // Positions count from 1 and rows from 0: position 3 is row 2. The switches for the home
        // show only on the player's own row.
        const bool own = myTeamPosition == row + 1;
        homeSwitches->setVisible(own);
        digSwitches->setVisible(own);
        if (myTeamPosition == 1) {
            setButtonOn(remove, row != 0);
            setValue("text_exitteam", std::string(getStrData("friend_breakteam")));
        } else if (myTeamPosition > 1) {
            setButtonOn(remove, false);
            setValue("text_exitteam", std::string(getStrData("friend_exitteam")));
        }
    }
    if (!getNodeByName("img_view_switch") || !getNodeByName("btn_view_switch"))
        return;
    // switchEvent flips the flag it is given, so it starts as the opposite: a home that is open
    // sets false here, and after the call homeOpen is true with the knob on the right.
    homeOpen = !m.homeopen();
    switchEvent("btn_view_switch", "img_view_switch", homeOpen);
    if (!getNodeByName("img_build_switch") || !getNodeByName("btn_build_switch"))
        return;
    digHomeOpen = !m.homeopendig();
    switchEvent("btn_build_switch", "img_build_switch", digHomeOpen);
    // A team member has another message type, so the fields the conversation and the buttons need
    // are copied into a player record, with pid as friendid.
    Player p;
    p.set_name(m.name());
    p.set_headiconurl(m.icon());
    p.set_friendid(m.pid());
    setPlayerInfo(p);
}

// The knob moves a quarter of the button's width from the button's position: with x 100 and width
// 80, true slides it to 80 and false to 120. The flag is flipped after the side is chosen.
void VxUIFriend::switchEvent(const std::string& buttonName, const std::string& knobName, bool& flag)
{
    e2d::Node* button = getNodeByName(buttonName);
    e2d::Node* knob = getNodeByName(knobName);
    if (!button || !knob)
        return;
    const float quarter = button->getContentSize().width / 4.f;
    const float x = flag ? button->getPositionX() - quarter : button->getPositionX() + quarter;
    flag = !flag;
    // Ends a slide still running, so two moves do not pull at the knob together.
    knob->stopAllActions();
    knob->runAction(e2d::MoveTo::create(0.2f, e2d::Vec2(x, button->getPositionY())));
}

void VxUIFriend::viewSwitch()
{
    if (!getNodeByName("img_view_switch") || !getNodeByName("btn_view_switch"))
        return;
    const int target = selectedPlayer.friendid();
    // homeOpen is left unchanged; the knob moves when a new team list redraws the selected member.
    // The switches show on the player's own row only, so the target is the local player.
    teamOp(homeOpen ? proto::TEAM_OP_CLOSEHOME : proto::TEAM_OP_OPENHOME, target);
    postNotification(notes::uiTextMessage, std::string(getStrData(homeOpen ? "home_closeadmin" : "home_openadmin")));
}

void VxUIFriend::buildSwitch()
{
    if (!getNodeByName("img_build_switch") || !getNodeByName("btn_build_switch"))
        return;
    teamOp(digHomeOpen ? proto::TEAM_OP_CLOSEDIGHOME : proto::TEAM_OP_OPENDIGHOME, selectedPlayer.friendid());
}

void VxUIFriend::teamOp(int op, int target)
{
    social::withClient([op, target](Client& client) { client.sendTeam_Op(static_cast<unsigned char>(op), target); });
}

void VxUIFriend::requestArrived()
{
    const auto* request = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CONFIRM_MSG>();
    if (!request)
        return;
    // The pair of parameters identifies a request, so one sent again adds no second row.
    for (const auto& stored : pendingRequests)
        if (stored.param1() == request->param1() && stored.param2() == request->param2())
            return;
    pendingRequests.push_back(*request);
    RequestList();
}

void VxUIFriend::RequestList()
{
    // The count and the badge are updated before the check, so they are right while the window is
    // hidden or on another tab.
    VxChatMgr::getInstance()->pendingRequestCount = static_cast<int32_t>(pendingRequests.size());
    RequestPoint();
    if (!UIisVisible() || currentTab != Request)
        return;
    if (auto* list = find<ScrollView>("memberlist")) {
        list->removeAllChildren(true);
        redPointRows.clear();
        // A request row has no player, so the buttons are left without an old target.
        selectedPlayer.Clear();
        list->jumpToTop();
    }
    fillList(
        "memberlist", "panel_member3", 1, static_cast<int>(pendingRequests.size()), 0.f, [](int) {},
        [this](int i, Widget* row) { fillRequestRow(i, row); }, nullptr, 0.f, 0.f);
}

void VxUIFriend::fillRequestRow(int index, Widget* row)
{
    if (index < 0 || index >= static_cast<int>(pendingRequests.size()))
        return;
    const proto::PROTO_TOCLIENT_CONFIRM_MSG& r = pendingRequests[static_cast<size_t>(index)];
    e2d::Node* text = _getNodeByName("text_msg", row);
    auto* agree = dynamic_cast<Widget*>(_getNodeByName("btn_agree", row));
    auto* refuse = dynamic_cast<Widget*>(_getNodeByName("btn_refuse", row));
    if (!agree && !refuse)
        return;
    // The answer names its request by its parameters: the rows may be rebuilt before a touch ends.
    const int param1 = r.param1(), param2 = r.param2();
    auto answer = [this, param1, param2](bool result) {
        for (size_t i = 0; i < pendingRequests.size(); ++i)
            if (pendingRequests[i].param1() == param1 && pendingRequests[i].param2() == param2) {
                answerRequest(i, result);
                return;
            }
    };
    // answer is borrowed here only for the length of this function; the listener below takes its
    // own copy, which outlives the call.
    auto wire = [&answer](Widget* button, const char* labelName, const std::string& label, bool result) {
        if (!button)
            return;
        setLabel(_getNodeByName(labelName, button), label);
        button->setTouchEnabled(true);
        button->addTouchEventListener([answer, result](Widget*, Widget::TouchEventType type) {
            if (type == Widget::TouchEventType::ENDED)
                answer(result);
        });
    };
    wire(agree, "text_agree", r.accept(), true);
    wire(refuse, "text_refuse", r.deny(), false);
    if (text)
        setNodevalueRichText(text, r.msg(), true);
}

void VxUIFriend::answerRequest(size_t index, bool result)
{
    postNotification(notes::uiLeadCallback);
    if (index >= pendingRequests.size())
        return;
    const proto::PROTO_TOCLIENT_CONFIRM_MSG r = pendingRequests[index];
    // The world client sends the answer only while a request is saved and a world is there;
    // an answer that did not go out leaves its request in the list.
    const bool sent = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CONFIRM_MSG>() &&
                      social::withClient([&](Client& client) { client.sendConfirm_Msg(result, r.param1(), r.param2()); });
    if (sent)
        pendingRequests.erase(pendingRequests.begin() + static_cast<std::ptrdiff_t>(index));
    // Runs whether or not the answer went out, so the rows, the count and the badge match the
    // list.
    RequestList();
}

void VxUIFriend::RequestPoint()
{
    // The badge is the parent of the count's text, so hiding it hides both.
    e2d::Node* count = getNodeByName("text_requestlist");
    e2d::Node* badge = count ? count->getParent() : nullptr;
    if (!badge)
        return;
    const int32_t pending = VxChatMgr::getInstance()->pendingRequestCount;
    if (pending != 0) {
        setNodeValue(count, std::to_string(pending));
        badge->setVisible(true);
    } else {
        badge->setVisible(false);
    }
}
