// The shop on its layout from the pack, fed through the world client's receive path: the
// filter (tabs, check box groups, search by name then description), the grid's cells (rows of
// four, the empty end hidden), prices, tags and quantities, the limits of SHOP_ITEMLIMIT over
// the entries' own, the buy button's two ways, and redrawing only while shown.
#include "ShopFixture.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "items/VxShopKit.h"
#include "items/VxUIShop.h"
#include "ui/VxUINotes.h"

#include "ui/Button.h"
#include "ui/CheckBox.h"

using namespace shoptest;

namespace {

class Shop : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        offlineWorld();
        watch("game.ui.show");
        watch("game.ui.showmessage");
        watch("game.ui.shopprompt.update");
    }
    // Nine entries of category 1 (one of them sold out), three of category 2 and a nameless one.
    void nineAndThree() {
        std::string text = "catelist { id: 1 name: \"Blocks\" } catelist { id: 2 name: \"Tools\" } ";
        for (int i = 0; i < 9; ++i)
            text += entry(100 + i, "name: \"Block " + std::to_string(i) + "\" category: 1 coin: 10" +
                                       (i == 4 ? " limitnum: -1" : ""));
        text += entry(200, "name: \"Pick\" category: 2 gold: 99 discount: 80 ishot: true "
                           "description: \"digs Stone\" tag_text: \"HOT\" tag_color: 16711680");
        text += entry(201, "name: \"Axe\" category: 2 gold: 30 cangift: true isnew: true");
        text += entry(202, "name: \"Shovel\" category: 2 coin: 5 get { items { id: \"x\" num: 5 } }");
        text += entry(203, "name: \"\" category: 2 coin: 1");
        arrive<proto::PROTO_TOCLIENT_SHOPINFO>(text);
    }
    void open() {
        mgr()->show("shop");
        run(0.3f);
    }
    VxUIShop* shop() { return screen<VxUIShop>("shop"); }
    // The names of the listed entries.
    std::vector<std::string> listed() {
        std::vector<std::string> out;
        const auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>();
        for (int k : shop()->rowMap())
            out.push_back(saved->itemlist(k).name());
        return out;
    }
    void check(const char* box, bool on) {
        dynamic_cast<e2d::ui::CheckBox*>(node("shop", box))->setSelected(!on);
        auto* widget = dynamic_cast<e2d::ui::Widget*>(node("shop", box));
        const e2d::Vec2 p = widget->convertToWorldSpace(e2d::Vec2(widget->getContentSize().width / 2,
                                                                  widget->getContentSize().height / 2));
        tap(p);
    }
    bool checked(const char* box) { return dynamic_cast<e2d::ui::CheckBox*>(node("shop", box))->isSelected(); }
    void search(const std::string& text) {
        shop()->setValue("textfield_search_name", text);
        shop()->getDatafilt(text);
        run(0.3f);
    }
};

TEST_F(Shop, TabsFilterTheGridAndTheFirstTabIsChosenAtCreation)
{
    nineAndThree();
    open();
    EXPECT_EQ(shop()->currentTab(), 1);
    EXPECT_EQ(text("shop", "text_shop_type2"), "Tools");
    auto* tab1 = dynamic_cast<e2d::ui::Button*>(node("shop", "btn_shop_type1"));
    auto* tab2 = dynamic_cast<e2d::ui::Button*>(node("shop", "btn_shop_type2"));
    ASSERT_TRUE(tab1 && tab2);
    EXPECT_FALSE(tab1->isBright());
    EXPECT_TRUE(tab2->isBright());

    // Nine entries: three rows of four, the last three cells of the third row hidden.
    ASSERT_EQ(shop()->rowMap().size(), 9u);
    for (int i = 0; i < 12; ++i) {
        e2d::Node* cell = node("shop", "panel_item_clone" + std::to_string(i));
        ASSERT_NE(cell, nullptr) << i;
        EXPECT_EQ(cell->isVisible(), i < 9) << i;
    }
    EXPECT_EQ(text("shop", "item_nametext8"), "Block 8");

    struct Case {
        int tab;
        size_t count;
    } cases[] = {{0, 12}, {2, 3}, {7, 0}, {1, 9}};
    for (const Case& c : cases) {
        shop()->setTableState(c.tab);
        EXPECT_EQ(shop()->rowMap().size(), c.count) << "tab " << c.tab; // the nameless entry never
    }

    // The tab survives a hide and show.
    shop()->setTableState(2);
    mgr()->hide("shop");
    open();
    EXPECT_EQ(shop()->currentTab(), 2);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Pick", "Axe", "Shovel"}));
}

TEST_F(Shop, CheckBoxGroupsAndTheSearchNarrowTheList)
{
    nineAndThree();
    open();
    shop()->setTableState(0);

    struct Case {
        const char* box;
        std::vector<std::string> names;
    } cases[] = {
        {"check_hotsale", {"Pick"}},
        {"check_newest", {"Axe"}},
        {"check_discount", {"Pick"}},
    };
    for (const Case& c : cases) {
        check(c.box, true);
        EXPECT_TRUE(checked(c.box));
        EXPECT_EQ(listed(), c.names) << c.box;
    }
    // Setting one box of a group cleared the others; clearing the last lists all again.
    EXPECT_FALSE(checked("check_hotsale"));
    EXPECT_FALSE(checked("check_newest"));
    check("check_discount", false);
    EXPECT_EQ(listed().size(), 12u);

    // The currency group: gold without gift money, coin, gift money; it combines with a mark.
    check("check_diamond", true);
    EXPECT_EQ(listed(), std::vector<std::string>{"Pick"});
    check("check_gift", true);
    EXPECT_FALSE(checked("check_diamond"));
    EXPECT_EQ(listed(), std::vector<std::string>{"Axe"});
    check("check_gold", true);
    EXPECT_EQ(listed().size(), 10u);
    check("check_newest", true);
    EXPECT_TRUE(listed().empty()); // no new entry is priced in coin
    check("check_newest", false);
    check("check_gold", false);

    // The search: the name, else the description; case-sensitive.
    struct Search {
        const char* text;
        std::vector<std::string> names;
    } searches[] = {{"Pick", {"Pick"}}, {"Stone", {"Pick"}}, {"stone", {}}, {"Block 3", {"Block 3"}}};
    for (const Search& s : searches) {
        search(s.text);
        EXPECT_EQ(listed(), s.names) << s.text;
    }
    search("");
    EXPECT_EQ(listed().size(), 12u);
}

TEST_F(Shop, CellsShowPricesTagsAndQuantities)
{
    nineAndThree();
    open();
    shop()->setTableState(2);
    // 99 at 80 %: 79 (79.2 truncated), yellow; the discount tag from 8.0; the red tag.
    const std::string x = getStrData("x_sign");
    EXPECT_EQ(text("shop", "item_price0"), x + " 79");
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("shop", "item_price0"))->getTextColor(), (e2d::Color4B{255, 255, 0, 255}));
    EXPECT_TRUE(visible("shop", "panel_state_discount0"));
    EXPECT_EQ(text("shop", "text_tag_discount"), formatPrintf(getStrData("shop_discount"), {8.0}));
    EXPECT_TRUE(visible("shop", "panel_state0"));
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_tag", node("shop", "panel_state0")))
                  ->getTextColor(),
              (e2d::Color4B{255, 0, 0, 255}));
    EXPECT_TRUE(dynamic_cast<e2d::ui::Button*>(node("shop", "item_price_icon0"))->isBright());
    // Gift money: the gift icon and the blue price; no tags.
    EXPECT_TRUE(visible("shop", "item_gift_icon1"));
    EXPECT_FALSE(visible("shop", "item_price_icon1"));
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("shop", "item_price1"))->getTextColor(), (e2d::Color4B{30, 144, 255, 255}));
    EXPECT_FALSE(visible("shop", "panel_state_discount1"));
    EXPECT_FALSE(visible("shop", "panel_state1"));
    // Coin: the dim icon.
    EXPECT_FALSE(dynamic_cast<e2d::ui::Button*>(node("shop", "item_price_icon2"))->isBright());
    EXPECT_EQ(text("shop", "item_price2"), x + " 5");

    // Quantities: two items 1, one item its count, none the gold, else 1.
    EXPECT_EQ(text("shop", "icon_right_bottom2"), x + " 5");
    EXPECT_EQ(text("shop", "icon_right_bottom0"), x + " 1");
    struct Case {
        const char* drop;
        int quantity;
    } cases[] = {{"items { id: \"a\" num: 3 } items { id: \"b\" num: 4 }", 1},
                 {"items { id: \"a\" num: 3 }", 3},
                 {"gold: 7 coin: 9", 7},
                 {"coin: 9", 9},
                 {"", 1}};
    for (const Case& c : cases)
        EXPECT_EQ(shopkit::dropQuantity(parse<proto::PROTO_DROP>(c.drop)), c.quantity) << c.drop;

    // The icon went into its box.
    EXPECT_EQ(node("shop", "itemlayout0")->getChildren().size(), 1u);
}

TEST_F(Shop, LimitsOfTheLimitListOverrideTheEntriesAndDecideTheBuyButton)
{
    nineAndThree();
    money(50, 1200, 0);
    open();
    EXPECT_EQ(text("shop", "diamond_text"), "50");
    EXPECT_EQ(text("shop", "gold_text"), "1200");
    EXPECT_EQ(text("shop", "text_tag_limit4"), getStrData("shop_item_sell_out"));
    EXPECT_EQ(text("shop", "text_tag_limit3"), "");

    // Sold out: the message, no prompt.
    auto pressBuy = [this](int cell) {
        auto* buy = dynamic_cast<e2d::ui::Widget*>(node("shop", "btn_buy" + std::to_string(cell)));
        tap(buy->convertToWorldSpace(e2d::Vec2(buy->getContentSize().width / 2, buy->getContentSize().height / 2)));
    };
    posted.clear();
    pressBuy(4);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], std::make_pair(std::string("game.ui.showmessage"), std::string(getStrData("shop_item_sell_out"))));

    mgr()->hideAllUI("shop"); // the message box
    run(0.5f);

    // A limit of 3 over the entry's -1 (and one for an entry not in the list): the tag and the prompt.
    arrive<proto::PROTO_TOCLIENT_SHOP_ITEMLIMIT>("itemlist { shopid: 104 limitnum: 3 } itemlist { shopid: 999 limitnum: 1 }");
    run(0.3f);
    EXPECT_EQ(text("shop", "text_tag_limit4"), formatPrintf(getStrData("shop_item_surplus"), {3}));
    posted.clear();
    pressBuy(4);
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(posted[0], std::make_pair(std::string("game.ui.show"), std::string("shop_prompt")));
    EXPECT_EQ(posted[1], std::make_pair(std::string("game.ui.shopprompt.update"), std::string("4")));
}

TEST_F(Shop, NewDataRedrawsOnlyWhileShownAndKeepsTheDiscountBox)
{
    nineAndThree();
    open();
    check("check_discount", true);
    check("check_gold", true);
    shop()->setTableState(0);
    EXPECT_TRUE(listed().empty());
    arrive<proto::PROTO_TOCLIENT_SHOP_ITEMLIMIT>("itemlist { shopid: 100 limitnum: 2 }");
    EXPECT_TRUE(checked("check_discount"));
    EXPECT_FALSE(checked("check_gold"));
    EXPECT_EQ(listed(), std::vector<std::string>{"Pick"});

    const std::vector<int> before = shop()->rowMap();
    mgr()->hide("shop");
    arrive<proto::PROTO_TOCLIENT_SHOPINFO>("catelist { id: 1 name: \"Blocks\" } " + entry(1, "name: \"Only\" category: 1 coin: 1"));
    EXPECT_EQ(shop()->rowMap(), before) << "nothing was filtered while hidden";
    EXPECT_EQ(node("shop", "panel_item_clone0"), nullptr) << "hiding emptied the grid";
}

} // namespace
