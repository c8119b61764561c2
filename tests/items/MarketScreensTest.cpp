// The market's screens over a world client joined to the scripted server: the market's
// currency boxes, own listings, purchases and withdrawals; the sale screen's currency boxes,
// counts, confirm text and request; the category list; the item details' blueprint fetched
// once per listing. Server messages go through the client's own receive path.
#include "../inventory/InventoryFixture.h"

#include "items/VxUIBlueprint.h"
#include "items/VxUIBlueprintSell.h"
#include "items/VxUIBlueprintType.h"
#include "items/VxUIItemDetails.h"

#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"
#include "ui/EditBox.h"
#include "ui/Widget.h"

#include <google/protobuf/text_format.h>

using namespace invtest;

namespace {

// One picture serves as both icon and inventory image of the items registered below.
const char* const kIcon = "ui/skin/skin_check_mark.png";

// Tests feed the client with market() and money(), drive the screens, and then look at three
// places: the nodes on screen, the confirm requests gathered in confirms, and the messages the
// scripted server received.
class MarketScreens : public InventoryFixture {
protected:
    // The base set-up and the joined world come first, since the items are registered in and the
    // messages delivered to what they create. If connectedWorld() fails, the ASSERT leaves before
    // any item is registered.
    void SetUp() override {
        InventoryFixture::SetUp();
        ASSERT_TRUE(connectedWorld());
        // can_auction acts as a mask over the sale screen's boxes: 4 shows check_gift, 5 adds
        // check_coin to it and 6 adds check_gold instead. Every item gets category 4, whatever
        // category a listing of it carries, so a sale's category can be told to come from the
        // item.
        auto add = [this](const char* name, const char* shown, int canAuction, bool preview) {
            ItemDefinition def;
            def.type = ITEM_CRAFT;
            def.name = name;
            def.showname = shown;
            def.icon = kIcon;
            def.inventory_image = kIcon;
            def.category = 4;
            def.stack_max = 99;
            def.can_auction = canAuction;
            def.can_preview = preview;
            def.description = std::string(shown) + " to build.";
            parts->itemdef.registerItem(def);
        };
        add("bp:gold_gift", "Hut", 6, true);
        add("bp:coin_gift", "Barn", 5, true);
        add("bp:gift", "Well", 4, false);
        add("bp:coin", "Fence", 1, false);
        // Every confirm request, as the message box receives it.
        addObserver("game.ui.showmessage.process",
                    [this](void* list) { confirms.push_back(*static_cast<std::vector<std::string>*>(list)); }, this);
    }
    // The observer's lambda holds this, so it is removed before the base takes the rest down.
    void TearDown() override {
        removeObserver(this);
        InventoryFixture::TearDown();
    }
    // The ASSERT returns from this helper only; a malformed text fails the test, but the calling
    // test goes on without a list delivered.
    void market(const std::string& text) {
        proto::PROTO_TOCLIENT_AUCTION_LIST list;
        ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &list));
        deliver(list);
    }
    // All three amounts are set in each update, so a test never depends on what an earlier call
    // left in a currency it doesn't mention.
    void money(int gold, int coin, int gift) {
        proto::PROTO_TOCLIENT_PLAYER_UPDATE update;
        update.set_gold(gold);
        update.set_coin(coin);
        update.set_gift(gift);
        deliver(update);
    }
    // The result can be null if the screen did not load, so callers assert on it before use.
    VxUIBlueprint* openMarket() {
        mgr()->show("blueprint");
        return screen<VxUIBlueprint>("blueprint");
    }
    // A node that doesn't exist counts as not visible. EXPECT_FALSE(visible(...)) therefore also
    // passes for a misspelt name; pairing it with a positive check of the same node elsewhere
    // guards against that.
    bool visible(const std::string& screenName, const std::string& name) {
        e2d::Node* n = node(screenName, name);
        return n && n->isVisible();
    }
    std::string value(const std::string& screenName, const std::string& name) {
        return VxUIBase::getNodeValue(node(screenName, name));
    }
    // Sets a check box as a touch would and fires its event.
    void check(const std::string& screenName, const std::string& box, bool on) {
        // The value is put into the screen's UI bases before the press, so that the box's handler
        // already finds the new state when it runs.
        if (auto* s = mgr()->findLoaded(screenName))
            for (auto& base : s->uiBaseList)
                base->setValue(box, on ? 1 : 0);
        press(screenName, box);
    }
    // Copies, in order of arrival, so they can be posted back later. Element 0 is the question; a
    // purchase adds the notification to post on consent and the auction id as text.
    std::vector<std::vector<std::string>> confirms;
};

// The ids start at 11 so that they can't be mistaken for row numbers. 14 and 15 are the player's
// own, with times 0 and 59 for the run-out and the seconds text. pre_rate counts in thousandths:
// 50 is the 5 % fee the sale screen quotes.
const char* const kListings = R"(
  selllist { auctionid: 11 item { name: "bp:gold_gift" count: 3 title: "Hill hut" } category: 4 gold: 10 lasttime: 500 }
  selllist { auctionid: 12 item { name: "bp:coin" count: 1 } category: 4 coin: 40 lasttime: 400 }
  selllist { auctionid: 13 item { name: "bp:gift" count: 2 } category: 4 gift: 10 lasttime: 300 }
  selllist { auctionid: 14 item { name: "bp:coin_gift" count: 1 } category: 1 coin: 5 lasttime: 0 ismyself: true }
  selllist { auctionid: 15 item { name: "bp:coin" count: 1 } category: 4 gold: 7 lasttime: 59 ismyself: true }
  categorylist { id: 0 name: "All" } categorylist { id: 1 name: "Blocks" } categorylist { id: 4 name: "Blueprints" }
  pre_rate: 50
)";

} // namespace

TEST_F(MarketScreens, ACurrencyBoxListsItsCurrencyAndTheBoxesOfPresentCurrenciesShow)
{
    inventory(10, 0, {});
    VxUIBlueprint* shop = openMarket();
    ASSERT_NE(nullptr, shop);
    market(kListings);
    // Item names descending: "bp:gold_gift", "bp:gift", "bp:coin".
    EXPECT_EQ((std::vector<int>{11, 13, 12}), shop->displayOrder());
    // Rows are filled over several ticks, so the row nodes are read only after this wait;
    // displayOrder() is already complete before it.
    run(0.5); // the first rows slide in one a tick
    EXPECT_TRUE(visible("blueprint", "item_list_right2"));
    EXPECT_EQ("Hill hut", value("blueprint", "text_list_name0"));
    EXPECT_EQ("10" + std::string(getStrData("gold")), value("blueprint", "text_list_price0"));
    EXPECT_EQ("3", value("blueprint", "text_list_num0"));
    EXPECT_EQ("Fence", value("blueprint", "text_list_name2")); // no title: the show name
    EXPECT_TRUE(visible("blueprint", "btn_list_buy0"));
    EXPECT_FALSE(visible("blueprint", "btn_list_sell_del0"));

    // On this screen check_coin does stand for coin, unlike on the sale screen. The boxes for gold
    // and gift disappear because no listing in the filtered view has those prices, while the
    // checked box stays and can be switched off again.
    check("blueprint", "check_coin", true);
    EXPECT_EQ((std::vector<int>{12}), shop->displayOrder());
    EXPECT_TRUE(visible("blueprint", "check_coin"));
    EXPECT_FALSE(visible("blueprint", "check_gold"));
    EXPECT_FALSE(visible("blueprint", "check_gift"));
    // Clearing the box brings back all three listings, and with them the boxes of the other
    // currencies.
    check("blueprint", "check_coin", false);
    EXPECT_EQ(3u, shop->displayOrder().size());
    EXPECT_TRUE(visible("blueprint", "check_gold") && visible("blueprint", "check_gift"));

    // Price ascending puts the gold and gift listings (coin 0) first.
    press("blueprint", "blueprint_price");
    // The first press sorts by price descending (mode 3), the second turns it round (mode 4).
    press("blueprint", "blueprint_price");
    EXPECT_EQ(4, shop->sortMode());
    // Listings 13 and 11 both have coin 0, so gold decides next: 0 for the gift listing, 10 for
    // the other. Name descending, the last tie rule, would have put 11 first.
    EXPECT_EQ((std::vector<int>{13, 11, 12}), shop->displayOrder());
    EXPECT_TRUE(visible("blueprint", "value_up_price"));
    EXPECT_FALSE(visible("blueprint", "value_down_name"));
}

TEST_F(MarketScreens, OwnListingsShowTheirTimeLeftAndAreWithdrawn)
{
    inventory(10, 0, {});
    VxUIBlueprint* shop = openMarket();
    ASSERT_NE(nullptr, shop);
    press("blueprint", "blueprint_my_item");
    // The button asks the server for a fresh list, and the test waits for that request before it
    // delivers the answer, as in a real exchange.
    ASSERT_TRUE(server.waitForMessage<proto::PROTO_TOSERVER_AUCTION_LIST>(
        proto::toServerCommand<proto::PROTO_TOSERVER_AUCTION_LIST>()));
    market(kListings);
    run(0.5);
    ASSERT_TRUE(shop->ownListings());
    // Names descending: "bp:coin" is a prefix of "bp:coin_gift" and so comes after it. Listing 14
    // has run out (time 0) but is still shown, so that it can be withdrawn.
    EXPECT_EQ((std::vector<int>{14, 15}), shop->displayOrder());
    EXPECT_FALSE(visible("blueprint", "btn_list_buy0"));
    EXPECT_TRUE(visible("blueprint", "btn_list_sell_del0"));
    EXPECT_TRUE(visible("blueprint", "btn_view_time"));
    EXPECT_FALSE(visible("blueprint", "node_money"));
    EXPECT_EQ(getStrData("sell_time_out"), value("blueprint", "text_list_time0"));
    EXPECT_EQ(std::string("59") + getStrData("second"), value("blueprint", "text_list_time1"));

    // withdraw takes a row number. Row 0 is listing 14 in the current order, and the request must
    // carry that id, not the row.
    shop->withdraw(0);
    auto del = server.waitForMessage<proto::PROTO_TOSERVER_AUCTION_DEL>(
        proto::toServerCommand<proto::PROTO_TOSERVER_AUCTION_DEL>());
    ASSERT_TRUE(del);
    EXPECT_EQ(14, del->auctionid());
}

TEST_F(MarketScreens, APurchaseIsConfirmedWithItsTotalOrOffersTheShop)
{
    inventory(10, 0, {});
    VxUIBlueprint* shop = openMarket();
    ASSERT_NE(nullptr, shop);
    market(kListings);
    ASSERT_EQ((std::vector<int>{11, 13, 12}), shop->displayOrder());

    // Three pieces at 10 gold cost 30, so 25 is too little: the question offers the shop instead
    // of the purchase.
    money(25, 0, 0);
    shop->buy(0); // 3 x 10 gold
    ASSERT_EQ(1u, confirms.size());
    EXPECT_EQ(std::string(getStrData("gold_lack")) + "," + getStrData("goto_shop_getmoney"), confirms[0][0]);

    // The same row with exactly 30 gold now gives the purchase question, which names the total,
    // the count and the listing's own title.
    money(30, 0, 0);
    shop->buy(0);
    ASSERT_EQ(2u, confirms.size());
    EXPECT_EQ((std::vector<std::string>{"Buy for 30" + std::string(getStrData("gold")) + ": 3 x Hill hut?",
                                        VxUIBlueprint::kBuyConfirm, "11"}),
              confirms[1]);

    // Row 1 is listing 13 at 2 x 10 gift. With 5 gift in hand the other 15 come out of the 20
    // gold. It has no title, so the question uses the show name "Well".
    money(20, 0, 5);
    shop->buy(1); // 2 x 10 gift
    ASSERT_EQ(3u, confirms.size());
    EXPECT_EQ("Pay 5 gift and 15 gold for 2 x Well?", confirms[2][0]);

    // Stands in for the player's yes by posting the recorded list back. The id to buy travels in
    // that list, so listing 11 is bought although the latest question was about 13.
    postNotification(VxUIBlueprint::kBuyConfirm, static_cast<void*>(&confirms[1]));
    auto buy = server.waitForMessage<proto::PROTO_TOSERVER_AUCTION_BUY>(
        proto::toServerCommand<proto::PROTO_TOSERVER_AUCTION_BUY>());
    ASSERT_TRUE(buy);
    EXPECT_EQ(11, buy->auctionid());
}

TEST_F(MarketScreens, TheSaleOffersTheItemsCurrenciesAndSendsTheConfirmedPrice)
{
    // Entries are slot, item and count. The gaps at 1 and 4 make slot numbers differ from cell
    // numbers, and the dirt in slot 6 must not be offered for sale.
    inventory(10, 0, {{0, "bp:gold_gift", 1}, {2, "bp:coin_gift", 1}, {3, "bp:gift", 1}, {5, "bp:coin", 20},
                      {6, "default:dirt", 9}});
    // Delivered for its pre_rate, from which the fee in the confirm texts below is worked out.
    market(kListings);
    proto::PROTO_TOCLIENT_ITEM_PRICE prices;
    auto* range = prices.add_itempricelist();
    range->set_item("bp:coin");
    range->set_minprice(2);
    range->set_maxprice(90);
    deliver(prices); // the world client shows the sale screen
    ASSERT_TRUE(shown("blueprint_sell"));
    auto* sell = screen<VxUIBlueprintSell>("blueprint_sell");
    ASSERT_NE(nullptr, sell);
    // The screen's cells are numbered along this list: cell 1 is slot 2, cell 3 is slot 5. The
    // first cell is selected on opening.
    EXPECT_EQ((std::vector<int>{0, 2, 3, 5}), sell->sellableSlots());
    EXPECT_EQ(0, sell->selectedSlot());

    // cell is a cell number, not a bag slot. selected is the one box that must be on after the
    // touch; choosing another item thus resets the choice to a currency which that item allows.
    struct Case {
        int cell;
        std::vector<const char*> shownBoxes;
        const char* selected;
    };
    const Case cases[] = {
        {0, {"check_gold", "check_gift"}, "check_gold"}, // can_auction 6
        {1, {"check_coin", "check_gift"}, "check_coin"}, // 5
        {2, {"check_gift"}, "check_gift"},               // 4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        sell->touchCell(c.cell);
        // All three boxes are checked for each cell, so a box left shown or switched on by the
        // previous cell is caught. A hidden box has to read "0" as well, or its currency could
        // still count.
        for (const char* box : {"check_coin", "check_gold", "check_gift"}) {
            const bool expectShown =
                std::find(c.shownBoxes.begin(), c.shownBoxes.end(), std::string(box)) != c.shownBoxes.end();
            EXPECT_EQ(expectShown, visible("blueprint_sell", box)) << box;
            EXPECT_EQ(std::string(box) == c.selected ? "1" : "0", value("blueprint_sell", box)) << box;
        }
    }

    sell->touchCell(3); // 20 fences
    EXPECT_EQ(20, sell->maxCount());
    EXPECT_EQ("Fence", value("blueprint_sell", "title_name"));
    // The editable node carries the input's name with "_editbox" appended; the value itself is
    // read and set under the plain name.
    auto* countBox = dynamic_cast<e2d::ui::EditBox*>(node("blueprint_sell", "title_count_input_editbox"));
    ASSERT_NE(nullptr, countBox);
    // The count is held between 1 and the 20 in the stack: 250 becomes 20, while 0, -3 and an
    // empty text become 1.
    for (const auto& [typed, kept] : std::vector<std::pair<std::string, std::string>>{
             {"0", "1"}, {"250", "20"}, {"-3", "1"}, {"", "1"}, {"7", "7"}}) {
        // Typing is imitated in three steps: the text in the edit box, the same value in the
        // screen, then the end event, whose handler does the correcting.
        countBox->setText(typed);
        sell->setValue("title_count_input", typed);
        sell->handleEditBoxEndEvent(countBox);
        EXPECT_EQ(kept, value("blueprint_sell", "title_count_input")) << typed;
    }

    // 3 at 7 with a fee of 5 %: total 21, fee 1, in the currency the box stands for.
    sell->setValue("title_count_input", "3");
    // A price of 0 must stop the sale before the question, hence no confirm request after the
    // press.
    sell->setValue("title_price_input", "0");
    press("blueprint_sell", "title_btn_sell");
    EXPECT_TRUE(confirms.empty()); // no price below 1
    sell->setValue("title_price_input", "7");
    // On the sale screen the names are crossed: check_coin sells for gold and check_gold for
    // coins, as the two confirm texts and the two requests show.
    check("blueprint_sell", "check_coin", true);
    press("blueprint_sell", "title_btn_sell");
    ASSERT_EQ(1u, confirms.size());
    // 7 x 3 is 21, and 50 thousandths of that is 1.05, shown as a fee of 1. The character between
    // the two sentences is a no-break space and has to match exactly.
    EXPECT_EQ("The market keeps a fee of 5%.\u00a0Sell for 21 gold (fee 1 gold)?", confirms[0][0]);
    // No list is passed along, unlike for a purchase: the screen itself holds the slot, count,
    // price and currency of the sale to send.
    postNotification("VxUIBlueprintSell_Sell", nullptr);
    // Count 3 and price 7 stay in their inputs after the first sale, so the second request differs
    // from it in the currency alone.
    check("blueprint_sell", "check_gold", true);
    press("blueprint_sell", "title_btn_sell");
    ASSERT_EQ(2u, confirms.size());
    EXPECT_EQ("The market keeps a fee of 5%.\u00a0Sell for 21 coins (fee 1 coins)?", confirms[1][0]);
    postNotification("VxUIBlueprintSell_Sell", nullptr);

    // In the requests itemid is the bag slot, 5, not the cell touched, 3. The two currencies not
    // chosen are sent as explicit zeros.
    const auto sales = received<proto::PROTO_TOSERVER_AUCTION_SELL>(2);
    ASSERT_EQ(2u, sales.size());
    // "check_coin" puts the price in gold, "check_gold" in coin; the category is the item's.
    EXPECT_EQ("itemid: 5 gold: 7 category: 4 coin: 0 gift: 0 num: 3", sales[0].ShortDebugString());
    EXPECT_EQ("itemid: 5 gold: 0 category: 4 coin: 7 gift: 0 num: 3", sales[1].ShortDebugString());
    // A rate of 0 drops the sentence about the fee and the bracket after the total. Box 2 is the
    // gift box.
    EXPECT_EQ(VxUIBlueprintSell::confirmText(VxUIBlueprintSell::boxes()[2], 7, 3, 0),
              "Sell for 21" + std::string(getStrData("gift")) + "?");
}

TEST_F(MarketScreens, TheCategoryListLeavesOutTheFirstAndPostsThePickedId)
{
    market(R"(categorylist { id: 0 name: "All" } categorylist { id: 1 name: "Blocks" }
              categorylist { id: 2 name: "Tools" } categorylist { id: 3 name: "Armour" }
              categorylist { id: 4 name: "Blueprints" })");
    watch("VxUIBlueprintSell_MySell");
    mgr()->show("blueprint_type");
    // Five categories with the first left out make four rows, item_list0 to item_list3. Row
    // numbers thus run one behind here: row 2 is "Armour" with id 3.
    EXPECT_NE(nullptr, node("blueprint_type", "item_list3"));
    EXPECT_EQ(nullptr, node("blueprint_type", "item_list4"));
    EXPECT_EQ("Armour", value("blueprint_type", "blueprint_item_text2"));
    // Row 2 is picked, and the id posted, as text, is 3. An observer that took the row number
    // instead would filter for "Tools". Picking also closes the list.
    screen<VxUIBlueprintType>("blueprint_type")->pick(2);
    ASSERT_EQ(1, postsOf("VxUIBlueprintSell_MySell"));
    EXPECT_EQ("3", posted.back().second);
    EXPECT_FALSE(shown("blueprint_type"));
}

TEST_F(MarketScreens, AListingsBlueprintIsFetchedOnceAndABagItemsNeverWhenItHasOne)
{
    inventory(10, 0, {{1, "bp:gold_gift", 1}});
    market(kListings);
    openMarket();
    // Ties the details screen to listing 11, and the item shown is set by hand. The fetched
    // blueprint is kept under this auction id.
    world->m_curAuctionId = 11;
    world->m_detailsItem.name = "bp:gift";
    world->m_detailsItem.count = 2;
    mgr()->show("item_details");
    auto* details = screen<VxUIItemDetails>("item_details");
    ASSERT_NE(nullptr, details);
    EXPECT_EQ("Well", value("item_details", "item_title_text"));
    EXPECT_FALSE(visible("item_details", "panel_view_btn")); // no preview
    // The item changes while the screen is open, so showItemDetails() is called to bring its texts
    // and the view button up to date. This item was registered with a preview, the one before
    // without.
    world->m_detailsItem.name = "bp:gold_gift";
    world->m_detailsItem.author = "Mason";
    details->showItemDetails();
    EXPECT_TRUE(visible("item_details", "panel_view_btn"));
    EXPECT_EQ(std::string(getStrData("builder_worker")) + "Mason", value("item_details", "title_author"));

    const int metadataCommand = proto::toServerCommand<proto::PROTO_TOSERVER_AUCTION_ITEM_METADATA>();
    // Nothing is stored for listing 11 yet, so the first press has to ask the server, and the view
    // can open only with the answer.
    press("item_details", "item_view");
    ASSERT_TRUE(server.waitForCommand(metadataCommand));
    // A nonzero ret means the metadata that came with it is ignored: nothing is stored and the
    // view stays closed, so "x" can't pass for a blueprint later.
    proto::PROTO_TOCLIENT_AUCTION_ITEM_METADATA refused;
    refused.set_ret(1);
    refused.set_auctionid(11);
    refused.set_metadata("x");
    deliver(refused);
    EXPECT_TRUE(details->listingMetadata().empty());
    EXPECT_FALSE(shown("blueprint_view"));
    // With ret 0 the metadata is stored under its auction id, and the blueprint view takes the
    // place of the details.
    proto::PROTO_TOCLIENT_AUCTION_ITEM_METADATA answer;
    answer.set_ret(0);
    answer.set_auctionid(11);
    answer.set_metadata("blueprint");
    deliver(answer);
    EXPECT_EQ("blueprint", details->listingMetadata().at(11));
    EXPECT_TRUE(shown("blueprint_view"));
    EXPECT_FALSE(shown("item_details"));

    // The view's close brings the market back.
    press("blueprint_view", "blueprint");
    ASSERT_TRUE(shown("blueprint"));
    mgr()->show("item_details");
    // The same listing again: the view opens at once from the stored metadata, with no answer
    // delivered this time.
    press("item_details", "item_view");
    EXPECT_TRUE(shown("blueprint_view"));
    // A later request arrives after any second metadata request would have.
    world->sendRequestAuctionList();
    ASSERT_TRUE(server.waitForCommand(proto::toServerCommand<proto::PROTO_TOSERVER_AUCTION_LIST>()));
    // Counts over all frames received since the join, so the first press accounts for the single
    // request and a second one would make it 2.
    int asked = 0;
    for (const auto& f : server.frames())
        asked += f.command == metadataCommand;
    EXPECT_EQ(1, asked);

    // From the bag: the stack's own metadata opens the view without a request.
    mgr()->hide("blueprint");
    mgr()->hide("blueprint_view");
    mgr()->show("bag");
    // The stack is the same kind of item as listing 11, so what differs is where the blueprint
    // comes from: the stack's own metadata, written here before the slot is selected.
    bag()->getItem(1).metadata = "own blueprint";
    world->setSelectedBagSlot(1);
    EXPECT_EQ("bp:gold_gift", world->m_detailsItem.name);
    mgr()->show("item_details");
    press("item_details", "item_view");
    EXPECT_TRUE(shown("blueprint_view"));
    world->sendRequestAuctionList();
    // The list request sent earlier is already among the frames, so this waits for the second one;
    // by then a metadata request from the press above would have arrived too.
    ASSERT_TRUE(server.waitForCommand(proto::toServerCommand<proto::PROTO_TOSERVER_AUCTION_LIST>(), 2));
    for (const auto& f : server.frames())
        EXPECT_NE(proto::toServerCommand<proto::PROTO_TOSERVER_GET_ITEM_METADATA>(), f.command);
}
