// The HUD's chat ticker and horn panel: the line as written, its entry, scroll and stay, the
// two clones taking turns, the friend mark of private lines, and the channels that show
// nothing (the horn of a blacklisted player among them).

#include "HudFixture.h"

#include "hud/VxHudChat.h"
#include "hud/VxUIMain.h"

#include "social/store/VxChatMgr.h"

#include "ui/Text.h"

using namespace hudtest;

namespace {

// Plays chat messages into the HUD by saving each as the client's last packet and posting its
// notification, then reads the ticker, the horn panel and the friend mark from the main screen's
// nodes. The friends probe has to be registered before the manager starts. Unread counts and the
// blacklist live in the VxChatMgr singleton, so TearDown destroys it to keep one test's entries
// out of the next. Time passes through run(), which makes the animation checks exact sums of
// seconds.
class ChatTicker : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        offlineClient();
        // The HUD loads the friends screen as it starts; here a stand-in of it.
        probe("friends");
        startManager();
        post("game.ui.show", "main");
    }
    void TearDown() override {
        VxChatMgr::destroyInstance();
        HudFixture::TearDown();
        // The stand-in leaves the program's registry as it found it.
        auto modules = mgr()->exchangeModules({});
        modules.erase("friends");
        mgr()->exchangeModules(std::move(modules));
    }
    // The defaults describe a line from another player; a test that needs the local player's own
    // line passes "ann".
    static proto::PROTO_TOCLIENT_CHAT_MESSAGE line(int channel, const std::string& text, const std::string& from = "bob",
                                                   int frompid = 7) {
        proto::PROTO_TOCLIENT_CHAT_MESSAGE m;
        m.set_channel(static_cast<proto::CHAT_CHANNEL>(channel));
        m.set_msg(text);
        m.set_fromplayer(from);
        m.set_frompid(frompid);
        return m;
    }
    void say(const proto::PROTO_TOCLIENT_CHAT_MESSAGE& m) {
        // The notification has no payload, so the message must be in the store under 48 before the
        // post.
        clientPacketMgr::getInstance()->addClientSavePacket(48, &m);
        postNotification("TOCLIENT_CHAT_MESSAGE", nullptr);
    }
    e2d::Node* at(const char* name) { return node("main", name); }
    bool visible(const char* name) {
        e2d::Node* n = at(name);
        return n && n->isVisible();
    }
    std::string labelIn(const char* lineName, const char* label) {
        e2d::Node* l = at(lineName);
        auto* t = l ? dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName(label, l)) : nullptr;
        return t ? t->getString() : "<none>";
    }
    // Read afresh on each call, because the scroll test resizes the panel partway through.
    e2d::Size area() { return at("panel_chatarea")->getContentSize(); }
    const VxHudChat& ticker() { return screen<VxUIMain>("main")->chatTicker(); }
};

std::string str(const char* key) { return getStrData(key); }

} // namespace

TEST_F(ChatTicker, AWorldLineOfTheLocalPlayerWithATitleReadsLabelTitleMineColonMessage) {
    auto m = line(proto::CHAT_CHANNEL_WORLD, "hello", "ann");
    m.set_titlename("Builder");
    // The field is signed, hence the cast of a value above the int range. Its bits 8 to 15 are
    // 0xc0, the green checked below.
    m.set_titlecolor(static_cast<int>(0xff20c040u));
    say(m);
    // The local player's name does not appear: the "mine" string stands where another speaker's
    // name would.
    const std::string title = str("chat_world") + str("chat_titleleft") + "Builder" + str("chat_titleright") + str("mine") + ":";
    // The three labels hold growing prefixes of one line: the channel, then the channel with title
    // and speaker, then all of it with the message.
    EXPECT_EQ(labelIn("node_chat_copy", "text_chatmsg"), title + "hello");
    EXPECT_EQ(labelIn("node_chat_copy", "text_title"), title);
    EXPECT_EQ(labelIn("node_chat_copy", "text_chat"), str("chat_world"));
    auto* titleLabel = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_title", at("node_chat_copy")));
    EXPECT_EQ(titleLabel->getTextColor().g, 0xc0);
    EXPECT_TRUE(visible("panel_worldchatbg"));
    EXPECT_TRUE(ticker().richTextName().empty()) << "a player's line is shown as written";

    // Another speaker's untitled line names them; a gift packet says so before the text.
    auto other = line(proto::CHAT_CHANNEL_TEAM, "grab it", "bob");
    other.set_robgift(1);
    EXPECT_EQ(VxHudChat::lineText(other, "ann", true), str("chat_team") + "bob:" + str("robgift_text") + "grab it");
    EXPECT_EQ(VxHudChat::lineText(other, "ann", false), str("chat_team")) << "no local player: the label alone";
}

TEST_F(ChatTicker, ALineTwoHundredWiderThanTheAreaEntersScrollsFiveSecondsStaysTwentyThenGoes) {
    const auto m = line(proto::CHAT_CHANNEL_ROUND, std::string(120, 'w'));
    say(m);
    // The first line is sent just to measure its text, since the width depends on the font; the
    // area is then sized from it.
    const float width = dynamic_cast<e2d::ui::Text*>(VxUIBase::_getNodeByName("text_chatmsg", at("node_chat_copy")))
                            ->getContentSize().width;
    // Keeps the narrowed area more than 100 wide.
    ASSERT_GT(width, 300.f);
    // The same line again in an area exactly 200 narrower than it.
    at("panel_chatarea")->setContentSize(e2d::Size(width - 200.f, area().height));
    say(m);
    // Pointers are kept because the names move: node_chat_copy is whichever clone holds the newest
    // line, node_chat_copy1 the one before.
    e2d::Node* shown = at("node_chat_copy");
    e2d::Node* older = at("node_chat_copy1");
    ASSERT_TRUE(shown && older && shown != older);
    const float h = area().height;
    // The times add up to 0.3 for the entry, 200 / 40 = 5 for the scroll and 20 for the stay, so
    // the line goes at about 25.3 seconds. The checks fall at 25.1, still visible, and 25.5, gone.
    run(0.3f);
    EXPECT_NEAR(shown->getPositionX(), 0.f, 0.5f);
    EXPECT_NEAR(shown->getPositionY(), h / 2, 0.5f);
    // Half the height is the resting place, so 1.5 times the height is one full area above it.
    EXPECT_NEAR(older->getPositionY(), h * 1.5f, 0.5f) << "the line before leaves upwards";
    run(2.5f);
    EXPECT_NEAR(shown->getPositionX(), -100.f, 2.f) << "40 units a second";
    run(2.5f);
    EXPECT_NEAR(shown->getPositionX(), -200.f, 0.5f);
    run(19.8f);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_TRUE(visible("panel_worldchatbg"));
    run(0.4f);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_FALSE(visible("panel_worldchatbg"));

    // The next line takes the older clone, which comes down from where it went.
    say(line(proto::CHAT_CHANNEL_SYS, "[ff0000]restart# at noon", "", 0));
    EXPECT_EQ(at("node_chat_copy"), older);
    EXPECT_EQ(at("node_chat_copy1"), shown);
    // No time has run since the line was sent, so the clone is still at the start of its way down.
    EXPECT_NEAR(older->getPositionY(), h * 1.5f, 0.5f);
    EXPECT_EQ(labelIn("node_chat_copy", "text_chatmsg").find("[ff0000]"), std::string::npos) << "the server's tags are cut";
    EXPECT_FALSE(ticker().richTextName().empty()) << "and drawn as coloured runs";
}

TEST_F(ChatTicker, APrivateLineRaisesTheFriendMarkWithTheUnreadSumUnlessFriendsIsOpen) {
    // Two unread from bob and one from cat make the 3 expected at the end. The two private lines
    // sent below do not raise it: the mark shows the store's sum, not a count of notifications.
    VxChatMgr::getInstance()->addNewUnreadMsg("bob");
    VxChatMgr::getInstance()->addNewUnreadMsg("bob");
    VxChatMgr::getInstance()->addNewUnreadMsg("cat");
    post("game.ui.show", "friends");
    ASSERT_TRUE(shown("friends"));
    say(line(proto::CHAT_CHANNEL_PRIV, "psst"));
    EXPECT_FALSE(visible("redpoint_friend")) << "the friends screen shows them itself";
    EXPECT_FALSE(visible("panel_worldchatbg")) << "and a private line never reaches the ticker";

    post("game.ui.hide", "friends");
    // Gives the friends screen time to close; the assert makes sure of it, as an open screen would
    // suppress the mark and blur the result.
    run(0.5f);
    ASSERT_FALSE(shown("friends"));
    say(line(proto::CHAT_CHANNEL_PRIV, "psst"));
    EXPECT_TRUE(visible("redpoint_friend"));
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(at("text_newfriend"))->getString(), "3");
}

TEST_F(ChatTicker, HornLinesStayAMinuteFromTheLastAndTheQuietChannelsShowNothing) {
    auto horn = line(proto::CHAT_CHANNEL_PUBLISH, "market at dusk", "cat");
    horn.set_textcolor(static_cast<int>(0xff00ff00u));
    say(horn);
    EXPECT_TRUE(visible("Panel_chatmsg"));
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(at("text_hornname"))->getString(), "cat");
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(at("text_hornvalue"))->getString(), "market at dusk");
    EXPECT_EQ(dynamic_cast<e2d::ui::Text*>(at("text_hornvalue"))->getTextColor().g, 0xff);
    run(40.f);
    say(horn);
    // 80 seconds after the first horn line but 40 after the second, so the panel stays; 21 more
    // make 61 since the second, and it goes.
    run(40.f);
    EXPECT_TRUE(visible("Panel_chatmsg")) << "a new horn line restarts the minute";
    run(21.f);
    EXPECT_FALSE(visible("Panel_chatmsg"));

    // A blacklisted player's horn is as silent as the rest of their lines.
    VxChatMgr::getInstance()->blacklist.push_back("troll");
    say(line(proto::CHAT_CHANNEL_PUBLISH, "buy gold", "troll"));
    say(line(proto::CHAT_CHANNEL_WORLD, "buy gold", "troll"));
    EXPECT_FALSE(visible("Panel_chatmsg"));

    for (int channel : {proto::CHAT_CHANNEL_TIP, proto::CHAT_CHANNEL_MSGBOX, proto::CHAT_CHANNEL_ROLL,
                        proto::CHAT_CHANNEL_MSGBOXTIP, proto::CHAT_CHANNEL_TIME, proto::CHAT_CHANNEL_PUBLISH_ALL})
        say(line(channel, "quiet"));
    EXPECT_FALSE(visible("panel_worldchatbg"));
    // The clone does not exist until a line reaches the ticker, so a null node proves that neither
    // the horn lines, the blocked world line nor the quiet channels wrote one. A ticker line sent
    // earlier in this test would break the check.
    EXPECT_FALSE(at("node_chat_copy")) << "no line was ever written";
    EXPECT_FALSE(visible("Panel_chatmsg"));
}
