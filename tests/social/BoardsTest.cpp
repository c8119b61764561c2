// The two home message boards on their layouts: the owner's rows in pages from the back of the
// saved list, new comments on top, deletes and clear-all on the saved list and what they send,
// the ages; the other board's numbers, farm buttons and visits; and the entry on both, which
// keeps a text that did not go.
#include "SocialFixture.h"

#include "social/VxUIMessageBoard.h"

#include "app/core/VxGetStrRes.h"
#include "packet_toserver.pb.h"
#include "text/IMEDispatcher.h"
#include "ui/EditBox.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

using namespace socialtest;

namespace {

proto::PROTO_COMMENT_INFO comment(int id, const std::string& text, int pid = 7, int sendtime = 60)
{
    proto::PROTO_COMMENT_INFO c;
    c.set_id(id);
    c.set_pid(pid);
    c.set_text(text);
    c.set_sendtime(sendtime);
    c.set_sendname("guest" + std::to_string(id));
    return c;
}

class Boards : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        watch("game.ui.showmessage.process", false);
    }
    void comments(const std::vector<proto::PROTO_COMMENT_INFO>& all)
    {
        proto::PROTO_TOCLIENT_COMMENTS_LIST list;
        for (const auto& c : all)
            *list.add_alllist() = c;
        deliver(123, list, "TOCLIENT_COMMENTS_LIST");
    }
    // A new comment as the world client keeps it: the update, and the comment added to the
    // saved list.
    void newComment(const proto::PROTO_COMMENT_INFO& c)
    {
        auto* list = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
        *list->add_alllist() = c;
        proto::PROTO_TOCLIENT_COMMENTS_UPDATE update;
        *update.mutable_info() = c;
        deliver(126, update, "TOCLIENT_COMMENTS_UPDATE");
    }
    std::vector<proto::PROTO_COMMENT_INFO> numbered(int n)
    {
        std::vector<proto::PROTO_COMMENT_INFO> all;
        for (int i = 1; i <= n; ++i)
            all.push_back(comment(i, "c" + std::to_string(i)));
        return all;
    }
    void home(int openfarm, const std::string& name = "bo's lodge")
    {
        proto::PROTO_TOCLIENT_HOME h;
        h.set_homename(name);
        h.set_pid(42);
        h.set_playername("bo");
        h.set_goodnum(3);
        h.set_hotnum(8);
        h.set_openfarm(openfarm);
        h.set_lvtitle("Cosy lodge");
        h.set_retainday("30 days");
        h.set_entitynum(12);
        h.set_entitynummax(500);
        deliver(118, h, "TOCLIENT_HOME");
    }
    // The rows of the own board from the top down, by their texts.
    std::vector<std::string> rows()
    {
        std::vector<e2d::Node*> all = children("messageboard", "transfer_scrollview");
        std::sort(all.begin(), all.end(), [](e2d::Node* a, e2d::Node* b) { return a->getPositionY() > b->getPositionY(); });
        std::vector<std::string> out;
        for (e2d::Node* row : all)
            if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("transferlist_text", row)))
                out.push_back(t->getString());
        return out;
    }
    e2d::Node* rowOf(const std::string& text)
    {
        for (e2d::Node* row : children("messageboard", "transfer_scrollview"))
            if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("transferlist_text", row)))
                if (t->getString() == text)
                    return row;
        return nullptr;
    }
    // Drags the own list up past its bottom and lets it spring back.
    void bounceAtTheBottom()
    {
        auto* view = dynamic_cast<e2d::ui::ScrollView*>(node("messageboard", "transfer_scrollview"));
        ASSERT_NE(nullptr, view);
        view->jumpToBottom();
        const e2d::Vec2 at = view->convertToWorldSpace(e2d::Vec2(view->getContentSize().width / 2, 100));
        touch(e2d::TouchPhase::Began, at);
        for (int step = 1; step <= 6; ++step)
            touch(e2d::TouchPhase::Moved, at + e2d::Vec2(0, 30.f * step));
        touch(e2d::TouchPhase::Ended, at + e2d::Vec2(0, 180));
        run(1.f);
    }
    // Drags a finger `dx` points to the left along the row, 20 points a move, and lifts it.
    void swipe(e2d::Node* row, float dx)
    {
        const e2d::Vec2 from = row->convertToWorldSpace(e2d::Vec2(300, row->getContentSize().height / 2));
        touch(e2d::TouchPhase::Began, from);
        for (float moved = 20.f; moved < dx + 20.f; moved += 20.f)
            touch(e2d::TouchPhase::Moved, from - e2d::Vec2(std::min(moved, dx), 0));
        touch(e2d::TouchPhase::Ended, from - e2d::Vec2(dx, 0));
        run(0.4f);
    }
    // Swipes the row open and taps its delete button.
    void pressDelete(e2d::Node* row)
    {
        auto* button = dynamic_cast<e2d::ui::Widget*>(VxUIBase::_getNodeByName("btn_delete", row));
        ASSERT_NE(nullptr, button);
        swipe(row, 100.f);
        ASSERT_FLOAT_EQ(-button->getContentSize().width, row->getPositionX());
        tap(button->convertToWorldSpace(e2d::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2)));
    }
    std::vector<proto::PROTO_TOSERVER_COMMENTS_DEL> deletes()
    {
        return server.messagesOf<proto::PROTO_TOSERVER_COMMENTS_DEL>(95);
    }
    int savedCount()
    {
        const auto* list = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
        return list ? list->alllist_size() : -1;
    }
};

} // namespace

TEST_F(Boards, FortyFiveCommentsShowTwentyFromTheBackThenTwentyAndFiveAtBottomBounces)
{
    comments(numbered(45));
    mgr()->show("messageboard");
    EXPECT_TRUE(wasPosted("game.ui.hide", "main"));
    std::vector<std::string> expected;
    for (int i = 45; i > 25; --i)
        expected.push_back("c" + std::to_string(i));
    EXPECT_EQ(expected, rows());
    EXPECT_EQ("45", text("messageboard", "msgnum"));
    bounceAtTheBottom();
    EXPECT_EQ(40u, rows().size());
    EXPECT_EQ("c6", rows().back());
    bounceAtTheBottom();
    ASSERT_EQ(45u, rows().size());
    EXPECT_EQ("c45", rows().front());
    EXPECT_EQ("c1", rows().back());
    EXPECT_EQ(0u, screen<VxUIMessageBoard>("messageboard")->pending());
    bounceAtTheBottom();
    EXPECT_EQ(45u, rows().size());
}

TEST_F(Boards, CommentsWithoutAnAuthorAreNotCountedNorShownAndSurviveClearAll)
{
    ASSERT_TRUE(connectScripted());
    comments({comment(1, "welcome", 0), comment(2, "hi"), comment(3, "nice build")});
    mgr()->show("messageboard");
    EXPECT_EQ((std::vector<std::string>{"nice build", "hi"}), rows());
    EXPECT_EQ("2", text("messageboard", "msgnum"));
    // A new comment goes on top at once and counts; one without an author neither.
    newComment(comment(4, "just now", 7, 0));
    newComment(comment(5, "server says", 0, 0));
    EXPECT_EQ((std::vector<std::string>{"just now", "nice build", "hi"}), rows());
    EXPECT_EQ("3", text("messageboard", "msgnum"));

    // Clear-all asks first; cancelled, nothing happens.
    press("messageboard", "clear");
    ASSERT_TRUE(shown("show_message"));
    press("show_message", "cancel");
    run(0.5f);
    EXPECT_EQ(5, savedCount());
    press("messageboard", "clear");
    press("show_message", "process");
    run(0.5f);
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_COMMENTS_DEL>(95);
    ASSERT_TRUE(sent);
    EXPECT_TRUE(sent->clearall());
    EXPECT_EQ("", sent->delmsg());
    const auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
    ASSERT_EQ(2, saved->alllist_size());
    EXPECT_EQ("welcome", saved->alllist(0).text());
    EXPECT_EQ("server says", saved->alllist(1).text());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ("0", text("messageboard", "msgnum"));
}

TEST_F(Boards, DeletingARowRemovesThatVeryCommentAndSendsItsText)
{
    ASSERT_TRUE(connectScripted());
    // Two comments of the same text by different authors: the lower row is the older one.
    auto older = comment(1, "same");
    older.set_sendname("cy");
    comments({older, comment(2, "other"), comment(3, "same")});
    mgr()->show("messageboard");
    std::vector<e2d::Node*> sames;
    for (e2d::Node* row : children("messageboard", "transfer_scrollview"))
        if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("transferlist_text", row)))
            if (t->getString() == "same")
                sames.push_back(row);
    ASSERT_EQ(2u, sames.size());
    e2d::Node* lower = sames[0]->getPositionY() < sames[1]->getPositionY() ? sames[0] : sames[1];
    pressDelete(lower);
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_COMMENTS_DEL>(95);
    ASSERT_TRUE(sent);
    EXPECT_EQ("same", sent->delmsg());
    EXPECT_FALSE(sent->clearall());
    const auto* saved = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
    ASSERT_EQ(2, saved->alllist_size());
    EXPECT_EQ(2, saved->alllist(0).id());
    EXPECT_EQ(3, saved->alllist(1).id()) << "the newer comment of that text stays";
    EXPECT_EQ((std::vector<std::string>{"same", "other"}), rows());
    EXPECT_EQ(1u, deletes().size());
}

TEST_F(Boards, ARowOpensOverItsDeleteButtonOnlyWhenSwipedPastHalfItsWidth)
{
    comments({comment(1, "one"), comment(2, "two")});
    mgr()->show("messageboard");
    e2d::Node* row = rowOf("two");
    ASSERT_NE(nullptr, row);
    const float w = VxUIBase::_getNodeByName("btn_delete", row)->getContentSize().width;
    const struct {
        float dx;
        float x;
    } cases[] = {{10.f, 0.f}, {w / 2, 0.f}, {w / 2 + 5.f, -w}, {w + 40.f, -w}};
    for (const auto& c : cases) {
        row->setPositionX(0.f);
        swipe(row, c.dx);
        EXPECT_FLOAT_EQ(c.x, row->getPositionX()) << c.dx;
    }
    // With a row open the next touch only shuts it.
    swipe(rowOf("one"), 100.f);
    EXPECT_FLOAT_EQ(0.f, row->getPositionX());
    EXPECT_FLOAT_EQ(0.f, rowOf("one")->getPositionX()) << "the touch shut the open row and opened none";
}

TEST_F(Boards, AgesReadInTheLargestUnitUpToThreeDaysThenAsADate)
{
    setenv("TZ", "UTC", 1);
    tzset();
    const int64_t now = 1462492800; // 2016-05-06 00:00:00 UTC
    const struct {
        int age;
        const char* text;
    } cases[] = {
        {59, "59s\u00a0ago"}, {3600, "1h\u00a0ago"}, {259200, "3d\u00a0ago"}, {259201, "2016-5-2"}, {259200 + 86400, "2016-5-2"},
        {31104000, "2015-5-12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, VxUIMessageBoard::ageText(c.age, now)) << c.age;
    // The rows' ages count from the list's arrival plus the comment's own age.
    comments({comment(1, "old", 7, 259140)});
    mgr()->show("messageboard");
    auto* label = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("transferlist_time", rowOf("old")));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("2d\u00a0ago", label->getString());
    mgr()->hide("messageboard");
    run(0.5f);
    // A minute later the age is past three days: the date (the test clock starts on
    // 2023-11-14 22:13:20 UTC).
    wallClock->advanceMilliseconds(61000);
    mgr()->show("messageboard");
    label = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("transferlist_time", rowOf("old")));
    ASSERT_NE(nullptr, label);
    EXPECT_EQ("2023-11-11", label->getString());
    unsetenv("TZ");
    tzset();
}

TEST_F(Boards, TheOwnBoardShowsTheHomesNumbersOrTheFamilys)
{
    proto::PROTO_TOCLIENT_FAMILY family;
    family.mutable_family()->set_name("Stonecutters");
    family.set_goodnum(4);
    family.set_hotnum(9);
    clientPacketMgr::getInstance()->addClientSavePacket(144, &family);
    mgr()->show("messageboard");
    EXPECT_EQ("Stonecutters", text("messageboard", "text_homename"));
    EXPECT_EQ("9", text("messageboard", "text_renqizhi"));
    EXPECT_FALSE(visible("messageboard", "text_entity"));
    home(2);
    EXPECT_EQ("Cosy lodge  (30 days)", text("messageboard", "text_homename"));
    EXPECT_EQ("8", text("messageboard", "text_renqizhi"));
    EXPECT_EQ("3", text("messageboard", "homegoodnum"));
    EXPECT_TRUE(visible("messageboard", "text_entity"));
    EXPECT_EQ("12/500", text("messageboard", "text_entitynum"));
    // The visit log replaces the board.
    press("messageboard", "history");
    run(0.5f);
    EXPECT_FALSE(shown("messageboard"));
    EXPECT_TRUE(shown("messagebd_history"));
}

TEST_F(Boards, ATextThatDidNotGoStaysInTheEntryOnBothBoards)
{
    ASSERT_TRUE(connectScripted());
    parts->host.refusedTexts.insert("bad\x01text");
    comments({comment(1, "hi")});
    // The own board: a refused text stays, a sent one empties the entry.
    mgr()->show("messageboard");
    for (const char* t : {"bad\x01text", "hello there"}) {
        mgr()->findLoaded("messageboard")->uiBaseList.front()->setValue("text_enterval", t);
        press("messageboard", "senfmsg");
    }
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_COMMENTS_ADD>(93);
    ASSERT_TRUE(sent);
    EXPECT_EQ("hello there", sent->text());
    EXPECT_EQ("", mgr()->findLoaded("messageboard")->uiBaseList.front()->getValueString("text_enterval"));
    mgr()->hide("messageboard");

    // The other board: nothing cached, nothing sent and the board stays; refused, it stays
    // with its text; sent, it closes.
    mgr()->show("messageboard_other");
    VxUIBase* other = mgr()->findLoaded("messageboard_other")->uiBaseList.front().get();
    other->setValue("text_enterval", "visiting!");
    press("messageboard_other", "senfmsg");
    EXPECT_TRUE(shown("messageboard_other"));
    home(2);
    other->setValue("text_enterval", "bad\x01text");
    press("messageboard_other", "senfmsg");
    EXPECT_TRUE(shown("messageboard_other"));
    EXPECT_EQ("bad\x01text", other->getValueString("text_enterval"));
    other->setValue("text_enterval", "visiting!");
    press("messageboard_other", "senfmsg");
    auto second = server.waitForMessage<proto::PROTO_TOSERVER_COMMENTS_ADD>(93, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ("visiting!", second->text());
    run(0.5f);
    EXPECT_FALSE(shown("messageboard_other"));
    EXPECT_EQ("", other->getValueString("text_enterval"));
    // An empty entry only closes.
    mgr()->show("messageboard_other");
    press("messageboard_other", "senfmsg");
    run(0.5f);
    EXPECT_FALSE(shown("messageboard_other"));
}

TEST_F(Boards, TheOtherBoardsFarmButtonsFollowOpenfarmAndItsVisitsSendTwice)
{
    ASSERT_TRUE(connectScripted());
    mgr()->show("messageboard_other");
    auto usable = [&](const char* name) {
        auto* b = dynamic_cast<e2d::ui::Widget*>(node("messageboard_other", name));
        return b && b->isEnabled() && b->isBright();
    };
    const struct {
        int openfarm;
        bool manor;
        bool ranch;
    } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {5, true, true}};
    for (const auto& c : cases) {
        home(c.openfarm);
        EXPECT_EQ(c.manor, usable("btn_zhuanyan")) << c.openfarm;
        EXPECT_EQ(c.ranch, usable("btn_muchang")) << c.openfarm;
    }
    EXPECT_EQ("bo's lodge", text("messageboard_other", "text_homename"));
    EXPECT_EQ("Cosy lodge", text("messageboard_other", "text_homelv"));
    // The count of comments with an author, and one more for each server's add.
    comments({comment(1, "a", 0), comment(2, "b"), comment(3, "c")});
    EXPECT_EQ("2", text("messageboard_other", "msgnum"));
    proto::PROTO_TOCLIENT_COMMENTS_UPDATE update;
    update.set_goodnum(6);
    deliver(126, update, "TOCLIENT_COMMENTS_UPDATE");
    EXPECT_EQ("6", text("messageboard_other", "homegoodnum"));
    post("TOCLIENT_COMMENTS_ADD", "");
    EXPECT_EQ("3", text("messageboard_other", "msgnum"));

    // The ranch: confirmed, a ready visit and a go, then the board closes.
    press("messageboard_other", "mucchang");
    ASSERT_TRUE(shown("show_message"));
    press("show_message", "process");
    auto ready = server.waitForMessage<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(85);
    auto go = server.waitForMessage<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(85, 2);
    ASSERT_TRUE(ready && go);
    EXPECT_EQ(42, ready->friendid());
    EXPECT_EQ(1, ready->farmidx());
    EXPECT_TRUE(ready->has_ready() && ready->ready());
    EXPECT_EQ(1, go->farmidx());
    EXPECT_FALSE(go->has_ready());
    run(0.5f);
    EXPECT_FALSE(shown("messageboard_other"));
    // The server's follow-ups: an empty text calls the manor visit off and the board stays.
    mgr()->show("messageboard_other");
    post("VxUIMessageBoard2_confirm_sendVisit_2", "");
    auto off = server.waitForMessage<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(85, 3);
    ASSERT_TRUE(off);
    EXPECT_EQ(2, off->farmidx());
    EXPECT_TRUE(off->has_ready() && !off->ready());
    EXPECT_TRUE(shown("messageboard_other"));
    post("VxUIMessageBoard2_confirm_sendVisit_1", "go");
    auto on = server.waitForMessage<proto::PROTO_TOSERVER_GOTOFRIENDHOME>(85, 4);
    ASSERT_TRUE(on);
    EXPECT_FALSE(on->has_ready());
    run(0.5f);
    EXPECT_FALSE(shown("messageboard_other"));
}

TEST_F(Boards, TheEntrysReturnKeySendsWhatWasTypedOnBothBoards)
{
    ASSERT_TRUE(connectScripted());
    home(2);
    int sentSoFar = 0;
    for (const char* board : {"messageboard", "messageboard_other"}) {
        mgr()->show(board);
        run(0.6f);
        auto* box = dynamic_cast<e2d::ui::EditBox*>(node(board, "text_enterval_editbox"));
        ASSERT_NE(nullptr, box) << board;
        EXPECT_EQ(e2d::ui::EditBox::KeyboardReturnType::SEND, box->getReturnType());
        tap(box->convertToWorldSpace(e2d::Vec2(box->getContentSize().width / 2, box->getContentSize().height / 2)));
        ASSERT_TRUE(box->isEditing()) << board;
        e2d::IMEDispatcher::instance().dispatchInsertText(std::string("typed on ") + board);
        e2d::IMEDispatcher::instance().dispatchReturn();
        auto sent = server.waitForMessage<proto::PROTO_TOSERVER_COMMENTS_ADD>(93, ++sentSoFar);
        ASSERT_TRUE(sent) << board;
        EXPECT_EQ(std::string("typed on ") + board, sent->text());
        mgr()->hide(board);
        run(0.6f);
    }
}
