// The friends window on its layout, its world client joined to the scripted server: the tabs'
// order and rows, the swipe of a recent row, visits by id or by name, the private conversation
// (time rows, the row cap, unread marks, sent lines drawn when they come back), the team tab's
// buttons and switches, and the confirmation requests with their badge.
#include "SocialFixture.h"

#include "social/VxUIFriend.h"
#include "social/store/VxChatMgr.h"

#include "ProtoCommands.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "porting.h"
#include "ui/Button.h"
#include "ui/ScrollView.h"

#include "packet_toserver.pb.h"

#include <algorithm>
#include <map>

using namespace socialtest;
using Player = proto::PROTO_FRIEND_PLAYER_INFO;

namespace {

// Fills the friends window with packets built here and checks it through its getters, its drawn
// nodes and the messages the server received. Friend lists, teams and requests are delivered
// through save, while private lines travel over the scripted connection one by one. A question to
// the player arrives as a game.ui.showmessage.process post; the fixture records it in asked, and
// answer posts the reply under the name found inside. The helpers that show the window, change the
// tab or close the box run frames afterwards, so the next touch meets a settled screen.
Player player(const std::string& name, int station, int id, int lv = 0, const std::string& head = "")
{
    Player p;
    p.set_name(name);
    p.set_station(station);
    p.set_friendid(id);
    if (lv)
        p.set_lv(lv);
    if (!head.empty())
        p.set_headiconurl(head);
    return p;
}

// The tests count on the local player being "ann" with pid 1: private lines are addressed to that
// name, and the team cases take that member for the player.
class FriendsWindow : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        // The paths come before load, which opens the chat store under them.
        porting::setPaths(user.path(), user.path());
        VxChatMgr::destroyInstance();
        VxChatMgr::getInstance()->load();
        ASSERT_TRUE(connectScripted());
        // Seconds to microseconds; kNow is 64 bits wide, so the product does not overflow.
        wallClock->set(kNow * 1000000);
        // Stores a copy of the posted list, so asked does not depend on the sender keeping its
        // own. The address of asked is the key for removing the observer.
        addObserver("game.ui.showmessage.process",
                    [this](void* list) { asked.push_back(*static_cast<std::vector<std::string>*>(list)); }, &asked);
        // Loading is separate from showing, so a test can deliver its lists before the window is
        // first shown.
        postNotification("game.ui.load", "friends");
    }
    void TearDown() override
    {
        // The observer writes into a member of this fixture, so it has to be gone before the
        // fixture is.
        removeObserver(&asked);
        VxChatMgr::destroyInstance();
        SocialFixture::TearDown();
    }

    VxUIFriend* window() { return screen<VxUIFriend>("friends"); }
    // The command number follows from the message type, so the two cannot disagree; note is the
    // name the packet is announced under.
    template <class M>
    void save(const M& message, const std::string& note)
    {
        deliver(proto::toClientCommand<M>(), message, note);
    }
    // The two lists are independent: a player given only in fans follows ann without being
    // followed back.
    void follows(const std::vector<Player>& followed, const std::vector<Player>& fans = {})
    {
        proto::PROTO_TOCLIENT_FRIEND friends;
        for (const Player& p : followed)
            *friends.add_attentionlist() = p;
        for (const Player& p : fans)
            *friends.add_be_attentionlist() = p;
        save(friends, "TOCLIENT_FRIEND");
    }
    // The order matters, because the first member is the leader. With ann in front the player
    // leads; with tom in front the player is an ordinary member.
    void team(const std::vector<proto::PROTO_TEAM_INFO>& members)
    {
        proto::PROTO_TOCLIENT_TEAM_INFO info;
        for (const auto& m : members)
            *info.add_teamlist() = m;
        save(info, "TOCLIENT_TEAM_INFO");
    }
    static proto::PROTO_TEAM_INFO member(const std::string& name, int pid, bool home = false)
    {
        proto::PROTO_TEAM_INFO m;
        m.set_name(name);
        m.set_pid(pid);
        m.set_isonline(true);
        m.set_homeopen(home);
        return m;
    }
    void showWindow()
    {
        mgr()->show("friends");
        run(0.6f);
    }
    // A finger down and up on the middle of a node.
    void tapOn(e2d::Node* n)
    {
        ASSERT_NE(nullptr, n);
        const e2d::Size size = n->getContentSize();
        tap(n->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2)));
    }
    void pressTab(const char* tab)
    {
        tapOn(node("friends", tab));
        run(0.6f);
    }
    // Rows are numbered from 0 in the order of the list, and the result is null past the last one,
    // which is what ends the loop in rowNames. Looking the row up on each call avoids holding a
    // pointer across a rebuild of the list.
    e2d::Node* row(int i) { return node("friends", "panel_member_copy" + std::to_string(i)); }
    std::string rowText(int i, const char* widget)
    {
        auto* t = row(i) ? dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(widget, row(i))) : nullptr;
        return t ? t->getString() : "<none>";
    }
    // Looks at the node's own flag, not at the window's: a mark counts as shown while the window
    // is hidden, which the unread test relies on. A missing row gives false as well.
    bool rowShows(int i, const char* widget)
    {
        e2d::Node* n = row(i) ? VxUIBase::_getNodeByName(widget, row(i)) : nullptr;
        return n && n->isVisible();
    }
    std::vector<std::string> rowNames()
    {
        std::vector<std::string> out;
        for (int i = 0; row(i); ++i)
            out.push_back(rowText(i, "text_name"));
        return out;
    }
    // The messages of one class the client sent so far.
    template <class M>
    std::vector<M> sent()
    {
        return server.messagesOf<M>(proto::toServerCommand<M>());
    }
    // n counts from the start of the test, not from this call: after one message has gone out,
    // waiting for the next one means asking for 2.
    template <class M>
    bool waitSent(size_t n)
    {
        return pump([&] { return sent<M>().size() >= n; });
    }
    // The message box asking (it covers the window) goes away.
    void closeBox()
    {
        if (shown("show_message"))
            mgr()->hide("show_message");
        run(0.5f);
    }
    // Answers the last confirmation asked, as the message box would, and closes the box.
    void answer(bool ok)
    {
        closeBox();
        ASSERT_FALSE(asked.empty());
        // A copy, because the post below may lead to another question, and appending to asked can
        // move its elements.
        const std::vector<std::string> request = asked.back();
        if (request.size() == 8) {
            bool flag = ok;
            postNotification(request[1], &flag);
        } else if (ok) {
            std::vector<std::string> copy = request;
            postNotification(request[1], &copy);
        }
    }
    // Private lines from the server, each announced before the next goes.
    void privateLines(const std::string& from, const std::string& to, const std::vector<int>& times,
                      const std::string& text = "hi")
    {
        // One observer per line: seen starts at 0 again, and the next line waits until this one
        // was announced.
        for (int t : times) {
            int seen = 0;
            addObserver("TOCLIENT_CHAT_MESSAGE", [&seen](void*) { ++seen; }, &seen);
            proto::PROTO_TOCLIENT_CHAT_MESSAGE m;
            m.set_channel(proto::CHAT_CHANNEL_PRIV);
            m.set_msg(text);
            m.set_fromplayer(from);
            m.set_toplayer(to);
            // The id is 42 whoever the sender is. That is bob's id in the tests, so when a line
            // from cat marks cat's row, the row was found by name.
            m.set_frompid(42);
            m.set_time(t);
            ASSERT_TRUE(server.send(proto::toClientCommand<proto::PROTO_TOCLIENT_CHAT_MESSAGE>(), m));
            ASSERT_TRUE(pump([&] { return seen > 0; }));
            removeObserver(&seen);
        }
    }
    std::vector<e2d::Node*> conversation() { return children("friends", "panel_textlist"); }
    int timeRows()
    {
        int n = 0;
        for (e2d::Node* c : conversation())
            n += c->getName() == "panel_time_clone";
        return n;
    }

    static constexpr int64_t kNow = 1700000000;
    std::vector<std::vector<std::string>> asked;
};

TEST_F(FriendsWindow, TheFollowedTabSortsByStationThenNameAndMarksNothingAsFollowed)
{
    follows({player("mia", 1, 1), player("kit", 0, 2), player("zed", 2, 3), player("al", 1, 4), player("kit", 2, 5),
             player("Bo", 0, 6)});
    showWindow();
    pressTab("tab_friend");
    EXPECT_EQ(VxUIFriend::Friend, window()->tab());
    // Higher stations come first: kit and zed with 2, al and mia with 1, Bo and kit with 0. Within
    // a station the name decides.
    EXPECT_EQ((std::vector<std::string>{"kit", "zed", "al", "mia", "Bo", "kit"}), rowNames());
    EXPECT_EQ(5, window()->players()[0].friendid()) << "the kit of station 2 first";
    for (int i = 0; row(i); ++i)
        EXPECT_FALSE(rowShows(i, "im_guanzhu")) << i;
    // Online and offline marks follow the station; 2 leaves the template's marks.
    EXPECT_TRUE(rowShows(2, "image_stationline"));
    EXPECT_FALSE(rowShows(2, "image_station"));
    EXPECT_FALSE(rowShows(4, "image_stationline"));
    EXPECT_TRUE(rowShows(4, "image_station"));
}

TEST_F(FriendsWindow, RecentPartnersTakeTheFollowedEntryOrWhatTheStoreKeeps)
{
    follows({player("mia", 1, 11, 7, "3")}, {player("rue", 1, 12)});
    VxChatMgr::getInstance()->addLatestChat("rue", 0, 0);
    // Stored with head 2 but followed with head 3 and level 7; the cases below expect the followed
    // values to win. As the partner added last, mia also stands above rue.
    VxChatMgr::getInstance()->addLatestChat("mia", 2, 11);
    showWindow();
    ASSERT_EQ((std::vector<std::string>{"mia", "rue"}), rowNames());
    const struct {
        int row;
        std::string level;
        bool online;
        std::string head;
        bool followedMark;
    } cases[] = {
        {0, std::string(getStrData("lv")) + "7", true, "3", true},
        {1, "", false, "0", false}, // not followed: no level, offline, the stored head id even when 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.level, rowText(c.row, "text_lv"));
        EXPECT_EQ(c.online, rowShows(c.row, "image_stationline"));
        EXPECT_EQ(!c.online, rowShows(c.row, "image_station"));
        EXPECT_EQ(c.head, window()->players()[static_cast<size_t>(c.row)].headiconurl());
        EXPECT_EQ(c.followedMark, rowShows(c.row, "im_guanzhu"));
        e2d::Node* holder = VxUIBase::_getNodeByName("image_head", row(c.row));
        ASSERT_NE(nullptr, holder);
        EXPECT_NE(nullptr, holder->getChildByName("head")) << "the head picture is drawn";
    }
}

TEST_F(FriendsWindow, APrivateChatOpenedElsewhereSelectsTheNewPartnerOnTheRecentTab)
{
    follows({player("mia", 1, 11)});
    VxChatMgr::getInstance()->addLatestChat("mia", 1, 11);
    // As another screen opens a chat: the partner made recent, the window shown, then the post.
    VxChatMgr::getInstance()->addLatestChat("rue", 2, 12);
    mgr()->show("friends");
    postNotification("game.ui.friend.chat", nullptr);
    run(0.6f);
    // rue was made recent last and so heads the list; the post selects that first entry.
    EXPECT_EQ("rue", window()->selected().name());
    EXPECT_EQ("rue", window()->partner());
    EXPECT_TRUE(visible("friends", "panel_msg_bg"));
    ASSERT_NE(nullptr, row(0));
    // The highlight is a copy hung into the selected row, so its presence there tells which row is
    // selected.
    EXPECT_NE(nullptr, row(0)->getChildByName("image_highlight_copy"));
    // On another tab the post does nothing.
    pressTab("tab_friend");
    postNotification("game.ui.friend.chat", nullptr);
    EXPECT_EQ(VxUIFriend::Friend, window()->tab());
    EXPECT_EQ(nullptr, row(0)->getChildByName("image_highlight_copy"));
}

TEST_F(FriendsWindow, ARecentRowSwipedOpenDeletesAndATouchWithARowOpenOnlyClosesIt)
{
    follows({});
    // Each new partner goes to the front, so the list shows them in reverse: al, bea, cy.
    for (const char* name : {"cy", "bea", "al"})
        VxChatMgr::getInstance()->addLatestChat(name, 1, 0);
    showWindow();
    ASSERT_EQ((std::vector<std::string>{"al", "bea", "cy"}), rowNames());
    auto* remove = dynamic_cast<e2d::ui::Widget*>(VxUIBase::_getNodeByName("btn_delete4", row(0)));
    ASSERT_NE(nullptr, remove);
    const float w = remove->getContentSize().width;
    // Taken while the row is shut. The second swipe can use the same point, because the row has
    // closed again by then.
    const e2d::Vec2 start = row(0)->convertToWorldSpace(e2d::Vec2(300, 40));
    touch(e2d::TouchPhase::Began, start);
    touch(e2d::TouchPhase::Moved, start - e2d::Vec2(8, 0));
    // The finger stops at 60 percent of the button's width, yet the row slides on until the whole
    // button is uncovered.
    touch(e2d::TouchPhase::Moved, start - e2d::Vec2(w * 0.6f, 0));
    touch(e2d::TouchPhase::Ended, start - e2d::Vec2(w * 0.6f, 0));
    run(0.3f);
    EXPECT_FLOAT_EQ(-w, row(0)->getPositionX());
    EXPECT_TRUE(window()->selected().name().empty()) << "a swipe selects nobody";

    // A tap on another row only shuts the open one.
    tapOn(row(2));
    run(0.3f);
    EXPECT_FLOAT_EQ(0, row(0)->getPositionX());
    EXPECT_TRUE(window()->selected().name().empty());
    // With no row open any more, the same tap now selects.
    tapOn(row(2));
    EXPECT_EQ("cy", window()->selected().name());
    EXPECT_TRUE(visible("friends", "image_highlight_copy"));

    // Opened again, its delete button takes the partner off the recent list only.
    touch(e2d::TouchPhase::Began, start);
    touch(e2d::TouchPhase::Moved, start - e2d::Vec2(w, 0));
    touch(e2d::TouchPhase::Ended, start - e2d::Vec2(w, 0));
    run(0.3f);
    tapOn(VxUIBase::_getNodeByName("btn_delete4", row(0)));
    run(0.6f);
    EXPECT_EQ((std::vector<std::string>{"bea", "cy"}), rowNames());
}

TEST_F(FriendsWindow, AVisitGoesToTheIdFoundForTheNameOrSaysThePlayerIsNotFollowed)
{
    follows({player("mia", 1, 11)}, {player("fan", 1, 12)});
    team({member("ann", 1), member("tom", 13)});
    // The last one added comes first, so the recent tab shows zoe, fan, tom as rows 0, 1, 2. All
    // three are stored with id 0, which forces the visit to look the id up by name.
    VxChatMgr::getInstance()->addLatestChat("tom", 1, 0);
    VxChatMgr::getInstance()->addLatestChat("fan", 1, 0);
    VxChatMgr::getInstance()->addLatestChat("zoe", 1, 0);
    // The fan appears twice on purpose: picked on the fans tab the visit is refused, picked as a
    // recent partner the name leads to id 12. tom is found through the team as 13, and zoe is in
    // no list.
    const struct {
        const char* name;
        const char* tab;
        int row;
        int target; // 0: "friend_no_flow"
    } cases[] = {
        {"followed, from the followed tab", "tab_friend", 0, 11},
        {"a fan not followed", "tab_fenshi", 0, 0},
        {"a recent partner without an id who is a fan", "tab_newchat", 1, 12},
        {"a recent partner without an id in the team", "tab_newchat", 2, 13},
        {"a recent partner without an id found nowhere", "tab_newchat", 0, 0},
    };
    showWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so a message or question from the one before cannot satisfy this
        // one.
        posted.clear();
        asked.clear();
        pressTab(c.tab);
        tapOn(row(c.row));
        press("friends", "visit");
        if (c.target == 0) {
            EXPECT_TRUE(wasPosted("game.ui.textmessage", getStrData("friend_no_flow")));
            EXPECT_TRUE(asked.empty());
            continue;
        }
        EXPECT_EQ(c.target, window()->visitId());
        ASSERT_EQ(1u, asked.size());
        // The question names the selected player, so the text is built here with the same format
        // string.
        EXPECT_EQ(formatPrintf(getStrData("game_ranklist_visit"), {window()->selected().name()}), asked[0][0]);
        closeBox();
    }
    // The confirmed visit: the window gives way to the world and the request goes out.
    pressTab("tab_friend");
    tapOn(row(0));
    press("friends", "visit");
    answer(true);
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(1));
    const auto go = sent<proto::PROTO_TOSERVER_GOTOFRIENDHOME>().back();
    EXPECT_EQ(11, go.friendid());
    EXPECT_TRUE(go.has_ready() && go.ready());
    EXPECT_FALSE(shown("friends"));
    EXPECT_TRUE(wasPosted("game.ui.show", "main"));
}

TEST_F(FriendsWindow, FollowUnfollowAndBlacklistAskFirstAndSendWhatTheAnswerSays)
{
    follows({player("mia", 1, 11)}, {player("fan", 1, 12)});
    // Blacklisted from the start, so the button offers removal, and following has to lift the
    // entry as well.
    VxChatMgr::getInstance()->addTheBlack("fan");
    showWindow();
    pressTab("tab_fenshi");
    tapOn(row(0));
    EXPECT_EQ(getStrData("friend_delbtnblack"), text("friends", "text_hmd"));
    press("friends", "guanzhu");
    EXPECT_EQ(getStrData("friend_add"), asked.back()[0]);
    // No comes first: the single ADDFRIEND counted below shows that this answer sent nothing.
    answer(false);
    press("friends", "guanzhu");
    answer(true);
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_ADDFRIEND>(1));
    EXPECT_EQ(1u, sent<proto::PROTO_TOSERVER_ADDFRIEND>().size());
    EXPECT_EQ("fan", sent<proto::PROTO_TOSERVER_ADDFRIEND>()[0].name());
    EXPECT_FALSE(VxChatMgr::getInstance()->isBlackPlayer("fan"));

    pressTab("tab_friend");
    tapOn(row(0));
    // For a followed player the unfollow button takes the place of the follow button.
    EXPECT_TRUE(visible("friends", "btn_qxguanzhu"));
    EXPECT_FALSE(visible("friends", "btn_guanzhu"));
    press("friends", "qxguanzhu");
    EXPECT_EQ(getStrData("friend_delefriend"), asked.back()[0]);
    answer(true);
    // Blacklisting a followed player unfollows it too; taking it off asks nothing.
    press("friends", "addhei");
    EXPECT_EQ(getStrData("friend_addbreak"), asked.back()[0]);
    answer(true);
    // One message from unfollowing, one from blacklisting. No new follow list is delivered after
    // the first answer, so mia still counts as followed and the second message goes out as well.
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_DELFRIEND>(2));
    for (const auto& del : sent<proto::PROTO_TOSERVER_DELFRIEND>())
        EXPECT_EQ(11, del.id());
    EXPECT_TRUE(VxChatMgr::getInstance()->isBlackPlayer("mia"));
    EXPECT_EQ(getStrData("friend_delbtnblack"), text("friends", "text_hmd"));
    // Remembers the number of questions, to show that taking a player off the blacklist adds none.
    const size_t asks = asked.size();
    press("friends", "addhei");
    EXPECT_EQ(asks, asked.size());
    EXPECT_FALSE(VxChatMgr::getInstance()->isBlackPlayer("mia"));
}

TEST_F(FriendsWindow, TheConversationPutsTimeRowsAfterTwoMinutesAndKeepsSeventyFourRows)
{
    follows({player("bob", 1, 42)});
    VxChatMgr::getInstance()->addLatestChat("bob", 1, 42);
    showWindow();
    tapOn(row(0));
    // Lines are drawn for the open partner, so the tap must have made bob that partner first.
    ASSERT_EQ("bob", window()->partner());
    const int t0 = static_cast<int>(kNow);
    privateLines("bob", "ann", {t0});
    EXPECT_EQ(1, timeRows()) << "the first line";
    privateLines("bob", "ann", {t0 + 120});
    EXPECT_EQ(1, timeRows()) << "120 s later";
    privateLines("bob", "ann", {t0 + 241});
    EXPECT_EQ(2, timeRows()) << "121 s later";
    // Three lines and two time rows.
    EXPECT_EQ(5u, conversation().size());
    run(0.6f);
    ASSERT_NE(nullptr, row(0));
    EXPECT_FALSE(rowShows(0, "redpoint_chat")) << "read as it came";

    // Rows stack upwards; at 75 the oldest goes and the rest move down by its step.
    std::vector<int> times(71, t0 + 241);
    privateLines("bob", "ann", times);
    std::vector<e2d::Node*> rows = conversation();
    ASSERT_EQ(74u, rows.size());
    int oldest = INT32_MAX, newest = -1;
    float lowest = 1e9f;
    for (e2d::Node* r : rows) {
        oldest = std::min(oldest, r->getTag());
        newest = std::max(newest, r->getTag());
        lowest = std::min(lowest, r->getPositionY());
    }
    EXPECT_EQ(2, oldest) << "the first time row and the first line went";
    EXPECT_EQ(75, newest);
    float top = 0;
    for (e2d::Node* r : rows)
        top = std::max(top, r->getPositionY());
    // The remaining rows moved down by what was removed, so the topmost row still sits at the
    // height the window keeps for the whole conversation.
    EXPECT_FLOAT_EQ(window()->conversationHeight(), top);
}

TEST_F(FriendsWindow, AHiddenWindowOrAnotherPartnerRaisesTheUnreadMark)
{
    follows({player("bob", 1, 42), player("cat", 1, 43)});
    showWindow();
    pressTab("tab_friend");
    // Both have station 1, so the names decide: bob is row 0 and cat row 1.
    tapOn(row(0));
    ASSERT_EQ("bob", window()->selected().name());
    privateLines("cat", "ann", {static_cast<int>(kNow)});
    EXPECT_TRUE(rowShows(1, "redpoint_chat")) << "another partner";
    EXPECT_EQ("1", rowText(1, "text_newchat"));
    EXPECT_FALSE(rowShows(0, "redpoint_chat"));

    mgr()->hide("friends");
    run(0.5f);
    // bob is still the selected partner, but lines count as read only while the window is shown,
    // so both are added to his mark.
    privateLines("bob", "ann", {static_cast<int>(kNow), static_cast<int>(kNow)});
    EXPECT_TRUE(rowShows(0, "redpoint_chat")) << "the window hidden";
    EXPECT_EQ("2", rowText(0, "text_newchat"));
}

TEST_F(FriendsWindow, ASentLineIsDrawnWhenItComesBackAndARefusedOneStaysInTheField)
{
    follows({player("bob", 1, 42)});
    VxChatMgr::getInstance()->addLatestChat("bob", 1, 42);
    // The player's own icon comes from this packet; it is 0 here to cover the default head on sent
    // lines.
    proto::PROTO_TOCLIENT_PLAYERINFO me;
    me.mutable_playerinfo()->set_icon("0");
    save(me, "TOCLIENT_PLAYERINFO");
    showWindow();
    tapOn(row(0));
    // The host stands for the text check: a refused text is not sent and stays in the field for
    // the player to change.
    parts->host.refusedTexts.insert("rude words");
    const struct {
        const char* text;
        bool goes;
    } cases[] = {{"rude words", false}, {"see you at noon", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        window()->setValue("textfield_shiliao", std::string(c.text));
        press("friends", "send");
        EXPECT_EQ(c.goes ? "" : c.text, window()->getValueString("textfield_shiliao"));
    }
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_CHAT_MESSAGE>(1));
    // The refused text was tried first, so exactly one message here means that it never left.
    const auto out = sent<proto::PROTO_TOSERVER_CHAT_MESSAGE>();
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ("bob", out[0].toplayer());
    EXPECT_EQ(proto::CHAT_CHANNEL_PRIV, out[0].channel());
    EXPECT_TRUE(conversation().empty()) << "nothing before the echo";
    // The echo is an ordinary private line whose sender is the player, and that is what puts it on
    // the player's side.
    privateLines("ann", "bob", {static_cast<int>(kNow)}, "see you at noon");
    int mine = 0;
    for (e2d::Node* r : conversation())
        if (r->getName() == "image_myheadcopy") {
            ++mine;
            EXPECT_NE(nullptr, r->getChildByName("chat_head")) << "head 0 is drawn as the default head";
        }
    EXPECT_EQ(1, mine);
}

TEST_F(FriendsWindow, TheTeamTabOffersWhatThePlayersPlaceAllows)
{
    team({member("ann", 1, true), member("tom", 13)});
    showWindow();
    pressTab("tab_team");
    // Position 1 is the leader's place.
    EXPECT_EQ(1, window()->teamPosition());
    EXPECT_TRUE(rowShows(0, "image_leader"));
    EXPECT_TRUE(rowShows(0, "image_build"));
    EXPECT_FALSE(rowShows(1, "image_leader"));
    auto remove = [&] { return dynamic_cast<e2d::ui::Widget*>(node("friends", "btn_remove")); };
    // Three rules are told apart here. Only the leader can remove, and not on the own row; the
    // switches belong to the player's own row; the exit text depends on whether the player leads,
    // whichever row is selected.
    const struct {
        const char* name;
        std::vector<proto::PROTO_TEAM_INFO> members;
        int row;
        bool removable;
        bool switches;
        const char* exitKey;
    } cases[] = {
        {"the leader on its own row", {member("ann", 1, true), member("tom", 13)}, 0, false, true, "friend_breakteam"},
        {"the leader on a member", {member("ann", 1, true), member("tom", 13)}, 1, true, false, "friend_breakteam"},
        {"a member on the leader", {member("tom", 13), member("ann", 1, true)}, 0, false, false, "friend_exitteam"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        team(c.members);
        run(0.1f);
        tapOn(row(c.row));
        run(0.3f);
        EXPECT_TRUE(visible("friends", "node_team"));
        EXPECT_EQ(c.removable, remove()->isEnabled());
        EXPECT_EQ(c.switches, visible("friends", "panel_onoff"));
        EXPECT_EQ(c.switches, visible("friends", "panel_onoff_0"));
        EXPECT_EQ(getStrData(c.exitKey), text("friends", "text_exitteam"));
    }
    // The player's own row with its home open: the knob rests on the right; the switch closes it.
    team({member("ann", 1, true), member("tom", 13)});
    run(0.1f);
    tapOn(row(0));
    run(0.3f);
    e2d::Node* track = node("friends", "btn_view_switch");
    e2d::Node* knob = node("friends", "img_view_switch");
    // A quarter of the track's width to the right of the track's position is where the knob rests
    // for an open home.
    EXPECT_FLOAT_EQ(track->getPositionX() + track->getContentSize().width / 4, knob->getPositionX());
    EXPECT_TRUE(window()->homeSwitch());
    press("friends", "view_switch");
    EXPECT_TRUE(wasPosted("game.ui.textmessage", getStrData("home_closeadmin")));
    press("friends", "exitteam");
    // Two messages in the order of the presses: closing the home, which names ann's own pid 1,
    // then leaving.
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_TEAM_OP>(2));
    const auto ops = sent<proto::PROTO_TOSERVER_TEAM_OP>();
    EXPECT_EQ(proto::TEAM_OP_CLOSEHOME, ops[0].op());
    EXPECT_EQ(1, ops[0].targetid());
    // The button reads as breaking up the team for a leader, but what goes out is the same quit as
    // for a member.
    EXPECT_EQ(proto::TEAM_OP_QUIT, ops[1].op());
}

TEST_F(FriendsWindow, EqualRequestsMakeOneRowAndAnAnsweredOneLeavesTheOthersInOrder)
{
    // Requests made with the same number are equal in every field, while different numbers change
    // both the text and param1.
    auto request = [&](int param1) {
        proto::PROTO_TOCLIENT_CONFIRM_MSG r;
        r.set_msg("[f7c470]p" + std::to_string(param1) + "# asks you into a team");
        r.set_accept("Join");
        r.set_deny("Not now");
        r.set_param1(param1);
        r.set_param2(1);
        save(r, "TOCLIENT_CONFIRM_MSG");
    };
    showWindow();
    EXPECT_FALSE(visible("friends", "image_requestbadge")) << "no requests";
    // The second 7 equals the first and adds no row, so three requests remain: 7, 8, 9.
    for (int p : {7, 7, 8, 9})
        request(p);
    ASSERT_EQ(3u, window()->requests().size());
    EXPECT_EQ(3, VxChatMgr::getInstance()->pendingRequestCount);
    EXPECT_TRUE(visible("friends", "image_requestbadge"));
    EXPECT_EQ("3", text("friends", "text_requestlist"));
    pressTab("tab_request");
    std::vector<e2d::Node*> rows = children("friends", "memberlist");
    ASSERT_EQ(3u, rows.size());
    // Reads the children anew on each call, since answering a request changes the list.
    auto agreeOf = [&](size_t i) { return VxUIBase::_getNodeByName("btn_agree", children("friends", "memberlist")[i]); };
    EXPECT_EQ("Join", text("friends", "text_agree"));

    // A world that lost the request sends nothing: the row stays.
    const proto::PROTO_TOCLIENT_CONFIRM_MSG kept =
        *clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_CONFIRM_MSG>();
    clientPacketMgr::getInstance()->clearPacket();
    tapOn(agreeOf(1));
    EXPECT_EQ(3u, window()->requests().size());
    // Puts the packet back through the manager directly, without the announcement that save makes
    // for a new request.
    clientPacketMgr::getInstance()->addClientSavePacket(proto::toClientCommand<proto::PROTO_TOCLIENT_CONFIRM_MSG>(),
                                                        &kept);

    tapOn(agreeOf(1));
    ASSERT_TRUE(waitSent<proto::PROTO_TOSERVER_CONFIRM_MSG>(1));
    const auto answerSent = sent<proto::PROTO_TOSERVER_CONFIRM_MSG>().back();
    // The packet put back was the last one, for 9. The answer still carries 8, so it is built from
    // the tapped row and not from the saved packet.
    EXPECT_EQ(8, answerSent.param1());
    EXPECT_TRUE(answerSent.result());
    ASSERT_EQ(2u, window()->requests().size());
    EXPECT_EQ(7, window()->requests()[0].param1());
    EXPECT_EQ(9, window()->requests()[1].param1());
    EXPECT_EQ("2", text("friends", "text_requestlist"));
    EXPECT_EQ(2u, children("friends", "memberlist").size());
    // Leaving the game empties the window's requests and also resets the count kept in the chat
    // store.
    postNotification("game.ui.exit", nullptr);
    EXPECT_TRUE(window()->requests().empty());
    EXPECT_EQ(0, VxChatMgr::getInstance()->pendingRequestCount);
}

} // namespace
