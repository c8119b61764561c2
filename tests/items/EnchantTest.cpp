// Enchanting: the magic rows an equipment's magic text gives (one per magic it carries, then
// rows that add one, five in all), the chance of an upgrade by the stone's kind and level and
// of a new magic by the count carried, the request carrying the bag slots of the selected
// stacks (the first listed included), and the tooltip of the row being pressed.
#include "ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxStringUtil.h"
#include "items/VxItemsNotes.h"
#include "items/VxUIEnchant.h"

#include "ui/ListView.h"

using namespace itemtest;

namespace {

proto::PROTO_TOCLIENT_ITEM_ADDMAGIC catalogue()
{
    proto::PROTO_TOCLIENT_ITEM_ADDMAGIC magic;
    const struct {
        int id, lv, gem, rate;
    } entries[] = {{12, 1, 1, 60}, {13, 2, 1, 40}, {15, 2, 2, 30}, {16, 3, 2, 20}};
    for (const auto& e : entries) {
        auto* entry = magic.add_lists();
        entry->set_id(e.id);
        entry->set_msg("magic " + std::to_string(e.id));
        entry->set_lv(e.lv);
        entry->set_uplev_needgemtype(e.gem);
        entry->set_uplev_rate(e.rate);
        entry->set_uplev_needmsg("needs " + std::to_string(e.id));
    }
    for (int rate : {90, 75, 55, 45, 30})
        magic.add_sucessed_rates(rate);
    return magic;
}

class Enchant : public ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        if (HasFatalFailure()) return;
        deliver(catalogue());
        // Equipment in slots 3, 4 and 10; stones in 5, 6 and 8.
        bag({{1, "default:dirt", 5},
             {3, "test:sword", 1, 0, 0, "12#15"},
             {4, "test:axe", 1},
             {5, "test:ruby2", 2},
             {6, "test:ruby1", 1},
             {8, "test:emerald3", 1},
             {10, "test:sword", 1, 0, 0, "12#13#15#16#12#"}});
        addObserver(notes::uiShowTipsMagic, [this](int id) { magicTips.push_back(id); }, this);
        mgr()->show("enchant");
    }
    VxUIEnchant* enchant() { return screen<VxUIEnchant>("enchant"); }
    std::vector<std::string> rowNames() {
        std::vector<std::string> out;
        auto* rows = dynamic_cast<e2d::ui::ListView*>(node("enchant", "item_attri_list"));
        for (const auto& row : rows ? rows->getItems() : std::vector<e2d::ui::WidgetPtr>{}) out.push_back(row->getName());
        return out;
    }
    void release(int row) {
        enchant()->touchRow(row, e2d::ui::Widget::TouchEventType::BEGAN);
        enchant()->touchRow(row, e2d::ui::Widget::TouchEventType::ENDED);
    }
    bool buttonShown() { return visible("enchant", "btn_item_strengthen"); }
    std::string chance(const std::string& rate) { return formatString(getStrData("success_rate"), rate); }
    std::vector<int> magicTips;
};

} // namespace

TEST(EnchantRows, EachCarriedMagicOfTheCatalogueIsARowAndATextWithoutSeparatorHasNone)
{
    const auto magic = catalogue();
    const struct {
        const char* text;
        std::vector<std::string> pieces;
    } cases[] = {{"12#15", {"12", "15"}},
                 {"12#", {"12"}},
                 {"12", {}},
                 {"", {}},
                 {"12#99#15", {"12", "15"}},
                 {"12#13#15#16#12#", {"12", "13", "15", "16", "12"}}};
    for (const auto& c : cases) {
        const auto rows = VxUIEnchant::magicRows(c.text, magic);
        std::vector<std::string> pieces;
        for (size_t i = 0; i < rows.size(); ++i) {
            pieces.push_back(rows[i].piece);
            EXPECT_EQ(static_cast<int>(i) + 1, rows[i].slot) << c.text;
        }
        EXPECT_EQ(c.pieces, pieces) << c.text;
    }
}

TEST_F(Enchant, TheRowsAreTheCarriedMagicsThenRowsThatAddOneFiveInAll)
{
    ASSERT_TRUE(shown("enchant"));
    EXPECT_EQ((std::vector<int>{3, 4, 10}), enchant()->equipSlots());
    EXPECT_EQ((std::vector<int>{5, 6, 8}), enchant()->stoneSlots());
    const std::string add = "panel_item_attri_add_attr";
    EXPECT_EQ((std::vector<std::string>{"panel_item_attri12", "panel_item_attri15", add, add, add}), rowNames());
    enchant()->clickEquip(1);
    EXPECT_EQ((std::vector<std::string>(5, add)), rowNames()) << "no separator: nothing carried";
    enchant()->clickEquip(2);
    EXPECT_EQ((std::vector<std::string>{"panel_item_attri12", "panel_item_attri13", "panel_item_attri15",
                                        "panel_item_attri16", "panel_item_attri12"}),
              rowNames());
}

TEST_F(Enchant, AnUpgradeNeedsAStoneOfTheMagicsKindAboveItsLevelAndANewMagicsChanceFollowsTheCountCarried)
{
    release(0); // magic 12, level 1, needs kind 1; the first stone is kind 1 level 2
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(getStrData("up_lv"), text("enchant", "btn_item_strengthen_text"));
    EXPECT_EQ(chance("60"), text("enchant", "text_succ_rate"));
    EXPECT_EQ("needs 12", text("enchant", "text_uplev_desc"));

    enchant()->clickStone(1); // kind 1 level 1: equal, refused
    EXPECT_FALSE(buttonShown());
    EXPECT_EQ(chance("0"), text("enchant", "text_succ_rate"));

    release(1); // magic 15 needs kind 2: a level-1 ruby does not fit
    EXPECT_FALSE(buttonShown());
    enchant()->clickStone(2); // kind 2 level 3 above level 2
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(chance("30"), text("enchant", "text_succ_rate"));

    release(2); // a row that adds a magic to equipment carrying two
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(getStrData("enchant"), text("enchant", "btn_item_strengthen_text"));
    EXPECT_EQ(chance("55"), text("enchant", "text_succ_rate"));
    EXPECT_EQ(getStrData("any_enchant_stone"), text("enchant", "text_uplev_desc"));
    EXPECT_EQ(0, enchant()->chosenMagicSlot());
}

TEST_F(Enchant, TheRequestCarriesTheBagSlotsOfTheSelectedStacksTheFirstListedIncluded)
{
    press("enchant", "item_strengthen");
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_ITEM_ADDMAGIC>().empty()) << "no row chosen yet";

    release(3); // the first equipment and the first stone, untouched: a new magic
    press("enchant", "item_strengthen");
    release(1);
    enchant()->clickStone(2);
    press("enchant", "item_strengthen");
    const auto asked = sent<proto::PROTO_TOSERVER_ITEM_ADDMAGIC>();
    ASSERT_EQ(2u, asked.size());
    EXPECT_EQ((std::vector<int>{3, 5, 0}), (std::vector<int>{asked[0].itemidx(), asked[0].gemidx(), asked[0].magicidx()}));
    EXPECT_EQ((std::vector<int>{3, 8, 2}), (std::vector<int>{asked[1].itemidx(), asked[1].gemidx(), asked[1].magicidx()}));

    // Without stones nothing goes out, whatever was chosen.
    bag({{3, "test:sword", 1, 0, 0, "12#15"}});
    release(0);
    press("enchant", "item_strengthen");
    EXPECT_EQ(2u, sent<proto::PROTO_TOSERVER_ITEM_ADDMAGIC>().size());
}

TEST_F(Enchant, TheTooltipIsTheMagicOfTheRowBeingPressed)
{
    watch("game.ui.hide");
    release(0);
    enchant()->touchRow(1, e2d::ui::Widget::TouchEventType::BEGAN);
    enchant()->touchRow(1, e2d::ui::Widget::TouchEventType::MOVED);
    EXPECT_EQ((std::vector<int>{12, 15, 15}), magicTips);
    enchant()->touchRow(1, e2d::ui::Widget::TouchEventType::CANCELED);
    EXPECT_EQ(1, enchant()->chosenMagicSlot()) << "a cancelled touch chooses nothing";
    bool hidden = false;
    for (const auto& p : posted) hidden = hidden || (p.first == "game.ui.hide" && p.second == "tips");
    EXPECT_TRUE(hidden);
}
