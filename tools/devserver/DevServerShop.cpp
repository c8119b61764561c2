// The shop: the items it sells beside the world's (a steel sword strengthened when bought,
// two blueprints that can be previewed), SHOPINFO at the join (categories 1 "Blocks",
// 2 "Tools", 3 "Blueprints" and 6 "Coin packs"; hot, new and 80 % entries, gold, coin and
// gift-money prices, coloured tags, one entry sold out and one limited to 3 purchases;
// drops of one item, of two items and of gold), each player's limits (SHOP_ITEMLIMIT at the
// join and after each purchase of a limited entry), SHOPBUY (the limit, then room in the
// bag for all but coin packs, then the money, gift money before gold for the entries that
// take it; then PLAYER_UPDATE, INVENTORY_UPDATE and SHOPBUY `ret` 0, else `ret` 1 with
// `errmsg`), the strengthening rates of MOVEMENT and the blueprints behind
// GET_ITEM_METADATA.
#include "DevServer.h"
#include "DevServerInternal.h"

#include "CItemDefManager.h"
#include "ItemDefinition.h"
#include "util/serialize.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <sstream>

namespace devserver {

namespace {

// A static table of offers drives both directions here: sendShopJoin copies it into the message a
// joining player gets, and onShopBuy looks the bought id up in it again, so the client's copy
// never decides a price or an item. A purchase is first planned on a copy of the bag and only
// committed once the limit, the room and the money have all passed, so a refusal changes nothing.
// p.shopLimits is shared by the join, which fills it, and the purchase, which counts it down.
// defineShopItems has to run before a purchase, which reads the definitions back from m_items.
constexpr int kCoinPacks = 6;
// The sword the shop sells comes strengthened to this level.
constexpr u32 kSwordLevel = 3;

struct Give {
    const char* item;
    int count;
};

// The table fills this by position, so a field added or moved here shifts the values of each row
// in entries().
struct Entry {
    int id;
    const char* name;
    const char* icon;
    int category;
    // A gold price that is not 0 wins over coin, which is then ignored. discount is the percentage
    // that is paid, not the part taken off, and the result is cut to a whole number: 12 gold at 80
    // gives 9.6 and costs 9.
    int gold, coin, discount;
    bool cangift, hot, fresh;
    const char* tag;
    int tagColour;
    int limit; // -1 sold out, 0 none, above 0 the purchases a player has
    // Placed in the bag in this order; the coin packs leave it empty.
    std::vector<Give> items;
    // Credited to the player's balances after the price is taken, whatever the category.
    int dropGold, dropCoin;
    const char* itemName;
    const char* description;
};

// Built at the first call and kept until the process ends, so the Entry pointers that entryById
// hands out stay valid.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> list = {
        {1, "Stone x20", "default_stone.png", 1, 0, 40, 100, false, true, false, "", 0, 0, {{"default:stone", 20}}, 0,
         0, "default:stone", "Grey stone for walls and floors."},
        {2, "Dirt x20", "default_dirt.png", 1, 0, 20, 100, false, false, true, "", 0, 0, {{"default:dirt", 20}}, 0, 0,
         "default:dirt", "Soft ground for a garden."},
        {3, "Brick x10", "default_brick.png", 1, 12, 0, 80, false, false, false, "SALE", 0xff5050, 0,
         {{"craft:brick", 10}}, 0, 0, "craft:brick", "Fired bricks, sold at 80 %."},
        {4, "Builder kit", "default_plank.png", 1, 0, 150, 100, false, true, false, "", 0, 0,
         {{"craft:plank", 10}, {"craft:brick", 10}}, 0, 0, "craft:plank", "Planks and bricks for a first house."},
        {5, "Lucky apple", "default_apple.png", 1, 5, 0, 80, false, true, false, "", 0, 0, {{"default:apple", 3}}, 0,
         0, "default:apple", "Three apples, sold at 80 %."},
        {6, "Stone pick", "default_tool_stonepick.png", 2, 30, 0, 100, true, false, false, "", 0, 0,
         {{"default:pick_stone", 1}}, 0, 0, "default:pick_stone", "Digs stone. Gift money pays for it."},
        {7, "Steel sword", "default_sword.png", 2, 40, 0, 80, false, false, true, "NEW", 0x50ff50, 3,
         {{"shop:sword_steel", 1}}, 0, 0, "shop:sword_steel", "Strengthened to +3. Three for each player."},
        {8, "Lantern", "default_lantern.png", 2, 0, 300, 100, false, false, false, "", 0, -1, {{"craft:lantern", 1}},
         0, 0, "craft:lantern", "Sold out for now."},
        {9, "Cabin blueprint", "shop_blueprint.png", 3, 200, 0, 50, true, true, false, "HOT", 0xffa500, 0,
         {{"shop:bp_cabin", 1}}, 0, 0, "shop:bp_cabin", "A log cabin with a pointed roof. Half price."},
        {10, "Tower blueprint", "shop_blueprint.png", 3, 0, 800, 100, false, false, true, "", 0, 0,
         {{"shop:bp_tower", 1}}, 0, 0, "shop:bp_tower", "A stone watch tower."},
        {11, "Coin pack", "shop_coins.png", kCoinPacks, 10, 0, 100, false, false, false, "", 0, 0, {}, 0, 500, "",
         "500 coins."},
        {12, "Gold pack", "default_helmet_gold.png", kCoinPacks, 0, 5000, 100, false, false, false, "", 0, 0, {}, 20,
         0, "", "20 gold."},
    };
    return list;
}

// Null for an id that is not in the table; the id comes from the client, so the caller has to test
// for it.
const Entry* entryById(int id)
{
    for (const Entry& e : entries())
        if (e.id == id)
            return &e;
    return nullptr;
}

// A blueprint's node records: a cabin (walls of planks, a roof of bricks) or a tower.
std::string cabinNodes()
{
    // Each record is "name,x,y,z;" with coordinates counted from the blueprint's own corner.
    std::ostringstream nodes;
    // Three layers of a 5 x 5 ring, 16 planks each, less a doorway two nodes high at x 2, z 0: 48
    // - 2 = 46 records.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int z = 0; z < 5; ++z)
                if (x == 0 || x == 4 || z == 0 || z == 4)
                    if (!(z == 0 && x == 2 && y < 2))
                        nodes << "craft:plank," << x << "," << y << "," << z << ";";
    // Each roof layer is one node narrower on both sides in x and keeps its full depth in z: rows
    // of 5, 3 and 1 at heights 3, 4 and 5, so 9 x 5 = 45 bricks.
    for (int step = 0; step < 3; ++step)
        for (int x = step; x < 5 - step; ++x)
            for (int z = 0; z < 5; ++z)
                nodes << "craft:brick," << x << "," << 3 + step << "," << z << ";";
    return nodes.str();
}

std::string towerNodes()
{
    std::ostringstream nodes;
    // Seven hollow layers of 8 stones, then a full one of 9 at height 7 that closes the shaft: 65
    // stones. The torch at height 8 stands on the middle of that top layer.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 3; ++x)
            for (int z = 0; z < 3; ++z)
                if (x != 1 || z != 1 || y == 7)
                    nodes << "default:stone," << x << "," << y << "," << z << ";";
    nodes << "default:torch,1,8,1;";
    return nodes.str();
}

std::string lanternNodes()
{
    std::ostringstream nodes;
    for (int y = 0; y < 3; ++y)
        nodes << "default:stone,1," << y << ",1;";
    // A 3 x 3 cap on the three-node pillar; the torch goes on its centre, one node higher.
    for (int x = 0; x < 3; ++x)
        for (int z = 0; z < 3; ++z)
            nodes << "default:stone," << x << ",3," << z << ";";
    nodes << "default:torch,1,4,1;";
    return nodes.str();
}

} // namespace

// The result is binary, so it has to travel with its length and not as a C string.
std::string DevServer::blueprintOf(const std::string& itemName)
{
    // The blueprint's "head&nodes&tail" text, compressed.
    if (itemName == "shop:bp_cabin")
        return compressZlib("cabin&" + cabinNodes() + "&end");
    if (itemName == "shop:bp_tower")
        return compressZlib("tower&" + towerNodes() + "&end");
    // Any other name ends here, so a new blueprint item without a branch of its own gets the
    // lantern.
    return compressZlib("lantern&" + lanternNodes() + "&end");
}

// The message type and the handler must match, because onShopBuy casts to SHOPBUY without a check.
void DevServer::registerShopHandlers() { on<proto::PROTO_TOSERVER_SHOPBUY>(&DevServer::onShopBuy); }

void DevServer::defineShopItems()
{
    struct Sold {
        const char* name;
        const char* shown;
        const char* icon;
        int category, coin, uselv, canAuction, ap, crit;
        bool preview, bound;
        const char* description;
    };
    // The names tie three places together by plain text: these definitions, the items in entries()
    // and the tests in blueprintOf and onShopBuy. A rename has to reach all of them. The coin
    // value here belongs to the item definition and is not the shop's price.
    const Sold sold[] = {
        {"shop:sword_steel", "Steel Sword", "default_sword.png", 2, 60, 5, 0, 100, 8, false, true,
         "A blade that holds its edge."},
        {"shop:bp_cabin", "Cabin Blueprint", "shop_blueprint.png", 3, 100, 1, 7, 0, 0, true, false,
         "Lay it out and a cabin stands."},
        {"shop:bp_tower", "Tower Blueprint", "shop_blueprint.png", 3, 400, 3, 7, 0, 0, true, false,
         "A watch tower, eight nodes tall."},
    };
    for (const Sold& s : sold) {
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = s.name;
        def.showname = s.shown;
        def.description = s.description;
        def.inventory_image = s.icon;
        def.icon = s.icon;
        def.category = s.category;
        def.coin = s.coin;
        def.uselv = s.uselv;
        def.can_auction = s.canAuction;
        def.can_preview = s.preview;
        def.ap = s.ap;
        def.crit = s.crit;
        def.isbind = s.bound;
        // One per slot, so a bought sword or blueprint is never merged into a stack that is
        // already in the bag.
        def.stack_max = 1;
        def.cantoolstack = false;
        m_items->registerItem(def);
    }
}

void DevServer::sendShopJoin(Player& p)
{
    proto::PROTO_TOCLIENT_SHOPINFO shop;
    for (const auto& c : std::vector<std::pair<int, const char*>>{
             {1, "Blocks"}, {2, "Tools"}, {3, "Blueprints"}, {kCoinPacks, "Coin packs"}}) {
        auto* category = shop.add_catelist();
        category->set_id(c.first);
        category->set_name(c.second);
    }
    for (const Entry& e : entries()) {
        auto* item = shop.add_itemlist();
        item->set_id(e.id);
        item->set_name(e.name);
        item->set_icon(e.icon);
        item->set_category(e.category);
        // List prices go out undiscounted beside the percentage; onShopBuy works out the amount to
        // pay by itself.
        item->set_gold(e.gold);
        item->set_coin(e.coin);
        item->set_discount(e.discount);
        item->set_cangift(e.cangift);
        item->set_ishot(e.hot);
        item->set_isnew(e.fresh);
        item->set_tag_text(e.tag);
        item->set_tag_color(e.tagColour);
        item->set_limitnum(e.limit);
        item->set_item_name(e.itemName);
        item->set_description(e.description);
        auto* get = item->mutable_get();
        for (const Give& g : e.items) {
            auto* drop = get->add_items();
            drop->set_id(g.item);
            drop->set_num(g.count);
        }
        get->set_gold(e.dropGold);
        get->set_coin(e.dropCoin);
        // Only entries with a positive limit get a record, and each call sets it back to the full
        // number. For the others onShopBuy finds no record and counts nothing.
        if (e.limit > 0)
            p.shopLimits[e.id] = e.limit;
    }
    send(p, shop);
    sendShopLimits(p);
}

// Sends the whole map each time, not just the entry that changed; -1 stands for an entry the
// player has used up.
void DevServer::sendShopLimits(Player& p)
{
    proto::PROTO_TOCLIENT_SHOP_ITEMLIMIT limits;
    for (const auto& [id, left] : p.shopLimits) {
        auto* limit = limits.add_itemlist();
        limit->set_shopid(id);
        limit->set_limitnum(left);
    }
    send(p, limits);
}

void DevServer::onShopBuy(Player& p, const google::protobuf::Message& message)
{
    const auto& request = static_cast<const proto::PROTO_TOSERVER_SHOPBUY&>(message);
    proto::PROTO_TOCLIENT_SHOPBUY answer;
    // Used as "return refuse(...)", which compiles because both it and onShopBuy return void.
    // Every refusal comes before the first change to the player.
    const auto refuse = [&](const char* why) {
        answer.set_ret(1);
        answer.set_errmsg(why);
        send(p, answer);
    };
    const Entry* e = entryById(request.buyid());
    if (!e || !p.main)
        return refuse("No such offer.");
    // Looked up once and used again at the end to count the purchase; end() means the entry has no
    // limit for this player.
    const auto limit = p.shopLimits.find(e->id);
    // Two ways to be sold out: the table says so for everyone, or this player's own count has run
    // out.
    if (e->limit == -1 || (limit != p.shopLimits.end() && limit->second == -1))
        return refuse("Sold out.");

    // Room for every stack the purchase gives: a free slot or a stack of its kind with room.
    std::vector<std::pair<u32, ItemStack>> placed;
    if (e->category != kCoinPacks) {
        // Planning on a copy lets later items see the slots that earlier ones took. For the
        // builder kit the bricks cannot claim the slot just given to the planks, and a bag that
        // proves too small is left as it was.
        std::vector<ItemStack> bag(p.main->getSize());
        for (u32 i = 0; i < p.main->getSize(); ++i)
            bag[i] = p.main->getItem(i);
        for (const Give& g : e->items) {
            int left = g.count;
            // At least 1, or an empty slot would take nothing and the purchase could never fit.
            const int most = std::max<int>(1, m_items->getStackMax(g.item));
            // Slots are taken in order, part-filled stacks and free slots alike, so a free slot
            // before a part-filled stack is used first.
            for (u32 slot = 0; slot < bag.size() && left > 0; ++slot) {
                ItemStack& there = bag[slot];
                if (!there.empty() && (there.name != g.item || there.count >= most))
                    continue;
                // With a stack limit of 99 and 90 already there, a purchase of 20 puts 9 here and
                // carries 11 on to the next slots.
                const int put = std::min(most - (there.empty() ? 0 : int(there.count)), left);
                const u16 count = static_cast<u16>((there.empty() ? 0 : there.count) + put);
                // The stack is built anew with the joint count, so level, blueprint, title and
                // author have to be set again below.
                there = ItemStack(g.item, count, 0, "", m_items.get());
                // The std::string makes this compare text; two plain char pointers would compare
                // addresses.
                if (g.item == std::string("shop:sword_steel"))
                    there.addlv = kSwordLevel;
                if (m_items->get(g.item).can_preview) {
                    there.metadata = blueprintOf(g.item);
                    there.title = m_items->get(g.item).showname;
                    there.author = "devserver";
                }
                left -= put;
                // Keeps the slot's final stack, not the amount added, so the commit below can
                // simply overwrite the slot.
                placed.emplace_back(slot, there);
            }
            if (left > 0)
                return refuse("Your bag is full.");
        }
    }

    // The money: a gold price may be paid with gift money first when the entry takes it.
    const long long price = static_cast<long long>((e->gold != 0 ? e->gold : e->coin) * (e->discount / 100.0));
    Player::Status& s = p.status;
    proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
    if (e->gold != 0) {
        // A price of 100 with 30 gift money takes those 30 and needs 70 gold. Entries without
        // cangift need the full price in gold.
        const long long gift = e->cangift ? std::min<long long>(s.gift, price) : 0;
        if (s.gold < price - gift)
            return refuse("Not enough gold.");
        s.gift -= static_cast<int>(gift);
        s.gold -= static_cast<int>(price - gift);
    } else if (e->coin != 0) {
        if (s.coin < price)
            return refuse("Not enough coins.");
        s.coin -= static_cast<int>(price);
    }
    // Added before the update is filled, so the client gets one message with the final balances:
    // the coin pack shows 10 gold less and 500 coins more together.
    s.gold += e->dropGold;
    s.coin += e->dropCoin;
    update.set_gold(s.gold);
    update.set_coin(s.coin);
    update.set_gift(s.gift);
    send(p, update);

    // Coin packs place nothing and send no bag update.
    if (!placed.empty()) {
        proto::PROTO_TOCLIENT_INVENTORY_UPDATE slots;
        for (const auto& [slot, stack] : placed) {
            // getItem gives a reference, so this writes into the player's real bag.
            p.main->getItem(slot) = stack;
            proto::PROTO_ITEM_UPDATE* entry = slots.add_itemupdate();
            entry->set_updateidx(static_cast<int>(slot));
            proto::PROTO_ITEMSTACK* item = entry->mutable_item();
            item->set_pos(static_cast<int>(slot));
            item->set_name(stack.name);
            item->set_count(stack.count);
            item->set_wear(stack.wear);
            if (stack.addlv)
                item->set_addlv(static_cast<int>(stack.addlv));
            if (!stack.metadata.empty()) {
                item->set_metadata(stack.metadata);
                item->set_title(stack.title);
                item->set_author(stack.author);
            }
        }
        send(p, slots);
    }
    answer.set_ret(0);
    send(p, answer);
    if (limit != p.shopLimits.end()) {
        // Counts 3, 2, 1 and then -1. It skips 0 because 0 means "no limit" in the table and the
        // test above refuses only -1.
        limit->second = limit->second > 1 ? limit->second - 1 : -1;
        sendShopLimits(p);
    }
}

} // namespace devserver
