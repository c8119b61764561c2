// The family storage: a family's stored stacks, coin and gold, and who is looking at it.
//   108 (open)   the storage (149: 25 places, the per-unit rates, the gold unit 100, the caps);
//                the player sees its changes until 109 (close) or the end of its connection
//   111 (store)  a bag stack (the whole of it) with a threshold per item, or the player's coin
//                or gold (gold counted as sent) with a threshold per unit, which becomes the
//                family's rate; every viewer gets the change (150), the storer its contribution
//                (136: an item brings its family experience x count)
//   110 (take)   n of a stack for n x (threshold / count) contribution, or coin or gold for the
//                rate x amount; checked against what the storage holds, the player's
//                contribution and room in the bag; the change to every viewer, 136 and the bag
//                or the money to the taker
// A refused request is answered with a toast. The seeded families' storages start with a few
// stacks. The chat command "/familyexp N" sets the player's contribution to spend.
#include "DevServerInternal.h"

#include "CItemDefManager.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <algorithm>
#include <limits>
#include <sstream>

namespace devserver {
namespace {

// Stands in only when a family's own storageMax is zero or negative; otherwise the family's value
// sets the number of places.
constexpr int kStorePlaces = 25;
// Goes to the client only. The handlers here never divide by it: 20 gold sent is 20 gold booked,
// at the rate for each single unit.
constexpr int kGoldSpec = 100;
constexpr int kCoinSpec = 1;
// This cap and the one for gold are tested when money is stored, against what is held plus what
// arrives. With 99950 coin held, 50 more are accepted and 51 are refused.
constexpr int kCoinMax = 100000;
constexpr int kGoldMax = 5000;
constexpr int kMaxThreshold = 9999;

struct Seed {
    const char* name;
    int count;
    int needexp; // the whole stack's
    int wear;
};
// needexp covers the stack as seeded, so one item of the untouched stack costs 60 / 6 = 10 for
// apples, 40 / 20 = 2 for stone and 30 for the single shears.
const Seed kSeeds[] = {{"default:apple", 6, 60, 0}, {"default:stone", 20, 40, 0}, {"default:shears", 1, 30, 20000}};

// Saturates instead of wrapping when a 64-bit amount goes into an int field: -5 becomes 0 and
// 3000000000 becomes 2147483647.
int clampToInt(int64_t v)
{
    return static_cast<int>(std::clamp<int64_t>(v, 0, std::numeric_limits<int>::max()));
}

} // namespace

// Each message type must be paired with the handler that expects it, because the handlers that
// read their message static_cast it without a check.
void DevServer::registerFamilyBagHandlers()
{
    on<proto::PROTO_TOSERVER_FAMILY_INVENTORY_OPEN>(&DevServer::onFamilyInventoryOpen);
    on<proto::PROTO_TOSERVER_FAMILY_INVENTORY_CLOSE>(&DevServer::onFamilyInventoryClose);
    on<proto::PROTO_TOSERVER_FAMILY_INVENTORY_GET>(&DevServer::onFamilyInventoryGet);
    on<proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD>(&DevServer::onFamilyInventoryAdd);
}

bool DevServer::onFamilyBagCommand(Player& p, const std::string& text)
{
    std::istringstream words(text);
    std::string command;
    // With no number after the command the read leaves -1 in place, and the test below then
    // changes nothing.
    int exp = -1;
    words >> command >> exp;
    if (command != "/familyexp")
        return false;
    Family* family = familyOf(rolePid(p.name));
    FamilyMember* me = family ? family->member(rolePid(p.name)) : nullptr;
    if (me && exp >= 0) {
        me->lastexp = exp;
        sendFamilyContribution(p, *me);
    }
    // True means that the text was this command, even if the player has no family or gave no
    // usable number.
    return true;
}

// Returns the family's rates and, on the first call for one of the two seeded families, also fills
// its storage. Every path that reads or changes the storage calls this first. Otherwise the late
// seeding would overwrite coin and gold already booked.
DevServer::FamilyStoreRates& DevServer::storeRates(Family& family)
{
    // The entry in the map doubles as the mark that seeding was done. The lookup uses find because
    // operator[] would create the entry and hide whether this is the first call.
    auto found = m_familyStoreRates.find(family.fid);
    if (found != m_familyStoreRates.end())
        return found->second;
    FamilyStoreRates& rates = m_familyStoreRates[family.fid];
    // The families that were there before the run keep a few things already.
    if (family.fid == 7 || family.fid == 11) {
        for (const Seed& seed : kSeeds) {
            proto::PROTO_FAMILY_ITEM item;
            // Ids are counted per family and only go up, so stacks stored later continue after the
            // seeded ones and no id is used twice.
            item.set_itemid(++family.lastItemId);
            item.set_itemname(seed.name);
            item.set_count(seed.count);
            item.set_needexp(seed.needexp);
            item.set_wear(seed.wear);
            family.storage.push_back(item);
        }
        family.coin = 300;
        family.gold = 20;
    }
    return rates;
}

void DevServer::sendFamilyStore(Player& p, Family& family)
{
    // Has to come before the loop over the storage, since this call may be the one that puts the
    // first stacks there.
    const FamilyStoreRates& rates = storeRates(family);
    proto::PROTO_TOCLIENT_FAMILY_INVENTORY store;
    for (const auto& item : family.storage)
        *store.add_itemlist() = item;
    store.set_maxsize(family.storageMax > 0 ? family.storageMax : kStorePlaces);
    store.set_coin(clampToInt(family.coin));
    store.set_gold(clampToInt(family.gold));
    store.set_coin_rate(rates.coin);
    store.set_gold_rate(rates.gold);
    store.set_coin_spec(kCoinSpec);
    store.set_gold_spec(kGoldSpec);
    store.set_coinmax(kCoinMax);
    store.set_goldmax(kGoldMax);
    send(p, store);
}

// Sends one change to those members who have the storage open. A player who stores or takes
// without having opened it gets no such message, only the direct ones about bag, money and
// contribution.
void DevServer::sendFamilyStoreChange(Family& family, const proto::PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE& change)
{
    const std::set<int>& viewers = m_familyStoreViewers[family.fid];
    forEachFamilyPlayer(family, [&](Player& member) {
        if (viewers.count(member.id))
            send(member, change);
    });
}

// Carries the points left to spend (lastexp), not the total the member has brought (contribution).
void DevServer::sendFamilyContribution(Player& p, const FamilyMember& member)
{
    proto::PROTO_TOCLIENT_FAMILY_MY my;
    my.set_lastexp(member.lastexp);
    send(p, my);
}

void DevServer::onFamilyInventoryOpen(Player& p, const google::protobuf::Message&)
{
    Family* family = familyOf(rolePid(p.name));
    if (!family)
        return;
    // Keyed by the connection's player id, not by the role's pid; closing and the viewer test in
    // sendFamilyStoreChange use the same id.
    m_familyStoreViewers[family->fid].insert(p.id);
    sendFamilyStore(p, *family);
}

void DevServer::onFamilyInventoryClose(Player& p, const google::protobuf::Message&)
{
    // Goes through every family's viewers instead of looking up the player's family, so the entry
    // is found even if the player has left or changed family since opening.
    for (auto& entry : m_familyStoreViewers)
        if (entry.second.erase(p.id))
            m_log << "client " << p.id << ": stops looking at the family store of family " << entry.first << std::endl;
}

void DevServer::onFamilyInventoryAdd(Player& p, const google::protobuf::Message& message)
{
    const auto& add = static_cast<const proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD&>(message);
    const int pid = rolePid(p.name);
    Family* family = familyOf(pid);
    FamilyMember* me = family ? family->member(pid) : nullptr;
    if (!me) {
        sendChatLine(p, "You belong to no family.", proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
        return;
    }
    FamilyStoreRates& rates = storeRates(*family);
    proto::PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE change;
    const int threshold = add.needexp();
    // A positive coin or gold amount makes this a money request and the item index is ignored; if
    // both are positive, only the coin is booked.
    if (add.coin() > 0 || add.gold() > 0) {
        const bool coin = add.coin() > 0;
        const int amount = coin ? add.coin() : add.gold();
        // The two references pick the purse and the pool once, so the checks and the transfer
        // below are the same code for coin and gold.
        int& own = coin ? p.status.coin : p.status.gold;
        int64_t& held = coin ? family->coin : family->gold;
        // All conditions are tested before anything moves, so a refusal leaves both sides as they
        // were. The sum is 64-bit because held is, and cannot overflow. The rate must be 1 to
        // 9999.
        if (amount > own || held + amount > (coin ? kCoinMax : kGoldMax) || threshold < 1 || threshold > kMaxThreshold) {
            sendChatLine(p, "The family store cannot take that much.", proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0,
                         p.name);
            return;
        }
        own -= amount;
        held += amount;
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        if (coin) {
            // The new rate applies to the whole pool, including coin that was stored earlier at
            // another rate. Storing money does not change the member's contribution.
            rates.coin = threshold;
            change.set_coin(clampToInt(held));
            change.set_coin_rate(rates.coin);
            update.set_coin(own);
        } else {
            rates.gold = threshold;
            change.set_gold(clampToInt(held));
            change.set_gold_rate(rates.gold);
            update.set_gold(own);
        }
        send(p, update);
        sendFamilyStoreChange(*family, change);
        return;
    }

    // The test for a negative index must precede the cast, which would turn -1 into a huge
    // unsigned number.
    if (!p.main || add.itemidx() < 0 || static_cast<u32>(add.itemidx()) >= p.main->getSize())
        return;
    ItemStack& stack = p.main->getItem(static_cast<u32>(add.itemidx()));
    const int places = family->storageMax > 0 ? family->storageMax : kStorePlaces;
    if (stack.empty() || static_cast<int>(family->storage.size()) >= places) {
        sendChatLine(p, "The family store is full.", proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
        return;
    }
    const ItemDefinition& def = m_items->get(stack.name);
    const int count = static_cast<int>(stack.count);
    // A negative familyexp counts as 0, so storing never lowers a contribution. An item worth 3 in
    // a stack of 20 brings 60.
    const int brings = std::max(0, def.familyexp) * count;
    // A reference into the outgoing message: the fields are filled once, and the family's storage
    // then receives a copy of the same record.
    proto::PROTO_FAMILY_ITEM& item = *change.mutable_iteminfo();
    item.set_itemid(++family->lastItemId);
    item.set_itemname(stack.name);
    item.set_count(count);
    item.set_wear(stack.wear);
    item.set_metadata(stack.metadata);
    item.set_title(stack.title);
    item.set_author(stack.author);
    // A chief's threshold is per item; a member's stack (sent without one) costs what it brought.
    item.set_needexp(threshold > 0 ? clampToInt(static_cast<int64_t>(threshold) * count) : brings);
    family->storage.push_back(item);
    // Both counters rise together, but taking from the storage lowers lastexp alone, so
    // contribution keeps the full sum.
    me->lastexp += brings;
    me->contribution += brings;
    m_log << "client " << p.id << ": " << count << " x " << stack.name << " into the store of family " << family->fid
          << std::endl;
    // Comes after the record, the log line and the count have been taken from the stack, which is
    // a reference to the bag slot itself.
    stack.clear();
    sendWholeBag(p);
    sendFamilyStoreChange(*family, change);
    sendFamilyContribution(p, *me);
    sendChatLine(p, std::to_string(count) + " x " + def.showname + " went into the family store.",
                 proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
}

void DevServer::onFamilyInventoryGet(Player& p, const google::protobuf::Message& message)
{
    const auto& get = static_cast<const proto::PROTO_TOSERVER_FAMILY_INVENTORY_GET&>(message);
    const int pid = rolePid(p.name);
    Family* family = familyOf(pid);
    FamilyMember* me = family ? family->member(pid) : nullptr;
    if (!me)
        return;
    // Also seeds the storage if needed, so a take works even when nobody has opened the storage
    // yet.
    const FamilyStoreRates& rates = storeRates(*family);
    auto refuse = [&](const std::string& why) {
        sendChatLine(p, why, proto::CHAT_CHANNEL_MSGBOXTIP, "devserver", 0, p.name);
    };
    proto::PROTO_TOCLIENT_FAMILY_INVENTORY_UPDATE change;
    if (get.coin() > 0 || get.gold() > 0) {
        const bool coin = get.coin() > 0;
        const int amount = coin ? get.coin() : get.gold();
        int64_t& held = coin ? family->coin : family->gold;
        // Multiplied in 64 bits. At a rate of 5, taking 20 gold costs 100.
        const int64_t cost = static_cast<int64_t>(amount) * (coin ? rates.coin : rates.gold);
        if (amount > held)
            return refuse("The family store does not hold that much.");
        if (cost > me->lastexp)
            return refuse("Your contribution is too low.");
        held -= amount;
        // The cast cannot lose anything, as the cost was just found to be no larger than lastexp,
        // an int.
        me->lastexp -= static_cast<int>(cost);
        int& own = coin ? p.status.coin : p.status.gold;
        own = clampToInt(static_cast<int64_t>(own) + amount);
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        if (coin) {
            change.set_coin(clampToInt(held));
            update.set_coin(own);
        } else {
            change.set_gold(clampToInt(held));
            update.set_gold(own);
        }
        send(p, update);
        sendFamilyStoreChange(*family, change);
        sendFamilyContribution(p, *me);
        return;
    }

    // Looked up by id rather than by position, because positions shift when another member empties
    // a stack.
    auto found = std::find_if(family->storage.begin(), family->storage.end(),
                              [&](const proto::PROTO_FAMILY_ITEM& item) { return item.itemid() == get.itemid(); });
    if (found == family->storage.end())
        return refuse("That is no longer in the family store.");
    const int n = get.num();
    // Passing this test also means that the count is at least 1, which the division below relies
    // on.
    if (n < 1 || n > found->count())
        return refuse("The family store does not hold that many.");
    const int64_t cost = static_cast<int64_t>(n) * (found->needexp() / found->count());
    if (cost > me->lastexp)
        return refuse("Your contribution is too low.");
    // Into the bag: onto a stack of the same item with room, else an empty slot.
    if (!p.main)
        return;
    const ItemDefinition& def = m_items->get(found->itemname());
    // A definition with a stack_max of 0 is treated as allowing one item.
    const u32 limit = std::max<u32>(1, def.stack_max);
    // The bag's size serves as "no slot found". Both loops stop as soon as slot differs from it,
    // so the search for an empty place is skipped when a matching stack was found.
    u32 slot = p.main->getSize();
    for (u32 i = 0; i < p.main->getSize() && slot == p.main->getSize(); ++i) {
        // The whole n must fit on one stack, as a take is never split: with a limit of 99, a stack
        // of 95 accepts 4 but not 5. Worn items are never merged.
        const ItemStack& there = p.main->getItem(i);
        if (!there.empty() && there.name == found->itemname() && there.count + static_cast<u32>(n) <= limit &&
            found->wear() == 0 && there.wear == 0)
            slot = i;
    }
    for (u32 i = 0; i < p.main->getSize() && slot == p.main->getSize(); ++i)
        if (p.main->getItem(i).empty())
            slot = i;
    if (slot == p.main->getSize())
        return refuse("Your bag is full.");
    ItemStack& into = p.main->getItem(slot);
    if (into.empty())
        into = ItemStack(found->itemname(), static_cast<u16>(n), static_cast<u16>(found->wear()), found->metadata(),
                         m_items.get());
    else
        into.count += static_cast<u16>(n);
    // The charge comes only after the last possible refusal, so a full bag costs the player
    // nothing.
    me->lastexp -= static_cast<int>(cost);
    // Id and number are copied into the message before the storage is touched, because erase makes
    // found invalid.
    change.set_del_itemid(found->itemid());
    change.set_del_itemnum(n);
    if (found->count() > n)
        found->set_count(found->count() - n);
    else
        family->storage.erase(found);
    m_log << "client " << p.id << ": took " << n << " from the store of family " << family->fid << std::endl;
    sendWholeBag(p);
    sendFamilyStoreChange(*family, change);
    sendFamilyContribution(p, *me);
}

} // namespace devserver
