// Chat routing through the scripted server: each channel's way (tip, message box, toast,
// notice screen, private history, chat queue), the last line of each speaker, blacklisted
// senders, objects' speech, the client's own system lines and the bounds of what is kept.
#include "WorldFixture.h"

#include "ClientEnvironment.h"
#include "LocalPlayer.h"
#include "LogCapture.h"
#include "porting.h"
#include "social/store/VxChatMgr.h"

#include <algorithm>
#include <ctime>

using namespace vxtest;

namespace {

// Chat tests run against a playing client whose private history starts empty in the test's own
// folder. The helpers queued() and shown() consume what they report, so each assertion sees only
// what arrived since the previous call. stored() only counts, and the history grows through a
// whole test.
class WorldChat : public WorldFixture {
protected:
    void SetUp() override
    {
        // The order matters: the store left by an earlier test is dropped before the paths move to
        // this test's folder, and the new one is loaded only after that. Loading first would run
        // against the former paths.
        WorldFixture::SetUp();
        VxChatMgr::destroyInstance();
        porting::setPaths(dir.path(), dir.path());
        VxChatMgr::getInstance()->load();
        watch("game.ui.message");
        watch("TOCLIENT_CHAT_MESSAGE");
        makeClient();
        joinToPlaying();
        // Joining can post messages too. They are dropped here because tests compare shown() with
        // exact lists from their first message on.
        posts.clear();
    }
    void TearDown() override
    {
        // The fixture is torn down before the store is destroyed, so that whatever runs during its
        // teardown still finds the store the test worked with.
        WorldFixture::TearDown();
        VxChatMgr::destroyInstance();
    }
    std::vector<std::string> queued()
    {
        std::vector<std::string> out;
        ChatStruct chat;
        while (client->getChatMessage(chat))
            out.push_back(std::to_string(chat.channel) + " " + chat.msg);
        return out;
    }
    // The posts that show something ("name text"), the dispatcher's announcement aside.
    std::vector<std::string> shown()
    {
        std::vector<std::string> out;
        for (const Posted& p : posts)
            if (p.name != "TOCLIENT_CHAT_MESSAGE")
                out.push_back(p.name + " " + p.text);
        // The announcements skipped above are cleared as well, so a later look at the posts starts
        // from an empty list.
        posts.clear();
        return out;
    }
    LocalPlayer& player() { return *client->getLocalPlayer(); }
    // The private lines stored, over every partner.
    size_t stored()
    {
        // Sums the lines of each partner in the recent list. It reads them through getdbToClient,
        // the same call the history test uses to open a conversation, so keep it out of tests that
        // check which conversation is open.
        size_t n = 0;
        for (const ChatdbStruct& partner : VxChatMgr::getInstance()->getLastChatList())
            n += VxChatMgr::getInstance()->getdbToClient(partner.playername).size();
        return n;
    }
};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(WorldChat, EachChannelGoesItsOwnWay)
{
    // Each row gives the complete expected outcome for one channel. A line may go two ways, as
    // MSGBOXTIP is both shown and queued, or none, as ROLL and PUBLISH_ALL are neither shown,
    // queued nor stored.
    const struct {
        const char* channel;
        Texts shown;
        bool queued;
        bool history;
    } cases[] = {
        {"CHAT_CHANNEL_NONE", {}, true, false},
        {"CHAT_CHANNEL_SYS", {}, true, false},
        {"CHAT_CHANNEL_TIP", {"game.ui.message hi"}, false, false},
        {"CHAT_CHANNEL_MSGBOX", {"game.ui.showmessage hi"}, false, false},
        {"CHAT_CHANNEL_WORLD", {}, true, false},
        {"CHAT_CHANNEL_ROUND", {}, true, false},
        {"CHAT_CHANNEL_PRIV", {}, false, true},
        {"CHAT_CHANNEL_ROLL", {}, false, false},
        {"CHAT_CHANNEL_MSGBOXTIP", {"game.ui.textmessage hi"}, true, false},
        {"CHAT_CHANNEL_FAMILY", {}, true, false},
        {"CHAT_CHANNEL_TEAM", {}, true, false},
        {"CHAT_CHANNEL_TIME", {"game.ui.show faq_ui"}, false, false},
        {"CHAT_CHANNEL_PUBLISH", {}, true, false},
        {"CHAT_CHANNEL_PUBLISH_ALL", {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        // The history is not emptied between rows, so a row is judged by whether the count grew,
        // not by the count itself.
        const size_t historyBefore = stored();
        // The sender is written before the channel here but comes after it in the text expected
        // below, because protobuf prints fields by their number and not in the order they were
        // parsed. No frompid is given, which the check after the loop depends on.
        const std::string text = std::string("msg: \"hi\" fromplayer: \"Alex\" channel: ") + c.channel;
        deliverText(48, text);
        EXPECT_EQ(c.shown, shown());
        EXPECT_EQ(c.queued, !queued().empty());
        // Only the PRIV row may add to the history. Its line names no receiver and is still
        // stored, under its sender.
        EXPECT_EQ(c.history, stored() > historyBefore);
        // Every line is kept for the screens, whatever its channel.
        EXPECT_EQ(std::string("msg: \"hi\" channel: ") + c.channel + " fromplayer: \"Alex\"", kept(48));
    }
    // Lines without a sender id leave the speakers' last lines alone.
    EXPECT_TRUE(player().chatLastMsgs.empty());
}

TEST_F(WorldChat, AQueuedLineCarriesEveryFieldAndEachSpeakerKeepsItsLastLine)
{
    // Taken before anything is sent, so that the time noted for a speaker can be held between this
    // second and the moment of the check.
    const u32 before = static_cast<u32>(std::time(nullptr));
    // Every field gets a value of its own that differs from the default, so a field that is lost
    // or swapped with another shows up in the checks below.
    deliverText(48, "msg: \"first\" channel: CHAT_CHANNEL_WORLD fromplayer: \"Alex\" toplayer: \"Sam\" time: 1700000000 "
                    "icon: \"head3\" frompid: 12 title: 4 elapsetime: 9 showlasttime: true titlename: \"Hero\" "
                    "titlecolor: -65536 textcolor: 255 robgift: 77");
    deliverText(48, "msg: \"second\" channel: CHAT_CHANNEL_ROLL fromplayer: \"Alex\" frompid: 12");
    deliverText(48, "msg: \"plain\" channel: CHAT_CHANNEL_TEAM fromplayer: \"Bo\" frompid: 13");
    ChatStruct chat;
    ASSERT_TRUE(client->getChatMessage(chat));
    EXPECT_EQ("first", chat.msg);
    EXPECT_EQ(proto::CHAT_CHANNEL_WORLD, chat.channel);
    EXPECT_EQ(proto::CHAT_CHANNEL_WORLD, chat.listChannel);
    EXPECT_EQ("Alex", chat.fromplayer);
    EXPECT_EQ("Sam", chat.toplayer);
    EXPECT_EQ(1700000000, chat.time);
    EXPECT_EQ("head3", chat.icon);
    EXPECT_EQ(12, chat.frompid);
    EXPECT_EQ(4, chat.title);
    EXPECT_EQ("Hero", chat.titlename);
    EXPECT_EQ(-65536, chat.titlecolor);
    EXPECT_EQ(255, chat.textcolor);
    EXPECT_EQ(77, chat.robgift);
    // The same struct is filled a second time. The time, icon and robgift of "first" must not
    // shine through: a field the message lacks comes out as 0 or empty.
    ASSERT_TRUE(client->getChatMessage(chat));
    EXPECT_EQ("plain", chat.msg);
    EXPECT_EQ(0, chat.time);
    EXPECT_EQ("", chat.icon);
    EXPECT_EQ(0, chat.robgift);
    // An empty queue after two reads shows that "second" was not queued; it was sent before
    // "plain" and would have come out ahead of it.
    EXPECT_FALSE(client->getChatMessage(chat));

    // The ROLL line is only kept, but its speaker's last line is remembered.
    ASSERT_EQ(2u, player().chatLastMsgs.size());
    const LocalPlayer::PlayerChatLastMsg& alex = player().chatLastMsgs.at(12);
    EXPECT_EQ("Alex", alex.name);
    EXPECT_EQ(6, alex.kind);
    EXPECT_EQ("second", alex.text);
    // The message "second" carries no time, so this one can only be the client's own clock at
    // arrival. Both bounds are inclusive because the clock counts whole seconds.
    EXPECT_GE(alex.time, before);
    EXPECT_LE(alex.time, static_cast<u32>(std::time(nullptr)));
}

TEST_F(WorldChat, ABlacklistedSenderIsOnlyKept)
{
    // The list holds names, not ids. The two lines below use channels that would otherwise open a
    // message box and write to the history, and both carry a sender id, so each empty result below
    // means that a step was skipped.
    VxChatMgr::getInstance()->addTheBlack("Troll");
    deliverText(48, "msg: \"buy gold\" channel: CHAT_CHANNEL_MSGBOX fromplayer: \"Troll\" frompid: 66");
    deliverText(48, "msg: \"psst\" channel: CHAT_CHANNEL_PRIV fromplayer: \"Troll\" frompid: 66");
    EXPECT_EQ(Texts{}, shown());
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(0u, stored());
    EXPECT_TRUE(player().chatLastMsgs.empty());
    EXPECT_NE("<none>", kept(48));
    // An empty sender is never on the list.
    VxChatMgr::getInstance()->addTheBlack("");
    EXPECT_FALSE(VxChatMgr::getInstance()->isBlackPlayer(""));
}

TEST_F(WorldChat, PrivateLinesGoToTheHistoryByPartner)
{
    VxChatMgr& store = *VxChatMgr::getInstance();
    store.getdbToClient("Alex"); // the open conversation
    deliverText(48, "msg: \"hello\" channel: CHAT_CHANNEL_PRIV fromplayer: \"Alex\" toplayer: \"Steve\" frompid: 12 time: 100");
    deliverText(48, "msg: \"hey\" channel: CHAT_CHANNEL_PRIV fromplayer: \"Bo\" toplayer: \"Steve\" frompid: 13 time: 101");
    // The player's own line, as the server echoes it, is filed under its receiver.
    deliverText(48, "msg: \"back\" channel: CHAT_CHANNEL_PRIV fromplayer: \"Steve\" toplayer: \"Bo\" time: 102");
    // A line between two other players is no one's conversation here.
    deliverText(48, "msg: \"aside\" channel: CHAT_CHANNEL_PRIV fromplayer: \"Cy\" toplayer: \"Di\" frompid: 14");
    // The partner with the latest line comes first, hence Bo before Alex. Bo's id is still 13
    // although the echoed line that came last has no frompid: a line without an id does not wipe
    // the one known. Cy and Di do not appear at all.
    std::vector<std::string> recent;
    for (const ChatdbStruct& e : store.getLastChatList())
        recent.push_back(e.playername + " " + std::to_string(e.friendpid));
    EXPECT_EQ((std::vector<std::string>{"Bo 13", "Alex 12"}), recent);
    // Only lines of the open conversation enter the cache, so Bo's two are absent. This has to be
    // checked before the getdbToClient call for Bo below, which asks for another conversation.
    ASSERT_EQ(1u, store.conversationCache.size());
    EXPECT_EQ("hello", store.conversationCache[0].message);
    const auto bo = store.getdbToClient("Bo");
    ASSERT_EQ(2u, bo.size());
    EXPECT_TRUE(bo[0].isreceive);
    EXPECT_FALSE(bo[1].isreceive);
    // Bo has two stored lines but one unread, since the player's own line does not count. Fetching
    // his lines just above did not reset the count, and Alex is listed even though his
    // conversation was open when the line came.
    const auto unread = store.getUnreadMsgList();
    ASSERT_EQ(2u, unread.size());
    EXPECT_EQ("Alex", unread[0].playername);
    EXPECT_EQ("Bo", unread[1].playername);
    EXPECT_EQ(1, unread[1].count);
    EXPECT_TRUE(queued().empty());
    // This empties what is held in memory only; the reload below finds both partners again.
    store.clearAllChatInfo();
    EXPECT_TRUE(store.getLastChatList().empty() && store.getUnreadMsgList().empty() && store.conversationPartner.empty());
    // What was stored is the role's: the next login reads it back.
    store.loadLastestChat();
    EXPECT_EQ(2u, store.getLastChatList().size());
}

TEST_F(WorldChat, ObjectsSpeechAndTheClientsOwnLines)
{
    // Object id 0 stands for no speaker: the message is kept for the screens, but no last line is
    // recorded for it.
    deliverText(173, "objid: 0 msg: \"nobody\" delay: 3");
    EXPECT_NE("<none>", kept(173));
    EXPECT_EQ(nullptr, client->getEnv().getObjChatLastMsg(0));
    deliverText(173, "objid: 5 msg: \"moo\" delay: 3");
    deliverText(173, "objid: 5 msg: \"moo again\" delay: 4");
    // An object has one entry, which its newer line replaces together with the delay, so 4 is
    // expected and not 3.
    const auto* said = client->getEnv().getObjChatLastMsg(5);
    ASSERT_NE(nullptr, said);
    EXPECT_EQ("moo again", said->text);
    EXPECT_EQ(4, said->delay);
    EXPECT_GT(said->time, 0u);

    // Cleared so that the single post counted below is the one made by addLocalChatMsg. The
    // client's own line is announced under the same name as a line from the server.
    posts.clear();
    std::string line = "You found a chest";
    client->addLocalChatMsg(line);
    ASSERT_EQ(1u, posts.size());
    EXPECT_EQ("TOCLIENT_CHAT_MESSAGE", posts[0].name);
    ChatStruct chat;
    // The first line read is already the local one, so the speech of objects did not enter the
    // chat queue.
    ASSERT_TRUE(client->getChatMessage(chat));
    EXPECT_EQ("You found a chest", chat.msg);
    EXPECT_EQ(proto::CHAT_CHANNEL_SYS, chat.channel);
    EXPECT_EQ(proto::CHAT_CHANNEL_SYS, chat.listChannel);
    EXPECT_EQ("Steve", chat.toplayer);
    EXPECT_EQ("", chat.fromplayer);
    EXPECT_EQ(0, chat.frompid);
}

// The server names speakers and objects, and nothing may drain the chat queue for a long
// while: each store keeps its newest entries within its bound and says so once.
TEST_F(WorldChat, SpeakersObjectsAndQueuedLinesAreKeptWithinBounds)
{
    LogCapture log;
    // One more than the bound, 257 for a bound of 256, so that exactly one speaker and one object
    // have to go.
    const size_t speakers = LocalPlayer::kMaxChatSpeakers + 1;
    int seen = 0;
    // The address of the counter serves as the observers' key. Both lambdas hold a reference to
    // it, so they are removed by that key as soon as the wait is over.
    addObserver("TOCLIENT_CHAT_MESSAGE", [&seen](void*) { ++seen; }, &seen);
    addObserver("TOCLIENT_OBJ_SAY", [&seen](void*) { ++seen; }, &seen);
    for (size_t i = 1; i <= speakers; ++i) {
        proto::PROTO_TOCLIENT_CHAT_MESSAGE line;
        line.set_msg("line " + std::to_string(i));
        line.set_channel(proto::CHAT_CHANNEL_WORLD);
        line.set_fromplayer("p" + std::to_string(i));
        line.set_frompid(static_cast<int>(i));
        ASSERT_TRUE(server.send(48, line));
        proto::PROTO_TOCLIENT_OBJ_SAY say;
        say.set_objid(static_cast<int>(i));
        say.set_msg("moo " + std::to_string(i));
        say.set_delay(3);
        ASSERT_TRUE(server.send(173, say));
    }
    // Waits for 514 posts, two for each of the 257 rounds. Checking earlier would look at stores
    // that are only partly filled.
    ASSERT_TRUE(waitUntil([&] { return seen == static_cast<int>(2 * speakers); }, kWaitTimeout,
                          [&] { net->update(0); }));
    removeObserver(&seen);

    EXPECT_EQ(LocalPlayer::kMaxChatSpeakers, player().chatLastMsgs.size());
    EXPECT_EQ(0u, player().chatLastMsgs.count(1)) << "the first speaker went";
    EXPECT_EQ("line 2", player().chatLastMsgs.at(2).text);
    EXPECT_EQ("line 257", player().chatLastMsgs.at(257).text);
    EXPECT_EQ(nullptr, client->getEnv().getObjChatLastMsg(1));
    // Each id spoke once, in rising order, so the oldest entry is the lowest id: 1 is gone and 2
    // is the oldest left.
    ASSERT_NE(nullptr, client->getEnv().getObjChatLastMsg(2));
    ASSERT_NE(nullptr, client->getEnv().getObjChatLastMsg(257));
    EXPECT_EQ("moo 257", client->getEnv().getObjChatLastMsg(257)->text);

    // The queue holds the newest lines of each channel: the world's 60, and the client's own
    // system line beside them.
    std::string own = "You found a chest";
    client->addLocalChatMsg(own);
    std::vector<std::string> lines = queued();
    // With 257 world lines and room for 60, the oldest one left is 257 - 60 + 1 = 198. The system
    // line is counted for its own channel and pushes out no world line, which makes 61 in total.
    ASSERT_EQ(Client::kMaxQueuedChatLines + 1, lines.size());
    EXPECT_EQ("4 line 198", lines.front());
    EXPECT_EQ("4 line 257", lines[lines.size() - 2]);
    EXPECT_EQ("1 You found a chest", lines.back());
    // The world queue alone dropped 197 lines in this test, yet each of the three stores may log
    // its message only once.
    for (const char* store : {"last chat lines", "object speech", "chat lines of one channel wait"}) {
        SCOPED_TRACE(store);
        EXPECT_EQ(1, std::count_if(log.lines.begin(), log.lines.end(),
                                   [&](const std::string& l) { return l.find(store) != std::string::npos; }));
    }
}
