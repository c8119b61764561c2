// The game-feature handlers through the scripted server: what each command keeps and what
// it posts, the HUD hints of tasks, achievements and rankings with their in-place updates,
// the daily gift, the newbie guide, server-named notifications, the progress screen's
// delayed close on a manual clock and the equipment-upgrade check.
#include "WorldFixture.h"

#include "LocalPlayer.h"
#include "LogCapture.h"
#include "account/VxAccountNotes.h"
#include "net/VxNetNotes.h"
#include "ui/VxUINotes.h"
#include "base/Director.h"
#include "base/Scheduler.h"

#include <set>

using namespace vxtest;

namespace {

// Feeds a playing client one server message at a time and compares the notifications it posts with
// exact, ordered lists. SetUp adds watched names to the fixture's record, play() joins a world and
// forgets the join's posts, deliverText hands in a message by command number, and takePosts drains
// the record as short strings. Because draining empties the shared posts list, an expectation
// covers just what happened since the previous drain or clear, so the order of calls within a test
// matters. Tests also set host's flags and shown screens directly to stand for the state of the
// game around the client.
class WorldFeatures : public WorldFixture {
protected:
    // The base set-up runs first, then the names of kWatched join the posts the fixture records. A
    // notification nobody watches would be missing from takePosts, so an expectation of it would
    // fail and an expectation of its absence would prove nothing.
    void SetUp() override
    {
        WorldFixture::SetUp();
        for (const char* name : kWatched)
            watch(name);
    }
    // The settings object is global, so a key written during one test would still be there for the
    // next. It is removed before the base class takes its own state down.
    void TearDown() override
    {
        g_settings->remove("webview_sys_notice");
        WorldFixture::TearDown();
    }
    // Every watched post since the last call, as "name text" (text left out when empty).
    std::vector<std::string> takePosts()
    {
        std::vector<std::string> out;
        // A post "game.ui.show" with the text "bag" becomes "game.ui.show bag". One without text
        // becomes the bare name with no trailing space, so an absent text and an empty one look
        // alike here.
        for (const Posted& p : posts)
            out.push_back(p.text.empty() ? p.name : p.name + " " + p.text);
        // Emptying the record makes two calls in a row see separate posts; a second call with
        // nothing in between returns an empty list.
        posts.clear();
        return out;
    }
    // A client that plays, with what the join posted forgotten.
    void play()
    {
        makeClient();
        joinToPlaying();
        // Joining shows and hides screens of its own. Left in the list, those posts would stand in
        // front of the first ones a test expects.
        posts.clear();
    }
    // Gives each sound as "name once 0.5". std::to_string writes six decimals, so 0.5 becomes
    // "0.500000" and the first three characters keep one decimal. Unlike takePosts this does not
    // empty the log, so a test that counts sounds in stages has to clear parts.sound.played
    // itself.
    std::vector<std::string> playedSounds() const
    {
        std::vector<std::string> out;
        for (const auto& p : parts.sound.played)
            out.push_back(p.name + (p.loop ? " loop " : " once ") + std::to_string(p.volume).substr(0, 3));
        return out;
    }

    // The names this class watches on top of those the base fixture records. game.ui.exit is among
    // them so that its absence in the allow-list test means it was not posted, rather than not
    // recorded.
    static constexpr const char* kWatched[] = {
        "game.ui.synthesis.animation", "game.packet.email.listupdate", "game.ui.open.synthesis",
        "game.ui.visit.loading", "game.ui.main.taskfinish_hint", "game.ui.main.achievementfinish_hint",
        "game.ui.main.ranklist_hint", "game.player.everydaygift.reset", "game.packet.everydaygift_update",
        "game.ui.main.daygift_hit", "game.ui.open_system_notice", "net.closed", "game.ui.exit"};
};

using Posts = std::vector<std::string>;

} // namespace

// Each command's kept message and posted names (the dispatcher's own announcement aside).
TEST_F(WorldFeatures, EachCommandKeepsItsMessageOrNotAndPostsItsNames)
{
    play();
    // A command has several rows where its fields decide the outcome. Command 85 adds a text
    // message when ret is 2, command 100 uses a text message for ret 0 but a message box for ret
    // 4, and command 172 shows npc_chat with a talklist and hides it without one.
    const struct {
        int command;
        std::string text;
        bool keptIt;
        Posts posts;
    } cases[] = {
        {85, "ret: 0 id: 3", true, {"game.ui.synthesis.animation"}},
        {85, "ret: 2 errmsg: \"no wood\"", true, {"game.ui.synthesis.animation", "game.ui.textmessage no wood"}},
        {87, "catelist { name: \"tools\" id: 1 }", true, {}},
        {88, "ret: 0", false, {}},
        {88, "ret: 1 errmsg: \"too poor\"", false, {"game.ui.textmessage too poor"}},
        {89, "newnum: 1", true, {"game.packet.email.listupdate"}},
        {96, "", true, {}},
        {98, "ret: 0", true, {}},
        {100, "ret: 0 errmsg: \"accepted\"", false, {"game.ui.textmessage accepted"}},
        {100, "ret: 4 errmsg: \"refused\"", false, {"game.ui.showmessage refused"}},
        {105, "ret: 0", false, {}},
        {105, "ret: 1 errmsg: \"taken\"", false, {"game.ui.showmessage taken"}},
        {108, "", false, {}},
        {109, "home1: \"Home\"", true, {}},
        {111, "", true, {}},
        {113, "", true, {}},
        {115, "", true, {}},
        {117, "", true, {}},
        {118, "homename: \"Lodge\"", true, {}},
        {119, "drop { }", false, {}},
        {121, "", true, {}},
        {122, "", true, {}},
        {124, "", true, {}},
        {125, "ranktype: 2", true, {}},
        {128, "", true, {}},
        {129, "", true, {}},
        {147, "", true, {}},
        {152, "", true, {}},
        {154, "", true, {}},
        {157, "", true, {}},
        {159, "", true, {}},
        {160, "name: \"chest\"", true, {"game.ui.show treasure_getreward"}},
        {161, "", true, {}},
        {162, "group: 12", false, {"game.ui.open.synthesis 12"}},
        {167, "", true, {}},
        {172, "talklist { }", true, {"game.ui.show npc_chat"}},
        {172, "", true, {"game.ui.hide npc_chat"}},
        {174, "", true, {}},
        {175, "", true, {}},
        {176, "", true, {}},
        {178, "", true, {}},
        {179, "", true, {}},
        {180, "", true, {"game.ui.show magic_box"}},
        {182, "", true, {}},
        {184, "", false, {}},
        {185, "", true, {}},
        {186, "", true, {}},
        {187, "", true, {}},
        {188, "allprofess { }", true, {"game.ui.show profession"}},
        {188, "", true, {}},
        {189, "", true, {}},
        {191, "", true, {}},
        {192, "", true, {}},
        {194, "", true, {"game.ui.show blueprint_sell"}},
        {195, "", true, {"game.ui.show giftgiving"}},
        {196, "", true, {"game.ui.hide main", "game.ui.show player_action"}},
        {197, "close_ui: true", true, {"game.ui.hide propeller"}},
        {197, "close_ui: false", true, {"game.ui.show propeller"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + c.text);
        // The rows share one client, so the packet store and the posts are emptied before each
        // delivery. Otherwise the second row for command 85 would find the first row's message and
        // pass even if its own had not been kept.
        clientPacketMgr::getInstance()->clearPacket();
        posts.clear();
        deliverText(c.command, c.text);
        EXPECT_EQ(c.keptIt, kept(c.command) != "<none>");
        EXPECT_EQ(c.posts, takePosts());
    }
    // Item power does not open its screen again while it is shown.
    host.shownScreens.insert("propeller");
    // The last row of the table delivered this same message and got "game.ui.show propeller". The
    // one difference now is the entry in shownScreens, so the empty result comes from that.
    deliverText(197, "close_ui: false");
    EXPECT_EQ(Posts{}, takePosts());
}

// Commands 99 and 103 bring whole lists, while 101 and 104 change entries of the kept list by id.
// The hint's text tells the two apart: after a whole list it is 1 or 0 for something finished or
// nothing finished, after an update it is 1 or -1.
TEST_F(WorldFeatures, TaskAndAchievementHintsAndTheirUpdatesInPlace)
{
    play();
    // An update before any list changes nothing.
    deliverText(101, "tasklist { taskid: 1 num: 5 progress: 5 }");
    deliverText(104, "achistatlist { id: 1 num: 1 progress: 1 }");
    EXPECT_EQ(Posts{}, takePosts());

    // Task 2 stands at 5 of 5, so the hint is 1. The next list gives task 2 no progress, which
    // leaves no finished task and brings the hint to 0.
    deliverText(99, "tasklist { taskid: 1 name: \"a\" num: 5 progress: 2 } tasklist { taskid: 2 name: \"b\" num: 5 progress: 5 }");
    EXPECT_EQ(Posts{"game.ui.main.taskfinish_hint 1"}, takePosts());
    deliverText(99, "tasklist { taskid: 1 name: \"a\" num: 5 progress: 2 } tasklist { taskid: 2 name: \"b\" num: 5 }");
    EXPECT_EQ(Posts{"game.ui.main.taskfinish_hint 0"}, takePosts());
    // Task 1 moves to 3 of 5 and is still unfinished, so the update posts -1 and plays no sound.
    deliverText(101, "tasklist { taskid: 1 num: 5 progress: 3 }");
    EXPECT_EQ(Posts{"game.ui.main.taskfinish_hint -1"}, takePosts());
    EXPECT_TRUE(playedSounds().empty());
    // An update may change the goal as well as the progress: task 1 becomes 4 of 4 and counts as
    // finished. Task 9 is not in the kept list, so although it stands at 1 of 1 it adds neither a
    // sound nor an entry.
    deliverText(101, "tasklist { taskid: 1 num: 4 progress: 4 } tasklist { taskid: 9 num: 1 progress: 1 }");
    EXPECT_EQ(Posts{"game.ui.main.taskfinish_hint 1"}, takePosts());
    EXPECT_EQ((std::vector<std::string>{"loc_task_company once 0.5"}), playedSounds());
    // The update carried no name, yet task 1 still has "a": the new numbers are merged into the
    // kept entry rather than replacing it. Task 2 was not mentioned and stays as it was.
    EXPECT_EQ("tasklist { taskid: 1 name: \"a\" num: 4 progress: 4 } tasklist { taskid: 2 name: \"b\" num: 5 }",
              kept(99));

    // Achievements: one already taken does not count; an update finishing two plays the
    // sound twice and posts once.
    deliverText(103, "achilist { id: 1 category: 0 name: \"x\" descript: \"\" num: 3 progress: 3 isget: true } "
                     "achilist { id: 2 category: 0 name: \"y\" descript: \"\" num: 3 progress: 1 } "
                     "achilist { id: 3 category: 0 name: \"z\" descript: \"\" num: 2 progress: 0 }");
    EXPECT_EQ(Posts{"game.ui.main.achievementfinish_hint 0"}, takePosts());
    // The sound of the finished task is still in the log and would turn the two sounds expected
    // below into three.
    parts.sound.played.clear();
    deliverText(104, "achistatlist { id: 2 num: 3 progress: 3 } achistatlist { id: 3 num: 2 progress: 2 isget: false }");
    EXPECT_EQ(Posts{"game.ui.main.achievementfinish_hint 1"}, takePosts());
    EXPECT_EQ(2u, playedSounds().size());
    // Achievement 3 still stands at 2 of 2 and is not taken, yet the hint is -1. The hint after an
    // update therefore follows the entries that update carries, not the whole kept list.
    deliverText(104, "achistatlist { id: 2 num: 3 progress: 1 isget: true }");
    EXPECT_EQ(Posts{"game.ui.main.achievementfinish_hint -1"}, takePosts());
    // The message kept for command 103 is the one that later updates wrote into. Index 1 is its
    // second entry, id 2, which must now hold both the taken mark and the progress of 1. The null
    // check ends the test before the pointer is used.
    auto* achievements = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_ACHIEVEMENT_LIST>(103);
    ASSERT_NE(nullptr, achievements);
    EXPECT_TRUE(achievements->achilist(1).isget());
    EXPECT_EQ(1, achievements->achilist(1).progress());

    // One entry with award 1 is enough for the hint 1. The following list holds a single award of
    // 2 and gives 0, so a value other than zero does not raise the hint by itself.
    deliverText(120, "alllist { ranktype: 1 award: 0 } alllist { ranktype: 2 award: 1 }");
    EXPECT_EQ(Posts{"game.ui.main.ranklist_hint 1"}, takePosts());
    deliverText(120, "alllist { ranktype: 1 award: 2 }");
    EXPECT_EQ(Posts{"game.ui.main.ranklist_hint 0"}, takePosts());
}

// The same message for command 97 is delivered under changing conditions. The offer depends on the
// guide flag, on the state in the message and on whether an object message has already arrived on
// this connection. The test runs through these in one session, so each step builds on the previous
// ones.
TEST_F(WorldFeatures, TheDailyGiftIsOfferedOnlyBeforeTheFirstObjectAndNotDuringTheGuide)
{
    play();
    const std::string canTake = "getstate: GIFT_STATUS_CAN giftlist { day: 1 }";
    host.guideActive = true;
    deliverText(97, canTake);
    // A running guide holds back the posts, not the storing: the message is available afterwards
    // although no screen opened.
    EXPECT_NE("<none>", kept(97));
    EXPECT_EQ(Posts{}, takePosts());

    host.guideActive = false;
    // The identical message now leads to the whole offer. The order is checked too, with main
    // hidden before login_reward is shown.
    deliverText(97, canTake);
    EXPECT_EQ((Posts{"game.player.everydaygift.reset", "game.ui.hide main", "game.ui.show login_reward",
                     "game.ui.main.daygift_hit", "game.ui.open_system_notice"}),
              takePosts());
    // The system notice opens once.
    deliverText(97, "getstate: GIFT_STATUS_GETED giftlist { day: 1 }");
    // With GIFT_STATUS_GETED neither the reset nor the login_reward screen follows, and just the
    // hit remains.
    EXPECT_EQ(Posts{"game.ui.main.daygift_hit"}, takePosts());
    // A message without a gift list offers nothing; it announces the update and then the hit.
    deliverText(97, "ret: 0");
    EXPECT_EQ((Posts{"game.packet.everydaygift_update", "game.ui.main.daygift_hit"}), takePosts());
    // The controller still in the world from before a reconnect: this login's join still
    // offers the gift.
    host.inWorld = true;
    deliverText(97, canTake);
    // The list is the full offer less game.ui.open_system_notice, which was already posted earlier
    // in this test.
    EXPECT_EQ((Posts{"game.player.everydaygift.reset", "game.ui.hide main", "game.ui.show login_reward",
                     "game.ui.main.daygift_hit"}),
              takePosts());
    // After an object message on this connection, a list of gifts is only kept.
    deliverText(49, "datas: \"\\000\\000\\000\\000\"");
    // Drops whatever the object message itself posted, so that the last check is about the gift
    // message alone.
    takePosts();
    deliverText(97, canTake);
    EXPECT_EQ(Posts{}, takePosts());
}

// The guide list itself is checked with the world state; here: a guide list is not kept,
// and the daily gift waits while the guide it starts runs.
TEST_F(WorldFeatures, AGuideListStartsTheGuideAndTheDailyGiftWaitsForIt)
{
    play();
    deliverText(112, "leadlist { leadid: 7 uiname: \"bag\" }");
    // Unlike the test before, nothing here sets guideActive by hand. Delivering the list has to
    // raise both flags, and the gift message below is then held back by the flag the handler set.
    EXPECT_TRUE(host.guideActive && host.guideRefreshPending);
    EXPECT_EQ("<none>", kept(112));
    deliverText(97, "getstate: GIFT_STATUS_CAN giftlist { day: 1 }");
    EXPECT_EQ(Posts{}, takePosts());
}

// The server may name only notifications whose observers take a text.
TEST_F(WorldFeatures, ServerNamedNotificationsPassOnlyThroughTheAllowList)
{
    play();
    // Capturing has to begin before the deliveries, since the refusals are visible only as log
    // lines.
    LogCapture log;
    deliverText(130, "msg: \"game.ui.show\" param: \"bag\"");
    deliverText(130, "msg: \"net.closed\"");
    deliverText(130, "msg: \"game.ui.exit\" param: \"now\"");
    deliverText(130, "msg: \"net.receiverdata\" param: \"AAAA\"");
    // Two of the four names get through, in the order they were sent. net.closed came without a
    // param and so appears as a bare name.
    EXPECT_EQ((Posts{"game.ui.show bag", "net.closed"}), takePosts());
    EXPECT_TRUE(log.contains("the server may not post \"game.ui.exit\"; dropped"));
    EXPECT_TRUE(log.contains("the server may not post \"net.receiverdata\"; dropped"));
    EXPECT_EQ("<none>", kept(130));
}

// Every name a screen waits for from the server is declared as namable, and each declared
// one reaches its observers with the server's text.
TEST_F(WorldFeatures, EveryServerNamableNotificationArrivesWithItsText)
{
    // A set of the declared names for the lookups below. The names are written out there
    // separately from kServerNamable: a name dropped from the declaration fails that check,
    // whereas the later loop over the declaration would merely run one round fewer.
    const std::set<std::string> declared(std::begin(notes::kServerNamable), std::end(notes::kServerNamable));
    for (const char* name : {"net.closed", "note.buy", "game.ui.show", "VxUIAreaTransfer_sendId",
                             "game.ui.close.visit.loading", "game.ui.fastbuild.refresh", "game.ui.respawnmain",
                             "VxUIMain_Respawn_send", "game.admincommand", "VxUIGameListRank_sendRankVisit",
                             "VxUIMessageBoard2_confirm_sendVisit_1", "VxUIMessageBoard2_confirm_sendVisit_2",
                             "VxUIFriend_visit_sendVisit"})
        EXPECT_EQ(1u, declared.count(name)) << name;

    play();
    std::vector<std::string> got, expected;
    for (const char* name : notes::kServerNamable) {
        // name is captured by value because the loop variable changes with every round, while got
        // is captured by reference so that all observers append to one vector. Observers of
        // earlier rounds stay registered, so a text that reached the wrong one would show up as an
        // additional entry.
        addObserver(VxNote<VxText>{name}, [&got, name](const char* text) { got.push_back(std::string(name) + " " + text); },
                    this);
        deliverText(130, "msg: \"" + std::string(name) + "\" param: \"x\"");
        expected.push_back(std::string(name) + " x");
    }
    // Comparing the whole vectors checks the order and the text, and also that no observer was
    // called twice.
    EXPECT_EQ(expected, got);
}

// A name declared with any other argument than a text, or not declared at all, is refused
// and logged: its observers, which would read the server's text as their own type, see
// nothing.
TEST_F(WorldFeatures, TheServerCannotNameANotificationOfAnotherArgumentType)
{
    play();
    // One counter serves all the observers below, so a single zero at the end covers each of them.
    int reached = 0;
    addObserver(notes::uiShowMessageProcess, [&](const std::vector<std::string>&) { ++reached; }, this);
    addObserver(notes::uiLeadPosSize, [&](const std::vector<int>&) { ++reached; }, this);
    addObserver(notes::playerDigProgress, [&](int) { ++reached; }, this);
    addObserver(notes::uiRefreshCommonUi, [&](const v3s16&) { ++reached; }, this);
    addObserver(notes::loadingBarScreen, [&](const LoadingProgress&) { ++reached; }, this);
    addObserver(notes::uiShowEffectsFunc, [&](const VxUIEffectInfo&) { ++reached; }, this);
    addObserver(notes::uiLoginState, [&](const std::vector<std::string>&) { ++reached; }, this);
    addObserver(notes::uiExit, [&] { ++reached; }, this);
    addObserver(notes::toClientInventory, [&] { ++reached; }, this);
    // Registered by a plain string with an untyped argument. It shows that having an observer does
    // not make a name available to the server; it has to be declared for a text.
    addObserver("game.ui.not.declared", [&](void*) { ++reached; }, this);

    LogCapture log;
    // The names are read from the same note objects the observers were registered with, so the
    // server is asked for exactly the notifications being listened to.
    for (const char* name : {notes::uiShowMessageProcess.name, notes::uiLeadPosSize.name, notes::playerDigProgress.name,
                             notes::uiRefreshCommonUi.name, notes::loadingBarScreen.name, notes::uiShowEffectsFunc.name,
                             notes::uiLoginState.name, notes::uiExit.name, notes::toClientInventory.name,
                             "game.ui.not.declared"}) {
        deliverText(130, "msg: \"" + std::string(name) + "\" param: \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\"");
        EXPECT_TRUE(log.contains("the server may not post \"" + std::string(name) + "\"; dropped")) << name;
    }
    EXPECT_EQ(0, reached);
}

// The progress screen closes 5 s after the close on the 2D engine's scheduler; a second
// close restarts the wait, and a client that goes takes its timer with it.
TEST_F(WorldFeatures, TheProgressScreenClosesFiveSecondsLaterOnTheScheduler)
{
    // The director is one shared instance, so timers left from elsewhere could fire in this test.
    // It is reset before the scheduler is taken from it and again at the end, which leaves nothing
    // behind for later tests.
    e2d::Director::getInstance()->reset();
    e2d::Scheduler& scheduler = *e2d::Director::getInstance()->getScheduler();
    play();
    deliverText(146, "close: false msg: \"Travelling...\"");
    // Without a msg there is nothing to show, so the two deliveries together give one post.
    deliverText(146, "close: false");
    EXPECT_EQ(Posts{"game.ui.visit.loading Travelling..."}, takePosts());

    host.shownScreens.insert("area_transfer");
    // The shown area_transfer screen is hidden at once, while hiding visit_loading and showing the
    // text wait for the timer.
    deliverText(146, "close: true msg: \"Arrived\"");
    EXPECT_EQ(Posts{"game.ui.hide area_transfer"}, takePosts());
    // The timer is identified by its name together with the client's address, the same pair the
    // checks further down use.
    EXPECT_TRUE(scheduler.isScheduled("handleProgressUI", client.get()));
    scheduler.update(3.0f);
    // With no screen marked as shown, the second close has nothing to hide at once, so the list
    // stays empty until its timer fires.
    host.shownScreens.clear();
    deliverText(146, "close: true msg: \"Arrived again\"");
    scheduler.update(4.9f); // 7.9 s after the first close, 4.9 s after the second
    EXPECT_EQ(Posts{}, takePosts());
    // This completes the 5 s since the second close. The text is "Arrived again": the second close
    // replaced the message of the first as well as its wait.
    scheduler.update(0.1f);
    EXPECT_EQ((Posts{"game.ui.hide visit_loading", "game.ui.textmessage Arrived again"}), takePosts());
    // Ten more seconds bring nothing, so the timer fires once and does not repeat.
    scheduler.update(10.0f);
    EXPECT_EQ(Posts{}, takePosts());
    EXPECT_FALSE(scheduler.isScheduled("handleProgressUI", client.get()));

    deliverText(146, "close: true");
    // The address is noted before the client is destroyed. It serves purely as the key for the
    // scheduler lookup and is not dereferenced.
    const void* gone = client.get();
    client.reset();
    EXPECT_FALSE(scheduler.isScheduled("handleProgressUI", gone));
    // Goes past the 5 s. A timer that had outlived the client would call into a destroyed object
    // here.
    scheduler.update(6.0f);
    EXPECT_EQ(Posts{}, takePosts());
    e2d::Director::getInstance()->reset();
}

TEST_F(WorldFeatures, TheUpgradeScreenOpensOnlyForAStrengthenableItemInTheBag)
{
    // The two items differ in type and levup, and just the sword leads to the upgrade screen. Both
    // are registered before any inventory message names them.
    ItemDefinition sword;
    sword.name = "default:sword";
    sword.type = ITEM_TOOL;
    sword.levup = 1;
    itemdef.registerItem(sword);
    ItemDefinition dirt;
    dirt.name = "default:dirt";
    itemdef.registerItem(dirt);
    play();
    // Three bags: an empty one, one with dirt alone, and one with dirt and the sword. The last
    // shows that an unsuitable item in an earlier slot does not end the search.
    const struct {
        const char* inventory;
        Posts posts;
    } cases[] = {
        {"inventoryinfo { m_lists { m_name: \"main\" m_width: 4 m_size: 4 } }",
         {"game.ui.textmessage no_have_strengthen_item"}},
        {"inventoryinfo { m_lists { m_name: \"main\" m_width: 4 m_size: 4 itemlist { pos: 1 name: \"default:dirt\" count: 9 } } }",
         {"game.ui.textmessage no_have_strengthen_item"}},
        {"inventoryinfo { m_lists { m_name: \"main\" m_width: 4 m_size: 4 itemlist { pos: 1 name: \"default:dirt\" count: 9 } "
         "itemlist { pos: 3 name: \"default:sword\" count: 1 } } }",
         {"game.ui.show item_strengthen"}},
    };
    for (const auto& c : cases) {
        deliverText(39, c.inventory);
        // The inventory message may post notifications of its own, so they are cleared before the
        // request whose outcome is checked.
        posts.clear();
        deliverText(183, "idx: 3");
        EXPECT_EQ(c.posts, takePosts()) << c.inventory;
        EXPECT_NE("<none>", kept(183));
    }
}
