// The listener table, the world-state handlers and the client's life: blocks through the
// local block cache, node changes, objects, events, the player's statistics, media meshes
// and what is left after the client is gone.
#include "WorldFixture.h"

#include "BlockWriter.h"
#include "ClientActiveObject.h"
#include "ClientEnvironment.h"
#include "Database_SQLite3.h"
#include "LocalPlayer.h"
#include "LogCapture.h"
#include "MS3DWriter.h"
#include "MapBlock.h"
#include "NodeMetadata.h"
#include "WorldGen.h"
#include "util/serialize.h"

#include <algorithm>
#include <sstream>
#include <sys/stat.h>

using namespace vxtest;

namespace {

// Feeds server packets to a client and checks what each leaves behind: map blocks, objects, queued
// events, saved packets, calls recorded by the host, or frames sent back. A test calls
// makeClient() first, adds joinToPlaying() where it needs a client in play, then uses deliver()
// with a command id and a message. The listener tests instead read the packet registry back and
// compare it with a hand-written table. The registry, the saved packets, the settings and the
// object factory are shared by the whole process, so a test that changes the factory has to put it
// back.
class WorldState : public WorldFixture {
protected:
    // An id the registry doesn't know counts as zero listeners, so callers may probe any number
    // without checking it first.
    size_t listenerCount(int command) const
    {
        const PacketInfo* info = VxProtoMgr::getInstance()->toClient.getPacketInfo(command);
        return info ? info->listeners.size() : 0;
    }
    size_t allListeners() const
    {
        // Covers ids 0 to 255 only. registeredListeners() walks the registry's own size instead,
        // so the two totals come from separate walks and can check each other.
        size_t n = 0;
        for (int id = 0; id < 256; ++id)
            n += listenerCount(id);
        return n;
    }
};

// Which handler serves which server command, by id; a command with two rows calls them in
// the order written. DELETE_PARTICLESPAWNER (83) carries no spawner id and has a handler
// of its own; 35, 37, 38, 40, 106 and 190 have none.
struct ListenerRow {
    // Not unique: a command with two handlers takes two rows, and their order is the call order
    // the test demands.
    int command;
    const char* name; // the command's name in the packet registry
    // Compared by value with the pointer inside each registered listener, which is how a listener
    // gets its name back.
    void (Client::*handler)(NetworkPacket*);
    const char* handlerName;
};
// One id, one word and one handler give all four fields, so the printed handler name can't drift
// from the pointer. VX_LISTENER(2, HELLO, handleCommand_Hello) becomes {2, "TOCLIENT_HELLO",
// &Client::handleCommand_Hello, "handleCommand_Hello"}.
#define VX_LISTENER(id, word, handler) {id, "TOCLIENT_" #word, &Client::handler, #handler}
// Rows must stay in ascending id order, because registeredListeners() walks the registry upwards
// and the two lists are compared position by position. A row put in the wrong place shows up as a
// mismatch at each position it shifts. A new handler needs its row here and a higher total in the
// test that counts 143.
const ListenerRow kListenerTable[] = {
    VX_LISTENER(2, HELLO, handleCommand_Hello),
    VX_LISTENER(3, AUTH_ACCEPT, handleCommand_AuthAccept),
    VX_LISTENER(10, ACCESS_DENIED, handleCommand_AccessDenied),
    VX_LISTENER(14, INIT_NOROLE, handleCommand_InitNoRole),
    VX_LISTENER(15, CREATE_ROLE_RESULT, handleCommand_CreateRoleResult),
    VX_LISTENER(16, INIT_LEGACY, handleCommand_InitLegacy),
    VX_LISTENER(32, BLOCKDATA, handleCommand_BlockData),
    VX_LISTENER(33, ADDNODE, handleCommand_AddNode),
    VX_LISTENER(34, REMOVENODE, handleCommand_RemoveNode),
    VX_LISTENER(36, PLAYERINFO, handleCommand_PlayerInfo),
    VX_LISTENER(39, INVENTORY, handleCommand_Inventory),
    VX_LISTENER(41, TIME_OF_DAY, handleCommand_TimeOfDay),
    VX_LISTENER(48, CHAT_MESSAGE, handleCommand_ChatMessage),
    VX_LISTENER(49, ACTIVE_OBJECT_REMOVE_ADD, handleCommand_ActiveObjectRemoveAdd),
    VX_LISTENER(50, ACTIVE_OBJECT_MESSAGES, handleCommand_ActiveObjectMessages),
    VX_LISTENER(51, HP, handleCommand_HP),
    VX_LISTENER(52, MOVE_PLAYER, handleCommand_MovePlayer),
    VX_LISTENER(52, MOVE_PLAYER, handleCommand_Move_Play),
    VX_LISTENER(54, PLAYERITEM, handleCommand_PlayerItem),
    VX_LISTENER(55, DEATHSCREEN, handleCommand_DeathScreen),
    VX_LISTENER(56, MEDIA, handleCommand_Media),
    VX_LISTENER(57, TOOLDEF, handleCommand_ToolDef),
    VX_LISTENER(58, NODEDEF, handleCommand_NodeDef),
    VX_LISTENER(59, CRAFTITEMDEF, handleCommand_CraftItemDef),
    VX_LISTENER(60, ANNOUNCE_MEDIA, handleCommand_AnnounceMedia),
    VX_LISTENER(61, ITEMDEF, handleCommand_ItemDef),
    VX_LISTENER(63, PLAY_SOUND, handleCommand_PlaySound),
    VX_LISTENER(64, STOP_SOUND, handleCommand_StopSound),
    VX_LISTENER(65, PRIVILEGES, handleCommand_Privileges),
    VX_LISTENER(66, INVENTORY_FORMSPEC, handleCommand_InventoryFormSpec),
    VX_LISTENER(67, DETACHED_INVENTORY, handleCommand_DetachedInventory),
    VX_LISTENER(68, SHOW_FORMSPEC, handleCommand_ShowFormSpec),
    VX_LISTENER(69, MOVEMENT, handleCommand_Movement),
    VX_LISTENER(70, SPAWN_PARTICLE, handleCommand_SpawnParticle),
    VX_LISTENER(71, ADD_PARTICLESPAWNER, handleCommand_AddParticleSpawner),
    VX_LISTENER(72, DELETE_PARTICLESPAWNER_LEGACY, handleCommand_DeleteParticleSpawner),
    VX_LISTENER(73, HUDADD, handleCommand_HudAdd),
    VX_LISTENER(74, HUDRM, handleCommand_HudRemove),
    VX_LISTENER(75, HUDCHANGE, handleCommand_HudChange),
    VX_LISTENER(76, HUD_SET_FLAGS, handleCommand_HudSetFlags),
    VX_LISTENER(77, HUD_SET_PARAM, handleCommand_HudSetParam),
    VX_LISTENER(78, BREATH, handleCommand_Breath),
    VX_LISTENER(79, SET_SKY, handleCommand_HudSetSky),
    VX_LISTENER(80, OVERRIDE_DAY_NIGHT_RATIO, handleCommand_OverrideDayNightRatio),
    VX_LISTENER(81, LOCAL_PLAYER_ANIMATIONS, handleCommand_LocalPlayerAnimations),
    VX_LISTENER(82, EYE_OFFSET, handleCommand_EyeOffset),
    VX_LISTENER(83, DELETE_PARTICLESPAWNER, handleCommand_DeleteParticleSpawnerWithoutId),
    VX_LISTENER(85, CRAFT, handleCommand_Craft),
    VX_LISTENER(87, SHOPINFO, handleCommand_ShopInfo),
    VX_LISTENER(88, SHOPBUY, handleCommand_ShopBuy),
    VX_LISTENER(89, MAILLIST, handleCommand_EmailInfo),
    VX_LISTENER(96, SHORTITEM, handleCommand_ShortItem),
    VX_LISTENER(97, EVERYDAYGIFT, handleCommand_Giftlist),
    VX_LISTENER(98, SALEITEM, handleCommand_SaleReceive),
    VX_LISTENER(99, TASKLIST, handleCommand_TaskListInfo),
    VX_LISTENER(100, TASK_ACTION, handleCommand_taskProcessAction),
    VX_LISTENER(101, TASKUPDATE, handleCommand_taskProcessUpdate),
    VX_LISTENER(103, ACHIEVEMENT_LIST, handleCommand_AchievementListInfo),
    VX_LISTENER(104, ACHIEVEMENT_UPDATE, handleCommand_AchievementProcessUpdate),
    VX_LISTENER(105, ACHIEVEMENT_GET, handleCommand_AchievementProcessAction),
    VX_LISTENER(107, PLAYER_UPDATE, handleCommand_PlayerUpdate),
    VX_LISTENER(108, GOBACKHOME, handleCommand_GobackHome),
    VX_LISTENER(109, GOBACKHOME_INFO, handleCommand_GobackHome_Info),
    VX_LISTENER(111, REGION, handleCommand_Region),
    VX_LISTENER(112, LEAD_LIST, handleCommand_Lead),
    VX_LISTENER(113, FASTBUILD, handleCommand_FastBuild),
    VX_LISTENER(114, FRIEND, handleCommand_Friend),
    VX_LISTENER(115, NEARFRIEND, handleCommand_NearPlayer),
    VX_LISTENER(116, FRIENDUPDATE, handleCommand_FriendUpdate),
    VX_LISTENER(117, SITELIST, handleCommand_AreaTransfer),
    VX_LISTENER(118, HOME, handleCommand_Home),
    VX_LISTENER(119, PLAYER_DROP, handleCommand_Player_Drop),
    VX_LISTENER(120, RANK_LIST, handleCommand_rank_list),
    VX_LISTENER(121, AUCTION_LIST, handleCommand_Auction_List),
    VX_LISTENER(122, AUCTION_ITEM_METADATA, handleCommand_Auction_Item_Metadata),
    VX_LISTENER(123, COMMENTS_LIST, handleCommand_CommentsList),
    VX_LISTENER(124, AUCTION_SELL, handleCommand_Auction_Sell),
    VX_LISTENER(125, RANKLIST_AWARD_GET, handleCommand_Ranklist_Award_Get),
    VX_LISTENER(126, COMMENTS_UPDATE, handleCommand_CommentsUpdate),
    VX_LISTENER(128, RANKLIST_UPDATE, handleCommand_Ranklist_Upadate),
    VX_LISTENER(129, FARM, handleCommand_Fram),
    VX_LISTENER(130, POSTNOTIFICATION, handleCommand_PostNotification),
    VX_LISTENER(131, FAMILY_INFO, handleCommand_FamilyInfo),
    VX_LISTENER(132, FAMILY_MEMBER, handleCommand_FamilyMember),
    VX_LISTENER(133, FAMILY_LIST, handleCommand_FamilyList),
    VX_LISTENER(134, FAMILY_NEWS_LIST, handleCommand_FamilyNewsList),
    VX_LISTENER(135, FAMILY_NEWS_ADD, handleCommand_FamilyNewsAdd),
    VX_LISTENER(136, FAMILY_MY, handleCommand_FamilyMy),
    VX_LISTENER(137, FAMILY_REQUEST_LIST, handleCommand_FamilyRequestList),
    VX_LISTENER(138, FAMILY_MEMBER_UPDATE, handleCommand_FamilyMemberUpdate),
    VX_LISTENER(144, FAMILY, handleCommand_Family),
    VX_LISTENER(145, FAMILY_REQ, handleCommand_FamilyReq),
    VX_LISTENER(146, PROGRESS_UI, handleProgressUI),
    VX_LISTENER(147, APP_POST, handleCommand_App_post),
    VX_LISTENER(148, NODE_MASK, handleCommand_NodeMask),
    VX_LISTENER(149, FAMILY_INVENTORY, handleCommand_Family_Inventory),
    VX_LISTENER(150, FAMILY_INVENTORY_UPDATE, handleCommand_Family_InventoryUpdate),
    VX_LISTENER(151, ITEM_METADATA, handleCommand_ItemMetadata),
    VX_LISTENER(152, BUFF, handleCommand_Buff),
    VX_LISTENER(153, INVENTORY_UPDATE, handleCommand_InventoryUpdate),
    VX_LISTENER(154, PLAYER_BUFF, handleCommand_PlayerBuff),
    VX_LISTENER(155, TITLE_ALL, handleCommand_TitleAll),
    VX_LISTENER(156, TITLE_MY, handleCommand_TitleMy),
    VX_LISTENER(157, ACTIVITY_LIST, handleCommand_Activitylist),
    VX_LISTENER(158, POS_METADATA, handleCommand_POSMetadata),
    VX_LISTENER(159, TREASURE_LIST, handleCommand_TreasureList),
    VX_LISTENER(160, TREASURE_DATA, handleCommand_Treasuredata),
    VX_LISTENER(161, TREASURE_ADD, handleCommand_TreasureAdd),
    VX_LISTENER(162, OPEN_CRAFT_GROUP, handleCommand_OpenCraftGroup),
    VX_LISTENER(163, CRAFT_HISTORY, handleCommand_Craft_History),
    VX_LISTENER(164, TEAM_INFO, handleCommand_Team_Info),
    VX_LISTENER(165, TEAM_POS, handleCommand_Team_Pos),
    VX_LISTENER(166, CONFIRM_MSG, handleCommand_Confirm_Msg),
    VX_LISTENER(167, HOME_LOG, handleCommand_Home_LOG),
    VX_LISTENER(168, ITEM_BOOK, handleCommand_Item_Book),
    VX_LISTENER(169, ITEM_BOOK_UPDATE, handleCommand_Item_Book_Update),
    VX_LISTENER(170, LOVE_INFO, handleCommand_LoveInfo),
    VX_LISTENER(171, LOVE_POS, handleCommand_LovePos),
    VX_LISTENER(172, NPC_DIALOG, handleCommand_NpcLog),
    VX_LISTENER(173, OBJ_SAY, handleCommand_ObjSay),
    VX_LISTENER(174, ITEM_FIX, handleCommand_FixTool),
    VX_LISTENER(175, BAG_OPEN, handleCommand_BagOpen),
    VX_LISTENER(176, INVITE_INFO, handleCommand_Invite_Info),
    VX_LISTENER(178, SAVE_FILE, handleCommand_Save_File),
    VX_LISTENER(179, MAGIC_CRAFT, handleCommand_Magic_Craft),
    VX_LISTENER(180, MAGIC_OPEN, handleCommand_Magic_Open),
    VX_LISTENER(181, RECYCLE_LIST, handleCommand_Recycle_List),
    VX_LISTENER(182, RECYCLE_RECOVER, handleCommand_Recycle_Recover),
    VX_LISTENER(183, EQUMENTUP_INFO, handleCommand_Equmentup_Info),
    VX_LISTENER(184, EQUMENTUP_RESULT, handleCommand_Equmentup_Result),
    VX_LISTENER(185, SKILL_LIST, handleCommand_Skill_List),
    VX_LISTENER(186, SKILL_CD, handleCommand_Skill_CD),
    VX_LISTENER(187, SKILL, handleCommand_Skill),
    VX_LISTENER(188, SELECT_PROFESS, handleCommand_Select_Profess),
    VX_LISTENER(189, SHOP_ITEMLIMIT, handleCommand_Shop_Itemlimit),
    VX_LISTENER(191, ROBGIFT_INFO, handleCommand_RobGift),
    VX_LISTENER(192, ITEM_ADDMAGIC, handleCommand_ItemAddmagic),
    VX_LISTENER(193, CHANGE_SERVER, handleCommand_ChangeServer),
    VX_LISTENER(194, ITEM_PRICE, handleCommand_ItemPrice),
    VX_LISTENER(195, GIFT_TOPLAYER, handleCommand_Gift_ToPlayer),
    VX_LISTENER(196, ACTION_LIST, handleCommand_ActionList),
    VX_LISTENER(197, ITEM_ADDPOWER, handleCommand_Item_Addpower),
    VX_LISTENER(198, NODE_EFFECT, handleCommand_AddEffectToPos),
};
#undef VX_LISTENER

// Every (command, handler) pair the packet registry holds, as "id handler" lines in call
// order; each listener must be a call of a handler on `owner`.
std::vector<std::string> registeredListeners(const Client* owner)
{
    // One line for each listener, not for each command: MOVE_PLAYER gives "52
    // handleCommand_MovePlayer" followed by "52 handleCommand_Move_Play".
    std::vector<std::string> out;
    const VxProto& table = VxProtoMgr::getInstance()->toClient;
    for (size_t id = 0; id < table.size(); ++id) {
        const PacketInfo* info = table.getPacketInfo(static_cast<int>(id));
        // Ids may have gaps; one without a packet description adds no line.
        if (!info)
            continue;
        for (const auto& fn : info->listeners.items()) {
            // target() gives null unless the stored callable is exactly a Client::CommandListener.
            // A lambda that calls the right handler would therefore still be reported as not a
            // handler call.
            const auto* listener = fn.target<Client::CommandListener>();
            std::string line = std::to_string(id) + " ";
            if (!listener) {
                out.push_back(line + "(not a handler call)");
                continue;
            }
            // Stays in place when no row has the listener's pointer, so an unlisted handler gives
            // a line that can't match an expected one.
            const char* name = "(a handler missing from the table)";
            // Searches by handler alone, not by id. A handler registered under the wrong command
            // thus still gets its real name, and the mismatch shows which two were exchanged. The
            // loop needs no early exit, as rows with the same handler would hold the same name.
            for (const ListenerRow& row : kListenerTable)
                if (row.handler == listener->handler)
                    name = row.handlerName;
            line += name;
            // The listener carries a command id of its own beside the one it is filed under. When
            // they differ the line grows a suffix, as in "33 handleCommand_AddNode (wraps command
            // 34)", and no longer equals the expected text.
            if (listener->command != static_cast<int>(id))
                line += " (wraps command " + std::to_string(listener->command) + ")";
            // Catches listeners left behind by an earlier client, which would have the right
            // handler and command but call into another object.
            if (listener->client != owner)
                line += " (of another client)";
            out.push_back(line);
        }
    }
    return out;
}

// Each line that differs, as its own failure.
void expectSameListeners(const std::vector<std::string>& expected, const std::vector<std::string>& registered)
{
    // The sizes are expected rather than asserted, so the loop still runs and names the lines that
    // differ.
    EXPECT_EQ(expected.size(), registered.size());
    // Runs to the longer list and fills the shorter with "(none)". With three expected lines and
    // two registered, the third is compared with "(none)" and fails under its own index instead of
    // reading past the end.
    for (size_t i = 0; i < std::max(expected.size(), registered.size()); ++i) {
        const std::string want = i < expected.size() ? expected[i] : "(none)";
        const std::string got = i < registered.size() ? registered[i] : "(none)";
        EXPECT_EQ(want, got) << "registration " << i;
    }
}

// An object that keeps what it was made with and what it was sent.
class RecordingObject : public ClientActiveObject {
public:
    // The base gets 0 here; the tests find the object later by the id its packet carried, not by
    // this number.
    RecordingObject(IGameDef* gamedef, ClientEnvironment* env) : ClientActiveObject(0, gamedef, env) {}
    u16 getType() const override { return ACTIVEOBJECT_TYPE_GENERIC; }
    // Keeps the bytes as they came, so a test can compare them with the string it packed into the
    // record.
    void initialize(const std::string& data) override { initData = data; }
    void processMessage(const std::string& data) override
    {
        lastMessage = data;
        ++messageCount;
    }
    std::string initData, lastMessage;
    // Tells an object that was never messaged from one that was sent an empty string; lastMessage
    // is empty in both cases.
    int messageCount = 0;
};

// The cast is unchecked, so this holds only for objects made while the test's factory is
// installed. A missing id gives null, which callers that read a field at once can't take; use
// getActiveObject() to test for absence.
RecordingObject* recorded(ClientEnvironment& env, u16 id)
{
    return static_cast<RecordingObject*>(env.getActiveObject(id));
}

// Packs the datas string of ACTIVE_OBJECT_REMOVE_ADD: a 16-bit count and the removed ids, then a
// 16-bit count and the added records. A record is a 16-bit id, one byte, a 32-bit length and that
// many bytes of init data. {2, "pig"} takes 2 + 1 + 4 + 3 = 10 bytes. The counts are written even
// when they are zero.
std::string objectAdds(const std::vector<u16>& removed, const std::vector<std::pair<u16, std::string>>& added)
{
    std::ostringstream os(std::ios::binary);
    writeU16(os, static_cast<u16>(removed.size()));
    for (u16 id : removed)
        writeU16(os, id);
    writeU16(os, static_cast<u16>(added.size()));
    for (const auto& a : added) {
        writeU16(os, a.first);
        // The same byte for each record; the factory these tests install ignores its first
        // argument and always makes a RecordingObject.
        writeU8(os, 101);
        writeU32(os, static_cast<u32>(a.second.size()));
        os << a.second;
    }
    return os.str();
}

} // namespace

// The registry's listeners, read back, against the table above. Fails when two handlers of
// the client's table trade commands (ADDNODE and REMOVENODE, say), when a listener wraps
// another command id than it is registered under, and when MOVE_PLAYER's two handlers run in
// the other order; the rows' names fail when a row's id is not the command it names.
TEST_F(WorldState, EachServerCommandIsServedByItsOwnHandler)
{
    // Making the client is what fills the registry, so the table can only be read back after this.
    makeClient();
    std::vector<std::string> expected;
    for (const ListenerRow& row : kListenerTable) {
        expected.push_back(std::to_string(row.command) + " " + row.handlerName);
        const PacketInfo* info = VxProtoMgr::getInstance()->toClient.getPacketInfo(row.command);
        // Asserted, because the next line reads through the pointer.
        ASSERT_NE(nullptr, info) << row.command;
        EXPECT_EQ(row.name, info->name) << row.command;
    }
    // 143 rows for 142 commands, as MOVE_PLAYER has two. The fixed number catches a row lost from
    // the table together with its registration, which the comparison below would accept.
    EXPECT_EQ(143u, expected.size());
    expectSameListeners(expected, registeredListeners(client.get()));
    EXPECT_EQ(143u, allListeners());
    EXPECT_EQ(2u, listenerCount(52));
    // Checked one by one so that a failure names the id; the totals alone would only say that
    // there is one listener too many.
    for (int unheard : {35, 37, 38, 40, 106, 190})
        EXPECT_EQ(0u, listenerCount(unheard)) << unheard;
    // A second client replaces the first one's listeners instead of adding to them.
    std::unique_ptr<Client> second = parts.makeClient("other", "");
    // The first client is still alive here. The same list with the second as owner shows that its
    // listeners were taken out and not just followed by new ones.
    expectSameListeners(expected, registeredListeners(second.get()));
    EXPECT_EQ(second.get(), Client::s_instance);
    // The instance pointer is cleared, not handed back to the first client, although that one
    // still exists.
    second.reset();
    EXPECT_EQ(nullptr, Client::s_instance);
}

TEST_F(WorldState, ACommandWithoutAListenerIsOnlyAnnounced)
{
    // Command 35 is in the registry's range but has no handler. The test sends it and then looks
    // for a saved packet, which must not exist; command 87 is the counterpart that does leave one.
    makeClient();
    proto::PROTO_TOCLIENT_PLAYERPOS pos;
    deliver(35, pos);
    EXPECT_EQ(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(35));
    // The saved copy of a "save" handler outlives the received message.
    proto::PROTO_TOCLIENT_SHOPINFO shop;
    shop.add_catelist()->set_name("tools");
    deliver(87, shop);
    auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>(87);
    ASSERT_NE(nullptr, saved);
    // Compares the serialized bytes, so the whole message is covered and not just the one category
    // set above.
    EXPECT_EQ(shop.SerializeAsString(), saved->SerializeAsString());
}

// A block that comes with its data is stored in the local cache and applied; later the
// server may send only its hash.
TEST_F(WorldState, BlocksGoThroughTheLocalBlockCache)
{
    // Set before the client is made and joins; the test without a cache shows that the database
    // pointer otherwise stays null.
    g_settings->set("enable_local_map_saving", "true");
    makeClient();
    // The 7 is the server id. It comes back as the first four bytes of the cached record checked
    // at the end.
    joinToPlaying(7);
    ASSERT_NE(nullptr, client->getLocalMapDatabase());
    struct stat st;
    EXPECT_EQ(0, ::stat(dir.file("worlds/mapcache/map.sqlite").c_str(), &st));

    ClientMap& map = client->getClientMap();
    const std::string bytes = stoneBlock();
    // Data and hash together: the block has to be applied to the map, written to the cache under
    // hash 77, and confirmed to the server with a command 36 that lists its position.
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 77));
    MapBlock* block = map.getBlockNoCreateNoEx(v3s16(0, 0, 0));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(WorldGen::STONE, block->getNodeNoCheck(v3s16(3, 4, 5)).getContent());
    EXPECT_EQ(MESHSTATE_NEW_DATA, block->mesh_state.load());
    // Asserted before the frame is indexed; exactly one confirmation is expected for one block.
    ASSERT_EQ(1u, sentOf(36).size());
    EXPECT_EQ("blocks { x: 0 y: 0 z: 0 }", sentOf(36)[0].parse()->ShortDebugString());

    // Only the hash, same server and hash: taken from the cache, nothing asked.
    map.deleteBlock(v3s16(0, 0, 0));
    // The block was just deleted from the map, so the stone found below can only have come from
    // the cache. The null data pointer makes this the hash-only form of the packet.
    deliver(32, blockData(v3s16(0, 0, 0), nullptr, 77));
    block = map.getBlockNoCreateNoEx(v3s16(0, 0, 0));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(WorldGen::STONE, block->getNodeNoCheck(v3s16(0, 0, 0)).getContent());
    EXPECT_TRUE(sentOf(128).empty());

    // Another hash: a miss, the block is asked for and the map stays as it is.
    map.deleteBlock(v3s16(0, 0, 0));
    // The cache holds hash 77 for this position and the server now names 78, so the stored copy is
    // stale. It must not be shown even for a moment: the position stays empty and command 128 asks
    // for the block.
    deliver(32, blockData(v3s16(0, 0, 0), nullptr, 78));
    EXPECT_EQ(nullptr, map.getBlockNoCreateNoEx(v3s16(0, 0, 0)));
    std::vector<ReceivedFrame> asked = sentOf(128);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("p { x: 0 y: 0 z: 0 }", asked[0].parse()->ShortDebugString());

    // The record: server id and hash little-endian, then the block as sent.
    std::string record = client->getLocalMapDatabase()->loadBlock(v3s16(0, 0, 0));
    // The miss has not erased or rewritten the record: it is still the eight header bytes and the
    // block from the first delivery.
    ASSERT_EQ(8 + bytes.size(), record.size());
    // Server id 7 is 07 00 00 00, and hash 77 is 0x4d, so 4d 00 00 00. The explicit length 8 is
    // needed because a string built from the literal alone would end at the first zero byte.
    EXPECT_EQ(std::string("\x07\x00\x00\x00\x4d\x00\x00\x00", 8), record.substr(0, 8));
    EXPECT_EQ(bytes, record.substr(8));
}

TEST_F(WorldState, AHashOnlyBlockWithoutACacheIsAskedFor)
{
    // Same hash-only packet, but with no database to look in, so each one is a miss. The position
    // has a negative part to show that the sign survives the way back to the server.
    makeClient();
    joinToPlaying();
    EXPECT_EQ(nullptr, client->getLocalMapDatabase());
    deliver(32, blockData(v3s16(1, -2, 3), nullptr, 5));
    EXPECT_EQ(0u, client->getClientMap().blockCount());
    std::vector<ReceivedFrame> asked = sentOf(128);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("p { x: 1 y: -2 z: 3 }", asked[0].parse()->ShortDebugString());
}

TEST_F(WorldState, WithTheMinimapSwitchOffBlocksChangeNothingAndSendNothing)
{
    makeClient();
    joinToPlaying();
    // Switched off only after joining, so the client is in play and the switch alone explains why
    // the block is ignored. No confirmation goes out either, so the server isn't told that the
    // block arrived.
    host.minimap = false;
    const std::string bytes = stoneBlock();
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));
    EXPECT_EQ(0u, client->getClientMap().blockCount());
    EXPECT_TRUE(sentOf(36).empty());
}

TEST_F(WorldState, ANewBlockQueuesItsLoadedNeighboursAndAnExistingOneOnlyGetsNewData)
{
    makeClient();
    joinToPlaying();
    ClientMap& map = client->getClientMap();
    // Two of the six neighbours exist before the block arrives. Only these may be queued; the four
    // that aren't loaded have nothing to rebuild.
    map.createBlock(v3s16(1, 0, 0));
    map.createBlock(v3s16(0, 0, -1));
    const std::string bytes = stoneBlock();
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));
    std::vector<v3s16> queued(client->getBuildList().begin(), client->getBuildList().end());
    // Compared as a sequence, so the order counts: the neighbour at x + 1 comes before the one at
    // z - 1. The new block isn't in the list itself.
    EXPECT_EQ((std::vector<v3s16>{v3s16(1, 0, 0), v3s16(0, 0, -1)}), queued);

    MapBlock* neighbour = map.getBlockNoCreateNoEx(v3s16(1, 0, 0));
    // Puts the block in the state of one already waiting for a mesh and marked empty, so that both
    // resets below are visible changes.
    neighbour->mesh_state = MESHSTATE_BUILD_QUEUED;
    neighbour->mesh_empty = true;
    deliver(32, blockData(v3s16(1, 0, 0), &bytes, 1));
    EXPECT_EQ(MESHSTATE_NEW_DATA, neighbour->mesh_state.load());
    EXPECT_FALSE(neighbour->mesh_empty.load());
    // Still the two entries from before. Block (0, 0, 0) is now a loaded neighbour of the block
    // just replaced, yet it isn't queued, because neighbours are queued only when a block is new.
    EXPECT_EQ(2u, client->getBuildList().size());
}

TEST_F(WorldState, NodeChangesMasksAndMetadataReachTheMap)
{
    makeClient();
    joinToPlaying();
    ClientMap& map = client->getClientMap();
    // A block filled with air, so that the dirt placed next stands out, and the node has a loaded
    // block to live in.
    const std::string bytes = stoneBlock(CONTENT_AIR);
    deliver(32, blockData(v3s16(0, 0, 0), &bytes, 1));

    // Marks the node as being removed. A node placed by the server must end that state, which the
    // isNodeRemoving() check after the delivery confirms.
    map.addRemovingNode(v3s16(2, 3, 4));
    proto::PROTO_TOCLIENT_ADDNODE add;
    add.mutable_p()->set_x(2);
    add.mutable_p()->set_y(3);
    add.mutable_p()->set_z(4);
    add.set_param0(WorldGen::DIRT);
    add.set_param1(0);
    add.set_param2(0);
    add.set_remove_metadata(1);
    deliver(33, add);
    EXPECT_EQ(WorldGen::DIRT, map.getNode(v3s16(2, 3, 4)).getContent());
    EXPECT_FALSE(map.isNodeRemoving(v3s16(2, 3, 4)));

    proto::PROTO_TOCLIENT_NODE_MASK masks;
    auto* mask = masks.add_nodemask();
    mask->mutable_pos()->set_x(2);
    mask->mutable_pos()->set_y(3);
    mask->mutable_pos()->set_z(4);
    // Only the low eight bits are kept: 0x102 is read back as 0x02.
    mask->set_mask(0x102);
    deliver(148, masks);
    EXPECT_EQ(0x02, map.getNodeMask(v3s16(2, 3, 4)));

    // Written with the real serializer, so the handler reads the same format the metadata class
    // produces. The item definitions are passed in because metadata can hold items.
    NodeMetadata source(&itemdef);
    source.setString("infotext", "A chest");
    std::ostringstream os(std::ios::binary);
    source.serialize(os);
    proto::PROTO_TOCLIENT_POS_METADATA meta;
    meta.mutable_pos()->set_x(2);
    meta.mutable_pos()->set_y(3);
    meta.mutable_pos()->set_z(4);
    meta.set_metadata(os.str());
    deliver(158, meta);
    ASSERT_NE(nullptr, map.getNodeMetadata(v3s16(2, 3, 4)));
    EXPECT_EQ("A chest", map.getNodeMetadata(v3s16(2, 3, 4))->getString("infotext"));
    // Outside the loaded map the metadata is dropped.
    meta.mutable_pos()->set_x(100);
    // Only block (0, 0, 0) was delivered, so x = 100 has no block to attach to. The lookup must
    // give null, and no block may be needed for the handler to return.
    deliver(158, meta);
    EXPECT_EQ(nullptr, map.getNodeMetadata(v3s16(100, 3, 4)));

    proto::PROTO_TOCLIENT_REMOVENODE remove;
    remove.mutable_p()->set_x(2);
    remove.mutable_p()->set_y(3);
    remove.mutable_p()->set_z(4);
    deliver(34, remove);
    // Removal leaves air in the loaded block, not an absent node.
    EXPECT_EQ(CONTENT_AIR, map.getNode(v3s16(2, 3, 4)).getContent());
}

TEST_F(WorldState, ObjectsAreAddedRemovedAndMessagedAndAnErrorKeepsWhatCameBefore)
{
    makeClient();
    joinToPlaying();
    // Must be installed before the first delivery, since the handler makes the objects while it
    // reads the packet.
    ClientActiveObject::setFactory([](u16, IGameDef* gamedef, ClientEnvironment* env) {
        return std::make_unique<RecordingObject>(gamedef, env);
    });
    // The factory is static and outlives this test. Putting it back in a destructor also covers
    // the early return of a failed ASSERT.
    struct Reset {
        ~Reset() { ClientActiveObject::setFactory(nullptr); }
    } reset;
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_REMOVE_ADD adds;
    adds.set_datas(objectAdds({}, {{1, "player"}, {2, "pig"}}));
    deliver(49, adds);
    EXPECT_EQ(2u, client->getEnv().activeObjectCount());
    EXPECT_EQ("pig", recorded(client->getEnv(), 2)->initData);
    // Only the last two calls are compared, because joining has already recorded some of its own.
    // They belong to the entry into the world, which the second object packet must not repeat.
    EXPECT_EQ((std::vector<std::string>{"initCameraMode", "setInWorld(true)"}),
              std::vector<std::string>(host.calls.end() - 2, host.calls.end()));

    std::ostringstream os(std::ios::binary);
    // A message is a 16-bit object id followed by a length-prefixed string. This one is complete
    // and goes to object 2.
    writeU16(os, 2);
    os << serializeString("oink");
    writeU16(os, 1); // an id with nothing after it ends the list
    proto::PROTO_TOCLIENT_ACTIVE_OBJECT_MESSAGES messages;
    messages.set_datas(os.str());
    deliver(50, messages);
    EXPECT_EQ("oink", recorded(client->getEnv(), 2)->lastMessage);
    // The dangling id 1 had no string behind it, so object 1 was not called, not even with an
    // empty message.
    EXPECT_EQ(0, recorded(client->getEnv(), 1)->messageCount);

    // Remove 1, add 3, then a record cut short: 1 is gone, 3 stays, the rest is dropped.
    std::string cut = objectAdds({1}, {{3, "cow"}, {4, "sheep"}});
    // The full string has 28 bytes: 6 for the removal part and both counts, 10 for "cow", 12 for
    // "sheep". Cutting 3 leaves "sh" where five bytes were announced, so record 4 can't be read
    // while record 3 is intact.
    cut.resize(cut.size() - 3);
    adds.set_datas(cut);
    // Cleared so that the emptiness check at the end speaks of this packet alone.
    host.calls.clear();
    deliver(49, adds);
    EXPECT_EQ(nullptr, client->getEnv().getActiveObject(1));
    EXPECT_NE(nullptr, client->getEnv().getActiveObject(3));
    EXPECT_EQ(nullptr, client->getEnv().getActiveObject(4));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(WorldState, HandlersQueueTheirEventsInOrder)
{
    makeClient();
    // An empty queue answers with an event of type CE_NONE rather than failing, which is also how
    // the end of the queue is recognized below.
    EXPECT_EQ(CE_NONE, client->getClientEvent().type);
    proto::PROTO_TOCLIENT_DEATHSCREEN death;
    death.set_set_camera_point_target(true);
    death.mutable_camera_point_target()->set_x(1);
    death.mutable_camera_point_target()->set_y(2);
    death.mutable_camera_point_target()->set_z(3);
    deliver(55, death);
    proto::PROTO_TOCLIENT_SHOW_FORMSPEC form;
    form.set_formspec("size[8,9]");
    form.set_formname("chest");
    deliver(68, form);
    proto::PROTO_TOCLIENT_OVERRIDE_DAY_NIGHT_RATIO ratio;
    ratio.set_do_override(true);
    ratio.set_ratio(0x18000); // the low 16 bits: half
    // 0x18000 keeps 0x8000 in its low 16 bits, that is 32768, and 32768 / 65536 is 0.5. Dividing
    // by 65535 would give about 0.500008, too far off for EXPECT_FLOAT_EQ.
    deliver(80, ratio);

    // Each call takes the oldest event off the queue, so the three come out in the order their
    // packets went in. A fourth call finds nothing.
    ClientEvent e = client->getClientEvent();
    EXPECT_EQ(CE_DEATHSCREEN, e.type);
    EXPECT_TRUE(e.setCameraPointTarget);
    EXPECT_EQ(v3f(1, 2, 3), e.cameraPointTarget);
    e = client->getClientEvent();
    EXPECT_EQ(CE_SHOW_FORMSPEC, e.type);
    EXPECT_EQ("size[8,9]", e.formspec);
    EXPECT_EQ("chest", e.formname);
    e = client->getClientEvent();
    EXPECT_EQ(CE_OVERRIDE_DAY_NIGHT_RATIO, e.type);
    EXPECT_TRUE(e.doOverride);
    EXPECT_FLOAT_EQ(0.5f, e.ratio);
    EXPECT_EQ(CE_NONE, client->getClientEvent().type);
    // Queuing an event and saving the packet are separate matters: the form's packet stays
    // available after its event was taken, the death screen's doesn't.
    EXPECT_NE(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(68));
    EXPECT_EQ(nullptr, clientPacketMgr::getInstance()->findClientSavePacket(55));

    ChatStruct untouched;
    untouched.msg = "keep";
    // With no message waiting the argument must be left alone, so a caller has to go by the return
    // value and not by the text.
    EXPECT_FALSE(client->getChatMessage(untouched));
    EXPECT_EQ("keep", untouched.msg);
}

TEST_F(WorldState, PlayerUpdatesMergeAndFallingHitPointsAreDamage)
{
    makeClient();
    LocalPlayer* player = client->getLocalPlayer();
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    // Equal to the hit points the player starts with, so this first update must not count as
    // damage.
    update.set_hp(20);
    update.set_lv(3);
    update.set_coin(100);
    update.set_move_speed(150);
    deliver(107, update);
    EXPECT_EQ(CE_NONE, client->getClientEvent().type); // 20 -> 20
    // Clearing drops level and coins from the message. The later checks for 3 and 100 then prove
    // that an absent field keeps its old value instead of becoming zero.
    update.Clear();
    update.set_hp(13);
    update.set_atk_speed(12000);
    update.set_back_speed(50);
    deliver(107, update);
    ClientEvent e = client->getClientEvent();
    EXPECT_EQ(CE_PLAYER_DAMAGE, e.type);
    // The difference, 20 - 13 = 7, not the new value. The rise from 13 to 18 that follows is
    // healing and queues no event.
    EXPECT_EQ(7, e.damage);
    update.Clear();
    update.set_hp(18);
    deliver(107, update);
    EXPECT_EQ(CE_NONE, client->getClientEvent().type);

    EXPECT_EQ(18, client->getHP());
    EXPECT_EQ(3, player->level);
    EXPECT_EQ(12000, player->attackSpeed);
    // Movement speeds come as percentages: 150 gives 1.5 and 50 gives 0.5. The attack speed above
    // is stored as sent.
    EXPECT_FLOAT_EQ(1.5f, player->moveSpeed);
    EXPECT_FLOAT_EQ(0.5f, player->backSpeed);
    // The saved packet is the sum of the three updates: coins from the first, hit points from the
    // last. Saving just the newest would lose the coins.
    auto* merged = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>(107);
    ASSERT_NE(nullptr, merged);
    EXPECT_EQ(100, merged->coin());
    EXPECT_EQ(18, merged->hp());
    // The host is told the level on each update, including the two that carried none, and gets the
    // kept value 3 each time.
    EXPECT_EQ((std::vector<int>{3, 3, 3}), host.levels);
}

TEST_F(WorldState, ItemMetadataOpensTheBlueprintPreviewOnlyOnSuccess)
{
    makeClient();
    proto::PROTO_TOCLIENT_ITEM_METADATA meta;
    // Any text that comes with this non-zero result must be ignored: it is neither stored nor
    // previewed. The same message with result 0 is then accepted.
    meta.set_ret(1);
    meta.set_name("bp:house");
    meta.set_metadata("blueprint");
    deliver(151, meta);
    EXPECT_EQ("", client->getItemMetadata("bp:house"));
    EXPECT_TRUE(host.blueprints.empty());
    meta.set_ret(0);
    deliver(151, meta);
    EXPECT_EQ("blueprint", client->getItemMetadata("bp:house"));
    EXPECT_EQ(std::vector<std::string>{"blueprint"}, host.blueprints);
    EXPECT_EQ("blueprint_view", postsOf("game.ui.show").back().text);
}

TEST_F(WorldState, RecipesHistoryAndDetachedInventoriesAreKept)
{
    makeClient();
    proto::PROTO_TOCLIENT_ITEM_BOOK book;
    book.add_craftid(1);
    book.add_craftid(2);
    // ITEM_BOOK replaces the known recipes, ITEM_BOOK_UPDATE adds to them. Recipe 2 is in both
    // packets and is held once; the later book with only 9 drops 1, 2 and 5.
    deliver(168, book);
    proto::PROTO_TOCLIENT_ITEM_BOOK_UPDATE more;
    more.add_craftid(2);
    more.add_craftid(5);
    deliver(169, more);
    EXPECT_EQ((std::set<int>{1, 2, 5}), client->getKnownRecipes());
    book.clear_craftid();
    book.add_craftid(9);
    deliver(168, book);
    EXPECT_EQ(std::set<int>{9}, client->getKnownRecipes());

    proto::PROTO_TOCLIENT_CRAFT_HISTORY history;
    history.add_logs()->set_craftid(4);
    history.add_logs()->set_craftid(6);
    // Sent twice on purpose: history is appended and repeats are kept, so 4, 6 becomes 4, 6, 4, 6.
    deliver(163, history);
    deliver(163, history);
    EXPECT_EQ((std::vector<int>{4, 6, 4, 6}), client->getLocalPlayer()->getHistoryCraft());

    Inventory source(&itemdef);
    // The stack goes in the second of two slots, so reading it back from index 1 shows that the
    // empty first slot was kept.
    source.addList("main", 2)->getItem(1) = ItemStack("default:stone", 3, 0, "", &itemdef);
    std::ostringstream os(std::ios::binary);
    // The inventory's name comes first as a length-prefixed string, then the inventory itself. The
    // name is what setDetached("trash") looks up.
    os << serializeString("trash");
    source.serialize(os);
    proto::PROTO_TOCLIENT_DETACHED_INVENTORY detached;
    detached.set_s(os.str());
    deliver(67, detached);
    InventoryLocation loc;
    loc.setDetached("trash");
    Inventory* held = client->getInventory(loc);
    ASSERT_NE(nullptr, held);
    EXPECT_EQ(3, held->getList("main")->getItem(1).count);
    // An undefined location names nothing, so both lookups give null; the current player is the
    // location that getPlayer() does resolve.
    loc.setUndefined();
    EXPECT_EQ(nullptr, client->getInventory(loc));
    EXPECT_EQ(nullptr, client->getPlayer(loc));
    loc.setCurrentPlayer();
    EXPECT_EQ(client->getLocalPlayer(), client->getPlayer(loc));
}

// Detached inventories and item metadata are filed by names the server chooses: each store
// keeps the newest within its bound (the metadata within its bytes too), the one stored
// again counting as new, and a dropped metadata text reads as none, so it is asked again.
TEST_F(WorldState, DetachedInventoriesAndItemMetadataAreKeptWithinBounds)
{
    makeClient();
    // Created before the packets are sent, so that it also hears the first item dropped from
    // either store.
    LogCapture log;
    auto detach = [&](const std::string& name, int count) {
        Inventory source(&itemdef);
        source.addList("main", 1)->getItem(0) = ItemStack("default:stone", count, 0, "", &itemdef);
        std::ostringstream os(std::ios::binary);
        os << serializeString(name);
        source.serialize(os);
        proto::PROTO_TOCLIENT_DETACHED_INVENTORY detached;
        detached.set_s(os.str());
        return detached;
    };
    auto metadata = [](const std::string& name, const std::string& text) {
        proto::PROTO_TOCLIENT_ITEM_METADATA meta;
        meta.set_ret(0);
        meta.set_name(name);
        meta.set_metadata(text);
        return meta;
    };
    // Counts packets that have been announced to observers. It is captured by reference and its
    // address also serves as the observer key, so removeObserver(&seen) has to come before it goes
    // out of scope.
    int seen = 0;
    for (const char* name : {"TOCLIENT_DETACHED_INVENTORY", "TOCLIENT_ITEM_METADATA"})
        addObserver(name, [&seen](void*) { ++seen; }, &seen);
    // Sends the whole batch, then updates the network until as many packets were seen as were
    // sent. The counter is reset first, so one batch can't be satisfied by the packets of another.
    // A failed assertion leaves only this lambda, not the test.
    auto sendAll = [&](int command, const std::vector<google::protobuf::Message*>& messages) {
        seen = 0;
        for (const google::protobuf::Message* m : messages)
            ASSERT_TRUE(server.send(command, *m));
        ASSERT_TRUE(waitUntil([&] { return seen == static_cast<int>(messages.size()); }, kWaitTimeout,
                              [&] { net->update(0); }));
    };
    // The loop runs up to and including the bound, which makes one name more than the store can
    // hold and so forces exactly one to be dropped.
    std::vector<proto::PROTO_TOCLIENT_DETACHED_INVENTORY> inventories;
    for (size_t i = 0; i <= Client::kMaxDetachedInventories; ++i)
        inventories.push_back(detach("box" + std::to_string(i), 1));
    // box0 is stored again before the last one: box1 is then the oldest.
    inventories.insert(inventories.end() - 1, detach("box0", 7));
    // Holds pointers into the vector of packets, so it is filled only after the last insertion;
    // growing the vector later would leave them dangling.
    std::vector<google::protobuf::Message*> messages;
    for (auto& m : inventories)
        messages.push_back(&m);
    sendAll(67, messages);
    // When the last box arrives the store is full. box0 was renewed just before and counts as new,
    // so box1 is dropped. Eviction by first arrival would have taken box0 instead.
    EXPECT_EQ(nullptr, client->getDetachedInventory("box1"));
    ASSERT_NE(nullptr, client->getDetachedInventory("box0"));
    EXPECT_EQ(7, client->getDetachedInventory("box0")->getList("main")->getItem(0).count);
    EXPECT_NE(nullptr, client->getDetachedInventory("box2"));
    EXPECT_NE(nullptr, client->getDetachedInventory("box" + std::to_string(Client::kMaxDetachedInventories)));

    // No text is stored twice here, so the oldest is simply the first: bp:0 goes and bp:1 stays.
    std::vector<proto::PROTO_TOCLIENT_ITEM_METADATA> texts;
    for (size_t i = 0; i <= Client::kMaxItemMetadata; ++i)
        texts.push_back(metadata("bp:" + std::to_string(i), "house " + std::to_string(i)));
    // Emptied first, or the inventory packets would be sent again under command 151.
    messages.clear();
    for (auto& m : texts)
        messages.push_back(&m);
    sendAll(151, messages);
    EXPECT_EQ("", client->getItemMetadata("bp:0"));
    EXPECT_EQ("house 1", client->getItemMetadata("bp:1"));
    const std::string last = "bp:" + std::to_string(Client::kMaxItemMetadata);
    EXPECT_EQ("house " + std::to_string(Client::kMaxItemMetadata), client->getItemMetadata(last));
    // Two texts of more than half the byte budget: the second pushes out every older one.
    const std::string half(Client::kMaxItemMetadataBytes / 2 + 1, 'x');
    // For a budget of 100 bytes each text has 51. The first fits alone, but both need 102, so the
    // older must go even though the store is far below its limit in entries.
    deliver(151, metadata("bp:big1", half));
    deliver(151, metadata("bp:big2", half));
    EXPECT_TRUE(client->getItemMetadata("bp:big1").empty());
    // Older than big1, so it had to leave before big1 could; the byte limit drops entries in the
    // same order as the entry limit.
    EXPECT_EQ("", client->getItemMetadata(last));
    EXPECT_EQ(half.size(), client->getItemMetadata("bp:big2").size());
    removeObserver(&seen);
    for (const char* store : {"detached inventories", "item metadata"}) {
        SCOPED_TRACE(store);
        // One line for each store, however much it drops. The metadata store went over its bound
        // several times, by entries and by bytes, and still may log this only once, so a server
        // can't flood the log.
        EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(), [&](const std::string& l) {
                      return l.find(store) != std::string::npos && l.find("the oldest go") != std::string::npos;
                  }));
    }
}

// Craft definitions fill the controller's store; a guide list hands the controller its
// steps field by field, and only a non-empty one shows the main HUD alone.
TEST_F(WorldState, CraftDefinitionsAndGuideStepsGoToTheController)
{
    makeClient();
    proto::PROTO_TOCLIENT_CRAFTITEMDEF crafts;
    // A definition outside any group, beside one inside group 4. The store must take both, which
    // is why two are expected in all.
    crafts.add_cdefs()->set_id(3);
    proto::PROTO_CRAFT_GROUP* group = crafts.add_craft_group_list();
    group->set_group(4);
    group->set_name("Anvil");
    group->add_cdefs()->set_id(40);
    deliver(59, crafts);
    ASSERT_EQ(2u, host.craftdefs.getAllCraft().size());
    EXPECT_EQ(40, host.craftdefs.get(4).at(0)->id);
    EXPECT_EQ("Anvil", host.craftdefs.getGroupName(4));

    proto::PROTO_TOCLIENT_LEAD_LIST guide;
    proto::PROTO_LEAD_INFO* step = guide.add_leadlist();
    // Each text gets a value of its own, so that two fields exchanged in the handler can't pass
    // unnoticed.
    step->set_leadid(3);
    step->set_phase(2);
    step->set_uiname("bag");
    step->set_con_name("btn_close");
    step->set_titlename("Bag");
    step->set_showlabel("Close the bag");
    step->set_showbtnlabel("OK");
    step->set_effect("fx_arrow");
    step->set_timeout(13);
    step->set_image_left("left.png");
    step->set_image_right("right.png");
    // A second step with only its id shows that unset fields are accepted and that the steps keep
    // their order.
    guide.add_leadlist()->set_leadid(4);
    host.calls.clear();
    deliver(112, guide);
    EXPECT_EQ((std::vector<std::string>{"setLeadList(2)", "onlyShowMainUI"}), host.calls);
    ASSERT_EQ(2u, host.leadRows.size());
    const LeadStruct& row = host.leadRows[0];
    EXPECT_EQ(3, row.leadId);
    // The names differ between the two sides: the packet's phase arrives as section.
    EXPECT_EQ(2, row.section);
    EXPECT_EQ((std::vector<std::string>{"bag", "btn_close", "Bag", "Close the bag", "OK", "fx_arrow", "left.png",
                                        "right.png"}),
              (std::vector<std::string>{row.uiName, row.conName, row.titleName, row.showLabel, row.showBtnLabel,
                                        row.effect, row.imageLeft, row.imageRight}));
    EXPECT_EQ(13, row.timeout);
    EXPECT_EQ(4, host.leadRows[1].leadId);

    host.calls.clear();
    // An empty list is still passed on, so the controller can forget its old steps, but the HUD is
    // left as it is.
    deliver(112, proto::PROTO_TOCLIENT_LEAD_LIST());
    EXPECT_EQ(std::vector<std::string>{"setLeadList(0)"}, host.calls);
}

// Each request for a media mesh gets an instance of its own, outside the mesh cache.
TEST_F(WorldState, EachMediaMeshRequestGetsAnInstanceOfItsOwnOutsideTheCache)
{
    makeClient();
    // The model is built and written in memory, so loadMedia() gets real file bytes under a name
    // without needing a file on disk.
    irr::scene::SMS3DModel model;
    model.addBox(0, {0, 0, 0}, {1, 1, 1}, -1);
    std::vector<irr::u8> bytes;
    ASSERT_TRUE(irr::scene::writeMS3D(model, bytes));
    ASSERT_TRUE(client->loadMedia(std::string(bytes.begin(), bytes.end()), "box.ms3d", "hash"));
    irr::scene::IAnimatedMesh* first = client->getMesh("box.ms3d");
    ASSERT_NE(nullptr, first);
    irr::scene::IAnimatedMesh* second = client->getMesh("box.ms3d");
    ASSERT_NE(nullptr, second);
    // Two objects showing one model colour and animate apart.
    EXPECT_NE(first, second);
    // The single reference belongs to the caller: nothing else holds the mesh, and each one must
    // be dropped by whoever asked for it, as is done below.
    EXPECT_EQ(1, first->getReferenceCount());
    EXPECT_EQ(1, second->getReferenceCount());
    EXPECT_EQ(nullptr, client->getMesh("missing.ms3d"));
    first->drop();
    second->drop();
    // Had a request gone through the scene manager's cache, the mesh would still be listed there
    // after both drops.
    EXPECT_EQ(0u, device->getSceneManager()->getMeshCache()->getMeshCount());
}

TEST_F(WorldState, AfterTheClientIsGoneNoFrameReachesIt)
{
    makeClient();
    EXPECT_EQ(client.get(), Client::s_instance);
    // Received frames reach the client through this one observer. It must be gone once the client
    // is, or the next frame would call into a destroyed object.
    EXPECT_EQ(1u, VxNotificationCenter::getInstance()->observerCount("net.receiverdata"));
    client.reset();
    EXPECT_EQ(nullptr, Client::s_instance);
    EXPECT_EQ(0u, VxNotificationCenter::getInstance()->observerCount("net.receiverdata"));
    // The client also serves as a process-wide source of media names; its end has to clear that
    // pointer too.
    EXPECT_EQ(nullptr, VxFileUtils::getMediaNameSource());
}

TEST_F(WorldState, ShortFramesAreDropped)
{
    makeClient();
    // Empty, four bytes and five bytes, all zero, and after them no frame at all. Each must return
    // without reading past its end and leave the client in state 0.
    for (size_t size : {0u, 4u, 5u}) {
        const std::string bytes(size, '\0');
        NetFrame frame(bytes);
        client->ProcessDataEx(&frame);
    }
    client->ProcessDataEx(nullptr);
    EXPECT_EQ(0, client->getState());
}
