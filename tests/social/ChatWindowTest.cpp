// The chat window on its layout, fed by the world client's queue from the scripted server:
// filing and the 60-line bounds, time bars, system lines, a tap on a row.
#include "SocialFixture.h"

#include "social/VxUIChat.h"
#include "social/store/VxChatMgr.h"

#include "packet_toserver.pb.h"
#include "porting.h"
#include "text/IMEDispatcher.h"
#include "ui/EditBox.h"

using namespace socialtest;

namespace {

// Sends chat lines from the scripted server to the chat window and reads the result back from the
// nodes it draws. The helper lines pumps frames until the client has announced what was sent, so a
// test can look at the window as soon as it returns. Rows and time bars are children of one panel
// and are told apart by node name. SetUp drops the old chat store once the paths point at the
// test's folder, connects, and then sets the wall clock that the time bars depend on.
class ChatWindow : public SocialFixture {
protected:
    void SetUp() override
    {
        SocialFixture::SetUp();
        watch("game.ui.friend.chat");
        porting::setPaths(user.path(), user.path());
        VxChatMgr::destroyInstance();
        ASSERT_TRUE(connectScripted());
        wallClock->set(int64_t{1700000000} * 1000000);
    }
    void TearDown() override
    {
        VxChatMgr::destroyInstance();
        SocialFixture::TearDown();
    }
    // Sends chat lines from the server and waits until the client announced them all.
    void lines(int channel, int count, const std::string& from = "Alex", int frompid = 12)
    {
        int seen = 0;
        // The address of seen is also the key by which removeObserver finds this observer again.
        addObserver("TOCLIENT_CHAT_MESSAGE", [&seen](void*) { ++seen; }, &seen);
        for (int i = 0; i < count; ++i) {
            proto::PROTO_TOCLIENT_CHAT_MESSAGE m;
            m.set_channel(static_cast<proto::CHAT_CHANNEL>(channel));
            m.set_msg("line " + std::to_string(i));
            m.set_fromplayer(from);
            m.set_frompid(frompid);
            m.set_icon("2");
            ASSERT_TRUE(server.send(48, m));
        }
        ASSERT_TRUE(pump([&] { return seen >= count; }));
        removeObserver(&seen);
    }
    VxUIChat* chat() { return screen<VxUIChat>("chat"); }
    // A finger down and up on the middle of a node.
    void tapOn(e2d::Node* n)
    {
        const e2d::Size size = n->getContentSize();
        tap(n->convertToWorldSpace(e2d::Vec2(size.width / 2, size.height / 2)));
    }
    std::vector<e2d::Node*> drawn() { return children("chat", "panel_textlist"); }
    int bars()
    {
        int n = 0;
        for (e2d::Node* c : drawn())
            n += c->getName() == "panel_time_clone";
        return n;
    }
};

TEST_F(ChatWindow, LinesWaitingWhileHiddenKeepTheNewestSixtyAndDrawAtMostSixtyChildren)
{
    // Shown once and hidden again, so the window exists but receives the following lines while out
    // of sight.
    mgr()->show("chat");
    mgr()->hide("chat");
    run(0.5f);
    lines(4, 61);
    lines(12, 2); // publish lines file with the world's
    lines(8, 1);  // a message-box tip files with the system's
    ASSERT_NE(nullptr, chat());
    // 61 world lines and 2 publish lines make 63 for channel 4, of which 60 stay. The line sent on
    // channel 8 is the single one under channel 1. Pending lines are bounded over all channels: 64
    // arrived, 60 wait.
    EXPECT_EQ(60u, chat()->channelLineCount(4));
    EXPECT_EQ(1u, chat()->channelLineCount(1));
    EXPECT_EQ(0u, chat()->channelLineCount(12));
    EXPECT_EQ(60u, chat()->pendingCount());
    mgr()->show("chat");
    EXPECT_EQ(0u, chat()->pendingCount());
    // Time bars count as children too, so a bar may take the place of a row.
    EXPECT_LE(drawn().size(), VxUIChat::kMaxChildren);
    EXPECT_GE(drawn().size(), 59u);
    // The newest row sits at the top: rows grow upwards.
    float top = -1.f;
    std::string newest;
    for (e2d::Node* c : drawn())
        if (c->getName() != "panel_time_clone" && c->getPositionY() > top) {
            top = c->getPositionY();
            auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_msg", c));
            newest = t ? t->getString() : "";
        }
    EXPECT_EQ("line 1", newest) << "the last publish line";
}

TEST_F(ChatWindow, ATimeBarComesFirstAndAfterMoreThanTwoMinutes)
{
    mgr()->show("chat");
    lines(4, 1);
    EXPECT_EQ(1, bars()) << "the first line drawn gets a bar";
    wallClock->advanceMilliseconds(120000);
    lines(4, 1);
    EXPECT_EQ(1, bars()) << "120 s later: none";
    wallClock->advanceMilliseconds(121000);
    lines(4, 1);
    EXPECT_EQ(2, bars()) << "121 s later: one";
    std::string when;
    // 1700000000 + 120 + 121: the bar carries the time of the line that brought it. The expected
    // text comes from the store's own formatter, so the check holds in any time zone.
    VxChatMgr::intTimeToString(1700000241, when);
    bool found = false;
    for (e2d::Node* c : drawn())
        if (c->getName() == "panel_time_clone")
            if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_time", c)))
                found = found || t->getString() == when;
    EXPECT_TRUE(found);
}

TEST_F(ChatWindow, ASystemLineHasNoNameAndSitsHigherAndARowTapOpensAPrivateChat)
{
    mgr()->show("chat");
    run(0.5f);
    lines(4, 1);
    // Picks a row by its place among the children without counting time bars; null when there are
    // too few.
    auto rowOf = [&](size_t index) {
        std::vector<e2d::Node*> rows;
        for (e2d::Node* c : drawn())
            if (c->getName() != "panel_time_clone")
                rows.push_back(c);
        return index < rows.size() ? rows[index] : nullptr;
    };
    e2d::Node* world = rowOf(0);
    ASSERT_NE(nullptr, world);
    // Kept for later: a system row, having no name above its message, places the same panel 20
    // units higher.
    const float namedY = VxUIBase::_getNodeByName("panel_msg", world)->getPositionY();
    EXPECT_EQ("Alex", dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_chatname", world))->getString());

    // A tap on another player's world row opens a private chat with them.
    auto* widget = dynamic_cast<e2d::ui::Widget*>(world);
    ASSERT_NE(nullptr, widget);
    tapOn(widget);
    EXPECT_TRUE(wasPosted("game.ui.show", "friends"));
    EXPECT_EQ(1, postsOf("game.ui.friend.chat"));
    // The friends window, full-window, goes again to uncover the chat.
    mgr()->hide("friends");
    run(0.5f);

    auto* systemTab = dynamic_cast<e2d::ui::Widget*>(node("chat", "btn_systemchat"));
    ASSERT_NE(nullptr, systemTab);
    // On the system channel the entry area gives way to a panel, since the player cannot write
    // there.
    tapOn(systemTab);
    EXPECT_EQ(1, chat()->currentChannel());
    EXPECT_TRUE(visible("chat", "panel_canntsay"));
    EXPECT_FALSE(visible("chat", "panel_textfield_area"));
    // Forgets the "friends" post of the first tap, which would otherwise fail the last check.
    posted.clear();
    lines(1, 1, "Server", 0);
    e2d::Node* sys = rowOf(0);
    ASSERT_NE(nullptr, sys);
    EXPECT_EQ("", dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_chatname", sys))->getString());
    EXPECT_FLOAT_EQ(namedY + 20.f, VxUIBase::_getNodeByName("panel_msg", sys)->getPositionY());
    // A tap on a system row opens nothing.
    tapOn(sys);
    EXPECT_FALSE(wasPosted("game.ui.show", "friends"));
}

TEST_F(ChatWindow, TheEntrysReturnKeySendsWhatWasTyped)
{
    mgr()->show("chat");
    run(0.5f);
    auto* box = dynamic_cast<e2d::ui::EditBox*>(node("chat", "textfield_entermsg_editbox"));
    ASSERT_NE(nullptr, box);
    tapOn(box);
    // The dispatcher calls below name no target: the text goes to the box being edited, so the tap
    // must have started editing first.
    ASSERT_TRUE(box->isEditing());
    e2d::IMEDispatcher::instance().dispatchInsertText("hello there");
    e2d::IMEDispatcher::instance().dispatchReturn();
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_CHAT_MESSAGE>(50, 1);
    ASSERT_TRUE(sent);
    EXPECT_EQ("hello there", sent->msg());
    // Sending also empties the entry field.
    EXPECT_EQ("", chat()->getValueString("textfield_entermsg"));
}

} // namespace
