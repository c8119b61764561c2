/*
 * Turns the server's listings into the rows a market view shows, and works out the price, time and
 * purchase check of a single listing. runPass filters by selection, notes positions and
 * currencies, applies the search, then sorts the surviving pointers with comesFirst and copies
 * their auction ids in that order. toggledSort supplies the mode numbers that comesFirst
 * understands. Gold is looked at before coin and coin before gift in both priceText and checkBuy,
 * so the price shown is the one charged.
 */
#include "items/VxMarketList.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"

#include <algorithm>

namespace market {

namespace {

const std::string& nameOf(const proto::PROTO_AUCTION_ITEM& listing) { return listing.item().name(); }

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

// A case that finds a difference returns at once; a tie breaks out to the name comparison at the
// end. Mode 1 has no case of its own and gets its descending names from there. Fully equal
// listings give false both ways round, as the sort requires of its comparison.
bool comesFirst(const proto::PROTO_AUCTION_ITEM& a, const proto::PROTO_AUCTION_ITEM& b, int mode)
{
    switch (mode) {
    case 2:
        if (nameOf(a) != nameOf(b))
            return nameOf(a) < nameOf(b);
        break;
    case 3:
        if (a.gold() != b.gold())
            return a.gold() > b.gold();
        if (a.coin() != b.coin())
            return a.coin() > b.coin();
        break;
    case 4:
        if (a.coin() != b.coin())
            return a.coin() < b.coin();
        if (a.gold() != b.gold())
            return a.gold() < b.gold();
        break;
    case 5:
        if (a.lasttime() != b.lasttime())
            return a.lasttime() > b.lasttime();
        break;
    case 6:
        if (a.lasttime() != b.lasttime())
            return a.lasttime() < b.lasttime();
        break;
    default:
        break;
    }
    return nameOf(a) > nameOf(b);
}

int toggledSort(int mode, int column)
{
    // Column 2 owns modes 3 and 4: pressing it in mode 3 gives 4, in mode 4 gives 3, and from
    // another column's mode, say 1, it starts at 3.
    const int first = 2 * column - 1; // 1, 3, 5
    return mode == first ? first + 1 : first;
}

bool matchesSearch(const proto::PROTO_AUCTION_ITEM& listing, const std::string& text, const ShowName& showName)
{
    if (text.empty())
        return true;
    // Prices are searched as decimal text, so "5" finds a price of 150, and "0" finds every
    // listing that has one of its prices at zero. An empty showName callback just leaves the show
    // name out.
    return contains(listing.item().title(), text) || contains(std::to_string(listing.gold()), text) ||
           (showName && contains(showName(listing.item().name()), text)) ||
           contains(std::to_string(listing.coin()), text) || contains(std::to_string(listing.gift()), text);
}

Pass runPass(const proto::PROTO_TOCLIENT_AUCTION_LIST& list, const Selection& selection, const std::string& search,
             int sortMode, const ShowName& showName)
{
    Pass pass;
    const auto& all = list.selllist();
    for (int p = 0; p < all.size(); ++p) {
        const proto::PROTO_AUCTION_ITEM& listing = all.Get(p);
        bool taken;
        if (selection.ownListings) {
            taken = listing.ismyself();
        } else {
            // The currency conditions add up: with coin and gold both asked for, a listing needs a
            // non-zero price in each to stay.
            const bool dropped = (selection.only.coin && listing.coin() == 0) ||
                                 (selection.only.gold && listing.gold() == 0) ||
                                 (selection.only.gift && listing.gift() == 0) || listing.ismyself();
            taken = !dropped && (selection.category == 0 || selection.category == listing.category());
        }
        if (!taken)
            continue;
        // Recorded before the search is applied, so positions and present also cover listings the
        // search hides, while rows and order do not.
        pass.positions[listing.auctionid()] = p;
        pass.present.gold = pass.present.gold || listing.gold() > 0;
        pass.present.coin = pass.present.coin || listing.coin() > 0;
        pass.present.gift = pass.present.gift || listing.gift() > 0;
        if (matchesSearch(listing, search, showName))
            pass.rows.push_back(&listing);
    }
    // Being stable, the sort leaves listings that tie on everything compared in the server's
    // order.
    std::stable_sort(pass.rows.begin(), pass.rows.end(),
                     [sortMode](const proto::PROTO_AUCTION_ITEM* a, const proto::PROTO_AUCTION_ITEM* b) {
                         return comesFirst(*a, *b, sortMode);
                     });
    pass.order.reserve(pass.rows.size());
    for (const proto::PROTO_AUCTION_ITEM* row : pass.rows)
        pass.order.push_back(row->auctionid());
    return pass;
}

std::string priceText(const proto::PROTO_AUCTION_ITEM& listing)
{
    if (listing.gold() != 0)
        return formatPrintf("%d%s", {listing.gold(), getStrData("gold")});
    if (listing.coin() != 0)
        return formatPrintf("%d%s", {listing.coin(), getStrData("coin")});
    if (listing.gift() != 0)
        return formatPrintf("%d%s", {listing.gift(), getStrData("gift")});
    return "";
}

std::string timeLeftText(int s)
{
    if (s <= 0)
        return getStrData("sell_time_out");
    if (s < 60)
        return formatPrintf("%d%s", {s, getStrData("second")});
    if (s < 3600)
        return formatPrintf("%d%s", {s / 60, getStrData("minute")});
    // Whole units only, rounded down: 3599 seconds reads as 59 minutes, and 90000 seconds is 25
    // hours, which falls through to 1 day.
    if (s / 3600 < 24)
        return formatPrintf("%d%s", {s / 3600, getStrData("hour")});
    return formatPrintf("%d%s", {s / 3600 / 24, getStrData("tian")});
}

BuyCheck checkBuy(const proto::PROTO_AUCTION_ITEM& listing, int64_t gold, int64_t coin, int64_t gift)
{
    BuyCheck check;
    // Held in 64 bits so that the products below are computed in 64 bits too, not widened after an
    // int overflow.
    const int64_t n = listing.item().count();
    if (listing.gold() != 0) {
        check.word = "gold";
        check.total = n * listing.gold();
        check.kind = gold < check.total ? BuyCheck::Short : BuyCheck::Confirm;
        // Set whether or not the player can pay, so it means something only when kind is Short.
        check.lackKey = "gold_lack";
    } else if (listing.coin() != 0) {
        check.word = "coin";
        check.total = n * listing.coin();
        check.kind = coin < check.total ? BuyCheck::Short : BuyCheck::Confirm;
        check.lackKey = "coin_lack";
    } else if (listing.gift() != 0) {
        check.word = "gift";
        check.total = n * listing.gift();
        // Gift may be topped up with gold, one for one. For a total of 100 with 30 gift, 80 gold
        // gives GiftAndGold with parts 30 and 70, while 60 gold reaches only 90 and is Short.
        if (gift >= check.total) {
            check.kind = BuyCheck::Confirm;
        } else if (gift + gold < check.total) {
            check.kind = BuyCheck::Short;
            check.lackKey = "use_gold_notenough";
        } else {
            check.kind = BuyCheck::GiftAndGold;
            check.giftPart = gift;
            check.goldPart = check.total - gift;
        }
    }
    // A listing with no price at all arrives here untouched, with kind Nothing and a total of 0.
    return check;
}

} // namespace market
