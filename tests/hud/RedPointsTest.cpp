// The HUD's red points: each mark from its saved message, the finish hints' three answers,
// the summary strip's two columns of button copies, and the app post's states with its
// confirm, its answer to the scripted server and the address it may open.

#include "HudFixture.h"

#include "hud/VxHudRedPoints.h"
#include "hud/VxUIMain.h"
#include "social/store/VxChatMgr.h"

#include "ProtoCommands.h"
#include "services/UrlOpener.h"
#include "ui/Text.h"

#include "packet_toserver.pb.h"

using namespace hudtest;

namespace {

// Tests here save a protocol message, post the notification that announces it, then read the nodes
// of the "main" screen. What the HUD sends out is collected in two lists: requests holds the
// string vectors of confirm boxes, opened the addresses passed to the URL opener.
class RedPoints : public HudFixture {
protected:
    // The manager starts before "main" is posted, so that something is there to answer the post.
    // The watch comes after it, so the opening of "main" itself does not count in showsOf.
    void SetUp() override {
        HudFixture::SetUp();
        startManager();
        post("game.ui.show", "main");
        // The argument is a pointer to the poster's own vector, so a copy is kept for reading
        // after the post has returned.
        addObserver("game.ui.showmessage.process",
                    [this](void* a) { requests.push_back(*static_cast<std::vector<std::string>*>(a)); }, this);
        watch("game.ui.show");
        // Returning true reports the address as opened while nothing leaves the test process.
        e2d::UrlOpener::setHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The handler captures this fixture, so it has to be removed before the fixture is gone.
        e2d::UrlOpener::resetHandler();
        HudFixture::TearDown();
    }
    template <class M>
    void save(int id, const M& m, const char* note) {
        // A null note stores the packet silently. The mark then changes at a later hint, which
        // lets a test separate the saved data from the message that makes the HUD read it.
        clientPacketMgr::getInstance()->addClientSavePacket(id, &m);
        if (note)
            postNotification(note, nullptr);
    }
    void tasks(int finished, int open) {
        proto::PROTO_TOCLIENT_TASKLIST list;
        // The first tasks get progress 3 of 3 and the rest 1 of 3. With tasks(2, 1) the list is
        // 3/3, 3/3, 1/3, so the finished count is 2.
        for (int i = 0; i < finished + open; ++i) {
            auto* t = list.add_tasklist();
            t->set_taskid(i);
            t->set_name("t");
            t->set_num(3);
            t->set_progress(i < finished ? 3 : 1);
        }
        save(99, list, nullptr);
    }
    void appPost(const std::string& ok, const std::string& cancel, const std::string& url) {
        proto::PROTO_TOCLIENT_APP_POST p;
        // The server test expects this same id back in the answer.
        p.set_postid(41);
        p.set_msg("A new build");
        p.set_ok(ok);
        p.set_cancel(cancel);
        p.set_url(url);
        save(147, p, "TOCLIENT_APP_POST");
    }
    // Answers the last confirm as the message box would, with a flag.
    void answer(bool go) {
        // A failed ASSERT leaves only this helper, not the calling test, but it does keep back()
        // from running on an empty list.
        ASSERT_FALSE(requests.empty());
        bool flag = go;
        // Element 1 of a request names the notification that carries the answer. The flag is a
        // local passed by address, so the receiver has to read it during the post.
        postNotification(requests.back()[1], &flag);
    }
    e2d::Node* at(const char* name) { return node("main", name); }
    // A missing node counts as not visible, so a false result does not show that the node exists.
    bool visible(const char* name) { return at(name) && at(name)->isVisible(); }
    std::string text(e2d::Node* n) {
        auto* t = dynamic_cast<e2d::ui::Text*>(n);
        return t ? t->getString() : "<none>";
    }
    int showsOf(const std::string& screen) {
        int n = 0;
        // The comparison is evaluated first and adds 1 for each recorded show of this screen, 0
        // for other posts.
        for (const auto& p : posted) n += p.first == "game.ui.show" && p.second == screen;
        return n;
    }
    int state() { return screen<VxUIMain>("main")->redPoints().appPostState(); }
    e2d::Node* strip() { return at("scroll_redpoing"); }

    std::vector<std::vector<std::string>> requests;
    std::vector<std::string> opened;
};

} // namespace

TEST_F(RedPoints, AFinishHintShowsOnOneHidesOnZeroAndOtherwiseOnlyCountsAgain) {
    tasks(2, 1);
    // The "-1" steps follow both a shown and a hidden mark, which proves that the hint keeps
    // whatever state was there. "x" shows that text which is no number leaves the mark alone as
    // well.
    const struct {
        const char* hint;
        bool visibleAfter;
    } steps[] = {{"-1", false}, {"1", true}, {"-1", true}, {"x", true}, {"0", false}, {"-1", false}};
    for (const auto& step : steps) {
        post("game.ui.main.taskfinish_hint", step.hint);
        EXPECT_EQ(visible("task_hint"), step.visibleAfter) << step.hint;
        EXPECT_EQ(text(at("text_taskhint")), "2") << "the number follows the list at every hint";
    }
    // Achievements count those done and not yet taken; rankings those with a reward.
    proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST achievements;
    for (int i = 0; i < 3; ++i) {
        auto* a = achievements.add_achilist();
        a->set_id(i);
        a->set_category(1);
        a->set_name("a");
        a->set_descript("d");
        a->set_num(1);
        a->set_progress(1);
        // All three are done at 1 of 1, but the first is already taken, so the expected number is
        // 3 - 1 = 2.
        a->set_isget(i == 0);
    }
    save(103, achievements, nullptr);
    post("game.ui.main.achievementfinish_hint", "1");
    EXPECT_EQ(text(at("text_achievementhint")), "2");
}

TEST_F(RedPoints, FourMarksFillTheFirstColumnWithThreeCopiesAndStartASecond) {
    tasks(1, 0);
    post("game.ui.main.taskfinish_hint", "1");
    proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST achievements;
    // The list is empty, yet the mark still goes up: the "1" in the hint raises it, not the count.
    save(103, achievements, nullptr);
    post("game.ui.main.achievementfinish_hint", "1");
    proto::PROTO_TOCLIENT_EVERYDAYGIFT gift;
    gift.set_getstate(proto::GIFT_STATUS_CAN);
    save(97, gift, nullptr);
    // This notification has no argument, so the mark can depend only on the saved gift state.
    postNotification("game.ui.main.daygift_hit", nullptr);
    proto::PROTO_TOCLIENT_RANK_LIST ranks;
    save(120, ranks, nullptr);
    post("game.ui.main.ranklist_hint", "1");
    // The invitation mark is up too, but never joins the strip.
    proto::PROTO_TOCLIENT_INVITE_INFO invite;
    invite.set_todayclicknum(1);
    // Clicks left are the maximum less those used today: 5 - 1 = 4.
    invite.set_todayclicknummax(5);
    save(176, invite, "TOCLIENT_INVITE_INFO");
    ASSERT_TRUE(visible("redpoint_qrcode"));
    EXPECT_EQ(text(at("text_leftcode")), "4");

    // Four children with five marks up, so the invitation has no copy here.
    ASSERT_EQ(strip()->getChildrenCount(), 4u);
    const float height = strip()->getContentSize().height;
    std::vector<e2d::Node*> copies;
    // The order of the names is the order of layout: the first three fill the first column and the
    // fourth opens the second.
    for (const char* name : {"btn_taskcopy", "btn_achievementcopy", "btn_loginawardcopy", "btn_gamelistrankcopy"}) {
        copies.push_back(strip()->getChildByName(name));
        ASSERT_TRUE(copies.back()) << name;
        EXPECT_FLOAT_EQ(copies.back()->getScale(), 0.85f);
    }
    const e2d::Size size = copies[0]->getContentSize();
    // The content size ignores scale, so the cell size is the button's size times 0.85. Positions
    // are cell centres: copy 0 sits h / 2 below the top, copy 2 sits 2.5 h below it, and copy 3
    // has x = 1.5 w.
    const float w = size.width * 0.85f, h = size.height * 0.85f;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(copies[i]->getPositionX(), w / 2) << i;
        EXPECT_FLOAT_EQ(copies[i]->getPositionY(), height - i * h - h / 2) << i;
    }
    EXPECT_FLOAT_EQ(copies[3]->getPositionX(), w + w / 2) << "right of the third copy";
    EXPECT_FLOAT_EQ(copies[3]->getPositionY(), height - h / 2) << "at the top of the second column";
    // The copies carry their marks on the button's corner; the marks themselves left the view.
    e2d::Node* copiedMark = copies[0]->getChildByName("task_hintcopy");
    ASSERT_TRUE(copiedMark);
    // The mark is a child of the scaled copy, so its place is in the button's unscaled width and
    // the 0.85 does not appear.
    EXPECT_FLOAT_EQ(copiedMark->getPositionX(), size.width * 0.8f);
    EXPECT_FLOAT_EQ(at("task_hint")->getPositionX(), 9999.f);
    EXPECT_FALSE(visible("main_top_hint"));

    // A mark that goes takes its copy with it at the next pass.
    post("game.ui.main.taskfinish_hint", "0");
    EXPECT_EQ(strip()->getChildrenCount(), 3u);
    EXPECT_FALSE(strip()->getChildByName("btn_taskcopy"));
}

TEST_F(RedPoints, EachMarkFollowsItsOwnMessage) {
    proto::PROTO_TOCLIENT_INVITE_INFO invite;
    invite.set_todayclicknum(5);
    invite.set_todayclicknummax(5);
    save(176, invite, "TOCLIENT_INVITE_INFO");
    EXPECT_FALSE(visible("redpoint_qrcode")) << "no clicks left";

    proto::PROTO_TOCLIENT_MAILLIST mail;
    // The new count of 2 differs from the single mail in the list, so the number shown must come
    // from the count.
    mail.set_newnum(2);
    mail.add_mailist()->set_id(1);
    save(89, mail, nullptr);
    postNotification("game.packet.email.listupdate", nullptr);
    EXPECT_TRUE(visible("redpoint_email"));
    EXPECT_EQ(text(at("text_newmail")), "2");
    // The new count stays at 2; only the list is emptied, and that alone must take the mark down.
    mail.clear_mailist();
    save(89, mail, nullptr);
    postNotification("game.packet.email.listupdate", nullptr);
    EXPECT_FALSE(visible("redpoint_email")) << "an empty box has nothing new";

    proto::PROTO_TOCLIENT_TREASURE_LIST treasure;
    treasure.set_canopennum(2);
    save(159, treasure, "TOCLIENT_TREASURE_LIST");
    EXPECT_TRUE(visible("redpoint_treasure"));
    EXPECT_EQ(text(at("text_newtreasure")), "2");

    proto::PROTO_TOCLIENT_ACTIVITY_LIST activities;
    // Two of the three activities are open, which gives the 2 expected below.
    for (bool open : {true, false, true}) activities.add_actlist()->set_isopen(open);
    save(157, activities, "TOCLIENT_ACTIVITY_LIST");
    EXPECT_TRUE(visible("redpoint_activity"));
    EXPECT_EQ(text(at("text_redactivity")), "2");

    // Confirmations waiting raise the friend mark; the friends button takes it down.
    VxChatMgr::getInstance()->pendingRequestCount = 3;
    // The number is read from the chat manager, not from a saved packet, so the notification
    // carries nothing.
    postNotification("TOCLIENT_CONFIRM_MSG", nullptr);
    EXPECT_TRUE(visible("redpoint_friend"));
    EXPECT_EQ(text(at("text_newfriend")), "3");
    press("main", "friends");
    EXPECT_FALSE(visible("redpoint_friend"));
    EXPECT_FALSE(strip()->getChildByName("btn_friendscopy"));
    // The chat manager is a singleton; destroying it keeps the pending count of 3 out of later
    // tests.
    VxChatMgr::destroyInstance();
}

TEST_F(RedPoints, LaterOpensTheNoticeDirectlyNextTimeWithoutTouchingTheStrip) {
    appPost("Look", "Not now", "https://voxelheim.example/news");
    // State 1 means a post has arrived and the button asks first. The "2" answer moves it to state
    // 2, where the button opens the notice without asking.
    EXPECT_EQ(state(), 1);
    press("main", "openapppost");
    // A request holds the message at 0, the answer's notification at 1, and the two button texts
    // at 2 and 3.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0][0], "A new build");
    EXPECT_EQ(requests[0][2], "Look");
    EXPECT_EQ(requests[0][3], "Not now");
    answer(true);
    EXPECT_EQ(showsOf("show_apppost"), 1);

    tasks(1, 0);
    post("game.ui.main.taskfinish_hint", "1");
    // The node's address is kept because a new layout would replace the copies; finding the same
    // pointer afterwards shows that the callback left the strip alone.
    const e2d::Node* copy = strip()->getChildByName("btn_taskcopy");
    ASSERT_TRUE(copy);
    post("game.ui.apppost.callback", "2");
    EXPECT_EQ(state(), 2);
    EXPECT_EQ(strip()->getChildByName("btn_taskcopy"), copy) << "the strip was not laid out again";
    press("main", "openapppost");
    EXPECT_EQ(requests.size(), 1u) << "no second confirm";
    EXPECT_EQ(showsOf("show_apppost"), 2);
    EXPECT_TRUE(opened.empty());
}

TEST_F(RedPoints, APostWithoutButtonTextsStillAnswersAFlagAndCancelDropsIt) {
    appPost("", "", "https://voxelheim.example/news");
    press("main", "openapppost");
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].size(), 8u) << "the form the box answers with a flag";
    // Empty button texts fall back to these two entries of the string table.
    EXPECT_EQ(requests[0][2], getStrData("btn_shre"));
    EXPECT_EQ(requests[0][3], getStrData("btn_canel"));
    // Declining in the confirm returns the state to 0, so the notice is not shown.
    answer(false);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(showsOf("show_apppost"), 0);
}

TEST_F(RedPoints, GoTellsTheServerAndOpensOnlyAWebAddressWithAHost) {
    ASSERT_TRUE(connectScripted());
    const struct {
        const char* url;
        bool opens;
    } cases[] = {{"https://voxelheim.example/news", true}, {"http://voxelheim.example:8080/a?b=1", true},
                 {"javascript:alert(1)", false},           {"file:///etc/passwd", false},
                 {"https://", false},                      {"https://user@evil.example/", false}};
    // The count grows by one a round, so each wait is for that round's own answer and not an
    // earlier one.
    size_t answers = 0;
    for (const auto& c : cases) {
        opened.clear();
        appPost("Look", "Not now", c.url);
        post("game.ui.apppost.callback", "1");
        EXPECT_EQ(state(), 0) << c.url;
        // A refused address changes only the opening: the state still falls to 0 and the server is
        // still told. The last case is refused because the text before the @ is user information,
        // not the host.
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.url;
        auto sent = server.waitForMessage<proto::PROTO_TOSERVER_APP_POST>(
            proto::toServerCommand<proto::PROTO_TOSERVER_APP_POST>(), ++answers);
        ASSERT_TRUE(sent) << c.url;
        EXPECT_EQ(sent->postid(), 41);
        EXPECT_FALSE(sent->has_cancel()) << "taken";
    }
    // No post saved: the answers change nothing.
    clientPacketMgr::getInstance()->clearPacket();
    // With a post saved this answer would give state 2, as in the test for later; here it must
    // stay at 0.
    post("game.ui.apppost.callback", "2");
    EXPECT_EQ(state(), 0);
}
