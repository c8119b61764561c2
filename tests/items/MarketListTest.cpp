// The market's work on the server's list: which listings a view takes, the search, the six
// orders, the price and time texts, and what a purchase asks of the player's money.
#include "items/VxMarketList.h"

#include "app/core/VxGetStrRes.h"

#include <gtest/gtest.h>

#include <google/protobuf/text_format.h>

namespace {

// EXPECT_TRUE records a malformed text as a failure but doesn't stop the test, so the list then
// comes back with whatever was parsed. Fields left out of the text read as 0, false or "", which
// is how a listing "has no price" in a currency.
proto::PROTO_TOCLIENT_AUCTION_LIST listOf(const std::string& text)
{
    proto::PROTO_TOCLIENT_AUCTION_LIST list;
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &list));
    return list;
}

// Passed to runPass as the source of show names. "Tower 150" contains "50" while "bp:tower" does
// not, so the search test can find that listing through its show name alone; other items get an
// empty name and can match only by title or price.
std::string showName(const std::string& item) { return item == "bp:tower" ? "Tower 150" : ""; }

// The ids of a pass's rows.
std::vector<int> ids(const market::Pass& pass) { return pass.order; }

// Listing 6 is the player's own and the only one flagged so; listing 5 is the only one priced in
// gift. Category 4 holds 1, 2, 5 and the own 6, so a category view that let own listings through
// would show up as an extra id.
const char* const kMarket = R"(
  selllist { auctionid: 1 item { name: "bp:cottage" count: 1 title: "Cottage" } category: 4 gold: 50 lasttime: 100 }
  selllist { auctionid: 2 item { name: "bp:tower" count: 1 } category: 4 coin: 500 lasttime: 300 }
  selllist { auctionid: 3 item { name: "default:apple" count: 5 } category: 1 coin: 10 lasttime: 200 }
  selllist { auctionid: 4 item { name: "default:shears" count: 1 title: "Old shears" } category: 2 gold: 5 lasttime: 50 }
  selllist { auctionid: 5 item { name: "bp:wall" count: 2 } category: 4 gift: 30 lasttime: 0 }
  selllist { auctionid: 6 item { name: "bp:mine" count: 1 } category: 4 coin: 7 lasttime: 10 ismyself: true }
)";

} // namespace

// Checks which listings a view takes, not their order: the rows are sorted by id before the
// comparison, because runPass returns them ordered by name here (mode 2).
TEST(MarketList, ViewsTakeTheirListings)
{
    const auto list = listOf(kMarket);
    struct Case {
        const char* what;
        market::Selection selection;
        std::vector<int> expected; // in list order (sort 6 on distinct times would reorder)
        market::Currencies present;
    };
    market::Selection all;
    market::Selection blueprints;
    blueprints.category = 4;
    market::Selection coinOnly;
    // Listings 2 and 3 are left, and coin is then the only currency reported as present: the
    // currency filter narrows the present flags too.
    coinOnly.only.coin = true;
    market::Selection mine;
    // Listing 6 costs coin, so with the gold filter below applied to own listings this view would
    // be empty instead of {6}.
    mine.ownListings = true;
    mine.only.gold = true; // no currency filter applies to the own listings
    market::Selection unknown;
    // No listing has category 9. An unmatched category gives an empty pass with all three
    // currencies absent, not a fallback to the whole market.
    unknown.category = 9;
    const Case cases[] = {
        {"every category, not the player's", all, {1, 2, 3, 4, 5}, {true, true, true}},
        {"one category", blueprints, {1, 2, 5}, {true, true, true}},
        {"coin only", coinOnly, {2, 3}, {false, true, false}},
        {"own listings", mine, {6}, {false, true, false}},
        {"a category without listings", unknown, {}, {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const market::Pass pass = market::runPass(list, c.selection, "", 2, showName);
        std::vector<int> got = ids(pass);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(c.expected, got);
        EXPECT_EQ(c.present.gold, pass.present.gold);
        EXPECT_EQ(c.present.coin, pass.present.coin);
        EXPECT_EQ(c.present.gift, pass.present.gift);
        // positions leads from an auction id back to the index in selllist, which is how a row
        // finds its listing after sorting and filtering. at() throws for an id without an entry,
        // so a row missing from the map fails the test as well.
        for (int id : got)
            EXPECT_EQ(list.selllist(pass.positions.at(id)).auctionid(), id);
    }
}

TEST(MarketList, SearchMatchesTitlesShowNamesAndPricesButKeepsThePresentCurrencies)
{
    const auto list = listOf(R"(
      selllist { auctionid: 1 item { name: "a" count: 1 title: "House 50" } coin: 3 }
      selllist { auctionid: 2 item { name: "b" count: 1 } gold: 150 }
      selllist { auctionid: 3 item { name: "c" count: 1 } coin: 505 }
      selllist { auctionid: 4 item { name: "d" count: 1 } gift: 250 }
      selllist { auctionid: 5 item { name: "bp:tower" count: 1 } gift: 7 }
      selllist { auctionid: 6 item { name: "e" count: 1 title: "house" } coin: 1 }
    )");
    // Traced for "50": 1 matches by its title "House 50", 2 by gold 150, 3 by coin 505, 4 by gift
    // 250 and 5 by the show name "Tower 150"; 6 has none of these and drops out. A price matches
    // on any part of its digits. The order follows the item names a, b, bp:tower, c, d, not the
    // titles or show names.
    const market::Pass pass = market::runPass(list, {}, "50", 2, showName);
    EXPECT_EQ((std::vector<int>{1, 2, 5, 3, 4}), pass.order); // name ascending
    EXPECT_TRUE(pass.present.gold && pass.present.coin && pass.present.gift);
    // Case-sensitive: "House" does not find "house".
    EXPECT_EQ((std::vector<int>{1}), market::runPass(list, {}, "House", 2, showName).order);
}

// The modes come in pairs, descending first: 1 and 2 sort by item name, 3 and 4 by price, 5 and 6
// by time left. Listings 2 and 3 share gold 5 and time 20, so their places show the tie rule: in
// modes 3 to 6 the later name "c" comes before "a", even where the main order ascends.
TEST(MarketList, TheSixOrdersAndTheirTies)
{
    const auto list = listOf(R"(
      selllist { auctionid: 1 item { name: "b" count: 1 } coin: 10 lasttime: 30 }
      selllist { auctionid: 2 item { name: "a" count: 1 } gold: 5 lasttime: 20 }
      selllist { auctionid: 3 item { name: "c" count: 1 } gold: 5 lasttime: 20 }
      selllist { auctionid: 4 item { name: "d" count: 1 } gift: 9 lasttime: 40 }
    )");
    struct Case {
        int mode;
        std::vector<int> order;
    };
    const Case cases[] = {
        {1, {4, 3, 1, 2}},
        {2, {2, 1, 3, 4}},
        // Gold descending, then coin; the gift listing has neither.
        {3, {3, 2, 1, 4}},
        // Coin ascending first: the gold listings (coin 0) before 10 coin; ties by name descending.
        {4, {4, 3, 2, 1}},
        {5, {4, 1, 3, 2}},
        {6, {3, 2, 1, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(c.order, market::runPass(list, {}, "", c.mode, showName).order);
    }
    // The arguments are the current mode and the column pressed, 1 to 3. Pressing the column that
    // is already sorted flips its direction, as 1 to 2 and back; another column starts with its
    // descending mode, so column 2 gives 3 and column 3 gives 5.
    EXPECT_EQ(2, market::toggledSort(1, 1));
    EXPECT_EQ(1, market::toggledSort(2, 1));
    EXPECT_EQ(3, market::toggledSort(1, 2));
    EXPECT_EQ(4, market::toggledSort(3, 2));
    EXPECT_EQ(5, market::toggledSort(4, 3));
}

TEST(MarketList, PriceAndTimeLeftTexts)
{
    // The number stands directly before the unit's text from the string resources, without a
    // space.
    auto text = [](int n, const char* key) { return std::to_string(n) + getStrData(key); };
    proto::PROTO_AUCTION_ITEM listing;
    EXPECT_EQ("", market::priceText(listing));
    // The setters add up on the same listing, so each step also tests precedence: coin 12 is shown
    // although gift 8 is still set, and gold 3 is shown over both.
    listing.set_gift(8);
    EXPECT_EQ(text(8, "gift"), market::priceText(listing));
    listing.set_coin(12);
    EXPECT_EQ(text(12, "coin"), market::priceText(listing));
    listing.set_gold(3);
    EXPECT_EQ(text(3, "gold"), market::priceText(listing));

    // Zero and negative times both read as run out; there is no negative count.
    EXPECT_EQ(getStrData("sell_time_out"), market::timeLeftText(0));
    EXPECT_EQ(getStrData("sell_time_out"), market::timeLeftText(-5));
    struct Case {
        int seconds, count;
        const char* unit;
    };
    // The largest unit that fits is used and the rest is cut off: 3599 s is 59 minutes, 200000 /
    // 86400 gives 2. Pairs such as 59 and 60 lie on either side of a unit's boundary.
    const Case times[] = {{59, 59, "second"}, {60, 1, "minute"},  {3599, 59, "minute"}, {3600, 1, "hour"},
                          {86399, 23, "hour"}, {86400, 1, "tian"}, {200000, 2, "tian"}};
    for (const Case& c : times)
        EXPECT_EQ(text(c.count, c.unit), market::timeLeftText(c.seconds)) << c.seconds;
}

TEST(MarketList, APurchaseAsksForTheTotalInItsCurrency)
{
    auto listing = [](int count, int gold, int coin, int gift) {
        proto::PROTO_AUCTION_ITEM l;
        l.mutable_item()->set_count(count);
        l.set_gold(gold);
        l.set_coin(coin);
        l.set_gift(gift);
        return l;
    };
    // giftPart and goldPart are nonzero only when a gift price is split, so the rows for a plain
    // Confirm or Short expect 0 in both even though money is involved.
    struct Case {
        const char* what;
        proto::PROTO_AUCTION_ITEM listing;
        int64_t gold, coin, gift;
        market::BuyCheck::Kind kind;
        std::string key;
        int64_t total, giftPart, goldPart;
    };
    // Gift is the one currency that gold can top up. For 2 x 10 gift with 5 gift in hand, 15 are
    // missing: 20 gold covers them and the split is 5 and 15, while 14 gold does not and gives
    // "use_gold_notenough". A price that is exactly met, 30 for 30, counts as affordable. Without
    // a price there is nothing to buy, however much money the player has.
    const Case cases[] = {
        {"3 x 10 gold with 25", listing(3, 10, 0, 0), 25, 0, 0, market::BuyCheck::Short, "gold_lack", 30, 0, 0},
        {"3 x 10 gold with 30", listing(3, 10, 0, 0), 30, 0, 0, market::BuyCheck::Confirm, "", 30, 0, 0},
        {"coin 10 with 9", listing(1, 0, 10, 0), 0, 9, 0, market::BuyCheck::Short, "coin_lack", 10, 0, 0},
        {"2 x 10 gift with 5 gift and 20 gold", listing(2, 0, 0, 10), 20, 0, 5, market::BuyCheck::GiftAndGold, "", 20,
         5, 15},
        {"2 x 10 gift with 20 gift", listing(2, 0, 0, 10), 0, 0, 20, market::BuyCheck::Confirm, "", 20, 0, 0},
        {"2 x 10 gift with 5 gift and 14 gold", listing(2, 0, 0, 10), 14, 0, 5, market::BuyCheck::Short,
         "use_gold_notenough", 20, 0, 0},
        {"no price", listing(1, 0, 0, 0), 100, 100, 100, market::BuyCheck::Nothing, "", 0, 0, 0},
        // A count times a price past the range of an int stays exact.
        {"65535 x 2000000000 gold", listing(65535, 2000000000, 0, 0), 2000000000, 0, 0, market::BuyCheck::Short,
         "gold_lack", 131070000000000LL, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const market::BuyCheck check = market::checkBuy(c.listing, c.gold, c.coin, c.gift);
        EXPECT_EQ(c.kind, check.kind);
        // The key names the text for what is lacking, so it is compared for Short alone; the empty
        // keys in the other rows are not checked.
        if (c.kind == market::BuyCheck::Short) {
            EXPECT_EQ(c.key, check.lackKey);
        }
        EXPECT_EQ(c.total, check.total);
        EXPECT_EQ(c.giftPart, check.giftPart);
        EXPECT_EQ(c.goldPart, check.goldPart);
    }
}
