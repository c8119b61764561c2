// The marquees and the timed notice, read from the saved chat message; the blacklist rows; the
// private-chat name entry's suggestions and what it hands back.
#include "SocialFixture.h"

#include "social/VxSocialNotes.h"
#include "social/VxUIFAQ.h"
#include "social/VxUIMessageNotice.h"
#include "social/store/VxChatMgr.h"

#include "app/core/VxGetStrRes.h"
#include "porting.h"

using namespace socialtest;

namespace {

class Notices : public SocialFixture {
protected:
    // The channel decides which screen reacts: 7 runs "message", 13 runs "message_2", 11 fills the
    // timed notice, and 4 leaves the first marquee alone. The elapse time is in seconds and
    // matters to the timed notice, as does countdown, which says whether the time left is shown.
    void chat(int channel, const std::string& text, int elapse = 0, bool countdown = false)
    {
        proto::PROTO_TOCLIENT_CHAT_MESSAGE m;
        m.set_channel(static_cast<proto::CHAT_CHANNEL>(channel));
        m.set_msg(text);
        m.set_elapsetime(elapse);
        m.set_showlasttime(countdown);
        deliver(48, m, "TOCLIENT_CHAT_MESSAGE");
    }
    // Gives the node whose position changes: the rich text if the screen has one, otherwise the
    // plain text. The wording itself is still read from message_text.
    e2d::Node* mover(const std::string& screenName)
    {
        e2d::Node* rich = node(screenName, "message_text_richText");
        return rich ? rich : node(screenName, "message_text");
    }
};

TEST_F(Notices, AMarqueeRunsItsChannelsLastTextUntilAnEmptyOne)
{
    // Both values fit one constant speed over the window's width plus the text's: 1100 in 20
    // seconds and 825 in 15 are each 55 a second.
    EXPECT_FLOAT_EQ(20.f, VxUIMessageNotice::passSeconds(550.f, 550.f));
    EXPECT_FLOAT_EQ(15.f, VxUIMessageNotice::passSeconds(275.f, 550.f));

    chat(7, "[ff8800]Server restarts at noon");
    ASSERT_TRUE(shown("message"));
    EXPECT_FALSE(shown("message_2")) << "the other marquee has its own channel";
    auto* marquee = screen<VxUIMessageNotice>("message");
    ASSERT_NE(nullptr, marquee);
    auto* text = dynamic_cast<e2d::ui::Text*>(node("message", "message_text"));
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("Server restarts at noon", text->getString());
    const float pass = marquee->runningPass();
    EXPECT_FLOAT_EQ(VxUIMessageNotice::passSeconds(text->getAutoRenderSize().width, 550.f), pass);
    // At that speed an empty text would take 10 seconds and one as wide as the window 20, so this
    // text must lie between the two.
    EXPECT_GT(pass, 10.f);
    EXPECT_LT(pass, 20.f);
    // Half a pass in, the text is half-way along its path; a pass later it is back at the start.
    const float start = mover("message")->getPositionX();
    EXPECT_FLOAT_EQ(550.f, start);
    // Half the path is 275 plus half the text's width, so a text wider than 55 has moved by more
    // than the 302.5 asked for below.
    run(pass / 2);
    EXPECT_LT(mover("message")->getPositionX(), start - 550.f * 0.55f);
    run(pass);
    EXPECT_LT(mover("message")->getPositionX(), start - 550.f * 0.55f) << "it goes round again";

    chat(4, "a world line");
    chat(13, "everyone: hello");
    EXPECT_FLOAT_EQ(pass, marquee->runningPass()) << "other channels leave it running";
    EXPECT_TRUE(shown("message_2"));
    // An empty text ends only its own channel's marquee; the one started by channel 13 has to keep
    // running.
    chat(7, "");
    run(0.5f);
    EXPECT_FALSE(shown("message"));
    EXPECT_FALSE(visible("message", "message_node"));
    EXPECT_TRUE(shown("message_2"));
}

TEST_F(Notices, ATimedNoticeCountsDownAndHidesWhenItsTimeIsUp)
{
    EXPECT_EQ("T59", VxUIFAQ::inttolefttimeString(59, "T"));
    EXPECT_EQ("01:00", VxUIFAQ::inttolefttimeString(60, ""));
    EXPECT_EQ("01:00:00", VxUIFAQ::inttolefttimeString(3600, ""));
    // With a fixed wall clock the time left changes only where the test advances it.
    wallClock->set(int64_t{1000} * 1000000);

    mgr()->show("faq_ui");
    chat(11, "Double drops for a while", 65, true);
    ASSERT_TRUE(shown("faq_ui"));
    EXPECT_EQ(std::string(getStrData("treasure_lefttime")) + "01:05", text("faq_ui", "text_lasttime"));
    wallClock->advanceMilliseconds(6000);
    // Clock and frames move separately. The clock makes 65 - 6 = 59 seconds left, and a little
    // over a second of frames lets the screen write it. Under a minute the text has no colon.
    run(1.1f);
    EXPECT_EQ(std::string(getStrData("treasure_lefttime")) + "59", text("faq_ui", "text_lasttime"));
    wallClock->advanceMilliseconds(60000);
    // The 59 seconds left are now overrun by one. The first run lets the screen notice that, the
    // second gives the hide time to finish.
    run(1.1f);
    run(0.5f);
    EXPECT_FALSE(shown("faq_ui"));

    // Without a countdown the text stays empty and the notice still ends.
    mgr()->show("faq_ui");
    chat(11, "Quiet notice", 3, false);
    EXPECT_TRUE(shown("faq_ui"));
    EXPECT_EQ("", text("faq_ui", "text_lasttime"));
    // Exactly the notice's 3 seconds pass, so reaching zero must end it, not only going below.
    wallClock->advanceMilliseconds(3000);
    run(1.1f);
    run(0.5f);
    EXPECT_FALSE(shown("faq_ui"));

    // A time of 0 hides at once.
    mgr()->show("faq_ui");
    chat(11, "Gone", 0, true);
    run(0.5f);
    EXPECT_FALSE(shown("faq_ui"));
    EXPECT_EQ(0, screen<VxUIFAQ>("faq_ui")->noticeStart());
}

std::string g_player = "Steve";
// The player source handed to VxChatMgr. It returns true on every call, so the manager finds a
// local player, named by g_player and with id 3.
bool player(std::string& name, int32_t& pid)
{
    name = g_player;
    pid = 3;
    return true;
}

class Names : public SocialFixture {
protected:
    // Order matters here. The paths are set before load reads from them, the old instance is
    // destroyed so that no names carry over from another test, and the player source is in place
    // before the new instance loads.
    void SetUp() override
    {
        SocialFixture::SetUp();
        porting::setPaths(user.path(), user.path());
        VxChatMgr::destroyInstance();
        VxChatMgr::setLocalPlayerSource(&player);
        VxChatMgr::getInstance()->load();
    }
    void TearDown() override
    {
        VxChatMgr::destroyInstance();
        SocialFixture::TearDown();
    }
    // A screen's animations share one timeline, so isPlaying alone would not tell which of them
    // runs. The current frame must also lie within the named animation's range. A screen that is
    // not loaded, or has no timeline, counts as not playing.
    bool playing(const std::string& screenName, const std::string& animation)
    {
        const UINodeInfo* entry = mgr()->findLoaded(screenName);
        if (!entry || !entry->pUIAction)
            return false;
        auto* timeline = entry->pUIAction.get();
        const auto info = timeline->getAnimationInfo(animation);
        const int frame = timeline->getCurrentFrame();
        return frame >= info.startIndex && frame <= info.endIndex && timeline->isPlaying();
    }
};

TEST_F(Names, TheBlacklistShowsANameARow)
{
    // Names must come back in the order they were added, and the apostrophe in the second one has
    // to arrive unchanged.
    VxChatMgr::getInstance()->addTheBlack("Troll");
    VxChatMgr::getInstance()->addTheBlack("O'Hara");
    mgr()->show("chat_backlist");
    std::vector<std::string> names;
    for (e2d::Node* row : children("chat_backlist", "scrollview_backlist"))
        if (auto* t = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_name", row)))
            names.push_back(t->getString());
    EXPECT_EQ((std::vector<std::string>{"Troll", "O'Hara"}), names);
}

TEST_F(Names, TheNameEntryOffersFiveSuggestionsAndHandsBackTheName)
{
    mgr()->show("chat_enter_name");
    run(0.5f);
    EXPECT_EQ("", text("chat_enter_name", "textname1")) << "no recent partner: nothing offered";
    EXPECT_FALSE(playing("chat_enter_name", "showname"));

    postNotification(notes::uiChatRefreshNameList,
                     std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g"});
    // Field numbers start at 1, so i = 1 gives "a" and i = 5 gives "e". The names "f" and "g" have
    // no field and are left out.
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(std::string(1, static_cast<char>('a' + i - 1)), text("chat_enter_name", "textname" + std::to_string(i)));
    EXPECT_TRUE(playing("chat_enter_name", "showname"));

    postNotification(notes::uiChatRefreshNameList, std::vector<std::string>{"z"});
    EXPECT_EQ("z", text("chat_enter_name", "textname1"));
    EXPECT_EQ("", text("chat_enter_name", "textname2")) << "the old suggestions are cleared";

    posted.clear();
    press("chat_enter_name", "textname1");
    EXPECT_TRUE(wasPosted("game.ui.chat.refreshname", "z"));
    run(0.5f);
    EXPECT_FALSE(shown("chat_enter_name"));

    // The recent partners are offered when it shows again; a hide by other means hands back
    // what the field holds.
    VxChatMgr::getInstance()->addLatestChat("Alex", 1, 5);
    // Bo is added after Alex, and with the higher last value, so Bo is offered first.
    VxChatMgr::getInstance()->addLatestChat("Bo", 2, 6);
    mgr()->show("chat_enter_name");
    EXPECT_EQ("Bo", text("chat_enter_name", "textname1"));
    EXPECT_EQ("Alex", text("chat_enter_name", "textname2"));
    posted.clear();
    mgr()->hide("chat_enter_name");
    // The field still holds "z" from the suggestion tapped earlier. The hide hands that back, not
    // one of the fresh suggestions.
    EXPECT_TRUE(wasPosted("game.ui.chat.refreshname", "z"));
}

} // namespace
