// The count dialogs of a bag stack: selling (the whole stack offered, the typed count checked
// when the field is left, the sale sent only for a count of the stack and closed by an
// accepting answer) and splitting (a part split off, the whole stack closing without a
// request), and both sending nothing once another slot was chosen or the stack changed.
#include "ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotification.h"
#include "items/VxItemPopupKit.h"
#include "items/VxUIBag_itemsplit.h"
#include "items/VxUIbagsale.h"

#include "ui/TextField.h"

using namespace itemtest;

namespace {

class BagCountDialogs : public ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the code below would go on with a fixture that is not set up.
        if (HasFatalFailure()) return;
        ItemDefinition def;
        def.type = ITEM_CRAFT;
        def.name = "test:plank";
        def.showname = "Plank";
        def.stack_max = 99;
        def.coin = 7;
        def.cantoolstack = false;
        parts->itemdef.registerItem(def);
        // The definition is reused, so the pebble keeps the plank's type and stack limit and
        // differs in its names and its price of 0.
        def.name = "test:pebble";
        def.showname = "Pebble";
        def.coin = 0;
        parts->itemdef.registerItem(def);
        // Each entry is slot, item name and count. Slots 3 and 6 hold the same item in different
        // amounts, which the tests on changed selections need.
        bag({{3, "test:plank", 20}, {5, "test:pebble", 4}, {6, "test:plank", 2}});
        watch("game.ui.itemdefmessage");
        watch("game.ui.showmessage");
    }
    // The slot is selected before the dialog is shown, since the notifications name no slot. The
    // sale also needs its own update notification, which the split does without.
    void openSale(int slot) {
        world->setSelectedBagSlot(slot);
        postNotification("game.ui.show", "bag_sale");
        postNotification("game.uibagdetailedsale.update");
        ASSERT_TRUE(shown("bag_sale"));
    }
    void openSplit(int slot) {
        world->setSelectedBagSlot(slot);
        postNotification("game.ui.show", "bag_itemsplit");
        ASSERT_TRUE(shown("bag_itemsplit"));
    }
    // Both dialogs name their field alike, so the screen name is what tells them apart.
    e2d::ui::TextField* field(const std::string& screenName) {
        return dynamic_cast<e2d::ui::TextField*>(node(screenName, "TextField_salenum"));
    }
    // Takes the field's keyboard, types `typed` and leaves the field.
    void enter(const std::string& screenName, const std::string& typed) {
        e2d::ui::TextField* f = field(screenName);
        ASSERT_NE(nullptr, f);
        f->attachWithIME();
        EXPECT_EQ("", f->getString()) << "taking the keyboard empties the field";
        f->insertText(typed);
        // Leaving the field is what triggers the check of the count, so a refusal shows up after
        // this call and not while typing.
        f->detachWithIME();
    }
    std::string typed(const std::string& screenName) {
        e2d::ui::TextField* f = field(screenName);
        return f ? f->getString() : "<none>";
    }
    // Counts since the start of the test, so callers compare with a running total. The text is
    // compared as well, because other messages may use the same notification.
    int refusals() const {
        int n = 0;
        for (const auto& p : posted)
            n += p.first == "game.ui.itemdefmessage" && p.second == getStrData("bagsale numError");
        return n;
    }
    // Works for any answer message that has `ret` and `errmsg`. A `ret` of 0 accepts the request,
    // and the tests use 1 for a refusal.
    template <class M>
    void answer(int ret, const char* errmsg = "") {
        M msg;
        msg.set_ret(ret);
        msg.set_errmsg(errmsg);
        deliver(msg);
    }
};

} // namespace

TEST_F(BagCountDialogs, TheSaleOffersTheWholeStackAndItsCoin)
{
    // The total is count times coin: 20 * 7 = 140 for the planks, and 4 * 0 = 0 for the pebbles,
    // which are offered although they are worth nothing.
    const struct {
        int slot;
        const char* title;
        const char* count;
        const char* total;
        const char* one;
    } cases[] = {{3, "Plank", "20", "140", "7"}, {5, "Pebble", "4", "0", "0"}};
    for (const auto& c : cases) {
        openSale(c.slot);
        EXPECT_EQ(c.title, text("bag_sale", "title_text"));
        EXPECT_EQ(c.count, text("bag_sale", "Text_itemnum"));
        EXPECT_EQ(c.count, typed("bag_sale"));
        EXPECT_EQ(c.total, text("bag_sale", "Text_getgold"));
        EXPECT_EQ(c.one, text("bag_sale", "Text_one_gold"));
    }
}

TEST_F(BagCountDialogs, ACountOutsideTheStackIsRefusedWhenTheFieldIsLeft)
{
    openSale(3);
    // Zero, a negative count, one more than the stack of 20, no number at all, and a number too
    // large for a 32-bit int. Each must empty the field, reset the total and post one refusal.
    const char* refused[] = {"0", "-1", "21", "abc", "99999999999"};
    int expected = 0;
    for (const char* t : refused) {
        enter("bag_sale", t);
        EXPECT_EQ("", typed("bag_sale")) << t;
        EXPECT_EQ("0", text("bag_sale", "Text_getgold")) << t;
        EXPECT_EQ(++expected, refusals()) << t;
    }
    const struct {
        const char* typed;
        const char* total;
    } accepted[] = {{"1", "7"}, {"20", "140"}};
    // The two ends of the allowed range, 1 and the whole stack, must stay in the field and add no
    // refusal.
    for (const auto& a : accepted) {
        enter("bag_sale", a.typed);
        EXPECT_EQ(a.typed, typed("bag_sale"));
        EXPECT_EQ(a.total, text("bag_sale", "Text_getgold"));
    }
    EXPECT_EQ(expected, refusals());

    openSplit(3);
    // The split uses the same upper limit and the same refusal text, so the running count goes up
    // by one.
    enter("bag_itemsplit", "21");
    EXPECT_EQ("", typed("bag_itemsplit"));
    EXPECT_EQ(expected + 1, refusals());
}

// The sale's field keeps the keyboard while the dialog closes (a button does not take it); the
// split's field taking it later must not check the hidden sale's count against a stack no longer
// asked about.
TEST_F(BagCountDialogs, AClosedDialogsFieldIsNotCheckedWhenAnotherTakesTheKeyboard)
{
    openSale(3);
    e2d::ui::TextField* sale = field("bag_sale");
    ASSERT_NE(nullptr, sale);
    // The field is deliberately not left here: the 5 is still unchecked when the dialog closes.
    sale->attachWithIME();
    sale->insertText("5");
    press("bag_sale", "cancel");
    ASSERT_FALSE(shown("bag_sale"));

    // Slot 6 holds 2 planks, so a late check of the sale's 5 would be refused and counted. The 1
    // typed into the split is within that stack.
    openSplit(6);
    enter("bag_itemsplit", "1");
    EXPECT_EQ(0, refusals());
    EXPECT_EQ("1", typed("bag_itemsplit"));
}

TEST_F(BagCountDialogs, SellingSendsOnlyACountOfTheStackAndTheAnswerClosesOnlyWhenAccepted)
{
    openSale(3);
    enter("bag_sale", "0");
    press("bag_sale", "sale");
    // The 0 was refused and cleared on leaving the field. Pressing sale then fills in the full
    // count and sends nothing, so a second press is needed to sell.
    EXPECT_EQ("20", typed("bag_sale")) << "an emptied field gets the whole count back";
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_SALEITEM>().empty());

    enter("bag_sale", "5");
    press("bag_sale", "sale");
    auto sales = sent<proto::PROTO_TOSERVER_SALEITEM>();
    ASSERT_EQ(1u, sales.size());
    EXPECT_EQ(3, sales[0].idx());
    EXPECT_EQ(5, sales[0].num());
    EXPECT_TRUE(shown("bag_sale")) << "open until the answer";

    // A refusal posts its message and leaves the dialog open, so the player can try another count.
    answer<proto::PROTO_TOCLIENT_SALEITEM>(1, "Not for sale");
    EXPECT_TRUE(shown("bag_sale"));
    EXPECT_EQ(1, postsOf("game.ui.showmessage"));
    answer<proto::PROTO_TOCLIENT_SALEITEM>(0);
    EXPECT_FALSE(shown("bag_sale"));
}

TEST_F(BagCountDialogs, SplittingSendsAPartAndClosesWhileTheWholeStackClosesWithoutARequest)
{
    openSplit(3);
    EXPECT_EQ("Plank", text("bag_itemsplit", "title_text"));
    EXPECT_EQ("20", text("bag_itemsplit", "Text_itemnum"));
    EXPECT_EQ("", typed("bag_itemsplit"));
    // The split's field starts empty, unlike the sale's, and pressing the button neither fills it
    // nor closes the dialog.
    press("bag_itemsplit", "sale");
    EXPECT_TRUE(shown("bag_itemsplit")) << "an empty field does nothing";

    enter("bag_itemsplit", "5");
    press("bag_itemsplit", "sale");
    // The split closes as soon as the request is sent, whereas the sale waits for an answer.
    EXPECT_FALSE(shown("bag_itemsplit"));
    auto splits = sent<proto::PROTO_TOSERVER_ITEM_SPLIT>();
    ASSERT_EQ(1u, splits.size());
    EXPECT_EQ(3, splits[0].itemidx());
    EXPECT_EQ(5, splits[0].num());

    openSplit(3);
    enter("bag_itemsplit", "20");
    press("bag_itemsplit", "sale");
    EXPECT_FALSE(shown("bag_itemsplit"));
    // Still the one request from before: 20 of 20 leaves nothing to split, so the dialog just
    // closes.
    EXPECT_EQ(1u, sent<proto::PROTO_TOSERVER_ITEM_SPLIT>().size());
}

TEST_F(BagCountDialogs, NothingIsSentForAStackThatIsNoLongerTheOneAskedAbout)
{
    // Another slot chosen meanwhile, or the stack replaced in its slot.
    const std::function<void()> changes[] = {
        [this] { world->setSelectedBagSlot(6); },
        [this] { bag({{3, "test:pebble", 20}, {5, "test:pebble", 4}, {6, "test:plank", 2}}); },
    };
    const struct {
        const char* screen;
        std::function<void(int)> open;
    } dialogs[] = {{"bag_sale", [this](int slot) { openSale(slot); }},
                   {"bag_itemsplit", [this](int slot) { openSplit(slot); }}};
    for (const auto& change : changes)
        for (const auto& d : dialogs) {
            // Puts the planks back, since the second change replaced them. Opening the dialog then
            // selects slot 3 again, which undoes the first change.
            bag({{3, "test:plank", 20}, {5, "test:pebble", 4}, {6, "test:plank", 2}});
            d.open(3);
            enter(d.screen, "2");
            change();
            press(d.screen, "sale");
        }
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_SALEITEM>().empty());
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_ITEM_SPLIT>().empty());
}
