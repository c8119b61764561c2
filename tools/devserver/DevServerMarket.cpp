// The market: the listings of the server's run, seeded at start in the three currencies (one
// runs out a minute after the start); AUCTION_LIST answers each asker with every listing still
// running, and the asker's own ones whether running or not (`ismyself`, the fee `pre_rate`
// 50: 5 %); AUCTION_BUY pays the seller the price less the fee (a seller away gets it at the
// next list); AUCTION_DEL gives an own listing back to the bag; ITEM_PRICE answers with a
// price range per item; AUCTION_SELL lists `num` of a bag slot; AUCTION_ITEM_METADATA sends a
// listing's blueprint. Refusals of a purchase or withdrawal are lines on the system channel
// (3); every change sends the players concerned a fresh list. "/market" gives the player a
// blueprint to sell.
#include "DevServer.h"
#include "DevServerInternal.h"

#include "CItemDefManager.h"
#include "ItemDefinition.h"
#include "util/serialize.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>

namespace devserver {

namespace {

// Applied in onAuctionBuy and sent to the client by sendMarket, so the fee charged and the fee
// shown stay the same.
constexpr int kPreRate = 50; // tenths of a percent
constexpr int kSaleSeconds = 24 * 3600;
constexpr int kSystemChannel = 3;

// Seconds on the steady clock, which changes of the system time do not move. The value has no
// calendar meaning, so `endsAt` can only be compared with other results of this function in the
// same run.
double nowSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A blueprint's text: `side` x `side` floor of `floor` with a ring of walls `height` high.
std::string walledBlueprint(const std::string& title, int side, int height, const char* floor, const char* wall)
{
    // Each node is written as "name,x,y,z;". The title, the nodes and the word "end" are joined by
    // "&" and the whole is compressed.
    std::ostringstream nodes;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z) {
            nodes << floor << "," << x << ",0," << z << ";";
            // Only the outermost columns carry walls: with side 4 these are 12 of the 16 columns.
            const bool edge = x == 0 || z == 0 || x == side - 1 || z == side - 1;
            // `edge` in the loop condition skips inner columns altogether. Walls begin at y = 1
            // because the floor fills y = 0. Side 4 and height 2 give 16 floor nodes and 12 * 2 =
            // 24 wall nodes.
            for (int y = 1; edge && y <= height; ++y)
                nodes << wall << "," << x << "," << y << "," << z << ";";
        }
    return compressZlib(title + "&" + nodes.str() + "&end");
}

// Where the price of a listing lies: 0 gold, 1 coin, 2 gift.
int currencyOf(const proto::PROTO_AUCTION_ITEM& item) { return item.gold() > 0 ? 0 : item.coin() > 0 ? 1 : 2; }

// The sum is the price only because one of the three fields is above 0 and the others are 0. The
// seeds keep to this and onAuctionSell enforces it.
int priceOf(const proto::PROTO_AUCTION_ITEM& item) { return item.gold() + item.coin() + item.gift(); }

// A player's purse of a currency (the player's type deduced: it is private to the server).
template <class P>
int* moneyOf(P& p, int currency)
{
    // Points into the player's live status, so writing through it changes the purse; the caller
    // then has to send the status. The numbering must match currencyOf, which also indexes
    // m_marketEarnings.
    return currency == 0 ? &p.status.gold : currency == 1 ? &p.status.coin : &p.status.gift;
}

} // namespace

void DevServer::registerMarketHandlers()
{
    on<proto::PROTO_TOSERVER_AUCTION_LIST>(&DevServer::onAuctionList);
    on<proto::PROTO_TOSERVER_AUCTION_BUY>(&DevServer::onAuctionBuy);
    on<proto::PROTO_TOSERVER_AUCTION_DEL>(&DevServer::onAuctionDel);
    on<proto::PROTO_TOSERVER_AUCTION_SELL>(&DevServer::onAuctionSell);
    on<proto::PROTO_TOSERVER_AUCTION_ITEM_METADATA>(&DevServer::onAuctionItemMetadata);
    on<proto::PROTO_TOSERVER_ITEM_PRICE>(&DevServer::onItemPrice);
}

// The blueprints traded on the market, sold for any currency (`can_auction` bits: 1 gold,
// 2 coin, 4 gift); nothing else may be sold there.
void DevServer::defineMarketItems()
{
    struct Blueprint {
        const char* name;
        const char* shown;
        const char* icon;
        const char* description;
    };
    const Blueprint blueprints[] = {
        {"market:blueprint_cottage", "Cottage blueprint", "default_plank.png", "A plank cottage for two."},
        {"market:blueprint_tower", "Tower blueprint", "default_brick.png", "A brick watch tower."},
        {"market:blueprint_wall", "Wall blueprint", "default_stone.png", "A ring of stone walls."},
    };
    for (const Blueprint& b : blueprints) {
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = b.name;
        def.showname = b.shown;
        def.description = b.description;
        def.inventory_image = b.icon;
        def.icon = b.icon;
        def.category = 4;
        def.uselv = 1;
        // Marks the item as a blueprint for the rest of the market: seedMarket attaches a building
        // to such items and onItemPrice gives them the higher range.
        def.can_preview = true;
        // 7 = 1 + 2 + 4, all three currencies; onAuctionSell tests the single bits.
        def.can_auction = 7;
        def.stack_max = 1;
        m_items->registerItem(def);
    }
}

// Needs the items of defineMarketItems registered first, because `can_preview` decides whether a
// listing gets a blueprint text.
void DevServer::seedMarket()
{
    struct Seed {
        const char* item;
        int count;
        const char* title;
        const char* author;
        // Exactly one of `gold`, `coin` and `gift` is above 0 in each row, as currencyOf and
        // priceOf expect; `seconds` is how long the listing runs from the start.
        int category, gold, coin, gift, seconds;
        const char* seller;
    };
    const Seed seeds[] = {
        {"market:blueprint_cottage", 1, "Lakeside cottage", "Mason", 4, 50, 0, 0, 2 * 86400, "Mason"},
        {"market:blueprint_tower", 1, "Tower 50", "Quarry Joe", 4, 0, 500, 0, 5 * 3600, "Quarry Joe"},
        {"market:blueprint_wall", 1, "", "Mason", 4, 0, 0, 30, 40 * 60, "Mason"},
        {"default:apple", 5, "", "", 1, 0, 20, 0, 60, "Orchard"},
        {"default:shears", 1, "", "", 2, 10, 0, 0, 3 * 3600, "Smith"},
    };
    // Taken once, so that all the seeds count from the same moment.
    const double now = nowSeconds();
    for (const Seed& s : seeds) {
        Listing listing;
        listing.item.set_auctionid(++m_lastAuctionId);
        proto::PROTO_ITEMSTACK* stack = listing.item.mutable_item();
        stack->set_name(s.item);
        stack->set_count(s.count);
        stack->set_title(s.title);
        stack->set_author(s.author);
        // An untitled blueprint is called "wall" inside its text, while the title of its stack
        // stays empty. The side varies with the id from 5 to 7: id 1 gives 5 + 1 % 3 = 6, id 2
        // gives 7, id 3 gives 5.
        if (m_items->get(s.item).can_preview)
            stack->set_metadata(walledBlueprint(s.title[0] ? s.title : "wall", 5 + m_lastAuctionId % 3, 3,
                                                "default:stone", "default:brick"));
        listing.item.set_category(s.category);
        listing.item.set_gold(s.gold);
        listing.item.set_coin(s.coin);
        listing.item.set_gift(s.gift);
        listing.seller = s.seller;
        listing.endsAt = now + s.seconds;
        m_market.push_back(std::move(listing));
    }
}

void DevServer::marketLine(Player& p, const std::string& text) { sendChatLine(p, text, kSystemChannel, "", 0, ""); }

// Pays out what the player is owed before building the list, so any call of this, not just a
// request for the list, settles past sales.
void DevServer::sendMarket(Player& p)
{
    // Earnings of sales made while the seller was away.
    const auto owed = m_marketEarnings.find(p.name);
    if (owed != m_marketEarnings.end()) {
        // The index is the currency number of currencyOf and moneyOf.
        for (int c = 0; c < 3; ++c)
            *moneyOf(p, c) += owed->second[static_cast<size_t>(c)];
        // Dropping the entry keeps the same earnings from being paid again at the next list.
        m_marketEarnings.erase(owed);
        sendPlayerStatus(p);
    }
    proto::PROTO_TOCLIENT_AUCTION_LIST list;
    const double now = nowSeconds();
    for (const Listing& listing : m_market) {
        const bool mine = listing.seller == p.name;
        // Clamped at 0 for listings that have ended, and cut to whole seconds: 0.9 s left becomes
        // 0, which already hides the listing from other players.
        const int left = static_cast<int>(std::max(0.0, listing.endsAt - now));
        // Ended listings are not removed from m_market by time. Their seller must go on seeing
        // them to be able to withdraw them.
        if (left <= 0 && !mine)
            continue;
        // The entry is a copy. `ismyself` and `lasttime` depend on who asks and when, so they are
        // set on the copy and not in m_market.
        proto::PROTO_AUCTION_ITEM* item = list.add_selllist();
        *item = listing.item;
        item->set_ismyself(mine);
        item->set_lasttime(left);
    }
    // The client's categories are those of the bag, preceded by id 0 for everything.
    proto::PROTO_CATEGORY* all = list.add_categorylist();
    all->set_id(0);
    all->set_name("All");
    for (const auto& c : bagCategories()) {
        proto::PROTO_CATEGORY* category = list.add_categorylist();
        category->set_id(c.first);
        category->set_name(c.second);
    }
    list.set_rate(kPreRate);
    list.set_pre_rate(kPreRate);
    send(p, list);
}

void DevServer::onAuctionList(Player& p, const google::protobuf::Message&) { sendMarket(p); }

// Puts the stack into the first empty slot and never merges it with a stack already there. It
// returns false, with nothing changed, when the player has no main list or no slot is free, so
// callers must try it before they take money or drop a listing.
bool DevServer::putStack(Player& p, const ItemStack& stack)
{
    if (!p.main)
        return false;
    for (u32 i = 0; i < p.main->getSize(); ++i)
        if (p.main->getItem(i).empty()) {
            p.main->getItem(i) = stack;
            sendInventorySlots(p, {i});
            return true;
        }
    return false;
}

namespace {

// Turns a listing's stack back into one for the bag. Title and author are not among the
// constructor's arguments and have to be copied separately, or a traded blueprint would lose them.
ItemStack stackOf(const proto::PROTO_ITEMSTACK& item, IItemDefManager* items)
{
    ItemStack stack(item.name(), static_cast<u16>(item.count()), static_cast<u16>(item.wear()), item.metadata(), items);
    stack.title = item.title();
    stack.author = item.author();
    return stack;
}

} // namespace

// All the checks come first and putStack is the last step that can refuse; money and the listing
// are touched only after it, so a refused purchase changes nothing.
void DevServer::onAuctionBuy(Player& p, const google::protobuf::Message& message)
{
    const int id = static_cast<const proto::PROTO_TOSERVER_AUCTION_BUY&>(message).auctionid();
    auto it = std::find_if(m_market.begin(), m_market.end(), [id](const Listing& l) { return l.item.auctionid() == id; });
    // The buyer's list may be old: others are not sent a new one when a listing is sold, so an id
    // that has gone or run out is an ordinary case here.
    if (it == m_market.end() || it->endsAt <= nowSeconds()) {
        marketLine(p, "This listing is no longer on the market.");
        return;
    }
    if (it->seller == p.name) {
        marketLine(p, "You cannot buy your own listing.");
        return;
    }
    const int currency = currencyOf(it->item);
    // The price is per piece: 5 apples at 20 coins cost 100. The count is widened before the
    // multiplication, so the product is not computed in int.
    const long long total = static_cast<long long>(it->item.item().count()) * priceOf(it->item);
    // A gift price is paid in gift first, the rest in gold.
    const int giftPaid = currency == 2 ? static_cast<int>(std::min<long long>(p.status.gift, total)) : 0;
    // For a gift price of 30 and a buyer with 12 gift, giftPaid is 12 and the rest of 18 is taken
    // from gold. For gold and coin prices the rest is the whole total.
    const long long rest = total - giftPaid;
    int* purse = currency == 2 ? &p.status.gold : moneyOf(p, currency);
    if (*purse < rest) {
        marketLine(p, "You do not have enough money for this listing.");
        return;
    }
    if (!putStack(p, stackOf(it->item.item(), m_items.get()))) {
        marketLine(p, "Your bag is full.");
        return;
    }
    *purse -= static_cast<int>(rest);
    p.status.gift -= giftPaid;
    sendPlayerStatus(p);
    // The division rounds the fee down: 500 coins cost 500 * 50 / 1000 = 25 and bring 475, while a
    // total below 20 carries no fee.
    const int earned = static_cast<int>(total - total * kPreRate / 1000);
    // Copied because the erase below destroys the listing, and the name is still needed to pay the
    // seller.
    const std::string seller = it->seller;
    m_log << "client " << p.id << ": bought " << id << " of " << seller << std::endl;
    m_market.erase(it);
    // The seller is paid in the currency of the listing, even where the buyer made up a gift price
    // with gold.
    if (Player* owner = playerNamed(seller)) {
        *moneyOf(*owner, currency) += earned;
        sendPlayerStatus(*owner);
        sendMarket(*owner);
    } else {
        // Held under the seller's name, not a connection id, until sendMarket next runs for a
        // player of that name.
        m_marketEarnings[seller][static_cast<size_t>(currency)] += earned;
    }
    sendMarket(p);
}

// The end time is not checked, since withdrawing is also how a seller gets back goods that did not
// sell.
void DevServer::onAuctionDel(Player& p, const google::protobuf::Message& message)
{
    const int id = static_cast<const proto::PROTO_TOSERVER_AUCTION_DEL&>(message).auctionid();
    auto it = std::find_if(m_market.begin(), m_market.end(), [id](const Listing& l) { return l.item.auctionid() == id; });
    if (it == m_market.end() || it->seller != p.name) {
        marketLine(p, "Only your own listings can be withdrawn.");
        return;
    }
    // The stack goes into the bag before the listing is erased, so a full bag leaves the listing
    // in place.
    if (!putStack(p, stackOf(it->item.item(), m_items.get()))) {
        marketLine(p, "Your bag is full.");
        return;
    }
    m_market.erase(it);
    sendMarket(p);
}

void DevServer::onItemPrice(Player& p, const google::protobuf::Message& message)
{
    const auto& request = static_cast<const proto::PROTO_TOSERVER_ITEM_PRICE&>(message);
    proto::PROTO_TOCLIENT_ITEM_PRICE answer;
    std::set<std::string> named;
    for (const std::string& name : request.itemlist()) {
        // Repeated and unknown names are skipped, so the answer can be shorter than the request,
        // or empty.
        if (!named.insert(name).second || !m_items->isKnown(name))
            continue;
        const bool blueprint = m_items->get(name).can_preview;
        proto::PROTO_ITEM_PRICE* price = answer.add_itempricelist();
        price->set_item(name);
        price->set_minprice(blueprint ? 20 : 1);
        price->set_maxprice(blueprint ? 800 : 100);
    }
    send(p, answer);
}

void DevServer::onAuctionSell(Player& p, const google::protobuf::Message& message)
{
    const auto& sale = static_cast<const proto::PROTO_TOSERVER_AUCTION_SELL&>(message);
    proto::PROTO_TOCLIENT_AUCTION_SELL answer;
    // Returns nothing, so `return refuse(...)` both answers the client and leaves the handler.
    auto refuse = [&](const char* why) {
        answer.set_ret(1);
        answer.set_msg(why);
        send(p, answer);
    };
    if (!p.main || sale.itemid() < 0 || static_cast<u32>(sale.itemid()) >= p.main->getSize())
        return refuse("No such bag slot.");
    // A reference to the slot itself: the changes to `stack` further down are changes to the bag.
    ItemStack& stack = p.main->getItem(static_cast<u32>(sale.itemid()));
    // A request without `num` offers the whole stack.
    const int num = sale.has_num() ? sale.num() : stack.count;
    const int prices = (sale.gold() > 0) + (sale.coin() > 0) + (sale.gift() > 0);
    const int bits = stack.empty() ? 0 : m_items->get(stack.name).can_auction;
    // Falls through to 4 when no price is above 0, which does no harm because the check for
    // exactly one price comes before the bit is used.
    const int bit = sale.gold() > 0 ? 1 : sale.coin() > 0 ? 2 : 4;
    if (stack.empty() || num < 1 || num > stack.count)
        return refuse("Not that many in the slot.");
    // Negative prices need their own test: gold 5 with coin -3 counts as one price, yet priceOf
    // would add them up to 2.
    if (prices != 1 || sale.gold() < 0 || sale.coin() < 0 || sale.gift() < 0)
        return refuse("A listing has one price above 0.");
    if ((bits & bit) == 0)
        return refuse("This item cannot be sold for that currency.");
    Listing listing;
    listing.item.set_auctionid(++m_lastAuctionId);
    proto::PROTO_ITEMSTACK* item = listing.item.mutable_item();
    // The listing copies the slot's data before the count is lowered, as the slot may be emptied
    // below.
    item->set_name(stack.name);
    item->set_count(num);
    item->set_wear(stack.wear);
    setStackTexts(*item, stack);
    listing.item.set_category(sale.category());
    listing.item.set_gold(sale.gold());
    listing.item.set_coin(sale.coin());
    listing.item.set_gift(sale.gift());
    listing.seller = p.name;
    listing.endsAt = nowSeconds() + kSaleSeconds;
    m_market.push_back(std::move(listing));
    stack.count = static_cast<u16>(stack.count - num);
    // A fresh stack also clears the name, wear and texts, which a count of 0 alone would leave
    // behind.
    if (stack.count == 0)
        stack = ItemStack();
    sendInventorySlots(p, {static_cast<u32>(sale.itemid())});
    // Logged even when quiet: a second player of scripts/play waits for the first one's sale.
    m_log << "client " << p.id << ": listed " << num << " x " << m_market.back().item.item().name() << " as "
          << m_market.back().item.auctionid() << " for " << priceOf(m_market.back().item) << std::endl;
    answer.set_ret(0);
    send(p, answer);
    sendMarket(p);
}

// Returns true when the text was this command, even if the bag was full, and false so that the
// caller can treat it as something else.
bool DevServer::onMarketCommand(Player& p, const std::string& text)
{
    if (text != "/market")
        return false;
    ItemStack stack("market:blueprint_cottage", 1, 0, walledBlueprint("My cottage", 4, 2, "default:sand", "default:tree"),
                    m_items.get());
    stack.title = "My cottage";
    stack.author = p.name;
    if (!putStack(p, stack))
        marketLine(p, "Your bag is full.");
    return true;
}

void DevServer::onAuctionItemMetadata(Player& p, const google::protobuf::Message& message)
{
    const int id = static_cast<const proto::PROTO_TOSERVER_AUCTION_ITEM_METADATA&>(message).auctionid();
    proto::PROTO_TOCLIENT_AUCTION_ITEM_METADATA answer;
    answer.set_auctionid(id);
    auto it = std::find_if(m_market.begin(), m_market.end(), [id](const Listing& l) { return l.item.auctionid() == id; });
    // An unknown id and a listing without a blueprint get the same refusal. A listing that has run
    // out is still answered while it is in m_market.
    if (it == m_market.end() || it->item.item().metadata().empty()) {
        answer.set_ret(1);
    } else {
        answer.set_ret(0);
        answer.set_metadata(it->item.item().metadata());
    }
    send(p, answer);
}

} // namespace devserver
