// The treasure boxes: the state text and button of each box state, the countdown started by
// the client for a box the server sent without its start (stamped into the cached list), its
// tick and the rebuild at its end, the price of opening early by started minutes, the unlock
// and open requests after their confirmations, and the duration texts.
#include "TreasureFixture.h"

#include "tasks/VxUITreasure.h"

#include "net/clientPacketMgr.h"

#include <google/protobuf/text_format.h>

using namespace tasktest;

namespace {

// Adds the wall clock's starting point and the node lookups shared by the box tests. Remaining
// times and prices below are offsets from kStart, so a test that moves the clock without moving
// the frames, or the reverse, would see text and time disagree.
class Treasure : public TreasureFixture {
protected:
    void SetUp() override {
        TreasureFixture::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so it has to be
        // checked here before the rest of the setup relies on it.
        if (HasFatalFailure()) return;
        setNow(kStart);
    }
    // TREASURE_LIST with the boxes written in the message's text form, one a string.
    void boxes(const std::vector<std::string>& entries) {
        proto::PROTO_TOCLIENT_TREASURE_LIST msg;
        // Each string is parsed straight into a newly appended list entry, so the order of the
        // strings is the order of the list. The assertion leaves this helper on a malformed entry,
        // before anything is delivered.
        for (const auto& e : entries)
            ASSERT_TRUE(google::protobuf::TextFormat::ParseFromString(e, msg.add_list())) << e;
        deliver(msg);
    }
    e2d::Node* panel(int idx) { return node("treasure", "panel_box" + std::to_string(idx)); }
    std::string state(int idx) { return textIn(panel(idx), "text_lefttime"); }
    e2d::ui::Button* button(int idx) {
        // The cast yields null both for a missing node and for a node of another type; press()
        // checks for that before it uses the button.
        return dynamic_cast<e2d::ui::Button*>(VxUIBase::_getNodeByName("btn_openbox", panel(idx)));
    }
    void press(int idx) {
        ASSERT_NE(nullptr, button(idx));
        tap(button(idx)->getWorldPosition());
    }
    // Moves the wall clock and the frames on together.
    void wait(int seconds) {
        // The clock decides how much time is left and the frames let the scheduled tick run. The
        // extra 0.05 s carries the frames past the whole second, so a tick due exactly there still
        // happens.
        wallClock->advanceMilliseconds(seconds * 1000LL);
        run(static_cast<float>(seconds) + 0.05f);
    }
    VxUITreasure* screenObject() { return screen<VxUITreasure>("treasure"); }

    static constexpr int64_t kStart = 1800000000;
};

} // namespace

TEST_F(Treasure, EachStateShowsItsTextAndButtonAndPanelsWithoutASlotStayHidden)
{
    // The slots cover a finished box, a locked one, a counter at 3 of 5 and a running countdown
    // without a price. Slot 9 lies outside the four panels checked below.
    boxes({"name: 'Oak' idx: 0 status: TREASURE_STATUS_OPEN",
           "name: 'Iron' idx: 1 status: TREASURE_STATUS_UNLOCK lasttime: 3600",
           "name: 'Gold' idx: 2 status: TREASURE_STATUS_PROG prognum: 3 progmaxnum: 5",
           "name: 'Ruby' idx: 3 status: TREASURE_STATUS_LASTTIME lasttime: 60 needgold: 0",
           "name: 'Lost' idx: 9 status: TREASURE_STATUS_OPEN"});
    mgr()->show("treasure");
    EXPECT_EQ(1, postsWith("game.ui.hide", "main"));
    for (int idx = 0; idx < 4; ++idx) EXPECT_TRUE(panel(idx)->isVisible()) << idx;
    EXPECT_EQ("Iron", textIn(panel(1), "text_boxname"));
    EXPECT_EQ(str("treasure_open"), state(0));
    // The locked box's 3600 seconds are shown as a duration in their largest unit, "1" and the
    // hour word, not as a running clock.
    EXPECT_EQ(str("treasure_openspend") + "1" + str("hour"), state(1));
    EXPECT_EQ(str("treasure_activity") + "3/5", state(2));
    EXPECT_TRUE(button(0)->isEnabled());
    EXPECT_TRUE(button(1)->isEnabled());
    EXPECT_FALSE(button(2)->isEnabled()) << "the counter is short of its target";
    EXPECT_FALSE(button(2)->isBright());
    EXPECT_FALSE(button(3)->isEnabled()) << "no price: no early opening";
    // Ruby alone counts down. Iron also carries a lasttime, but its countdown has not begun, so it
    // gets no timer.
    ASSERT_EQ(1u, screenObject()->boxTimers().size());

    // A new list rebuilds every panel: the box gone from it is hidden again.
    boxes({"name: 'Gold' idx: 2 status: TREASURE_STATUS_PROG prognum: 5 progmaxnum: 5"});
    EXPECT_FALSE(panel(0)->isVisible());
    EXPECT_TRUE(screenObject()->boxTimers().empty());
    EXPECT_TRUE(button(2)->isEnabled());
    // With 5 of 5 reached, the button sends its open request directly; the slot index in the
    // request must be the box's idx, not its position in the list, which is 0 here.
    press(2);
    auto opened = received<proto::PROTO_TOSERVER_TREASURE_OPEN>(1);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(2, opened[0].idx());
    EXPECT_TRUE(asked.empty()) << "a full counter opens without asking";

    mgr()->hide("treasure");
    // The cached list has to go before the screen is shown again, otherwise show would build the
    // panels from it.
    clientPacketMgr::getInstance()->clearPacket();
    mgr()->show("treasure");
    EXPECT_FALSE(panel(2)->isVisible()) << "no list: every panel hidden";
}

TEST_F(Treasure, AnUnstampedCountdownStartsAtItsFirstShowingTicksAndOpensWhenItEnds)
{
    boxes({"name: 'Oak' idx: 0 status: TREASURE_STATUS_LASTTIME lasttime: 125 needgold: 10"});
    // This points at the cached message itself, not at a copy, so the checks after show can see
    // the stamp being written in place.
    const auto* cached = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TREASURE_LIST>();
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ(0, cached->list(0).unixtime());
    mgr()->show("treasure");
    EXPECT_EQ(kStart, cached->list(0).unixtime()) << "the client's time is written into the cached list";
    EXPECT_TRUE(cached->list(0).has_unixtime());
    EXPECT_TRUE(button(0)->isEnabled()) << "a price per minute allows opening early";

    wait(1);
    // One second of 125 has passed: 124 left, which is 2 minutes and 4 seconds.
    EXPECT_EQ(str("treasure_lefttime") + "00:02:04", state(0));

    // A second showing keeps the stamp of the first.
    mgr()->hide("treasure");
    // Time spent hidden still counts. By the next check 1 + 2 + 1 seconds have passed, leaving
    // 121, shown as 00:02:01; a fresh stamp at the second showing would leave 124.
    wait(2);
    mgr()->show("treasure");
    EXPECT_EQ(kStart, cached->list(0).unixtime());
    wait(1);
    EXPECT_EQ(str("treasure_lefttime") + "00:02:01", state(0));

    // Together with the 4 seconds already gone this reaches 125, the exact end of the countdown.
    wait(121);
    EXPECT_EQ(str("treasure_open"), state(0)) << "the tick rebuilt the panels at the end";
    EXPECT_TRUE(screenObject()->boxTimers().empty());
    press(0);
    EXPECT_TRUE(asked.empty()) << "an ended countdown opens at once";
    EXPECT_EQ(1u, received<proto::PROTO_TOSERVER_TREASURE_OPEN>(1).size());
}

TEST_F(Treasure, OpeningEarlyAsksForEveryStartedMinuteAndSendsOnlyOnceConfirmed)
{
    boxes({"name: 'Oak' idx: 4 status: TREASURE_STATUS_LASTTIME lasttime: 125 needgold: 10 unixtime: 1800000000"});
    mgr()->show("treasure");
    // Hiding and showing does not matter: the server's stamp holds.
    const struct {
        int at;
        int gold;
    } cases[] = {{4, 30}, {5, 20}, {124, 10}};
    // A box built by hand tests the price apart from the screen. At T + 4 there are 121 seconds
    // left, which is three started minutes at 10 each; at T + 5 exactly 120 are left, so two; at T
    // + 124 the last second still costs a full minute.
    proto::PROTO_TREASURE_INFO box;
    box.set_lasttime(125);
    box.set_needgold(10);
    box.set_unixtime(static_cast<int32_t>(kStart));
    for (const auto& c : cases)
        EXPECT_EQ(c.gold, VxUITreasure::earlyOpenCost(box, kStart + c.at)) << "at T + " << c.at;

    // The panel of slot 4 does not exist in the layout: nothing shows, nothing counts down.
    EXPECT_TRUE(screenObject()->boxTimers().empty());

    // Slot 0 has a panel, and the screen is already showing when this list arrives. The clock
    // still stands at kStart, so the countdown begins there.
    boxes({"name: 'Oak' idx: 0 status: TREASURE_STATUS_LASTTIME lasttime: 125 needgold: 10"});
    wait(4);
    press(0);
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ(formatPrintf(str("treasure_showmsg2"), {30}), asked[0][0]);
    // Called off: the box goes and the price is asked again a second later.
    postNotification("game.ui.clear.showmessage", nullptr);
    wait(1);
    press(0);
    ASSERT_EQ(2u, asked.size());
    // Five seconds in, 120 are left, so the price drops from 30 to 20. It is worked out at each
    // press and not kept from the first question.
    EXPECT_EQ(formatPrintf(str("treasure_showmsg2"), {20}), asked[1][0]);
    EXPECT_TRUE(sent<proto::PROTO_TOSERVER_TREASURE_OPEN>().empty()) << "nothing is sent before the answer";
    confirmLast();
    auto opened = received<proto::PROTO_TOSERVER_TREASURE_OPEN>(1);
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(0, opened[0].idx());
}

TEST_F(Treasure, ALockedBoxAsksBeforeItsUnlockStarts)
{
    boxes({"name: 'Iron chest' idx: 1 status: TREASURE_STATUS_UNLOCK lasttime: 7200"});
    mgr()->show("treasure");
    press(1);
    ASSERT_EQ(1u, asked.size());
    // 7200 seconds go into the question as "2" and the hour word, after the box's name.
    EXPECT_EQ(formatPrintf(str("treasure_showmsg1"), {std::string("Iron chest"), "2" + str("hour")}, 63), asked[0][0]);
    EXPECT_EQ(2u, asked[0].size()) << "the box's own button texts";
    confirmLast();
    auto unlocks = received<proto::PROTO_TOSERVER_TREASURE_UNLOCK>(1);
    ASSERT_EQ(1u, unlocks.size());
    EXPECT_EQ(1, unlocks[0].idx());
}

TEST_F(Treasure, AHiddenScreenStopsItsTick)
{
    boxes({"name: 'Oak' idx: 0 status: TREASURE_STATUS_LASTTIME lasttime: 600 needgold: 1"});
    mgr()->show("treasure");
    wait(1);
    // The text at the moment of hiding is kept so that three further seconds can be shown to leave
    // it unchanged.
    const std::string shown = state(0);
    mgr()->hide("treasure");
    EXPECT_FALSE(screenObject()->getUINode()->isScheduled(VxUITreasure::kTimerKey));
    wait(3);
    EXPECT_EQ(shown, state(0));
}

TEST(TreasureTexts, DurationsTakeTheirLargestUnitAndCountdownsKeepTheirHours)
{
    // The values sit on both sides of each change of unit, and fractions are dropped: 3599 seconds
    // is 59 minutes. A month counts as 30 days (2592000 s) and a year as 360 (31104000 s). A
    // negative span keeps its sign and picks its unit by size, so -7200 gives -2 hours.
    const struct {
        int seconds;
        const char* count;
        const char* unit;
    } spans[] = {{59, "59", "second"}, {60, "1", "minute"},     {3599, "59", "minute"},
                 {3600, "1", "hour"},  {86399, "23", "hour"},   {86400, "1", "day"},
                 {2592000, "1", "month"}, {31104000, "1", "year"}, {-7200, "-2", "hour"}};
    for (const auto& s : spans)
        EXPECT_EQ(std::string(s.count) + getStrData(s.unit), VxUITreasure::time_diff(s.seconds)) << s.seconds;
    // Hours do not roll over into days, so the first field may grow beyond two digits.
    EXPECT_EQ("100:00:00", VxUITreasure::countdownText(100 * 3600));
    EXPECT_EQ("00:02:04", VxUITreasure::countdownText(124));
    // One above the lowest int, so it can still be negated; the bound keeps the result short at
    // this extreme.
    EXPECT_LE(VxUITreasure::time_diff(-2147483647).size(), 15u);
}
