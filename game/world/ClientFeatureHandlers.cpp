/*
 * Hands almost every packet it receives straight to keepForScreens, without reading a field,
 * changing the player or the world, or posting a note. Control comes from the dispatcher, passes
 * through one handler and returns; the data waits in the cache for whoever reads it. Updates are
 * therefore kept as they arrive and are not folded into the lists they refer to. The one handler
 * that differs is handleCommand_Lead, which unpacks its message into plain rows, passes them to
 * m_host and keeps nothing.
 */
#include "world/Client.h"

#include "NetworkPacket.h"
#include "packet_toclient.pb.h"
#include "world/ClientHost.h"

// Handlers of the game's features (shop, mail, tasks, social lists, sounds, particles, HUD,
// chat routing, the newbie guide and the rest). Until each feature's own handling is written
// they take the most common shape: the message is kept in the saved-packet cache, where the
// screens read it when the dispatcher announces the command.

void Client::handleCommand_AchievementListInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_AchievementProcessAction(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// The progress change is kept as a message of its own. The list that
// handleCommand_AchievementListInfo saved is not altered, so a reader that wants current progress
// has to look at both.
void Client::handleCommand_AchievementProcessUpdate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_ActionList(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Activitylist(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_AddEffectToPos(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_AddParticleSpawner(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_App_post(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// Neither the player's position nor any loaded area is changed here; the packet is only put where
// it can be read.
void Client::handleCommand_AreaTransfer(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Auction_Item_Metadata(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Auction_List(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Auction_Sell(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_BagOpen(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Buff(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// The channel is not looked at and no line is queued here, so whoever shows the chat has to sort
// the kept message by channel.
void Client::handleCommand_ChatMessage(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_CommentsList(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// As with achievements, the comments saved by handleCommand_CommentsList stay as they were, and
// this change lies beside them.
void Client::handleCommand_CommentsUpdate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Confirm_Msg(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Craft(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_DeleteParticleSpawner(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_EmailInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Equmentup_Info(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Equmentup_Result(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Family(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FamilyInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FamilyList(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FamilyMember(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// The update is not applied to the member list here. Its changed, added and removed members have
// to be worked out by the reader.
void Client::handleCommand_FamilyMemberUpdate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FamilyMy(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FamilyNewsAdd(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FamilyNewsList(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FamilyReq(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FamilyRequestList(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Family_Inventory(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// Amounts taken out or added are not counted into the kept storage here; the update is stored just
// as it came.
void Client::handleCommand_Family_InventoryUpdate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FastBuild(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_FixTool(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Fram(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Friend(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// Stored apart from what handleCommand_Friend keeps, with no merging of the two.
void Client::handleCommand_FriendUpdate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Gift_ToPlayer(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Giftlist(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_GobackHome(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_GobackHome_Info(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Home(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Home_LOG(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudAdd(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudChange(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudRemove(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// The mask and flags stay inside the kept packet; the player's hud_flags are not changed by this
// handler.
void Client::handleCommand_HudSetFlags(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudSetParam(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_HudSetSky(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Invite_Info(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_ItemAddmagic(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_ItemPrice(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Item_Addpower(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// The newbie guide's steps go to the controller; a guide starts on the main HUD alone.
void Client::handleCommand_Lead(NetworkPacket* pkt)
{
    // The cast is not checked, so this handler must be called only for a packet whose message was
    // parsed as LEAD_LIST. The list is a reference into the packet, and the rows below are filled
    // from it while the packet is still there.
    const auto& list = *static_cast<const proto::PROTO_TOCLIENT_LEAD_LIST*>(pkt->getMessage());
    // The rows keep the order of the message and are plain structs, so the host needs to know
    // nothing of the protobuf types.
    std::vector<LeadStruct> rows;
    // The size is known beforehand, so the vector allocates once. The cast turns protobuf's signed
    // int into the unsigned size that reserve takes.
    rows.reserve(static_cast<size_t>(list.leadlist_size()));
    for (const proto::PROTO_LEAD_INFO& info : list.leadlist()) {
        // A fresh row for each entry: the last one was moved into the vector, and its strings
        // can't be relied on after that.
        LeadStruct row;
        row.leadId = info.leadid();
        // The names differ on the two sides: the message's phase becomes the row's section.
        row.section = info.phase();
        row.uiName = info.uiname();
        row.conName = info.con_name();
        row.titleName = info.titlename();
        row.showLabel = info.showlabel();
        row.showBtnLabel = info.showbtnlabel();
        row.effect = info.effect();
        row.imageLeft = info.image_left();
        row.imageRight = info.image_right();
        row.timeout = info.timeout();
        rows.push_back(std::move(row));
    }
    // The rows go nowhere but to the host and the packet is not kept, so a list can take effect
    // only once m_host is set.
    if (!m_host)
        return;
    // The host receives the list before the screens change, so the steps are in place when the
    // main HUD stands alone. An empty list is passed on too but leaves the open screens as they
    // are: three steps give setLeadList and then onlyShowMainUI, none gives setLeadList alone.
    m_host->setLeadList(rows);
    if (!rows.empty())
        m_host->onlyShowMainUI();
}

void Client::handleCommand_LoveInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_LovePos(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Magic_Craft(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Magic_Open(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_NearPlayer(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_NpcLog(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_ObjSay(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_OpenCraftGroup(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// No sound is started and no handle recorded here, so handleCommand_StopSound below has nothing to
// look up and keeps its packet in the same way.
void Client::handleCommand_PlaySound(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_PlayerBuff(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Player_Drop(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// In spite of the name, no note is posted from here; the packet is kept like the others.
void Client::handleCommand_PostNotification(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Ranklist_Award_Get(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Ranklist_Upadate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Recycle_Recover(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Region(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_RobGift(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_SaleReceive(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// Nothing is written to disk by this handler itself; what the packet holds stays in the cache.
void Client::handleCommand_Save_File(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Select_Profess(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_ShopBuy(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_ShopInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Shop_Itemlimit(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_ShortItem(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Skill(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Skill_CD(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Skill_List(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_SpawnParticle(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_StopSound(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_TaskListInfo(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Team_Info(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Team_Pos(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_TitleAll(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_TitleMy(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// The added entry is not appended to what handleCommand_TreasureList kept; the two messages stay
// separate.
void Client::handleCommand_TreasureAdd(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_TreasureList(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_Treasuredata(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_rank_list(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

void Client::handleCommand_taskProcessAction(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// The same holds for tasks: the list from handleCommand_TaskListInfo is left alone, and progress
// has to be read from this message.
void Client::handleCommand_taskProcessUpdate(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}

// Named without the handleCommand_ prefix, but it takes a packet and keeps it exactly as the
// handlers above do.
void Client::handleProgressUI(NetworkPacket* pkt)
{
    keepForScreens(pkt);
}
