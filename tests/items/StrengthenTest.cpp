// Strengthening: the chance, bonus, cooldown and early-end texts; the grid of strengthenable
// stacks asking once for the first one's details, the selection moving only with the
// server's details, the attribute rows and level by the stack's level, the cost line, the
// countdown and ending it early for gold.
#include "ItemPopupsFixture.h"
#include "MovementMessage.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "items/VxUIStrengthen.h"

#include "ui/ListView.h"

using namespace itemtest;

namespace {

// details() plays the server's answer, which opens the screen, fills it and moves the selection.
// The remaining helpers read back what the screen asked for and what it lists.
class Strengthen : public ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        // Delivering messages makes sense only if the base set-up got through, since its fatal
        // assertions do not stop this function.
        if (HasFatalFailure()) return;
        proto::PROTO_TOCLIENT_MOVEMENT movement = unitMovement();
        // The strengthening rates count in ten-thousandths of the base value for each level, so 20
        // adds 0.2 % per level.
        movement.set_uplev_ap(20);
        movement.set_uplev_dp(1500);
        movement.set_uplev_hp(100);
        movement.set_uplev_crit(2000);
        deliver(movement);
        // Strengthenable: the pick in slot 3 (level 3) and the helmet in slot 7 (level 0).
        bag({{1, "default:dirt", 5}, {3, "test:pick", 1, 30000, 3}, {5, "test:sword", 1}, {7, "test:helmet", 1}});
    }
    // The callback runs after the defaults are set and before the message goes out, so a test can
    // replace a field or clear it to act as if it had not been sent.
    void details(int idx, const std::function<void(proto::PROTO_TOCLIENT_EQUMENTUP_INFO&)>& more = nullptr) {
        proto::PROTO_TOCLIENT_EQUMENTUP_INFO info;
        info.set_idx(idx);
        info.set_upitem_rate(5000);
        info.set_msg("Luck helps");
        info.set_needcoin(100);
        info.set_needcoin_rate(50);
        info.set_cdgold(10);
        info.set_cdtime(0);
        if (more) more(info);
        deliver(info);
    }
    VxUIStrengthen* strengthen() { return screen<VxUIStrengthen>("item_strengthen"); }
    std::vector<int> infoRequests() {
        std::vector<int> out;
        for (const auto& m : sent<proto::PROTO_TOSERVER_EQUMENTUP_INFO>()) out.push_back(m.idx());
        return out;
    }
    // A row reads "text | bonus", or just the text when its bonus label is hidden, so one
    // comparison covers both the values and the visibility.
    std::vector<std::string> attributeRows() {
        std::vector<std::string> out;
        auto* rows = dynamic_cast<e2d::ui::ListView*>(node("item_strengthen", "item_attri_list"));
        // Without the list node the loop runs over an empty vector, and the caller's comparison
        // fails instead of a null pointer being used.
        for (const auto& row : rows ? rows->getItems() : std::vector<e2d::ui::WidgetPtr>{}) {
            // The search starts at the row, because each row has nodes of the same names.
            auto* label = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("item_attri_text", row.get()));
            auto* bonus = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("item_attri_add_value", row.get()));
            out.push_back(label->getString() + (bonus->isVisible() ? " | " + bonus->getString() : ""));
        }
        return out;
    }
};

} // namespace

// These texts come from static functions of plain numbers, so no fixture or open screen is needed.
TEST(StrengthenTexts, ChanceBonusCooldownAndEarlyEndFollowTheServersNumbers)
{
    EXPECT_EQ("50%", VxUIStrengthen::chanceText(5000));
    EXPECT_EQ("0%", VxUIStrengthen::chanceText(0));
    const struct {
        int addlv, base, rate;
        // The bonus is level * base * rate / 10000: 3 * 100 * 20 gives 0.60 with two decimals, and
        // 5 * 200 * 1500 gives 150 without any.
        const char* text;
    } bonuses[] = {{3, 100, 20, "+ 0.60"}, {5, 200, 1500, "+ 150"}, {1, 3, 10000, "+ 3"}, {2, 7, 5000, "+ 7"}};
    for (const auto& b : bonuses)
        EXPECT_EQ(b.text, VxUIStrengthen::bonusText(VxUIStrengthen::bonusOf(b.addlv, b.base, b.rate)))
            << b.addlv << " x " << b.base << " x " << b.rate;
    // Three server values whose product leaves 32 bits.
    EXPECT_DOUBLE_EQ(2000000.0, VxUIStrengthen::bonusOf(20, 100000, 10000));

    // From 86400 seconds on, only whole days are shown, so 90061 reads as one day and drops its
    // hour, minute and second. Below that the clock form is used: 3725 is 1 hour, 2 minutes and 5
    // seconds.
    const struct {
        int seconds;
        std::string text;
    } cooldowns[] = {{90061, "1" + std::string(getStrData("tian"))}, {86400, "1" + std::string(getStrData("tian"))},
                     {3725, "01:02:05"}, {86399, "23:59:59"}, {59, "00:00:59"}, {0, "00:00:00"}};
    for (const auto& c : cooldowns)
        EXPECT_EQ(c.text, VxUIStrengthen::cooldownText(c.seconds)) << c.seconds;

    // The gold is charged per started minute: 61 seconds count as two minutes and cost 20, while
    // 60 seconds cost 10.
    EXPECT_EQ(20, VxUIStrengthen::earlyEndGold(10, 61));
    EXPECT_EQ(10, VxUIStrengthen::earlyEndGold(10, 60));
    EXPECT_EQ(10, VxUIStrengthen::earlyEndGold(10, 1));
}

TEST_F(Strengthen, OpeningAsksOnceForTheFirstStackAndTheSelectionMovesOnlyWithTheServersDetails)
{
    details(3);
    ASSERT_TRUE(shown("item_strengthen"));
    // The dirt in slot 1 and the sword in slot 5 are left out, as they cannot be strengthened.
    EXPECT_EQ((std::vector<int>{3, 7}), strengthen()->listedSlots());
    EXPECT_EQ((std::vector<int>{3}), infoRequests()) << "one request on opening, for the first listed slot";
    // The selection is an index into the listed slots, not a bag slot, so 0 stands for slot 3.
    EXPECT_EQ(0, strengthen()->selected());
    EXPECT_NE(nullptr, node("item_strengthen", "item_highlight_copy"));

    // Cell 1 is slot 7. The click only sends the request, and the highlight follows when the
    // details arrive.
    strengthen()->clickCell(1);
    EXPECT_EQ((std::vector<int>{3, 7}), infoRequests());
    EXPECT_EQ(0, strengthen()->selected()) << "not before the answer";
    strengthen()->clickCell(5);
    EXPECT_EQ(2u, infoRequests().size()) << "no cell there";

    details(7);
    EXPECT_EQ(1, strengthen()->selected());
    details(5);
    EXPECT_EQ(1, strengthen()->selected()) << "slot 5 is not listed";
}

TEST_F(Strengthen, TheDetailsShowChanceCostAttributesAndLevelOfTheStacksLevel)
{
    details(3, [](auto& info) { info.set_rate_up(true); });
    EXPECT_EQ("test:pick", text("item_strengthen", "item_name_text"));
    EXPECT_EQ("50%", text("item_strengthen", "text_succ_rate"));
    EXPECT_EQ("Luck helps", text("item_strengthen", "text_descripe"));
    // The cost grows with the level: 100 plus 50 for each of the three levels makes 250.
    EXPECT_EQ(formatPrintf(getStrData("use_up_coin"), {250}), text("item_strengthen", "text_consume_coin"));
    // Level 3: attack 100 at 20 (0.60), defence 20 at 1500 (9), a negative critical value still listed.
    EXPECT_EQ((std::vector<std::string>{formatPrintf(getStrData("attri_attack_power"), {100}) + " | + 0.60",
                                        formatPrintf(getStrData("attri_defence_power"), {20}) + " | + 9",
                                        formatPrintf(getStrData("attri_crit_power"), {-5}) + " | + -3.00"}),
              attributeRows());
    EXPECT_TRUE(visible("item_strengthen", "item_value_node"));
    EXPECT_EQ("+ 3", text("item_strengthen", "item_value"));

    // Level 0, no chance sent and no coin rate: no bonus, no level, no cost.
    details(7, [](auto& info) {
        info.clear_upitem_rate();
        info.clear_needcoin_rate();
    });
    EXPECT_EQ("0%", text("item_strengthen", "text_succ_rate"));
    EXPECT_EQ("", text("item_strengthen", "text_consume_coin"));
    // At level 0 the bonus is 0 whatever the rate, so the row has no bonus part even though a rate
    // for this attribute was delivered.
    EXPECT_EQ((std::vector<std::string>{formatPrintf(getStrData("attri_hp_power"), {30})}), attributeRows());
    EXPECT_FALSE(visible("item_strengthen", "item_value_node"));
}

TEST_F(Strengthen, TheCountdownDisablesTheAttemptAndEndingItEarlyAsksForGoldPerStartedMinute)
{
    details(3, [](auto& info) { info.set_cdtime(61); });
    auto* button = dynamic_cast<e2d::ui::Widget*>(node("item_strengthen", "btn_item_strengthen"));
    ASSERT_NE(nullptr, button);
    EXPECT_FALSE(button->isEnabled());
    // Slightly more than one second lets the countdown tick once, from 61 to 60, and not twice.
    run(1.05f);
    EXPECT_EQ("00:01:00", text("item_strengthen", "text_cd_time"));
    EXPECT_EQ(60, strengthen()->cooldownLeft());

    // This only opens the confirm with the price. The request goes out when the confirm's button
    // is pressed.
    strengthen()->endCooldown();
    ASSERT_TRUE(shown("show_message"));
    EXPECT_EQ(formatPrintf(getStrData("strengthen_cd_time_up"), {10}),
              text("show_message", "text_content")) << "60 s left: one started minute";
    press("show_message", "process");
    auto asked = sent<proto::PROTO_TOSERVER_EQUMENTUP_CD>();
    ASSERT_EQ(1u, asked.size());
    // The request names the bag slot, not the selection index 0.
    EXPECT_EQ(3, asked[0].idx());

    // New details start the countdown again at 61 seconds. No time passes before the price is
    // read, so it counts two started minutes.
    details(3, [](auto& info) { info.set_cdtime(61); });
    strengthen()->endCooldown();
    EXPECT_EQ(formatPrintf(getStrData("strengthen_cd_time_up"), {20}), text("show_message", "text_content"));

    details(3, [](auto& info) { info.set_cdtime(0); });
    EXPECT_TRUE(button->isEnabled());
    // Clearing the record makes the count below cover this call alone.
    posted.clear();
    strengthen()->endCooldown();
    EXPECT_EQ(1, postsOf("game.ui.textmessage")) << "no cooldown to end";

    press("item_strengthen", "item_strengthen");
    auto attempts = sent<proto::PROTO_TOSERVER_EQUMENTUP_UP>();
    ASSERT_EQ(1u, attempts.size());
    EXPECT_EQ(3, attempts[0].idx());
    EXPECT_FALSE(attempts[0].test());
}
