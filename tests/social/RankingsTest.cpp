// The rankings on their layout: types from the saved list, entries in ascending place with the
// own one marked, the own place and points, the reward and its answer, and the visits a row's
// button asks for, with what each sends to the scripted server.
#include "SocialFixture.h"

#include "social/VxUIGameListRank.h"

#include "app/core/VxGetStrRes.h"
#include "packet_toserver.pb.h"

using namespace socialtest;

namespace {

// The level is always the place plus one, so a row's level shows which entry filled it: place 1
// must read "2".
proto::PROTO_RANK_INFO entry(int rank, const std::string& name, int pid, int point)
{
    proto::PROTO_RANK_INFO e;
    e.set_rank(rank);
    e.set_name(name);
    e.set_pid(pid);
    e.set_lv(rank + 1);
    e.set_point(point);
    return e;
}

class Rankings : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        watch("game.ui.showmessage");
        watch("game.ui.main.ranklist_hint");
    }
    // Type 1 "Diggers" (players, entries out of order, the own one third), type 2 "Families".
    proto::PROTO_TOCLIENT_RANK_LIST twoLists(int award1 = 0, int award2 = 0)
    {
        proto::PROTO_TOCLIENT_RANK_LIST ranks;
        auto* diggers = ranks.add_alllist();
        diggers->set_ranktype(1);
        diggers->set_name("Diggers");
        diggers->set_award(award1);
        for (const auto& e : {entry(3, "ann", 11, 30), entry(1, "cy", 13, 90), entry(2, "bo", 12, 60),
                              entry(4, "di", 14, 10)})
            *diggers->add_list() = e;
        *diggers->mutable_self() = entry(3, "ann", 11, 30);
        // This list gets no own entry, so it covers the case of a type in which the player has no
        // place. Its entries are also added in the wrong order, place 2 before place 1.
        auto* families = ranks.add_alllist();
        families->set_ranktype(2);
        families->set_name("Families");
        families->set_isfamily(true);
        families->set_award(award2);
        *families->add_list() = entry(2, "Lake folk", 15, 400);
        *families->add_list() = entry(1, "Stonecutters", 11, 1200);
        return ranks;
    }
    // The list has to be saved before the show, because the screen takes its types and entries
    // from the saved packet and closes when there is none.
    void open(const proto::PROTO_TOCLIENT_RANK_LIST& ranks)
    {
        clientPacketMgr::getInstance()->addClientSavePacket(120, &ranks);
        mgr()->show("gamelistrank");
        run(0.6f); // the rows slide in one a tick
    }
    VxUIGameListRank* rank() { return screen<VxUIGameListRank>("gamelistrank"); }
    // Rows count from 0 and places from 1, so row 0 shows place 1. Each row's widgets carry the
    // row number at the end of their names.
    std::string rowText(int row, const std::string& widget)
    {
        return text("gamelistrank", widget + std::to_string(row));
    }
    // Asks for exactly one visible mark among the row's direct children. A second mark left over
    // from an earlier fill makes this false, just as a missing one does.
    bool marked(int row)
    {
        e2d::Node* r = node("gamelistrank", "item_list_right" + std::to_string(row));
        if (!r)
            return false;
        int marks = 0;
        for (const auto& child : r->getChildren())
            marks += child->getName() == "item_selected" && child->isVisible();
        return marks == 1;
    }
    // Taps the middle of the row's button at its place on the screen, so the row has to be in
    // position first, which is why open runs some frames. A failed assertion here ends only this
    // helper, and the calling test goes on.
    void tapVisit(int row)
    {
        auto* button = dynamic_cast<e2d::ui::Widget*>(node("gamelistrank", "btn_list_visit" + std::to_string(row)));
        ASSERT_NE(nullptr, button);
        tap(button->convertToWorldSpace(e2d::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2)));
    }
};

} // namespace

TEST_F(Rankings, EntriesShowInAscendingPlaceWithTheOwnRowMarkedAndTypeOneChosen)
{
    open(twoLists());
    ASSERT_TRUE(shown("gamelistrank"));
    EXPECT_TRUE(wasPosted("game.ui.hide", "main"));
    EXPECT_EQ(1, rank()->currentType());
    EXPECT_EQ("Diggers", text("gamelistrank", "text_rank_type1"));
    EXPECT_EQ("Families", text("gamelistrank", "text_rank_type2"));
    // The entries were sent as ann, cy, bo, di with places 3, 1, 2, 4. Ann, the own entry,
    // therefore lands in row 2.
    const char* names[] = {"cy", "bo", "ann", "di"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(std::to_string(i + 1), rowText(i, "text_list_rank")) << i;
        EXPECT_EQ(names[i], rowText(i, "text_list_name")) << i;
        EXPECT_EQ(i == 2, marked(i)) << i;
    }
    EXPECT_EQ("90", rowText(0, "text_list_score"));
    EXPECT_EQ("2", rowText(0, "text_list_lv"));
    // The chosen type's button is dark and untouchable, the others bright.
    auto* one = dynamic_cast<e2d::ui::Widget*>(node("gamelistrank", "btn_rank_type1"));
    auto* two = dynamic_cast<e2d::ui::Widget*>(node("gamelistrank", "btn_rank_type2"));
    // Both pointers are used without a check from here on, so a missing button has to end the
    // test.
    ASSERT_TRUE(one && two);
    EXPECT_FALSE(one->isTouchEnabled());
    EXPECT_TRUE(two->isTouchEnabled());
    // Choosing the family type shows its entries, ordered, with no own row.
    tap(two->convertToWorldSpace(e2d::Vec2(10, 10)));
    run(0.4f);
    EXPECT_EQ(2, rank()->currentType());
    EXPECT_EQ("Stonecutters", rowText(0, "text_list_name"));
    EXPECT_EQ("Lake folk", rowText(1, "text_list_name"));
    EXPECT_FALSE(marked(0));
    // Every show starts again on type 1.
    rank()->hide();
    run(0.6f);
    // The saved list is still there, so a plain show is enough. The screen was left on type 2,
    // which makes the return to type 1 visible.
    mgr()->show("gamelistrank");
    run(0.6f);
    EXPECT_EQ(1, rank()->currentType());
}

TEST_F(Rankings, TheOwnPlacePointsAndRewardFollowTheOwnEntry)
{
    // Place 0 stands for "not ranked" and shows the out text instead of a number. Award 1 offers
    // the reward, 2 shows it as taken, and 0 shows neither. The last case expects "0" and not
    // "-4", the same text the case before it ends with, so keep those two together and in this
    // order.
    const struct {
        const char* what;
        bool hasSelf;
        int rank;
        int point;
        int award;
        bool outShown;
        const char* place;
        const char* points;
        bool rewardShown;
        bool gotShown;
    } cases[] = {
        {"ranked, reward ready", true, 3, 30, 1, false, "3", "30", true, false},
        {"ranked, reward taken", true, 3, 30, 2, false, "3", "30", false, true},
        {"not ranked", true, 0, 5, 0, true, "", "5", false, false},
        {"no own entry", false, 0, 0, 0, true, "", "0", false, false},
        {"negative points keep the text", true, 0, -4, 0, true, "", "0", false, false},
    };
    for (const auto& c : cases) {
        auto ranks = twoLists(c.award);
        auto* diggers = ranks.mutable_alllist(0);
        // twoLists always sets an own entry for this type. Clearing it first keeps an entry that
        // is missing apart from one with place 0.
        diggers->clear_self();
        if (c.hasSelf)
            *diggers->mutable_self() = entry(c.rank, "ann", 11, c.point);
        open(ranks);
        EXPECT_EQ(c.outShown, visible("gamelistrank", "local_text_rank_out")) << c.what;
        // The number and the out text exclude each other, so each case checks both.
        EXPECT_EQ(!c.outShown, visible("gamelistrank", "local_text_num")) << c.what;
        EXPECT_EQ(c.place, text("gamelistrank", "local_text_rank")) << c.what;
        EXPECT_EQ(c.points, text("gamelistrank", "local_text_point")) << c.what;
        EXPECT_EQ(c.rewardShown, visible("gamelistrank", "btn_get_reward")) << c.what;
        EXPECT_EQ(c.gotShown, visible("gamelistrank", "got_reward")) << c.what;
        // Ann stays in the list at place 3 in every case, yet her row is marked only when the own
        // entry says place 3 too. The mark follows the own entry's place, not the name or the id.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.hasSelf && c.rank == 3 && i == 2, marked(i)) << c.what << " row " << i;
        // Each case starts from a hidden screen, so open fills it from the newly saved list.
        rank()->hide();
        run(0.6f);
    }
}

TEST_F(Rankings, ATakenRewardMarksTheSavedListsAndRecountsTheHudHint)
{
    ASSERT_TRUE(connectScripted());
    // Both types start with a reward ready, so the answer for one of them can be seen to leave the
    // other alone.
    open(twoLists(1, 1));
    EXPECT_TRUE(visible("gamelistrank", "ranklist_hint1"));
    EXPECT_TRUE(visible("gamelistrank", "ranklist_hint2"));
    auto* reward = dynamic_cast<e2d::ui::Widget*>(node("gamelistrank", "btn_get_reward"));
    ASSERT_NE(nullptr, reward);
    tap(reward->convertToWorldSpace(e2d::Vec2(10, 10)));
    auto asked = server.waitForMessage<proto::PROTO_TOSERVER_RANKLIST_AWARD_GET>(86);
    ASSERT_TRUE(asked);
    // The request names the type on display, which is type 1 after a show.
    EXPECT_EQ(1, asked->ranktype());

    // Refused: the button stays.
    proto::PROTO_TOCLIENT_RANKLIST_AWARD_GET answer;
    answer.set_ranktype(1);
    // Any result other than 0 stands for a refusal here. Clearing the field further down makes it
    // read as 0, which is the success case.
    answer.set_ret(3);
    deliver(125, answer, "TOCLIENT_RANKLIST_AWARD_GET");
    EXPECT_TRUE(visible("gamelistrank", "btn_get_reward"));
    EXPECT_TRUE(wasPosted("game.ui.main.ranklist_hint", "1"));

    // Taken: type 1 (which has an own entry) becomes 2; type 2 (none) keeps its reward.
    posted.clear();
    answer.clear_ret();
    deliver(125, answer, "TOCLIENT_RANKLIST_AWARD_GET");
    EXPECT_FALSE(visible("gamelistrank", "btn_get_reward"));
    EXPECT_TRUE(visible("gamelistrank", "got_reward"));
    EXPECT_FALSE(visible("gamelistrank", "ranklist_hint1"));
    const auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_RANK_LIST>();
    // The saved list itself must change, not just the buttons, because the next show and the HUD
    // hint are worked out from it.
    EXPECT_EQ(2, saved->alllist(0).award());
    EXPECT_EQ(1, saved->alllist(1).award());
    // The hint is a yes or no and not a count: it was "1" with two rewards open and stays "1" with
    // one. Only when no list has a reward left, as at the end of the next step, does it turn to
    // "0".
    EXPECT_TRUE(wasPosted("game.ui.main.ranklist_hint", "1"));

    // Also while hidden the answer edits the saved list and the hint.
    rank()->hide();
    posted.clear();
    answer.set_ranktype(2);
    // A copy of the saved list gets an own entry for type 2, which the answer needs to take
    // effect, and is then saved in its place.
    auto withSelf = *saved;
    *withSelf.mutable_alllist(1)->mutable_self() = entry(1, "ann", 11, 1);
    clientPacketMgr::getInstance()->addClientSavePacket(120, &withSelf);
    deliver(125, answer, "TOCLIENT_RANKLIST_AWARD_GET");
    // The list is looked up again and not read through the earlier pointer, since a new packet has
    // been saved in the meantime.
    EXPECT_EQ(2, clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_RANK_LIST>()->alllist(1).award());
    EXPECT_TRUE(wasPosted("game.ui.main.ranklist_hint", "0"));

    // The current points of the update, for the current type only.
    proto::PROTO_TOCLIENT_RANKLIST_UPDATE points;
    // One update carries points for both types, 100 and 200. The screen was last on type 1, so
    // only the 100 may appear.
    for (int type : {1, 2}) {
        auto* p = points.add_allpoint();
        p->set_ranktype(type);
        p->set_point(type * 100);
    }
    deliver(128, points, "TOCLIENT_RANKLIST_UPDATE");
    EXPECT_EQ("100", text("gamelistrank", "local_text_point_cur"));
}

TEST_F(Rankings, ARowsVisitButtonVisitsThatRowsEntryAHomeOrAFamily)
{
    ASSERT_TRUE(connectScripted());
    watch("game.ui.showmessage.process", false);
    open(twoLists());
    // The own entry cannot be visited.
    tapVisit(2);
    EXPECT_TRUE(wasPosted("game.ui.showmessage", getStrData("forbid_visit_mine")));
    // The refusal is a plain message and must not open the question that leads to a visit.
    EXPECT_EQ(0, postsOf("game.ui.showmessage.process"));
    // The refusal uses the same show_message screen as the question, so it is confirmed and gone
    // before the next row is tapped.
    press("show_message", "process");
    run(0.5f);
    // Row 1 shows "bo" (place 2, sent third): its visit asks about bo and visits bo's id.
    tapVisit(1);
    // This is the first such post in the test, so confirming the refusal before it posted none.
    ASSERT_EQ(1, postsOf("game.ui.showmessage.process"));
    ASSERT_TRUE(shown("show_message"));
    EXPECT_EQ("Visit the home of bo?", text("show_message", "text_content"));
    press("show_message", "process");
    run(0.5f);
    EXPECT_FALSE(shown("gamelistrank"));
    EXPECT_TRUE(wasPosted("game.ui.show", "main"));
    auto visit = server.waitForMessage<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(85);
    ASSERT_TRUE(visit);
    EXPECT_EQ(12, visit->friendid());
    // The ready field has three states in this test: true for the first request, unset for the
    // "go" and false for calling off. Checking has_ready as well keeps unset apart from false.
    EXPECT_TRUE(visit->has_ready() && visit->ready());
    // The id has to outlive the closed screen, because the follow-up note brings only a text and
    // the two later requests take their friendid from here.
    EXPECT_EQ(12, rank()->visitId());

    // The server's follow-up: a text goes (no ready flag), an empty one calls it off.
    post("VxUIGameListRank_sendRankVisit", "go");
    // The last argument picks which message of this kind to wait for. The first visit was number
    // 1, so "go" is number 2 and calling it off number 3.
    auto go = server.waitForMessage<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(85, 2);
    ASSERT_TRUE(go);
    EXPECT_EQ(12, go->friendid());
    EXPECT_FALSE(go->has_ready());
    post("VxUIGameListRank_sendRankVisit", "");
    auto off = server.waitForMessage<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(85, 3);
    ASSERT_TRUE(off);
    EXPECT_TRUE(off->has_ready() && !off->ready());

    // A family ranking visits the family's home.
    mgr()->show("gamelistrank");
    // The visit closed the screen, so it is shown again from the list still saved. It starts on
    // type 1, and the family type has to be chosen anew.
    run(0.6f);
    auto* families = dynamic_cast<e2d::ui::Widget*>(node("gamelistrank", "btn_rank_type2"));
    tap(families->convertToWorldSpace(e2d::Vec2(10, 10)));
    run(0.4f);
    // Row 0 is Stonecutters with id 11, the same number as ann's player id. The family list has no
    // own entry, so the visit is not refused, and it goes out as a FAMILY_GUEST message instead of
    // a GOTOFRIENDHOME.
    tapVisit(0);
    press("show_message", "process");
    auto guest = server.waitForMessage<proto::PROTO_TOSERVER_FAMILY_GUEST>(106);
    ASSERT_TRUE(guest);
    EXPECT_EQ(11, guest->familyid());
}

TEST_F(Rankings, WithoutASavedListTheScreenSaysSoAndCloses)
{
    // Shown directly and not through open, so no list has been saved for the screen to read.
    mgr()->show("gamelistrank");
    run(0.5f);
    EXPECT_TRUE(wasPosted("game.ui.showmessage", getStrData("client_packet_null")));
    EXPECT_FALSE(shown("gamelistrank"));
}
