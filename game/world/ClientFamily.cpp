// The family: the player's family and its list of families, members and their roles,
// news, join requests, the family's home and its storage, and every request of the family
// screens. The lists change by deltas folded into the kept copies, as the social lists do
// (news build their list from nothing).
#include "world/Client.h"
#include "world/ClientMessages.h"
#include "world/PacketMessage.h"

#include "LocalPlayer.h"
#include "NetworkPacket.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/VxUINotes.h"
#include "world/ClientHost.h"

using namespace clientmsg;

// ---- The player's family and the list of families ----

void Client::handleCommand_FamilyInfo(NetworkPacket* pkt)
{
    // Kept before the branches below, so a message without a family is saved as well. The kept
    // copy then tells later readers that there is no family.
    keepForScreens(pkt);
    const auto& info = message<proto::PROTO_TOCLIENT_FAMILY_INFO>(pkt);
    LocalPlayer* player = getLocalPlayer();
    if (!info.has_family()) {
        if (player)
            player->setJoinFamily(false);
        return;
    }
    if (player) {
        // The flag and the id are set together, so code that needs familyId can test the flag
        // first.
        player->setJoinFamily(true);
        player->familyId = info.family().id();
    }
    // A family just created: from the creation screen to the family's own.
    if (m_host && m_host->isScreenShown("familylist_create")) {
        // Both screens are hidden although only the creation screen was tested. With no host, none
        // of the three notes is posted.
        postNotification(notes::uiHide, "familylist");
        postNotification(notes::uiHide, "familylist_create");
        postNotification(notes::uiShow, "family");
    }
}

void Client::handleCommand_FamilyMy(NetworkPacket* pkt)
{
    // FAMILY_MY carries one experience number that belongs inside FAMILY_INFO, so it is written
    // there and not kept by itself. If no FAMILY_INFO has come yet, the number is dropped.
    auto info = keptCopy<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    if (!info)
        return;
    info->set_mylastexp(message<proto::PROTO_TOCLIENT_FAMILY_MY>(pkt).lastexp());
    keep(*info);
}

void Client::handleCommand_Family(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_FamilyList(NetworkPacket* pkt) { keepForScreens(pkt); }

// No field is set: the message type alone is the request. The quit message and the two that open
// and close the storage work the same way.
void Client::sendReqFamilyList()
{
    proto::PROTO_TOSERVER_FAMILY_LIST msg;
    sendMessage(msg);
}

void Client::sendFamilyCreate(const std::string& name)
{
    proto::PROTO_TOSERVER_FAMILY_CREATE msg;
    msg.set_name(name);
    sendMessage(msg);
}

void Client::sendVisitFamily(int familyid)
{
    proto::PROTO_TOSERVER_FAMILY_GUEST msg;
    msg.set_familyid(familyid);
    sendMessage(msg);
}

// ---- Joining and leaving ----

void Client::handleCommand_FamilyReq(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    // find gives the kept list itself, which is edited in place, so no keep call follows as it
    // does where keptCopy is used.
    auto* families = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY_LIST>();
    if (!families)
        return;
    const auto& req = message<proto::PROTO_TOCLIENT_FAMILY_REQ>(pkt);
    // The loop has no break, so every entry with this fid takes the flag, and a false send_req
    // clears an earlier mark. With fids 5 and 8 listed, a message for 8 changes just the second.
    for (auto& family : *families->mutable_familylist())
        if (family.fid() == req.family())
            family.set_send_req(req.send_req());
}

void Client::handleCommand_FamilyRequestList(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::sendJoinFamily(int fid, bool cancel)
{
    proto::PROTO_TOSERVER_FAMILY_REQ msg;
    msg.set_fid(fid);
    msg.set_cancel(cancel);
    sendMessage(msg);
}

void Client::sendFramilyResp(int pid, int result)
{
    proto::PROTO_TOSERVER_FAMILY_RESP msg;
    msg.set_pid(pid);
    msg.set_result(result);
    sendMessage(msg);
}

void Client::sendExitFamily()
{
    proto::PROTO_TOSERVER_FAMILY_QUIT msg;
    sendMessage(msg);
}

// ---- Members and news ----

void Client::handleCommand_FamilyMember(NetworkPacket* pkt) { keepForScreens(pkt); }

// One update can touch two kept messages: the member list, then the player's own title and right
// in FAMILY_INFO. Without a kept member list the handler ends before it reaches either.
void Client::handleCommand_FamilyMemberUpdate(NetworkPacket* pkt)
{
    auto members = keptCopy<proto::PROTO_TOCLIENT_FAMILY_MEMBER>();
    if (!members)
        return;
    const auto& update = message<proto::PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE>(pkt);
    auto& list = *members->mutable_memberlist();
    for (const auto& changed : update.update()) {
        for (auto& member : list) {
            if (member.pid() == changed.pid()) {
                // The whole record is replaced, not merged, so an entry has to arrive complete. A
                // pid that is not listed is passed over; new members come through add.
                member = changed;
                break;
            }
        }
    }
    if (update.has_add())
        *list.Add() = update.add();
    // Removal runs after changes and additions. With members 3 and 7, an update that adds 9 and
    // removes 7 leaves 3 and 9.
    if (update.has_removeid()) {
        const int gone = update.removeid();
        removeFirst(list, [gone](const proto::PROTO_FAMILY_MEMBER& m) { return m.pid() == gone; });
    }
    // Saved at this point because the part below may return early when there is no FAMILY_INFO,
    // and the list changes must survive that.
    keep(*members);

    auto info = keptCopy<proto::PROTO_TOCLIENT_FAMILY_INFO>();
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
    // The presence test stops the default of an absent removeid from being compared with me, which
    // is 0 without a local player. Clearing the family makes has_family() false, the state
    // handleCommand_FamilyInfo reads as belonging to none.
    if (update.has_removeid() && update.removeid() == me)
        info->clear_family();
    keep(*info);
}

// Fields that do not apply stay unset. For pid 7, newright 2 without kick sends pid and newright;
// newright 0 with kick sends pid and kick.
void Client::sendFarmilyMemberOp(int pid, int newright, bool kick)
{
    proto::PROTO_TOSERVER_FAMILY_MEMBER_OP msg;
    msg.set_pid(pid);
    if (newright > 0)
        msg.set_newright(newright);
    if (kick)
        msg.set_kick(true);
    sendMessage(msg);
}

void Client::handleCommand_FamilyNewsList(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_FamilyNewsAdd(NetworkPacket* pkt)
{
    keepForScreens(pkt);
    // Unlike keptCopy, this yields a usable list even when none was kept, so the first news item
    // needs no earlier FAMILY_NEWS_LIST.
    auto news = keptOrEmpty<proto::PROTO_TOCLIENT_FAMILY_NEWS_LIST>();
    *news.add_newslist() = message<proto::PROTO_TOCLIENT_FAMILY_NEWS_ADD>(pkt).news();
    keep(news);
}

void Client::sendFramilyAction(const std::string& intro, const std::string& text, bool update_arealv)
{
    proto::PROTO_TOSERVER_FAMILY_ACTION msg;
    // The loop walks over addresses so that the test below can tell intro from text by identity,
    // even when both hold the same words. An empty one leaves its field unset.
    for (const std::string* part : {&intro, &text}) {
        if (part->empty())
            continue;
        if (m_host && m_host->isHaveSpecialChar(*part)) {
            postNotification(notes::uiShowMessage, std::string(getStrData("entervalue_error")));
            // One forbidden text stops the whole message: an intro already set in msg is dropped
            // with it.
            return;
        }
        if (part == &intro)
            msg.set_intro(intro);
        else
            msg.set_msg(text);
    }
    if (update_arealv)
        msg.set_update_arealv(true);
    sendMessage(msg);
}

// ---- Storage ----

void Client::handleCommand_Family_Inventory(NetworkPacket* pkt) { keepForScreens(pkt); }

void Client::handleCommand_Family_InventoryUpdate(NetworkPacket* pkt)
{
    auto storage = keptCopy<proto::PROTO_TOCLIENT_FAMILY_INVENTORY>();
    if (!storage)
        return;
    const auto& update = message<proto::PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE>(pkt);
    auto& items = *storage->mutable_itemlist();
    if (update.has_iteminfo())
        *items.Add() = update.iteminfo();
    // An id of 0 means nothing is taken out. This runs after the append above, so an item just
    // added can be the one reduced.
    if (update.del_itemid() != 0) {
        for (int i = 0; i < items.size(); ++i) {
            auto& item = *items.Mutable(i);
            if (item.itemid() != update.del_itemid())
                continue;
            // Taking 3 from a count of 10 leaves 7; taking 3 from 3 erases the entry, so no count
            // falls to zero or below. The loop stops at the first match, as the erase has shifted
            // the entries behind it.
            if (item.count() > update.del_itemnum())
                item.set_count(item.count() - update.del_itemnum());
            else
                items.erase(items.begin() + i);
            break;
        }
    }
    // These are new totals, not differences. Each needs its presence test, or an absent field
    // would overwrite the kept value with its default.
    if (update.has_coin())
        storage->set_coin(update.coin());
    if (update.has_gold())
        storage->set_gold(update.gold());
    if (update.has_coin_rate())
        storage->set_coin_rate(update.coin_rate());
    if (update.has_gold_rate())
        storage->set_gold_rate(update.gold_rate());
    keep(*storage);
}

void Client::sendOpenFamilyFnventory()
{
    proto::PROTO_TOSERVER_FAMILY_INVENTORY_OPEN msg;
    sendMessage(msg);
}

void Client::sendCloseFamilyFnventory()
{
    proto::PROTO_TOSERVER_FAMILY_INVENTORY_CLOSE msg;
    sendMessage(msg);
}

void Client::sendGetFamilyInventory(int itemid, int num, int coin, int gold)
{
    proto::PROTO_TOSERVER_FAMILY_INVENTORY_GET msg;
    // One message takes one kind of thing: coin goes before gold, and gold before the item. With
    // coin 100 and gold 50, only the 100 coins are asked for.
    if (coin > 0) {
        msg.set_coin(coin);
    } else if (gold > 0) {
        msg.set_gold(gold);
    } else {
        msg.set_itemid(itemid);
        msg.set_num(num);
    }
    sendMessage(msg);
}

// The first argument is ignored: an item is named by the bag slot in m_selected_bag_slot, so the
// selection has to be made before the call. As in sendGetFamilyInventory, coin goes before gold
// and gold before the item, while needexp is sent in every case.
void Client::sendSaveFamilyInventory(const int&, const int& needexp, int coin, int gold)
{
    proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD msg;
    if (coin > 0)
        msg.set_coin(coin);
    else if (gold > 0)
        msg.set_gold(gold);
    else
        msg.set_itemidx(m_selected_bag_slot);
    msg.set_needexp(needexp);
    sendMessage(msg);
}
