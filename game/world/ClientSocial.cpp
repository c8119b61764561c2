// Social lists: friends, family, family news and storage, comments on homes and families,
// titles, the team and the partner. Each list arrives whole once and then changes by small
// deltas, which are folded into a copy of the kept list and kept again under the list's own
// command, so that the screens always find the whole current list there. A delta whose list
// never came is dropped, except those that build their list from nothing (friend updates,
// comments and family news).
#include "world/Client.h"
#include "world/PacketMessage.h"

#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "app/core/VxNotificationCenter.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "social/store/VxChatMgr.h"
#include "world/ClientHost.h"

namespace {

// A copy of the list kept under `command`, or null when none is.
template <class M>
std::unique_ptr<M> keptCopy(int command)
{
    const M* kept = clientPacketMgr::getInstance()->find<M>(command);
    return kept ? std::make_unique<M>(*kept) : nullptr;
}

// The same, starting from an empty list when none is kept.
template <class M>
M keptOrEmpty(int command)
{
    const M* kept = clientPacketMgr::getInstance()->find<M>(command);
    return kept ? *kept : M();
}

void keep(int command, const google::protobuf::Message& list)
{
    clientPacketMgr::getInstance()->addClientSavePacket(command, &list);
}

// Removes the first element of a repeated field for which `match` holds.
template <class Field, class Match>
void removeFirst(Field& field, Match match)
{
    for (int i = 0; i < field.size(); ++i) {
        if (match(field.Get(i))) {
            field.erase(field.begin() + i);
            return;
        }
    }
}

} // namespace

// ---- Lists kept as they come ----

void Client::handleCommand_Friend(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_CommentsList(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_FamilyMember(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_FamilyList(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_FamilyNewsList(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_FamilyRequestList(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Family(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_Family_Inventory(NetworkPacket* pkt) { keepForScreens(pkt); }
void Client::handleCommand_LoveInfo(NetworkPacket* pkt) { keepForScreens(pkt); }
// Homes come with the features; comments fold their counts into them.
void Client::handleCommand_Home(NetworkPacket* pkt) { keepForScreens(pkt); }

// ---- Friends ----

void Client::handleCommand_FriendUpdate(NetworkPacket* pkt)
{
    const auto& update = message<proto::PROTO_TOCLIENT_FRIENDUPDATE>(pkt);
    auto friends = keptOrEmpty<proto::PROTO_TOCLIENT_FRIEND>(114);
    auto& list = *friends.mutable_attentionlist();
    for (const auto& changed : update.updatelist()) {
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
    for (const auto& added : update.addfriendlist()) {
        bool listed = false;
        for (const auto& entry : list)
            listed = listed || entry.name() == added.name();
        if (!listed)
            *list.Add() = added;
    }
    for (int id : update.deletelist())
        removeFirst(list, [id](const proto::PROTO_FRIEND_PLAYER_INFO& e) { return e.friendid() == id; });
    keep(114, friends);
}

// ---- Comments on homes and families ----

void Client::handleCommand_CommentsUpdate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    const auto& update = message<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>(pkt);
    if (update.has_info()) {
        auto comments = keptOrEmpty<proto::PROTO_TOCLIENT_COMMENTS_LIST>(123);
        *comments.add_alllist() = update.info();
        keep(123, comments);
    }
    if (auto home = keptCopy<proto::PROTO_TOCLIENT_HOME>(118); home && !home->homename().empty()) {
        home->set_cangood(update.cangood());
        home->set_goodnum(update.goodnum());
        home->set_hotnum(update.hotnum());
        keep(118, *home);
    } else if (auto family = keptCopy<proto::PROTO_TOCLIENT_FAMILY>(144); family && !family->family().name().empty()) {
        family->set_cangood(update.cangood());
        family->set_goodnum(update.goodnum());
        family->set_hotnum(update.hotnum());
        keep(144, *family);
    }
}

// ---- Family ----

void Client::handleCommand_FamilyInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    const auto& info = message<proto::PROTO_TOCLIENT_FAMILY_INFO>(pkt);
    LocalPlayer* player = getLocalPlayer();
    if (!info.has_family()) {
        if (player)
            player->setJoinFamily(false);
        return;
    }
    if (player) {
        player->setJoinFamily(true);
        player->familyId = info.family().id();
    }
    // A family just created: from the creation screen to the family's own.
    if (m_host && m_host->isScreenShown("familylist_create")) {
        postNotification("game.ui.hide", std::string("familylist"));
        postNotification("game.ui.hide", std::string("familylist_create"));
        postNotification("game.ui.show", std::string("family"));
    }
}

void Client::handleCommand_FamilyMy(NetworkPacket* pkt)
{
    auto info = keptCopy<proto::PROTO_TOCLIENT_FAMILY_INFO>(131);
    if (!info)
        return;
    info->set_mylastexp(message<proto::PROTO_TOCLIENT_FAMILY_MY>(pkt).lastexp());
    keep(131, *info);
}

void Client::handleCommand_FamilyMemberUpdate(NetworkPacket* pkt)
{
    auto members = keptCopy<proto::PROTO_TOCLIENT_FAMILY_MEMBER>(132);
    if (!members)
        return;
    const auto& update = message<proto::PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE>(pkt);
    auto& list = *members->mutable_memberlist();
    for (const auto& changed : update.update()) {
        for (auto& member : list) {
            if (member.pid() == changed.pid()) {
                member = changed;
                break;
            }
        }
    }
    if (update.has_add())
        *list.Add() = update.add();
    if (update.has_removeid()) {
        const int gone = update.removeid();
        removeFirst(list, [gone](const proto::PROTO_FAMILY_MEMBER& m) { return m.pid() == gone; });
    }
    keep(132, *members);

    auto info = keptCopy<proto::PROTO_TOCLIENT_FAMILY_INFO>(131);
    if (!info)
        return;
    LocalPlayer* player = getLocalPlayer();
    const int me = player ? player->id : 0;
    for (const auto& changed : update.update()) {
        if (changed.pid() == me) {
            info->set_mytitle(changed.title());
            info->set_myright(changed.right());
        }
    }
    if (update.has_removeid() && update.removeid() == me)
        info->clear_family();
    keep(131, *info);
}

void Client::handleCommand_FamilyNewsAdd(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto news = keptOrEmpty<proto::PROTO_TOCLIENT_FAMILY_NEWS_LIST>(134);
    *news.add_newslist() = message<proto::PROTO_TOCLIENT_FAMILY_NEWS_ADD>(pkt).news();
    keep(134, news);
}

void Client::handleCommand_FamilyReq(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    auto* families = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_LIST>(133);
    if (!families)
        return;
    const auto& req = message<proto::PROTO_TOCLIENT_FAMILY_REQ>(pkt);
    for (auto& family : *families->mutable_familylist())
        if (family.fid() == req.family())
            family.set_send_req(req.send_req());
}

void Client::handleCommand_Family_InventoryUpdate(NetworkPacket* pkt)
{
    auto storage = keptCopy<proto::PROTO_TOCLIENT_FAMILY_INVENTORY>(149);
    if (!storage)
        return;
    const auto& update = message<proto::PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE>(pkt);
    auto& items = *storage->mutable_itemlist();
    if (update.has_iteminfo())
        *items.Add() = update.iteminfo();
    if (update.del_itemid() != 0) {
        for (int i = 0; i < items.size(); ++i) {
            auto& item = *items.Mutable(i);
            if (item.itemid() != update.del_itemid())
                continue;
            if (item.count() > update.del_itemnum())
                item.set_count(item.count() - update.del_itemnum());
            else
                items.erase(items.begin() + i);
            break;
        }
    }
    if (update.has_coin())
        storage->set_coin(update.coin());
    if (update.has_gold())
        storage->set_gold(update.gold());
    if (update.has_coin_rate())
        storage->set_coin_rate(update.coin_rate());
    if (update.has_gold_rate())
        storage->set_gold_rate(update.gold_rate());
    keep(149, *storage);
}

// ---- Titles ----

namespace {
// Marks the titles of `owned` in `titles` (the first title of each id); never unmarks one.
void markOwned(proto::PROTO_TOCLIENT_TITLE_ALL& titles, const google::protobuf::RepeatedField<int32_t>& owned)
{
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

void Client::handleCommand_TitleAll(NetworkPacket* pkt)
{
    const auto& all = message<proto::PROTO_TOCLIENT_TITLE_ALL>(pkt);
    proto::PROTO_TOCLIENT_TITLE_ALL marked(all);
    markOwned(marked, all.mytitle());
    keep(155, marked);
}

void Client::handleCommand_TitleMy(NetworkPacket* pkt)
{
    auto titles = keptCopy<proto::PROTO_TOCLIENT_TITLE_ALL>(155);
    if (!titles)
        return;
    markOwned(*titles, message<proto::PROTO_TOCLIENT_TITLE_MY>(pkt).mytitle());
    keep(155, *titles);
    postNotification("TOCLIENT_TITLE_ALL", nullptr);
}

// ---- Team, confirmations and the partner ----

void Client::handleCommand_Team_Info(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    if (LocalPlayer* player = getLocalPlayer())
        player->inTeam = message<proto::PROTO_TOCLIENT_TEAM_INFO>(pkt).teamlist_size() > 0;
}

void Client::handleCommand_Team_Pos(NetworkPacket* pkt)
{
    auto* team = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TEAM_INFO>(164);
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

void Client::handleCommand_Confirm_Msg(NetworkPacket* pkt)
{
    const auto& confirm = message<proto::PROTO_TOCLIENT_CONFIRM_MSG>(pkt);
    VxChatMgr* chat = VxChatMgr::getInstance();
    const auto* kept = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CONFIRM_MSG>(166);
    const bool repeated = kept && kept->param1() == confirm.param1() && kept->param2() == confirm.param2();
    if (!(repeated && chat->m_confirmCount > 0))
        ++chat->m_confirmCount;
    keepForScreens(pkt);
}

void Client::handleCommand_LovePos(NetworkPacket* pkt)
{
    auto love = keptCopy<proto::PROTO_TOCLIENT_LOVE_INFO>(170);
    if (!love)
        return;
    const auto& pos = message<proto::PROTO_TOCLIENT_LOVE_POS>(pkt);
    if (pos.has_pos())
        love->set_pos(pos.pos());
    if (pos.has_hoeny())
        love->set_honey(pos.hoeny());
    keep(170, *love);
}
