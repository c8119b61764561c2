// The family list, the family's card and the founding screen on their layouts, with a world
// client on the scripted server: searching and sorting the rows, the join buttons and what they
// send, the rows opening the card (by the family's id) or the own family's window, the card's
// texts and its visit, and the founding checks.
#include "../social/SocialFixture.h"

#include "family/VxUIFamilyList.h"
#include "family/VxFamilyNotes.h"
#include "family/VxUIFamilyListInfo.h"

#include "LocalPlayer.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "packet_toserver.pb.h"
#include "ui/Button.h"
#include "ui/EditBox.h"
#include "ui/TextField.h"

using namespace socialtest;

namespace {

// Feeds hand-made family lists to the list, card and founding screens and reads back their rows,
// buttons and texts. A list is either delivered with its notification, which makes the rows load,
// or only put in the packet store, where the card and the founding screen look it up. Tests that
// need only the display use an offline client; those that check what is sent connect to the
// scripted server. The run() calls between steps give the screens time to settle before their
// widgets are read.
proto::PROTO_FAMILY_INFO family(int fid, const std::string& name, int lv, int num, int acttime,
                                const std::string& chief = "chief", const std::string& intro = "")
{
    proto::PROTO_FAMILY_INFO f;
    f.set_fid(fid);
    f.set_name(name);
    f.set_lv(lv);
    f.set_num(num);
    f.set_maxnum(20);
    f.set_acttime(acttime);
    f.set_mastername(chief);
    f.set_intro(intro);
    return f;
}

class FamilyList : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        watch("game.ui.showmessage");
        // The notifications watched with false carry something other than a plain text, a list of
        // strings or a family's id, so the tests count these posts and do not compare their
        // content.
        watch("game.ui.showmessage.process", false);
        for (const char* name : {"VXUIFAMILYLISTINFO_UPDATE"})
            watch(name, false);
    }
    // Five families in the server's order.
    static proto::PROTO_TOCLIENT_FAMILY_LIST five()
    {
        // The figures are picked for the sorting: Pines and Birch share level 5, Oaks and Elms
        // share level 3, and activity decides within each pair. Ash has 20 members of the 20 that
        // family() sets, so it is the full one.
        proto::PROTO_TOCLIENT_FAMILY_LIST list;
        *list.add_familylist() = family(1, "Oaks", 3, 5, 10, "ann", "We plant trees");
        *list.add_familylist() = family(2, "Pines", 5, 2, 40, "bo", "Stone and mortar");
        *list.add_familylist() = family(3, "Elms", 3, 9, 90, "Treeherd", "quiet");
        *list.add_familylist() = family(4, "Ash", 1, 20, 5, "cy", "full house");
        *list.add_familylist() = family(5, "Birch", 5, 7, 60, "dee", "");
        // The two levels differ on purpose: a player of level 2 may found a family but not join
        // one, and one of level 1 may do neither.
        list.set_join_need_lv(3);
        list.set_create_need_lv(2);
        list.set_create_need_gift(100);
        return list;
    }
    void level(int lv)
    {
        playerUpdate([lv](proto::PROTO_TOCLIENT_PLAYER_UPDATE& u) { u.set_lv(lv); });
    }
    void myFamily(int id)
    {
        proto::PROTO_TOCLIENT_FAMILY_INFO info;
        // Id 0 leaves the family field unset, so has_family() is false, which is how a player
        // without a family is told.
        if (id) {
            info.mutable_family()->set_id(id);
            info.mutable_family()->set_name("mine");
        }
        clientPacketMgr::getInstance()->addClientSavePacket(131, &info);
        // Membership is kept both in the saved packet and on the local player, so the two are set
        // together. This needs a world with a player, so a client has to be started first.
        world->getLocalPlayer()->setJoinFamily(id != 0);
    }
    // Shows the list and delivers `list` as the server's answer, then lets the rows load.
    void open(const proto::PROTO_TOCLIENT_FAMILY_LIST& list)
    {
        // The screen is shown before the answer is delivered, because it has to be there to take
        // the notification and build its rows.
        mgr()->show("familylist");
        run(0.6f);
        deliver(133, list, "TOCLIENT_FAMILY_LIST");
        run(0.6f);
    }
    VxUIFamilyList* screenOfList() { return screen<VxUIFamilyList>("familylist"); }
    std::vector<int> rows() { return screenOfList()->rowIds(); }
    void typeSearch(const std::string& text)
    {
        // Sets the text without searching; the rows change when the search event is pressed.
        dynamic_cast<e2d::ui::TextField*>(node("familylist", "textfield_famliy_name"))->setString(text);
    }
    void tapNode(const std::string& screenName, const std::string& name)
    {
        auto* w = dynamic_cast<e2d::ui::Widget*>(node(screenName, name));
        ASSERT_NE(nullptr, w) << name;
        tap(w->convertToWorldSpace(e2d::Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2)));
    }
    std::string joinText(int fid) { return text("familylist", "text_list_enter", fid); }
    std::string text(const std::string& screenName, const std::string& widget, int suffix)
    {
        // Join buttons are named by the family's id, while row texts such as text_list_name0 and
        // backgrounds such as btn_item_bg0 go by position. The label has the same name in each
        // button, so it is looked up inside its own one: id 2 is read from btn_list_enter2.
        e2d::Node* holder = node(screenName, "btn_list_enter" + std::to_string(suffix));
        auto* label = holder ? dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(widget, holder)) : nullptr;
        return label ? label->getString() : "<none>";
    }
    using SocialFixture::text;
};

} // namespace

TEST_F(FamilyList, TheSearchMatchesNameChiefAndIntroductionAndOnlyTheFieldsEndShowsAllAgain)
{
    offlineClient();
    open(five());
    // Level 5 gives Birch (activity 60) before Pines (40), level 3 gives Elms (90) before Oaks
    // (10), and Ash with level 1 comes last.
    EXPECT_EQ((std::vector<int>{5, 2, 3, 1, 4}), rows()) << "level down, ties by activity down";
    struct Case {
        std::string search;
        std::vector<int> rows;
    } cases[] = {
        {"Pines", {2}},          // the name
        {"Tree", {3}},           // the chief's name, case-sensitive ("trees" is lower case)
        {"trees", {1}},          // the introduction
        {"o", {2, 4}},           // "bo", "Stone", "full house" ("Oaks" has no lower-case o)
    };
    // Each search goes over the whole list, not over the rows left by the one before: "Tree" finds
    // Elms although "Pines" had just left a single row. The matches keep the sort order, so "o"
    // gives Pines (level 5) before Ash (level 1).
    for (const Case& c : cases) {
        typeSearch(c.search);
        press("familylist", "family_name_search");
        run(0.6f);
        EXPECT_EQ(c.rows, rows()) << c.search;
    }
    // The search button with an empty field keeps the rows; the field's end shows all again.
    typeSearch("");
    press("familylist", "family_name_search");
    run(0.6f);
    EXPECT_EQ((std::vector<int>{2, 4}), rows());
    // The field is still empty from above; it is the end of the edit, not the button, that takes
    // an empty text as a wish to see all.
    screenOfList()->handleEditBoxEndEvent(
        dynamic_cast<e2d::ui::EditBox*>(node("familylist", "textfield_famliy_name_editbox")));
    run(0.6f);
    EXPECT_EQ(5u, rows().size());
    // The suffix 0 is the first row, which is Birch again now that the full order is back; "7/20"
    // is its members over the most it can hold.
    EXPECT_EQ("Birch", text("familylist", "text_list_name0"));
    EXPECT_EQ("dee", text("familylist", "text_list_old0"));
    EXPECT_EQ("7/20", text("familylist", "text_list_member0"));
}

TEST_F(FamilyList, TheSortButtonsToggleTheirDirectionAndActivityBreaksTies)
{
    offlineClient();
    open(five());
    // The steps build on each other and must run in this order. The list opens at level down, so
    // the first press turns it up; a press on the other column starts that column at down. By
    // members, down is Ash 20, Elms 9, Birch 7, Oaks 5, Pines 2. Ties by level stay at activity
    // down in both directions, so Elms comes before Oaks either way.
    struct Step {
        const char* event;
        std::vector<int> rows;
        const char* marker;
    } steps[] = {
        {"family_lv", {4, 3, 1, 5, 2}, "value_up_lv"},        // level up, equal levels by activity down
        {"family_lv", {5, 2, 3, 1, 4}, "value_down_lv"},
        {"family_count", {4, 3, 5, 1, 2}, "value_down_count"},
        {"family_count", {2, 1, 5, 3, 4}, "value_up_count"},
        {"family_lv", {5, 2, 3, 1, 4}, "value_down_lv"},      // after a count sort: level down first
    };
    for (const Step& s : steps) {
        press("familylist", s.event);
        run(0.6f);
        EXPECT_EQ(s.rows, rows()) << s.event << " to " << s.marker;
        // One marker at a time may show, so the other three are checked to be hidden as well.
        for (const char* marker : {"value_down_lv", "value_up_lv", "value_down_count", "value_up_count"})
            EXPECT_EQ(std::string(marker) == s.marker, visible("familylist", marker)) << marker;
    }
    // Every show starts at level down again.
    mgr()->hide("familylist");
    run(0.6f);
    open(five());
    EXPECT_EQ(1, screenOfList()->sortMode());
    EXPECT_EQ((std::vector<int>{5, 2, 3, 1, 4}), rows());
}

TEST_F(FamilyList, JoinButtonsShowTheRequestAndFullnessSendByFamilyAndFollowTheAnswer)
{
    // A connection is needed here, since the test reads the requests that reach the server.
    ASSERT_TRUE(connectScripted());
    myFamily(0);
    // Level 3 is exactly the level asked for joining, so being equal is enough.
    level(3);
    auto list = five();
    list.mutable_familylist(0)->set_send_req(true);
    open(list);
    EXPECT_EQ(getStrData("cancel"), joinText(1)) << "a pending request";
    EXPECT_EQ(getStrData("join"), joinText(2));
    // Ash is full. Its button is both dimmed and closed to touches, so a tap on it could not send
    // a request.
    auto* full = dynamic_cast<e2d::ui::Button*>(node("familylist", "btn_list_enter4"));
    ASSERT_NE(nullptr, full);
    EXPECT_FALSE(full->isBright());
    EXPECT_FALSE(full->isTouchEnabled());
    EXPECT_EQ(getStrData("player_full"), joinText(4));

    // A tap asks by the family's id; a pending one withdraws.
    tapNode("familylist", "btn_list_enter2");
    auto ask = server.waitForMessage<proto::PROTO_TOSERVER_FAMILY_REQ>(99);
    ASSERT_TRUE(ask);
    EXPECT_EQ(2, ask->fid());
    EXPECT_FALSE(ask->cancel());
    tapNode("familylist", "btn_list_enter1");
    // The second argument says which message of this kind to wait for: 2 is the withdrawal, as the
    // request for Pines was the first.
    auto withdraw = server.waitForMessage<proto::PROTO_TOSERVER_FAMILY_REQ>(99, 2);
    ASSERT_TRUE(withdraw);
    EXPECT_EQ(1, withdraw->fid());
    EXPECT_TRUE(withdraw->cancel());
    EXPECT_EQ(getStrData("join"), joinText(2)) << "the text waits for the answer";

    // The answer changes that family's button only; one for a family not shown changes none.
    proto::PROTO_TOCLIENT_FAMILY_REQ answer;
    // The answer names the family by id and carries the new state of its request, and the button's
    // text follows that: Pines turns to cancel, while Birch, checked next to it, keeps join.
    answer.set_family(2);
    answer.set_send_req(true);
    deliver(145, answer, "TOCLIENT_FAMILY_REQ");
    EXPECT_EQ(getStrData("cancel"), joinText(2));
    EXPECT_EQ(getStrData("join"), joinText(5));
    // No row shows family 77, so the answer must pass without touching a button.
    answer.set_family(77);
    deliver(145, answer, "TOCLIENT_FAMILY_REQ");
    EXPECT_EQ(getStrData("join"), joinText(5));

    // Below the level asked: a message with that level, nothing sent.
    level(2);
    // Birch has no pending request, so this tap would be a new one, and level 2 is below the 3 the
    // list asks. The message is filled with that 3, not with the player's own level.
    tapNode("familylist", "btn_list_enter5");
    EXPECT_TRUE(wasPosted("game.ui.showmessage", formatPrintf(getStrData("join_family_need_lv"), {3})));
    // Two requests were sent above, so a third would be the wrong one. The short limit keeps the
    // wait for something that must not come from holding up the test.
    EXPECT_FALSE(server.waitForMessage<proto::PROTO_TOSERVER_FAMILY_REQ>(99, 3, std::chrono::milliseconds(300)));

    // A member sees no join buttons and the button to the own family.
    mgr()->hide("familylist");
    run(0.6f);
    // Set before the list opens again, because the rows and the buttons below them are laid out
    // for the membership found then.
    myFamily(2);
    open(five());
    EXPECT_FALSE(visible("familylist", "btn_list_enter1"));
    EXPECT_TRUE(visible("familylist", "btn_open_family"));
    EXPECT_FALSE(visible("familylist", "btn_create_family"));
}

TEST_F(FamilyList, ARowOpensTheCardOfItsFamilyOrTheOwnFamilysWindowAndNothingOnceGone)
{
    offlineClient();
    myFamily(3);
    open(five());
    // Row 0 is "Birch" (5): the card of that family, by id.
    tapNode("familylist", "btn_item_bg0");
    EXPECT_TRUE(wasPosted("game.ui.show", "familylist_info"));
    ASSERT_TRUE(shown("familylist_info"));
    // The id differs from the row's position, 5 against 0, so a card opened by position would be
    // noticed.
    EXPECT_EQ(5, screen<VxUIFamilyListInfo>("familylist_info")->familyId());
    EXPECT_EQ("Birch", text("familylist_info", "text_title"));

    // The own family's row (Elms, row 2) opens the family window instead.
    mgr()->hide("familylist_info");
    run(0.6f);
    // Forgets the posts made for Birch's card; otherwise the check below that no card was opened
    // would find them.
    posted.clear();
    tapNode("familylist", "btn_item_bg2");
    run(0.6f);
    EXPECT_TRUE(wasPosted("game.ui.show", "family"));
    EXPECT_FALSE(wasPosted("game.ui.show", "familylist_info"));
    EXPECT_FALSE(shown("familylist"));

    // A newer, shorter list while the rows stay: the gone family's row opens nothing.
    mgr()->show("familylist");
    run(0.6f);
    deliver(133, five(), "TOCLIENT_FAMILY_LIST");
    run(0.6f);
    auto shorter = five();
    // Index 4 is the fifth family, Birch, the one in row 0.
    shorter.mutable_familylist()->DeleteSubrange(4, 1);
    // The list is stored without its notification, so the rows are not rebuilt: row 0 still stands
    // for Birch while the saved list no longer has it.
    clientPacketMgr::getInstance()->addClientSavePacket(133, &shorter);
    posted.clear();
    tapNode("familylist", "btn_item_bg0");
    EXPECT_EQ(0, postsOf("VXUIFAMILYLISTINFO_UPDATE"));
    EXPECT_FALSE(wasPosted("game.ui.show", "familylist_info"));
}

TEST_F(FamilyList, TheCardShowsTheFamilysAgeAndOffersAVisitOnlyToAnArea)
{
    offlineClient();
    auto list = five();
    // Index 1 in the packet is Pines with id 2; the card is asked for by that id further down.
    list.mutable_familylist(1)->set_arealv(2);
    list.mutable_familylist(1)->set_onlinenum(1);
    list.mutable_familylist(1)->set_hotnum(33);
    list.mutable_familylist(1)->set_goodnum(4);
    clientPacketMgr::getInstance()->addClientSavePacket(133, &list);
    mgr()->show("familylist_info");
    run(0.6f);
    struct Case {
        // The age is in seconds and is shown in the largest unit it fills, rounded down: 90000 is
        // one day of 86400 with the rest dropped, 7200 is two hours, 3599 is 59 minutes, and 59
        // stays in seconds.
        int createtime;
        std::string text;
    } cases[] = {
        {90000, "1" + std::string(getStrData("day"))},
        {7200, "2" + std::string(getStrData("hour"))},
        {3599, "59" + std::string(getStrData("minute"))},
        {59, "59" + std::string(getStrData("second"))},
    };
    auto* shown = screen<VxUIFamilyListInfo>("familylist_info");
    ASSERT_NE(nullptr, shown);
    for (const Case& c : cases) {
        list.mutable_familylist(1)->set_createtime(c.createtime);
        clientPacketMgr::getInstance()->addClientSavePacket(133, &list);
        // The card takes the family's figures from the saved list when this notification comes, so
        // a changed list has to be stored first.
        postNotification(notes::uiFamilyListInfoUpdate, 2);
        EXPECT_EQ(c.text + getStrData("qian") + getStrData("create"), text("familylist_info", "text_create_time"))
            << c.createtime;
    }
    EXPECT_EQ("Pines", text("familylist_info", "text_title"));
    EXPECT_EQ("2/20", text("familylist_info", "text_cur_num"));
    EXPECT_EQ("33", text("familylist_info", "text_hotnum_num"));
    EXPECT_TRUE(visible("familylist_info", "btn_visit"));
    // No age keeps the last text; no area, no visit.
    const std::string before = text("familylist_info", "text_create_time");
    list.mutable_familylist(1)->set_createtime(0);
    list.mutable_familylist(1)->set_arealv(0);
    clientPacketMgr::getInstance()->addClientSavePacket(133, &list);
    postNotification(notes::uiFamilyListInfoUpdate, 2);
    EXPECT_EQ(before, text("familylist_info", "text_create_time"));
    EXPECT_FALSE(visible("familylist_info", "btn_visit"));
}

TEST_F(FamilyList, TheCardsVisitAsksFirstThenBringsTheHudBackClosesTheListsAndGoes)
{
    ASSERT_TRUE(connectScripted());
    myFamily(5);
    auto list = five();
    // Both families get an area, so the visit to the own family, Birch with id 5, is refused for
    // being the own one and not for lack of an area.
    list.mutable_familylist(1)->set_arealv(2);
    list.mutable_familylist(4)->set_arealv(1);
    open(list);
    mgr()->show("familylist_info");
    run(0.6f);
    // The own family is not visited from its card.
    postNotification(notes::uiFamilyListInfoUpdate, 5);
    press("familylist_info", "visit");
    EXPECT_TRUE(wasPosted("game.ui.showmessage", getStrData("forbid_visit_mine")));
    // The own family gets a message at once and no question, which is why the next visit brings
    // the count to exactly 1.
    EXPECT_EQ(0, postsOf("game.ui.showmessage.process"));

    postNotification(notes::uiFamilyListInfoUpdate, 2);
    press("familylist_info", "visit");
    ASSERT_EQ(1, postsOf("game.ui.showmessage.process"));
    posted.clear();
    // Answers the question by hand with a list of the same form: the text, the notification's name
    // and the family's id as a string. The id is read back from there, and the "2" arrives at the
    // server as the number 2.
    postNotification(notes::uiFamilyListInfoVisitConfirm,
                     std::vector<std::string>{"Visit?", notes::uiFamilyListInfoVisitConfirm.name, "2"});
    EXPECT_TRUE(wasPosted("game.ui.show", "main"));
    EXPECT_TRUE(wasPosted("game.ui.hide", "familylist"));
    run(0.6f);
    EXPECT_FALSE(shown("familylist_info"));
    EXPECT_FALSE(shown("familylist"));
    auto visit = server.waitForMessage<proto::PROTO_TOSERVER_FAMILY_GUEST>(106);
    ASSERT_TRUE(visit);
    EXPECT_EQ(2, visit->familyid());
}

TEST_F(FamilyList, FoundingChecksTheNameTheLevelAndTheCharactersBeforeSending)
{
    ASSERT_TRUE(connectScripted());
    auto list = five();
    // The founding screen takes its conditions from the saved list: 100 in the text shown, and
    // level 2 as the least.
    clientPacketMgr::getInstance()->addClientSavePacket(133, &list);
    level(1);
    mgr()->show("familylist_create");
    run(0.6f);
    EXPECT_EQ(formatPrintf(getStrData("create_need_gift"), {100}), text("familylist_create", "family_dec"));
    // Types a name and presses the button, so each call is one full attempt.
    auto name = [&](const std::string& typed) {
        dynamic_cast<e2d::ui::TextField*>(node("familylist_create", "textfield_enterid"))->setString(typed);
        press("familylist_create", "create_ok");
    };
    name("");
    // The player is still at level 1 here, so an empty name is reported even when the level would
    // not do either.
    EXPECT_TRUE(wasPosted("game.ui.showmessage", getStrData("name_is_not_null")));
    name("Oak Hall");
    EXPECT_TRUE(wasPosted("game.ui.showmessage", formatPrintf(getStrData("create_family_need_lv"), {2})));
    level(2);
    // The test's host is told to refuse this text, and the level now suffices, so the characters
    // alone stop the name. That refusal goes out as a text message, unlike the two before it.
    parts->host.refusedTexts.insert("bad%name");
    name("bad%name");
    EXPECT_TRUE(wasPosted("game.ui.textmessage", getStrData("char_chat_error")));
    // Covers the three attempts so far: not even a first message may have come.
    EXPECT_FALSE(server.waitForMessage<proto::PROTO_TOSERVER_FAMILY_CREATE>(104, 1, std::chrono::milliseconds(300)));
    // Only spaces are a name all the same; it goes as typed.
    name("   ");
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_FAMILY_CREATE>(104);
    ASSERT_TRUE(sent);
    EXPECT_EQ("   ", sent->name());
    mgr()->hide("familylist_create");
    run(0.6f);
    // Hiding the screen empties the text, so it has to be filled again at the next show.
    EXPECT_EQ("", text("familylist_create", "family_dec"));
}
