// The daily login reward: the days still to go on each cell, the currency lines of a day
// stacking down from the top, the first cell's button by the gift's state, one claim per
// showing, and the stamp of a confirmed claim closing the screen after 1.75 s.
#include "ItemPopupsFixture.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "items/VxUILoginReward.h"

#include "ui/ScrollView.h"

using namespace itemtest;

namespace {

// Offers and answers are delivered as server messages, and the tests then read the cells that the
// screen built from them. The order of the cells is the order of the days, so day N is at index N
// - 1.
class LoginReward : public ItemPopupsFixture {
protected:
    void SetUp() override {
        ItemPopupsFixture::SetUp();
        if (HasFatalFailure()) return;
        watch("game.ui.show");
    }
    // The gift list: days 1 to 7, day 5 giving gold 100, exp 50 (coin and gift 0) and apples.
    void offer(int logindays, proto::GIFT_STATUS state) {
        // Day 5 differs so that it has zero amounts both between and after its non-zero ones: gold
        // 100, coin 0, exp 50, gift 0. The other days carry gold 10, coin 20 and exp 50.
        proto::PROTO_TOCLIENT_EVERYDAYGIFT msg;
        msg.set_logindays(logindays);
        msg.set_getstate(state);
        for (int day = 1; day <= 7; ++day) {
            auto* gift = msg.add_giftlist();
            gift->set_day(day);
            auto* drop = gift->mutable_gift();
            drop->set_gold(day == 5 ? 100 : 10);
            drop->set_coin(day == 5 ? 0 : 20);
            drop->set_exp(50);
            drop->set_gift(0);
            auto* item = drop->add_items();
            item->set_id("default:apple");
            // The apple count equals the day, so the number in a cell also tells which day it was
            // built from.
            item->set_num(day);
        }
        deliver(msg);
    }
    // The answer to a claim uses the same message type as the offer, with only `ret` filled in: 0
    // confirms the claim and 1 refuses it. The gift list in it is empty, and the cells must
    // survive that.
    void answer(int ret) {
        proto::PROTO_TOCLIENT_EVERYDAYGIFT msg;
        msg.set_ret(ret);
        deliver(msg);
    }
    // Gives an empty list when the scroll view is missing, so callers assert the count of seven
    // before indexing.
    std::vector<e2d::NodePtr> cells() {
        auto* view = dynamic_cast<e2d::ui::ScrollView*>(node("login_reward", "scrollview_rewarditems"));
        return view ? view->getChildren() : std::vector<e2d::NodePtr>{};
    }
    // Searches below one cell only, because the same widget names occur in every cell and a search
    // over the screen could find another day's.
    static e2d::Node* in(const e2d::NodePtr& cell, const std::string& name) {
        return VxUIBase::_getNodeByName(name, cell.get());
    }
    static std::string textIn(const e2d::NodePtr& cell, const std::string& name) {
        auto* label = dynamic_cast<e2d::ui::Text*>(in(cell, name));
        return label ? label->getString() : "<none>";
    }
};

} // namespace

TEST_F(LoginReward, EachCellShowsTheDaysStillToGoAndItsCurrencyLinesFromTheTopDown)
{
    offer(3, proto::GIFT_STATUS_CAN);
    ASSERT_TRUE(shown("login_reward"));
    EXPECT_EQ("3", text("login_reward", "text_logindays"));
    const auto all = cells();
    ASSERT_EQ(7u, all.size());
    // With three login days, days 1 to 3 have been reached and keep the title from the layout. The
    // first cell's title serves as the reference for it.
    const std::string layoutTitle = textIn(all[0], "text_reward_title");
    for (int day = 1; day <= 3; ++day)
        EXPECT_EQ(layoutTitle, textIn(all[day - 1], "text_reward_title")) << "day " << day;
    // The days to go are the cell's day less the login days: 5 - 3 = 2 here, and 7 - 3 = 4 for the
    // last cell.
    EXPECT_EQ(formatPrintf(getStrData("loginwards"), {2}), textIn(all[4], "text_reward_title"));
    EXPECT_EQ(formatPrintf(getStrData("loginwards"), {4}), textIn(all[6], "text_reward_title"));

    // Day 5: gold 100 and exp 50 only, gold on top.
    e2d::Node* lines = in(all[4], "panel_layout");
    ASSERT_NE(nullptr, lines);
    std::vector<std::pair<float, std::string>> shownLines;
    // Children without a "panel_value" text are not currency lines and are passed over.
    for (const auto& child : lines->getChildren())
        if (auto* value = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("panel_value", child.get())))
            shownLines.push_back({child->getPositionY(), value->getString()});
    ASSERT_EQ(2u, shownLines.size());
    EXPECT_EQ("100", shownLines[0].second);
    EXPECT_EQ("50", shownLines[1].second);
    const float height = lines->getChildren()[0]->getContentSize().height;
    EXPECT_FLOAT_EQ(lines->getContentSize().height - (height + 2), shownLines[0].first);
    EXPECT_FLOAT_EQ(lines->getContentSize().height - 2 * (height + 2), shownLines[1].first);
    EXPECT_EQ("5", textIn(all[4], "text_item_num"));
}

TEST_F(LoginReward, TheFirstCellsButtonFollowsTheGiftsStateAndTheOthersHaveNone)
{
    // A gift that can't be claimed yet keeps its button, but disabled; one already taken swaps the
    // button for the stamp.
    const struct {
        proto::GIFT_STATUS state;
        bool button, enabled, stamp;
    } cases[] = {{proto::GIFT_STATUS_CANNT, true, false, false},
                 {proto::GIFT_STATUS_CAN, true, true, false},
                 {proto::GIFT_STATUS_GETED, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        offer(1, c.state);
        // An explicit show, so the cells are there for all three states and the test does not
        // depend on which of them opens the screen by itself.
        mgr()->show("login_reward");
        const auto all = cells();
        ASSERT_EQ(7u, all.size());
        EXPECT_EQ("first_gift_item", all[0]->getName());
        auto* button = dynamic_cast<e2d::ui::Widget*>(in(all[0], "btn_get"));
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(c.button, button->isVisible());
        // Whether a hidden button is enabled makes no difference, so it is left unchecked.
        if (c.button) {
            EXPECT_EQ(c.enabled, button->isEnabled());
        }
        EXPECT_EQ(c.stamp, in(all[0], "Image_reward_geted")->isVisible());
        EXPECT_FALSE(in(all[3], "btn_get")->isVisible());
        EXPECT_FALSE(in(all[3], "Image_reward_geted")->isVisible());
        // Closed so that the next state is read from a new showing.
        mgr()->hide("login_reward");
    }
}

TEST_F(LoginReward, OneClaimGoesPerShowingAndARefusalSpendsIt)
{
    offer(2, proto::GIFT_STATUS_CAN);
    press("login_reward", "get_reward");
    press("login_reward", "get_reward");
    EXPECT_EQ(1u, sent<proto::PROTO_TOSERVER_EVERYDAYGIFT_GET>().size());
    // A refusal leaves the screen open and does not give the claim back; only the hide and show
    // below do that.
    answer(1);
    press("login_reward", "get_reward");
    EXPECT_EQ(1u, sent<proto::PROTO_TOSERVER_EVERYDAYGIFT_GET>().size()) << "refused: nothing more this showing";
    EXPECT_TRUE(shown("login_reward"));
    mgr()->hide("login_reward");
    mgr()->show("login_reward");
    press("login_reward", "get_reward");
    EXPECT_EQ(2u, sent<proto::PROTO_TOSERVER_EVERYDAYGIFT_GET>().size()) << "a new showing claims again";
}

TEST_F(LoginReward, AConfirmedClaimStampsTheFirstCellAndHandsBackToTheHudAfterOneAndThreeQuarterSeconds)
{
    offer(2, proto::GIFT_STATUS_CAN);
    press("login_reward", "get_reward");
    posted.clear();
    answer(0);
    e2d::Node* stamp = node("login_reward", "Image_reward_geted");
    ASSERT_NE(nullptr, node("login_reward", "first_gift_item"));
    // Looked up inside the first cell, since each cell has a stamp of its own.
    stamp = VxUIBase::_getNodeByName("Image_reward_geted", node("login_reward", "first_gift_item"));
    ASSERT_NE(nullptr, stamp);
    EXPECT_TRUE(stamp->isVisible());
    EXPECT_FALSE(VxUIBase::_getNodeByName("btn_get", node("login_reward", "first_gift_item"))->isVisible());
    // The waits add up around the 1.75 s mark: 0.5 s falls within the stamp's animation, at about
    // double scale, 1.6 s is just before the close and 1.9 s just after it.
    run(0.5f);
    EXPECT_NEAR(2.0f, stamp->getScaleX(), 0.1f);
    run(1.1f);
    EXPECT_TRUE(shown("login_reward"));
    // The claim still counts as sent while the stamp is showing, although the server has already
    // agreed. It turns to confirmed only with the close, so the state can't be used to tell that
    // the answer has come.
    EXPECT_EQ(VxUILoginReward::Sent, screen<VxUILoginReward>("login_reward")->claimState());
    run(0.3f);
    EXPECT_FALSE(shown("login_reward"));
    EXPECT_EQ(VxUILoginReward::Confirmed, screen<VxUILoginReward>("login_reward")->claimState());
    EXPECT_TRUE(shown("main"));
    bool sound = false;
    for (const auto& s : hud.sounds) sound = sound || (s.name == "login_reward" && s.volume == 0.1f);
    EXPECT_TRUE(sound);
}
