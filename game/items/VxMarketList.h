#pragma once
// The market's own work on the server's whole list of listings: which listings a view takes
// (the player's own, or a category with an optional currency), the search over titles, show
// names and prices, the six orders, and the texts of a listing (price, time left). The
// market screen runs one pass per change; the pass keeps pointers into the list it was given,
// valid while that list lives.
//
// Threads: any (pure functions of their arguments); the screen uses them on the GL thread.

#include "packet_toclient.pb.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace market {

// The three currencies as the listings price them.
struct Currencies {
    bool gold = false;
    bool coin = false;
    bool gift = false;
};

// What a view lets through: the player's own listings, or those of a category (0: every
// category) that are priced in each currency asked for and are not the player's.
struct Selection {
    bool ownListings = false;
    int category = 0;
    Currencies only;
};

// Orders: 1 name descending, 2 name ascending, 3 gold then coin descending, 4 coin then gold
// ascending, 5 time left descending, 6 time left ascending; ties by name descending.
bool comesFirst(const proto::PROTO_AUCTION_ITEM& a, const proto::PROTO_AUCTION_ITEM& b, int mode);
// The next sort mode when the header of a column is pressed (1/2 name, 3/4 price, 5/6 time).
int toggledSort(int mode, int column);

// The shown item name of a stack by its item name (the definition's show name).
using ShowName = std::function<std::string(const std::string& itemName)>;

// Whether the search text occurs in the listing's title, gold price, show name, coin price or
// gift price (exact, case-sensitive); an empty text matches everything.
bool matchesSearch(const proto::PROTO_AUCTION_ITEM& listing, const std::string& text, const ShowName& showName);

// One filter pass.
struct Pass {
    // The listings shown, in row order.
    std::vector<const proto::PROTO_AUCTION_ITEM*> rows;
    // The auction ids of the rows, row by row.
    std::vector<int> order;
    // Auction id to the listing's position in the list, for every selected listing.
    std::map<int, int> positions;
    // The currencies priced among the selected listings (before the search).
    Currencies present;
};
Pass runPass(const proto::PROTO_TOCLIENT_AUCTION_LIST& list, const Selection& selection, const std::string& search,
             int sortMode, const ShowName& showName);

// "%d%s" of the first non-zero of gold, coin and gift with the text of its key; "" for none.
std::string priceText(const proto::PROTO_AUCTION_ITEM& listing);
// The time left of an own listing: "sell_time_out" at 0 or less, else seconds below a minute,
// minutes below an hour, hours below a day, else days.
std::string timeLeftText(int seconds);

// What buying n at a unit price asks of the player (64-bit: a count times a price can pass
// the range of an int).
struct BuyCheck {
    enum Kind { Nothing, Short, Confirm, GiftAndGold } kind = Nothing;
    const char* word = "";     // the currency's key: "gold", "coin" or "gift"
    const char* lackKey = "";  // for Short: "gold_lack", "coin_lack" or "use_gold_notenough"
    int64_t total = 0;
    int64_t giftPart = 0;      // GiftAndGold: the gift paid and the gold making up the rest
    int64_t goldPart = 0;
};
BuyCheck checkBuy(const proto::PROTO_AUCTION_ITEM& listing, int64_t gold, int64_t coin, int64_t gift);

} // namespace market
