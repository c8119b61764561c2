// The login screen against its layout from the built pack: login records and the shown name,
// logout and the guest account, the login restored at start, entering the game, the
// connection notifications, the music button, the server choice with a seeded random source,
// automatic entry, the device identity and the version text.

#include "ScreenFixture.h"

#include "account/VxUILogin.h"
#include "account/VxUIServerItem.h"

#include "app/core/VxRandom.h"
#include "account/VxSdkConnect.h"
#include "RecordingJavaSide.h"

#include <unistd.h>

#include "ui/Button.h"
#include "ui/Text.h"

using namespace accounttest;

namespace {

// Each case prepares stored values, starts the screen manager, drives the login screen through
// notifications, event handlers or its public methods, and reads the outcome from the widgets, the
// recorders and the host. Two stores are involved: g_settings, which the running screen works
// with, and defaults(), which the saved login is restored from; a login record is written to both.
// Values that the screen reads while it is being made must be stored before startLogin(), and the
// widget helpers find nothing until it has run.
class LoginScreen : public ScreenFixture {
protected:
    // The watch lists are set before the manager starts, so notifications sent while the screens
    // are made are counted too. The server settings are overwritten here so that a case begins
    // without an earlier choice of server.
    void SetUp() override {
        ScreenFixture::SetUp();
        recorder.watchText({"game.ui.show", "game.ui.hide", "game.ui.showmessage"});
        recorder.watchBare({"game.ui.exit", "game.ui.serverlist.refresh", "game.ui.open_system_notice", "game.ui.loadserver.fail"});
        g_settings->set("serverlist_url", "");
        g_settings->set("serverlist_id", "");
        g_settings->set("address", "");
        g_settings->set("port", "");
    }

    // Starts the manager (the login screen is among the screens made at start) and lets the
    // server list window's first load finish.
    VxUILogin* startLogin() {
        start();
        VxUILogin* login = screen<VxUILogin>("login");
        // An ASSERT macro needs a function returning void, so this only records the failure; the
        // callers stop on the returned pointer with their own ASSERT_NE.
        EXPECT_NE(login, nullptr);
        // Either outcome ends the wait. Without the failure count, a list that can't be loaded
        // would hold the pump until it gives up.
        pump([&] { return !host.getServerList().empty() || recorder.count("game.ui.loadserver.fail") > 0; });
        return login;
    }
    // Looked up on each call instead of being kept, because some cases reset the manager and start
    // it again.
    VxUILogin* login() { return screen<VxUILogin>("login"); }
    e2d::Node* node(const std::string& name) { return login() ? login()->getNodeByName(name) : nullptr; }
    // A missing screen or node counts as hidden, so only a true result also proves that the node
    // exists.
    bool visible(const std::string& name) {
        e2d::Node* n = node(name);
        return n && n->isVisible();
    }
    std::string text(const std::string& name) { return login() ? login()->getValueString(name) : ""; }
    // The notification carries the address of this by-value copy, which lives only until the call
    // returns, so the receiver has to take the texts during the post. The cases rely on that and
    // check the result without running a frame.
    void apply(std::vector<std::string> record) { postNotification("game.ui.login.state", &record); }

    // A filled address2 is preferred to address: the entry made with h3 and alt3 further down
    // leads to the address setting alt3.
    static Json::Value entry(int id, const std::string& name, const std::string& address, int port, int mylike = 0,
                             const std::string& address2 = "") {
        Json::Value e;
        e["id"] = id;
        e["name"] = name;
        e["address"] = address;
        e["address2"] = address2;
        e["port"] = port;
        e["mylike"] = mylike;
        return e;
    }
};

} // namespace

TEST_F(LoginScreen, ALoginRecordShowsItsKindAndTheNameCutToSixBytes) {
    ASSERT_NE(startLogin(), nullptr);
    struct Case {
        std::vector<std::string> record;
        const char* icon;   // null: the icons stay as they were
        const char* label;  // null: both labels hidden (guest) or unchanged (other kinds)
        std::string shown;
    };
    // The limit counts bytes, and two asterisks mark a cut. abcdef has 6 bytes and stays whole,
    // while abcdefg has 7 and becomes abcdef**. The name in the 6172 row is three characters of 3
    // bytes each, 9 in all, so the first two characters remain.
    const std::vector<Case> cases{
        {{"vx", "abcdef", "1", "t1"}, "vx_logined", "username_state", "abcdef"},
        {{"vx", "abcdefg", "1", "t1"}, "vx_logined", "username_state", "abcdef**"},
        {{"6172", "\xe4\xb8\x89\xe4\xb8\xaa\xe5\xad\x97", "2", "t2"}, "vx_logined", "username_state", "\xe4\xb8\x89\xe4\xb8\xaa**"},
        {{"zsdkkm", "KMplayer", "3", "t3"}, "vx_logined", "username_state", "KMplay**"},
        {{"zsdkqh", "talkly", "3", "t3"}, "vx_logined", "username_state", "talkly"},
        {{"qh", "chatname1", "4", "t4"}, "qh_logined", "qh_username_state", "chatna**"},
        {{"guest", "guest123", "5", "t5"}, "guest_logined", nullptr, ""},
    };
    // The records go to one screen in turn, so each row also has to undo the look of the row
    // before. The guest row must stay last, because the checks after the loop expect its icon.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record[0] + " " + c.record[1]);
        apply(c.record);
        EXPECT_FALSE(visible("btn_node_login"));
        EXPECT_TRUE(visible("panel_login"));
        // Each row names an icon, since the comparison needs a non-null text; the label check
        // below tests for null first.
        for (const char* icon : {"vx_logined", "qh_logined", "guest_logined"})
            EXPECT_EQ(visible(icon), std::string(icon) == c.icon) << icon;
        for (const char* label : {"username_state", "qh_username_state"})
            EXPECT_EQ(visible(label), c.label && std::string(label) == c.label) << label;
        if (c.label) {
            EXPECT_EQ(text(c.label), c.shown);
        }
        // The stores keep the whole name; only the label is cut.
        EXPECT_EQ(g_settings->get("login_model"), c.record[0]);
        EXPECT_EQ(g_settings->get("login_name"), c.record[1]);
        EXPECT_EQ(g_settings->get("login_accid"), c.record[2]);
        EXPECT_EQ(g_settings->get("login_token"), c.record[3]);
        EXPECT_EQ(defaults()->getStringForKey("login_token"), c.record[3]);
        EXPECT_EQ(defaults()->getStringForKey("login_state"), "true");
        EXPECT_TRUE(login()->isLoggedIn());
    }
    // Written by the qh row and still there after the guest record, which replaced login_name.
    EXPECT_EQ(g_settings->get("qh_name"), "chatname1");
    EXPECT_EQ(defaults()->getStringForKey("login_accid_guest"), "5");
    // Seven records were applied, each closing the form at least once; the lower bound leaves room
    // for further hides.
    EXPECT_GE(recorder.count("game.ui.hide", "login_register"), 7) << "the form closes";

    // Another kind is stored but leaves the look alone; a record of the wrong length is refused.
    apply({"portal9", "someone", "6", "t6"});
    // The new kind is stored while the icon of the last guest record stays, so the stored kind and
    // the look can differ after such a record.
    EXPECT_EQ(g_settings->get("login_model"), "portal9");
    EXPECT_TRUE(visible("guest_logined"));
    // Two texts instead of four: the model still reads portal9 afterwards, so nothing of a refused
    // record is kept.
    apply({"vx", "short"});
    EXPECT_EQ(g_settings->get("login_model"), "portal9");
    EXPECT_TRUE(engineLogged("needs four texts"));
}

TEST_F(LoginScreen, LogoutKeepsTheGuestAccountAndTheOwnAccountName) {
    stub.reply("GET", "/logout/", {200, R"([{"ret":0,"msg":""}])"});
    ASSERT_NE(startLogin(), nullptr);
    apply({"guest", "guest77", "77", "gt"});
    login()->gameLogout();
    EXPECT_TRUE(visible("btn_node_login"));
    EXPECT_FALSE(visible("panel_login"));
    EXPECT_FALSE(visible("guest_logined"));
    EXPECT_FALSE(login()->isLoggedIn());
    EXPECT_EQ(g_settings->get("login_token"), "");
    // The default "x" tells a stored empty text from a missing key: a removed key would return "x"
    // and fail the check.
    EXPECT_EQ(defaults()->getStringForKey("login_name", "x"), "") << "a guest's name goes";
    EXPECT_EQ(defaults()->getStringForKey("login_model"), "guest") << "the kind stays";
    EXPECT_EQ(defaults()->getStringForKey("login_state", "x"), "");
    // The local state is already cleared by the time gameLogout() returns; the request arrives
    // later, so it is waited for.
    ASSERT_TRUE(pump([&] { return stub.requestCount() == 1; }));
    EXPECT_EQ(stub.lastRequest().path, "/logout/");

    // The next guest entry applies the kept guest account without asking the service.
    login()->guestGotoGame();
    EXPECT_TRUE(visible("guest_logined"));
    EXPECT_EQ(g_settings->get("login_accid"), "77");
    // The frames give a request the chance to go out before the count is read; the one request
    // counted is the earlier logout.
    frames(2);
    EXPECT_EQ(stub.requestCount(), 1u);

    // An own account keeps its name for the login form.
    apply({"vx", "annlee", "5", "t5"});
    // The kind decides what a logout keeps: the guest's login_name was emptied above, the vx name
    // stays, and the token goes in both cases.
    login()->gameLogout();
    EXPECT_EQ(defaults()->getStringForKey("login_name"), "annlee");
    EXPECT_EQ(defaults()->getStringForKey("login_token", "x"), "");

    // Without a kept guest account, the guest entry registers one.
    for (const char* key : {"login_name_guest", "login_accid_guest", "login_token_guest"})
        defaults()->setStringForKey(key, "");
    // The reply is an array whose first object holds the result and whose second holds the
    // account. The wait below ends when accid 8 from that second object has reached the settings.
    stub.reply("GET", "/reg/", {200, R"([{"ret":0,"msg":""},{"name":"guest8","accid":"8","token":"g8"}])"});
    login()->guestGotoGame();
    ASSERT_TRUE(pump([&] { return g_settings->get("login_accid") == "8"; }));
    // The registration (the own account's logout request may come after it).
    bool guestAsked = false;
    for (const HttpStub::Request& r : stub.requests())
        guestAsked = guestAsked || (r.path == "/reg/" && r.param("guest") == "1");
    EXPECT_TRUE(guestAsked);
    EXPECT_EQ(defaults()->getStringForKey("login_token_guest"), "g8");
}

TEST_F(LoginScreen, TheSavedLoginIsRestoredAtStartOnlyWhenItIsWhole) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> saved;
        bool loggedIn;
        std::string nameAfter;
    };
    // A login is restored only with a model, name, accid, token and a login_state of true. The
    // second row lacks just the token and the third just the state, so each shows that one gap is
    // enough to stay logged out.
    const std::vector<Case> cases{
        {"logged in, whole", {{"login_model", "vx"}, {"login_name", "ann"}, {"login_accid", "1"}, {"login_token", "t"}, {"login_state", "true"}}, true, "ann"},
        {"logged in, no token", {{"login_model", "vx"}, {"login_name", "ann"}, {"login_accid", "1"}, {"login_state", "true"}}, false, "ann"},
        {"logged out own account", {{"login_model", "vx"}, {"login_name", "ann"}, {"login_accid", "1"}, {"login_token", "t"}}, false, "ann"},
        {"logged out channel account", {{"login_model", "qh"}, {"login_name", "ann"}, {"login_accid", "1"}, {"login_token", "t"}}, false, ""},
        {"nobody", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows must not see each other's values. The manager goes first, then the defaults
        // held in memory and then their file; either of the last two left in place could carry the
        // earlier keys into the next row.
        mgr()->reset();
        e2d::UserDefault::destroyInstance();
        ::unlink((user.path() + "/" + e2d::UserDefault::kFileName).c_str());
        // Has to come before startLogin(), as the restoring happens during the start.
        for (const auto& [key, value] : c.saved) defaults()->setStringForKey(key, value);
        ASSERT_NE(startLogin(), nullptr);
        EXPECT_EQ(login()->isLoggedIn(), c.loggedIn);
        EXPECT_EQ(visible("panel_login"), c.loggedIn);
        EXPECT_EQ(visible("btn_node_login"), !c.loggedIn);
        // A missing token or state leaves a vx name in place, while the logged out qh account has
        // its name emptied.
        EXPECT_EQ(defaults()->getStringForKey("login_name"), c.nameAfter);
    }
    EXPECT_EQ(stub.requestCount(), 0u) << "restoring asks nothing of the account service";
}

TEST_F(LoginScreen, EnteringTheGameNeedsTheAgreementAndAServerThenConnects) {
    ASSERT_NE(startLogin(), nullptr);
    apply({"vx", "ann", "1001", "tok"});
    host.setServerList({entry(7, "Seven", "h7", 7007)});
    defaults()->setBoolForKey("GAME_LOGIN_STASION", true);

    // The tick cleared (through its label): nothing is sent.
    login()->fireEventHandler("text_read", nullptr);
    EXPECT_FALSE(login()->isAgreementAccepted());
    login()->enterGame();
    EXPECT_EQ(recorder.last("game.ui.showmessage")->text, "Please accept the user agreement first.");
    // A refused entry uses up the mark as well. With true as the default, only a stored false
    // passes.
    EXPECT_FALSE(defaults()->getBoolForKey("GAME_LOGIN_STASION", true));
    login()->fireEventHandler("text_read", nullptr);
    EXPECT_TRUE(login()->isAgreementAccepted());

    // The list still holds entry 7, but a listed server is not yet a chosen one: entry goes by the
    // address setting.
    g_settings->set("address", "");
    login()->enterGame();
    EXPECT_EQ(recorder.last("game.ui.showmessage")->text, "Please choose a server first.");
    EXPECT_TRUE(host.connects.empty());

    g_settings->set("address", "h7");
    g_settings->set("port", "7007");
    g_settings->set("serverlist_id", "7");
    // The port setting is text and arrives at the host as the number 7007. The name Seven is not
    // in the settings beforehand; it comes from the list entry whose id equals serverlist_id.
    login()->enterGame();
    ASSERT_EQ(host.connects.size(), 1u);
    EXPECT_EQ(host.connects[0].host, "h7");
    EXPECT_EQ(host.connects[0].port, 7007);
    EXPECT_EQ(host.connects[0].accid, "1001");
    EXPECT_EQ(host.connects[0].token, "tok");
    EXPECT_EQ(g_settings->get("server_name"), "Seven");
    EXPECT_EQ(defaults()->getStringForKey("serverlist_id"), "7");
    auto* button = dynamic_cast<e2d::ui::Widget*>(node("goto_game"));
    ASSERT_NE(button, nullptr);
    // The button takes no touch until TOCLIENT_INIT_LEGACY arrives, so a second tap can't start
    // another connection in the meantime.
    EXPECT_FALSE(button->isTouchEnabled());
    EXPECT_FALSE(button->isBright());
    EXPECT_TRUE(visible("panel_over_bg")) << "the cover is up while connecting";

    postNotification("TOCLIENT_INIT_LEGACY");
    EXPECT_TRUE(button->isTouchEnabled());
    EXPECT_TRUE(button->isBright());
    EXPECT_FALSE(visible("panel_over_bg"));
    auto* caption = dynamic_cast<e2d::ui::Text*>(node("enter_game_text"));
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getTextColor(), e2d::Color4B(0, 255, 255, 255));
}

TEST_F(LoginScreen, ConnectionNotificationsOpenTheLoadingBarOrClearTheReturnMark) {
    ASSERT_NE(startLogin(), nullptr);
    postNotification("net.connected");
    EXPECT_EQ(recorder.count("game.ui.show", "loading_bar_scene"), 1);
    EXPECT_EQ(recorder.count("game.ui.hide", "login"), 1);
    // The world flag alone separates a first connection from a reconnection; the same notification
    // is posted again and the running count must stay at 1.
    host.setInWorld(true);
    postNotification("net.connected");
    EXPECT_EQ(recorder.count("game.ui.show", "loading_bar_scene"), 1) << "a reconnection in the world changes nothing";
    for (const char* failure : {"net.connectfailed", "net.closed", "net.exceptclosed"}) {
        // Set again for each notification, since the mark cleared by the first one would let the
        // other two pass without doing anything.
        defaults()->setBoolForKey("GAME_LOGIN_STASION", true);
        postNotification(failure);
        EXPECT_FALSE(defaults()->getBoolForKey("GAME_LOGIN_STASION", true)) << failure;
    }
}

TEST_F(LoginScreen, MusicFollowsTheStoredChoice) {
    defaults()->setBoolForKey("login_sound", false);
    host.setShowStartAni(false);
    ASSERT_NE(startLogin(), nullptr);
    // Starting only makes the screen; music, the exit notification and the start animation belong
    // to showing it.
    mgr()->show("login");
    EXPECT_EQ(host.count("play:login_bg_sound:loop:0.5"), 0);
    auto* music = dynamic_cast<e2d::ui::Button*>(node("sound_btn_img"));
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->isBright());
    EXPECT_TRUE(host.isInWorld() == false);
    EXPECT_EQ(recorder.count("game.ui.exit"), 1);
    EXPECT_EQ(recorder.count("game.ui.show", "start_animation"), 0);

    login()->fireEventHandler("login_sound", nullptr);
    // The volume is part of the recorded text, so the two ways to start the music are counted
    // apart: 0.1 from the button, 0.5 when the screen is shown.
    EXPECT_EQ(host.count("play:login_bg_sound:loop:0.1"), 1);
    EXPECT_TRUE(music->isBright());
    EXPECT_TRUE(defaults()->getBoolForKey("login_sound", false));
    // Stops may have been recorded before this point, so the check is for one more than now.
    const int stops = host.count("stop:login_bg_sound");
    mgr()->hide("login");
    EXPECT_EQ(host.count("stop:login_bg_sound"), stops + 1);
    mgr()->show("login");
    // One, not two: the first show in this case was silent because the stored choice was off.
    EXPECT_EQ(host.count("play:login_bg_sound:loop:0.5"), 1);

    // The start animation is asked for at every show while it has still to play.
    host.setShowStartAni(true);
    mgr()->hide("login");
    mgr()->show("login");
    EXPECT_EQ(recorder.count("game.ui.show", "start_animation"), 1);
}

TEST_F(LoginScreen, TheServerShownFollowsTheSavedIdTheFavouriteOrASeededPick) {
    ASSERT_NE(startLogin(), nullptr);
    // Entries 2 and 4 are both favourites, so a result of Two shows that the first in list order
    // is taken. Entry 3 is the one with a second address.
    const std::vector<Json::Value> list{entry(1, "One", "h1", 1001), entry(2, "Two", "h2", 1002, 1),
                                        entry(3, "Three", "h3", 1003, 0, "alt3"), entry(4, "Four", "h4", 1004, 1)};
    auto refresh = [&](const std::vector<Json::Value>& entries, const std::string& savedId, const std::string& label) {
        host.setServerList(entries);
        g_settings->set("serverlist_id", savedId);
        // The shown name is an input too. While it is empty, a lost saved id makes the screen pick
        // a server; once a name is shown, a lost id leaves name and address as they are.
        login()->setValue("text_serve_name", label);
        login()->RefreshServerlist();
    };
    // A saved id wins over a favourite; its preferred address is used.
    refresh(list, "3", "");
    EXPECT_EQ(text("text_serve_name"), "Three");
    EXPECT_EQ(g_settings->get("address"), "alt3");
    EXPECT_EQ(g_settings->get("port"), "1003");
    // A saved id that is gone at the first refresh: the first favourite.
    refresh(list, "9", "");
    EXPECT_EQ(text("text_serve_name"), "Two");
    EXPECT_EQ(g_settings->get("serverlist_id"), "2");
    EXPECT_EQ(g_settings->get("address"), "h2");
    // ... at a later refresh, with a name shown: nothing changes.
    g_settings->set("address", "kept");
    refresh(list, "9", "Shown");
    EXPECT_EQ(text("text_serve_name"), "Shown");
    EXPECT_EQ(g_settings->get("address"), "kept");
    // No saved id: the first favourite.
    refresh(list, "", "");
    EXPECT_EQ(text("text_serve_name"), "Two");
    // No saved id and no favourite: the seeded random pick (the same pick for the same seed).
    const std::vector<Json::Value> plain{entry(1, "One", "h1", 1), entry(2, "Two", "h2", 2), entry(3, "Three", "h3", 3)};
    // Seeded twice: the first run works out the expected pick, the second makes the screen draw
    // the same number. Nothing else may draw in between. The remainder is an index from 0 to 2 and
    // the ids start at 1, so a remainder of 1 means server Two with id 2.
    VxRandom::getInstance().seed(42);
    const uint32_t expected = VxRandom::getInstance().next() % 3;
    VxRandom::getInstance().seed(42);
    refresh(plain, "", "");
    EXPECT_EQ(g_settings->get("serverlist_id"), std::to_string(expected + 1));
    // An empty list: the maintenance text, no setting changed.
    g_settings->set("address", "kept");
    refresh({}, "", "");
    EXPECT_EQ(text("text_serve_name"), "Servers under maintenance");
    EXPECT_EQ(g_settings->get("address"), "kept");
    // A click in the server list window names the new server (the window set the settings).
    host.setServerList(list);
    g_settings->set("serverlist_id", "4");
    // Unlike a refresh, this is told nothing but that the choice changed; the screen finds the
    // name through the saved id 4.
    postNotification("game.loginui.updateserve");
    EXPECT_EQ(text("text_serve_name"), "Four");
}

TEST_F(LoginScreen, ARestoredLoginEntersAsSoonAsTheListArrivesOrWhenTheAnimationEnds) {
    for (const auto& [key, value] : std::map<std::string, std::string>{
             {"login_model", "vx"}, {"login_name", "ann"}, {"login_accid", "1"}, {"login_token", "t"}, {"login_state", "true"}})
        defaults()->setStringForKey(key, value);
    defaults()->setBoolForKey("GAME_LOGIN_STASION", true);
    host.setShowStartAni(true);
    ASSERT_NE(startLogin(), nullptr);
    EXPECT_TRUE(login()->isLoggedIn());
    // With the animation still to play, the restored login doesn't connect by itself; it leaves
    // this flag for the animation and the host sees no connection.
    EXPECT_TRUE(host.getAllowEnterGame()) << "the animation enters once it ends";
    EXPECT_TRUE(host.connects.empty());

    host.setShowStartAni(false);
    // Entry without a tap needs the restored login, this mark, a server list and no pending
    // animation; all four hold from here on, so the refresh connects.
    defaults()->setBoolForKey("GAME_LOGIN_STASION", true);
    host.setServerList({entry(1, "Local server", "127.0.0.1", 30000, 1)});
    login()->RefreshServerlist();
    ASSERT_EQ(host.connects.size(), 1u);
    EXPECT_FALSE(host.getAllowEnterGame());
    EXPECT_FALSE(defaults()->getBoolForKey("GAME_LOGIN_STASION", true)) << "entry happens once per mark";
    // The mark is cleared by now, so the same refresh with the same list adds no connection.
    login()->RefreshServerlist();
    EXPECT_EQ(host.connects.size(), 1u);
}

TEST_F(LoginScreen, TheDeviceIdentityIsMadeOnceAndKept) {
    // No Android id: the digest of the device text.
    ASSERT_NE(startLogin(), nullptr);
    const std::string made = defaults()->getStringForKey("login_dev");
    // The digest is written as 32 lowercase hexadecimal digits, and the same text goes to both
    // stores.
    ASSERT_EQ(made.size(), 32u);
    EXPECT_EQ(made.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(g_settings->get("login_dev"), made);
    EXPECT_FALSE(engineLogged(made)) << "the identity stays out of the log";
    // Kept across starts, whatever the Java side says now.
    vxtest::RecordingJavaSide java;
    // Offered only after the first start, and with a text that can't be mistaken for the digest,
    // so making the identity again at the second start would show up.
    java.offer("getAndroidID", "()Ljava/lang/String;", [](const JavaCall&) { return JavaResult{false, "android-id-1"}; });
    vxtest::RecordingJavaSide::Scoped installed(java);
    mgr()->reset();
    startLogin();
    EXPECT_EQ(defaults()->getStringForKey("login_dev"), made);
    // A fresh device with an Android id uses it unchanged.
    defaults()->setStringForKey("login_dev", "");
    mgr()->reset();
    startLogin();
    // The emptied key is what counts as a fresh device; the 12 characters from Java are stored as
    // they are, with no digest made of them.
    EXPECT_EQ(defaults()->getStringForKey("login_dev"), "android-id-1");
    EXPECT_EQ(g_settings->get("login_dev"), "android-id-1");
}

TEST_F(LoginScreen, TheVersionShowsItsFirstThreeNumbers) {
    ASSERT_NE(startLogin(), nullptr);
    EXPECT_EQ(text("text_version"), "1.2.2") << "before the Java side reports one";
    EXPECT_EQ(defaults()->getStringForKey("game_version", "x"), "");
    const struct {
        const char* reported;
        const char* shown;
    } cases[] = {{"2.3.14.153", "2.3.14"}, {"no dot", "2.3.14"}, {"4.5", "4.5"}, {"7.8.9", "7.8.9"}};
    // The order of the rows matters: the text without a dot is ignored, so the label still shows
    // 2.3.14 from the row before. A fourth number is dropped, and 4.5 with only two is shown as it
    // is.
    for (const auto& c : cases) {
        postNotification("game.ui.login.version.update", std::string(c.reported));
        EXPECT_EQ(text("text_version"), c.shown) << c.reported;
    }
    EXPECT_EQ(defaults()->getStringForKey("game_version"), "7.8.9");
}

TEST_F(LoginScreen, ASlowListShowsTheIndicatorAndAMissingOneOffersARetry) {
    host.setShowStartAni(false);
    ASSERT_NE(startLogin(), nullptr);
    mgr()->show("login");
    run(0.3f);
    login()->loadServerList();
    // The delay counts from loadServerList(): at 0.7 s the indicator is still hidden, and at 0.7 +
    // 0.2 = 0.9 s the 0.8 s have passed.
    run(0.7f);
    EXPECT_FALSE(visible("panel_reset_0"));
    run(0.2f);
    EXPECT_TRUE(visible("panel_reset_0")) << "0.8 s later the indicator shows";
    // Posted by hand, so the failure comes at a known moment. It swaps the indicator for the retry
    // panel and ends the loading state.
    postNotification("game.ui.loadserver.fail");
    EXPECT_FALSE(visible("panel_reset_0"));
    EXPECT_TRUE(visible("panel_reset"));
    EXPECT_FALSE(login()->isServerListLoading());
    // Refreshes sent up to here are left out, so the tap has to add exactly one.
    const int refreshes = recorder.count("game.ui.serverlist.refresh");
    ASSERT_TRUE(tapWidget("login", "btn_netreq")) << "the retry button";
    EXPECT_EQ(recorder.count("game.ui.serverlist.refresh"), refreshes + 1);
    EXPECT_FALSE(visible("panel_reset"));
    EXPECT_TRUE(login()->isServerListLoading());
    // Lets the load started by the tap finish before the case ends; how it ends isn't checked.
    pump([&] { return !login()->isServerListLoading(); });
}

TEST_F(LoginScreen, Pictures) {
    host.setShowStartAni(false);
    ASSERT_NE(startLogin(), nullptr);
    mgr()->show("login");
    run(0.5f);
    const e2d::Image before = shoot("login_buttons");
    // An empty picture has no cyan pixels and would let the last check pass for nothing, so the
    // case stops here if the capture failed.
    ASSERT_GT(before.getWidth(), 0);
    apply({"vx", "Annabelle", "1", "t1"});
    run(0.2f);
    const e2d::Image after = shoot("login_logged_in");
    // The enter button's caption is drawn in cyan on its dark face.
    EXPECT_GT(vxtest::countPixels(after, e2d::Rect(520, 215, 300, 50),
                                  [](const e2d::Color4B& c) { return c.g > 200 && c.b > 200 && c.r < 90; }), 200);
    // The same area and colour test on the picture taken before the login gives 0, so the pixels
    // counted above come from the logged-in look and not from the background. The bounds accept
    // the caption's 0, 255, 255 and slightly blended edges.
    EXPECT_EQ(vxtest::countPixels(before, e2d::Rect(520, 215, 300, 50),
                                  [](const e2d::Color4B& c) { return c.g > 200 && c.b > 200 && c.r < 90; }), 0);
}
