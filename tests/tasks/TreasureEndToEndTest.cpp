// The treasure boxes and the activities against the devserver in this process: the join's
// boxes and their states, an unlock that comes back stamped and counts down, opening the
// ready box (its drops in the bag, the reward show played through to its close), and a trip
// to an activity after its confirmation.
#include "../hud/HudFixture.h"
#include "../hud/JoinedFixture.h"
#include "../inventory/InventoryFixture.h"

#include "app/core/VxGetStrRes.h"
#include "net/clientPacketMgr.h"
#include "tasks/VxUITreasure_Reword.h"

#include "LocalPlayer.h"
#include "constants.h"
#include "ui/Text.h"

#include "packet_toclient.pb.h"

#include <chrono>

using namespace hudtest;

namespace {

// Adds to the joined HUD fixture a record of each confirm box that is asked, so a test can check
// the question and then answer it through confirmLast().
class TreasureEndToEnd : public JoinedFixture<HudFixture> {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // The server stamps its countdowns with the real time.
        wallClock->set(std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count());
        // The observer gets a bare pointer to the poster's vector and stores a copy, which can
        // still be read after the post has returned.
        addObserver("game.ui.showmessage.process",
                    [this](void* a) { asked.push_back(*static_cast<std::vector<std::string>*>(a)); }, this);
        startManager();
        joinAs("boxer");
        // A fatal failure inside joinAs ends only that function, so without this check SetUp would
        // go on to wait for lists that cannot come.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(until([&] { return shown("main") && boxes() && activities(); }));
    }
    const proto::PROTO_TOCLIENT_TREASURE_LIST* boxes() {
        return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_TREASURE_LIST>();
    }
    const proto::PROTO_TOCLIENT_ACTIVITY_LIST* activities() {
        return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ACTIVITY_LIST>();
    }
    // `idx` counts from zero and matches boxes()->list(idx). The label is searched for under its
    // own panel, since each box uses the same label name.
    std::string state(int idx) {
        auto* label = dynamic_cast<e2d::ui::Text*>(
            VxUIBase::_getNodeByName("text_lefttime", node("treasure", "panel_box" + std::to_string(idx))));
        return label ? label->getString() : "<none>";
    }
    void pressBox(int idx) {
        e2d::Node* button = VxUIBase::_getNodeByName("btn_openbox", node("treasure", "panel_box" + std::to_string(idx)));
        // A failed assertion leaves only pressBox; the calling test carries on.
        ASSERT_NE(nullptr, button);
        tap(button->getWorldPosition());
    }
    void confirmLast() {
        ASSERT_FALSE(asked.empty());
        // A copy, because the answer may ask another question, and growing `asked` would leave a
        // reference dangling. Element 0 is the question, element 1 the notification that carries
        // the answer.
        std::vector<std::string> list = asked.back();
        // The box goes, as its OK button takes it away.
        postNotification("game.ui.clear.showmessage", nullptr);
        postNotification(list[1], &list);
    }
    int bagCount(const std::string& item) { return invtest::countInBag(*join->client(), item); }
    std::vector<std::vector<std::string>> asked;
};

} // namespace

TEST_F(TreasureEndToEnd, AnUnlockComesBackStampedAndTheReadyBoxOpensIntoTheBagAndTheShow)
{
    EXPECT_EQ(2, boxes()->canopennum());
    mgr()->show("treasure");
    EXPECT_EQ(getStrData("treasure_open"), state(3));
    EXPECT_EQ(getStrData("treasure_activity") + std::string("3/5"), state(1));
    // Checked after show(), since the stamp is set once the countdown is on screen.
    EXPECT_TRUE(boxes()->list(0).unixtime() > 0) << "the join's countdown starts when shown";

    // Unlocking box 2 asks first, while the ready box 3 below opens on the press alone.
    pressBox(2);
    ASSERT_EQ(1u, asked.size());
    confirmLast();
    // Waiting for the status makes sure that the stamp and duration read next belong to the
    // answered unlock.
    ASSERT_TRUE(until([&] { return boxes()->list(2).status() == proto::TREASURE_STATUS_LASTTIME; }));
    EXPECT_GT(boxes()->list(2).unixtime(), 0);
    EXPECT_EQ(3600, boxes()->list(2).lasttime());

    // Taken before the press, so the check measures the 8 apples gained whatever the bag held at
    // the start.
    const int apples = bagCount("default:apple");
    pressBox(3);
    ASSERT_TRUE(until([&] { return shown("treasure_getreward") && bagCount("default:apple") == apples + 8; }));
    ASSERT_TRUE(until([&] { return boxes()->list(3).status() == proto::TREASURE_STATUS_UNLOCK; }));
    auto* show = screen<VxUITreasure_Reword>("treasure_getreward");
    ASSERT_NE(nullptr, show);
    EXPECT_EQ(3u, show->dropsLeft());
    // Three drops need five taps: three reveal an item, the fourth hides the card and the fifth
    // closes the screen. Each tap waits for the animation to end, as a tap during it would be
    // ignored and use up a turn.
    for (int tap = 0; tap < 5 && shown("treasure_getreward"); ++tap) {
        ASSERT_TRUE(until([&] { return !show->isPlaying(); }));
        press("treasure_getreward", "nextitem");
    }
    EXPECT_FALSE(shown("treasure_getreward"));
}

TEST_F(TreasureEndToEnd, TheFairsGoToMovesThePlayerThere)
{
    mgr()->show("activities");
    press("activities", "visit");
    ASSERT_EQ(1u, asked.size());
    EXPECT_EQ("Travel to the harvest fair?", asked[0][0]);
    confirmLast();
    // No wait here: the screen closes while the answer is handled, before the player has moved.
    EXPECT_FALSE(shown("activities"));
    ASSERT_TRUE(until([&] {
        // Only X and Z are compared, so the height at which the player arrives does not matter.
        const v3f at = join->client()->getLocalPlayer()->getPosition();
        return std::abs(at.X - 30 * BS) < 1.f && std::abs(at.Z - 12 * BS) < 1.f;
    }));
}
