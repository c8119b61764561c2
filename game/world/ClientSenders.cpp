// The request senders: one member of Client per request the game sends while a world is
// joined. Each fills one client-to-server message, leaves unset what its rules say, and
// hands it to Send; none waits for an answer. A message that still lacks a required
// field is refused by NetworkPacket::getBuffer and never reaches the server.
#include "world/Client.h"

#include <cstdio>
#include <sstream>

#include "CItemDefManager.h"
#include "CNodeDefManager.h"
#include "ClientEnvironment.h"
#include "ClientMap.h"
#include "LocalPlayer.h"
#include "ProtoConverters.h"
#include "Settings.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "log.h"
#include "net/clientPacketMgr.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "util/numeric.h"
#include "world/ClientHost.h"
#include "ui/VxUINotes.h"

namespace {

void setPos(proto::PROTO_V3S32* out, int x, int y, int z)
{
    out->set_x(x);
    out->set_y(y);
    out->set_z(z);
}

// Node positions go through the int overload, each s16 coordinate widened without loss, so node
// positions and wider int positions fill the same message type.
void setPos(proto::PROTO_V3S32* out, v3s16 p)
{
    setPos(out, p.X, p.Y, p.Z);
}

// -1 leaves the flag unset; any other value sends whether it is non-zero.
template <class M>
void setReady(M& msg, int ready)
{
    // 0 and -1 differ for the receiver: 0 sends a field that is present and false, -1 sends no
    // field at all.
    if (ready != -1)
        msg.set_ready(ready != 0);
}

} // namespace

// ---- Connection start and position ----

void Client::sendLegacyInit(const char* playerName, const char* playerPassword)
{
    // Null names become empty strings because a std::string cannot be made from a null pointer;
    // the same guard stands in the other senders that take a const char*. Without a host the
    // system version and machine type go out empty, but the message is still sent.
    proto::PROTO_TOSERVER_INIT_LEGACY msg;
    msg.set_ver_highest(26);
    msg.set_accid(playerName ? playerName : "");
    msg.set_token(playerPassword ? playerPassword : "");
    msg.set_ver_min(13);
    msg.set_ver_max(24);
    msg.set_clientmemory(m_device_memory);
    msg.set_dev_os("android");
    msg.set_dev_osver(m_host ? m_host->systemVersion() : std::string());
    msg.set_dev_type(m_host ? m_host->machineType() : std::string());
    msg.set_version(153);
    msg.set_devid(g_settings->get("login_dev"));
    sendMessage(msg);
    // The login id is shown; the token never is.
    notifyLoadingProgress(0, "loging server %s", playerName ? playerName : "");
}

void Client::sendReady()
{
    // These version values are literals of their own, separate from the 153 in sendLegacyInit(),
    // so changing one leaves the other as it was.
    proto::PROTO_TOSERVER_CLIENT_READY msg;
    msg.set_version_major(1);
    msg.set_version_minor(0);
    msg.set_version_patch(0);
    msg.set_version_hash("1.2.2");
    sendMessage(msg);
}

void Client::request_media(const std::vector<std::string>& file_requests)
{
    // A request carries at most 65535 names; a longer list goes out in several.
    const size_t kMaxNames = 0xFFFF;
    // The "at == 0" part lets an empty list through once, so the server still gets one request
    // with no names. 70000 names make two messages, of 65535 and 4465 names; exactly 65535 names
    // make one, as the second pass finds nothing left.
    for (size_t at = 0; at < file_requests.size() || at == 0; at += kMaxNames) {
        proto::PROTO_TOSERVER_REQUEST_MEDIA msg;
        const size_t end = std::min(file_requests.size(), at + kMaxNames);
        for (size_t i = at; i < end; ++i)
            msg.add_file_requests(file_requests[i]);
        infostream << "Client: Sending media request list to server (" << (end - at) << " files. packet size)"
                   << std::endl;
        sendMessage(msg);
    }
}

void Client::received_media()
{
    // No field is filled in; the type of the message is the whole news.
    proto::PROTO_TOSERVER_RECEIVED_MEDIA msg;
    sendMessage(msg);
    infostream << "Client: Notifying server that we received all media" << std::endl;
}

// ---- Interaction, hotbar and inventory ----

void Client::interact(u8 action, const PointedThing& pointed, int usetime)
{
    // Of the senders here this one alone tests m_state, so an interaction before STATE_READY is
    // logged and dropped rather than sent.
    if (m_state != STATE_READY) {
        errorstream << "Client::interact() Canceled (not connected)" << std::endl;
        return;
    }
    // A node being removed or already air takes no more interactions. Only a node carries a
    // position: an object's or nothing's pointed thing goes out whatever the node at the
    // origin is (a punch or a bow's release would otherwise be lost over open air).
    if (pointed.type == POINTEDTHING_NODE) {
        ClientMap& map = getClientMap();
        if (map.isNodeRemoving(pointed.node_undersurface))
            return;
        bool valid = false;
        MapNode n = map.getNodeNoEx(pointed.node_undersurface, &valid);
        // Only a node known to be air stops the message. If the position is not loaded, or the
        // node definitions are not there yet, the interaction goes out and the server decides.
        if (valid && m_nodedef && m_nodedef->get(n).drawtype == NDT_AIRLIKE)
            return;
    }
    // Posted after the early returns, so an interaction that was dropped does not end the fishing.
    postNotification(notes::uiFishingStop);

    proto::PROTO_TOSERVER_INTERACT msg;
    // The generated enum setter asserts that its value is valid, so a number outside the enum is
    // left out instead of being set. The damage type, the team operation and the chat channel are
    // handled the same way.
    if (proto::INTERACT_ACTION_IsValid(action))
        msg.set_action(static_cast<proto::INTERACT_ACTION>(action));
    // The slot is cut to 16 bits: -1, which selectPlayerItem() may store, goes out as 65535.
    msg.set_playeritem(static_cast<u16>(m_playeritem));
    proto_util::fill(msg.mutable_pointed(), &pointed);
    if (usetime > 0)
        msg.set_usetime(usetime);
    sendMessage(msg);
}

void Client::selectPlayerItem(int slot)
{
    // The stack stays empty when the slot is negative or past the end, or when there is no bag
    // list, so those cases count below as an empty hand.
    ItemStack stack;
    InventoryList* main = getBaglist();
    if (slot >= 0 && main && static_cast<u32>(slot) < main->getSize())
        stack = main->getItem(static_cast<u32>(slot));
    // Selecting the filled slot that is already in hand leaves the fishing running; another slot,
    // -1 or an empty slot stops it. The test needs the old m_playeritem and so must come before
    // the assignment.
    if ((slot != m_playeritem || slot == -1 || stack.empty()) && m_host && m_host->isFishing())
        postNotification(notes::uiFishingStop);
    // Stored even when sendPlayerItem() then sends nothing for lack of a local player; interact()
    // reads the slot from here.
    m_playeritem = slot;
    m_inventory_updated = true;
    sendPlayerItem(slot);
}

void Client::sendPlayerItem(int item)
{
    if (!getLocalPlayer())
        return;
    proto::PROTO_TOSERVER_PLAYERITEM msg;
    // The whole int is reinterpreted as unsigned, so -1 goes out as 4294967295, unlike the 16-bit
    // value in interact().
    msg.set_item(static_cast<u32>(item));
    sendMessage(msg);
}

void Client::sendInventoryAction(InventoryAction* action)
{
    // The action writes itself as bytes into one string field. It must not be null, and it is not
    // deleted here, so it stays with the caller.
    std::ostringstream os(std::ios::binary);
    action->serialize(os);
    proto::PROTO_TOSERVER_INVENTORY_ACTION msg;
    msg.set_s(os.str());
    sendMessage(msg);
}

bool Client::sendShortItemInfo(int idx, const char* itemname, int location, bool silent)
{
    // Returns true once the message has been handed on, which says nothing about the server's
    // answer. A null name is treated as an empty one, and an empty name skips the level test.
    const std::string name = itemname ? itemname : "";
    if (!m_itemdef)
        return false;
    const ItemDefinition& def = m_itemdef->get(name);
    // This is the merged update that handleCommand_PlayerUpdate() keeps, so the level is known
    // even when the latest packet did not carry one.
    auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    // Until a level above 0 has arrived, nothing is refused for its level. After that an item with
    // uselv 20 is refused at level 15 and accepted at level 20.
    if (update && update->lv() > 0 && def.uselv > update->lv() && !name.empty() && !def.showname.empty()) {
        if (!silent)
            postNotification(notes::uiTextMessage, std::string(getStrData("uselv_notreach")));
        return false;
    }
    // The silent flag covers the level message only; the refusal of armor is shown either way.
    if (def.group == "armor") {
        postNotification(notes::uiTextMessage, std::string(getStrData("bag_shortitem_canfan")));
        return false;
    }
    proto::PROTO_TOSERVER_SETSHORTITEM msg;
    msg.set_idx(idx);
    msg.set_shortitem(name);
    msg.set_location(location);
    sendMessage(msg);
    return true;
}

void Client::sendNodemetaFields(v3s16 p, const std::string& formname,
                                const std::map<std::string, std::string>& fields)
{
    proto::PROTO_TOSERVER_NODEMETA_FIELDS msg;
    setPos(msg.mutable_p(), p);
    msg.set_formname(formname);
    size_t n = 0;
    for (const auto& field : fields) {
        // The test reads n before raising it, so 65535 fields are added and the next one ends the
        // loop. A std::map runs in key order, so it is the fields with the last names that are
        // left out.
        if (n++ == 0xFFFF)
            break;
        auto* entry = msg.add_fields();
        entry->set_name(field.first);
        entry->set_value(field.second);
    }
    sendMessage(msg);
}

void Client::sendInventoryFields(const std::string& formname, const std::map<std::string, std::string>& fields)
{
    proto::PROTO_TOSERVER_INVENTORY_FIELDS msg;
    msg.set_formname(formname);
    size_t n = 0;
    for (const auto& field : fields) {
        // Same limit and same order as in sendNodemetaFields(); this message has no node position.
        if (n++ == 0xFFFF)
            break;
        auto* entry = msg.add_fields();
        entry->set_name(field.first);
        entry->set_value(field.second);
    }
    sendMessage(msg);
}

void Client::sendDamageType(int damage, const unsigned char& type, int param)
{
    // stepPlayer() calls this for damage that asks to be sent, and not while m_ignore_damage_timer
    // is still running after a forced move.
    proto::PROTO_TOSERVER_DAMAGE msg;
    msg.set_damage(static_cast<u32>(damage));
    if (proto::DAMAGE_TYPE_IsValid(type))
        msg.set_damagetype(static_cast<proto::DAMAGE_TYPE>(type));
    // A parameter of 0 or below means there is none and leaves the field unset.
    if (param > 0)
        msg.set_damageparam(param);
    sendMessage(msg);
}

void Client::sendBreath(unsigned short breath)
{
    // stepPlayer() calls this for each breath event it takes from the environment; the ignore
    // timer that holds back damage does not apply to breath.
    proto::PROTO_TOSERVER_BREATH msg;
    msg.set_breath(breath);
    sendMessage(msg);
}

void Client::sendRemovedSounds(std::vector<int>& soundList)
{
    proto::PROTO_TOSERVER_REMOVED_SOUNDS msg;
    // The count travels in 16 bits beside the ids, so the two agree for lists of up to 65535
    // entries. The list is only read; emptying it is left to the caller.
    msg.set_server_ids(static_cast<u16>(soundList.size()));
    for (int id : soundList)
        msg.add_soundlist(id);
    sendMessage(msg);
}

void Client::sendRespawn(int ready)
{
    proto::PROTO_TOSERVER_RESPAWN msg;
    setReady(msg, ready);
    sendMessage(msg);
}

void Client::sendChangeAction(int actid, const char* name, int actid2, int speed, int speed2)
{
    // The message carries one frame pair, looked up by name in the player's own table; actid2 goes
    // out with its id and speed but without frames. Without a player there is no table, and so no
    // message.
    LocalPlayer* player = getLocalPlayer();
    if (!player)
        return;
    // A name the table lacks reads as frames 0 and 0 and is added with them.
    const std::pair<int, int>& frames = player->actionFrames[name ? name : ""];
    proto::PROTO_TOSERVER_CHANGEACTION msg;
    msg.set_actid(actid);
    msg.set_startframe(frames.first);
    msg.set_endframe(frames.second);
    msg.set_actid2(actid2);
    msg.set_actid_speed(speed);
    msg.set_actid2_speed(speed2);
    sendMessage(msg);
}

void Client::sendActionList(int)
{
    // The argument is ignored; callers get the same empty message whatever they pass.
    proto::PROTO_TOSERVER_ACTION_LIST msg;
    sendMessage(msg);
}

void Client::sendMoveisOk()
{
    // handleCommand_Move_Play() sends this as its immediate answer, while
    // handleCommand_MovePlayer() moves the player without sending it.
    proto::PROTO_TOSERVER_MOVE_PLAYER_OK msg;
    sendMessage(msg);
}

// ---- Chat, mail, friends, team, home board ----

void Client::sendChatMessage(const std::string& msg, int channel, const std::string& toplayer)
{
    // The host does the character test, so without a host the text goes out untested. On a refusal
    // the user sees a message and nothing is sent.
    if (m_host && m_host->isHaveSpecialChar(msg)) {
        postNotification(notes::uiTextMessage, std::string(getStrData("entervalue_error")));
        return;
    }
    proto::PROTO_TOSERVER_CHAT_MESSAGE out;
    out.set_msg(msg);
    if (proto::CHAT_CHANNEL_IsValid(channel))
        out.set_channel(static_cast<proto::CHAT_CHANNEL>(channel));
    // Set on every channel, also when the name is empty, so the field is present in each chat
    // message.
    out.set_toplayer(toplayer);
    sendMessage(out);
}

void Client::sendOpenedEmailPanel(void* client)
{
    // The mail senders share this one message, and the list that is filled tells them apart:
    // readid, getattachid or delid. Here none is filled, which stands for the opened panel.
    proto::PROTO_TOSERVER_MAILREAD msg;
    // The pointer must be the address of a Client itself, since a cast from void* adjusts nothing
    // and checks nothing.
    static_cast<Client*>(client)->sendMessage(msg);
}

void Client::sendReadedEmailId(int id)
{
    proto::PROTO_TOSERVER_MAILREAD msg;
    msg.add_readid(id);
    sendMessage(msg);
}

void Client::sendGetEmailAttachReq(const std::vector<int>& ids)
{
    // With an empty list the result is the same message that sendOpenedEmailPanel() sends, so a
    // caller that wants attachments must pass at least one id. sendDelEmailReq() behaves alike.
    proto::PROTO_TOSERVER_MAILREAD msg;
    for (int id : ids)
        msg.add_getattachid(id);
    sendMessage(msg);
}

void Client::sendDelEmailReq(const std::vector<int>& ids)
{
    proto::PROTO_TOSERVER_MAILREAD msg;
    for (int id : ids)
        msg.add_delid(id);
    sendMessage(msg);
}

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

void Client::sendTeam_Op(unsigned char op, int targetid)
{
    proto::PROTO_TOSERVER_TEAM_OP msg;
    // An operation outside the enum is left unset, while the target id is filled in regardless.
    if (proto::TEAM_OP_IsValid(op))
        msg.set_op(static_cast<proto::TEAM_OP>(op));
    msg.set_targetid(targetid);
    sendMessage(msg);
}

void Client::sendHomeLog()
{
    proto::PROTO_TOSERVER_HOME_LOG msg;
    sendMessage(msg);
}

void Client::sendAddComments(int, std::string& text)
{
    // Same test and same refusal as for chat. The unnamed int parameter does not reach the
    // message.
    if (m_host && m_host->isHaveSpecialChar(text)) {
        postNotification(notes::uiTextMessage, std::string(getStrData("entervalue_error")));
        return;
    }
    proto::PROTO_TOSERVER_COMMENTS_ADD msg;
    msg.set_text(text);
    sendMessage(msg);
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

void Client::sendInviteInfo(bool req, std::string& code)
{
    // Both fields are filled whatever req is; the code is taken by reference but only read.
    proto::PROTO_TOSERVER_INVITE_GET msg;
    msg.set_req(req);
    msg.set_beinvitedcode(code);
    sendMessage(msg);
}

// ---- Family ----

void Client::sendReqFamilyList()
{
    proto::PROTO_TOSERVER_FAMILY_LIST msg;
    sendMessage(msg);
}

void Client::sendJoinFamily(int fid, bool cancel)
{
    // Asking to join and withdrawing the request use the same message, and cancel is written even
    // when false.
    proto::PROTO_TOSERVER_FAMILY_REQ msg;
    msg.set_fid(fid);
    msg.set_cancel(cancel);
    sendMessage(msg);
}

void Client::sendExitFamily()
{
    proto::PROTO_TOSERVER_FAMILY_QUIT msg;
    sendMessage(msg);
}

void Client::sendFramilyResp(int pid, int result)
{
    proto::PROTO_TOSERVER_FAMILY_RESP msg;
    msg.set_pid(pid);
    msg.set_result(result);
    sendMessage(msg);
}

void Client::sendFarmilyMemberOp(int pid, int newright, bool kick)
{
    proto::PROTO_TOSERVER_FAMILY_MEMBER_OP msg;
    msg.set_pid(pid);
    // The right and the kick are optional: newright 0 with kick false sends the player id alone,
    // and a kick of false is left out rather than sent as false.
    if (newright > 0)
        msg.set_newright(newright);
    if (kick)
        msg.set_kick(true);
    sendMessage(msg);
}

void Client::sendFamilyCreate(const std::string& name)
{
    proto::PROTO_TOSERVER_FAMILY_CREATE msg;
    msg.set_name(name);
    sendMessage(msg);
}

void Client::sendFramilyAction(const std::string& intro, const std::string& text, bool update_arealv)
{
    proto::PROTO_TOSERVER_FAMILY_ACTION msg;
    // Both texts run through the same steps, and nothing is sent until both have passed: one bad
    // text drops the whole request, including a good intro already filled in. An empty text leaves
    // its field unset.
    for (const std::string* part : {&intro, &text}) {
        if (part->empty())
            continue;
        if (m_host && m_host->isHaveSpecialChar(*part)) {
            postNotification(notes::uiShowMessage, std::string(getStrData("entervalue_error")));
            return;
        }
        // The address, not the content, tells which text this is, so the right field is filled
        // even when both hold the same words.
        if (part == &intro)
            msg.set_intro(intro);
        else
            msg.set_msg(text);
    }
    // Left out when false, so a call with two empty texts and false sends a message with no
    // fields.
    if (update_arealv)
        msg.set_update_arealv(true);
    sendMessage(msg);
}

void Client::sendVisitFamily(int familyid)
{
    proto::PROTO_TOSERVER_FAMILY_GUEST msg;
    msg.set_familyid(familyid);
    sendMessage(msg);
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
    // One request takes out one kind of thing, with coin before gold before items: coin 5 and gold
    // 3 sends coin 5 alone. itemid and num count only when neither amount is above 0.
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

void Client::sendSaveFamilyInventory(const int&, const int& needexp, int coin, int gold)
{
    proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD msg;
    // Same precedence as in sendGetFamilyInventory(). The item case takes the slot from
    // m_selected_bag_slot, since the first parameter is ignored, so the slot must be selected
    // before the call.
    if (coin > 0)
        msg.set_coin(coin);
    else if (gold > 0)
        msg.set_gold(gold);
    else
        msg.set_itemidx(m_selected_bag_slot);
    // Sent in all three cases, beside whatever is being stored.
    msg.set_needexp(needexp);
    sendMessage(msg);
}

// ---- Items, crafting, equipment and shop ----

void Client::sendShopInfo(int buyid)
{
    proto::PROTO_TOSERVER_SHOPBUY msg;
    msg.set_buyid(buyid);
    sendMessage(msg);
}

void Client::sendCraftOutPut(int id, unsigned count)
{
    proto::PROTO_TOSERVER_CRAFT msg;
    msg.set_id(id);
    msg.set_count(static_cast<int>(count));
    sendMessage(msg);
}

void Client::sendMagicCraft(std::vector<int>& items, int magictype)
{
    proto::PROTO_TOSERVER_MAGIC_CRAFT msg;
    // The ids go out in the order of the list and in whatever number it holds; the length is not
    // checked here.
    for (int item : items)
        msg.add_itemlist3x3(item);
    msg.set_magictype(magictype);
    sendMessage(msg);
}

void Client::sendItemSplit(int itemidx, int num)
{
    proto::PROTO_TOSERVER_ITEM_SPLIT msg;
    msg.set_itemidx(itemidx);
    msg.set_num(num);
    sendMessage(msg);
}

void Client::sendSaleReq(int idx, int num)
{
    proto::PROTO_TOSERVER_SALEITEM msg;
    msg.set_idx(idx);
    msg.set_num(num);
    sendMessage(msg);
}

void Client::sendRequestItemMetadata(std::string name)
{
    // A request without a name is not worth a message; sendItemPrice() drops an empty list
    // likewise.
    if (name.empty())
        return;
    proto::PROTO_TOSERVER_GET_ITEM_METADATA msg;
    msg.set_name(name);
    sendMessage(msg);
}

void Client::sendItemPrice(std::vector<std::string> names)
{
    if (names.empty())
        return;
    proto::PROTO_TOSERVER_ITEM_PRICE msg;
    for (const std::string& name : names)
        msg.add_itemlist(name);
    sendMessage(msg);
}

void Client::sendFixTool(int itemidx, bool startfix)
{
    proto::PROTO_TOSERVER_ITEM_FIX msg;
    msg.set_itemidx(itemidx);
    msg.set_startfix(startfix);
    sendMessage(msg);
}

void Client::sendBagOpen(int itemidx, bool startopen)
{
    proto::PROTO_TOSERVER_BAG_OPEN msg;
    // A negative index leaves the field unset, while index 0 is a real slot and is sent. startopen
    // goes out in both cases.
    if (itemidx >= 0)
        msg.set_itemidx(itemidx);
    msg.set_startopen(startopen);
    sendMessage(msg);
}

void Client::sendItemAddmagic(int itemidx, int gemidx, int magicidx)
{
    proto::PROTO_TOSERVER_ITEM_ADDMAGIC msg;
    msg.set_itemidx(itemidx);
    msg.set_gemidx(gemidx);
    msg.set_magicidx(magicidx);
    sendMessage(msg);
}

void Client::sendItemAddpower(irr::core::vector3d<int> target)
{
    proto::PROTO_TOSERVER_ITEM_ADDPOWER msg;
    // The target goes out as given, with no scaling, unlike the world position in sendUseSkill().
    setPos(msg.mutable_target(), target.X, target.Y, target.Z);
    sendMessage(msg);
}

void Client::sendEqumentupInfo(int idx)
{
    proto::PROTO_TOSERVER_EQUMENTUP_INFO msg;
    msg.set_idx(idx);
    sendMessage(msg);
}

void Client::sendEqumentupUp(int idx, bool test)
{
    proto::PROTO_TOSERVER_EQUMENTUP_UP msg;
    msg.set_idx(idx);
    // Written even when false, so the server sees the flag in both cases; sendRecycleRecover()
    // does the same.
    msg.set_test(test);
    sendMessage(msg);
}

void Client::sendEqumentupCD(int idx)
{
    proto::PROTO_TOSERVER_EQUMENTUP_CD msg;
    msg.set_idx(idx);
    sendMessage(msg);
}

void Client::sendRecycleList()
{
    proto::PROTO_TOSERVER_RECYCLE_LIST msg;
    sendMessage(msg);
}

void Client::sendRecycleRecover(int pos, bool test)
{
    proto::PROTO_TOSERVER_RECYCLE_RECOVER msg;
    msg.set_pos(pos);
    msg.set_test(test);
    sendMessage(msg);
}

void Client::sendUseTitle(int titleid)
{
    proto::PROTO_TOSERVER_USE_TITLE msg;
    msg.set_titleid(titleid);
    sendMessage(msg);
}

void Client::sendCancelBuffId(int buffid)
{
    proto::PROTO_TOSERVER_BUFF_CANCEL msg;
    msg.set_buffid(buffid);
    sendMessage(msg);
}

void Client::sendSelectProfess(int profess)
{
    proto::PROTO_TOSERVER_SELECT_PROFESS msg;
    msg.set_profess(profess);
    sendMessage(msg);
}

void Client::sendSkillLearn(const std::map<int, int>& levels)
{
    proto::PROTO_TOSERVER_SKILL_LEARN msg;
    // The map allows one level for each skill id, so no id occurs twice, and the entries go out in
    // ascending order of id. An empty map sends a message without entries.
    for (const auto& entry : levels) {
        auto* learn = msg.add_learn();
        learn->set_skillid(entry.first);
        learn->set_skilllev(entry.second);
    }
    sendMessage(msg);
}

void Client::sendUseSkill(int skillid, int targetid, v3f targetpos, int caoid)
{
    proto::PROTO_TOSERVER_SKILL msg;
    // Cutting toward zero differs from the rounding in nodePosOf(): a coordinate of 15 gives 1
    // here and 2 there, and -19.9 gives -1 here and -2 there. The two results must not be compared
    // as if they named the same node.
    msg.set_skillid(skillid);
    msg.set_targetid(targetid);
    // World units to nodes, toward zero; far positions give the nearest whole numbers.
    setPos(msg.mutable_targetpos(), saturatingCast<int>(targetpos.X / 10.0), saturatingCast<int>(targetpos.Y / 10.0),
           saturatingCast<int>(targetpos.Z / 10.0));
    msg.set_caoid(caoid);
    sendMessage(msg);
}

// ---- Auction market ----

void Client::sendRequestAuctionList()
{
    proto::PROTO_TOSERVER_AUCTION_LIST msg;
    sendMessage(msg);
}

void Client::sendRequestAuctionBuy(int auctionid)
{
    proto::PROTO_TOSERVER_AUCTION_BUY msg;
    msg.set_auctionid(auctionid);
    sendMessage(msg);
}

void Client::sendRequestAuctionSell(int itemid, int price, int category, int currency, int num)
{
    proto::PROTO_TOSERVER_AUCTION_SELL msg;
    msg.set_itemid(itemid);
    msg.set_category(category);
    msg.set_num(num);
    // The price goes into one of three fields and the other two are written as 0, because a field
    // set to 0 counts as present and an untouched one does not. A price of 50 with currency 2
    // gives gold 50, coin 0 and gift 0. The codes are 1, 2 and 4, so 3 falls to the default.
    switch (currency) {
    case 1:
        msg.set_coin(price);
        msg.set_gold(0);
        msg.set_gift(0);
        break;
    case 2:
        msg.set_gold(price);
        msg.set_coin(0);
        msg.set_gift(0);
        break;
    case 4:
        msg.set_gift(price);
        msg.set_coin(0);
        msg.set_gold(0);
        break;
    default:
        break; // no price at all: the message is incomplete and is not sent
    }
    // Reached for an unknown currency too; the refusal then happens further down, and the caller
    // gets no sign of it.
    sendMessage(msg);
}

void Client::sendRequestAuctionItemMetadata(int auctionid)
{
    proto::PROTO_TOSERVER_AUCTION_ITEM_METADATA msg;
    msg.set_auctionid(auctionid);
    sendMessage(msg);
}

void Client::sendRequestAuctionDEL(int auctionid)
{
    proto::PROTO_TOSERVER_AUCTION_DEL msg;
    msg.set_auctionid(auctionid);
    sendMessage(msg);
}

// ---- Tasks, rewards, travel and dialogs ----

void Client::sendTaskInfo(int accept, int get, int skip, int teleport, int publish)
{
    // The five ids are independent, and a negative one leaves its field unset, while 0 is sent as
    // an id. sendTaskInfo(7, -1, -1, -1, -1) fills acceptid alone; several ids at once travel in
    // the same message.
    proto::PROTO_TOSERVER_TASK_ACTION msg;
    if (accept >= 0)
        msg.set_acceptid(accept);
    if (get >= 0)
        msg.set_get(get);
    if (skip >= 0)
        msg.set_skip(skip);
    if (teleport >= 0)
        msg.set_teleport(teleport);
    if (publish >= 0)
        msg.set_publish_family_taskid(publish);
    sendMessage(msg);
}

void Client::sendAchievementInfo(int achid)
{
    proto::PROTO_TOSERVER_ACHIEVEMENT_GET msg;
    // Negative means no id, as in sendTaskInfo(), and the message is still sent;
    // sendRankAwardGet() follows the same rule.
    if (achid >= 0)
        msg.set_achid(achid);
    sendMessage(msg);
}

void Client::sendRankAwardGet(int ranktype)
{
    proto::PROTO_TOSERVER_RANKLIST_AWARD_GET msg;
    if (ranktype >= 0)
        msg.set_ranktype(ranktype);
    sendMessage(msg);
}

void Client::sendGetLoginRewardReq(void* client)
{
    proto::PROTO_TOSERVER_EVERYDAYGIFT_GET msg;
    // As in sendOpenedEmailPanel(), the pointer must be that of a Client; the message goes out
    // through the object passed in.
    static_cast<Client*>(client)->sendMessage(msg);
}

void Client::sendgetrobgift(int robgiftid)
{
    proto::PROTO_TOSERVER_OPEN_ROBGIFT msg;
    msg.set_robgiftid(robgiftid);
    sendMessage(msg);
}

void Client::sendTreasureUnlock(int idx)
{
    proto::PROTO_TOSERVER_TREASURE_UNLOCK msg;
    msg.set_idx(idx);
    sendMessage(msg);
}

void Client::sendTreasureOpen(int idx)
{
    proto::PROTO_TOSERVER_TREASURE_OPEN msg;
    msg.set_idx(idx);
    sendMessage(msg);
}

void Client::sendGoToActivity(int activityid)
{
    proto::PROTO_TOSERVER_GOTO_ACTIVITY msg;
    msg.set_activityid(activityid);
    sendMessage(msg);
}

void Client::sendAreaTransfer(int siteid, int ready)
{
    proto::PROTO_TOSERVER_GOTOSITE msg;
    // Site and readiness are left out separately: a negative site or a ready of -1 skips its own
    // field and not the other.
    if (siteid >= 0)
        msg.set_siteid(siteid);
    setReady(msg, ready);
    sendMessage(msg);
}

void Client::sendvisitFriend(int friendid, int ready)
{
    proto::PROTO_TOSERVER_GOTOFRIENDHOME msg;
    msg.set_friendid(friendid);
    setReady(msg, ready);
    sendMessage(msg);
}

void Client::sendvisitFarm(int friendid, int farmidx, int ready)
{
    // Same message as in sendvisitFriend(); the farm index being present is what makes it a visit
    // to a farm.
    proto::PROTO_TOSERVER_GOTOFRIENDHOME msg;
    msg.set_friendid(friendid);
    msg.set_farmidx(farmidx);
    setReady(msg, ready);
    sendMessage(msg);
}

void Client::sendPos_Metadata(v3s16 pos)
{
    proto::PROTO_TOSERVER_POS_METADATA msg;
    setPos(msg.mutable_pos(), pos);
    sendMessage(msg);
}

void Client::sendNpcLog(int dialogidx, int mytalkidx)
{
    proto::PROTO_TOSERVER_NPC_DIALOG msg;
    msg.set_dialogidx(dialogidx);
    msg.set_mytalkidx(mytalkidx);
    sendMessage(msg);
}

void Client::sendConfirm_Msg(bool result, int param1, int param2)
{
    // An answer makes sense only to a question, so nothing goes out unless a confirm message from
    // the server is kept. This method does not remove the kept one, so a second call can answer
    // again.
    if (!clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CONFIRM_MSG>())
        return;
    proto::PROTO_TOSERVER_CONFIRM_MSG msg;
    msg.set_param1(param1);
    msg.set_param2(param2);
    msg.set_result(result);
    sendMessage(msg);
}

void Client::sendApp_Post(bool keep, int postid)
{
    proto::PROTO_TOSERVER_APP_POST msg;
    msg.set_postid(postid);
    if (!keep)
        msg.set_cancel(false);
    sendMessage(msg);
}

void Client::sendLeadFinish(int leadid)
{
    proto::PROTO_TOSERVER_LEAD_FINISH msg;
    msg.set_leadid(leadid);
    sendMessage(msg);
    // The host hears of positive ids only, and after the message has been handed on: id 12 is
    // reported as "level_12". The longest int needs far less than the 256 characters of the
    // buffer.
    if (leadid > 0 && m_host) {
        char level[256];
        std::snprintf(level, sizeof(level), "level_%d", leadid);
        m_host->reportFinishedLevel(level);
    }
}

void Client::sendFeedBack(int type, const char* text, const char* playername, const char* contact)
{
    proto::PROTO_TOSERVER_FEEDBACK msg;
    msg.set_type(type);
    msg.set_msg(text ? text : "");
    msg.set_playername(playername ? playername : "");
    msg.set_contact(contact ? contact : "");
    sendMessage(msg);
}

void Client::sendCreateRoleInfo(int modelid, const char* name)
{
    proto::PROTO_TOSERVER_CREATE_ROLE msg;
    msg.set_select_modelid(modelid);
    msg.set_name(name ? name : "");
    sendMessage(msg);
}

void Client::sendLogout()
{
    // This only tells the server; neither m_state nor the connection is changed here.
    proto::PROTO_TOSERVER_LOGOUT msg;
    msg.set_reserve(1);
    sendMessage(msg);
}
