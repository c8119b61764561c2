/*
 * Draws the family window from the saved server messages and sends the player's decisions back
 * through the world client. Notifications lead to the refresh methods, which mostly do nothing
 * while the window is hidden; showing it therefore runs the full set of refreshes. The member and
 * request tabs share one list: RefreshMemberList empties it and schedules the rows, fillRow fills
 * each one, and wireOperations attaches its sliding buttons. A button press goes through operate
 * and, for members, memberOp, which asks before it sends. The saved family information must be
 * there first, because the player's right in it decides what can be edited, shown and pressed.
 */
#include "VxUIFamily.h"

#include "family/VxFamilyNotes.h"
#include "social/store/VxChatMgr.h"

#include "LocalPlayer.h"
#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxItemCell.h"
#include "ui/VxTimeText.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "base/Actions.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextField.h"

#include "packet_toclient.pb.h"

#include <algorithm>
#include <cmath>

using e2d::ui::Widget;
using Member = proto::PROTO_FAMILY_MEMBER;
using Request = proto::PROTO_FAMILY_REQUEST;
using TouchType = Widget::TouchEventType;

namespace {

// Static initialisation registers the window's factory under its name, so no other code here has
// to construct the window.
const VxUIBaseRegisterInstance s_register(VxUIFamily::kName, vxScreenFactory<VxUIFamily>);

// The order must match OpButton, whose values index this array: Remove is 2 and so means
// "btn_delete3".
const char* const kOpButtons[] = {"btn_delete1", "btn_delete2", "btn_delete3", "btn_delete4"};
// The children a row's template must hold for the row to be filled.
const char* const kRowParts[] = {"panel_btn", "im_admin", "image_head"};
// The longest confirmation text (bytes).
constexpr size_t kQuestionBytes = 255;
// The tag of a long name's endless scroll.
constexpr int kNameScrollTag = 0x4e41;

const proto::PROTO_TOCLIENT_FAMILY_INFO* savedInfo()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_INFO>();
}
const proto::PROTO_TOCLIENT_FAMILY_MEMBER* savedMembers()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_MEMBER>();
}
const proto::PROTO_TOCLIENT_FAMILY_REQUEST_LIST* savedRequests()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_REQUEST_LIST>();
}

Client* client() { return Client::s_instance; }

// Gives 0 while there is no client or no local player, so callers can compare ids without a null
// check.
int localPid()
{
    LocalPlayer* player = client() ? client()->getLocalPlayer() : nullptr;
    return player ? static_cast<int>(player->id) : 0;
}

std::string text(const char* key) { return getStrData(key); }

void setLabel(e2d::Node* node, const std::string& value)
{
    // The cast of a null node gives null, so a missing node and a node that is no text are both
    // passed over quietly.
    if (auto* label = dynamic_cast<e2d::ui::Text*>(node))
        label->setString(value);
}

std::string labelOf(e2d::Node* node)
{
    auto* label = dynamic_cast<e2d::ui::Text*>(node);
    return label ? label->getString() : std::string();
}

void showNode(e2d::Node* node, bool visible)
{
    if (node)
        node->setVisible(visible);
}

e2d::Node* part(e2d::Node* row, const char* name) { return VxUIBase::_getNodeByName(name, row); }

float widthOf(e2d::Node* node) { return node ? node->getContentSize().width : 0.f; }

// A widget's touch that ends runs `fn` after telling the guide.
void onTouchEnd(Widget* widget, std::function<void()> fn)
{
    // A missing widget is ignored, so callers can pass the result of a failed cast directly.
    if (!widget)
        return;
    widget->setTouchEnabled(true);
    widget->addTouchEventListener([fn = std::move(fn)](Widget*, TouchType type) {
        if (type != TouchType::ENDED)
            return;
        // The guide and the sound come before `fn`, because `fn` may hide the window, as openChat
        // does.
        postNotification(notes::uiLeadCallback);
        VxGameServices::get().playSound("ui_button", false, 0.1f);
        fn();
    });
}

std::string headPicture(int icon)
{
    // Icon 0 has a file name of its own; any other id is put into the name, so 7 gives
    // "playerheadid_7.png". Without the game controller the bare file name is returned.
    const std::string name = icon == 0 ? std::string("playerhead_1.png") : "playerheadid_" + std::to_string(icon) + ".png";
    return VxAppGame::s_instance ? VxAppGame::s_instance->getIconByIconName(name) : name;
}

} // namespace

// ----- lifecycle -----

void VxUIFamily::onInit()
{
    observe(notes::toClientFamilyInfo, [this] {
        // Only the first refresh needs the visibility test here, since refreshFarmilyMy makes its
        // own.
        if (UIisVisible() && savedInfo())
            refreshFarmilyInfo();
        refreshFarmilyMy();
    });
    observe(notes::toClientFamilyMember, [this] { refreshFarmilyMember(); });
    observe(notes::toClientFamilyRequestList, [this] { refreshFarmilyRequestList(); });
    observe(notes::toClientFamilyNewsList, [this] { refreshFarmilyNewsList(); });
    observe(notes::toClientFamilyNewsAdd, [this] { refreshFarmilyNewsAdd(); });
    // A member update redraws whichever of the two tabs is open, and the second call also sets the
    // chief's button and the request tab again.
    observe(notes::toClientFamilyMemberUpdate, [this] {
        refreshFarmilyMember();
        refreshFarmilyRequestList();
    });

    // The label has to be read before the first refreshFarmilyMy, which may overwrite it with the
    // chief's text; afterwards the layout's wording could not be restored.
    leaveLabel = getValueString("text_exitfarmily");
    onEvent("lvupfarmily", [this] { confirmAreaLevelUp(); });
    onEvent("farmilybag", [this] {
        hide();
        postNotification(notes::uiShow, "familybag");
    });
    onEvent("farmilylist", [this] {
        hide();
        // The list is requested before its window is shown. Without a client the window still
        // opens, but nothing is requested.
        if (Client* c = client())
            c->sendReqFamilyList();
        postNotification(notes::uiHide, "main");
        postNotification(notes::uiShow, "familylist");
    });
    onEvent("exitfarmily", [this] { confirmLeave(); });

    tabButtons = creatTab(
        [this](int index) {
            // The tab bar counts from 0 and the Tab values from 1, so index 1 opens RequestsTab
            // (2).
            if (UIisVisible())
                RefreshMemberList(index + 1);
        },
        std::vector<std::string>{"tab_member", "tab_addfriend"});
}

void VxUIFamily::onShow()
{
    SetTouchEnable(false, true);
    postNotification(notes::uiHide, "main");
    // The tab last used is kept across hiding, so the window reopens on it.
    changeToTab(tabButtons, currentTab);
    refreshFarmilyInfo();
    refreshFarmilyMy();
    refreshFarmilyMember();
    refreshFarmilyRequestList();
    refreshFarmilyNewsList();
}

void VxUIFamily::onHide()
{
    postNotification(notes::uiShow, "main");
    // Stops a row load still under way under this key, so that rows are not built for a window no
    // longer on screen.
    if (m_pUINode)
        m_pUINode->unschedule(kListLoadKey);
}

// ----- the family's panel and the player's own rights -----

int VxUIFamily::expPercent(int exp, int expmax)
{
    // A maximum of zero or less would make the division meaningless, so the bar is empty then.
    if (expmax <= 0)
        return 0;
    // The division is done in double, because integer division would give 0 for every unfinished
    // level. 50 of 200 gives 25, 1 of 3 is cut to 33, and 250 of 200 is held at 100.
    const double percent = static_cast<double>(exp) / expmax * 100.0;
    return static_cast<int>(std::clamp(percent, 0.0, 100.0));
}

void VxUIFamily::refreshFarmilyInfo()
{
    const auto* info = savedInfo();
    if (!info)
        return;
    if (!info->has_family())
        hide();
    const proto::PROTO_FAMILY_DEATIL& f = info->family();
    setValue("text_itemname", f.name());
    setValue("text_farmilylv", f.lev());
    setValue("text_farmily_dilv", f.arealv());
    setValue("textfi_farmilyintro", f.intro());
    setValue("textfi_farmilymsg", f.msg());
    setValue("text_builderexp", std::to_string(f.exp()) + "/" + std::to_string(f.expmax()));
    setLoadingBarScreen("LoadingBar_3", expPercent(f.exp(), f.expmax()));
    setValue("text_farmily_maxmem", f.maxnum());
}

const proto::PROTO_FAMILY_RIGHT* VxUIFamily::getTitlesbyTitle(int right) const
{
    const auto* info = savedInfo();
    if (!info)
        return nullptr;
    // The first record with the id wins. The pointer leads into the saved message, so use it at
    // once and do not keep it until a later message.
    for (const auto& r : info->family_right())
        if (r.id() == right)
            return &r;
    return nullptr;
}

void VxUIFamily::refreshFarmilyMy()
{
    const auto* info = savedInfo();
    if (!UIisVisible() || !info)
        return;
    // The player's right is only an id; what it permits stands in its record. Without a record the
    // label and both fields stay as they are.
    const proto::PROTO_FAMILY_RIGHT* mine = getTitlesbyTitle(info->myright());
    if (!mine)
        return;
    // A chief who handed the post over leaves again instead of disbanding.
    setValue("text_exitfarmily", info->myright() == kChief ? text("farmily_break") : leaveLabel);
    // Each text has its own permission, so a player may be able to edit the introduction but not
    // the notice, or the reverse.
    wireTextField("textfi_farmilyintro", mine->intro(), true);
    wireTextField("textfi_farmilymsg", mine->msg(), false);
}

void VxUIFamily::wireTextField(const std::string& name, bool editable, bool isIntro)
{
    auto* field = find<e2d::ui::TextField>(name);
    if (!field)
        return;
    field->setEnabled(editable);
    field->setTouchEnabled(editable);
    // The text goes out as soon as editing ends; an empty one leaves the family's text as it is.
    field->addEventListener([isIntro](e2d::ui::TextField* sender, e2d::ui::TextField::EventType type) {
        // The listener captures only the flag and fetches the client when editing ends, so it
        // depends on neither this window nor an old client pointer.
        if (type != e2d::ui::TextField::EventType::DETACH_WITH_IME || !client())
            return;
        const std::string typed = sender->getString();
        // The position of the argument tells the server which text is meant: the introduction goes
        // first, the notice second. The last flag stays false, as true is what confirmAreaLevelUp
        // sends.
        if (isIntro)
            client()->sendFramilyAction(typed, "", false);
        else
            client()->sendFramilyAction("", typed, false);
    });
}

void VxUIFamily::confirmAreaLevelUp()
{
    const auto* info = savedInfo();
    if (!info)
        return;
    // The price is read when the question opens; a later family message does not change the text
    // already on screen.
    const std::string price = std::to_string(info->family().arealvup_gift());
    confirm(formatPrintf(text("farmily_lvareamsg"), {price}, kQuestionBytes), [](bool ok) {
        if (ok && client())
            client()->sendFramilyAction("", "", true);
    });
}

void VxUIFamily::confirmLeave()
{
    confirm(text("farmily_leave"), [this](bool ok) {
        if (!ok)
            return;
        // The answer comes later than the question, so the client is looked up again here. The
        // window hides after a yes even if there is no client to send through.
        if (Client* c = client())
            c->sendExitFamily();
        hide();
    });
}

// ----- the members and the requests -----

std::string VxUIFamily::time_diff(int seconds)
{
    VxTimeUnitKeys units;
    units.day = "tian";
    return vxTimeDiff(seconds, units, "qian");
}

std::vector<Member> VxUIFamily::sortedMembers(const std::vector<Member>& members, int localPid)
{
    // A copy is sorted, which leaves the caller's list in its order. Members equal in every key
    // keep their order from the message, so rows do not swap places between refreshes.
    std::vector<Member> out = members;
    std::stable_sort(out.begin(), out.end(), [localPid](const Member& a, const Member& b) {
        // Each key decides only when the ones before it are equal. An online member of right 2
        // thus stands above an offline chief of right 10, and the local player stands above both.
        const bool aSelf = a.pid() == localPid, bSelf = b.pid() == localPid;
        if (aSelf != bSelf)
            return aSelf;
        if (a.isonline() != b.isonline())
            return a.isonline();
        if (a.right() != b.right())
            return a.right() > b.right();
        if (a.rank() != b.rank())
            return a.rank() > b.rank();
        return a.lv() > b.lv();
    });
    return out;
}

void VxUIFamily::refreshFarmilyMember()
{
    // The other tab needs no work here, since switching to this one rebuilds it from the saved
    // message.
    if (UIisVisible() && savedMembers() && currentTab == MembersTab)
        RefreshMemberList(MembersTab);
}

void VxUIFamily::refreshFarmilyRequestList()
{
    if (!UIisVisible())
        return;
    if (currentTab == RequestsTab)
        RefreshMemberList(RequestsTab);
    const auto* info = savedInfo();
    if (!info)
        return;
    setShown("btn_lvupfarmily", info->myright() == kChief);
    // The red point and the tab are hidden first and shown again only if the conditions below
    // hold, so a lost right or an emptied request list leaves nothing behind.
    setShown("redpoint_family", false);
    setShown("tab_addfriend", false);
    // Rights are ordered numbers: kAdmin (5) and kChief (10) pass, kMember (2) does not.
    if (info->myright() > 4) {
        setShown("tab_addfriend", true);
        const auto* requests = savedRequests();
        if (info->has_family() && requests && requests->requestlist_size() > 0) {
            setShown("redpoint_family", true);
            setValue("text_newfamily", requests->requestlist_size());
        }
    } else if (currentTab == RequestsTab) {
        // A player who loses the right while looking at the requests must not go on seeing them,
        // so the rows drawn above are removed. The current tab itself is not changed.
        if (auto* list = find<e2d::ui::ScrollView>("memberlist"))
            list->removeAllChildren(true);
    }
}

void VxUIFamily::RefreshMemberList(int tab)
{
    // The tab is recorded before the data is looked for, so if its message is still missing, the
    // later notification finds the right tab and fills it.
    currentTab = tab;
    int rows = 0;
    if (tab == MembersTab) {
        const auto* saved = savedMembers();
        if (!saved)
            return;
        const std::vector<Member> all(saved->memberlist().begin(), saved->memberlist().end());
        // The count covers the whole saved list, the local player included: 3 online of 20 shows
        // "3/20".
        const auto online = std::count_if(all.begin(), all.end(), [](const Member& m) { return m.isonline(); });
        setValue("text_onlinenum", std::to_string(online) + "/" + std::to_string(all.size()));
        shownMembers = sortedMembers(all, localPid());
        rows = static_cast<int>(shownMembers.size());
    } else if (tab == RequestsTab) {
        const auto* saved = savedRequests();
        if (!saved)
            return;
        rows = saved->requestlist_size();
        setValue("text_onlinenum", std::string());
    } else {
        return;
    }
    e2d::Node* list = getNodeByName("memberlist");
    // The two kinds of list are emptied by different calls; a plain scroll view is also put back
    // to its top before its rows go.
    if (auto* listView = dynamic_cast<e2d::ui::ListView*>(list)) {
        listView->removeAllItems();
    } else if (auto* view = dynamic_cast<e2d::ui::ScrollView*>(list)) {
        view->jumpToTop();
        view->removeAllChildren(true);
    }
    // The scheduled rows are filled from this copy. A refresh may replace shownMembers in the
    // meantime, and an index into the new list could name another player.
    const std::vector<Member> members = shownMembers;
    scheduleScrollListLoad(
        kListLoadKey, "memberlist", "panel_member", 1, rows, 0.f, 6, [](int) {},
        [this, tab, members](int i, Widget* row) { fillRow(i, row, tab, members); }, [](int) {}, true, nullptr, 0.f, 0.f,
        false);
}

void VxUIFamily::fillRow(int index, Widget* row, int tab, const std::vector<Member>& members)
{
    row->setName("panel_member_copy" + std::to_string(index));
    // All the parts are checked before any handler is attached, so a template that lacks one gives
    // a bare row and not one that half works.
    for (const char* name : kRowParts)
        if (!part(row, name))
            return;
    for (const char* name : kOpButtons)
        if (!part(row, name) || !part(part(row, name), "text_delval"))
            return;
    auto ctx = std::make_shared<RowContext>();
    ctx->tab = tab;
    // The reference is weak because the row's own listeners hold the context; a strong one would
    // form a cycle and keep the row alive after its removal from the list.
    ctx->row = row->shared_from_this();
    if (tab == RequestsTab) {
        const auto* saved = savedRequests();
        auto* agree = dynamic_cast<Widget*>(part(row, "btn_agree"));
        auto* refuse = dynamic_cast<Widget*>(part(row, "btn_refresh"));
        // The saved list is read again when the row is built and may have become shorter since the
        // count was taken, hence the test of the index.
        if (!saved || index >= saved->requestlist_size() || !agree || !refuse)
            return;
        // The row answers the player it shows: the list may have changed before the press.
        ctx->request = saved->requestlist(index);
        const int pid = ctx->request.pid();
        agree->setVisible(true);
        refuse->setVisible(true);
        // The answer code is 0 to agree and 1 to refuse; operate uses the same codes. The handlers
        // capture just the id, so they do not depend on the saved message.
        onTouchEnd(agree, [pid] {
            if (client())
                client()->sendFramilyResp(pid, 0);
        });
        onTouchEnd(refuse, [pid] {
            if (client())
                client()->sendFramilyResp(pid, 1);
        });
    } else {
        if (index < 0 || index >= static_cast<int>(members.size()))
            return;
        ctx->member = members[static_cast<size_t>(index)];
    }
    if (!savedInfo())
        return;
    onTouchEnd(dynamic_cast<Widget*>(part(row, "image_head")), [this, ctx] {
        // A request's sender can always be written to, while a member row does nothing if it is
        // the player's own.
        if (ctx->tab == RequestsTab)
            openChat(ctx->request.name(), ctx->request.icon(), ctx->request.pid());
        else if (ctx->member.pid() != localPid())
            openChat(ctx->member.name(), ctx->member.icon(), ctx->member.pid());
    });
    if (tab == RequestsTab) {
        fillRequestRow(row, ctx->request);
    } else {
        // A member whose right has no record in the saved information is neither filled nor given
        // operations, though the touch on the head is already wired.
        if (!getTitlesbyTitle(ctx->member.right()))
            return;
        fillMemberRow(row, ctx->member);
    }
    wireOperations(row, ctx);
}

void VxUIFamily::fillMemberRow(Widget* row, const Member& m)
{
    // The server's own text for the time away is preferred; leavetime is turned into words only
    // when that text is empty.
    if (m.isonline())
        setLabel(part(row, "im_admin"), "");
    else
        setLabel(part(row, "im_admin"), text("family_lastlogin") +
                                            (m.offlinetimestr().empty() ? time_diff(m.leavetime()) : m.offlinetimestr()));
    setLabel(part(row, "text_name"), text("chat_nameleft") + m.right_name() + text("chat_nameright") + m.name());
    scrollLongName(row);
    setLabel(part(row, "text_lv"), text("lv") + std::to_string(m.lv()));
    e2d::Node* value = part(row, "text_familyval");
    // The label's laid-out text serves as the prefix and the number is added behind it. A row must
    // therefore be filled only once: rank 12 filled twice would end in "1212".
    setLabel(value, labelOf(value) + std::to_string(m.rank()));
    placeHead(row, m.icon());
    showNode(part(row, "image_station"), !m.isonline());
    showNode(part(row, "image_stationline"), m.isonline());
}

void VxUIFamily::fillRequestRow(Widget* row, const Request& q)
{
    // The texts and station pictures that only members use are cleared, because both kinds of row
    // come from one template.
    setLabel(part(row, "im_admin"), "");
    setLabel(part(row, "text_familyval"), "");
    setLabel(part(row, "text_name"), q.name());
    setLabel(part(row, "text_lv"), text("lv") + std::to_string(q.lv()));
    placeHead(row, q.icon());
    showNode(part(row, "image_station"), false);
    showNode(part(row, "image_stationline"), false);
}

void VxUIFamily::placeHead(e2d::Node* row, int icon)
{
    e2d::Node* holder = part(row, "image_head");
    if (!holder)
        return;
    // The old picture is removed by its name first, so that filling a row again does not stack one
    // head upon another.
    if (e2d::Node* old = holder->getChildByName("head"))
        old->removeFromParent(true);
    itemcell::addIcon(holder, creatSprite(headPicture(icon)), 0.8f, "head", false);
}

void VxUIFamily::scrollLongName(e2d::Node* row)
{
    e2d::Node* background = part(row, "panel_namebg");
    auto* name = dynamic_cast<e2d::ui::Text*>(part(row, "text_name"));
    if (!background || !name)
        return;
    const float textWidth = name->getContentSize().width;
    const float room = background->getContentSize().width;
    // The margin makes the name scroll a little before it really overflows: with a room of 100, a
    // width of 85 stays still and 86 moves.
    if (textWidth <= room - kNameMargin)
        return;
    // A width of 120 in a room of 100 moves by 120 - 100 + 15 = 35, which uncovers the end of the
    // name and leaves the margin beside it.
    const float shift = textWidth - room + kNameMargin;
    // The two moves are relative and cancel each other, so every 17-second round (3 waiting, 7
    // out, 7 back) ends where it began.
    auto loop = e2d::RepeatForever::create(e2d::Sequence::create(e2d::DelayTime::create(3.f),
                                                                 e2d::MoveBy::create(7.f, e2d::Vec2(-shift, 0)),
                                                                 e2d::MoveBy::create(7.f, e2d::Vec2(shift, 0))));
    loop->setTag(kNameScrollTag);
    // A scroll already running under this tag is stopped first, as two at once would add their
    // movements.
    name->stopActionByTag(kNameScrollTag);
    name->runAction(loop);
}

void VxUIFamily::openChat(const std::string& name, int icon, int pid)
{
    postNotification(notes::uiLeadCallback);
    // The player is entered among the latest chats before the friends window is shown and told to
    // open the chat. The icon id is narrowed to 16 bits and must fit.
    VxChatMgr::getInstance()->addLatestChat(name, static_cast<int16_t>(icon), pid);
    postNotification(notes::uiShow, "friends");
    postNotification(notes::uiFriendChat);
    hide();
}

// ----- member operations -----

VxUIFamily::Offers VxUIFamily::offersFor(int myright, int memberRight, bool isSelf)
{
    // Everything starts as not offered. The chief gets all four on others; an admin gets Remove
    // and Building on rights below 5, so nothing on another admin or the chief; every other right
    // gets nothing.
    Offers offers;
    if (myright == kChief) {
        if (isSelf)
            offers.asLaidOut = true;
        else
            std::fill(std::begin(offers.shown), std::end(offers.shown), true);
    } else if (myright == kAdmin && !isSelf && memberRight < kAdmin) {
        offers.shown[Remove] = true;
        offers.shown[Building] = true;
    }
    return offers;
}

void VxUIFamily::wireOperations(Widget* row, const std::shared_ptr<RowContext>& ctx)
{
    e2d::Node* panel = part(row, "panel_btn");
    const auto* info = savedInfo();
    Widget* buttons[4] = {};
    for (int i = 0; i < 4; ++i)
        buttons[i] = dynamic_cast<Widget*>(part(row, kOpButtons[i]));
    if (!panel || !info || std::find(std::begin(buttons), std::end(buttons), nullptr) != std::end(buttons))
        return;

    if (ctx->tab == MembersTab) {
        const Member& m = ctx->member;
        const Offers offers = offersFor(info->myright(), m.right(), m.pid() == localPid());
        if (!offers.asLaidOut) {
            // The hidden buttons leave no gap: what is offered starts at the row's right end.
            float shift = 0.f;
            // Only the leading hidden buttons count, up to the first one offered. For an admin
            // with buttons 60 wide these are the first two, so the shift is 120 and the width to
            // reveal is also 120.
            for (int i = 0; i < 4 && !offers.shown[i]; ++i)
                shift += widthOf(buttons[i]);
            for (int i = 0; i < 4; ++i) {
                buttons[i]->setVisible(offers.shown[i]);
                if (offers.shown[i])
                    ctx->revealWidth += widthOf(buttons[i]);
            }
            // With nothing offered the loop has added up all four widths, so the panel is moved
            // only if there is something to reveal.
            if (ctx->revealWidth > 0.f)
                panel->setPositionX(panel->getPositionX() - shift);
        }
        // Only the chief is ever offered this button, so its text is set for him alone. It names
        // the change a press would bring, not the present state.
        if (info->myright() == kChief)
            setLabel(part(buttons[SetAdmin], "text_delval"),
                     text(m.right() == kAdmin ? "farmily_removeadmin" : "farmily_setadmin"));
        setLabel(part(buttons[Building], "text_delval"),
                 text(m.right() < kMember ? "farmily_openbuild" : "farmily_closebuild"));
    }

    // The width stays 0 for request rows, for the chief's own row and for members on whom nothing
    // is offered.
    const float width = ctx->revealWidth;
    swipe.wire(row, width);
    for (int i = 0; i < 4; ++i) {
        const auto button = static_cast<OpButton>(i);
        buttons[i]->setTouchEnabled(true);
        buttons[i]->addTouchEventListener([this, ctx, button](Widget* sender, TouchType type) {
            auto rowNode = ctx->row.lock();
            if (type == TouchType::MOVED) {
                // The drag is measured from where the press began: from x = 200 to 281 is 81 and
                // shuts the row, to 280 does not. The closing() test keeps further moves of the
                // same drag from starting it again.
                const float right = sender->getTouchMovePosition().x - sender->getTouchBeganPosition().x;
                if (right > kButtonDragCloses && !swipe.closing() && rowNode)
                    closeDelUI(rowNode.get(), ctx->revealWidth);
                return;
            }
            // Only a press that ends on the button operates; a cancelled touch does nothing.
            if (type != TouchType::ENDED)
                return;
            postNotification(notes::uiLeadCallback);
            VxGameServices::get().playSound("ui_button", false, 0.1f);
            operate(button, ctx);
        });
    }
}

void VxUIFamily::operate(OpButton button, const std::shared_ptr<RowContext>& ctx)
{
    if (ctx->tab == RequestsTab) {
        // Requests have two answers, so the other two buttons are ignored. Remove sends 0 and
        // Building sends 1, without a question.
        if (button != Remove && button != Building)
            return;
        if (Client* c = client())
            c->sendFramilyResp(ctx->request.pid(), button == Remove ? 0 : 1);
        if (auto row = ctx->row.lock())
            closeDelUI(row.get(), ctx->revealWidth);
        return;
    }
    const Member& m = ctx->member;
    auto named = [&m](const char* key) { return formatPrintf(text(key), {m.name()}, kQuestionBytes); };
    switch (button) {
    case SetAdmin:
        // Neither the family information nor the member's right record may have vanished since the
        // row was built; otherwise no question is asked.
        if (!savedInfo() || !getTitlesbyTitle(m.right()))
            return;
        // The button works as a switch: an admin goes back to kMember (2), anyone else becomes
        // kAdmin (5).
        if (m.right() == kAdmin)
            memberOp(ctx, named("farmily_admremoveadmin"), kMember, false);
        else
            memberOp(ctx, named("farmily_admsetadmin"), kAdmin, false);
        break;
    case TransferChief:
        memberOp(ctx, text("farmily_transferchief") + m.name() + "?", kChief, false);
        break;
    case Remove:
        // The new right is 0 here because the kick flag, true only in this call, states the
        // operation.
        memberOp(ctx, named("farmily_removemember"), 0, true);
        break;
    case Building:
        // The right of the member the row shows, not of whoever stands at its place now.
        if (m.right() < kMember)
            memberOp(ctx, named("farmily_admsetmember"), kMember, false);
        else
            memberOp(ctx, text("farmily_closebuild") + "?", kClosedMember, false);
        break;
    }
}

void VxUIFamily::memberOp(const std::shared_ptr<RowContext>& ctx, const std::string& question, int newRight, bool kick)
{
    // The id is fixed before the question opens, so the answer applies to the player named in it
    // even if the list is rebuilt while it is open.
    const int pid = ctx->member.pid();
    confirm(question, [this, ctx, pid, newRight, kick](bool ok) {
        if (!ok)
            return;
        if (Client* c = client())
            c->sendFarmilyMemberOp(pid, newRight, kick);
        // The row may have been removed before the answer came, so it is shut only if it still
        // exists. A no leaves it open.
        if (auto row = ctx->row.lock())
            closeDelUI(row.get(), ctx->revealWidth);
    });
}

void VxUIFamily::touchAction(Widget* row, TouchType type, float revealWidth)
{
    swipe.touch(row, type, revealWidth);
}

void VxUIFamily::closeDelUI(e2d::Node* row, float revealWidth)
{
    // The call is given the row's list, not the row, so it is the list's open row that shuts.
    VxSwipeRow::closeOpenRow(VxSwipeRow::listOf(row), revealWidth);
}

// ----- news -----

void VxUIFamily::refreshFarmilyNewsList()
{
    const auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_NEWS_LIST>();
    auto* list = find<e2d::ui::ListView>("listview_news");
    e2d::Node* templ = getNodeByName("text_listtemp");
    if (!UIisVisible() || !saved || !list || !templ)
        return;
    list->removeAllItems();
    newsCounter = 0;
    // The message holds the oldest news first, so the start is cut: of 120 entries, 70 to 119 are
    // shown. Up to 50 entries start at 0.
    const int first = std::max(0, saved->newslist_size() - kNewsShown);
    for (int i = first; i < saved->newslist_size(); ++i)
        addNews(saved->newslist(i), list, templ);
}

void VxUIFamily::refreshFarmilyNewsAdd()
{
    const auto* added = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_NEWS_ADD>();
    auto* list = find<e2d::ui::ListView>("listview_news");
    e2d::Node* templ = getNodeByName("text_listtemp");
    // A single addition goes on top without trimming, so the list can grow past kNewsShown until
    // the next full refill.
    if (UIisVisible() && added && list && templ)
        addNews(added->news(), list, templ);
}

void VxUIFamily::addNews(const proto::PROTO_FAMILY_NEWS& news, e2d::ui::ListView* list, e2d::Node* templ)
{
    auto* source = dynamic_cast<Widget*>(templ);
    if (!list || !source)
        return;
    e2d::ui::WidgetPtr line = source->clone();
    // The copy gets a name of its own, so that a search for "text_listtemp" goes on finding the
    // template and not one of its lines.
    line->setName("text_listtemp_copy" + std::to_string(newsCounter));
    line->setVisible(true);
    // Each line goes in at the top, so adding from oldest to newest leaves the newest first.
    list->insertCustomItem(line, 0);
    // The line's size comes with its text: the list lays its items out again for it.
    setNodevalueRichText(line.get(), news.msg(), true);
    list->refreshView();
    list->scrollToTop(0.1f, false);
    ++newsCounter;
}
