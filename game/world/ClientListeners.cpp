/*
 * Routes parsed server messages to the Client's handler methods. registerListeners goes through
 * one static table of command ids and member function pointers and gives the shared toClient
 * registry a CommandListener for each row, after clearing the listeners that were there. When the
 * registry calls a listener, it wraps the message in a short-lived NetworkPacket and runs the
 * row's handler on the stored Client. The registry belongs to VxProtoMgr and not to the Client, so
 * registering affects the whole process. A listener holds a plain Client pointer and must not be
 * called once that Client is gone.
 */
#include "world/Client.h"

#include "NetworkPacket.h"
#include "ProtoCommands.h"
#include "net/VxProtoMgr.h"

namespace {

// The id of the server command that carries M.
template <class M>
constexpr int cmd = proto::toClientCommand<M>();

} // namespace

// The server commands this client listens to, in registration order. MOVE_PLAYER (52) has
// two listeners, called in this order for every message. DELETE_PARTICLESPAWNER (83) carries
// no spawner id and has a handler of its own that deletes nothing. PLAYERPOS (35), OPT_BLOCK_NOT_FOUND (37),
// SECTORMETA (38), OBJECTDATA (40), LEVUP (106) and PLAY_EFFECT (190) have none: the
// registry still parses them and posts their names.
void Client::registerListeners()
{
    // One row of the table. It holds no Client, which is why the same rows can serve each new
    // Client; the object is added only when the listener is made. As a type local to a member
    // function, it can be filled with handlers whatever their access level in Client.
    struct Entry {
        // The id worked out at compile time by cmd<M>. It is used twice: as the key under which
        // the listener is added, and inside the listener as the command given to the
        // NetworkPacket. Taking both from this one field keeps the packet's command equal to the
        // one it was registered for.
        int command;
        // All handlers share this signature, so the compiler can't tell whether a handler fits the
        // message type in its row. The type named in the row must be the one that the handler
        // reads from the packet: handleCommand_Inventory, for example, ends in an unchecked cast
        // to PROTO_TOCLIENT_INVENTORY, and pairing it with another message would compile and then
        // misread the object.
        void (Client::*handler)(NetworkPacket*);
    };
    // Built once, at the first call, and then reused. To handle another command, add a row here; a
    // handler without a row is not called by the registry. A second row for a command adds a
    // listener and does not replace the first, so a row repeated by mistake would run its handler
    // twice per message. Some handler names differ from their message, so search by type: MAILLIST
    // goes to handleCommand_EmailInfo, SITELIST to handleCommand_AreaTransfer. The particle
    // spawner rows are easy to swap: the LEGACY type goes to handleCommand_DeleteParticleSpawner,
    // the other to the handler without an id.
    static const Entry table[] = {
        {cmd<proto::PROTO_TOCLIENT_HELLO>, &Client::handleCommand_Hello},
        {cmd<proto::PROTO_TOCLIENT_AUTH_ACCEPT>, &Client::handleCommand_AuthAccept},
        {cmd<proto::PROTO_TOCLIENT_ACCESS_DENIED>, &Client::handleCommand_AccessDenied},
        {cmd<proto::PROTO_TOCLIENT_INIT_NOROLE>, &Client::handleCommand_InitNoRole},
        {cmd<proto::PROTO_TOCLIENT_CREATE_ROLE_RESULT>, &Client::handleCommand_CreateRoleResult},
        {cmd<proto::PROTO_TOCLIENT_INIT_LEGACY>, &Client::handleCommand_InitLegacy},
        {cmd<proto::PROTO_TOCLIENT_PLAYERINFO>, &Client::handleCommand_PlayerInfo},
        {cmd<proto::PROTO_TOCLIENT_BLOCKDATA>, &Client::handleCommand_BlockData},
        {cmd<proto::PROTO_TOCLIENT_ADDNODE>, &Client::handleCommand_AddNode},
        {cmd<proto::PROTO_TOCLIENT_REMOVENODE>, &Client::handleCommand_RemoveNode},
        {cmd<proto::PROTO_TOCLIENT_NODE_MASK>, &Client::handleCommand_NodeMask},
        {cmd<proto::PROTO_TOCLIENT_INVENTORY>, &Client::handleCommand_Inventory},
        {cmd<proto::PROTO_TOCLIENT_TIME_OF_DAY>, &Client::handleCommand_TimeOfDay},
        {cmd<proto::PROTO_TOCLIENT_CHAT_MESSAGE>, &Client::handleCommand_ChatMessage},
        {cmd<proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD>, &Client::handleCommand_ActiveObjectRemoveAdd},
        {cmd<proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES>, &Client::handleCommand_ActiveObjectMessages},
        {cmd<proto::PROTO_TOCLIENT_HP>, &Client::handleCommand_HP},
        {cmd<proto::PROTO_TOCLIENT_MOVE_PLAYER>, &Client::handleCommand_MovePlayer},
        {cmd<proto::PROTO_TOCLIENT_PLAYERITEM>, &Client::handleCommand_PlayerItem},
        {cmd<proto::PROTO_TOCLIENT_DEATHSCREEN>, &Client::handleCommand_DeathScreen},
        {cmd<proto::PROTO_TOCLIENT_MEDIA>, &Client::handleCommand_Media},
        {cmd<proto::PROTO_TOCLIENT_TOOLDEF>, &Client::handleCommand_ToolDef},
        {cmd<proto::PROTO_TOCLIENT_NODEDEF>, &Client::handleCommand_NodeDef},
        {cmd<proto::PROTO_TOCLIENT_CRAFTITEMDEF>, &Client::handleCommand_CraftItemDef},
        {cmd<proto::PROTO_TOCLIENT_ANNOUNCE_MEDIA>, &Client::handleCommand_AnnounceMedia},
        {cmd<proto::PROTO_TOCLIENT_ITEMDEF>, &Client::handleCommand_ItemDef},
        {cmd<proto::PROTO_TOCLIENT_PLAY_SOUND>, &Client::handleCommand_PlaySound},
        {cmd<proto::PROTO_TOCLIENT_STOP_SOUND>, &Client::handleCommand_StopSound},
        {cmd<proto::PROTO_TOCLIENT_PRIVILEGES>, &Client::handleCommand_Privileges},
        {cmd<proto::PROTO_TOCLIENT_INVENTORY_FORMSPEC>, &Client::handleCommand_InventoryFormSpec},
        {cmd<proto::PROTO_TOCLIENT_DETACHED_INVENTORY>, &Client::handleCommand_DetachedInventory},
        {cmd<proto::PROTO_TOCLIENT_SHOW_FORMSPEC>, &Client::handleCommand_ShowFormSpec},
        {cmd<proto::PROTO_TOCLIENT_MOVEMENT>, &Client::handleCommand_Movement},
        {cmd<proto::PROTO_TOCLIENT_SPAWN_PARTICLE>, &Client::handleCommand_SpawnParticle},
        {cmd<proto::PROTO_TOCLIENT_ADD_PARTICLESPAWNER>, &Client::handleCommand_AddParticleSpawner},
        {cmd<proto::PROTO_TOCLIENT_DELETE_PARTICLESPAWNER_LEGACY>,
         &Client::handleCommand_DeleteParticleSpawner},
        {cmd<proto::PROTO_TOCLIENT_HUDADD>, &Client::handleCommand_HudAdd},
        {cmd<proto::PROTO_TOCLIENT_HUDRM>, &Client::handleCommand_HudRemove},
        {cmd<proto::PROTO_TOCLIENT_HUDCHANGE>, &Client::handleCommand_HudChange},
        {cmd<proto::PROTO_TOCLIENT_HUD_SET_FLAGS>, &Client::handleCommand_HudSetFlags},
        {cmd<proto::PROTO_TOCLIENT_HUD_SET_PARAM>, &Client::handleCommand_HudSetParam},
        {cmd<proto::PROTO_TOCLIENT_BREATH>, &Client::handleCommand_Breath},
        {cmd<proto::PROTO_TOCLIENT_SET_SKY>, &Client::handleCommand_HudSetSky},
        {cmd<proto::PROTO_TOCLIENT_OVERRIDE_DAY_NIGHT_RATIO>, &Client::handleCommand_OverrideDayNightRatio},
        {cmd<proto::PROTO_TOCLIENT_LOCAL_PLAYER_ANIMATIONS>, &Client::handleCommand_LocalPlayerAnimations},
        {cmd<proto::PROTO_TOCLIENT_EYE_OFFSET>, &Client::handleCommand_EyeOffset},
        {cmd<proto::PROTO_TOCLIENT_DELETE_PARTICLESPAWNER>,
         &Client::handleCommand_DeleteParticleSpawnerWithoutId},
        {cmd<proto::PROTO_TOCLIENT_CRAFT>, &Client::handleCommand_Craft},
        {cmd<proto::PROTO_TOCLIENT_SHOPINFO>, &Client::handleCommand_ShopInfo},
        {cmd<proto::PROTO_TOCLIENT_SHOPBUY>, &Client::handleCommand_ShopBuy},
        {cmd<proto::PROTO_TOCLIENT_MAILLIST>, &Client::handleCommand_EmailInfo},
        {cmd<proto::PROTO_TOCLIENT_SHORTITEM>, &Client::handleCommand_ShortItem},
        {cmd<proto::PROTO_TOCLIENT_EVERYDAYGIFT>, &Client::handleCommand_Giftlist},
        {cmd<proto::PROTO_TOCLIENT_SALEITEM>, &Client::handleCommand_SaleReceive},
        {cmd<proto::PROTO_TOCLIENT_TASKLIST>, &Client::handleCommand_TaskListInfo},
        {cmd<proto::PROTO_TOCLIENT_TASKUPDATE>, &Client::handleCommand_taskProcessUpdate},
        {cmd<proto::PROTO_TOCLIENT_TASK_ACTION>, &Client::handleCommand_taskProcessAction},
        {cmd<proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST>, &Client::handleCommand_AchievementListInfo},
        {cmd<proto::PROTO_TOCLIENT_ACHIEVEMENT_UPDATE>, &Client::handleCommand_AchievementProcessUpdate},
        {cmd<proto::PROTO_TOCLIENT_ACHIEVEMENT_GET>, &Client::handleCommand_AchievementProcessAction},
        {cmd<proto::PROTO_TOCLIENT_PLAYER_UPDATE>, &Client::handleCommand_PlayerUpdate},
        {cmd<proto::PROTO_TOCLIENT_GOBACKHOME>, &Client::handleCommand_GobackHome},
        {cmd<proto::PROTO_TOCLIENT_GOBACKHOME_INFO>, &Client::handleCommand_GobackHome_Info},
        {cmd<proto::PROTO_TOCLIENT_REGION>, &Client::handleCommand_Region},
        {cmd<proto::PROTO_TOCLIENT_LEAD_LIST>, &Client::handleCommand_Lead},
        {cmd<proto::PROTO_TOCLIENT_FASTBUILD>, &Client::handleCommand_FastBuild},
        {cmd<proto::PROTO_TOCLIENT_FRIEND>, &Client::handleCommand_Friend},
        {cmd<proto::PROTO_TOCLIENT_NEARFRIEND>, &Client::handleCommand_NearPlayer},
        {cmd<proto::PROTO_TOCLIENT_FRIENDUPDATE>, &Client::handleCommand_FriendUpdate},
        {cmd<proto::PROTO_TOCLIENT_SITELIST>, &Client::handleCommand_AreaTransfer},
        {cmd<proto::PROTO_TOCLIENT_HOME>, &Client::handleCommand_Home},
        {cmd<proto::PROTO_TOCLIENT_PLAYER_DROP>, &Client::handleCommand_Player_Drop},
        {cmd<proto::PROTO_TOCLIENT_RANK_LIST>, &Client::handleCommand_rank_list},
        {cmd<proto::PROTO_TOCLIENT_COMMENTS_LIST>, &Client::handleCommand_CommentsList},
        {cmd<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>, &Client::handleCommand_CommentsUpdate},
        {cmd<proto::PROTO_TOCLIENT_AUCTION_LIST>, &Client::handleCommand_Auction_List},
        {cmd<proto::PROTO_TOCLIENT_AUCTION_SELL>, &Client::handleCommand_Auction_Sell},
        {cmd<proto::PROTO_TOCLIENT_AUCTION_ITEM_METADATA>, &Client::handleCommand_Auction_Item_Metadata},
        {cmd<proto::PROTO_TOCLIENT_RANKLIST_AWARD_GET>, &Client::handleCommand_Ranklist_Award_Get},
        {cmd<proto::PROTO_TOCLIENT_RANKLIST_UPDATE>, &Client::handleCommand_Ranklist_Upadate},
        {cmd<proto::PROTO_TOCLIENT_FARM>, &Client::handleCommand_Fram},
        {cmd<proto::PROTO_TOCLIENT_POSTNOTIFICATION>, &Client::handleCommand_PostNotification},
        {cmd<proto::PROTO_TOCLIENT_ITEM_METADATA>, &Client::handleCommand_ItemMetadata},
        {cmd<proto::PROTO_TOCLIENT_BUFF>, &Client::handleCommand_Buff},
        {cmd<proto::PROTO_TOCLIENT_PLAYER_BUFF>, &Client::handleCommand_PlayerBuff},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_INFO>, &Client::handleCommand_FamilyInfo},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_MY>, &Client::handleCommand_FamilyMy},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_MEMBER>, &Client::handleCommand_FamilyMember},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_LIST>, &Client::handleCommand_FamilyList},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_NEWS_LIST>, &Client::handleCommand_FamilyNewsList},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_NEWS_ADD>, &Client::handleCommand_FamilyNewsAdd},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_REQUEST_LIST>, &Client::handleCommand_FamilyRequestList},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE>, &Client::handleCommand_FamilyMemberUpdate},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_REQ>, &Client::handleCommand_FamilyReq},
        {cmd<proto::PROTO_TOCLIENT_FAMILY>, &Client::handleCommand_Family},
        {cmd<proto::PROTO_TOCLIENT_PROGRESS_UI>, &Client::handleProgressUI},
        {cmd<proto::PROTO_TOCLIENT_APP_POST>, &Client::handleCommand_App_post},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_INVENTORY>, &Client::handleCommand_Family_Inventory},
        {cmd<proto::PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE>, &Client::handleCommand_Family_InventoryUpdate},
        {cmd<proto::PROTO_TOCLIENT_INVENTORY_UPDATE>, &Client::handleCommand_InventoryUpdate},
        {cmd<proto::PROTO_TOCLIENT_TITLE_ALL>, &Client::handleCommand_TitleAll},
        {cmd<proto::PROTO_TOCLIENT_TITLE_MY>, &Client::handleCommand_TitleMy},
        {cmd<proto::PROTO_TOCLIENT_ACTIVITY_LIST>, &Client::handleCommand_Activitylist},
        {cmd<proto::PROTO_TOCLIENT_POS_METADATA>, &Client::handleCommand_POSMetadata},
        {cmd<proto::PROTO_TOCLIENT_TREASURE_LIST>, &Client::handleCommand_TreasureList},
        {cmd<proto::PROTO_TOCLIENT_TREASURE_DATA>, &Client::handleCommand_Treasuredata},
        {cmd<proto::PROTO_TOCLIENT_TREASURE_ADD>, &Client::handleCommand_TreasureAdd},
        {cmd<proto::PROTO_TOCLIENT_OPEN_CRAFT_GROUP>, &Client::handleCommand_OpenCraftGroup},
        {cmd<proto::PROTO_TOCLIENT_TEAM_INFO>, &Client::handleCommand_Team_Info},
        {cmd<proto::PROTO_TOCLIENT_TEAM_POS>, &Client::handleCommand_Team_Pos},
        {cmd<proto::PROTO_TOCLIENT_CONFIRM_MSG>, &Client::handleCommand_Confirm_Msg},
        {cmd<proto::PROTO_TOCLIENT_CRAFT_HISTORY>, &Client::handleCommand_Craft_History},
        {cmd<proto::PROTO_TOCLIENT_HOME_LOG>, &Client::handleCommand_Home_LOG},
        {cmd<proto::PROTO_TOCLIENT_ITEM_BOOK>, &Client::handleCommand_Item_Book},
        {cmd<proto::PROTO_TOCLIENT_ITEM_BOOK_UPDATE>, &Client::handleCommand_Item_Book_Update},
        {cmd<proto::PROTO_TOCLIENT_LOVE_INFO>, &Client::handleCommand_LoveInfo},
        {cmd<proto::PROTO_TOCLIENT_LOVE_POS>, &Client::handleCommand_LovePos},
        {cmd<proto::PROTO_TOCLIENT_NPC_DIALOG>, &Client::handleCommand_NpcLog},
        {cmd<proto::PROTO_TOCLIENT_OBJ_SAY>, &Client::handleCommand_ObjSay},
        {cmd<proto::PROTO_TOCLIENT_ITEM_FIX>, &Client::handleCommand_FixTool},
        {cmd<proto::PROTO_TOCLIENT_BAG_OPEN>, &Client::handleCommand_BagOpen},
        {cmd<proto::PROTO_TOCLIENT_INVITE_INFO>, &Client::handleCommand_Invite_Info},
        {cmd<proto::PROTO_TOCLIENT_SAVE_FILE>, &Client::handleCommand_Save_File},
        {cmd<proto::PROTO_TOCLIENT_MAGIC_CRAFT>, &Client::handleCommand_Magic_Craft},
        {cmd<proto::PROTO_TOCLIENT_MAGIC_OPEN>, &Client::handleCommand_Magic_Open},
        {cmd<proto::PROTO_TOCLIENT_RECYCLE_LIST>, &Client::handleCommand_Recycle_List},
        {cmd<proto::PROTO_TOCLIENT_RECYCLE_RECOVER>, &Client::handleCommand_Recycle_Recover},
        {cmd<proto::PROTO_TOCLIENT_EQUMENTUP_INFO>, &Client::handleCommand_Equmentup_Info},
        {cmd<proto::PROTO_TOCLIENT_EQUMENTUP_RESULT>, &Client::handleCommand_Equmentup_Result},
        {cmd<proto::PROTO_TOCLIENT_SKILL_LIST>, &Client::handleCommand_Skill_List},
        {cmd<proto::PROTO_TOCLIENT_SKILL_CD>, &Client::handleCommand_Skill_CD},
        {cmd<proto::PROTO_TOCLIENT_SKILL>, &Client::handleCommand_Skill},
        {cmd<proto::PROTO_TOCLIENT_SELECT_PROFESS>, &Client::handleCommand_Select_Profess},
        {cmd<proto::PROTO_TOCLIENT_SHOP_ITEMLIMIT>, &Client::handleCommand_Shop_Itemlimit},
        {cmd<proto::PROTO_TOCLIENT_ROBGIFT_INFO>, &Client::handleCommand_RobGift},
        {cmd<proto::PROTO_TOCLIENT_ITEM_ADDMAGIC>, &Client::handleCommand_ItemAddmagic},
        {cmd<proto::PROTO_TOCLIENT_CHANGE_SERVER>, &Client::handleCommand_ChangeServer},
        {cmd<proto::PROTO_TOCLIENT_ITEM_PRICE>, &Client::handleCommand_ItemPrice},
        {cmd<proto::PROTO_TOCLIENT_ACTION_LIST>, &Client::handleCommand_ActionList},
        {cmd<proto::PROTO_TOCLIENT_GIFT_TOPLAYER>, &Client::handleCommand_Gift_ToPlayer},
        {cmd<proto::PROTO_TOCLIENT_MOVE_PLAYER>, &Client::handleCommand_Move_Play},
        {cmd<proto::PROTO_TOCLIENT_ITEM_ADDPOWER>, &Client::handleCommand_Item_Addpower},
        {cmd<proto::PROTO_TOCLIENT_NODE_EFFECT>, &Client::handleCommand_AddEffectToPos},
    };
    // Taken by reference, since the listeners have to land in the manager's own registry; a copy
    // would be filled and then thrown away. Clearing has to come before the loop below, or the
    // rows just added would be lost. It also makes a repeated call harmless to the count: the same
    // Client registering twice still ends up with one listener per row, not two.
    VxProto& toClient = VxProtoMgr::getInstance()->toClient;
    // Only the newest client's handlers run.
    toClient.clearListener();
    // Rows are added from top to bottom, and that order decides which of the two MOVE_PLAYER
    // handlers runs first: handleCommand_MovePlayer stands near the top and
    // handleCommand_Move_Play near the end. For the first of them the listener becomes {this, 52,
    // handleCommand_MovePlayer} under key 52. This is where the Client's address enters the
    // registry, so the Client must stay at that address while its listeners are registered.
    for (const Entry& entry : table)
        toClient.addListener(entry.command, CommandListener{this, entry.command, entry.handler});
}

// The call that the registry makes for a message of this listener's command. The operator is const
// because the listener itself doesn't change; the handler may still change the Client, which is
// reached through a pointer. The handler runs directly inside this call, so it has finished before
// the registry goes on to the next listener.
void Client::CommandListener::operator()(google::protobuf::Message* message) const
{
    // The packet lives on the stack and ends with this call, so a handler must not store the
    // pointer it gets; what is needed later has to be copied out, as handleCommand_ShowFormSpec
    // does with its event. With two listeners on one command, each builds its own packet around
    // the same message, so a change made to the message by the first handler could be seen by the
    // second. The parentheses in the call below are required, since a call binds tighter than ->*.
    NetworkPacket pkt(message, 0, command);
    (client->*handler)(&pkt);
}
