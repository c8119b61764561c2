#include "world/Client.h"

#include "NetworkPacket.h"
#include "net/VxProtoMgr.h"

// The server commands this client listens to, in registration order. MOVE_PLAYER (52) has
// two listeners, called in this order for every message. DELETE_PARTICLESPAWNER (83) carries
// no spawner id and has a handler of its own that deletes nothing. PLAYERPOS (35), OPT_BLOCK_NOT_FOUND (37),
// SECTORMETA (38), OBJECTDATA (40), LEVUP (106) and PLAY_EFFECT (190) have none: the
// registry still parses them and posts their names.
void Client::registerListeners()
{
    struct Entry {
        int command;
        void (Client::*handler)(NetworkPacket*);
    };
    static const Entry table[] = {
        {2, &Client::handleCommand_Hello}, // HELLO
        {3, &Client::handleCommand_AuthAccept}, // AUTH_ACCEPT
        {10, &Client::handleCommand_AccessDenied}, // ACCESS_DENIED
        {14, &Client::handleCommand_InitNoRole}, // INIT_NOROLE
        {15, &Client::handleCommand_CreateRoleResult}, // CREATE_ROLE_RESULT
        {16, &Client::handleCommand_InitLegacy}, // INIT_LEGACY
        {36, &Client::handleCommand_PlayerInfo}, // PLAYERINFO
        {32, &Client::handleCommand_BlockData}, // BLOCKDATA
        {33, &Client::handleCommand_AddNode}, // ADDNODE
        {34, &Client::handleCommand_RemoveNode}, // REMOVENODE
        {148, &Client::handleCommand_NodeMask}, // NODE_MASK
        {39, &Client::handleCommand_Inventory}, // INVENTORY
        {41, &Client::handleCommand_TimeOfDay}, // TIME_OF_DAY
        {48, &Client::handleCommand_ChatMessage}, // CHAT_MESSAGE
        {49, &Client::handleCommand_ActiveObjectRemoveAdd}, // ACTIVE_OBJECT_REMOVE_ADD
        {50, &Client::handleCommand_ActiveObjectMessages}, // ACTIVE_OBJECT_MESSAGES
        {51, &Client::handleCommand_HP}, // HP
        {52, &Client::handleCommand_MovePlayer}, // MOVE_PLAYER
        {54, &Client::handleCommand_PlayerItem}, // PLAYERITEM
        {55, &Client::handleCommand_DeathScreen}, // DEATHSCREEN
        {56, &Client::handleCommand_Media}, // MEDIA
        {57, &Client::handleCommand_ToolDef}, // TOOLDEF
        {58, &Client::handleCommand_NodeDef}, // NODEDEF
        {59, &Client::handleCommand_CraftItemDef}, // CRAFTITEMDEF
        {60, &Client::handleCommand_AnnounceMedia}, // ANNOUNCE_MEDIA
        {61, &Client::handleCommand_ItemDef}, // ITEMDEF
        {63, &Client::handleCommand_PlaySound}, // PLAY_SOUND
        {64, &Client::handleCommand_StopSound}, // STOP_SOUND
        {65, &Client::handleCommand_Privileges}, // PRIVILEGES
        {66, &Client::handleCommand_InventoryFormSpec}, // INVENTORY_FORMSPEC
        {67, &Client::handleCommand_DetachedInventory}, // DETACHED_INVENTORY
        {68, &Client::handleCommand_ShowFormSpec}, // SHOW_FORMSPEC
        {69, &Client::handleCommand_Movement}, // MOVEMENT
        {70, &Client::handleCommand_SpawnParticle}, // SPAWN_PARTICLE
        {71, &Client::handleCommand_AddParticleSpawner}, // ADD_PARTICLESPAWNER
        {72, &Client::handleCommand_DeleteParticleSpawner}, // DELETE_PARTICLESPAWNER_LEGACY
        {73, &Client::handleCommand_HudAdd}, // HUDADD
        {74, &Client::handleCommand_HudRemove}, // HUDRM
        {75, &Client::handleCommand_HudChange}, // HUDCHANGE
        {76, &Client::handleCommand_HudSetFlags}, // HUD_SET_FLAGS
        {77, &Client::handleCommand_HudSetParam}, // HUD_SET_PARAM
        {78, &Client::handleCommand_Breath}, // BREATH
        {79, &Client::handleCommand_HudSetSky}, // SET_SKY
        {80, &Client::handleCommand_OverrideDayNightRatio}, // OVERRIDE_DAY_NIGHT_RATIO
        {81, &Client::handleCommand_LocalPlayerAnimations}, // LOCAL_PLAYER_ANIMATIONS
        {82, &Client::handleCommand_EyeOffset}, // EYE_OFFSET
        {83, &Client::handleCommand_DeleteParticleSpawnerWithoutId}, // DELETE_PARTICLESPAWNER
        {85, &Client::handleCommand_Craft}, // CRAFT
        {87, &Client::handleCommand_ShopInfo}, // SHOPINFO
        {88, &Client::handleCommand_ShopBuy}, // SHOPBUY
        {89, &Client::handleCommand_EmailInfo}, // MAILLIST
        {96, &Client::handleCommand_ShortItem}, // SHORTITEM
        {97, &Client::handleCommand_Giftlist}, // EVERYDAYGIFT
        {98, &Client::handleCommand_SaleReceive}, // SALEITEM
        {99, &Client::handleCommand_TaskListInfo}, // TASKLIST
        {101, &Client::handleCommand_taskProcessUpdate}, // TASKUPDATE
        {100, &Client::handleCommand_taskProcessAction}, // TASK_ACTION
        {103, &Client::handleCommand_AchievementListInfo}, // ACHIEVEMENT_LIST
        {104, &Client::handleCommand_AchievementProcessUpdate}, // ACHIEVEMENT_UPDATE
        {105, &Client::handleCommand_AchievementProcessAction}, // ACHIEVEMENT_GET
        {107, &Client::handleCommand_PlayerUpdate}, // PLAYER_UPDATE
        {108, &Client::handleCommand_GobackHome}, // GOBACKHOME
        {109, &Client::handleCommand_GobackHome_Info}, // GOBACKHOME_INFO
        {111, &Client::handleCommand_Region}, // REGION
        {112, &Client::handleCommand_Lead}, // LEAD_LIST
        {113, &Client::handleCommand_FastBuild}, // FASTBUILD
        {114, &Client::handleCommand_Friend}, // FRIEND
        {115, &Client::handleCommand_NearPlayer}, // NEARFRIEND
        {116, &Client::handleCommand_FriendUpdate}, // FRIENDUPDATE
        {117, &Client::handleCommand_AreaTransfer}, // SITELIST
        {118, &Client::handleCommand_Home}, // HOME
        {119, &Client::handleCommand_Player_Drop}, // PLAYER_DROP
        {120, &Client::handleCommand_rank_list}, // RANK_LIST
        {123, &Client::handleCommand_CommentsList}, // COMMENTS_LIST
        {126, &Client::handleCommand_CommentsUpdate}, // COMMENTS_UPDATE
        {121, &Client::handleCommand_Auction_List}, // AUCTION_LIST
        {124, &Client::handleCommand_Auction_Sell}, // AUCTION_SELL
        {122, &Client::handleCommand_Auction_Item_Metadata}, // AUCTION_ITEM_METADATA
        {125, &Client::handleCommand_Ranklist_Award_Get}, // RANKLIST_AWARD_GET
        {128, &Client::handleCommand_Ranklist_Upadate}, // RANKLIST_UPDATE
        {129, &Client::handleCommand_Fram}, // FARM
        {130, &Client::handleCommand_PostNotification}, // POSTNOTIFICATION
        {151, &Client::handleCommand_ItemMetadata}, // ITEM_METADATA
        {152, &Client::handleCommand_Buff}, // BUFF
        {154, &Client::handleCommand_PlayerBuff}, // PLAYER_BUFF
        {131, &Client::handleCommand_FamilyInfo}, // FAMILY_INFO
        {136, &Client::handleCommand_FamilyMy}, // FAMILY_MY
        {132, &Client::handleCommand_FamilyMember}, // FAMILY_MEMBER
        {133, &Client::handleCommand_FamilyList}, // FAMILY_LIST
        {134, &Client::handleCommand_FamilyNewsList}, // FAMILY_NEWS_LIST
        {135, &Client::handleCommand_FamilyNewsAdd}, // FAMILY_NEWS_ADD
        {137, &Client::handleCommand_FamilyRequestList}, // FAMILY_REQUEST_LIST
        {138, &Client::handleCommand_FamilyMemberUpdate}, // FAMILY_MEMBER_UPDATE
        {145, &Client::handleCommand_FamilyReq}, // FAMILY_REQ
        {144, &Client::handleCommand_Family}, // FAMILY
        {146, &Client::handleProgressUI}, // PROGRESS_UI
        {147, &Client::handleCommand_App_post}, // APP_POST
        {149, &Client::handleCommand_Family_Inventory}, // FAMILY_INVENTORY
        {150, &Client::handleCommand_Family_InventoryUpdate}, // FAMILY_INVENTORY_UPDATE
        {153, &Client::handleCommand_InventoryUpdate}, // INVENTORY_UPDATE
        {155, &Client::handleCommand_TitleAll}, // TITLE_ALL
        {156, &Client::handleCommand_TitleMy}, // TITLE_MY
        {157, &Client::handleCommand_Activitylist}, // ACTIVITY_LIST
        {158, &Client::handleCommand_POSMetadata}, // POS_METADATA
        {159, &Client::handleCommand_TreasureList}, // TREASURE_LIST
        {160, &Client::handleCommand_Treasuredata}, // TREASURE_DATA
        {161, &Client::handleCommand_TreasureAdd}, // TREASURE_ADD
        {162, &Client::handleCommand_OpenCraftGroup}, // OPEN_CRAFT_GROUP
        {164, &Client::handleCommand_Team_Info}, // TEAM_INFO
        {165, &Client::handleCommand_Team_Pos}, // TEAM_POS
        {166, &Client::handleCommand_Confirm_Msg}, // CONFIRM_MSG
        {163, &Client::handleCommand_Craft_History}, // CRAFT_HISTORY
        {167, &Client::handleCommand_Home_LOG}, // HOME_LOG
        {168, &Client::handleCommand_Item_Book}, // ITEM_BOOK
        {169, &Client::handleCommand_Item_Book_Update}, // ITEM_BOOK_UPDATE
        {170, &Client::handleCommand_LoveInfo}, // LOVE_INFO
        {171, &Client::handleCommand_LovePos}, // LOVE_POS
        {172, &Client::handleCommand_NpcLog}, // NPC_DIALOG
        {173, &Client::handleCommand_ObjSay}, // OBJ_SAY
        {174, &Client::handleCommand_FixTool}, // ITEM_FIX
        {175, &Client::handleCommand_BagOpen}, // BAG_OPEN
        {176, &Client::handleCommand_Invite_Info}, // INVITE_INFO
        {178, &Client::handleCommand_Save_File}, // SAVE_FILE
        {179, &Client::handleCommand_Magic_Craft}, // MAGIC_CRAFT
        {180, &Client::handleCommand_Magic_Open}, // MAGIC_OPEN
        {181, &Client::handleCommand_Recycle_List}, // RECYCLE_LIST
        {182, &Client::handleCommand_Recycle_Recover}, // RECYCLE_RECOVER
        {183, &Client::handleCommand_Equmentup_Info}, // EQUMENTUP_INFO
        {184, &Client::handleCommand_Equmentup_Result}, // EQUMENTUP_RESULT
        {185, &Client::handleCommand_Skill_List}, // SKILL_LIST
        {186, &Client::handleCommand_Skill_CD}, // SKILL_CD
        {187, &Client::handleCommand_Skill}, // SKILL
        {188, &Client::handleCommand_Select_Profess}, // SELECT_PROFESS
        {189, &Client::handleCommand_Shop_Itemlimit}, // SHOP_ITEMLIMIT
        {191, &Client::handleCommand_RobGift}, // ROBGIFT_INFO
        {192, &Client::handleCommand_ItemAddmagic}, // ITEM_ADDMAGIC
        {193, &Client::handleCommand_ChangeServer}, // CHANGE_SERVER
        {194, &Client::handleCommand_ItemPrice}, // ITEM_PRICE
        {196, &Client::handleCommand_ActionList}, // ACTION_LIST
        {195, &Client::handleCommand_Gift_ToPlayer}, // GIFT_TOPLAYER
        {52, &Client::handleCommand_Move_Play}, // MOVE_PLAYER
        {197, &Client::handleCommand_Item_Addpower}, // ITEM_ADDPOWER
        {198, &Client::handleCommand_AddEffectToPos}, // NODE_EFFECT
    };
    VxProto& toClient = VxProtoMgr::getInstance()->toClient;
    // Only the newest client's handlers run.
    toClient.clearListener();
    for (const Entry& entry : table)
        toClient.addListener(entry.command, CommandListener{this, entry.command, entry.handler});
}

void Client::CommandListener::operator()(google::protobuf::Message* message) const
{
    NetworkPacket pkt(message, 0, command);
    (client->*handler)(&pkt);
}
