// Social lists: friends and nearby players, homes with their message boards and comments,
// titles, the team, confirmations, the partner, rankings, gifts between players, sharing
// and invitations. Each list arrives whole once and then changes by small deltas, which
// are folded into a copy of the kept list and kept again under the list's own command, so
// that the screens always find the whole current list there. A delta whose list never came
// is dropped, except those that build their list from nothing (friend updates and
// comments).
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUINotes.h"
#include "world/ClientHost.h"

using namespace clientmsg;

// ---- Friends and nearby players ----

void Client::handleCommand_Friend(NetworkPacket* pkt) { keepForScreens(pkt); }

// Works on a copy of the kept list in three passes, changes, additions and deletions, and keeps
// the result once at the end. Because deletions come last, a friend both added and deleted in one
// packet ends up off the list.
void Client::handleCommand_FriendUpdate(NetworkPacket* pkt)
{
    const auto& update = message<proto::PROTO_TOCLIENT_FRIENDUPDATE>(pkt);
    auto friends = keptOrEmpty<proto::PROTO_TOCLIENT_FRIEND>();
    auto& list = *friends.mutable_attentionlist();
    for (const auto& changed : update.updatelist()) {
        // Entries are matched by id, and a change for an id that is not listed is dropped, not
        // added.
        for (auto& entry : list) {
            if (entry.friendid() != changed.friendid())
                continue;
            // Going offline changes only the station; anything else replaces the entry.
            if (changed.station() == 0)
                entry.set_station(0);
            else
                entry = changed;
            break;
        }
    }
    // Additions are compared by name, unlike the other two passes, which use the id. The list
    // grows during the loop, so a name that appears twice in one packet is added once.
    for (const auto& added : update.addfriendlist()) {
        bool listed = false;
        for (const auto& entry : list)
            listed = listed || entry.name() == added.name();
        if (!listed)
            *list.Add() = added;
    }
    for (int id : update.deletelist())
        removeFirst(list, [id](const proto::PROTO_FRIEND_PLAYER_INFO& e) { return e.friendid() == id; });
    keep(friends);
}

void Client::handleCommand_NearPlayer(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendNearFriend(int v)
{
    proto::PROTO_TOSERVER_NEARFRIEND msg;
    msg.set_reserver(v);
    sendMessage(msg);
}

void Client::sendAddFriend(const char* name)
{
    proto::PROTO_TOSERVER_ADDFRIEND msg;
    msg.set_name(name ? name : "");
    sendMessage(msg);
}

void Client::sendDelFriend(int id)
{
    proto::PROTO_TOSERVER_DELFRIEND msg;
    msg.set_id(id);
    sendMessage(msg);
}

// ---- Homes, their message boards and comments ----

// Homes come with the features; comments fold their counts into them.
void Client::handleCommand_Home(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Home_LOG(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendHomeLog()
{
    proto::PROTO_TOSERVER_HOME_LOG msg;
    sendMessage(msg);
}

void Client::handleCommand_CommentsList(NetworkPacket* pkt) { keepForScreens(pkt); }

// The update is kept under its own command, its comment, if any, is appended to the comment list,
// and its counts go into one place record: the home, or the family when no home is kept.
void Client::handleCommand_CommentsUpdate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    const auto& update = message<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>(pkt);
    if (update.has_info()) {
        auto comments = keptOrEmpty<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
        *comments.add_alllist() = update.info();
        keep(comments);
    }
    // A kept home with an empty name counts as no home, and the family is tried next under the
    // same rule. If neither has a name, the counts are not folded in anywhere.
    if (auto home = keptCopy<proto::PROTO_TOCLIENT_HOME>(); home && !home->homename().empty()) {
        home->set_cangood(update.cangood());
        home->set_goodnum(update.goodnum());
        home->set_hotnum(update.hotnum());
        keep(*home);
    } else if (auto family = keptCopy<proto::PROTO_TOCLIENT_FAMILY>();
               family && !family->family().name().empty()) {
        family->set_cangood(update.cangood());
        family->set_goodnum(update.goodnum());
        family->set_hotnum(update.hotnum());
        keep(*family);
    }
}

// Returns false when the host finds a special character; the player is told and nothing is sent,
// so the caller can leave the text in place for correction. Without a host the text goes out
// unchecked.
bool Client::sendAddComments(int, std::string& text)
{
    if (m_host && m_host->isHaveSpecialChar(text)) {
        postNotification(notes::uiTextMessage, std::string(getStrData("entervalue_error")));
        return false;
    }
    proto::PROTO_TOSERVER_COMMENTS_ADD msg;
    msg.set_text(text);
    sendMessage(msg);
    return true;
}

void Client::sendComments_Good(int)
{
    proto::PROTO_TOSERVER_COMMENTS_GOOD msg;
    sendMessage(msg);
}

void Client::sendComments_Del(int, const char* delmsg, bool clearall)
{
    proto::PROTO_TOSERVER_COMMENTS_DEL msg;
    msg.set_delmsg(delmsg ? delmsg : "");
    msg.set_clearall(clearall);
    sendMessage(msg);
}

// ---- Titles ----

namespace {
// Marks the titles of `owned` in `titles` (the first title of each id); never unmarks one.
void markOwned(proto::PROTO_TOCLIENT_TITLE_ALL& titles, const google::protobuf::RepeatedField<int32_t>& owned)
{
    // An owned id that has no title in the list is passed over without effect.
    for (int id : owned) {
        for (auto& title : *titles.mutable_titlelist()) {
            if (title.id() == id) {
                title.set_hasget(true);
                break;
            }
        }
    }
}
} // namespace

// The packet lists the titles and, separately, the ids the player owns. The two are joined in a
// copy, and that copy is kept in place of the raw packet, so screens can read hasget directly.
void Client::handleCommand_TitleAll(NetworkPacket* pkt)
{
    const auto& all = message<proto::PROTO_TOCLIENT_TITLE_ALL>(pkt);
    proto::PROTO_TOCLIENT_TITLE_ALL marked(all);
    markOwned(marked, all.mytitle());
    keep(marked);
}

void Client::handleCommand_TitleMy(NetworkPacket* pkt)
{
    auto titles = keptCopy<proto::PROTO_TOCLIENT_TITLE_ALL>();
    if (!titles)
        return;
    // Ids from this packet add to the marks already there; a title that is missing from it stays
    // marked.
    markOwned(*titles, message<proto::PROTO_TOCLIENT_TITLE_MY>(pkt).mytitle());
    keep(*titles);
    // The change came in under another command than the one the list is kept under, so the
    // listeners of the full list are notified explicitly.
    postNotification(notes::toClientTitleAll);
}

void Client::sendUseTitle(int titleid)
{
    proto::PROTO_TOSERVER_USE_TITLE msg;
    msg.set_titleid(titleid);
    sendMessage(msg);
}

// ---- Team, confirmations and the partner ----

void Client::handleCommand_Team_Info(NetworkPacket* pkt)
{
    // An empty team list is valid and means that the player is in no team, so inTeam goes back to
    // false.
    keepForScreens(pkt);
    if (LocalPlayer* player = getLocalPlayer())
        player->inTeam = message<proto::PROTO_TOCLIENT_TEAM_INFO>(pkt).teamlist_size() > 0;
}

void Client::handleCommand_Team_Pos(NetworkPacket* pkt)
{
    // Unlike the other deltas this one edits the kept record in place and does not keep it again.
    // A position for a pid that is not in the team changes nothing.
    auto* team = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TEAM_INFO>();
    if (!team)
        return;
    const auto& pos = message<proto::PROTO_TOCLIENT_TEAM_POS>(pkt);
    for (auto& member : *team->mutable_teamlist()) {
        if (member.pid() == pos.pid()) {
            member.set_pos(pos.pos());
            break;
        }
    }
}

void Client::sendTeam_Op(unsigned char op, int targetid)
{
    proto::PROTO_TOSERVER_TEAM_OP msg;
    // An op outside the enum is left unset, because casting it would put a value into the message
    // that the enum does not define.
    if (proto::TEAM_OP_IsValid(op))
        msg.set_op(static_cast<proto::TEAM_OP>(op));
    msg.set_targetid(targetid);
    sendMessage(msg);
}

void Client::handleCommand_Confirm_Msg(NetworkPacket* pkt)
{
    const auto& confirm = message<proto::PROTO_TOCLIENT_CONFIRM_MSG>(pkt);
    VxChatMgr* chat = VxChatMgr::getInstance();
    // Looked up before keepForScreens replaces the record; afterwards the packet would be compared
    // with itself and every request would seem repeated.
    const auto* kept = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CONFIRM_MSG>();
    // The same two parameters as the last kept request mean a resend, which is not counted while
    // requests are pending. From a count of 0, request A gives 1, A again stays at 1, and a
    // different B gives 2. If the count has dropped to 0, a resend counts again.
    const bool repeated = kept && kept->param1() == confirm.param1() && kept->param2() == confirm.param2();
    if (!(repeated && chat->pendingRequestCount > 0))
        ++chat->pendingRequestCount;
    keepForScreens(pkt);
}

void Client::sendConfirm_Msg(bool result, int param1, int param2)
{
    // An answer makes sense only after a request has been kept; before that, nothing is sent. The
    // parameters are the caller's and are not compared with the kept request.
    if (!clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CONFIRM_MSG>())
        return;
    proto::PROTO_TOSERVER_CONFIRM_MSG msg;
    msg.set_param1(param1);
    msg.set_param2(param2);
    msg.set_result(result);
    sendMessage(msg);
}

void Client::handleCommand_LoveInfo(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_LovePos(NetworkPacket* pkt)
{
    auto love = keptCopy<proto::PROTO_TOCLIENT_LOVE_INFO>();
    if (!love)
        return;
    // Both fields are optional, and one that is missing leaves the kept value alone, so a packet
    // with just a position does not reset the honey value.
    const auto& pos = message<proto::PROTO_TOCLIENT_LOVE_POS>(pkt);
    if (pos.has_pos())
        love->set_pos(pos.pos());
    if (pos.has_hoeny())
        love->set_honey(pos.hoeny());
    keep(*love);
}

// ---- Rankings ----

void Client::handleCommand_rank_list(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    // The hint needs to know just whether some list has an award waiting: one list or three both
    // give "1", none gives "0".
    int awards = 0;
    for (const auto& list : message<proto::PROTO_TOCLIENT_RANK_LIST>(pkt).alllist())
        awards += list.award() == 1 ? 1 : 0;
    postNotification(notes::uiMainRanklistHint, std::string(awards ? "1" : "0"));
}

void Client::handleCommand_Ranklist_Upadate(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Ranklist_Award_Get(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendRankAwardGet(int ranktype)
{
    proto::PROTO_TOSERVER_RANKLIST_AWARD_GET msg;
    // A negative type, such as -1, leaves the field unset, which the receiver can tell apart from
    // type 0.
    if (ranktype >= 0)
        msg.set_ranktype(ranktype);
    sendMessage(msg);
}

// ---- Gifts, sharing and invitations ----

void Client::handleCommand_Gift_ToPlayer(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    show("giftgiving");
}

void Client::send_Gift_Player(int toplayer, int itemidx, std::string text)
{
    proto::PROTO_TOSERVER_GIFT_TOPLAYER msg;
    msg.set_toplayer(toplayer);
    msg.set_itemidx(itemidx);
    msg.set_msg(text);
    sendMessage(msg);
}

void Client::sendQHShareRes(const char* platform)
{
    proto::PROTO_TOSERVER_SHARE_OK msg;
    msg.set_platform(platform ? platform : "");
    sendMessage(msg);
}

void Client::handleCommand_Invite_Info(NetworkPacket* pkt) { keepForScreens(pkt); }

// The code is taken by non-const reference but is only read here; it is sent whatever req says.
void Client::sendInviteInfo(bool req, std::string& code)
{
    proto::PROTO_TOSERVER_INVITE_GET msg;
    msg.set_req(req);
    msg.set_beinvitedcode(code);
    sendMessage(msg);
}
