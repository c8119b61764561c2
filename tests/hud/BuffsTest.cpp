// The HUD's buff column: rows from the saved PLAYER_BUFF and BUFF, the client's countdown,
// the tips and the early end sent to the scripted game server.

#include "HudFixture.h"

#include "hud/VxHudBuffs.h"

#include "ProtoCommands.h"
#include "ui/ListView.h"
#include "ui/Text.h"

#include "packet_toserver.pb.h"

using namespace hudtest;

namespace {

// Feeds buff messages into the client's packet store, lets simulated time pass and reads the HUD
// column back through its nodes. SetUp shows the main screen and saves the definitions of buffs 1
// to 3; a test then calls buffs() with the ones the player has, which fills the rows. The row
// helpers work on that list view, so they need the screen up and an index below rows().
class Buffs : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        post("game.ui.show", "main");
        proto::PROTO_TOCLIENT_BUFF infos;
        for (int id : {1, 2, 3}) {
            auto* info = infos.add_bufflist();
            info->set_id(id);
            info->set_name("Buff " + std::to_string(id));
            info->set_desc("Its description");
            info->set_icon("ui/hud/hud_heart.png");
            // Buff 3 alone may be ended early; the tips test depends on that difference.
            info->set_cancel(id == 3);
        }
        clientPacketMgr::getInstance()->addClientSavePacket(152, &infos);
    }
    // Saves a PLAYER_BUFF of (id, lasttime, forever) and posts it.
    void buffs(const std::vector<std::tuple<int, int, bool>>& list) {
        proto::PROTO_TOCLIENT_PLAYER_BUFF message;
        for (const auto& [id, seconds, forever] : list) {
            auto* b = message.add_bufflist();
            b->set_id(id);
            b->set_lasttime(seconds);
            b->set_forevery(forever);
        }
        // Saved before the post, because the notification carries no data and its handler has to
        // find the message in the store.
        clientPacketMgr::getInstance()->addClientSavePacket(154, &message);
        postNotification("TOCLIENT_PLAYER_BUFF", nullptr);
    }
    e2d::ui::ListView* list() { return dynamic_cast<e2d::ui::ListView*>(node("main", "buff_listview")); }
    // A missing list counts as zero rows, so asserting rows() first gives a plain failure where
    // the other helpers would dereference null.
    size_t rows() { return list() ? list()->getItems().size() : 0; }
    std::string rowText(size_t i, const char* name) {
        auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(name, list()->getItem(i)));
        return t ? t->getString() : "<none>";
    }
    bool rowShows(size_t i, const char* name) {
        e2d::Node* n = VxUIBase::_getNodeByName(name, list()->getItem(i));
        return n && n->isVisible();
    }
    bool shownNode(const char* name) {
        e2d::Node* n = node("main", name);
        return n && n->isVisible();
    }
    void touchRow(size_t i) {
        e2d::Node* row = list()->getItem(i);
        const e2d::Size s = row->getContentSize();
        // Sends the start of a touch and no end: the tips open on Began, and the caller sends
        // Ended before it presses a button.
        touch(e2d::TouchPhase::Began, row->convertToWorldSpace(e2d::Vec2(s.width / 2, s.height / 2)));
    }
    bool timerRuns() { return list()->isScheduled("schedule_buff_listview"); }
};

} // namespace

TEST_F(Buffs, ThreeSecondsShowTwoAtOnceThenOneAndTheRowGoesOnTheNextTick) {
    buffs({{1, 3, false}});
    ASSERT_EQ(rows(), 1u);
    EXPECT_TRUE(list()->isVisible());
    // One second is already off when the row appears: 3 reads 2, the first tick makes it 1, and
    // the second removes the row, so 0 is never on show.
    EXPECT_EQ(rowText(0, "buff_text"), "2");
    EXPECT_EQ(rowText(0, "buff_text_unit"), std::string("2") + getStrData("second"));
    EXPECT_FALSE(rowShows(0, "buff_text_unit"));
    run(1.0f);
    ASSERT_EQ(rows(), 1u);
    EXPECT_EQ(rowText(0, "buff_text"), "1");
    run(1.0f);
    EXPECT_EQ(rows(), 0u);
    EXPECT_FALSE(list()->isVisible()) << "an empty column hides";
    EXPECT_FALSE(timerRuns());
}

TEST_F(Buffs, TheTimeTextTakesTheLargestUnit) {
    // Units round down and change exactly at their boundary: 59 stays in seconds and 60 is one
    // minute, 3599 / 60 gives 59 minutes, 3999 / 3600 gives one hour.
    const struct { int seconds; std::string text; } cases[] = {
        {59, std::string("59") + getStrData("second")}, {60, std::string("1") + getStrData("minute")}, {3599, std::string("59") + getStrData("minute")},
        {3999, std::string("1") + getStrData("hour")}, {86400, std::string("1") + getStrData("tian")},
    };
    for (const auto& c : cases) EXPECT_EQ(VxHudBuffs::timeText(c.seconds), c.text) << c.seconds;
    buffs({{2, 4000, false}});
    EXPECT_EQ(rowText(0, "buff_text_unit"), std::string("1") + getStrData("hour"));
}

TEST_F(Buffs, ABuffWithoutEndNeverCountsDownAndKeepsTheTimerRunning) {
    buffs({{1, 0, true}});
    run(3.0f);
    ASSERT_EQ(rows(), 1u);
    // The saved time of 0 does not remove the row, since the forever flag wins; the text holds -1
    // in place of a count.
    EXPECT_EQ(rowText(0, "buff_text"), "-1");
    EXPECT_TRUE(timerRuns());
}

TEST_F(Buffs, TheTipsShowTheCancelButtonOnlyForABuffThatMayEndEarly) {
    ASSERT_TRUE(connectScripted());
    post("game.ui.hide", "loading_bar_scene");
    buffs({{1, 100, false}, {3, 60, false}});
    touchRow(0);
    EXPECT_TRUE(shownNode("buff_tips"));
    EXPECT_TRUE(shownNode("over_panel_bottom_buff"));
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("main", "tips_name"))->getString(), "Buff 1");
    EXPECT_FALSE(shownNode("btn_cancel_buff"));
    // The touched row shows its time with the unit while the tips are open, and loses it again
    // when they close.
    EXPECT_TRUE(rowShows(0, "buff_text_unit"));
    touch(e2d::TouchPhase::Ended, e2d::Vec2(0, 0));
    press("main", "cancel_buff_tips");
    EXPECT_FALSE(shownNode("buff_tips"));
    EXPECT_FALSE(rowShows(0, "buff_text_unit"));

    touchRow(1);
    EXPECT_TRUE(shownNode("btn_cancel_buff"));
    touch(e2d::TouchPhase::Ended, e2d::Vec2(0, 0));
    press("main", "send_cancel_buff");
    // The tips close on the press itself, before the server's side of the exchange is looked at.
    EXPECT_FALSE(shownNode("buff_tips"));
    auto cancel = server.waitForMessage<proto::PROTO_TOSERVER_BUFF_CANCEL>(
        proto::toServerCommand<proto::PROTO_TOSERVER_BUFF_CANCEL>());
    ASSERT_TRUE(cancel);
    // The message names the buff's id, 3, not its row index, 1.
    EXPECT_EQ(cancel->buffid(), 3);
}
