// The item popups' side: the items they work on (an iron pick worn and strengthenable, a steel
// sword that carries magic, a ruby and an emerald, batteries) and their bag stacks; the
// strength bonus rates of MOVEMENT; at each join the magic catalogue (ITEM_ADDMAGIC), the
// achievements (ACHIEVEMENT_LIST) and the daily gift (EVERYDAYGIFT); strengthening ("/forge",
// EQUMENTUP_INFO, EQUMENTUP_UP, EQUMENTUP_CD), enchanting ("/enchant", ITEM_ADDMAGIC), a
// device to charge ("/power", ITEM_ADDPOWER), claiming achievements (ACHIEVEMENT_GET) and the
// daily gift (EVERYDAYGIFT_GET); splitting (ITEM_SPLIT), selling (SALEITEM) and repairing
// (ITEM_FIX) bag stacks.
#include "DevServerInternal.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "CItemDefManager.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

namespace devserver {
namespace {

// Steady time does not jump when the system clock is set, which cooldowns rely on. The values are
// only good for comparing with each other, not as a date.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const char* const kWornPick = "default:pick_iron";
const char* const kSword = "default:sword_steel";
const char* const kRuby = "default:stone_ruby";
const char* const kEmerald = "default:stone_emerald";
const char* const kBattery = "default:battery";

// Strengthening: the cost of an attempt, the gold per started minute of cooldown, the
// cooldown after an attempt.
const int kNeedCoin = 100, kNeedCoinRate = 50, kCdGold = 10;
const double kForgeCooldown = 60.0;

// The device of "/power": its full charge, what a battery adds, the seconds between charges.
const int kMaxPower = 100, kBatteryPower = 20, kPowerCd = 3;

// `needGem` is compared with a gem's addmagic_gemtype (1 the ruby, 2 the emerald), and a gem must
// be above `lv` to lift the magic to the next entry. `msg` and `needMsg` are only shown by the
// client, so they have to be kept in step with the numbers by hand.
struct Magic {
    int id;
    const char* msg;
    int lv;
    int needGem;
    int rate;
    const char* needMsg;
};
// Each magic's next level is the entry of the next id.
const Magic kMagics[] = {
    {12, "Sharp: attack +5", 1, 1, 60, "A ruby above level 1 upgrades it"},
    {13, "Sharp: attack +10", 2, 1, 40, "A ruby above level 2 upgrades it"},
    {15, "Guard: defence +4", 1, 2, 50, "An emerald above level 1 upgrades it"},
    {16, "Guard: defence +8", 2, 2, 30, "An emerald above level 2 upgrades it"},
};
// The chance of adding a magic to equipment that carries 0, 1, ... magics already.
const int kAddRates[] = {90, 75, 60, 45, 30};
// Equal to the number of entries in kAddRates, which covers equipment with 0 to 4 magics. Raising
// one needs the other raised too.
const int kMaxMagics = 5;

// Returns null for an id not in the table, which onEnchant uses to find the end of a magic's
// levels.
const Magic* magicById(int id)
{
    for (const Magic& m : kMagics)
        if (m.id == id)
            return &m;
    return nullptr;
}

// The ids an `addmagic` text carries ("12#15#").
std::vector<int> magicsOf(const std::string& text)
{
    std::vector<int> ids;
    std::istringstream in(text);
    std::string piece;
    // Pieces that read as 0, such as an empty one between two marks, are dropped, so "12##15#"
    // gives 12 and 15 just like "12#15#". The order is kept, since the enchant request names a
    // magic by its place.
    while (std::getline(in, piece, '#'))
        if (int id = std::atoi(piece.c_str()))
            ids.push_back(id);
    return ids;
}

// The inverse of magicsOf: 12 and 15 become "12#15#", and no ids give an empty text.
std::string magicText(const std::vector<int>& ids)
{
    std::string text;
    for (int id : ids)
        text += std::to_string(id) + "#";
    return text;
}

// The values index PopupState::counts, so their order and the size of that array belong together.
enum Progress { Digs, Places, Follows };

// `counts` picks the counter that drives the achievement, and several may share one: "First steps"
// and "Digger" both follow the digs. What is paid is `coin` and `gold`; `award` is only the text
// shown for it and must be changed along with them.
struct Achievement {
    int id;
    int category;
    const char* name;
    const char* descript;
    int num;
    Progress counts;
    int coin, gold;
    const char* award;
};
const Achievement kAchievements[] = {
    {1, 1, "First steps", "Dig your first block", 1, Digs, 20, 0, "[FFD070]20 coins#"},
    {2, 1, "Digger", "Dig [FFD070]10# blocks", 10, Digs, 50, 0, "[FFD070]50 coins#"},
    {3, 1, "Builder", "Place 5 blocks", 5, Places, 50, 0, "[FFD070]50 coins#"},
    {4, 2, "Friendly", "Follow a player", 1, Follows, 0, 5, "[80D0FF]5 gold#"},
    {5, 2, "Good company", "Follow three players", 3, Follows, 0, 10, "[80D0FF]10 gold#"},
};

// The gift of the k-th day from today (k from 0).
proto::PROTO_DROP dayGift(int k)
{
    proto::PROTO_DROP drop;
    // The figures follow from k alone. Today (k = 0) gives 20 gold, 100 coins and 1 apple;
    // tomorrow (k = 1) 30 gold, no coins and 2 batteries; the last listed day (k = 6) 80 gold, 100
    // coins, 5 gift and 1 ruby.
    drop.set_gold(20 + 10 * k);
    drop.set_coin(k % 2 ? 0 : 100);
    drop.set_exp(50);
    drop.set_gift(k == 6 ? 5 : 0);
    static const char* const items[] = {"default:apple", kBattery, kRuby, kEmerald};
    auto* item = drop.add_items();
    item->set_id(items[k % 4]);
    item->set_num(1 + k % 3);
    return drop;
}

} // namespace

// These fields decide what the popups accept: a non-zero levup lets an item be strengthened,
// can_addmageic lets it carry magic, a non-zero addmagic_gemtype makes it a stone for enchanting,
// and coin is its sale price per piece.
void DevServer::defineItemPopupItems()
{
    struct Def {
        const char* name;
        const char* showname;
        const char* image;
        ItemType type;
        int stack;
        int levup, ap, dp, crit;
        bool magic;
        int gemType, gemLv;
        int coin;
    };
    const Def defs[] = {
        {kWornPick, "Iron Pickaxe", "default_pick_iron.png", ITEM_TOOL, 1, 1, 100, 20, -5, false, 0, 0, 40},
        {kSword, "Steel Sword", "default_sword_steel.png", ITEM_TOOL, 1, 1, 60, 0, 8, true, 0, 0, 60},
        {kRuby, "Ruby", "default_stone_ruby.png", ITEM_CRAFT, 99, 0, 0, 0, 0, false, 1, 2, 15},
        {kEmerald, "Emerald", "default_stone_emerald.png", ITEM_CRAFT, 99, 0, 0, 0, 0, false, 2, 1, 12},
        {kBattery, "Battery", "default_battery.png", ITEM_CRAFT, 20, 0, 0, 0, 0, false, 0, 0, 5},
    };
    for (const Def& d : defs) {
        ItemDefinition def;
        def.type = d.type;
        def.name = d.name;
        def.showname = d.showname;
        def.inventory_image = d.image;
        def.icon = d.image;
        // Also the limit that moves within the bag and the daily gift keep to: a battery slot
        // takes 20, a pickaxe slot 1.
        def.stack_max = d.stack;
        def.cantoolstack = false;
        def.category = 2;
        def.levup = d.levup;
        def.ap = d.ap;
        def.dp = d.dp;
        def.crit = d.crit;
        def.can_addmageic = d.magic;
        def.addmagic_gemtype = d.gemType;
        def.addmagic_gemlv = d.gemLv;
        def.coin = d.coin;
        m_items->registerItem(def);
    }
}

// Writes slots 20 to 24 directly, so the bag must already exist with at least 25 slots; sendBag
// makes it with 30 and uses only lower slots itself.
void DevServer::addItemPopupStacks(Player& p)
{
    ItemStack pick(kWornPick, 1, 20000, "", m_items.get());
    // Starting at level 2 makes the first attempt cost 100 + 50 * 2 = 200 coins at a rate of 9000
    // - 1500 * 2 = 6000, which is 60%.
    pick.addlv = 2;
    p.main->getItem(20) = pick;
    ItemStack sword(kSword, 1, 0, "", m_items.get());
    // Magic 12 is level 1 and wants gem type 1 above that level. The rubies in slot 22 are type 1,
    // level 2, so this sword can be upgraded to 13 at once.
    sword.addmagic = "12#";
    p.main->getItem(21) = sword;
    p.main->getItem(22) = ItemStack(kRuby, 3, 0, "", m_items.get());
    p.main->getItem(23) = ItemStack(kEmerald, 2, 0, "", m_items.get());
    p.main->getItem(24) = ItemStack(kBattery, 3, 0, "", m_items.get());
    // Popup state is kept by connection id. Assigning a fresh one drops any charge, cooldown,
    // progress or claims left under that id.
    m_popups[p.id] = PopupState();
}

// 1500 stands for 15%, so a base attack of 100 gains 15 per level.
void DevServer::fillItemPopupMovement(proto::PROTO_TOCLIENT_MOVEMENT& movement)
{
    // Per strengthen level, in 1/10000 of the base value.
    movement.set_uplev_ap(1500);
    movement.set_uplev_dp(1000);
    movement.set_uplev_hp(800);
    movement.set_uplev_crit(500);
}

void DevServer::registerItemPopupHandlers()
{
    // A lambda, because sendForgeInfo takes a slot number and is also called by the other
    // strengthening code. It checks the slot itself, so the client's index can be passed straight
    // on.
    on<proto::PROTO_TOSERVER_EQUMENTUP_INFO>([this](Player& p, const google::protobuf::Message& message) {
        sendForgeInfo(p, static_cast<const proto::PROTO_TOSERVER_EQUMENTUP_INFO&>(message).idx());
    });
    on<proto::PROTO_TOSERVER_EQUMENTUP_UP>(&DevServer::onForgeAttempt);
    on<proto::PROTO_TOSERVER_EQUMENTUP_CD>(&DevServer::onForgeCooldownEnd);
    on<proto::PROTO_TOSERVER_ITEM_ADDMAGIC>(&DevServer::onEnchant);
    on<proto::PROTO_TOSERVER_ITEM_ADDPOWER>(&DevServer::onCharge);
    on<proto::PROTO_TOSERVER_ACHIEVEMENT_GET>(&DevServer::onAchievementClaim);
    on<proto::PROTO_TOSERVER_EVERYDAYGIFT_GET>(&DevServer::onDailyGiftClaim);
    on<proto::PROTO_TOSERVER_ITEM_SPLIT>(&DevServer::onItemSplit);
    on<proto::PROTO_TOSERVER_SALEITEM>(&DevServer::onSaleItem);
    on<proto::PROTO_TOSERVER_ITEM_FIX>(&DevServer::onItemFix);
}

void DevServer::sendItemPopupsJoin(Player& p)
{
    // The daily gift: ready at a role's first login of the run, marked on the HUD only (no
    // list: the gift screen is not offered over the first join); from the next login on it
    // comes with its list, a new login day's gift ready once the last was taken.
    DailyGift& gift = m_dailyGifts[p.name];
    // The old value is tested and the counter raised in one step, so this is true once per role
    // name. The entry is found by name rather than connection id, which lets it outlast a
    // reconnect.
    const bool first = gift.logins++ == 0;
    // An untaken gift does not advance the day: a role that logs in three times without claiming
    // still has the same one waiting. After a claim, the next login adds one day and readies one
    // gift.
    if (!gift.ready && !first) {
        ++gift.logindays;
        gift.ready = true;
    }
    sendDailyGift(p, !first);

    proto::PROTO_TOCLIENT_ITEM_ADDMAGIC catalogue;
    for (const Magic& m : kMagics) {
        auto* entry = catalogue.add_lists();
        entry->set_id(m.id);
        entry->set_msg(m.msg);
        entry->set_lv(m.lv);
        entry->set_uplev_needgemtype(m.needGem);
        entry->set_uplev_rate(m.rate);
        entry->set_uplev_needmsg(m.needMsg);
    }
    // The position in this list is the number of magics already carried: 90 for none, 75 for one,
    // down to 30 for four.
    for (int rate : kAddRates)
        catalogue.add_sucessed_rates(rate);
    send(p, catalogue);

    proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST list;
    const std::pair<int, const char*> categories[] = {{0, "All"}, {1, "Building"}, {2, "Social"}};
    for (const auto& c : categories) {
        auto* category = list.add_catelist();
        category->set_id(c.first);
        category->set_name(c.second);
    }
    PopupState& state = m_popups[p.id];
    for (const Achievement& a : kAchievements) {
        auto* item = list.add_achilist();
        item->set_id(a.id);
        item->set_category(a.category);
        item->set_name(a.name);
        item->set_descript(a.descript);
        item->set_award_descript(a.award);
        item->set_num(a.num);
        // The counter goes on past the goal, so it is capped for display: 14 digs show as 1 of 1
        // for "First steps" and 10 of 10 for "Digger".
        item->set_progress(std::min(state.counts[a.counts], a.num));
        item->set_isget(state.claimed.count(a.id) != 0);
    }
    send(p, list);
}

void DevServer::sendDailyGift(Player& p, bool withList)
{
    const DailyGift& gift = m_dailyGifts[p.name];
    proto::PROTO_TOCLIENT_EVERYDAYGIFT message;
    message.set_logindays(gift.logindays);
    // `ready` is tested first because `claimed` stays set after the first claim; the other way
    // round, a new day's gift would show as already taken.
    message.set_getstate(gift.ready ? proto::GIFT_STATUS_CAN
                                    : gift.claimed ? proto::GIFT_STATUS_GETED : proto::GIFT_STATUS_CANNT);
    // Without the list the loop does not run and only the day and state are sent. With it, entry 0
    // is the current day, the same dayGift(0) that a claim pays out.
    for (int k = 0; withList && k < 7; ++k) {
        auto* day = message.add_giftlist();
        day->set_day(gift.logindays + k);
        *day->mutable_gift() = dayGift(k);
    }
    send(p, message);
}

// Returns true when the text was one of these commands, even if there was nothing to show, and
// false so that the caller can try it elsewhere.
bool DevServer::onItemPopupCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    words >> command;
    if (command == "/forge") {
        for (u32 i = 0; i < p.main->getSize(); ++i) {
            const ItemStack& stack = p.main->getItem(i);
            // The first slot that can be strengthened is offered. The empty test comes first so
            // that no definition is looked up for an empty name.
            if (!stack.empty() && m_items->get(stack.name).levup != 0) {
                sendForgeInfo(p, static_cast<int>(i));
                return true;
            }
        }
        return true;
    }
    if (command == "/enchant") {
        proto::PROTO_TOCLIENT_POSTNOTIFICATION show;
        show.set_msg("game.ui.show");
        show.set_param("enchant");
        send(p, show);
        return true;
    }
    if (command == "/power") {
        sendPower(p, false, false);
        return true;
    }
    return false;
}

// ---- Strengthening ----

void DevServer::sendForgeInfo(Player& p, int slot)
{
    if (slot < 0 || static_cast<u32>(slot) >= p.main->getSize())
        return;
    const ItemStack& stack = p.main->getItem(static_cast<u32>(slot));
    if (stack.empty() || m_items->get(stack.name).levup == 0)
        return;
    const PopupState& state = m_popups[p.id];
    const double left = std::max(0.0, state.forgeReadyAt - steadySeconds());
    proto::PROTO_TOCLIENT_EQUMENTUP_INFO info;
    info.set_idx(slot);
    // In 1/10000: level 0 gives 9000, level 2 gives 6000 and level 5 gives 1500; from level 6 on
    // the floor of 1000 holds. onForgeAttempt repeats this formula for its roll, so the two must
    // change together or the client shows a wrong chance.
    info.set_upitem_rate(std::max(1000, 9000 - 1500 * static_cast<int>(stack.addlv)));
    info.set_rate_up(stack.addlv < 2);
    info.set_msg("Every level adds a share of the base values.");
    // Rounded up, so the last fraction of a second still shows as 1 and 0 means the cooldown is
    // over.
    info.set_cdtime(static_cast<int>(std::ceil(left)));
    info.set_needcoin(kNeedCoin);
    info.set_needcoin_rate(kNeedCoinRate);
    info.set_cdgold(kCdGold);
    send(p, info);
}

void DevServer::onForgeAttempt(Player& p, const google::protobuf::Message& message)
{
    const int slot = static_cast<const proto::PROTO_TOSERVER_EQUMENTUP_UP&>(message).idx();
    if (slot < 0 || static_cast<u32>(slot) >= p.main->getSize())
        return;
    ItemStack& stack = p.main->getItem(static_cast<u32>(slot));
    PopupState& state = m_popups[p.id];
    // Worked out before the level can rise, so a successful attempt is paid at the old level's
    // price.
    const int cost = kNeedCoin + kNeedCoinRate * static_cast<int>(stack.addlv);
    // Item, cooldown and coins are all checked again here, whatever the client showed. If one
    // fails, nothing is changed and the refreshed info below is the only answer.
    if (!stack.empty() && m_items->get(stack.name).levup != 0 && state.forgeReadyAt <= steadySeconds() &&
        p.status.coin >= cost) {
        const int rate = std::max(1000, 9000 - 1500 * static_cast<int>(stack.addlv));
        // The roll gives 0 to 9999, so a rate of 6000 succeeds on 0 to 5999.
        const bool success = static_cast<int>(state.roll() % 10000) < rate;
        m_log << "client " << p.id << ": strengthening slot " << slot << (success ? " succeeded" : " failed") << std::endl;
        if (success) {
            ++stack.addlv;
            sendInventorySlots(p, {static_cast<u32>(slot)});
        }
        // The coins are taken and the cooldown started whether or not the attempt succeeded; only
        // the level depends on the roll.
        p.status.coin -= cost;
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_coin(p.status.coin);
        send(p, update);
        state.forgeReadyAt = steadySeconds() + kForgeCooldown;
    }
    sendForgeInfo(p, slot);
}

void DevServer::onForgeCooldownEnd(Player& p, const google::protobuf::Message& message)
{
    const int slot = static_cast<const proto::PROTO_TOSERVER_EQUMENTUP_CD&>(message).idx();
    PopupState& state = m_popups[p.id];
    const double left = state.forgeReadyAt - steadySeconds();
    // Each started minute is charged in full: 45 seconds left cost 10 gold and 61 would cost 20.
    // With no time left nothing is bought, which the test on `left` sees to.
    const int gold = kCdGold * static_cast<int>(std::ceil(left / 60.0));
    if (left > 0 && p.status.gold >= gold) {
        p.status.gold -= gold;
        state.forgeReadyAt = 0;
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_gold(p.status.gold);
        send(p, update);
    }
    // The slot is used only here, to refresh the popup, and sendForgeInfo checks it. The cooldown
    // itself belongs to the player, not to the item.
    sendForgeInfo(p, slot);
}

// ---- Enchanting ----

void DevServer::onEnchant(Player& p, const google::protobuf::Message& message)
{
    const auto& request = static_cast<const proto::PROTO_TOSERVER_ITEM_ADDMAGIC&>(message);
    // `item` and `gem` are bag slots; `slot` is 0 to add a magic, or the 1-based place of the
    // magic to upgrade.
    const int item = request.itemidx(), gem = request.gemidx(), slot = request.magicidx();
    const u32 size = p.main->getSize();
    // The two slots must differ, as the references below would otherwise name one stack as both
    // the equipment and the stone used up.
    if (item < 0 || gem < 0 || item == gem || static_cast<u32>(item) >= size || static_cast<u32>(gem) >= size)
        return;
    ItemStack& equipment = p.main->getItem(static_cast<u32>(item));
    ItemStack& stone = p.main->getItem(static_cast<u32>(gem));
    if (equipment.empty() || stone.empty() || !m_items->get(equipment.name).can_addmageic)
        return;
    const ItemDefinition& stoneDef = m_items->get(stone.name);
    if (stoneDef.addmagic_gemtype == 0)
        return;
    std::vector<int> ids = magicsOf(equipment.addmagic);
    if (slot == 0) {
        if (static_cast<int>(ids.size()) >= kMaxMagics)
            return;
        // A new magic starts at level 1, with its kind set by the gem: 12 for type 1, 15 for type
        // 2. The gem's level plays no part in adding.
        ids.push_back(stoneDef.addmagic_gemtype == 1 ? 12 : 15);
    } else {
        if (slot < 0 || slot > static_cast<int>(ids.size()))
            return;
        // A reference into `ids`, so assigning it below replaces the magic in place and leaves the
        // others in their order.
        int& id = ids[static_cast<size_t>(slot - 1)];
        const Magic* magic = magicById(id);
        const Magic* next = magicById(id + 1);
        // The step to id + 1 counts only if that entry exists and is exactly one level higher.
        // From 12 a type 1 gem of level 2 leads to 13; from 13 there is no entry 14, so it is at
        // its top. A level 1 emerald cannot lift 15, since it must be above level 1.
        if (!magic || !next || next->lv != magic->lv + 1 || stoneDef.addmagic_gemtype != magic->needGem ||
            stoneDef.addmagic_gemlv <= magic->lv)
            return;
        id = next->id;
    }
    equipment.addmagic = magicText(ids);
    // One stone is used up, and only after every check has passed, so a refused request costs
    // nothing.
    stone.count = static_cast<u16>(stone.count - 1);
    if (stone.count == 0)
        stone.clear();
    m_log << "client " << p.id << ": slot " << item << " carries " << equipment.addmagic << std::endl;
    // The enchanting screen rebuilds from a whole inventory.
    sendWholeBag(p);
}

// ---- The device ----

void DevServer::sendPower(Player& p, bool next, bool close)
{
    const PopupState& state = m_popups[p.id];
    // Reported when the bag has no batteries: the slot where addItemPopupStacks puts them.
    // `batteries` is then 0.
    int slot = 24;
    int batteries = 0;
    for (u32 i = 0; i < p.main->getSize(); ++i)
        if (p.main->getItem(i).name == kBattery) {
            slot = static_cast<int>(i);
            batteries = p.main->getItem(i).count;
            // Only the first battery stack is reported, so haspower is that stack's count, not the
            // total in the bag. onCharge searches in the same order and so uses the stack shown
            // here.
            break;
        }
    const int ground = m_world.groundHeight(9, 8);
    proto::PROTO_TOCLIENT_ITEM_ADDPOWER power;
    power.set_itemidx(slot);
    power.mutable_target()->set_x(9);
    // One block above the ground height of column x 9, z 8, so the target follows the terrain.
    power.mutable_target()->set_y(ground + 1);
    power.mutable_target()->set_z(8);
    power.set_nowpower(state.power);
    power.set_maxpower(kMaxPower);
    power.set_haspower(batteries);
    power.set_addpowercd(kPowerCd);
    power.set_next_addpower(next);
    power.set_close_ui(close);
    send(p, power);
}

void DevServer::onCharge(Player& p, const google::protobuf::Message&)
{
    PopupState& state = m_popups[p.id];
    for (u32 i = 0; i < p.main->getSize(); ++i) {
        ItemStack& battery = p.main->getItem(i);
        if (battery.name != kBattery || battery.empty())
            continue;
        battery.count = static_cast<u16>(battery.count - 1);
        if (battery.count == 0)
            battery.clear();
        // Sent after the stack may have been cleared, so using the last battery reaches the client
        // as an emptied slot.
        sendInventorySlots(p, {i});
        // Capped at the full charge. From 80 a battery gives 100, which closes the screen; from 60
        // it gives 80, and the client is told that another charge may follow.
        state.power = std::min(kMaxPower, state.power + kBatteryPower);
        const bool full = state.power >= kMaxPower;
        sendPower(p, !full, full);
        return;
    }
    // Without a battery the state is still sent back, unchanged, so the request gets an answer.
    sendPower(p, false, false);
}

// ---- Achievements ----

void DevServer::onAchievementProgress(Player& p, int counts)
{
    PopupState& state = m_popups[p.id];
    ++state.counts[counts];
    proto::PROTO_TOCLIENT_ACHIEVEMENT_UPDATE update;
    for (const Achievement& a : kAchievements) {
        // Achievements already past their goal are left out. The first dig updates "First steps"
        // (1 of 1) and "Digger" (1 of 10), the second only "Digger", and the eleventh none, so no
        // message goes out.
        if (a.counts != counts || state.counts[counts] > a.num)
            continue;
        auto* status = update.add_achistatlist();
        status->set_id(a.id);
        status->set_num(a.num);
        status->set_progress(state.counts[counts]);
        status->set_isget(state.claimed.count(a.id) != 0);
    }
    if (update.achistatlist_size() > 0)
        send(p, update);
}

void DevServer::onAchievementClaim(Player& p, const google::protobuf::Message& message)
{
    const int id = static_cast<const proto::PROTO_TOSERVER_ACHIEVEMENT_GET&>(message).achid();
    PopupState& state = m_popups[p.id];
    for (const Achievement& a : kAchievements) {
        if (a.id != id)
            continue;
        const int progress = std::min(state.counts[a.counts], a.num);
        // Progress is taken from the server's own counter, and the set of claimed ids keeps a
        // reward from being paid twice. An id that matches no achievement falls out of the loop
        // without an answer.
        if (progress < a.num || state.claimed.count(id)) {
            proto::PROTO_TOCLIENT_ACHIEVEMENT_GET refused;
            refused.set_ret(1);
            refused.set_errmsg(progress < a.num ? "That achievement is not finished yet." : "Already claimed.");
            send(p, refused);
            return;
        }
        // Recorded before the reward is paid; the last message then shows the achievement as
        // taken.
        state.claimed.insert(id);
        p.status.coin += a.coin;
        p.status.gold += a.gold;
        proto::PROTO_TOCLIENT_PLAYER_UPDATE reward;
        reward.set_coin(p.status.coin);
        reward.set_gold(p.status.gold);
        send(p, reward);
        proto::PROTO_TOCLIENT_ACHIEVEMENT_UPDATE update;
        auto* status = update.add_achistatlist();
        status->set_id(id);
        status->set_num(a.num);
        status->set_progress(progress);
        status->set_isget(true);
        send(p, update);
        return;
    }
}

// ---- The daily gift ----

void DevServer::onDailyGiftClaim(Player& p, const google::protobuf::Message&)
{
    DailyGift& gift = m_dailyGifts[p.name];
    proto::PROTO_TOCLIENT_EVERYDAYGIFT answer;
    // A second claim before the next login day lands here and gets only ret 1.
    if (!gift.ready) {
        answer.set_ret(1);
        send(p, answer);
        return;
    }
    // Cleared before anything is handed out. sendItemPopupsJoin sets it again at a later login,
    // and that is also when the day advances.
    gift.ready = false;
    gift.claimed = true;
    const proto::PROTO_DROP drop = dayGift(0);
    p.status.gold += drop.gold();
    p.status.coin += drop.coin();
    p.status.exp += drop.exp();
    for (const auto& item : drop.items()) {
        // Onto stacks of the item up to its stack size, then into free slots.
        int left = item.num();
        // At least 1, so that a definition with a stack size of 0 still leaves room in an empty
        // slot.
        const int most = std::max<int>(1, m_items->get(item.id()).stack_max);
        for (u32 i = 0; i < p.main->getSize() && left > 0; ++i) {
            ItemStack& slot = p.main->getItem(i);
            if (!slot.empty() && slot.name != item.id())
                continue;
            const int room = most - (slot.empty() ? 0 : slot.count);
            if (room <= 0)
                continue;
            const int put = std::min(room, left);
            slot = ItemStack(item.id(), static_cast<u16>((slot.empty() ? 0 : slot.count) + put), 0, "", m_items.get());
            left -= put;
            sendInventorySlots(p, {i});
        }
    }
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    update.set_gold(p.status.gold);
    update.set_coin(p.status.coin);
    update.set_exp(p.status.exp);
    send(p, update);
    answer.set_ret(0);
    send(p, answer);
}

// ---- Splitting, selling and repairing bag stacks ----

namespace {

// Null covers both a slot outside the bag and an empty one, so callers need a single test. The
// pointer leads into the list's own storage and is good only until p.main is replaced, as
// unlocking a cell does.
ItemStack* bagStack(InventoryList& main, int slot)
{
    if (slot < 0 || static_cast<u32>(slot) >= main.getSize())
        return nullptr;
    ItemStack& stack = main.getItem(static_cast<u32>(slot));
    return stack.empty() ? nullptr : &stack;
}

// The repair price of a worn stack: one coin per 1000 of wear, at least one.
int repairPrice(const ItemStack& stack) { return stack.wear == 0 ? 0 : 1 + stack.wear / 1000; }

} // namespace

void DevServer::onItemSplit(Player& p, const google::protobuf::Message& message)
{
    const auto& split = static_cast<const proto::PROTO_TOSERVER_ITEM_SPLIT&>(message);
    ItemStack* stack = bagStack(*p.main, split.itemidx());
    // The number must be from 1 to count - 1, so that both parts end up non-empty; a single item
    // cannot be split.
    if (!stack || split.num() < 1 || split.num() >= stack->count)
        return;
    for (u32 i = 0; i < p.main->getSize(); ++i) {
        ItemStack& free = p.main->getItem(i);
        if (!free.empty())
            continue;
        // The whole stack is copied first and only then are the counts set, so wear, level, magic
        // and texts go with the part split off.
        free = *stack;
        free.count = static_cast<u16>(split.num());
        stack->count = static_cast<u16>(stack->count - split.num());
        m_log << "client " << p.id << ": split " << split.num() << " off slot " << split.itemidx() << " into " << i
              << std::endl;
        sendInventorySlots(p, {static_cast<u32>(split.itemidx()), i});
        // Stops at the first free slot. With a full bag the loop ends without touching the stack,
        // and nothing is sent.
        return;
    }
}

void DevServer::onSaleItem(Player& p, const google::protobuf::Message& message)
{
    const auto& sale = static_cast<const proto::PROTO_TOSERVER_SALEITEM&>(message);
    ItemStack* stack = bagStack(*p.main, sale.idx());
    proto::PROTO_TOCLIENT_SALEITEM answer;
    // Unlike a split, selling the whole stack is allowed, so the number may equal the count.
    if (!stack || sale.num() < 1 || sale.num() > stack->count) {
        answer.set_ret(1);
        answer.set_errmsg("There is not that much to sell.");
        send(p, answer);
        return;
    }
    // The price is looked up before the stack can be cleared, since it needs the name. Three
    // rubies at 15 bring 45 coins.
    const long long coin = static_cast<long long>(m_items->get(stack->name).coin) * sale.num();
    // Added up in 64 bits and capped at the largest int, so a huge balance stays at that limit
    // instead of overflowing into a negative one.
    p.status.coin = static_cast<int>(std::min<long long>(p.status.coin + coin, INT32_MAX));
    stack->count = static_cast<u16>(stack->count - sale.num());
    if (stack->count == 0)
        stack->clear();
    sendInventorySlots(p, {static_cast<u32>(sale.idx())});
    sendPlayerStatus(p);
    answer.set_ret(0);
    send(p, answer);
}

void DevServer::onItemFix(Player& p, const google::protobuf::Message& message)
{
    const auto& fix = static_cast<const proto::PROTO_TOSERVER_ITEM_FIX&>(message);
    ItemStack* stack = bagStack(*p.main, fix.itemidx());
    // Recomputed for the question and again for the repair, so the client's idea of the price is
    // not used. The starting iron pick with 20000 wear costs 1 + 20 = 21 coins; an unworn, empty
    // or out-of-range slot gives 0.
    const int price = stack ? repairPrice(*stack) : 0;
    proto::PROTO_TOCLIENT_ITEM_FIX answer;
    answer.set_itemidx(fix.itemidx());
    // Without `startfix` this is only a question: it is answered with the price and a text, and
    // neither the stack nor the coins change.
    if (!fix.startfix()) {
        answer.set_needcoin(price);
        answer.set_msg(price == 0 ? "This needs no repair."
                                  : "Repair it for " + std::to_string(price) + " coins?");
        // Replaces the text set above; needcoin still carries the price, so the client can show
        // what is lacking.
        if (price > p.status.coin)
            answer.set_msg("A repair costs " + std::to_string(price) + " coins; you have too few.");
        send(p, answer);
        return;
    }
    // Checked again because the coins or the stack may have changed since the question. A price of
    // 0 also covers a null `stack`, which makes the access below valid.
    if (price == 0 || price > p.status.coin)
        return;
    stack->wear = 0;
    p.status.coin -= price;
    sendInventorySlots(p, {static_cast<u32>(fix.itemidx())});
    sendPlayerStatus(p);
}

} // namespace devserver
