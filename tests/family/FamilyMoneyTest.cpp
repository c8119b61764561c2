// The family money dialogs: the part shown by the storage window's button that opened them,
// the cost of a take, the checks of a store against the player's own money and the threshold
// range, and the gold stored counted in the storage's units.
#include "FamilyStorageFixture.h"

#include "family/VxUIFamilyBag.h"
#include "family/VxUIFamilyGetMoney.h"
#include "family/VxUIFamilySaveMoney.h"

using namespace familytest;

namespace {

// Works the two family money dialogs as a player would: it shows one, picks its coin or gold part
// by a notification, fills the fields and presses save. It then compares the texts shown, the
// refusals counted and the messages sent. The figures set in SetUp are the base for the expected
// values: the storage holds 500 coin and 40 gold, the player 1200 coin, 500 gold and 1000
// contribution. Refusals add up over a whole test, so the checks expect running totals.
class FamilyMoney : public FamilyStorageFixture {
protected:
    void SetUp() override {
        FamilyStorageFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it is asked for
        // here before the rest builds on it.
        if (HasFatalFailure()) return;
        Holdings held;
        held.coin = 500;
        held.gold = 40;
        held.coinmax = 1000;
        held.goldmax = 100;
        storage(25, {}, held);
        family(2, 1000);
        money(1200, 500);
    }
    // Opens a dialog in one part as the storage window's button does.
    void openIn(const std::string& screenName, const std::string& mode) {
        postNotification("game.ui.show", screenName);
        ASSERT_TRUE(shown(screenName));
        // The part is chosen after the dialog is shown, since the notification is meant for an
        // open dialog.
        postNotification(mode, std::string());
    }
};

} // namespace

TEST_F(FamilyMoney, TheStorageButtonsOpenEachDialogInItsPart)
{
    open<VxUIFamilyBag>("familybag");
    const struct {
        const char* button;
        const char* dialog;
        bool coin;
    } cases[] = {{"btn_getgold", "family_getmoney", false},
                 {"btn_getcoin", "family_getmoney", true},
                 {"btn_savegold", "family_savemoney", false},
                 {"btn_savecoin", "family_savemoney", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        e2d::Node* b = node("familybag", c.button);
        ASSERT_NE(nullptr, b);
        ASSERT_TRUE(b->isVisible());
        tap(middleOf(b));
        ASSERT_TRUE(shown(c.dialog));
        // Both parts are checked, as the same dialog serves two buttons and must show one part and
        // hide the other.
        EXPECT_EQ(c.coin, visible(c.dialog, "nodecoin"));
        EXPECT_EQ(!c.coin, visible(c.dialog, "nodegold"));
        // Closes the dialog so that the next button has to open it anew.
        postNotification("game.ui.hide", c.dialog);
    }
}

TEST_F(FamilyMoney, TakingShowsTheHoldingsAndWhatTheTypedAmountCosts)
{
    openIn("family_getmoney", "familybag_getcoin");
    EXPECT_EQ("500", text("family_getmoney", "text_havecoin"));
    EXPECT_EQ("40", text("family_getmoney", "text_havegold"));
    EXPECT_EQ("20 contribution per coin", text("family_getmoney", "text_needcoin"));
    EXPECT_EQ("7 contribution per gold", text("family_getmoney", "text_needgold"));
    EXPECT_EQ("1000", text("family_getmoney", "text_haverank"));
    EXPECT_EQ("1000", text("family_getmoney", "text_haverank2"));

    enter("family_getmoney", "textfield_savecoin", "5");
    // The rate is 20 for a coin, so 5 cost 100. The cost of coin stands in text_needrank2 and that
    // of gold in text_needrank, which stays 0 until gold is typed.
    EXPECT_EQ("100", text("family_getmoney", "text_needrank2"));
    EXPECT_EQ("0", text("family_getmoney", "text_needrank"));
    postNotification("familybag_getgold", std::string());
    enter("family_getmoney", "textfield_savegold", "3");
    // At 7 for each gold, 3 cost 21.
    EXPECT_EQ("21", text("family_getmoney", "text_needrank"));

    // A refused amount empties its field and sets the cost back to 0, so no old cost stays beside
    // an empty field.
    enter("family_getmoney", "textfield_savegold", "-2");
    EXPECT_EQ("", typed("family_getmoney", "textfield_savegold"));
    EXPECT_EQ("0", text("family_getmoney", "text_needrank"));
    EXPECT_EQ(1, refusals());
}

TEST_F(FamilyMoney, ATakeSendsThePartsAmountOnlyAndAnAmountBelowOneNothing)
{
    const struct {
        const char* mode;
        const char* field;
        const char* amount;
        int coin, gold; // sent; both 0 for nothing
    } cases[] = {
        {"familybag_getcoin", "textfield_savecoin", "-4", 0, 0},
        {"familybag_getcoin", "textfield_savecoin", "5", 5, 0},
        {"familybag_getgold", "textfield_savegold", "3", 0, 3},
    };
    std::vector<std::pair<int, int>> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        openIn("family_getmoney", c.mode);
        // The text is set without the check that enter() brings about, so -4 is still there when
        // save is pressed and it is save that refuses it. That makes one refusal in all.
        if (auto* f = field("family_getmoney", c.field)) f->setString(c.amount);
        press("family_getmoney", "save");
        const bool sends = c.coin || c.gold;
        // The dialog closes when it has sent its request and stays open after a refusal, so the
        // amount can be corrected.
        EXPECT_EQ(!sends, shown("family_getmoney"));
        if (sends) expected.emplace_back(c.coin, c.gold);
        postNotification("game.ui.hide", "family_getmoney");
    }
    std::vector<std::pair<int, int>> got;
    // The messages are compared as a whole at the end, so one sent for a refused case would show
    // up as an extra pair.
    for (const auto& m : sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_GET>()) {
        EXPECT_FALSE(m.has_itemid());
        got.emplace_back(m.coin(), m.gold());
    }
    EXPECT_EQ(expected, got);
    EXPECT_EQ(1, refusals());
}

TEST_F(FamilyMoney, StoringChecksTheAmountAgainstTheOwnMoneyAndTheThresholdRange)
{
    openIn("family_savemoney", "familybag_savecoin");
    EXPECT_EQ("500", text("family_savemoney", "text_familyhavecoin"));
    EXPECT_EQ("1200", text("family_savemoney", "text_myhavecoin"));
    EXPECT_EQ("500", text("family_savemoney", "text_myhavegold"));
    EXPECT_EQ("20", typed("family_savemoney", "textfield_coinneedrank")) << "the rate is the proposed threshold";
    EXPECT_EQ("7", typed("family_savemoney", "textfield_goldneedrank"));

    // In each case kept tells whether the field holds on to what was typed. An amount may reach
    // the player's own money but not pass it, so 1200 coin stays and 1201 goes; a threshold runs
    // from 1 to 9999. The largest int must be refused as gold too: times 100 it does not fit in 32
    // bits, and a product cut to that size would be -100, which is below the player's 500.
    const struct {
        const char* mode;
        const char* field;
        const char* typed;
        bool kept;
    } cases[] = {
        {"familybag_savecoin", "textfield_savecoin", "1200", true}, // all of the player's coin
        {"familybag_savecoin", "textfield_savecoin", "1201", false},
        {"familybag_savecoin", "textfield_savecoin", "0", false},
        {"familybag_savecoin", "textfield_coinneedrank", "9999", true},
        {"familybag_savecoin", "textfield_coinneedrank", "10000", false},
        {"familybag_savegold", "textfield_goldneedrank", "0", false},
        // Gold counts in the storage's units: 5 x 100 is all 500 of the player's, 6 x 100 more.
        {"familybag_savegold", "textfield_savegold", "5", true},
        {"familybag_savegold", "textfield_savegold", "6", false},
        {"familybag_savegold", "textfield_savegold", "2147483647", false},
    };
    int expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        postNotification(c.mode, std::string());
        enter("family_savemoney", c.field, c.typed);
        // Each refused case adds one to the total, and a kept one leaves it as it is.
        expected += !c.kept;
        EXPECT_EQ(c.kept ? c.typed : "", typed("family_savemoney", c.field));
        EXPECT_EQ(expected, refusals());
    }
    // The gold a typed amount stores is shown before it goes.
    enter("family_savemoney", "textfield_savegold", "3");
    // 3 units of 100 make 300.
    EXPECT_EQ("300", text("family_savemoney", "text_goldamount"));
}

TEST_F(FamilyMoney, AStoreSendsTheCoinTypedAndTheGoldInTheStoragesUnits)
{
    // Coin goes as typed, while gold is multiplied by 100, so 3 is sent as 3 coin or as 300 gold.
    // The last three cases send nothing: 6 units would take 600 of the player's 500 gold, a
    // threshold of 0 is below the range, and an empty amount is no amount.
    const struct {
        const char* mode;
        const char* amountField;
        const char* amount;
        const char* thresholdField;
        const char* threshold;
        int coin, gold; // sent; both 0 for nothing
    } cases[] = {
        {"familybag_savecoin", "textfield_savecoin", "3", "textfield_coinneedrank", "9", 3, 0}, // coin_spec unread
        {"familybag_savegold", "textfield_savegold", "3", "textfield_goldneedrank", "9", 0, 300},
        {"familybag_savegold", "textfield_savegold", "6", "textfield_goldneedrank", "9", 0, 0},
        {"familybag_savecoin", "textfield_savecoin", "3", "textfield_coinneedrank", "0", 0, 0},
        {"familybag_savecoin", "textfield_savecoin", "", "textfield_coinneedrank", "9", 0, 0},
    };
    std::vector<std::pair<int, int>> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.amountField) + " " + c.amount);
        openIn("family_savemoney", c.mode);
        // Both fields are set directly, which leaves the checking to save; each of the three bad
        // cases is thus refused once.
        field("family_savemoney", c.amountField)->setString(c.amount);
        field("family_savemoney", c.thresholdField)->setString(c.threshold);
        press("family_savemoney", "save");
        const bool sends = c.coin || c.gold;
        EXPECT_EQ(!sends, shown("family_savemoney"));
        if (sends) expected.emplace_back(c.coin, c.gold);
        postNotification("game.ui.hide", "family_savemoney");
    }
    std::vector<std::pair<int, int>> got;
    for (const auto& m : sent<proto::PROTO_TOSERVER_FAMILY_INVENTORY_ADD>()) {
        // The threshold travels as needexp; both cases that send have 9 typed there.
        EXPECT_EQ(9, m.needexp());
        // Money goes without an item, so the item's field has to stay unset rather than be 0.
        EXPECT_FALSE(m.has_itemidx());
        got.emplace_back(m.coin(), m.gold());
    }
    EXPECT_EQ(expected, got);
    EXPECT_EQ(3, refusals());
}
