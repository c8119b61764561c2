// The family window on its layout, its world client joined to the scripted server: the panel
// and the experience bar, the member order and row texts, what each right sees and may edit,
// the requests tab answered by the player a row shows, private chats from a head, the news
// kept to the newest ones, level-up and leave, and the member operations of a slid row (what
// each right is offered, the snap at half the reveal width, the confirmed requests).
#include "../social/SocialFixture.h"

#include "family/VxUIFamily.h"
#include "social/store/VxChatMgr.h"

#include "LocalPlayer.h"
#include "ProtoCommands.h"
#include "app/core/VxGetStrRes.h"
#include "porting.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/TextField.h"

#include "packet_toserver.pb.h"

using namespace socialtest;
using Member = proto::PROTO_FAMILY_MEMBER;
using e2d::ui::Widget;

namespace {

// The pid SetUp gives the local player. A member built with this pid is the window's own row,
// which sorts first, opens no private chat and is never offered operations in these tests.
constexpr int kMe = 7;

// Builds one entry of the member list. The right's name follows the number: 10 gives "Chief", 5
// gives "Admin", and anything else, so 2, 1 and the unlisted 7, gives "Member". The leave time and
// the server's offline text stay unset; a test that needs them sets them on the result.
Member member(int pid, const std::string& name, int right, bool online, int rank = 0, int lv = 1)
{
    Member m;
    m.set_pid(pid);
    m.set_name(name);
    m.set_right(right);
    m.set_right_name(right == 10 ? "Chief" : right == 5 ? "Admin" : "Member");
    m.set_isonline(online);
    m.set_rank(rank);
    m.set_lv(lv);
    return m;
}

// Tests feed the window through family, members and requests, act on it with taps and slides, and
// then read the row widgets, the questions in `asked` or the messages that reached the scripted
// server. Rows are numbered from 0 in the order shown, with the local player in row 0 when the
// member list holds them.
class FamilyWindow : public SocialFixture {
protected:
    // The order matters: the paths point to the test's own directory before the chat manager is
    // created afresh and loaded, and the local player gets an id only once connectScripted has
    // made a world. A failed connection returns here, before the id, the observer and the window's
    // load.
    void SetUp() override
    {
        SocialFixture::SetUp();
        porting::setPaths(user.path(), user.path());
        VxChatMgr::destroyInstance();
        VxChatMgr::getInstance()->load();
        ASSERT_TRUE(connectScripted());
        world->getLocalPlayer()->id = kMe;
        watch("game.ui.friend.chat");
        // Records the questions instead of a user answering them. The list is copied because the
        // pointer belongs to whoever posts the notification. The address of `asked` is the
        // observer's key, and TearDown must pass the same one.
        addObserver("game.ui.showmessage.process",
                    [this](void* list) { asked.push_back(*static_cast<std::vector<std::string>*>(list)); }, &asked);
        postNotification("game.ui.load", "family");
    }
    // The observer goes first, since its callback writes to a member of this fixture and must not
    // outlive it. The chat manager is dropped too, so the next test starts without the chats of
    // this one.
    void TearDown() override
    {
        removeObserver(&asked);
        VxChatMgr::destroyInstance();
        SocialFixture::TearDown();
    }

    VxUIFamily* window() { return screen<VxUIFamily>("family"); }
    // Takes the command number from the message type, so a test cannot pair a message with the
    // wrong command; `note` is passed on to deliver.
    template <class M>
    void save(const M& message, const std::string& note)
    {
        deliver(proto::toClientCommand<M>(), message, note);
    }
    // The family information with the four rights (the chief and admins edit both texts).
    void family(int myright, int exp = 40, int expmax = 200, bool withFamily = true)
    {
        // With withFamily false the family part stays absent while the rights and myright are
        // still sent, which is how a player without a family is described to the window. The
        // defaults 40 and 200 are what the panel test reads back as "40/200".
        proto::PROTO_TOCLIENT_FAMILY_INFO info;
        if (withFamily) {
            auto* f = info.mutable_family();
            f->set_id(3);
            f->set_name("Builders");
            f->set_intro("We build");
            f->set_msg("Meet at noon");
            f->set_lev(2);
            f->set_exp(exp);
            f->set_expmax(expmax);
            f->set_arealv(1);
            f->set_arealvup_gift(300);
            f->set_maxnum(20);
        }
        // Rights 10 and 5 may edit both texts, 2 and 1 neither. A right outside these four, such
        // as 7, has no entry, and the test of the "ghost" member relies on that gap.
        for (int right : {10, 5, 2, 1}) {
            auto* r = info.add_family_right();
            r->set_id(right);
            r->set_intro(right >= 5);
            r->set_msg(right >= 5);
        }
        info.set_myright(myright);
        save(info, "TOCLIENT_FAMILY_INFO");
    }
    // Sends the list in the order given. Sorting is the window's work, so a test may pass members
    // in any order and compare with rowNames.
    void members(const std::vector<Member>& list)
    {
        proto::PROTO_TOCLIENT_FAMILY_MEMBER m;
        for (const Member& one : list)
            *m.add_memberlist() = one;
        save(m, "TOCLIENT_FAMILY_MEMBER");
    }
    // Each pair is a pid and a name. The level is fixed at 3 and the icon number simply repeats
    // the pid.
    void requests(const std::vector<std::pair<int, std::string>>& list)
    {
        proto::PROTO_TOCLIENT_FAMILY_REQUEST_LIST r;
        for (const auto& [pid, name] : list) {
            auto* q = r.add_requestlist();
            q->set_pid(pid);
            q->set_name(name);
            q->set_lv(3);
            q->set_icon(pid);
        }
        save(r, "TOCLIENT_FAMILY_REQUEST_LIST");
    }
    // A chief (me) with an admin, a member and a member whose building is closed.
    void chiefFamily(int myright = 10)
    {
        // Rights and ranks both fall down the list, so the window's sorting keeps this order: me
        // is row 0, ada (11) row 1, bo (12) row 2 and cy (13) row 3. Tests address these members
        // by row number, so a change here moves their targets.
        family(myright);
        members({member(kMe, "me", myright, true, 50), member(11, "ada", 5, true, 40), member(12, "bo", 2, true, 30),
                 member(13, "cy", 1, true, 20)});
    }
    // The run gives the opening time to finish; without it the rows and positions that the tests
    // touch might not be in place yet.
    void showWindow()
    {
        mgr()->show("family");
        run(0.6f);
    }
    // Null when there is no such row, which also lets a loop stop at the end of the list.
    e2d::Node* row(int i) { return node("family", "panel_member_copy" + std::to_string(i)); }
    // Searches below the one row, because the copies share their child names and a search of the
    // whole screen could find another row's part.
    e2d::Node* rowPart(int i, const char* name) { return row(i) ? VxUIBase::_getNodeByName(name, row(i)) : nullptr; }
    std::string rowText(int i, const char* name)
    {
        auto* t = dynamic_cast<e2d::ui::Text*>(rowPart(i, name));
        return t ? t->getString() : "<none>";
    }
    // Reads the window's own sorted list and not the labels, so it proves the order; rowText is
    // needed to prove that the rows were filled in that order.
    std::vector<std::string> rowNames()
    {
        std::vector<std::string> out;
        for (const Member& m : window()->members())
            out.push_back(m.name());
        return out;
    }
    // Aims at the node's middle in world coordinates as they are now, so a button uncovered by a
    // slide is hit where it has moved to. The ASSERT leaves this helper alone on a null node; the
    // calling test goes on.
    void tapOn(e2d::Node* n)
    {
        ASSERT_NE(nullptr, n);
        const e2d::Size size = n->getContentSize();
        tap(n->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2)));
    }
    void pressTab(const char* tab)
    {
        tapOn(node("family", tab));
        run(0.6f);
    }
    // Drags row i to the left by `distance` in one move and lets go.
    void slide(int i, float distance)
    {
        // The start is taken from the row's present position and kept in world coordinates, so the
        // end point stays put while the row moves under the finger. A distance of 0 makes a plain
        // touch.
        const e2d::Vec2 start = row(i)->convertToWorldSpace(e2d::Vec2(300, 40));
        touch(e2d::TouchPhase::Began, start);
        touch(e2d::TouchPhase::Moved, start - e2d::Vec2(distance, 0));
        touch(e2d::TouchPhase::Ended, start - e2d::Vec2(distance, 0));
        run(0.3f);
    }
    // The sum of the visible buttons' widths, which is how far an opened row moves left. It is 0
    // when the row is missing or offers no button.
    float revealWidth(int i)
    {
        float w = 0;
        for (const char* b : {"btn_delete1", "btn_delete2", "btn_delete3", "btn_delete4"})
            if (rowPart(i, b) && rowPart(i, b)->isVisible())
                w += rowPart(i, b)->getContentSize().width;
        return w;
    }
    // Returns the messages of this type the server has received so far, not just the new ones.
    // Callers therefore take back() for the latest and raise the count they wait for.
    template <class M>
    std::vector<M> sent()
    {
        return server.messagesOf<M>(proto::toServerCommand<M>());
    }
    // `n` is a total since the test began: a second request of the same type needs 2 here,
    // otherwise the first one would satisfy the wait at once.
    template <class M>
    bool waitSent(size_t n)
    {
        return pump([&] { return sent<M>().size() >= n; });
    }
    // Answers the latest question in place of the popup's buttons. Entry 1 of the request names
    // the notification to post. A request of eight entries gets a bool and hears of a refusal too;
    // a shorter one gets its own list back on yes and nothing at all on no.
    void answer(bool ok)
    {
        if (shown("show_message"))
            mgr()->hide("show_message");
        run(0.5f);
        ASSERT_FALSE(asked.empty());
        // A copy, because an observer of the answer may ask a further question, and growing
        // `asked` would invalidate a reference into it.
        const std::vector<std::string> request = asked.back();
        if (request.size() == 8) {
            bool flag = ok;
            postNotification(request[1], &flag);
        } else if (ok) {
            std::vector<std::string> copy = request;
            postNotification(request[1], &copy);
        }
    }

    // The requests posted so far, newest last. Entry 0 is the question's text and entry 1 the
    // notification that takes the answer. answer() leaves them in place, so a test that counts
    // questions clears the list first.
    std::vector<std::vector<std::string>> asked;
};

TEST_F(FamilyWindow, ThePanelShowsTheFamilyAndAGuardedExperienceBar)
{
    // The percentage is held between 0 and 100: 50 of 200 is 25, 500 of 200 would be 250 and stops
    // at 100, and -20 of 200 stops at 0. A maximum of 0 or less gives 0, so there is no division
    // by zero.
    const struct {
        int exp, expmax, percent;
    } cases[] = {{50, 200, 25}, {10, 0, 0}, {10, -5, 0}, {500, 200, 100}, {-20, 200, 0}};
    family(10);
    showWindow();
    EXPECT_EQ("Builders", text("family", "text_itemname"));
    EXPECT_EQ("2", text("family", "text_farmilylv"));
    EXPECT_EQ("1", text("family", "text_farmily_dilv"));
    EXPECT_EQ("20", text("family", "text_farmily_maxmem"));
    EXPECT_EQ("40/200", text("family", "text_builderexp"));
    EXPECT_EQ("We build", dynamic_cast<e2d::ui::TextField*>(node("family", "textfi_farmilyintro"))->getString());
    // Checks the calculation by itself and then the bar, which must follow an information message
    // that arrives while the window is open.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.exp) + "/" + std::to_string(c.expmax));
        EXPECT_EQ(c.percent, VxUIFamily::expPercent(c.exp, c.expmax));
        family(10, c.exp, c.expmax);
        auto* bar = dynamic_cast<e2d::ui::LoadingBar*>(node("family", "LoadingBar_3"));
        ASSERT_NE(nullptr, bar);
        EXPECT_FLOAT_EQ(static_cast<float>(c.percent), bar->getPercent());
    }
}

TEST_F(FamilyWindow, TheLocalPlayerComesFirstEvenOfflineThenOnlineRightRankAndLevel)
{
    family(2);
    // Each neighbouring pair is decided by a different key. "me" leads although offline; "admin"
    // wins by right 5 over 2; "rich" by rank 50 over 5; "tall" and "low" tie on right and rank, so
    // level 30 beats 9. "off" has the highest right and rank but is offline, and so ends last.
    members({member(20, "low", 2, true, 5, 9), member(21, "off", 10, false, 99, 9), member(kMe, "me", 2, false, 0, 1),
             member(22, "admin", 5, true, 1, 1), member(23, "rich", 2, true, 50, 1), member(24, "tall", 2, true, 5, 30)});
    showWindow();
    EXPECT_EQ((std::vector<std::string>{"me", "admin", "rich", "tall", "low", "off"}), rowNames());
    // Online members over all members: low, admin, rich and tall are online, while me and off
    // count in the total alone.
    EXPECT_EQ("4/6", text("family", "text_onlinenum"));
    // The rows are filled in that order, the right's name before the player's.
    EXPECT_EQ(getStrData("chat_nameleft") + std::string("Admin") + getStrData("chat_nameright") + "admin",
              rowText(1, "text_name"));
    EXPECT_EQ(getStrData("lv") + std::string("30"), rowText(3, "text_lv"));
    EXPECT_EQ("Contribution 50", rowText(2, "text_familyval"));
    // image_stationline marks an online member and image_station an offline one; row 0 is the
    // local player, offline here.
    EXPECT_TRUE(rowPart(1, "image_stationline")->isVisible());
    EXPECT_FALSE(rowPart(1, "image_station")->isVisible());
    EXPECT_TRUE(rowPart(0, "image_station")->isVisible());
    EXPECT_NE(nullptr, rowPart(0, "image_head")->getChildByName("head"));
}

TEST_F(FamilyWindow, TheLastLoginLinePrefersTheServersTextElseTheTimeSince)
{
    const std::string last = getStrData("family_lastlogin");
    const std::string ago = getStrData("qian");
    // The time since is cut to its largest whole unit: 90000 seconds are one day and an hour and
    // show as 1 day. 31104000 seconds are 360 days and already show as 1 year, so a year counts as
    // 360 days here. An online member's line is empty in spite of its 500 seconds, and the
    // server's text wins over the 59.
    const struct {
        const char* name;
        bool online;
        int leave;
        const char* serverText;
        std::string expected;
    } cases[] = {
        {"online", true, 500, "", ""},
        {"seconds", false, 59, "", last + "59" + getStrData("second") + ago},
        {"hour", false, 3600, "", last + "1" + getStrData("hour") + ago},
        {"days", false, 90000, "", last + "1" + getStrData("tian") + ago},
        {"year", false, 31104000, "", last + "1" + getStrData("year") + ago},
        {"server", false, 59, "yesterday", last + "yesterday"},
    };
    family(2);
    std::vector<Member> list;
    int pid = 100;
    for (const auto& c : cases) {
        Member m = member(pid, c.name, 2, c.online, 1000 - pid);
        m.set_leavetime(c.leave);
        m.set_offlinetimestr(c.serverText);
        list.push_back(m);
        ++pid;
    }
    members(list);
    showWindow();
    // Rows are matched to cases by name, so the check does not depend on where the sorting put the
    // online member. The loop ends at the first row number that does not exist.
    for (int i = 0; row(i); ++i) {
        const std::string name = window()->members()[static_cast<size_t>(i)].name();
        for (const auto& c : cases)
            if (name == c.name) {
                EXPECT_EQ(c.expected, rowText(i, "im_admin")) << name;
            }
    }
    // A member whose right the family does not list keeps the template's texts.
    members({member(kMe, "me", 2, true), member(30, "ghost", 7, true)});
    run(0.6f);
    EXPECT_EQ("", rowText(1, "text_name"));
    EXPECT_EQ("Contribution ", rowText(1, "text_familyval"));
}

TEST_F(FamilyWindow, EachRightSeesItsButtonsTabsAndEditableFields)
{
    // The requests are sent for every right, so a hidden tab or red point comes from the right and
    // not from an empty list. The label reads differently for the chief, whose leaving breaks up
    // the family.
    const struct {
        int right;
        bool levelUp, requestsTab, redPoint, editable;
        std::string leaveLabel;
    } cases[] = {
        {10, true, true, true, true, getStrData("farmily_break")},
        {5, false, true, true, true, "Leave"},
        {2, false, false, false, false, "Leave"},
        {1, false, false, false, false, "Leave"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.right);
        // Closing first means that the messages arrive while the window is shut and each right is
        // judged from a fresh opening, not from what the previous right left on the screen.
        mgr()->hide("family");
        run(0.5f);
        requests({{40, "newcomer"}, {41, "other"}});
        family(c.right);
        showWindow();
        EXPECT_EQ(c.levelUp, visible("family", "btn_lvupfarmily"));
        EXPECT_EQ(c.requestsTab, visible("family", "tab_addfriend"));
        EXPECT_EQ(c.redPoint, visible("family", "redpoint_family"));
        if (c.redPoint) {
            EXPECT_EQ("2", text("family", "text_newfamily"));
        }
        EXPECT_EQ(c.leaveLabel, text("family", "text_exitfarmily"));
        for (const char* name : {"textfi_farmilyintro", "textfi_farmilymsg"})
            EXPECT_EQ(c.editable, dynamic_cast<e2d::ui::Widget*>(node("family", name))->isEnabled()) << name;
    }
}

TEST_F(FamilyWindow, AnEditedFieldSendsItsTextWhenEditingEnds)
{
    family(10);
    showWindow();
    const struct {
        const char* field;
        bool intro;
    } cases[] = {{"textfi_farmilyintro", true}, {"textfi_farmilymsg", false}};
    // Counts the actions expected so far over both fields, since the server's messages are not
    // cleared between the cases.
    size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        auto* field = dynamic_cast<e2d::ui::TextField*>(node("family", c.field));
        ASSERT_NE(nullptr, field);
        field->attachWithIME();
        // The field is emptied after it takes the keyboard, so that insertText leaves exactly the
        // new words. Giving up the keyboard is what ends the editing and sends the text.
        field->setString("");
        field->insertText("New words");
        field->detachWithIME();
        ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_FAMILY_ACTION>(++n));
        const auto action = sent<proto::PROTO_TOSERVER_FAMILY_ACTION>().back();
        // The action carries the edited text alone. The other text must be absent, not just empty,
        // and so must the area's level-up, because all three travel in the same message type.
        EXPECT_EQ(c.intro, action.has_intro());
        EXPECT_EQ(!c.intro, action.has_msg());
        EXPECT_EQ("New words", c.intro ? action.intro() : action.msg());
        EXPECT_FALSE(action.has_update_arealv());
    }
}

TEST_F(FamilyWindow, LevelUpAndLeaveAskFirstThenSend)
{
    family(10);
    showWindow();
    press("family", "lvupfarmily");
    ASSERT_FALSE(asked.empty());
    // 300 is the area's level-up price from the family information, so the question must name the
    // price the server sent.
    EXPECT_NE(std::string::npos, asked.back()[0].find("300"));
    answer(true);
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_FAMILY_ACTION>(1));
    const auto action = sent<proto::PROTO_TOSERVER_FAMILY_ACTION>().back();
    EXPECT_TRUE(action.update_arealv());
    EXPECT_FALSE(action.has_intro());
    EXPECT_FALSE(action.has_msg());

    // Shown again so that the leave starts from an open window, whatever the confirmed level-up
    // did to it.
    mgr()->show("family");
    run(0.6f);
    press("family", "exitfarmily");
    answer(false);
    run(0.2f);
    EXPECT_TRUE(shown("family")) << "a cancelled leave keeps the window";
    press("family", "exitfarmily");
    EXPECT_EQ(getStrData("farmily_leave"), asked.back()[0]);
    answer(true);
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_FAMILY_QUIT>(1));
    run(0.5f);
    EXPECT_FALSE(shown("family"));
}

TEST_F(FamilyWindow, RequestRowsAnswerThePlayerTheyShowAfterTheListChanged)
{
    chiefFamily();
    requests({{40, "newcomer"}, {41, "other"}});
    showWindow();
    pressTab("tab_addfriend");
    EXPECT_EQ(VxUIFamily::RequestsTab, window()->tab());
    EXPECT_EQ("", text("family", "text_onlinenum"));
    ASSERT_NE(nullptr, row(1));
    EXPECT_EQ("other", rowText(1, "text_name"));
    EXPECT_TRUE(rowPart(1, "btn_agree")->isVisible());
    EXPECT_FALSE(rowPart(1, "image_station")->isVisible());
    EXPECT_FALSE(rowPart(1, "image_stationline")->isVisible());
    // Both buttons are fetched before the list changes. Afterwards the cached list holds pid 41
    // alone at index 0: a button that looked its player up by row number would find nothing for
    // row 1 and would refuse 41 instead of 40 for row 0.
    e2d::Node* agree = rowPart(1, "btn_agree");
    e2d::Node* refuse = rowPart(0, "btn_refresh");
    // The cached list changes under the rows (no notification yet): the rows keep their players.
    proto::PROTO_TOCLIENT_FAMILY_REQUEST_LIST shorter;
    auto* q = shorter.add_requestlist();
    q->set_pid(41);
    q->set_name("other");
    clientPacketMgr::getInstance()->addClientSavePacket(proto::toClientCommand<proto::PROTO_TOCLIENT_FAMILY_REQUEST_LIST>(),
                                                        &shorter);
    tapOn(agree);
    tapOn(refuse);
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_FAMILY_RESP>(2));
    const auto answers = sent<proto::PROTO_TOSERVER_FAMILY_RESP>();
    // The answers come in the order of the taps. A result of 0 accepts the request and 1 refuses
    // it.
    EXPECT_EQ(41, answers[0].pid());
    EXPECT_EQ(0, answers[0].result());
    EXPECT_EQ(40, answers[1].pid());
    EXPECT_EQ(1, answers[1].result());
}

TEST_F(FamilyWindow, AHeadOpensAPrivateChatExceptOnTheOwnRow)
{
    chiefFamily();
    requests({{40, "newcomer"}});
    showWindow();
    tapOn(rowPart(0, "image_head"));
    run(0.3f);
    EXPECT_TRUE(shown("family")) << "no chat with oneself";
    EXPECT_FALSE(wasPosted("game.ui.show", "friends"));

    tapOn(rowPart(1, "image_head"));
    run(0.5f);
    EXPECT_TRUE(wasPosted("game.ui.show", "friends"));
    EXPECT_TRUE(std::any_of(posted.begin(), posted.end(), [](const auto& p) { return p.first == "game.ui.friend.chat"; }));
    EXPECT_FALSE(shown("family"));
    // The chat just opened stands at the front of the last chats, with the name and pid of the
    // tapped row. An empty list must stop the test here, because front() of it is undefined.
    ASSERT_FALSE(VxChatMgr::getInstance()->getLastChatList().empty());
    EXPECT_EQ("ada", VxChatMgr::getInstance()->getLastChatList().front().playername);
    EXPECT_EQ(11, VxChatMgr::getInstance()->getLastChatList().front().friendpid);

    // A requester's head too, with the request's own player.
    mgr()->hide("friends");
    // The tap closed the family window, so it is opened again. On the requests tab row 0 is the
    // requester, pid 40, although row 0 of the members is the local player, whose head does
    // nothing.
    showWindow();
    pressTab("tab_addfriend");
    tapOn(rowPart(0, "image_head"));
    run(0.5f);
    EXPECT_EQ("newcomer", VxChatMgr::getInstance()->getLastChatList().front().playername);
    EXPECT_EQ(40, VxChatMgr::getInstance()->getLastChatList().front().friendpid);
}

TEST_F(FamilyWindow, TheNewsShowTheNewestFiftyNewestOnTopAndAnAddedOneAboveThem)
{
    family(2);
    proto::PROTO_TOCLIENT_FAMILY_NEWS_LIST list;
    for (int i = 1; i <= 60; ++i)
        list.add_newslist()->set_msg("news " + std::to_string(i));
    save(list, "TOCLIENT_FAMILY_NEWS_LIST");
    showWindow();
    auto* news = dynamic_cast<e2d::ui::ListView*>(node("family", "listview_news"));
    ASSERT_NE(nullptr, news);
    auto lineText = [&](int i) {
        auto* t = dynamic_cast<e2d::ui::Text*>(news->getItem(i));
        return t ? t->getString() : "<none>";
    };
    ASSERT_EQ(50u, news->getItems().size());
    EXPECT_EQ("news 60", lineText(0));
    EXPECT_EQ("news 11", lineText(49));

    // The world client's handler appends the entry to the kept list and keeps the message.
    proto::PROTO_TOCLIENT_FAMILY_NEWS_ADD added;
    added.mutable_news()->set_msg("news 61");
    // Sent over the connection and not through save, so that the world client's own handler runs.
    // The count then becomes 51: the limit of fifty applies when the list is filled, not to an
    // entry added later.
    ASSERT_TRUE(server.send(proto::toClientCommand<proto::PROTO_TOCLIENT_FAMILY_NEWS_ADD>(), added));
    ASSERT_TRUE(pump([&] { return news->getItems().size() == 51; }));
    EXPECT_EQ("news 61", lineText(0));
    // Every line lies inside the list's content, each below the one before it.
    const float top = news->getInnerContainer()->getContentSize().height;
    float above = top;
    for (int i = 0; i < 51; ++i) {
        Widget* item = news->getItem(i);
        // getPositionY gives the anchor's height, so the edges depend on the anchor. With y 100,
        // height 20 and anchor 0.5 the top is 110 and the bottom 90, and the next line's top may
        // reach 90.5 at most; the half point absorbs rounding.
        const float itemTop = item->getPositionY() + item->getContentSize().height * (1 - item->getAnchorPoint().y);
        EXPECT_LE(itemTop, above + 0.5f) << i;
        EXPECT_GT(item->getContentSize().height, 0) << i;
        above = item->getPositionY() - item->getContentSize().height * item->getAnchorPoint().y;
    }
}

TEST_F(FamilyWindow, InformationWithoutAFamilyClosesTheWindow)
{
    chiefFamily();
    showWindow();
    ASSERT_TRUE(shown("family"));
    // The same message type that fills the window, now without its family part, as after a removal
    // from the family. The window must close by itself, with no button pressed.
    family(2, 0, 0, false);
    run(0.5f);
    EXPECT_FALSE(shown("family"));
}

// ----- member operations -----

TEST_F(FamilyWindow, EachRightIsOfferedItsOperations)
{
    // The four flags stand for btn_delete1 to btn_delete4. A chief gets all four on others; an
    // admin gets the last two, and these on rights below 5 alone, not on fellow admins or the
    // chief. asLaidOut is expected just for the chief's own row.
    const struct {
        int myright, memberRight;
        bool self;
        bool shown[4];
        bool asLaidOut;
    } cases[] = {
        {10, 10, true, {false, false, false, false}, true},
        {10, 5, false, {true, true, true, true}, false},
        {10, 1, false, {true, true, true, true}, false},
        {5, 2, false, {false, false, true, true}, false},
        {5, 1, false, {false, false, true, true}, false},
        {5, 5, false, {false, false, false, false}, false},
        {5, 10, false, {false, false, false, false}, false},
        {5, 5, true, {false, false, false, false}, false},
        {2, 1, false, {false, false, false, false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.myright) + " on " + std::to_string(c.memberRight));
        const VxUIFamily::Offers offers = VxUIFamily::offersFor(c.myright, c.memberRight, c.self);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.shown[i], offers.shown[i]) << i;
        EXPECT_EQ(c.asLaidOut, offers.asLaidOut);
    }
}

TEST_F(FamilyWindow, TheChiefsRowsOpenOnFourButtonsAndItsOwnStaysShut)
{
    chiefFamily();
    showWindow();
    ASSERT_EQ((std::vector<std::string>{"me", "ada", "bo", "cy"}), rowNames());
    slide(0, 300);
    EXPECT_FLOAT_EQ(0, row(0)->getPositionX()) << "the chief's own row has nothing to uncover";

    // Measured on row 1 but used for rows 2 and 3 as well, which holds because a chief is offered
    // the same four buttons on each of them.
    const float w = revealWidth(1);
    ASSERT_GT(w, 0);
    EXPECT_EQ(getStrData("farmily_removeadmin"), rowText(1, "text_delval"));
    EXPECT_EQ(getStrData("farmily_setadmin"), rowText(2, "text_delval"));
    // The name text_delval occurs under more than one button. rowText finds the first button's
    // label, so the fourth's must be searched for below btn_delete4. bo has right 2 and can have
    // building closed; cy has right 1 and can have it opened again.
    auto label4 = [&](int i) {
        return dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_delval", rowPart(i, "btn_delete4")))->getString();
    };
    EXPECT_EQ(getStrData("farmily_closebuild"), label4(2));
    EXPECT_EQ(getStrData("farmily_openbuild"), label4(3));

    // A little past half stays open; a little short of it snaps back; a short touch leaves it.
    const struct {
        // With a width of 400, a slide of 205 opens the row to -400 and one of 195 returns it to
        // 0. A slide of 460 goes past the buttons and still ends at -400.
        float distance, expected;
    } cases[] = {{w / 2 + 5, -w}, {w / 2 - 5, 0}, {12, 0}, {w + 60, -w}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        slide(2, c.distance);
        EXPECT_FLOAT_EQ(c.expected, row(2)->getPositionX());
        // This also shuts row 2 for the next case, which would otherwise have its slide used up by
        // closing the open row.
        if (c.expected != 0) {
            // Touching another row shuts the open one and does nothing else.
            slide(3, w);
            EXPECT_FLOAT_EQ(0, row(2)->getPositionX());
            EXPECT_FLOAT_EQ(0, row(3)->getPositionX());
        }
    }
}

TEST_F(FamilyWindow, AnAdminUncoversTwoButtonsOnMembersAndNoneOnAdmins)
{
    family(5);
    members({member(kMe, "me", 5, true, 50), member(10, "boss", 10, true, 60), member(11, "ada", 5, true, 40),
             member(12, "bo", 2, true, 30), member(13, "cy", 1, true, 20)});
    showWindow();
    ASSERT_EQ((std::vector<std::string>{"me", "boss", "ada", "bo", "cy"}), rowNames());
    for (int i : {0, 1, 2}) {
        EXPECT_EQ(0, revealWidth(i)) << i;
        slide(i, 300);
        EXPECT_FLOAT_EQ(0, row(i)->getPositionX()) << i;
    }
    for (int i : {3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(rowPart(i, "btn_delete1")->isVisible());
        EXPECT_FALSE(rowPart(i, "btn_delete2")->isVisible());
        EXPECT_TRUE(rowPart(i, "btn_delete3")->isVisible());
        const float w = revealWidth(i);
        // The panel moved left by the two hidden buttons: the third starts at the row's end.
        const float thirdX = rowPart(i, "panel_btn")->getPositionX() + rowPart(i, "btn_delete3")->getPositionX();
        EXPECT_FLOAT_EQ(row(i)->getContentSize().width, thirdX);
        slide(i, w);
        EXPECT_FLOAT_EQ(-w, row(i)->getPositionX());
        // Needed for the next row as well: while a row is open, the first touch elsewhere does no
        // more than shut it.
        slide(i, 0);
        EXPECT_FLOAT_EQ(0, row(i)->getPositionX()) << "a touch with a row open only shuts it";
    }
}

TEST_F(FamilyWindow, ConfirmedOperationsSendTheRowsMemberAndNewRight)
{
    chiefFamily();
    showWindow();
    // Button 1 switches between admin (5) and member (2), button 2 hands over the chief's right
    // (10), button 3 removes the member and sends no right, and button 4 switches between 2 and 1
    // to open or close building. The test sends no new member list in between, so bo keeps right 2
    // in all his cases and the questions stay the same.
    const struct {
        int row;
        const char* button;
        int pid;
        int newRight; // 0: none
        bool kick;
        std::string question;
    } cases[] = {
        {1, "btn_delete1", 11, 2, false, "Take the admin right from ada?"},
        {2, "btn_delete1", 12, 5, false, "Make bo an admin?"},
        {2, "btn_delete2", 12, 10, false, getStrData("farmily_transferchief") + std::string("bo?")},
        {2, "btn_delete3", 12, 0, true, "Remove bo from the family?"},
        {2, "btn_delete4", 12, 1, false, getStrData("farmily_closebuild") + std::string("?")},
        {3, "btn_delete4", 13, 2, false, "Let cy build again?"},
    };
    size_t n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " on " + std::to_string(c.pid));
        slide(c.row, revealWidth(c.row));
        ASSERT_FLOAT_EQ(-revealWidth(c.row), row(c.row)->getPositionX());
        // Emptied so that the count after the tap proves that the button asked exactly one
        // question.
        asked.clear();
        tapOn(rowPart(c.row, c.button));
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ(c.question, asked.back()[0]);
        answer(true);
        ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_FAMILY_MEMBER_OP>(++n));
        const auto op = sent<proto::PROTO_TOSERVER_FAMILY_MEMBER_OP>().back();
        EXPECT_EQ(c.pid, op.pid());
        EXPECT_EQ(c.newRight != 0, op.has_newright());
        if (c.newRight) {
            EXPECT_EQ(c.newRight, op.newright());
        }
        // The flag counts as unset both when it is absent and when it is false, so a change of
        // right may carry either.
        EXPECT_EQ(c.kick, op.has_kick() && op.kick());
        run(0.3f);
        EXPECT_FLOAT_EQ(0, row(c.row)->getPositionX()) << "the row shuts after the request";
    }
}

TEST_F(FamilyWindow, AButtonDraggedFarToTheRightShutsItsRow)
{
    chiefFamily();
    showWindow();
    const float w = revealWidth(2);
    slide(2, w);
    ASSERT_FLOAT_EQ(-w, row(2)->getPositionX());
    e2d::Node* button = rowPart(2, "btn_delete3");
    const e2d::Vec2 start = button->convertToWorldSpace(e2d::Vec2(10, 40));
    touch(e2d::TouchPhase::Began, start);
    // The distance counts from where the touch began: 60 leaves the row open and 85 shuts it, so
    // the limit lies between the two. The touch is then cancelled instead of ended, and the button
    // under it must not ask its question.
    touch(e2d::TouchPhase::Moved, start + e2d::Vec2(60, 0));
    run(0.3f);
    EXPECT_FLOAT_EQ(-w, row(2)->getPositionX()) << "60 points are not enough";
    touch(e2d::TouchPhase::Moved, start + e2d::Vec2(85, 0));
    touch(e2d::TouchPhase::Cancelled, start + e2d::Vec2(85, 0));
    run(0.3f);
    EXPECT_FLOAT_EQ(0, row(2)->getPositionX());
    EXPECT_TRUE(asked.empty());
}

} // namespace
