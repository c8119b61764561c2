// The market against the devserver in this process: the seeded market in the market screen, a
// sale from the bag through the sale screen, its purchase by another player, and the seller
// paid the price less the fee when next at the market.
#include "../hud/HudFixture.h"
#include "../hud/JoinedFixture.h"

#include "items/VxUIBlueprint.h"
#include "items/VxUIBlueprintSell.h"

#include "ClientJoin.h"
#include "DevServer.h"
#include "InProcessDevServer.h"
#include "Inventory.h"

#include "packet_toclient.pb.h"

using namespace hudtest;

namespace {

class MarketEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        addObserver("TOCLIENT_PLAYER_UPDATE",
                    [this](void*) {
                        if (auto* update = saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>())
                            golds.push_back(update->gold());
                    },
                    this);
    }
    void TearDown() override {
        removeObserver(this);
        JoinedFixture<HudFixture>::TearDown();
    }
    template <class M>
    const M* saved() {
        return clientPacketMgr::getInstance()->find<M>();
    }
    // Leaves and joins again under another name.
    void rejoinAs(const std::string& name) {
        join->leave();
        join.reset();
        clientPacketMgr::getInstance()->clearPacket();
        joinAs(name);
    }
    const proto::PROTO_AUCTION_ITEM* listingOf(const std::string& item, bool mine) {
        const auto* list = saved<proto::PROTO_TOCLIENT_AUCTION_LIST>();
        if (list)
            for (const auto& l : list->selllist())
                if (l.item().name() == item && l.ismyself() == mine)
                    return &l;
        return nullptr;
    }
    int bagSlotOf(const std::string& item) {
        InventoryList* main = join->client()->getBaglist();
        for (u32 i = 0; main && i < main->getSize(); ++i)
            if (main->getItem(i).name == item)
                return static_cast<int>(i);
        return -1;
    }
    std::vector<int> golds;
};

} // namespace

TEST_F(MarketEndToEnd, ASaleFromTheBagIsBoughtAndTheSellerIsPaidLessTheFee)
{
    joinAs("marketseller");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(until([&] { return shown("main") && join->client()->getBaglist(); }));
    mgr()->show("blueprint");
    join->client()->sendRequestAuctionList();
    auto* market = screen<VxUIBlueprint>("blueprint");
    ASSERT_NE(nullptr, market);
    // The seeded market: listings in gold, coin and gift, none of them the player's.
    ASSERT_TRUE(until([&] { return market->displayOrder().size() >= 4; }));
    const auto* list = saved<proto::PROTO_TOCLIENT_AUCTION_LIST>();
    bool gold = false, coin = false, gift = false;
    for (const auto& l : list->selllist()) {
        gold = gold || l.gold() > 0;
        coin = coin || l.coin() > 0;
        gift = gift || l.gift() > 0;
        EXPECT_FALSE(l.ismyself());
    }
    EXPECT_TRUE(gold && coin && gift);
    EXPECT_EQ(50, list->pre_rate());

    // The sale: a blueprint of the player's own ("/market"), the bag's only sellable stack, for
    // 20 gold.
    join->client()->sendChatMessage("/market", 4, "");
    ASSERT_TRUE(until([&] { return bagSlotOf("market:blueprint_cottage") >= 0; }));
    const int slot = bagSlotOf("market:blueprint_cottage");
    press("blueprint", "blueprint_sale");
    ASSERT_TRUE(until([&] { return shown("blueprint_sell"); }));
    auto* sell = screen<VxUIBlueprintSell>("blueprint_sell");
    ASSERT_NE(nullptr, sell);
    ASSERT_EQ(std::vector<int>{slot}, sell->sellableSlots());
    EXPECT_EQ(slot, sell->selectedSlot());
    EXPECT_EQ("My cottage", VxUIBase::getNodeValue(node("blueprint_sell", "title_name")));
    // Gold: the box of `gold` (its icon, which selects a box by itself, is not among this
    // server's pictures here).
    sell->setValue("check_coin", 1);
    press("blueprint_sell", "check_coin");
    sell->setValue("title_price_input", "20");
    press("blueprint_sell", "title_btn_sell");
    postNotification("VxUIBlueprintSell_Sell", nullptr);
    ASSERT_TRUE(until([&] { return listingOf("market:blueprint_cottage", true) != nullptr; }));
    const proto::PROTO_AUCTION_ITEM listing = *listingOf("market:blueprint_cottage", true);
    EXPECT_EQ(20, listing.gold());
    EXPECT_EQ("My cottage", listing.item().title());
    EXPECT_EQ(-1, bagSlotOf("market:blueprint_cottage"));
    const auto* answer = saved<proto::PROTO_TOCLIENT_AUCTION_SELL>();
    ASSERT_NE(nullptr, answer);
    EXPECT_EQ(0, answer->ret());

    // Another player buys it and has the blueprint.
    rejoinAs("marketbuyer");
    if (HasFatalFailure()) return;
    join->client()->sendRequestAuctionList();
    ASSERT_TRUE(until([&] { return listingOf("market:blueprint_cottage", false) != nullptr; }));
    golds.clear();
    join->client()->sendRequestAuctionBuy(listing.auctionid());
    ASSERT_TRUE(until([&] { return !golds.empty() && golds.back() == 50 - 20; }));
    EXPECT_TRUE(until([&] { return bagSlotOf("market:blueprint_cottage") >= 0; }));
    ASSERT_TRUE(until([&] {
        const auto* l = saved<proto::PROTO_TOCLIENT_AUCTION_LIST>();
        for (const auto& entry : l->selllist())
            if (entry.auctionid() == listing.auctionid())
                return false;
        return true;
    }));

    // The seller, back at the market, is paid 20 less the fee of 5 % (1).
    rejoinAs("marketseller");
    if (HasFatalFailure()) return;
    golds.clear();
    join->client()->sendRequestAuctionList();
    ASSERT_TRUE(until([&] { return !golds.empty() && golds.back() == 50 + 19; }));
}
