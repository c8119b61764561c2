#pragma once
// What the devserver's feature files share and the library's users do not see: the state of
// one connection (DevServer::Player), the client's report interval and the hash the server
// names blocks and absent friends with.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DevServer.h"
#include "Inventory.h"
#include "packet_common.pb.h"

struct ItemDefinition;

namespace devserver {

struct DevServer::Player {
    enum Stage { AwaitInit, AwaitRole, Denied, Accepted, Loading, Playing };

    int id = 0;
    int fd = -1;
    Stage stage = AwaitInit;
    bool closed = false;
    std::string in;
    std::string out;
    std::string name;
    std::string accid;
    v3f position;  // feet, world units
    v3f speed;
    float pitch = 0, yaw = 0;
    u32 keys = 0;
    v3s16 centre{-32768, -32768, -32768}; // block the blocks were last sent around
    std::set<v3s16, V3s16Less> sentBlocks;
    size_t acknowledged = 0;
    std::map<int, double> lastFrequentLog;
    // The server's copy of the player's bag, and the hotbar slot the player holds.
    std::unique_ptr<InventoryList> main;
    u16 wielded = 0;
    // The locked cells shown after the bag's slots, and the bag slot of each hotbar cell.
    int locked = 5;
    std::vector<int> hotbar;
    // The player's own chest list ("more_chests:wifi") and what the player sold.
    std::unique_ptr<InventoryList> wifi;
    // What the player wears ("equipment": slot n holds an item of equipment type n).
    std::unique_ptr<InventoryList> equipment;
    // The worn title (0: none) and the skill points not spent yet.
    int title = 0;
    int skillPoints = 0;
    std::vector<ItemStack> sold;
    // The other players whose objects this client has (their ids).
    std::set<int> seenPlayers;
    // What the HUD shows of the player.
    struct Status {
        int hp = 20, hpmax = 20;
        int exp = 0, expmax = 30;
        int breath = 11;
        int coin = 1200, gold = 50, gift = 60;
        int lv = 1;
    } status;
    // The shop's purchases left per entry id, for the entries with a limit (-1: sold out).
    std::map<int, int> shopLimits;
    // The profession ("/profess N", 0: none) and when each of its skills is ready again
    // (steady-clock seconds, by skill id).
    int profess = 0;
    std::map<int, double> skillReady;
    // The learned level of each of its skills (by skill id).
    std::map<int, int> skillLevels;
    // The buffs on the player ("/buff"): when each ends (steady-clock seconds, 0: never).
    std::map<int, double> buffEnds;
    // The region the player stands in ("" the open world) and the good votes of its home.
    std::string region;
    // The role whose home the player stands in ("" none), or whose farm (`farm` 1 the
    // ranch, 2 the manor; 0 none).
    std::string atHome;
    std::string atFarmOwner;
    int farm = 0;
    // Whether the client has reported a position in that place since it was moved there.
    bool placeReached = false;
    // When the visit's loading panel is to close ("/visit"), 0 for none.
    double visitCloseAt = 0;
    // The recipe ids the player's recipe book holds, and whether grantAdmin made it an admin.
    std::set<int> knownRecipes;
    bool admin = false;
    // The magic box's crafts that raised its energy.
    int magicCrafts = 0;
    // The travel site chosen (0 for none), when its go signal is due and when the team's
    // positions went last (steady-clock seconds, 0 for none).
    int siteChosen = 0;
    double siteGoAt = 0;
    double teamSentAt = 0;
    // Until then (steady-clock seconds) nothing is written to the client.
    double stalledUntil = 0;
};

// Seconds between the position reports the server asks of a client; another player's object
// moves to each report in that time.
constexpr float kPlayerSendInterval = 0.1f;

// One recipe as the server sends it in CRAFTITEMDEF and makes it on CRAFT.
struct CraftRecipe {
    int id;
    const char* type;
    const char* output;
    int count;
    int width;
    std::vector<std::string> cells;
    int cd; // whole seconds; -1: none sent
};
// The advanced table's recipes (DevServerHighCraft.cpp), sent among the discovered ones.
const std::vector<CraftRecipe>& advancedTableRecipes();

// The definition of an item crafting makes: its names, icon (in the bag and the recipe book),
// category, sort order and use level; it stacks to 99 and is no tool (DevServerCraft.cpp).
ItemDefinition craftedItemDef(const char* name, const char* shown, const char* icon, int category, int sortid,
                              int uselv, const char* description);

// How many of the item `name` the list holds, over all its stacks (DevServerInventory.cpp).
int countInList(const InventoryList& list, const std::string& name);
// Takes `count` of `name` from the list, last stacks first, emptying the stacks it uses up;
// the slots changed go to `changed`. Callers check with countInList that there is enough.
void takeFromList(InventoryList& list, const std::string& name, int count, std::vector<u32>& changed);

// FNV-1a, 32 bits.
inline uint32_t fnv1a(const std::string& bytes)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

} // namespace devserver
