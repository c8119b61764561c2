// The family storage window and the dialog that stores a bag stack: the grid from the storage's
// size, the take rules by right and contribution, the take's cost and the take sent only for
// what was asked, the whole stack's threshold and its limits.
#include "FamilyStorageFixture.h"

#include "family/VxUIFamilyBag.h"
#include "family/VxUIFamilySave.h"

#include "ui/Button.h"
#include "ui/ScrollView.h"

using namespace familytest;

namespace {

class FamilyBag : public FamilyStorageFixture {
protected:
    VxUIFamilyBag* openBag() { return open<VxUIFamilyBag>("familybag"); }
    e2d::Node* grid() { return node("familybag", "item_listview"); }
    e2d::Node* cell(int i) {
        e2d::Node* g = grid();
        return g ? VxUIBase::_getNodeByName("pNode" + std::to_string(i), g) : nullptr;
    }
    std::string countIn(int i) {
        e2d::Node* c = cell(i);
        auto* label = c ? dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("Text_itemnum", c)) : nullptr;
        return label ? label->getString() : "<none>";
    }
    bool highlighted() {
        e2d::Node* g = grid();
        return g && VxUIBase::_getNodeByName("bag_hightlight_copy", g);
    }
    // Both states have to agree: the button must accept presses and also look lit. A missing
    // button counts as off.
    bool takeOn() {
        auto* b = dynamic_cast<e2d::ui::Button*>(node("familybag", "btn_get"));
        return b && b->isEnabled() && b->isBright();
    }
    void typeCount(const std::string& n) {
        if (auto* f = field("familybag", "textfield_getnum")) f->setString(n);
    }
};

} // namespace

TEST_F(FamilyBag, ShowingAsksForTheStorageInPlaceOfTheHudAndHidingEndsTheViewing)
{
    openBag();
    EXPECT_TRUE(wasPosted("game.ui.hide", "main"));
    EXPECT_EQ(1u, sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_OPEN>().size());
    // Hiding goes through the same notification that the later loops use to close the window
    // between their cases.
    postNotification("game.ui.hide", "familybag");
    EXPECT_TRUE(wasPosted("game.ui.show", "main"));
    EXPECT_EQ(1u, sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_CLOSE>().size());
}

TEST_F(FamilyBag, TheGridHasACellForEachPlaceAndTheStacksInOrder)
{
    openBag();
    family(2, 0);
    // A stack is listed as id, item name, count, threshold for the whole stack and, optionally,
    // wear. Only the pick has wear, so only its cell may get a bar.
    storage(25, {{7, "test:battery", 3, 100}, {9, "test:pick", 1, 10, 30000}});
    // 25 places: three rows of ten, the last five clones shrunk away.
    auto* view = dynamic_cast<e2d::ui::ScrollView*>(grid());
    ASSERT_NE(nullptr, view);
    int cells = 0, placesShown = 0;
    for (const auto& child : view->getChildren()) {
        ++cells;
        // A surplus clone stays a child of the view, so the plain child count is 30. It is told
        // apart by its zero scale, or by being invisible.
        if (child->isVisible() && child->getScaleX() > 0.f) ++placesShown;
        else EXPECT_EQ(0.f, child->getScaleX());
    }
    EXPECT_EQ(30, cells);
    EXPECT_EQ(25, placesShown);
    EXPECT_NE(nullptr, cell(24));
    // The clone for index 25 exists but must not be found under a cell name, so an index past the
    // last place gives null.
    EXPECT_EQ(nullptr, cell(25));
    // The stacks: counts, icons, a worn one's bar; an empty place holds nothing.
    EXPECT_EQ("3", countIn(0));
    EXPECT_EQ("1", countIn(1));
    EXPECT_EQ("", countIn(2));
    EXPECT_NE(nullptr, cell(0)->getChildByName("iconSprite"));
    EXPECT_NE(nullptr, cell(1)->getChildByName("loadingbar_wear_copy"));
    EXPECT_EQ(nullptr, cell(0)->getChildByName("loadingbar_wear_copy"));
    EXPECT_EQ(nullptr, cell(2)->getChildByName("iconSprite"));
    // The first row at the top of the view, 45 points between columns and 12 between rows.
    const float h = cell(0)->getContentSize().height, w = cell(0)->getContentSize().width;
    EXPECT_FLOAT_EQ(w + 45.f, cell(1)->getPositionX() - cell(0)->getPositionX());
    // Cell 10 starts the second row. Its y is smaller than that of cell 0, because y grows upward.
    EXPECT_FLOAT_EQ(h + 12.f, cell(0)->getPositionY() - cell(10)->getPositionY());
    // With y measured from the bottom of the inner container, the first row lies one row step,
    // height plus 12, below the top edge.
    EXPECT_FLOAT_EQ(view->getInnerContainerSize().height - (h + 12.f), cell(0)->getPositionY());
}

TEST_F(FamilyBag, ChoosingACellShowsItsStackAndChoosingItAgainLetsItGo)
{
    ItemDefinition cake;
    cake.type = ITEM_CRAFT;
    cake.name = "test:cake";
    cake.showname = "Cake";
    cake.description = "Sweet";
    cake.cantoolstack = false;
    // The cake is registered here to have an item with a description, which the name label adds in
    // brackets; the shears show the form without one.
    parts->itemdef.registerItem(cake);
    VxUIFamilyBag* bag = openBag();
    family(2, 40);
    storage(25, {{7, "default:apple", 3, 100}, {9, "default:shears", 1, 10}, {11, "test:cake", 2, 8}});
    bag->clickCell(2);
    EXPECT_EQ("Cake(Sweet)", text("familybag", "text_itemname"));
    // Choosing another cell moves the choice directly, with no need to release the first.
    // chosenItem gives the id of the stack, here 9, and not the cell index; 0 stands for no
    // choice.
    bag->clickCell(1);
    EXPECT_EQ(9, bag->chosenItem());
    EXPECT_EQ("Shears", text("familybag", "text_itemname")) << "no brackets without a description";
    EXPECT_EQ("1", text("familybag", "family_itemnum"));
    EXPECT_EQ("10", text("familybag", "family_needrank"));
    EXPECT_EQ("40", text("familybag", "family_canuserank"));
    EXPECT_TRUE(highlighted());

    bag->clickCell(1);
    EXPECT_EQ(0, bag->chosenItem());
    EXPECT_FALSE(highlighted());
    EXPECT_EQ("", text("familybag", "text_itemname"));
    EXPECT_EQ("0", text("familybag", "family_needrank"));

    // An empty place lets the choice go too; a stack taken by someone else meanwhile as well.
    bag->clickCell(0);
    bag->clickCell(5);
    EXPECT_EQ(0, bag->chosenItem());
    EXPECT_FALSE(highlighted());
    bag->clickCell(0);
    // Takes all three of stack 7, so the chosen stack is gone and its texts must be cleared with
    // it.
    taken(7, 3);
    EXPECT_EQ(0, bag->chosenItem());
    EXPECT_EQ("", text("familybag", "text_itemname"));
    EXPECT_EQ("0", text("familybag", "family_itemnum"));
}

TEST_F(FamilyBag, TheTakeButtonFollowsTheRightAndTheContribution)
{
    // With right 1 the button needs a chosen stack whose threshold does not exceed the
    // contribution. With right 2 it is lit with nothing chosen, as long as the store holds coin.
    const struct {
        int right;
        int lastexp;
        int chosen; // cell clicked, -1 none
        int coin;
        bool on;
    } cases[] = {
        {1, 100, 0, 0, true},   // a threshold equal to the contribution may be taken
        {1, 99, 0, 0, false},   // one less may not
        {1, 500, -1, 0, false}, // nothing chosen
        {2, 0, -1, 5, true},    // from members up, with coin in the store
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.right) + "/" + std::to_string(c.lastexp));
        VxUIFamilyBag* bag = openBag();
        Holdings money;
        money.coin = c.coin;
        // Here the storage comes before the family data, the reverse of the other tests, so the
        // button has to be worked out again when the right and contribution arrive.
        storage(25, {{7, "default:apple", 3, 100}}, money);
        family(c.right, c.lastexp);
        if (c.chosen >= 0) bag->clickCell(c.chosen);
        EXPECT_EQ(c.on, takeOn());
        postNotification("game.ui.hide", "familybag");
    }
}

TEST_F(FamilyBag, TheMoneyButtonsShowOnlyForMoneyTheStoreHoldsOrMayHold)
{
    // The last case sets only the fourth field of Holdings, and that alone is enough to show the
    // gold buttons. The take and save buttons of one currency appear and disappear together.
    const struct {
        Holdings money;
        bool coin;
        bool gold;
    } cases[] = {
        {{}, false, false},
        {{5, 0, 0, 0}, true, false},
        {{0, 0, 0, 200}, false, true},
    };
    for (const auto& c : cases) {
        openBag();
        family(2, 0);
        storage(25, {}, c.money);
        EXPECT_EQ(c.coin, visible("familybag", "btn_getcoin"));
        EXPECT_EQ(c.coin, visible("familybag", "btn_savecoin"));
        EXPECT_EQ(c.gold, visible("familybag", "btn_getgold"));
        EXPECT_EQ(c.gold, visible("familybag", "btn_savegold"));
        EXPECT_EQ(std::to_string(c.money.coin), text("familybag", "family_coin"));
        EXPECT_EQ(std::to_string(c.money.gold), text("familybag", "family_gold"));
    }
}

TEST_F(FamilyBag, TakingAsksForNTimesTheThresholdOfOneItemAndSendsThat)
{
    VxUIFamilyBag* bag = openBag();
    family(1, 500);
    storage(25, {{7, "default:apple", 3, 100}});
    bag->clickCell(0);
    // Zero, a negative number, more than the three in the stack, and an empty field. Each is
    // refused with one text message and no question, which makes the four posts counted below.
    for (const char* refused : {"0", "-1", "4", ""}) {
        typeCount(refused);
        press("familybag", "itemget");
        EXPECT_FALSE(shown("show_message")) << refused;
    }
    EXPECT_EQ(4, postsOf("game.ui.textmessage"));

    typeCount("2");
    press("familybag", "itemget");
    ASSERT_TRUE(shown("show_message"));
    // The stack's threshold of 100 over 3 apples comes to 33 for one in whole numbers, so two cost
    // 66.
    EXPECT_EQ("Spend 66 contribution to take 2 x Apple from the family store?", question());
    // The take goes out only on this confirmation. Its coin and gold fields must be absent, not
    // zero, since this is a take of items alone.
    press("show_message", "process");
    auto takes = sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_GET>();
    ASSERT_EQ(1u, takes.size());
    EXPECT_EQ(7, takes[0].itemid());
    EXPECT_EQ(2, takes[0].num());
    EXPECT_FALSE(takes[0].has_coin());
    EXPECT_FALSE(takes[0].has_gold());
}

TEST_F(FamilyBag, TheAnswerTakesWhatWasAskedAboutOrNothing)
{
    // What happens between the question and its answer, and whether the take still goes.
    const struct {
        const char* what;
        std::function<void(VxUIFamilyBag&)> meanwhile;
        bool sent;
    } cases[] = {
        {"another stack chosen", [](VxUIFamilyBag& bag) { bag.clickCell(1); }, true},
        {"the stack taken by another", [this](VxUIFamilyBag&) { taken(7, 3); }, false},
        {"too few left", [this](VxUIFamilyBag&) { taken(7, 2); }, false},
        {"the threshold changed", [this](VxUIFamilyBag&) {
             storage(25, {{7, "default:apple", 3, 300}, {9, "default:shears", 1, 10}});
         }, false},
    };
    size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        VxUIFamilyBag* bag = openBag();
        // 500 covers even the raised threshold, so in the last case the take is held back by the
        // changed cost and not by too little contribution.
        family(2, 500);
        storage(25, {{7, "default:apple", 3, 100}, {9, "default:shears", 1, 10}});
        bag->clickCell(0);
        typeCount("2");
        press("familybag", "itemget");
        ASSERT_TRUE(shown("show_message"));
        c.meanwhile(*bag);
        press("show_message", "process");
        // Adds 1 or 0. The list of sent takes carries over from case to case, so a case that must
        // send nothing is one where the total stays put.
        expected += c.sent;
        auto takes = sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_GET>();
        // Has to be an ASSERT: back() on an empty list is undefined, so the case must not go on
        // with the wrong count.
        ASSERT_EQ(expected, takes.size());
        if (c.sent) {
            EXPECT_EQ(7, takes.back().itemid());
            EXPECT_EQ(2, takes.back().num());
        }
        postNotification("game.ui.hide", "familybag");
    }
}

namespace {

class FamilySave : public FamilyStorageFixture {
protected:
    void SetUp() override {
        FamilyStorageFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only. Without this check
        // the setup would go on and use members that may not have been created.
        if (HasFatalFailure()) return;
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = "test:cake";
        def.showname = "Cake";
        def.description = "Sweet";
        def.stack_max = 99;
        def.coin = 4;
        def.cantoolstack = false;
        parts->itemdef.registerItem(def);
        bag({{3, "test:cake", 5}, {4, "test:battery", 2}});
    }
    // The slot is selected before opening, because the dialog takes its stack from the selected
    // bag slot.
    void openSave(int slot) {
        world->setSelectedBagSlot(slot);
        open<VxUIFamilySave>("family_saveitem");
    }
};

} // namespace

TEST_F(FamilySave, TheDialogShowsTheStackAndTheThresholdOfTheWholeStack)
{
    openSave(3);
    EXPECT_EQ("Store Cake", text("family_saveitem", "title_text"));
    EXPECT_EQ("5", text("family_saveitem", "text_itemnum"));
    EXPECT_EQ("5", typed("family_saveitem", "TextField_salenum"));
    // Five cakes at 4 coin each make 20, and the label after it shows the price of one. The
    // threshold total is 0 until a threshold is typed.
    EXPECT_EQ("20", text("family_saveitem", "Text_getgold"));
    EXPECT_EQ("4", text("family_saveitem", "Text_one_gold"));
    EXPECT_EQ("Sweet", text("family_saveitem", "text_iteminfo"));
    EXPECT_EQ("0", text("family_saveitem", "text_needrank"));

    const struct {
        const char* typed;
        // The typed threshold is for one item and the label shows it times the five in the stack:
        // 9998 gives 49990. 9998 is the highest value accepted, as 9999 is already refused.
        const char* whole; // "" when refused
    } cases[] = {{"1", "5"}, {"9998", "49990"}, {"9999", ""}, {"0", ""}, {"-3", ""}, {"x", ""}};
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        enter("family_saveitem", "textfield_saleprice", c.typed);
        // An empty expected text marks a refusal. The field is then cleared, the total returns to
        // 0 and exactly one more refusal is counted.
        const bool refused = *c.whole == 0;
        expected += refused;
        EXPECT_EQ(refused ? "" : c.typed, typed("family_saveitem", "textfield_saleprice"));
        EXPECT_EQ(refused ? "0" : c.whole, text("family_saveitem", "text_needrank"));
        EXPECT_EQ(expected, refusals());
    }
    // The count is only shown: leaving it refuses nothing and counts again.
    enter("family_saveitem", "textfield_saleprice", "3");
    enter("family_saveitem", "TextField_salenum", "77");
    EXPECT_EQ("77", typed("family_saveitem", "TextField_salenum"));
    // The total uses the real stack of 5, giving 3 x 5 = 15; the typed 77 would have made it 231.
    EXPECT_EQ("15", text("family_saveitem", "text_needrank"));
    EXPECT_EQ(expected, refusals());
}

TEST_F(FamilySave, StoringSendsTheThresholdForTheStackShownOnly)
{
    openSave(3);
    enter("family_saveitem", "textfield_saleprice", "0");
    // The 0 was already refused and cleared on entry, so saving finds no threshold: the dialog
    // stays open and nothing is sent.
    press("family_saveitem", "save");
    EXPECT_TRUE(shown("family_saveitem"));
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD>().empty());

    enter("family_saveitem", "textfield_saleprice", "12");
    press("family_saveitem", "save");
    EXPECT_FALSE(shown("family_saveitem"));
    auto adds = sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD>();
    ASSERT_EQ(1u, adds.size());
    EXPECT_EQ(3, adds[0].itemidx());
    // What is sent is the threshold for one item, 12, and not the total of 60 for the stack;
    // itemidx is the bag slot.
    EXPECT_EQ(12, adds[0].needexp());
    EXPECT_FALSE(adds[0].has_coin());

    // Another slot chosen since, or the stack replaced: nothing goes.
    const std::function<void()> changes[] = {
        [this] { world->setSelectedBagSlot(4); },
        [this] { bag({{3, "test:battery", 5}}); },
    };
    for (const auto& change : changes) {
        // Restores the bag for each round, since a change may have replaced its contents.
        bag({{3, "test:cake", 5}, {4, "test:battery", 2}});
        openSave(3);
        enter("family_saveitem", "textfield_saleprice", "12");
        change();
        press("family_saveitem", "save");
    }
    // Still the single message from before the loop, so neither change let a second one out.
    EXPECT_EQ(1u, sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD>().size());
}
