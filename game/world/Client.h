#pragma once
// Client: the world client of one connection to a game server.
//
// The game controller makes it when it joins a world, steps it once per frame and deletes
// it when the world is left; screens and the engine's classes reach the one instance
// through Client::s_instance. Received frames arrive as "net.receiverdata" and go through
// the server-to-client table of the packet registry to the handlers that the constructor
// registers (143 listeners, two for MOVE_PLAYER); every request leaves through Send,
// which hands the packet's payload to the process-wide ClientNet.
//
// Connection states: 0 created; 1 INIT_LEGACY sent (once, by the first step at which the
// 0.1 s init timer has run out); 2 the server accepted the init (AUTH_ACCEPT or
// INIT_LEGACY) and definitions and media arrive; 3 afterContentReceived has run and
// CLIENT_READY has gone out. The world part of the step waits for the first PLAYERINFO.
//
// Leaving the world deletes the Client, so nothing that runs inside packet processing or
// the step leaves at once: a refusal (ACCESS_DENIED, or a server whose block format is too
// new) closes the socket and asks the controller, through ClientHost::runNextFrame, to
// leave at the start of the next frame.
//
// Threads: everything runs on the GL thread except the mesh and minimap workers. The mesh
// worker reads blocks through the references its queue takes and reads the crack under
// m_crackMutex; the minimap worker only takes requests. getMesh looks media up under
// m_meshDataMutex. The destructor stops and joins both workers before it frees anything.
#include <atomic>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "BoundedStore.h"
#include "social/store/ChatStruct.h"
#include "ClientEvent.h"
#include "ClientMap.h"
#include "IGameDef.h"
#include "IObjectClient.h"
#include "MapBlockMesh.h"
#include "InventoryManager.h"
#include "MapNode.h"
#include "PeerHandler.h"
#include "PointedThing.h"
#include "ProtoCommands.h"
#include "app/core/VxFileUtils.h"
#include "world/VxWorldNotes.h"
#include "irr_v3d.h"

#include <line3d.h>

class ClientHost;
struct ItemDefinition;
class ClientActiveObject;
class ClientEnvironment;
class ClientMap;
class ClientMediaDownloader;
class Database;
class IWritableItemDefManager;
class IWritableNodeDefManager;
class IWritableShaderSource;
class IWritableTextureSource;
class CItemDefManager;
class LocalPlayer;
class MapBlock;
class MeshUpdateThread;
class ItemVisualsMaker;
class MiniMapUpdateThread;
class NetworkPacket;
class ParticleManager;
struct MapDrawControl;
struct PlayerControl;
namespace irr {
class IrrlichtDevice;
}
namespace google {
namespace protobuf {
class Message;
}
} // namespace google

class Client : public con::PeerHandler,
               public InventoryManager,
               public IGameDef,
               public VxMediaNameSource,
               public IMapDrawHost,
               public INodeEffects,
               public IObjectClient {
public:
    static Client* s_instance;
    // The definition of an item in the store of the running client (s_instance); null without
    // one or for an empty name.
    static const ItemDefinition* itemDefinition(const std::string& name);

    // The connection states, in the order the client goes through them (see above);
    // m_state and getState hold them as plain ints.
    enum ConnectionState {
        STATE_CREATED = 0,      // made; INIT_LEGACY not sent yet
        STATE_INIT_SENT = 1,    // INIT_LEGACY sent
        STATE_ACCEPTED = 2,     // the server accepted the init; content arrives
        STATE_READY = 3,        // content complete, CLIENT_READY sent; interactions go out
    };

    // The listener a command's handler is registered as: a call of one handler on one
    // client. The packet registry keeps it as the listener function itself, so which
    // handler serves which command can be read back from the registry.
    struct CommandListener {
        Client* client;
        int command;
        void (Client::*handler)(NetworkPacket*);
        void operator()(google::protobuf::Message* message) const;
    };

    // The account's login id is the player's name and its login token the password; the
    // stores, sources and services belong to the caller. The host is the game controller.
    Client(irr::IrrlichtDevice* device, const char* playername, std::string password, MapDrawControl& control,
           IWritableTextureSource* tsrc, IWritableShaderSource* shsrc, CItemDefManager* itemdef,
           IWritableNodeDefManager* nodedef, ISoundManager* sound, MtEventManager* event, bool ipv6,
           ClientHost* host);
    ~Client() override;
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // ---- Connection ----
    // Prepares the local map-block cache for the server; the TCP connection is the caller's.
    void connect(const std::string& address, bool is_local_server);
    void step(float dtime);
    void afterContentReceived(irr::IrrlichtDevice* device);
    void Send(NetworkPacket* pkt);
    // The receiver of "net.receiverdata": one whole frame, length field included.
    void ProcessDataEx(void* data);
    void Stop();

    int getState() const { return m_state; }
    u8 getServerSerVersion() const { return m_server_ser_ver; }
    u64 getMapSeed() const { return m_map_seed; }
    float getRecommendedSendInterval() const { return m_recommended_send_interval; }
    bool itemdefReceived() const { return m_itemdef_received; }
    bool nodedefReceived() const { return m_nodedef_received; }
    bool playerInfoReceived() const { return m_playerinfo_received; }
    bool contentReady() const { return m_content_ready; }
    // Null once every announced medium has arrived.
    ClientMediaDownloader* getMediaDownloader() const { return m_media_downloader.get(); }
    // True once a refusal has closed the connection and the leave waits for the next frame.
    bool isLeaving() const { return m_leaving; }
    ClientHost* getHost() const { return m_host; }

    // ---- con::PeerHandler ----
    void peerAdded(con::Peer* peer) override;
    void deletingPeer(con::Peer* peer, bool timeout) override;

    // ---- InventoryManager ----
    Inventory* getInventory(const InventoryLocation& loc) override;
    void inventoryAction(InventoryAction* action) override;

    // ---- IGameDef ----
    IItemDefManager* getItemDefManager() override;
    INodeDefManager* getNodeDefManager() override;
    ICraftDefManager* getCraftDefManager() override { return nullptr; }
    ITextureSource* getTextureSource() override;
    IShaderSource* getShaderSource() override;
    u16 allocateUnknownNodeId(const std::string& name) override;
    ISoundManager* getSoundManager() override { return m_sound; }
    MtEventManager* getEventManager() override { return m_event; }
    // A new instance of the media model of that name (Milkshape 3D, read by the checked
    // reader); null when there is none, or when it does not read or is of another format
    // (logged once per model).
    irr::scene::IAnimatedMesh* getMesh(const std::string& filename) override;
    irr::scene::IMesh* getNodeMesh(const std::string& filename) override;
    irr::scene::ISceneManager* getSceneManager() override;
    bool checkLocalPrivilege(const std::string& priv) override;
    ParticleManager* getParticleManager() override { return m_particle_manager.get(); }

    // ---- IMapDrawHost: the map drawing's requests and the controller's switches ----
    u32 getDayNightRatio() override;
    bool getMapRenderOnOff() override;
    bool getShowLightSceneOnOff() override;
    bool getCloudsRenderOnOff() override;
    bool getSkyRenderOnOff() override;

    // ---- INodeEffects: node effects through the particle manager ----
    int startNodeEffect(const std::string& kind, const std::string& file, v3s16 nodePos) override;
    void stopNodeEffect(int id) override;

    // ---- VxMediaNameSource ----
    bool hasMediaNames() const override;
    std::string getHashFileName(const std::string& name) const override;

    // ---- Events, progress and queries ----
    ClientEvent getClientEvent();
    bool getChatMessage(ChatStruct& out);
    // What the client keeps for the server at most: chat lines waiting for the chat window,
    // detached inventories, item metadata texts and their bytes.
    // The longest position send interval (seconds): a server asking for longer still hears
    // from the player this often (the send timer wraps at 10 s, past which none would go out).
    static constexpr float kMaxSendInterval = 5.0f;
    // Chat lines waiting for the chat window, per channel they are filed under (a message-box
    // tip with the system lines, a publish line with the world's): the window keeps no more.
    static constexpr size_t kMaxQueuedChatLines = 60;
    static int chatFiledChannel(int channel);
    static constexpr size_t kMaxDetachedInventories = 64;
    static constexpr size_t kMaxItemMetadata = 64;
    static constexpr size_t kMaxItemMetadataBytes = 16u << 20;
    // Queues a system line for the chat window and announces it as a chat message.
    void addLocalChatMsg(std::string& text);
    void notifyLoadingProgress(int step, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void notifyMediaLoadingProgress(int percent, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void showMediaload();
    bool isMediaProgressShown() const { return m_media_progress_shown; }
    int getLoadingPercent() const { return m_loading_percent; }
    u16 getHP();
    float getAnimationTime() override { return m_animation_time; }
    int getCrackLevel() override;
    v3s16 getCrackPos() const;
    // Level and position together, under the crack lock.
    std::pair<int, v3s16> getCrack() const;
    // Moves the digging crack; the nodes it leaves and reaches get their meshes rebuilt.
    void setCrack(int level, v3s16 pos);
    void setHighlighted(v3s16 pos, bool show);
    v3s16 getHighlighted() const { return m_highlighted_pos; }

    // ---- Actions, mounts and world queries (from the kept movement, team and task list) ----
    // Each gives an empty name, loop true, speed 30, half false and 0 ids before the
    // movement message and when nothing matches.
    std::string getActionName(unsigned int actid, std::string& action, bool& loop, unsigned int& speed, bool& half,
                              std::string& endname) override;
    // By key: the player's model and sex, then any model of the player's sex, then anyone's.
    std::string getActionName(std::string action, unsigned int& actid, bool& loop, unsigned int& speed, bool& half,
                              std::string& endname) override;
    // The mount compared is the second seat's when seat is not 0, else the first's.
    std::string getRidingActionName(unsigned int actid, unsigned int mountid, unsigned char seat, std::string& action,
                                    bool& loop, unsigned int& speed, std::string& mountaction) override;
    std::string getRidingActionName(std::string action, unsigned int mountid, unsigned char seat, unsigned int& actid,
                                    bool& loop, unsigned int& speed, std::string& mountaction) override;
    // The first mount of that id with a bone at bone_index; false (outputs untouched) else.
    bool getMountInfo(int id, unsigned char bone_index, std::string& filename, std::string& texture, std::string& bone,
                      float& scale) override;
    bool isCAOTeammate(int object_id) override;
    // The first tracked task whose position reads as three numbers, in world units.
    bool getQuestArrowTargetPos(v3f& pos) override;
    // What the world's objects ask of the game controller.
    IObjectClient* getObjectClient() override { return this; }
    bool getModelsOnOff() override;
    void postObjectMessage(const std::string& text) override;
    void postFishingStop() override;
    void showSelectObjInfo() override;
    std::string getStrData(const std::string& key) override;
    void playSound(const std::string& name, bool loop, float gain) override;
    // The nearest object within max_d whose selection box the line hits, leaving out
    // invisible ones (unless the player holds "trueeye") and the local player; or null.
    ClientActiveObject* getSelectedActiveObject(float max_d, v3f from_pos, irr::core::line3d<float> shootline);
    bool getLocalInventoryUpdated();
    void getLocalInventory(Inventory& dst);
    LocalPlayer* getPlayer(const InventoryLocation& loc);
    void setPlayerControl(PlayerControl& control);
    std::string getItemMetadata(const std::string& itemname) const;
    const std::map<int, std::string>& getCategoryNames() const { return m_category_names; }
    const std::set<int>& getKnownRecipes() const { return m_known_recipes; }
    const std::set<std::string>& getPrivilegeList() const { return m_privileges; }
    int getBlockCacheTag() const { return m_block_cache_tag; }
    bool isServerChangePending() const { return m_server_change_pending; }
    Inventory* getDetachedInventory(const std::string& name) const;
    const Inventory* getInventoryFromServer() const { return m_inventory_from_server.get(); }

    // ---- World ----
    ClientEnvironment& getEnv() { return *m_env; }
    LocalPlayer* getLocalPlayer();
    ClientMap& getClientMap();
    // The local map-block cache ("map.sqlite" under "worlds/mapcache" in the user folder),
    // null while it is off. Its writes and commits run on the cache's writer thread
    // (QueuedDatabase), so the GL thread never waits for the disk; reads see the writes
    // still queued. A cache that fails (damaged, read-only, held by another connection) is
    // reported and closed; the world goes on without it, every block then coming in full.
    // A failed write is reported by the cache's next use (a block or the periodic commit).
    Database* getLocalMapDatabase() const { return m_localdb.get(); }
    void initLocalMapSaving(const std::string& address, bool is_local_server);
    void clearMapCache();
    // Puts an opened store in the cache's place (one opened elsewhere, read-only for
    // instance) and begins its save transaction; null turns the cache off.
    void useLocalMapDatabase(std::unique_ptr<Database> db);
    void addNode(v3s16 p, const MapNode& n, bool remove_metadata = true);
    void removeNode(v3s16 p);
    MeshUpdateThread& getMeshUpdateThread() { return *m_mesh_update_thread; }
    MiniMapUpdateThread& getMiniMapThread() { return *m_minimap_thread; }
    // While false the minimap worker skips its updates (the settings' minimap switch).
    void setMinimapEnabled(bool on) { m_minimap_enabled = on; }
    bool isMinimapEnabled() const { return m_minimap_enabled.load(); }
    void addUpdateMeshTask(v3s16 blockpos, bool ack_to_server = false, bool urgent = false);
    void addUpdateMeshTaskWithEdge(v3s16 blockpos, bool ack_to_server = false, bool urgent = false) override;
    // The node's block, and the block below on each axis where the node is on the lowest layer.
    void addUpdateMeshTaskForNode(v3s16 nodepos, bool ack_to_server = false, bool urgent = false);
    void addBlockForUpdateMesh(v3s16 blockpos) override;
    void addBlockForDeleteMesh(v3s16 blockpos);
    const std::list<v3s16>& getBuildList() const { return m_build_list; }
    const std::list<v3s16>& getReleaseList() const { return m_release_list; }
    // The server sound maps (server id -> client id, client id -> server id, client id -> object).
    // An entry goes when its sound is stopped by the server or is found ended by the step.
    std::map<s32, int> m_sounds_server_to_client;
    std::map<int, s32> m_sounds_client_to_server;
    std::map<int, u16> m_sounds_to_objects;

    // ---- Session and definitions (ClientSession.cpp) ----
    void handleCommand_Hello(NetworkPacket* pkt);
    void handleCommand_AuthAccept(NetworkPacket* pkt);
    void handleCommand_InitLegacy(NetworkPacket* pkt);
    void handleCommand_AccessDenied(NetworkPacket* pkt);
    void handleCommand_InitNoRole(NetworkPacket* pkt);
    void handleCommand_CreateRoleResult(NetworkPacket* pkt);
    void handleCommand_PlayerInfo(NetworkPacket* pkt);
    void handleCommand_ToolDef(NetworkPacket* pkt);
    void handleCommand_CraftItemDef(NetworkPacket* pkt);
    void handleCommand_NodeDef(NetworkPacket* pkt);
    void handleCommand_ItemDef(NetworkPacket* pkt);
    void handleCommand_Privileges(NetworkPacket* pkt);
    void handleCommand_Movement(NetworkPacket* pkt);
    void handleCommand_ChangeServer(NetworkPacket* pkt);
    void sendLegacyInit(const char* playerName, const char* playerPassword);
    void sendCreateRoleInfo(int modelid, const char* name);
    void sendReady();
    void sendLogout();

    // ---- Media (ClientMedia.cpp) ----
    void handleCommand_AnnounceMedia(NetworkPacket* pkt);
    void handleCommand_Media(NetworkPacket* pkt);
    void request_media(const std::vector<std::string>& file_requests);
    void received_media();
    bool loadMedia(const std::string& data, const std::string& filename, const std::string& hashname);
    void addHashFile(const std::string& name, const std::string& hashname);
    // The media name table's key of a name: the SHA-1 (hexadecimal) of its lower-cased
    // base name, as the resource lookup's records hash it.
    static std::string mediaTableKey(const std::string& name);
    void saveResHashIndexTableFile();
    bool hasMeshData(const std::string& filename) const;

    // ---- World state: map blocks, nodes, the block cache, time and light (ClientWorldState.cpp) ----
    void handleCommand_BlockData(NetworkPacket* pkt);
    void handleCommand_AddNode(NetworkPacket* pkt);
    void handleCommand_RemoveNode(NetworkPacket* pkt);
    void handleCommand_NodeMask(NetworkPacket* pkt);
    void handleCommand_POSMetadata(NetworkPacket* pkt);
    void handleCommand_TimeOfDay(NetworkPacket* pkt);
    void handleCommand_OverrideDayNightRatio(NetworkPacket* pkt);
    void sendGotBlocks(v3s16 block);
    void sendDeletedBlocks(std::vector<v3s16>& blocks);
    void sendPos_Metadata(v3s16 pos);

    // ---- The local player (ClientPlayer.cpp) ----
    void handleCommand_MovePlayer(NetworkPacket* pkt);
    void handleCommand_Move_Play(NetworkPacket* pkt);
    void handleCommand_DeathScreen(NetworkPacket* pkt);
    void handleCommand_HP(NetworkPacket* pkt);
    void handleCommand_Breath(NetworkPacket* pkt);
    void handleCommand_PlayerUpdate(NetworkPacket* pkt);
    void handleCommand_LocalPlayerAnimations(NetworkPacket* pkt);
    void handleCommand_EyeOffset(NetworkPacket* pkt);
    void sendMoveisOk();
    void sendRespawn(int ready);
    void sendDamageType(int damage, const unsigned char& type, int param);
    void sendBreath(unsigned short breath);
    void sendPlayerPos();
    void sendChangeAction(int actid, const char* name, int actid2, int speed, int speed2) override;
    void interact(u8 action, const PointedThing& pointed, int usetime = 0);

    // ---- Objects (ClientObjects.cpp) ----
    void handleCommand_ActiveObjectRemoveAdd(NetworkPacket* pkt);
    void handleCommand_ActiveObjectMessages(NetworkPacket* pkt);

    // ---- Sounds, particles, node effects, the HUD and the sky (ClientEffects.cpp) ----
    void handleCommand_PlaySound(NetworkPacket* pkt);
    void handleCommand_StopSound(NetworkPacket* pkt);
    void handleCommand_SpawnParticle(NetworkPacket* pkt);
    void handleCommand_AddParticleSpawner(NetworkPacket* pkt);
    void handleCommand_DeleteParticleSpawner(NetworkPacket* pkt);
    void handleCommand_DeleteParticleSpawnerWithoutId(NetworkPacket* pkt);
    void handleCommand_AddEffectToPos(NetworkPacket* pkt);
    void handleCommand_HudAdd(NetworkPacket* pkt);
    void handleCommand_HudRemove(NetworkPacket* pkt);
    void handleCommand_HudChange(NetworkPacket* pkt);
    void handleCommand_HudSetFlags(NetworkPacket* pkt);
    void handleCommand_HudSetParam(NetworkPacket* pkt);
    void handleCommand_HudSetSky(NetworkPacket* pkt);
    void sendRemovedSounds(std::vector<int>& soundList);

    // ---- Inventories, forms, the hotbar and crafting (ClientInventory.cpp) ----
    void handleCommand_Inventory(NetworkPacket* pkt);
    void handleCommand_InventoryUpdate(NetworkPacket* pkt);
    void handleCommand_DetachedInventory(NetworkPacket* pkt);
    void handleCommand_InventoryFormSpec(NetworkPacket* pkt);
    void handleCommand_ShowFormSpec(NetworkPacket* pkt);
    void handleCommand_PlayerItem(NetworkPacket* pkt);
    void handleCommand_ShortItem(NetworkPacket* pkt);
    void handleCommand_Craft(NetworkPacket* pkt);
    void handleCommand_OpenCraftGroup(NetworkPacket* pkt);
    void handleCommand_Craft_History(NetworkPacket* pkt);
    void handleCommand_Item_Book(NetworkPacket* pkt);
    void handleCommand_Item_Book_Update(NetworkPacket* pkt);
    void handleCommand_Magic_Open(NetworkPacket* pkt);
    void handleCommand_Magic_Craft(NetworkPacket* pkt);
    void handleCommand_FastBuild(NetworkPacket* pkt);
    InventoryList* getBaglist();
    void sendInventoryAction(InventoryAction* action);
    void sendNodemetaFields(v3s16 p, const std::string& formname, const std::map<std::string, std::string>& fields);
    void sendInventoryFields(const std::string& formname, const std::map<std::string, std::string>& fields);
    void selectPlayerItem(int slot);
    void sendPlayerItem(int item);
    bool sendShortItemInfo(int idx, const char* itemname, int location, bool silent);
    void sendCraftOutPut(int id, unsigned count);
    void sendMagicCraft(std::vector<int>& items, int magictype);
    int getPlayerItem() const { return m_playeritem; }
    // Hands the form bridge (ui/VxUIServerForm.h) the senders and node metadata of the one
    // world client, or takes them back.
    static void installFormBridge(bool install);
    int getSelectedBagSlot() const { return m_selected_bag_slot; }
    // The bag's choice of a slot; the item popups' details stack becomes that slot's stack.
    void setSelectedBagSlot(int slot);

    // ---- Items (ClientItems.cpp) ----
    void handleCommand_ItemMetadata(NetworkPacket* pkt);
    void handleCommand_FixTool(NetworkPacket* pkt);
    void handleCommand_BagOpen(NetworkPacket* pkt);
    void handleCommand_Equmentup_Info(NetworkPacket* pkt);
    void handleCommand_Equmentup_Result(NetworkPacket* pkt);
    void handleCommand_ItemAddmagic(NetworkPacket* pkt);
    void handleCommand_Item_Addpower(NetworkPacket* pkt);
    void handleCommand_Player_Drop(NetworkPacket* pkt);
    void handleCommand_Recycle_List(NetworkPacket* pkt);
    void handleCommand_Recycle_Recover(NetworkPacket* pkt);
    void sendRequestItemMetadata(std::string name);
    void sendItemSplit(int itemidx, int num);
    void sendFixTool(int itemidx, bool startfix);
    void sendBagOpen(int itemidx, bool startopen);
    void sendEqumentupInfo(int idx);
    void sendEqumentupUp(int idx, bool test);
    void sendEqumentupCD(int idx);
    void sendItemAddmagic(int itemidx, int gemidx, int magicidx);
    void sendItemAddpower(irr::core::vector3d<int> target);
    void sendRecycleList();
    void sendRecycleRecover(int pos, bool test);

    // ---- Shop and market (ClientShop.cpp) ----
    // The market listing chosen last (its `auctionid`, -1 for none): the screens over a listing
    // (the blueprint view, the item popups) read it instead of being handed it.
    int m_curAuctionId = -1;
    void handleCommand_ShopInfo(NetworkPacket* pkt);
    void handleCommand_ShopBuy(NetworkPacket* pkt);
    void handleCommand_Shop_Itemlimit(NetworkPacket* pkt);
    void handleCommand_SaleReceive(NetworkPacket* pkt);
    void handleCommand_ItemPrice(NetworkPacket* pkt);
    void handleCommand_Auction_List(NetworkPacket* pkt);
    void handleCommand_Auction_Sell(NetworkPacket* pkt);
    void handleCommand_Auction_Item_Metadata(NetworkPacket* pkt);
    void sendShopInfo(int buyid);
    void sendSaleReq(int idx, int num);
    void sendItemPrice(std::vector<std::string> names);
    void sendRequestAuctionList();
    void sendRequestAuctionBuy(int auctionid);
    void sendRequestAuctionSell(int itemid, int price, int category, int currency, int num);
    void sendRequestAuctionItemMetadata(int auctionid);
    void sendRequestAuctionDEL(int auctionid);
    // The stack the item details show: the last market listing's or bag slot's the player
    // looked at.
    ItemStack m_detailsItem;

    // ---- Chat (ClientChat.cpp) ----
    void handleCommand_ChatMessage(NetworkPacket* pkt);
    void handleCommand_ObjSay(NetworkPacket* pkt);
    // False when the text was refused (a forbidden word, with its toast) and nothing went out.
    bool sendChatMessage(const std::string& msg, int channel, const std::string& toplayer);

    // ---- Friends, homes and comments, titles, team, partner, rankings, gifts (ClientSocial.cpp) ----
    void handleCommand_Friend(NetworkPacket* pkt);
    void handleCommand_FriendUpdate(NetworkPacket* pkt);
    void handleCommand_NearPlayer(NetworkPacket* pkt);
    void handleCommand_Home(NetworkPacket* pkt);
    void handleCommand_Home_LOG(NetworkPacket* pkt);
    void handleCommand_CommentsList(NetworkPacket* pkt);
    void handleCommand_CommentsUpdate(NetworkPacket* pkt);
    void handleCommand_TitleAll(NetworkPacket* pkt);
    void handleCommand_TitleMy(NetworkPacket* pkt);
    void handleCommand_Team_Info(NetworkPacket* pkt);
    void handleCommand_Team_Pos(NetworkPacket* pkt);
    void handleCommand_Confirm_Msg(NetworkPacket* pkt);
    void handleCommand_LoveInfo(NetworkPacket* pkt);
    void handleCommand_LovePos(NetworkPacket* pkt);
    void handleCommand_rank_list(NetworkPacket* pkt);
    void handleCommand_Ranklist_Upadate(NetworkPacket* pkt);
    void handleCommand_Ranklist_Award_Get(NetworkPacket* pkt);
    void handleCommand_Gift_ToPlayer(NetworkPacket* pkt);
    void handleCommand_Invite_Info(NetworkPacket* pkt);
    void sendNearFriend(int v);
    void sendAddFriend(const char* name);
    void sendDelFriend(int id);
    void sendHomeLog();
    // False when the text was refused (a forbidden character: the toast "entervalue_error").
    bool sendAddComments(int reserved, std::string& text);
    void sendComments_Good(int reserved);
    void sendComments_Del(int reserved, const char* delmsg, bool clearall);
    void sendUseTitle(int titleid);
    void sendTeam_Op(unsigned char op, int targetid);
    void sendConfirm_Msg(bool result, int param1, int param2);
    void sendRankAwardGet(int ranktype);
    void send_Gift_Player(int toplayer, int itemidx, std::string msg);
    void sendQHShareRes(const char* platform);
    void sendInviteInfo(bool req, std::string& code);

    // ---- Mail (ClientMail.cpp) ----
    void handleCommand_EmailInfo(NetworkPacket* pkt);
    static void sendOpenedEmailPanel(void* client);
    void sendReadedEmailId(int id);
    void sendGetEmailAttachReq(const std::vector<int>& ids);
    void sendDelEmailReq(const std::vector<int>& ids);

    // ---- Family (ClientFamily.cpp) ----
    void handleCommand_FamilyInfo(NetworkPacket* pkt);
    void handleCommand_FamilyMy(NetworkPacket* pkt);
    void handleCommand_Family(NetworkPacket* pkt);
    void handleCommand_FamilyList(NetworkPacket* pkt);
    void handleCommand_FamilyReq(NetworkPacket* pkt);
    void handleCommand_FamilyRequestList(NetworkPacket* pkt);
    void handleCommand_FamilyMember(NetworkPacket* pkt);
    void handleCommand_FamilyMemberUpdate(NetworkPacket* pkt);
    void handleCommand_FamilyNewsList(NetworkPacket* pkt);
    void handleCommand_FamilyNewsAdd(NetworkPacket* pkt);
    void handleCommand_Family_Inventory(NetworkPacket* pkt);
    void handleCommand_Family_InventoryUpdate(NetworkPacket* pkt);
    void sendReqFamilyList();
    void sendFamilyCreate(const std::string& name);
    void sendVisitFamily(int familyid);
    void sendJoinFamily(int fid, bool cancel);
    void sendFramilyResp(int pid, int result);
    void sendExitFamily();
    void sendFarmilyMemberOp(int pid, int newright, bool kick);
    void sendFramilyAction(const std::string& intro, const std::string& msg, bool update_arealv);
    void sendOpenFamilyFnventory();
    void sendCloseFamilyFnventory();
    void sendGetFamilyInventory(int itemid, int num, int coin, int gold);
    void sendSaveFamilyInventory(const int& reserved, const int& needexp, int coin, int gold);

    // ---- Tasks, achievements, activities, treasures, daily gift, guide, NPC dialogs (ClientTasks.cpp) ----
    void handleCommand_TaskListInfo(NetworkPacket* pkt);
    void handleCommand_taskProcessUpdate(NetworkPacket* pkt);
    void handleCommand_taskProcessAction(NetworkPacket* pkt);
    void handleCommand_AchievementListInfo(NetworkPacket* pkt);
    void handleCommand_AchievementProcessUpdate(NetworkPacket* pkt);
    void handleCommand_AchievementProcessAction(NetworkPacket* pkt);
    void handleCommand_Activitylist(NetworkPacket* pkt);
    void handleCommand_TreasureList(NetworkPacket* pkt);
    void handleCommand_Treasuredata(NetworkPacket* pkt);
    void handleCommand_TreasureAdd(NetworkPacket* pkt);
    void handleCommand_Giftlist(NetworkPacket* pkt);
    void handleCommand_RobGift(NetworkPacket* pkt);
    void handleCommand_Lead(NetworkPacket* pkt);
    void handleCommand_NpcLog(NetworkPacket* pkt);
    void sendTaskInfo(int accept, int get, int skip, int teleport, int publish);
    void sendAchievementInfo(int achid);
    void sendGoToActivity(int activityid);
    void sendTreasureUnlock(int idx);
    void sendTreasureOpen(int idx);
    static void sendGetLoginRewardReq(void* client);
    void sendgetrobgift(int robgiftid);
    void sendLeadFinish(int leadid);
    void sendNpcLog(int dialogidx, int mytalkidx);

    // ---- Travel (ClientTravel.cpp) ----
    void handleCommand_AreaTransfer(NetworkPacket* pkt);
    void handleCommand_GobackHome(NetworkPacket* pkt);
    void handleCommand_GobackHome_Info(NetworkPacket* pkt);
    void handleCommand_Region(NetworkPacket* pkt);
    void handleCommand_Fram(NetworkPacket* pkt);
    void handleProgressUI(NetworkPacket* pkt);
    void sendAreaTransfer(int siteid, int ready);
    void sendvisitFriend(int friendid, int ready);
    void sendvisitFarm(int friendid, int farmidx, int ready);

    // ---- Skills, professions, buffs and actions (ClientSkills.cpp) ----
    void handleCommand_Skill_List(NetworkPacket* pkt);
    void handleCommand_Skill_CD(NetworkPacket* pkt);
    void handleCommand_Skill(NetworkPacket* pkt);
    void handleCommand_Select_Profess(NetworkPacket* pkt);
    void handleCommand_Buff(NetworkPacket* pkt);
    void handleCommand_PlayerBuff(NetworkPacket* pkt);
    void handleCommand_ActionList(NetworkPacket* pkt);
    void sendSkillLearn(const std::map<int, int>& levels);
    void sendUseSkill(int skillid, int targetid, v3f targetpos, int caoid);
    void sendSelectProfess(int profess);
    void sendCancelBuffId(int buffid);
    void sendActionList(int reserved);

    // ---- Server notices, app posts and feedback (ClientNotices.cpp) ----
    void handleCommand_PostNotification(NetworkPacket* pkt);
    void handleCommand_App_post(NetworkPacket* pkt);
    void handleCommand_Save_File(NetworkPacket* pkt);
    void sendApp_Post(bool keep, int postid);
    void sendFeedBack(int type, const char* msg, const char* playername, const char* contact);

private:
    void registerListeners();
    // Sends one client-to-server message under the command id of its class.
    template <class M>
    void sendMessage(M& message)
    {
        sendCommand(proto::toServerCommand<M>(), message);
    }
    void sendCommand(int command, google::protobuf::Message& message);
    // Shape of most handlers: a copy of the message goes to the saved-packet cache.
    void keepForScreens(NetworkPacket* pkt);
    // Closes the connection and leaves the world at the start of the next frame, showing
    // `reason`. Only the first refusal of a client counts.
    void denyAccess(const std::string& reason);
    // Applies a serialized block at a block position (BLOCKDATA step 5).
    void applyBlockData(v3s16 p, const std::string& data);
    // Common part of INVENTORY and INVENTORY_UPDATE.
    void takeInventory(const google::protobuf::Message& inventoryMessage);
    bool acceptSerializationVersion(int deployed, const char* command);
    // Takes the server's position send interval: one that is not a positive number is logged
    // and the interval kept; one above kMaxSendInterval is cut to it.
    void acceptSendInterval(float interval, const char* command);
    // The frame's steps, in the order step runs them (each in its feature's file): the
    // clocks and switches; before the init has gone out, the init alone; the media; then,
    // once the player's record has come, unloading blocks, the player and the environment,
    // the position report, the mesh worker's results, the inventory's fall-back, sounds, the
    // block cache's commit and the map drawing's build and release lists.
    void stepClocks(float dtime);
    void stepInit(float dtime);
    void stepMedia();
    void stepMapUnload(float dtime);
    void stepPlayer(float dtime);
    void stepPositionReport(float dtime);
    void stepMeshResults();
    void stepInventoryRevert(float dtime);
    void stepSounds(float dtime);
    void stepMapCache(float dtime);
    void stepBuildList();
    void stepReleaseList();

    // The engine's parts this client was handed, and the host.
    irr::IrrlichtDevice* m_device;
    IWritableTextureSource* m_tsrc;
    IWritableShaderSource* m_shsrc;
    CItemDefManager* m_itemdef;
    IWritableNodeDefManager* m_nodedef;
    ISoundManager* m_sound;
    MtEventManager* m_event;
    ClientHost* m_host;

    // What the client owns. The owners below (these, the media downloader, the server's
    // inventory copy, the block cache) keep their order: it is the order they are freed in.
    std::unique_ptr<MeshUpdateThread> m_mesh_update_thread;
    std::unique_ptr<ClientEnvironment> m_env;
    std::unique_ptr<ParticleManager> m_particle_manager;
    std::unique_ptr<MiniMapUpdateThread> m_minimap_thread;
    std::unique_ptr<ItemVisualsMaker> m_visuals_maker;

    // ---- Session and definitions (ClientSession.cpp) ----
    int m_state = STATE_CREATED;
    u8 m_server_ser_ver = 255;
    u64 m_map_seed = 0;
    float m_recommended_send_interval = 0.1f;
    std::string m_password;
    float m_init_timer = 0.1f;
    bool m_itemdef_received = false;
    bool m_nodedef_received = false;
    bool m_playerinfo_received = false;
    bool m_content_ready = false;
    // An object message has come on this connection: the login's join is over. Kept here, not
    // in the controller's in-world flag, which a reconnect leaves set from the world before.
    bool m_objects_arrived = false;
    bool m_server_change_pending = false;
    bool m_ser_ver_refused = false;
    bool m_leaving = false;
    std::set<std::string> m_privileges;
    // The server the blocks in the cache are filed under (PLAYERINFO's server id).
    int m_block_cache_tag = 0;
    int m_loading_percent = 0;
    // The device's memory in megabytes, sent with the init and handed to the map.
    int m_device_memory = 0;

    // ---- The frame's clocks (Client.cpp, ClientPlayer.cpp, ClientEffects.cpp) ----
    float m_ignore_damage_timer = 0;
    float m_animation_time = 0;
    float m_time_of_day_update_timer = 0;
    float m_map_timer_and_unload_interval = 0;
    float m_playerpos_send_timer = 0;
    float m_removed_sounds_check_timer = 0;

    // ---- Media (ClientMedia.cpp) ----
    bool m_media_progress_shown = false;
    std::unique_ptr<ClientMediaDownloader> m_media_downloader;

    // ---- Inventories, items and crafting (ClientInventory.cpp, ClientItems.cpp) ----
    std::unique_ptr<Inventory> m_inventory_from_server;
    float m_inventory_from_server_age = 0;
    bool m_inventory_updated = false;
    // Keyed by names the server chooses: each holds a bounded number of entries (the item
    // metadata texts a byte budget too), the ones stored longest ago giving way. A dropped
    // metadata text is asked for again when a screen needs it.
    BoundedStore<std::string, std::unique_ptr<Inventory>> m_detached_inventories{"Client: detached inventories",
                                                                                 kMaxDetachedInventories};
    std::map<int, std::string> m_category_names;
    BoundedStore<std::string, std::string> m_item_metadata{"Client: item metadata", kMaxItemMetadata,
                                                           kMaxItemMetadataBytes};
    std::set<int> m_known_recipes;
    int m_playeritem = 0;
    int m_selected_bag_slot = 0;

    // ---- Models from the media (ClientMedia.cpp) ----
    mutable std::mutex m_meshDataMutex;
    std::map<std::string, std::string> m_mesh_data;
    // Models getMesh could not read, so each is logged once (until new data replaces it).
    std::set<std::string> m_refused_meshes;
    // Static copies of the media meshes for node meshes, loaded on the GL thread when the
    // content is complete (the 3D library's loaders and mesh cache are not for other threads).
    std::map<std::string, irr::scene::IMesh*> m_node_meshes;
    void loadNodeMeshes();
    std::map<std::string, std::string> m_media_name_map;
    std::map<std::string, std::string> m_media_name_table;

    // ---- Meshes and the minimap (ClientMeshes.cpp) ----
    std::list<v3s16> m_build_list;
    std::list<v3s16> m_release_list;
    std::atomic<bool> m_minimap_enabled{true};

    // ---- The local block cache (ClientWorldState.cpp) ----
    // Reports a failed cache, commits what it can and closes it.
    void dropLocalMapCache(const std::string& why);
    std::string localMapCacheFolder() const;

    std::unique_ptr<Database> m_localdb;
    float m_localdb_save_timer = 0;
    u16 m_localdb_save_interval = 5;

    // ---- Events and chat (Client.cpp, ClientChat.cpp) ----
    std::deque<ClientEvent> m_client_event_queue;
    // The chat window's lines, oldest first; beyond kMaxQueuedChatLines of one filed channel
    // that channel's oldest goes.
    std::deque<ChatStruct> m_chat_queue;
    bool m_chat_queue_overflowed = false;
    void queueChat(ChatStruct chat);

    // ---- The crack and the highlight (ClientMeshes.cpp) ----
    mutable std::mutex m_crackMutex;
    int m_crack_level = -1;
    v3s16 m_crack_pos;
    v3s16 m_highlighted_pos;
};
