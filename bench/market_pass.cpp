// Cost of one market filter pass: 5,000 listings in three currencies over five categories and
// a tenth of them the player's own; the category of blueprints selected, the search "5" over
// titles, show names and prices, the price order (3: gold then coin, descending) and the five
// first rows' name, price and count texts; against a plain vector of the same listings
// (copied once) filtered, searched and sorted by the same rules, keeping the same id index and
// making the same five rows. The setup checks both give the same rows.
//
// - BM_MarketPass: both in turn. Counters: "ratio" (the pass over the plain vector's; goal at
//   most 1.3), "pass_us" and "plain_us".
#include <benchmark/benchmark.h>

#include "PairTiming.h"

#include "items/VxMarketList.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kListings = 5000;
constexpr int kRows = 5;

const std::unordered_map<std::string, std::string>& showNames()
{
    static const std::unordered_map<std::string, std::string> names = [] {
        std::unordered_map<std::string, std::string> m;
        for (int i = 0; i < 50; ++i)
            m["item:" + std::to_string(i)] = "Thing " + std::to_string(i * 7);
        return m;
    }();
    return names;
}

std::string showName(const std::string& item)
{
    const auto found = showNames().find(item);
    return found == showNames().end() ? std::string() : found->second;
}

proto::PROTO_TOCLIENT_AUCTION_LIST makeMarket()
{
    proto::PROTO_TOCLIENT_AUCTION_LIST list;
    for (int i = 0; i < kListings; ++i) {
        proto::PROTO_AUCTION_ITEM* l = list.add_selllist();
        l->set_auctionid(1000 + i);
        l->mutable_item()->set_name("item:" + std::to_string(i % 50));
        l->mutable_item()->set_count(1 + i % 7);
        if (i % 3 == 0)
            l->mutable_item()->set_title("House " + std::to_string(i));
        l->set_category(i % 5);
        const int price = 1 + (i * 37) % 900;
        (i % 3 == 0 ? l->set_gold(price) : i % 3 == 1 ? l->set_coin(price) : l->set_gift(price));
        l->set_lasttime(i * 13 % 86400);
        l->set_ismyself(i % 10 == 0);
    }
    return list;
}

// The plain form of a listing.
struct Plain {
    int id, category, gold, coin, gift, lasttime, count;
    bool mine;
    std::string name, title;
};

struct Row {
    std::string name, price, count;
};

std::string plainPrice(const Plain& l)
{
    char buffer[32];
    const int v = l.gold != 0 ? l.gold : l.coin != 0 ? l.coin : l.gift;
    const char* word = l.gold != 0 ? "gold" : l.coin != 0 ? "coin" : "gift";
    if (v == 0)
        return "";
    std::snprintf(buffer, sizeof buffer, "%d%s", v, word);
    return buffer;
}

struct PlainPass {
    std::vector<const Plain*> rows;
    std::map<int, int> positions;
};

PlainPass plainPass(const std::vector<Plain>& all, int category, const std::string& text)
{
    PlainPass pass;
    for (size_t p = 0; p < all.size(); ++p) {
        const Plain& l = all[p];
        if (l.mine || (category != 0 && l.category != category))
            continue;
        pass.positions[l.id] = static_cast<int>(p);
        const bool hit = l.title.find(text) != std::string::npos ||
                         std::to_string(l.gold).find(text) != std::string::npos ||
                         showName(l.name).find(text) != std::string::npos ||
                         std::to_string(l.coin).find(text) != std::string::npos ||
                         std::to_string(l.gift).find(text) != std::string::npos;
        if (hit)
            pass.rows.push_back(&l);
    }
    std::stable_sort(pass.rows.begin(), pass.rows.end(), [](const Plain* a, const Plain* b) {
        if (a->gold != b->gold)
            return a->gold > b->gold;
        if (a->coin != b->coin)
            return a->coin > b->coin;
        return a->name > b->name;
    });
    return pass;
}

std::vector<Row> passRows(const market::Pass& pass)
{
    std::vector<Row> rows;
    for (size_t i = 0; i < pass.rows.size() && i < static_cast<size_t>(kRows); ++i) {
        const auto& l = *pass.rows[i];
        rows.push_back({l.item().title().empty() ? showName(l.item().name()) : l.item().title(), market::priceText(l),
                        std::to_string(l.item().count())});
    }
    return rows;
}

std::vector<Row> plainRows(const PlainPass& pass)
{
    std::vector<Row> rows;
    for (size_t i = 0; i < pass.rows.size() && i < static_cast<size_t>(kRows); ++i) {
        const Plain& l = *pass.rows[i];
        rows.push_back({l.title.empty() ? showName(l.name) : l.title, plainPrice(l), std::to_string(l.count)});
    }
    return rows;
}

void BM_MarketPass(benchmark::State& state)
{
    const proto::PROTO_TOCLIENT_AUCTION_LIST list = makeMarket();
    std::vector<Plain> plain;
    for (const auto& l : list.selllist())
        plain.push_back({l.auctionid(), l.category(), l.gold(), l.coin(), l.gift(), l.lasttime(), l.item().count(),
                         l.ismyself(), l.item().name(), l.item().title()});
    market::Selection selection;
    selection.category = 4;
    const std::string search = "5";

    const market::Pass check = market::runPass(list, selection, search, 3, showName);
    const PlainPass plainCheck = plainPass(plain, 4, search);
    bool same = check.rows.size() == plainCheck.rows.size() && check.positions == plainCheck.positions;
    for (size_t i = 0; same && i < check.rows.size(); ++i)
        same = check.rows[i]->auctionid() == plainCheck.rows[i]->id;
    const auto a = passRows(check), b = plainRows(plainCheck);
    for (size_t i = 0; same && i < a.size(); ++i)
        same = a[i].name == b[i].name && a[i].price == b[i].price && a[i].count == b[i].count;
    if (!same || a.size() != static_cast<size_t>(kRows)) {
        state.SkipWithError("the pass and the plain vector disagree");
        return;
    }

    benchpair::timeAgainst(
        state, "pass_us",
        [&] {
            const market::Pass pass = market::runPass(list, selection, search, 3, showName);
            benchmark::DoNotOptimize(passRows(pass));
        },
        "plain_us",
        [&] {
            const PlainPass pass = plainPass(plain, 4, search);
            benchmark::DoNotOptimize(plainRows(pass));
        });
}
BENCHMARK(BM_MarketPass)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
