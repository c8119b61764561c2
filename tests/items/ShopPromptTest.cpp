// The purchase prompt on its layout from the pack, its world client joined to the scripted
// server: the price lines and the gift-money hint, the limit line and the buy button, the
// bag and money checks (the short-money confirm that leads to the shop), what is sent, the
// analytics reported once the server accepts a purchase, the preview's way in, and positions
// that name no entry.
#include "ShopFixture.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "items/VxUIShopPrompt.h"
#include "ui/VxUINotes.h"

#include "ItemDefinition.h"
#include "packet_toserver.pb.h"
#include "ui/Button.h"

using namespace shoptest;

namespace {

// showEntry() names an entry by its position in the saved list, sent as text, while requests and
// reports carry the entry's id: position 0 is id 10 and position 4 is id 14. What the prompt sends
// is read from the server's frames, and what it announces from the observers set up here.
class Prompt : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // bought() and the metadata check read what reached the server, so these tests need a
        // joined connection.
        ASSERT_TRUE(connectedWorld());
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = "t:house";
        def.can_preview = true;
        def.stack_max = 1;
        parts->itemdef.registerItem(def);
        // One stack leaves the bag room, so the full-bag check stays out of the way until a test
        // fills it.
        inventory(10, 10, {{0, "default:dirt", 1}});
        arrive<proto::PROTO_TOCLIENT_SHOPINFO>(
            "catelist { id: 1 name: \"Blocks\" } catelist { id: 6 name: \"Coins\" } " +
            entry(10, "name: \"Gem box\" category: 1 gold: 200 discount: 50 cangift: true item_name: \"default:dirt\" "
                      "description: \"Shiny\"") +
            entry(11, "name: \"Coin box\" category: 1 coin: 10 item_name: \"default:stone\"") +
            entry(12, "name: \"House\" category: 1 gold: 40 limitnum: 2 item_name: \"t:house\"") +
            entry(13, "name: \"Coin pack\" category: 6 gold: 5 get { coin: 500 }") +
            entry(14, "name: \"Gone\" category: 1 gold: 5 limitnum: -1"));
        watch("game.ui.show");
        watch("game.ui.showmessage");
        watch("game.ui.blueprintview.set.view.model.name");
        // The confirm's argument is a list of strings: the first is the text shown and the second
        // names the notification that confirming posts. It is copied because the tests read it
        // after the call has returned.
        addObserver("game.ui.showmessage.process",
                    [this](void* a) { asked.push_back(*static_cast<std::vector<std::string>*>(a)); }, this);
        addObserver(notes::uiBlueprintViewItemId, [this](int id) { previewIds.push_back(id); }, this);
        mgr()->show("shop_prompt");
        run(0.2f);
    }
    VxUIShopPrompt* prompt() { return screen<VxUIShopPrompt>("shop_prompt"); }
    void showEntry(const std::string& index) { postNotification(notes::uiShopPromptUpdate, index); }
    e2d::ui::Button* buyButton() { return dynamic_cast<e2d::ui::Button*>(node("shop_prompt", "btn_buy")); }
    // The buy ids of the SHOPBUY requests the server has, once `count` arrived.
    std::vector<int> bought(size_t count) {
        std::vector<int> ids;
        const int command = proto::toServerCommand<proto::PROTO_TOSERVER_SHOPBUY>();
        // Requests arrive with a delay, so this waits for them. If they do not come, the empty
        // result fails the caller's comparison. After a successful wait all ids received so far
        // are returned, so an extra request shows up too.
        if (count > 0 && !server.waitForCommand(command, count))
            return ids;
        for (const auto& f : server.frames())
            if (f.command == command)
                ids.push_back(f.as<proto::PROTO_TOSERVER_SHOPBUY>()->buyid());
        return ids;
    }
    std::string str(const char* key) { return getStrData(key); }
    std::vector<std::vector<std::string>> asked;
    std::vector<int> previewIds;
};

TEST_F(Prompt, AGiftablePriceShowsItsLinesAndHintAndIsReportedOnceAccepted)
{
    // The price is 200 at 50 %, so 100. The gift money covers 60 of it and 40 are left to pay in
    // gold, which are the two numbers in the hint.
    money(500, 0, 60);
    showEntry("0");
    const std::string x = str("x_sign");
    EXPECT_EQ(text("shop_prompt", "title_text"), "Gem box");
    EXPECT_EQ(text("shop_prompt", "use_num"), x + " 200");
    EXPECT_EQ(text("shop_prompt", "use_num_discount"), x + " 100");
    // The discount of 50 is shown in tenths, as 5.0.
    EXPECT_EQ(text("shop_prompt", "text_discount"), formatPrintf(str("shop_discount"), {5.0}));
    EXPECT_EQ(text("shop_prompt", "text_use_gift"), str("use_gold_replace") + "40" + str("gift") + "*60");
    EXPECT_TRUE(visible("shop_prompt", "gift_icon"));
    EXPECT_FALSE(visible("shop_prompt", "usetypeicon"));
    EXPECT_FALSE(visible("shop_prompt", "node_limit"));
    EXPECT_EQ(node("shop_prompt", "item_icon")->getChildren().size(), 1u);

    prompt()->buy();
    EXPECT_EQ(bought(1), std::vector<int>{10});
    // The event goes out with the request, whereas the purchase report waits for the server's
    // answer.
    EXPECT_EQ(recorder.events, std::vector<std::string>{str("item_buy_analysis") + "|Gem box_10"});
    EXPECT_TRUE(recorder.buys.empty()) << "nothing is reported before the server's answer";
    arrive<proto::PROTO_TOCLIENT_SHOPBUY>("ret: 0");
    // The report carries the category's name, the discounted price and gift money as the currency.
    // The final null is how the recorder writes a missing payment.
    EXPECT_EQ(recorder.buys, std::vector<std::string>{"Gem box|Blocks|1|100|" + str("gift") + "|null"});

    // A refused purchase is not reported.
    prompt()->buy();
    EXPECT_EQ(bought(2).size(), 2u);
    arrive<proto::PROTO_TOCLIENT_SHOPBUY>("ret: 1 errmsg: \"No\"");
    EXPECT_EQ(recorder.buys.size(), 1u);
    // An answer to nothing sent reports nothing.
    arrive<proto::PROTO_TOCLIENT_SHOPBUY>("ret: 0");
    // The refused purchase must not stay pending either, or this accepting answer would report it.
    EXPECT_EQ(recorder.buys.size(), 1u);
}

TEST_F(Prompt, GiftHints)
{
    // The gold has to cover what the gift money leaves open. For a price of 30 without gift money,
    // 50 gold is enough and 20 is not. When gift money pays the whole price there is no hint.
    struct Case {
        int64_t price, gift, gold;
        std::string hint;
    } cases[] = {
        {100, 60, 500, str("use_gold_replace") + "40" + str("gift") + "*60"},
        {30, 0, 50, str("use_gold_replace") + "30"},
        {30, 0, 20, str("use_gold_notenough")},
        {30, 30, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VxUIShopPrompt::giftHint(c.price, c.gift, c.gold), c.hint) << c.price << " " << c.gift << " " << c.gold;
}

TEST_F(Prompt, ShortMoneyOffersTheShopAndAFullBagStopsAllButCoinPacks)
{
    // Nine coins are one short of the price of 10 of the entry at position 1.
    money(0, 9, 0);
    showEntry("1");
    EXPECT_FALSE(dynamic_cast<e2d::ui::Button*>(node("shop_prompt", "usetypeicon")) == nullptr);
    // In this prompt the bright icon marks a price in coin, whereas the shop's grid shows coin
    // with the dim one.
    EXPECT_TRUE(dynamic_cast<e2d::ui::Button*>(node("shop_prompt", "usetypeicon"))->isBright());
    EXPECT_FALSE(visible("shop_prompt", "use_num_discount"));
    prompt()->buy();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0][0], str("coin_lack") + "," + str("goto_shop_getmoney"));
    showEntry("0");
    // With neither gold nor gift money, the same confirm names gold as what is lacking.
    prompt()->buy();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1][0], str("gold_lack") + "," + str("goto_shop_getmoney"));
    // Confirming hides the prompt and opens the shop.
    postNotification(asked[1][1], &asked[1]);
    EXPECT_FALSE(shown("shop_prompt"));
    EXPECT_EQ(posted.back(), std::make_pair(std::string("game.ui.show"), std::string("shop")));

    mgr()->show("shop_prompt");
    run(0.2f);
    // There is now enough of both currencies, so only the bag can stop the purchase.
    money(100, 100, 0);
    // Both slots of a bag of two are taken.
    inventory(2, 2, {{0, "default:dirt", 1}, {1, "default:stone", 1}});
    showEntry("1");
    posted.clear();
    prompt()->buy();
    EXPECT_EQ(posted.back(), std::make_pair(std::string("game.ui.showmessage"), str("baglist_is_full")));
    // Position 3 is the coin pack, which gives coin instead of an item and so passes the full bag.
    showEntry("3");
    prompt()->buy();
    // Waiting for one request and finding only id 13 shows that the stopped purchases before it
    // sent nothing.
    EXPECT_EQ(bought(1), std::vector<int>{13}) << "only the coin pack went out";
    EXPECT_EQ(recorder.events.back(), str("coin_buy_analysis") + "|Coin pack_13");
}

TEST_F(Prompt, TheLimitLineTheBuyButtonAndThePreviewButton)
{
    money(100, 100, 0);
    // Position 2 is id 12, the house, with a limit of 2 and an item registered as previewable.
    showEntry("2");
    EXPECT_TRUE(visible("shop_prompt", "node_limit"));
    EXPECT_EQ(text("shop_prompt", "text_limit"), formatPrintf(str("shop_item_limit_have"), {2}));
    EXPECT_TRUE(buyButton()->isTouchEnabled());
    // A previewable item: the preview button, the buy button 271 to its left; else 151.
    e2d::Node* previewButton = node("shop_prompt", "btn_blueprint");
    EXPECT_TRUE(previewButton->isVisible());
    EXPECT_FLOAT_EQ(buyButton()->getPosition().x, previewButton->getPosition().x - 271);
    showEntry("0");
    EXPECT_FALSE(previewButton->isVisible());
    EXPECT_FLOAT_EQ(buyButton()->getPosition().x, previewButton->getPosition().x - 151);
    EXPECT_FALSE(visible("shop_prompt", "node_limit")) << "limit 0";

    // A limit of -1 means sold out: the line changes its text and the button is both dimmed and
    // closed to touches. A limit of 0 hides the line instead.
    showEntry("4");
    EXPECT_EQ(text("shop_prompt", "text_limit"), str("shop_item_limit"));
    EXPECT_FALSE(buyButton()->isTouchEnabled());
    EXPECT_FALSE(buyButton()->isBright());

    // A limit update while the third entry shows keeps it, with its new limit.
    showEntry("2");
    // The update names the entry by id 12, and its limit of 1 replaces the 2 that came with the
    // entry.
    arrive<proto::PROTO_TOCLIENT_SHOP_ITEMLIMIT>("itemlist { shopid: 12 limitnum: 1 }");
    EXPECT_EQ(text("shop_prompt", "title_text"), "House");
    EXPECT_EQ(text("shop_prompt", "text_limit"), formatPrintf(str("shop_item_limit_have"), {1}));

    // Positions that are no entry's change nothing.
    for (const char* bad : {"5", "-1", "abc", "", "2x", "99999999999"}) {
        // The five entries have positions 0 to 4, so "5" is one past the end, and the longest
        // number does not fit a 32-bit int.
        showEntry(bad);
        EXPECT_EQ(text("shop_prompt", "title_text"), "House") << bad;
        EXPECT_EQ(prompt()->entryId(), 12) << bad;
    }

    // The preview without cached metadata: the prompt hides, announces the shop entry and asks
    // the server for the item's metadata.
    prompt()->preview();
    EXPECT_FALSE(shown("shop_prompt"));
    EXPECT_EQ(posted.back(), std::make_pair(std::string("game.ui.blueprintview.set.view.model.name"), std::string("shop")));
    // The announcement carries the shop entry's id, not its position 2.
    EXPECT_EQ(previewIds, std::vector<int>{12});
    auto request = server.waitForMessage<proto::PROTO_TOSERVER_GET_ITEM_METADATA>(
        proto::toServerCommand<proto::PROTO_TOSERVER_GET_ITEM_METADATA>());
    // The wait may end without a message, so this must stop the test before the request is read.
    ASSERT_TRUE(request.has_value());
    EXPECT_EQ(request->name(), "t:house");
}

} // namespace
