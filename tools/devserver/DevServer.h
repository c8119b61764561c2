#pragma once
// DevServer: a local game server for playing and for end-to-end tests.
//
// It listens on 127.0.0.1 and plays the server's side of a join for any number of
// clients at once: the init answer (HELLO and AUTH_ACCEPT, or INIT_LEGACY), item and node
// definitions with the media announcement, media on request, and once the client is
// ready the player's record, movement, inventory, the social lists, the blocks around the
// player, the player's own object and the other players'. Media go out over HTTP on loopback
// as well (the hash-set POST and a GET per file, when it has media and httpMedia is on).
// While a player plays it keeps the player's position and look, shows the other players its
// figure where it goes (and takes it away when it leaves), sends the blocks that come into
// range (by hash alone to a player that acknowledged the same block before, in this run),
// answers requests for blocks with their data, applies digging and placing to its world
// and tells every player, applies inventory actions to its copy of the player's inventory,
// routes chat by channel, keeps friend lists, and sends the time of day every few seconds
// so that a quiet world never looks blocked.
//
// Frames are the game's: a big-endian 32-bit length counting the whole frame, a
// big-endian 16-bit command id and the protobuf message; 00 00 00 04 is a heartbeat. A
// broken frame, or a message of a known command that does not parse, closes that client
// only. Every received message is logged with tokens and passwords left out.
//
// One thread runs the server (run); stop() may be called from any other thread. The HTTP
// media server answers on threads of its own, reading only the media loaded at start.
#include "packet_common.pb.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "AccountStore.h"
#include "DevServerFamily.h"
#include "WorldGenerator.h"
#include "WorldObjects.h"
#include "MapNode.h"
#include "ProtoCommands.h"
#include "irr_v3d.h"

namespace google {
namespace protobuf {
class Message;
}
} // namespace google

class CItemDefManager;
class InventoryList;
struct IMoveAction;
struct InventoryLocation;
struct ItemStack;

namespace proto {
class PROTO_TOCLIENT_INVENTORY;
class PROTO_ITEMSTACK;
class PROTO_TOCLIENT_MOVEMENT;
class PROTO_TOCLIENT_PLAYERINFO;
class PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE;
class PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE;
class PROTO_TOSERVER_TASK_ACTION;
class PROTO_TOSERVER_INTERACT;
}

namespace devserver {

struct DevServerOptions {
    int port = 0;               // 0: a free port
    uint64_t seed = 1;
    int radius = 2;             // blocks sent around the player's block: (2r + 1)^3
    int serverId = 1;           // PLAYERINFO's serverid, the clients' block-cache tag
    int serVersion = 26;        // deployed in HELLO / INIT_LEGACY
    bool legacyInit = false;    // answer INIT_LEGACY instead of HELLO + AUTH_ACCEPT
    std::string mediaDir;       // files announced as media (none when empty)
    bool httpMedia = true;      // also serve the media over HTTP on loopback
    bool hashOnlyBlocks = true; // a block a player acknowledged goes by its hash alone
    float dataInterval = 3.0f;  // seconds between TIME_OF_DAY messages
    bool quiet = false;         // log only connections, not every message
    bool guide = false;         // a role's first join of the run starts the newbie guide
    // With accounts, a login's token is checked and an account without a role creates one
    // first (DevServerAccounts.cpp); without, anyone joins under their account id.
    std::shared_ptr<AccountStore> accounts;
};

class DevServer {
public:
    // The player id of a role (PLAYERINFO's pid, chat lines' frompid): the same in every run.
    static int rolePid(const std::string& name);
    explicit DevServer(DevServerOptions options, std::ostream& log);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Binds 127.0.0.1 and listens; false with the reason in `error`.
    bool listen(std::string& error);
    int port() const { return m_port; }

    // Serves until stop().
    void run();
    void stop();

    // Sends a message to every playing client at the server thread's next pass; callable
    // from any thread (tests use it for sounds, particles, HUD elements, the sky and node
    // effects). Messages sent before a client plays do not reach it.
    template <class M>
    void sendToPlayers(const M& message)
    {
        sendToPlayers(proto::toClientCommand<M>(), message);
    }
    void sendToPlayers(int command, const google::protobuf::Message& message);
    // What sendToPlayers has sent so far (messages times playing clients).
    int pushedMessageCount() const { return m_pushed.load(); }

    // Counters (any thread).
    int connectionCount() const { return m_connections.load(); }
    int clientCount() const { return m_clients.load(); }
    int playingCount() const { return m_playing.load(); }
    // The HTTP media server's port (0 when it does not run) and what it has served.
    int httpPort() const { return m_httpPort; }
    int httpRequestCount() const { return m_httpRequests.load(); }
    int mediaRequestCount() const { return m_mediaRequests.load(); }
    int fullBlockCount() const { return m_fullBlocks.load(); }
    int hashOnlyBlockCount() const { return m_hashOnlyBlocks.load(); }
    int blockRequestCount() const { return m_blockRequests.load(); }
    int acknowledgedBlockCount() const { return m_acknowledgedBlocks.load(); }
    int inventoryActionCount() const { return m_inventoryActions.load(); }
    // The guides the clients reported finished, and the NPC answers (dialog index, answer
    // index), in arrival order (any thread).
    std::vector<int> leadFinishes() const;
    std::vector<std::pair<int, int>> npcAnswers() const;

private:
    // One connection's state (DevServerInternal.h).
    struct Player;
    using Handler = std::function<void(Player&, const google::protobuf::Message&)>;

    // Each feature lives in a file of its own and registers the handlers of the commands it
    // reads from the constructor (DevServer.cpp); a new feature adds its file, its
    // register...Handlers() and the call.

    // Transport (DevServerTransport.cpp, the command table in DevServerCommands.cpp). A
    // feature's handler of a to-server command (one per command): handle() parses the frame's
    // message by the command table, logs it and calls the handler. The command is the one
    // of the message class M (on<proto::PROTO_TOSERVER_INIT2>(&DevServer::onInit2)).
    template <class M, class H>
    void on(H handler)
    {
        on(proto::toServerCommand<M>(), std::move(handler));
    }
    void on(int command, Handler handler);
    void on(int command, void (DevServer::*handler)(Player&, const google::protobuf::Message&));
    void on(int command, void (DevServer::*handler)(Player&));
    void acceptClients();
    void readFrom(Player& p);
    void writeTo(Player& p);
    void close(Player& p, const std::string& why);
    bool handle(Player& p, int command, const std::string& body);
    // Sends a server-to-client message under the command of its class.
    template <class M>
    void send(Player& p, const M& message)
    {
        sendBody(p, proto::toClientCommand<M>(), message.SerializeAsString());
    }
    void sendBody(Player& p, int command, const std::string& body);
    // The time of day and the objects' steps (DevServer.cpp).
    void sendPeriodic(double now);

    // Session (DevServerSession.cpp).
    void registerSessionHandlers();
    // The items: every node kind, the hand and the stone pick.
    void defineItems();
    void onInit(Player& p, const google::protobuf::Message& message);
    void acceptInit(Player& p);
    void onInit2(Player& p);
    void onClientReady(Player& p);

    // Accounts (DevServerAccounts.cpp): the token check and role creation of the join.
    void registerAccountHandlers();
    bool admit(Player& p, const std::string& token);
    void onCreateRole(Player& p, const google::protobuf::Message& message);

    // Media (DevServerMedia.cpp).
    void registerMediaHandlers();
    void loadMedia();
    bool startHttpMedia(std::string& error);
    // ANNOUNCE_MEDIA: every file's name and SHA-1, and the HTTP media server when it runs.
    void announceMedia(Player& p);
    void onRequestMedia(Player& p, const google::protobuf::Message& message);

    // World (DevServerWorld.cpp).
    void registerWorldHandlers();
    void onPlayerPos(Player& p, const google::protobuf::Message& message);
    void onGotBlocks(Player& p, const google::protobuf::Message& message);
    void onDeletedBlocks(Player& p, const google::protobuf::Message& message);
    void onBlockRequest(Player& p, const google::protobuf::Message& message);
    void onInteract(Player& p, const google::protobuf::Message& message);
    void sendBlocksAround(Player& p);
    // Puts the player's client where the server has the player: position, pitch and yaw.
    void sendMovePlayer(Player& p);
    // By hash alone when the player acknowledged this very block before, unless `full`.
    void sendBlock(Player& p, v3s16 blockpos, bool full = false);
    const std::pair<std::string, uint32_t>& blockOf(v3s16 blockpos);
    void changeNode(v3s16 pos, MapNode n);
    // Whether a node at pos would overlap the box of a player (a client's or a scripted one).
    bool insideAPlayer(v3s16 pos) const;

    // Inventory (DevServerInventory.cpp).
    void registerInventoryHandlers();
    void onInventoryAction(Player& p, const google::protobuf::Message& message);
    void onPlayerItem(Player& p, const google::protobuf::Message& message);
    void sendBag(Player& p);
    void sendWholeBag(Player& p);
    void sendShortItems(Player& p);
    void onSetShortItem(Player& p, const google::protobuf::Message& message);
    void onBagOpen(Player& p, const google::protobuf::Message& message);
    // Chests, the recycle bin, the family store (DevServerStorage.cpp).
    void registerStorageHandlers();
    bool onStorageCommand(Player& p, const std::string& text);
    InventoryList* storageList(Player& p, const InventoryLocation& location, const std::string& list);
    void sendChest(Player& p, v3s16 position);
    void sendFamily(Player& p, int right);
    void onPosMetadata(Player& p, const google::protobuf::Message& message);
    void onNodemetaFields(Player& p, const google::protobuf::Message& message);
    void onRecycleList(Player& p, const google::protobuf::Message& message);
    void onRecycleRecover(Player& p, const google::protobuf::Message& message);
    void sendInventorySlots(Player& p, const std::vector<u32>& slots);
    // A stack's metadata, title and author into its message (when not empty).
    static void setStackTexts(proto::PROTO_ITEMSTACK& out, const ItemStack& stack);
    // The categories of the bag's tabs and of the market (INVENTORY's catelist).
    static const std::vector<std::pair<int, std::string>>& bagCategories();
    // Form nodes, server forms and travel stations (DevServerForms.cpp).
    void registerFormHandlers();
    bool onFormCommand(Player& p, const std::string& text);
    void showForm(Player& p, const std::string& form, const std::string& name);
    void placeFormNode(Player& p, const std::string& form, std::unique_ptr<InventoryList> list);
    void onInventoryFields(Player& p, const google::protobuf::Message& message);
    bool onFormNodeFields(Player& p, const google::protobuf::Message& message);

    // Social (DevServerSocial.cpp).
    // Families (DevServerFamily.cpp): the run's families, the list, joining, founding and
    // visiting; the accessors below serve the other family files.
    void registerFamilyHandlers();
    bool onFamilyCommand(Player& p, const std::string& text);
    void sendFamilyJoin(Player& p);
    void familyLeft(Player& p);
    // The family the player with this id belongs to (null: none) and its right there (0).
    Family* familyOf(int pid);
    int familyRight(int pid);
    // FAMILY_INFO (131) to the player (without `family` when it belongs to none), or to
    // every playing member of the family.
    void sendFamilyInfo(Player& p);
    void sendFamilyInfoToMembers(const Family& family);
    // FAMILY_MEMBER (132), FAMILY_NEWS_LIST (134) and FAMILY_REQUEST_LIST (137; empty for
    // rights below admin) to the player, of its own family.
    void sendFamilyMembers(Player& p);
    void sendFamilyNews(Player& p);
    void sendFamilyRequests(Player& p);
    // FAMILY_REQUEST_LIST to the chief and the admins who play.
    void sendFamilyRequestsToOfficers(const Family& family);
    // Adds a news line and sends it (FAMILY_NEWS_ADD, 135) to the playing members.
    void addFamilyNews(Family& family, const std::string& text);
    // Calls `fn` for every playing member of the family.
    void forEachFamilyPlayer(const Family& family, const std::function<void(Player&)>& fn);
    // The FAMILY (144) record of the family, as its visitors get it.
    void sendFamilyCard(Player& p, const Family& family);
    void onFamilyList(Player& p, const google::protobuf::Message& message);
    void onFamilyReq(Player& p, const google::protobuf::Message& message);
    void onFamilyCreate(Player& p, const google::protobuf::Message& message);
    void onFamilyGuest(Player& p, const google::protobuf::Message& message);
    void enterFamilyHome(Player& p, Family& family);
    std::unique_ptr<FamilyModel> m_families;
    // Families' members (DevServerFamilyMembers.cpp): answering join requests, member
    // operations, the family's texts and area, leaving, the family channel.
    void registerFamilyMemberHandlers();
    bool onFamilyMemberCommand(Player& p, const std::string& text);
    void onFamilyResp(Player& p, const google::protobuf::Message& message);
    void onFamilyMemberOp(Player& p, const google::protobuf::Message& message);
    void onFamilyAction(Player& p, const google::protobuf::Message& message);
    void onFamilyQuit(Player& p, const google::protobuf::Message& message);
    // A line of the family channel to the speaker's family.
    void sendFamilyLine(Player& p, const std::string& text);
    // A refusal as a message-box line.
    void refuseFamily(Player& p, const std::string& why);
    // MEMBER_UPDATE (138) to the playing members but the one with id `except` (0: none).
    void sendFamilyMemberUpdate(const Family& family, const proto::PROTO_TOCLIENT_FAMILY_MEMBER_UPDATE& update,
                                int except);
    // FAMILY_INFO, the members, the news and the requests to a player, of its own family.
    void sendFamilyLists(Player& p);
    // The name of the scripted walker ("" without one).
    std::string walkerName() const;
    // The family storage (DevServerFamilyBag.cpp): opening and closing its view, storing and
    // taking stacks, coin and gold.
    struct FamilyStoreRates {
        int coin = 2; // contribution a coin taken costs
        int gold = 20;
    };
    void registerFamilyBagHandlers();
    // "/familyexp N": the player's contribution to spend in its family's storage.
    bool onFamilyBagCommand(Player& p, const std::string& text);
    // The family's rates, seeding a family that was there before the run on its first use.
    FamilyStoreRates& storeRates(Family& family);
    void sendFamilyStore(Player& p, Family& family);
    // FAMILY_INVENTORY_UPDATE (150) to the family's members who look at its storage.
    void sendFamilyStoreChange(Family& family, const proto::PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE& change);
    // FAMILY_MY (136): the member's contribution left.
    void sendFamilyContribution(Player& p, const FamilyMember& member);
    void onFamilyInventoryOpen(Player& p, const google::protobuf::Message& message);
    void onFamilyInventoryClose(Player& p, const google::protobuf::Message& message);
    void onFamilyInventoryAdd(Player& p, const google::protobuf::Message& message);
    void onFamilyInventoryGet(Player& p, const google::protobuf::Message& message);
    std::map<int, FamilyStoreRates> m_familyStoreRates; // by family id
    std::map<int, std::set<int>> m_familyStoreViewers;  // connection ids by family id


    void registerSocialHandlers();
    void onChat(Player& p, const google::protobuf::Message& message);
    void sendSocialLists(Player& p);
    void sendChatLine(Player& to, const std::string& text, int channel, const std::string& from, int fromId,
                      const std::string& toName);
    Player* playerNamed(const std::string& name);
    Player* playerWithPid(int pid);

    // Friends (DevServerFriends.cpp): who follows whom, by role, for the server's run. A
    // follow puts the follower among the other's fans; comings and goings change the
    // `station` of the players' entries in their fans' lists; the nearby players are those
    // within 32 nodes.
    void registerFriendsHandlers();
    void onAddFriend(Player& p, const google::protobuf::Message& message);
    void onDelFriend(Player& p, const google::protobuf::Message& message);
    void onNearFriend(Player& p, const google::protobuf::Message& message);
    // A role as a friend entry: its id, name, level, station and head picture number.
    proto::PROTO_FRIEND_PLAYER_INFO friendInfo(const std::string& name);
    // FRIEND (114): whom the role follows and who follows it, when it plays.
    void sendFriendLists(const std::string& name);
    // FRIENDUPDATE (116) with the player's entry to each playing fan.
    void announceStation(Player& p, bool online);
    // The player's connection closed: its station and its place in its team.
    void socialLeft(Player& p);
    std::map<std::string, std::vector<std::string>> m_follows; // role -> followed roles, in order

    // Teams (DevServerTeams.cpp): TEAM_OP 1 asks the target (CONFIRM_MSG with the inviter's id as
    // `param1`, 1 as `param2`); a yes (CONFIRM_MSG 122) forms the team or adds to the inviter's;
    // quitting, kicking and the home switches change it; every change sends TEAM_INFO to its
    // members; team lines reach the members only.
    struct Team {
        std::vector<std::string> members; // the leader first
    };
    struct TeamFlags {
        bool home = false; // the member's home open to the team
        bool dig = false;  // digging in it too
    };
    void registerTeamHandlers();
    void onTeamOp(Player& p, const google::protobuf::Message& message);
    void onConfirmMsg(Player& p, const google::protobuf::Message& message);
    Team* teamOf(const std::string& name);
    // TEAM_INFO of the team to each of its playing members.
    void sendTeam(const Team& team);
    // The team of the joining player, when it has one.
    void sendTeamJoin(Player& p);
    // The role out of its team; a leader leaving, or a team left with one member, ends it.
    void leaveTeam(const std::string& name);
    // A line on the team channel, to the speaker's team only.
    void sendTeamLine(Player& p, const std::string& text);
    std::vector<Team> m_teams;
    std::map<std::string, TeamFlags> m_teamFlags;
    std::set<std::pair<std::string, std::string>> m_teamInvites; // inviter, invited

    // Mail and the chat feature's commands (DevServerMail.cpp).
    struct Mail {
        proto::PROTO_MAIL_ITEM item;
        double sentAt = 0; // steady-clock seconds
    };
    struct RobGift {
        std::string from;
        int fromPid = 0;
        int coin = 0;
        int parts = 0;
        int taken = 0;
        struct Grab {
            std::string name;
            int coin = 0;
            double at = 0; // steady-clock seconds
        };
        std::vector<Grab> grabs;
    };
    void registerMailHandlers();
    // The head picture number of a role.
    static int headOf(const std::string& name);
    void addMail(const std::string& to, const std::string& from, const std::string& title, const std::string& body,
                 const proto::PROTO_DROP* attach);
    void welcomeMail(Player& p);
    void welcomeMailFor(const std::string& name);
    void sendMailList(Player& p);
    void onMailRead(Player& p, const google::protobuf::Message& message);
    // Whether the chat line was one of the mail, notice and gift commands (and was done).
    bool onMailCommand(Player& p, const std::string& text);

    // Sharing and invitations (DevServerSharing.cpp): a code per role and its link on the HTTP
    // port, whose visits are counted; INVITE_GET (the player's INVITE_INFO, or another's code
    // entered once as the inviter); the share texts of PLAYERINFO; SHARE_OK counted per role.
    void registerSharingHandlers();
    void onInviteGet(Player& p, const google::protobuf::Message& message);
    void onShareOk(Player& p, const google::protobuf::Message& message);
    void sendInviteInfo(Player& p);
    // A role that joins has an invitation from then on (its code can be entered).
    void startSharing(Player& p);
    // The role's invitation code and link.
    static std::string inviteCode(const std::string& role);
    std::string inviteUrl(const std::string& role) const;
    void fillShareTexts(Player& p, proto::PROTO_TOCLIENT_PLAYERINFO& info) const;
    // The HTTP server of the media (DevServerMedia.h).
    struct HttpMedia;
    // The invitation links' page on the HTTP server: each visit is counted for its code.
    void addInviteRoute(HttpMedia& http);
    // Gifts (DevServerGifts.cpp): "/robgift COIN PARTS" (a gift packet on the world channel)
    // and its grabs; "/gift NAME" (GIFT_TOPLAYER naming a playing role) and the gift itself
    // (GIFT_TOPLAYER from the client: the whole stack moves to the receiver's bag, the message
    // goes to both as a private line).
    void registerGiftHandlers();
    bool onGiftCommand(Player& p, const std::string& text);
    void onOpenRobGift(Player& p, const google::protobuf::Message& message);
    void onGiftToPlayer(Player& p, const google::protobuf::Message& message);
    // Effects (DevServerEffects.cpp). "/effects": a sound, a particle burst and a spawner, a
    // HUD text, the sky and an effect at the torch, for the speaker.
    void sendEffects(Player& p);
    void sendOutbox();

    // HUD (DevServerHud.cpp): the player's status and the chat commands of the HUD's screens.
    void registerHudHandlers();
    void sendPlayerStatus(Player& p);
    void onDigCompleted(Player& p);
    // Whether the chat line was one of the HUD's commands (and was done).
    bool onHudCommand(Player& p, const std::string& text);
    void onRespawn(Player& p, const google::protobuf::Message& message);
    // Whether nothing may be written to the player now, and the writes of stalls that ended.
    bool stalled(const Player& p) const;
    void releaseStalls();

    // Controls (DevServerControls.cpp): professions and their skills ("/profess N"), the
    // skills' cool-downs, the player's action list.
    void registerControlsHandlers();
    bool onControlsCommand(Player& p, const std::string& text);
    void sendPlayerBuffs(Player& p);
    // The region of the player's new position, sent when it changes.
    void onControlsMoved(Player& p);
    // What a ready client gets of this side: the go-home points (GOBACKHOME_INFO).
    void sendControlsJoin(Player& p);
    // The visit's loading panel closed by the server once its time is up.
    void stepControls(double now);

    // Crafting (DevServerCraft.cpp): the recipes and the recipe book of the join, the
    // workbench node, CRAFT, the items' preview data and the crafting chat commands.
    void registerCraftHandlers();
    void defineCraftItems();
    void sendCraftJoin(Player& p);
    // Whether a place against the node `under` opened the workbench (the node the client may
    // have predicted at `above` is taken back).
    bool onCraftPlace(Player& p, v3s16 under, v3s16 above);
    void onCraft(Player& p, const google::protobuf::Message& message);
    void onGetItemMetadata(Player& p, const google::protobuf::Message& message);
    bool onCraftCommand(Player& p, const std::string& text);
    // A node of `kind` under the player's feet, the player looking down at it.
    void putUnderFeet(Player& p, content_t kind);
    // The advanced table (DevServerHighCraft.cpp): the items its recipes make, the craft
    // history of the join, its node (a tap opens craft group 0) and "/hightable".
    void defineHighCraftItems();
    void sendHighCraftJoin(Player& p);
    bool onHighCraftPlace(Player& p, v3s16 under, v3s16 above);
    bool onHighCraftCommand(Player& p, const std::string& command);

    // Fast build (DevServerFastBuild.cpp): the builds of the join, the hut kit, its use and
    // a place with it held, and "/fastbuild".
    void defineFastBuildItems();
    void sendFastBuildJoin(Player& p);
    // Whether the held item was the hut kit: its use asks the client to confirm the build.
    bool onFastBuildUse(Player& p);
    // Whether the held item was the hut kit: the hut round `above` when the bag pays for it.
    bool onFastBuildPlace(Player& p, v3s16 above);
    bool onFastBuildCommand(Player& p, const std::string& text);

    // The newbie guide (DevServerGuide.cpp): LEAD_LIST on "/guide" and, with the option, at a
    // role's first join; LEAD_FINISH recorded.
    void registerGuideHandlers();
    void sendGuide(Player& p);
    void sendGuideJoin(Player& p);
    bool onGuideCommand(Player& p, const std::string& text);
    // The NPC (DevServerNpc.cpp): the miner beside the spawn, NPC_DIALOG on "/npc" or a tap on
    // it, an empty one on "/npc close"; the answers recorded.
    void registerNpcHandlers();
    void sendNpcDialog(Player& p);
    void showNpc(Player& p);
    bool onNpcCommand(Player& p, const std::string& text);
    // Whether the interaction was a tap on the NPC.
    bool onNpcInteract(Player& p, const proto::PROTO_TOSERVER_INTERACT& interact);

    // The magic box (DevServerMagicBox.cpp): its node, MAGIC_OPEN, the magic items,
    // MAGIC_CRAFT and "/magicbox".
    void registerMagicBoxHandlers();
    void defineMagicBoxItems();
    void sendMagicOpen(Player& p);
    // Whether a place against the node `under` opened the magic box.
    bool onMagicBoxPlace(Player& p, v3s16 under, v3s16 above);
    void onMagicCraft(Player& p, const google::protobuf::Message& message);
    bool onMagicBoxCommand(Player& p, const std::string& text);

    // Maps and travel (DevServerMaps.cpp): the team, the companion, traced tasks and the
    // travel sites at the join, their positions every second, going to a site.
    void registerMapsHandlers();
    void sendMapsJoin(Player& p);
    void stepMaps(double now);
    // The HUD's feeds (DevServerFeeds.cpp): what its red points count, sent at the join after
    // the mail box is filled; the app post's answer logged.
    void registerFeedsHandlers();
    void sendFeedsJoin(Player& p);
    // Tasks (DevServerTasks.cpp): each role's tasks for the server's run, their progress by
    // digs, places and chat, claiming, skipping, travelling and the family's publishing.
    struct TaskBook {
        struct Task {
            int id;         // as the client knows it (a fresh task gets a new one)
            int templateId; // the task it is made from
            int progress;
        };
        std::vector<Task> tasks;
        int nextId = 0;
        // Whether the last list carried the family's tasks (the player was its chief).
        bool chiefListed = false;
    };
    // A family's publishable tasks: its task points and each task's cooldown.
    struct FamilyTasks {
        struct Cooldown {
            int seconds;
            int since;      // clock time it started
            bool unstamped; // sent without its start (the one the family started with)
        };
        int points = 100;
        std::map<int, Cooldown> cooldowns; // by family task id
    };
    void registerTasksHandlers();
    void sendTasksJoin(Player& p);
    void sendTaskList(Player& p);
    TaskBook& taskBook(Player& p);
    FamilyTasks& familyTasks(int fid);
    void onTaskAction(Player& p, const proto::PROTO_TOSERVER_TASK_ACTION& action);
    void onTaskPublish(Player& p, int taskid);
    void answerTask(Player& p, int ret, const std::string& text);
    void sendTaskUpdate(Player& p, const TaskBook::Task& task, int num);
    // One more of what the tasks count.
    void onTaskProgress(Player& p, int kind);
    void onTaskDig(Player& p);
    void onTaskPlace(Player& p);
    void onTaskChat(Player& p);
    // After the player's FAMILY_INFO: a new chief gets the family's tasks, a former one loses
    // them (a fresh TASKLIST).
    void onTaskFamilyChanged(Player& p);
    // The family whose tasks the player may publish (its chief's), or null.
    Family* taskFamily(Player& p);
    std::map<std::string, TaskBook> m_taskBooks; // by role
    std::map<int, FamilyTasks> m_familyTasks;    // by family id

    // Admin (DevServerAdmin.cpp): "/admin" grants "admin" and "trueeye".
    // Rankings: per role for the run, the digs, the places and the rewards taken; the
    // filler rows "/ranks N" added.
    struct RoleRanks {
        int digs = 0;
        int places = 0;
        std::set<int> awardsTaken;
    };
    void registerRanksHandlers();
    void sendRanksJoin(Player& p);
    void countRankDig(Player& p);
    void countRankPlace(Player& p);
    void sendRankLists();
    void sendRankList(Player& p);
    void sendRankPoints(Player& p);
    int rankPoints(const std::string& role, int type) const;
    struct RankRow {
        std::string name;
        int pid;
        int lv;
        int point;
    };
    // A player ranking's rows, first place first.
    std::vector<RankRow> rankRows(int type);
    int rankOf(const std::string& role, int type);
    void onRankAwardGet(Player& p, const google::protobuf::Message& message);
    bool onRanksCommand(Player& p, const std::string& text);
    std::map<std::string, RoleRanks> m_ranks;
    int m_rankFillers = 0;

    // Homes: a plot per role (with its two farms beside it), its message board, good votes
    // (one a role), visits and visit log, for the run.
    struct Home {
        int plot = 0;
        struct Comment {
            proto::PROTO_COMMENT_INFO info;
            double at = 0; // steady-clock seconds
        };
        std::vector<Comment> comments;
        std::vector<proto::PROTO_HOME_LOG> log;
        std::set<std::string> voters;
        int visits = 0;
    };
    void registerHomesHandlers();
    void sendHomesJoin(Player& p);
    Home& homeOf(const std::string& owner);
    void goHome(Player& p);
    // Leaves where the player is and puts it on the plot of that home (a role or a family).
    void moveToPlot(Player& p, const std::string& owner);
    void enterHome(Player& p, const std::string& owner);
    void enterFarm(Player& p, const std::string& owner, int farm);
    void leavePlaces(Player& p);
    void sendHome(Player& p, const std::string& owner);
    void sendComments(Player& p, const std::string& owner);
    void sendCommentsUpdate(const std::string& owner, const proto::PROTO_COMMENT_INFO* info);
    void logVisit(const std::string& owner, const Player& visitor, const std::string& text);
    void onVisitHome(Player& p, const google::protobuf::Message& message);
    void onCommentsAdd(Player& p, const google::protobuf::Message& message);
    void onCommentsGood(Player& p, const google::protobuf::Message& message);
    void onCommentsDel(Player& p, const google::protobuf::Message& message);
    void onHomeLog(Player& p, const google::protobuf::Message& message);
    void onHomesMoved(Player& p);
    std::map<std::string, Home> m_homes;
    int m_lastCommentId = 0;

    void grantAdmin(Player& p);
    // Whether the chat line was "/admin" (and was done).
    bool onAdminCommand(Player& p, const std::string& text);

    // Overlays (DevServerOverlays.cpp): the boars' speech (OBJ_SAY) and the walker's chat
    // lines, every 10 s.
    void stepOverlays(double now);
    // Whether the chat line was "/boars" (and was done): the two boars stand 4 nodes ahead of
    // the player, the walker circles 7 nodes ahead.
    bool onOverlaysCommand(Player& p, const std::string& text);
    double m_lastSay = 0;
    int m_sayTurn = 0;

    // Shop (DevServerShop.cpp): the shop's items and entries (SHOPINFO at the join), each
    // player's purchase limits (SHOP_ITEMLIMIT at the join and after a purchase), SHOPBUY, the
    // strengthening rates of MOVEMENT and the blueprints of the items that can be previewed.
    void registerShopHandlers();
    void defineShopItems();
    void sendShopJoin(Player& p);
    void sendShopLimits(Player& p);
    void onShopBuy(Player& p, const google::protobuf::Message& message);
    // The blueprint string (zlib) of an item that can be previewed.
    static std::string blueprintOf(const std::string& itemName);

    // Character sheet (DevServerRole.cpp): the worn items (the list "equipment", 7 slots) and
    // the values they give, the gear of "/gear", the titles, the profession offer and choice,
    // learning skills.
    void registerRoleHandlers();
    void defineRoleItems();
    bool onRoleCommand(Player& p, const std::string& text);
    // The empty equipment list, made with the bag.
    void startRole(Player& p);
    // The equipment list, in every whole inventory.
    void addRoleLists(Player& p, proto::PROTO_TOCLIENT_INVENTORY& inventory);
    // Whether a move keeps every worn item in the slot of its own type.
    bool roleMoveAllowed(Player& p, const IMoveAction& move);
    // What a ready client gets of this side: TITLE_ALL and the values.
    void sendRoleJoin(Player& p);
    // PLAYER_UPDATE with ap, dp, pk and hp of the player and its worn items.
    void sendRoleValues(Player& p);
    // SELECT_PROFESS with the professions 3 and 5.
    void offerProfessions(Player& p);
    // The profession's skills (SKILL_LIST) and their cool-downs and levels (SKILL_CD)
    // (DevServerControls.cpp).
    void sendProfession(Player& p, int profess);
    void sendSkillCds(Player& p);

    // The market (DevServerMarket.cpp): the listings of the server's run (seeded in the three
    // currencies, one about to run out), each asker's view of them (AUCTION_LIST), buying
    // (the seller paid less the fee), withdrawing, the price hints and selling from the bag,
    // a listing's blueprint.
    struct Listing {
        proto::PROTO_AUCTION_ITEM item; // without ismyself and lasttime
        std::string seller;
        double endsAt = 0; // steady-clock seconds
    };
    void registerMarketHandlers();
    void defineMarketItems();
    void seedMarket();
    void sendMarket(Player& p);
    void onAuctionList(Player& p, const google::protobuf::Message& message);
    void onAuctionBuy(Player& p, const google::protobuf::Message& message);
    void onAuctionDel(Player& p, const google::protobuf::Message& message);
    void onAuctionSell(Player& p, const google::protobuf::Message& message);
    void onAuctionItemMetadata(Player& p, const google::protobuf::Message& message);
    void onItemPrice(Player& p, const google::protobuf::Message& message);
    // Whether the chat line was "/market" (and was done): a cottage blueprint of the player's
    // own into the bag's first free slot.
    bool onMarketCommand(Player& p, const std::string& text);
    // Puts a whole stack into the first empty bag slot and sends it; false when none is free.
    bool putStack(Player& p, const ItemStack& stack);
    // A market line to the player (the system channel).
    void marketLine(Player& p, const std::string& text);
    std::vector<Listing> m_market;
    int m_lastAuctionId = 0;
    // What sellers who were away when their listings sold are owed (by name: gold, coin, gift).
    std::map<std::string, std::array<int, 3>> m_marketEarnings;
    // Item popups (DevServerItems.cpp): strengthening, enchanting, the device to charge, the
    // achievements and the daily gift; their items, bag stacks and join messages.
    struct PopupState {
        double forgeReadyAt = 0;          // steady-clock seconds the next attempt may come
        std::minstd_rand roll{38};        // the attempts' outcome, the same in every run
        int power = 0;                    // the charge of the "/power" device
        std::map<int, int> counts;        // digs, places, follows
        std::set<int> claimed;            // achievement ids
    };
    struct DailyGift {
        int logins = 0;
        int logindays = 1;
        bool ready = true;    // the day's gift may be taken
        bool claimed = false; // a gift was taken
    };
    void registerItemPopupHandlers();
    void defineItemPopupItems();
    void addItemPopupStacks(Player& p);
    static void fillItemPopupMovement(proto::PROTO_TOCLIENT_MOVEMENT& movement);
    // The daily gift, the magic catalogue and the achievements of the join.
    void sendItemPopupsJoin(Player& p);
    // EVERYDAYGIFT: the role's login days and gift state, with the seven days from today.
    void sendDailyGift(Player& p, bool withList);
    bool onItemPopupCommand(Player& p, const std::string& text);
    void sendForgeInfo(Player& p, int slot);
    void onForgeAttempt(Player& p, const google::protobuf::Message& message);
    void onForgeCooldownEnd(Player& p, const google::protobuf::Message& message);
    void onEnchant(Player& p, const google::protobuf::Message& message);
    void sendPower(Player& p, bool next, bool close);
    void onCharge(Player& p, const google::protobuf::Message& message);
    // One more of what an achievement counts (0 digs, 1 places, 2 follows).
    void onAchievementProgress(Player& p, int counts);
    void onAchievementClaim(Player& p, const google::protobuf::Message& message);
    void onDailyGiftClaim(Player& p, const google::protobuf::Message& message);
    // ITEM_SPLIT into the first free bag slot; SALEITEM for the items' coin; ITEM_FIX: the
    // price of the wear, then the repair charged.
    void onItemSplit(Player& p, const google::protobuf::Message& message);
    void onSaleItem(Player& p, const google::protobuf::Message& message);
    void onItemFix(Player& p, const google::protobuf::Message& message);
    std::map<int, PopupState> m_popups;             // by connection
    std::map<std::string, DailyGift> m_dailyGifts;  // by role, for the server's run

    // Activities (DevServerActivities.cpp): the list at the join, going to one.
    void registerActivitiesHandlers();
    void sendActivitiesJoin(Player& p);
    // Treasure boxes (DevServerTreasure.cpp), per role for the run: four slots, their unlocks,
    // openings (early for gold) and the digs that fill a progressing box.
    struct TreasureBox {
        int slot = 0;
        int status = 2;             // TREASURE_STATUS
        int length = 0;             // seconds: the unlock's length (locked and unlocking boxes)
        int64_t startedAt = 0;      // the unlock's start, seconds since 1970
        bool stamped = true;        // the start goes with the list (the join's first box: not at first)
        int needgold = 0;           // gold a started minute to open early
        int prognum = 0, progmaxnum = 0;
    };
    void registerTreasureHandlers();
    std::vector<TreasureBox>& treasureOf(const std::string& role);
    void sendTreasureList(Player& p);
    void onTreasureDig(Player& p);
    void onTreasureUnlock(Player& p, const google::protobuf::Message& message);
    void onTreasureOpen(Player& p, const google::protobuf::Message& message);
    // Puts `count` of `item` into the bag's stacks of it and its empty slots, noting the slots.
    void putInBag(Player& p, const std::string& item, int count, std::vector<u32>& slots);
    std::map<std::string, std::vector<TreasureBox>> m_treasure; // by role

    // Objects (DevServerObjects.cpp).
    void sendObjects(Player& p);
    void stepObjects(double now);
    // Whether `viewer` is to have the object of the player `other`.
    bool meets(const Player& viewer, const Player& other) const;
    // p's object moved, to the clients that have it.
    void sendPlayerMoved(Player& p);
    // p's object removed from the clients that have it (p has closed).
    void forgetPlayer(Player& p);

    DevServerOptions m_options;
    std::ostream& m_log;
    std::map<int, Handler> m_handlers; // by command id
    WorldGenerator m_world;
    std::unique_ptr<WorldObjects> m_objects;
    double m_lastObjectStep = 0;
    // Blocks already generated, in their network form: the world does not change.
    std::map<v3s16, std::pair<std::string, uint32_t>, V3s16Less> m_blockCache;
    // The chests placed by "/chest": each one's list "main" (none for a wifi chest) and form.
    struct Chest {
        std::unique_ptr<InventoryList> main;
        std::string form;
    };
    std::map<v3s16, Chest, V3s16Less> m_chests;
    std::map<std::string, std::string> m_media; // name -> bytes
    std::map<std::string, std::string> m_mediaBySha1; // raw SHA-1 -> name
    // The blocks each player (by name) acknowledged, with the hash they had.
    std::map<std::string, std::map<v3s16, uint32_t, V3s16Less>> m_acknowledged;
    std::unique_ptr<CItemDefManager> m_items;
    // Mail boxes by role name, for the server's run; gift packets by id.
    std::map<std::string, std::vector<Mail>> m_mailBoxes;
    int m_lastMailId = 0;
    std::map<int, RobGift> m_robGifts;
    int m_lastRobGiftId = 0;
    // Each role's invitation for the server's run (by role name): the inviter's role it
    // entered, the roles that entered its code, its shares. Visits of the links are counted by
    // the HTTP threads, by code, under their own lock.
    struct Invitation {
        std::string inviter;
        int invited = 0;
        int shares = 0;
    };
    std::map<std::string, Invitation> m_invitations;
    mutable std::mutex m_inviteVisitsMutex;
    // The guide and the NPC: roles that had the guide at their first join, connections that
    // were shown the NPC; what the clients reported (under the mutex).
    std::set<std::string> m_guidedRoles;
    std::set<int> m_npcShown;
    mutable std::mutex m_guideMutex;
    std::vector<int> m_leadFinishes;
    std::vector<std::pair<int, int>> m_npcAnswers;
    std::map<std::string, int> m_inviteVisits;

    std::unique_ptr<HttpMedia> m_http;
    int m_httpPort = 0;
    std::atomic<int> m_httpRequests{0};
    std::atomic<int> m_mediaRequests{0};
    std::atomic<int> m_fullBlocks{0};
    std::atomic<int> m_hashOnlyBlocks{0};
    std::atomic<int> m_blockRequests{0};
    std::atomic<int> m_acknowledgedBlocks{0};
    std::atomic<int> m_inventoryActions{0};

    std::mutex m_outboxMutex;
    std::vector<std::pair<int, std::string>> m_outbox; // command, serialized message
    std::atomic<int> m_pushed{0};

    int m_listenFd = -1;
    int m_wakeFd = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    std::atomic<int> m_clients{0};
    std::atomic<int> m_playing{0};
    int m_nextId = 1;
    double m_lastPeriodic = 0;
    float m_timeOfDay = 6000;
    std::vector<std::unique_ptr<Player>> m_players;
};

} // namespace devserver
