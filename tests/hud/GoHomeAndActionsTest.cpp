// The go-home progress ("backhome"), the visit's loading panel ("visit_loading") and the
// player's actions ("player_action") on their layouts from the pack.

#include "HudFixture.h"

#include "hud/VxControlNotes.h"
#include "hud/VxUIGoHome.h"
#include "hud/VxUIPlayerAction.h"

#include "base/Director.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

using namespace hudtest;

namespace {

// Two fixtures drive screens by posted notifications, pressed events and taps, let time pass, and
// read the outcome from named nodes of the loaded layouts. The first posts requests as lists of
// strings and collects the booleans answered under two observer names, so a test can tell which
// name an answer came back on. The second saves a list of actions before its screen is shown,
// because the rows are built from that saved packet. Its waiting time is advanced on the wall
// clock, separately from the time that run() plays.
class GoHome : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        // Showing and hiding it once leaves the screen loaded but out of sight, so bar() and
        // percent() can find its nodes while each test starts from a hidden screen.
        post("game.ui.show", "backhome");
        post("game.ui.hide", "backhome");
        addObserver("home.answer", [this](void* a) { answers.push_back(*static_cast<bool*>(a)); }, this);
        addObserver("home.other", [this](void* a) { others.push_back(*static_cast<bool*>(a)); }, this);
    }
    // The entries are the duration in seconds, the text, the name the answer is posted under and
    // whether the close button shows; the last two may be left out.
    void request(std::vector<std::string> list) { postNotification(notes::toClientGoBackHome, list); }
    // The percentage is cut to a whole number, and -1 stands for a missing bar so that it cannot
    // pass for an empty one.
    int bar() {
        auto* b = dynamic_cast<e2d::ui::LoadingBar*>(node("backhome", "backhome_bar"));
        return b ? static_cast<int>(b->getPercent()) : -1;
    }
    std::string percent() {
        auto* t = dynamic_cast<e2d::ui::Text*>(node("backhome", "text_percent"));
        return t ? t->getString() : "<none>";
    }
    bool closeShown() {
        e2d::Node* n = node("backhome", "btn_close");
        return n && n->isVisible();
    }
    std::vector<bool> answers, others;
};

} // namespace

TEST_F(GoHome, ThreeSecondsFillTheBarInSmallStepsThenAnswerTrueAndHide) {
    request({"3", "Going home", "home.answer", "true"});
    ASSERT_TRUE(shown("backhome"));
    EXPECT_TRUE(closeShown());
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("backhome", "area_text"))->getString(), "Going home");
    int last = 0, biggestStep = 0;
    // Forty runs of 0.1 s allow 4 s for a 3 s request, so a missing answer ends the loop and fails
    // below. The bar is sampled only until the answer, since completion sets it back to 0.
    for (int i = 0; i < 40 && answers.empty(); ++i) {
        run(0.1f);
        if (answers.empty()) {
            // A run of 0.1 s is 3.33 % of 3 s, and cutting to whole numbers can stretch a step to
            // 4: 6.67 to 10 reads as 6 to 10.
            biggestStep = std::max(biggestStep, bar() - last);
            last = bar();
        }
    }
    ASSERT_EQ(answers, std::vector<bool>{true});
    EXPECT_LE(biggestStep, 4) << "steps of about 3 %";
    EXPECT_GE(last, 90);
    EXPECT_FALSE(shown("backhome"));
    EXPECT_EQ(bar(), 0);
}

TEST_F(GoHome, AFalseFourthEntryHidesTheCloseButton) {
    request({"3", "Going home", "home.answer", "false"});
    EXPECT_FALSE(closeShown());
    // A missing fourth entry counts as true; the false of the request before it must not linger.
    request({"3", "Going home", "home.answer"});
    EXPECT_TRUE(closeShown());
}

TEST_F(GoHome, CancellingAtFortyPercentAnswersFalseAndTheNextStartsAtZero) {
    request({"5", "Going home", "home.answer"});
    while (bar() < 40) run(0.1f);
    press("backhome", "cancel");
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(shown("backhome"));
    request({"5", "Again"});
    // The cancel came at 40 %, so elapsed time left over from it would show here as about 40.
    run(0.1f);
    EXPECT_EQ(bar(), 0) << "the first tick shows the state before it";
    EXPECT_EQ(percent(), "0%");
}

TEST_F(GoHome, ARequestWithoutAnAnswerNameAnswersUnderTheEarlierOneAndKeepsTheElapsedTime) {
    request({"2", "Going home", "home.other"});
    run(1.0f);
    auto* screen = this->screen<VxUIGoHome>("backhome");
    const float elapsed = screen->elapsed();
    // Without some elapsed time the comparison below would prove nothing, as 0 would equal 0.
    ASSERT_GT(elapsed, 0.5f);
    request({"2", "Still going"});
    EXPECT_FLOAT_EQ(screen->elapsed(), elapsed) << "a new request keeps the elapsed time";
    for (int i = 0; i < 30 && others.empty(); ++i) run(0.1f);
    EXPECT_EQ(others, std::vector<bool>{true});
    EXPECT_TRUE(answers.empty());
}

TEST_F(GoHome, AZeroDurationCompletesOnTheFirstTickAndTheDispatchersPostIsIgnored) {
    postNotification("TOCLIENT_GOBACKHOME", nullptr);
    EXPECT_FALSE(shown("backhome"));
    request({"0", "At once", "home.answer"});
    run(0.1f);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(shown("backhome"));
}

TEST_F(GoHome, TheVisitPanelShowsTheLatestTextInTheTopRightCornerUntilClosed) {
    post("game.ui.visit.loading", "Meadow");
    post("game.ui.visit.loading", "Quarry of the north");
    ASSERT_TRUE(shown("visit_loading"));
    auto* text = dynamic_cast<e2d::ui::Text*>(node("visit_loading", "area_text"));
    EXPECT_EQ(text->getString(), "Quarry of the north");
    e2d::Node* panel = node("visit_loading", "loading_node");
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    EXPECT_EQ(panel->getPosition(), e2d::Vec2(window.width, window.height));
    EXPECT_EQ(panel->getAnchorPoint(), e2d::Vec2(0, 1));
    // The background is sized from the text, so it has to follow when a longer text replaces the
    // first.
    EXPECT_FLOAT_EQ(node("visit_loading", "load_tips_bg")->getContentSize().width, text->getContentSize().width + 50);
    post("game.ui.close.visit.loading", "");
    EXPECT_FALSE(shown("visit_loading"));
}

// ---- Player actions ----

namespace {

class Actions : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        proto::PROTO_TOCLIENT_ACTION_LIST list;
        // Ids with gaps make sure that rows named by their position in the list would fail the
        // tests.
        for (int id : {4, 7, 9}) {
            auto* a = list.add_use_actions();
            a->set_id(id);
            a->set_name("ACTION_" + std::to_string(id));
            a->set_showname("Action " + std::to_string(id));
        }
        clientPacketMgr::getInstance()->addClientSavePacket(196, &list);
        watch("game.ui.textmessage");
    }
    // Gives the point for tap(). EXPECT with an early return is used because the ASSERT macros
    // need a function that returns void.
    e2d::Vec2 centreOf(const std::string& name) {
        e2d::Node* n = node("player_action", name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {};
        const e2d::Size s = n->getContentSize();
        return n->convertToWorldSpace(e2d::Vec2(s.width / 2, s.height / 2));
    }
    void later(int seconds) { wallClock->set(wallClock->microseconds() + seconds * 1000000LL); }
    VxUIPlayerAction* actions() { return screen<VxUIPlayerAction>("player_action"); }
};

} // namespace

TEST_F(Actions, EachActionIsARowNamedByItsIdTwentyApart) {
    post("game.ui.show", "player_action");
    e2d::Node* four = node("player_action", "item_panel4");
    e2d::Node* seven = node("player_action", "item_panel7");
    e2d::Node* nine = node("player_action", "item_panel9");
    ASSERT_TRUE(four && seven && nine);
    EXPECT_NE(node("player_action", "btn_item7"), nullptr);
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(node("player_action", "text_item9"))->getString(), "Action 9");
    // The earlier row has the larger y, so the list runs downwards and the difference is one row
    // height plus the gap.
    EXPECT_FLOAT_EQ(four->getPositionY() - seven->getPositionY(), four->getContentSize().height + 20);
    EXPECT_FLOAT_EQ(seven->getPositionY() - nine->getPositionY(), seven->getContentSize().height + 20);
}

TEST_F(Actions, ASecondChoiceWithinFourSecondsIsRefusedAndLaterMovesTheRing) {
    post("game.ui.show", "player_action");
    tap(centreOf("btn_item4"));
    e2d::Node* first = actions()->ring();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), node("player_action", "btn_item4"));
    EXPECT_FLOAT_EQ(first->getScale(), 1.5f);
    // Exactly 4 s is still too soon. The tap accepted at 5 s comes 1 s after the refused one, so a
    // refusal does not start the wait again.
    later(4);
    tap(centreOf("btn_item7"));
    // An ASSERT, because posted.back() below needs at least one entry.
    ASSERT_EQ(postsOf("game.ui.textmessage"), 1);
    EXPECT_EQ(posted.back().second, getStrData("operating_too_much"));
    EXPECT_EQ(actions()->ring(), first) << "the first ring stays";
    later(1);
    tap(centreOf("btn_item7"));
    ASSERT_NE(actions()->ring(), nullptr);
    EXPECT_EQ(actions()->ring()->getParent(), node("player_action", "btn_item7"));
    EXPECT_EQ(node("player_action", "btn_item4")->getChildByName("effect_xuanzhong"), nullptr);
    EXPECT_EQ(postsOf("game.ui.textmessage"), 1);

    post("game.ui.hide", "player_action");
    // Hiding may drop the screen or keep it without a ring; both pass, and the null checks cover
    // the first case.
    EXPECT_EQ(actions() ? actions()->ring() : nullptr, nullptr);
    EXPECT_EQ(node("player_action", "btn_item7") ? node("player_action", "btn_item7")->getChildByName("effect_xuanzhong")
                                                 : nullptr,
              nullptr);
}

TEST_F(Actions, ATallerWindowMakesTheListTallerByTheDifference) {
    post("game.ui.show", "player_action");
    const float base = node("player_action", "image_listbg")->getContentSize().height;
    const float list = node("player_action", "scrollview_panel")->getContentSize().height;
    // Starting the manager afresh makes the show below lay the screen out again, this time for the
    // taller window.
    mgr()->reset();
    startManager();
    const e2d::Size design = director->getWinSize();
    director->setWinSize(e2d::Size(design.width, 900));
    post("game.ui.show", "player_action");
    // The 150 is the new height of 900 less the design height of 750.
    EXPECT_FLOAT_EQ(node("player_action", "image_listbg")->getContentSize().height, base + 150);
    EXPECT_FLOAT_EQ(node("player_action", "scrollview_panel")->getContentSize().height, list + 150);
    // The EXPECT checks above do not return early, so the size is put back even when one fails.
    director->setWinSize(design);
}
