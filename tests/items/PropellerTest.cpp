// Charging a device: the charge bar and its value, a charge sent at once or after the
// cooldown that the bolt bar fills over, the last battery and an empty stack, a run of charges
// that goes on by itself until the button stops it, and the server closing the screen.
#include "ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "items/VxUIPropeller.h"

using namespace itemtest;

namespace {

// Each power() stands for one server message that opens or updates the screen, and charges()
// counts the requests that the screen sent back.
class Propeller : public ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the bag would be filled on a half-built fixture.
        if (HasFatalFailure()) return;
        bag({{4, "test:battery", 3}});
    }
    // The server's ITEM_ADDPOWER for the device at (9, 20, 8) with the battery stack in slot 4.
    void power(int now, int max, int cd, bool next = false, bool close = false) {
        proto::PROTO_TOCLIENT_ITEM_ADDPOWER msg;
        msg.set_itemidx(4);
        msg.mutable_target()->set_x(9);
        msg.mutable_target()->set_y(20);
        msg.mutable_target()->set_z(8);
        msg.set_nowpower(now);
        msg.set_maxpower(max);
        msg.set_addpowercd(cd);
        msg.set_next_addpower(next);
        msg.set_close_ui(close);
        deliver(msg);
    }
    VxUIPropeller* propeller() { return screen<VxUIPropeller>("propeller"); }
    // The count covers the whole test, so a test that loops over cases has to compare it with an
    // earlier count.
    size_t charges() { return sent<proto::PROTO_TOSERVER_ITEM_ADDPOWER>().size(); }
};

} // namespace

TEST_F(Propeller, TheChargeBarShowsTheShareOfTheFullChargeAndTheValueBoth)
{
    // The share is now / max * 100, so 30 of 40 gives 75. A full charge of 0 must give an empty
    // bar, not a division by zero, while the text still prints both raw numbers.
    const struct {
        int now, max;
        float percent;
        const char* value;
    } cases[] = {{0, 0, 0.f, "0/0"}, {5, 0, 0.f, "5/0"}, {30, 40, 75.f, "30/40"}, {99, 100, 99.f, "99/100"}};
    for (const auto& c : cases) {
        power(c.now, c.max, 0);
        ASSERT_TRUE(shown("propeller"));
        EXPECT_FLOAT_EQ(c.percent, percent("propeller", "battery_bar")) << c.now << "/" << c.max;
        EXPECT_EQ(c.value, text("propeller", "text_power_value"));
        EXPECT_EQ("3", text("propeller", "text_itemnum"));
        EXPECT_EQ(getStrData("propeller"), text("propeller", "text_del"));
    }
}

TEST_F(Propeller, WithoutACooldownTheChargeGoesAtOnceAndThreeSecondsAreWaitedOutOnTheBoltBar)
{
    power(0, 100, 0);
    propeller()->powerSub();
    auto asked = sent<proto::PROTO_TOSERVER_ITEM_ADDPOWER>();
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(9, asked[0].target().x());
    EXPECT_EQ(20, asked[0].target().y());
    EXPECT_EQ(8, asked[0].target().z());
    // A charge sent at once leaves the bolt bar full, because there is no wait to show.
    EXPECT_FLOAT_EQ(100.f, percent("propeller", "bolt_bar"));
    EXPECT_EQ(getStrData("stop_propeller"), text("propeller", "text_del"));

    power(20, 100, 3);
    propeller()->powerSub();
    // Half of the three seconds has passed, so the bar stands near 50. The bounds of 35 and 65
    // leave room for the frame steps.
    run(1.5f);
    EXPECT_EQ(1u, charges()) << "the cooldown still runs";
    EXPECT_GT(percent("propeller", "bolt_bar"), 35.f);
    EXPECT_LT(percent("propeller", "bolt_bar"), 65.f);
    run(1.0f);
    EXPECT_EQ(1u, charges());
    // This brings the total to 3.2 seconds, just past the cooldown, after 2.5 seconds had sent
    // nothing.
    run(0.7f);
    EXPECT_EQ(2u, charges()) << "sent once the three seconds are up";
    EXPECT_FLOAT_EQ(0.f, percent("propeller", "bolt_bar"));
    run(1.0f);
    EXPECT_EQ(2u, charges()) << "the cooldown's timer is gone";
}

TEST_F(Propeller, TheLastBatteryStillChargesOnceWhileAnEmptyStackEndsTheRun)
{
    const struct {
        int batteries;
        size_t charges;
        bool button;
        int toasts;
    } cases[] = {{1, 1, true, 0}, {0, 0, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batteries);
        posted.clear();
        // With no batteries the bag gets an empty list, so slot 4 holds no stack when the message
        // names it.
        bag(c.batteries ? std::vector<Stack>{{4, "test:battery", c.batteries}} : std::vector<Stack>{});
        power(40, 100, 0);
        const size_t before = charges();
        propeller()->powerSub();
        EXPECT_EQ(c.charges, charges() - before);
        EXPECT_EQ(c.button, visible("propeller", "btn_power_sub"));
        EXPECT_EQ(c.toasts, postsOf("game.ui.textmessage"));
        // Hiding makes the next case open the screen anew instead of updating one whose run has
        // started.
        mgr()->hide("propeller");
    }
}

TEST_F(Propeller, AnAnswerThatAsksForTheNextChargeStartsItUntilTheButtonStopsTheRun)
{
    power(0, 100, 0);
    propeller()->powerSub();
    power(20, 100, 0, true);
    EXPECT_EQ(2u, charges()) << "the next charge without a press";
    EXPECT_TRUE(propeller()->continuing());

    // The third charge now waits two seconds, so the press below falls inside a running cooldown.
    // It ends the run but does not take back the waiting request.
    power(40, 100, 2, true);
    propeller()->powerSub();
    EXPECT_FALSE(propeller()->continuing());
    EXPECT_EQ(getStrData("propeller"), text("propeller", "text_del"));
    run(2.5f);
    EXPECT_EQ(3u, charges()) << "the running cooldown still ends in its request";

    power(60, 100, 0, false, true);
    EXPECT_FALSE(shown("propeller"));
}
