// The screens around the login: the start animation and the login video, the gift code and the
// system notice, guest binding and password change, the wiki, help and agreement pages, and
// feedback and reports sent as FEEDBACK (79) to a real scripted game server.

#include "ScreenFixture.h"

#include "ClientParts.h"

#include "account/VxAccountReply.h"
#include "account/VxUIAccountBinding.h"
#include "account/VxUIAccusation.h"
#include "account/VxUIFeedBack.h"
#include "account/VxUIGetAward.h"
#include "account/VxUILoginStartAni.h"
#include "account/VxUILoginVideo.h"
#include "account/VxUIPSWModify.h"
#include "account/VxUIProtocol.h"
#include "account/VxUISystemHelp.h"
#include "account/VxUISystemNotice.h"
#include "account/VxUISystemWiKi.h"
#include "app/core/VxMd5.h"
#include "net/ClientNet.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIDataMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "packet_toserver.pb.h"

#include "services/UrlOpener.h"
#include "services/VideoPlayer.h"
#include "services/WebView.h"
#include "ui/CheckBox.h"

using namespace accounttest;

namespace {

// Shared ground for the screens around the login. The recorder is told which posts to keep before
// start(), so a post made while the screens start up is already watched. Names given to watchText
// are kept with their text, which lastMessage() and the counts by screen name rely on; names given
// to watchBare are only counted here.
class Periphery : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        recorder.watchText({"game.ui.show", "game.ui.hide", "game.ui.showmessage", "game.ui.message",
                            "game.ui.textmessage", "game.ui.itemdefmessage"});
        recorder.watchBare({"game.ui.login.entergame", "game.ui.open_system_notice", "game.ui.loadnotif.fail",
                            "game.ui.loadnotif.success", "game.ui.showmessage.process"});
        start();
    }
    void TearDown() override {
        // The packet store is a process-wide singleton, so a player info saved by one test would
        // outlive it. Emptying it here keeps the gift code test's "no player data yet" step
        // independent of the order in which tests run.
        clientPacketMgr::getInstance()->clearPacket();
        ScreenFixture::TearDown();
    }
    // Puts a player info under id 36 straight into the packet store, with no server involved. The
    // screens read their player id, server id and page addresses from that store, so this must run
    // before the action that needs them. A test that leaves out the two addresses gets empty ones.
    void savePlayerInfo(int pid, int serverid, const std::string& wiki = "", const std::string& help = "") {
        proto::PROTO_TOCLIENT_PLAYERINFO info;
        info.mutable_playerinfo()->set_pid(pid);
        info.mutable_playerinfo()->set_serverid(serverid);
        info.set_wikiurl(wiki);
        info.set_helpurl(help);
        clientPacketMgr::getInstance()->addClientSavePacket(36, &info);
    }
    // Gives an empty string when no message was posted at all, so comparing it with an expected
    // text fails cleanly instead of reading through a null pointer.
    std::string lastMessage() const {
        const Post* p = recorder.last("game.ui.showmessage");
        return p ? p->text : "";
    }
};

} // namespace

// Pins the moment of entry between two sums of run(): after 1.0 + 0.9 = 1.9 seconds nothing has
// been posted, and after another 0.2, at 2.1 seconds, the entry has come exactly once. The second
// half uses the same 2.1 seconds to reach the end of each further animation.
TEST_F(Periphery, TheStartAnimationEntersTheGameOrOpensTheNoticeAfterItsFade) {
    host.setAllowEnterGame(true);
    mgr()->show("start_animation");
    auto* ani = screen<VxUILoginStartAni>("start_animation");
    ASSERT_NE(ani, nullptr);
    EXPECT_EQ(ani->getValueString("text_author"), getStrData("start_ani_text_1"));
    EXPECT_EQ(ani->getValueString("text_isbn"), getStrData("start_ani_text_5"));
    EXPECT_FALSE(ani->getNodeByName("node_normal")->isVisible());
    EXPECT_TRUE(ani->getNodeByName("node_6172")->isVisible());
    run(1.0f);
    shoot("start_animation");
    run(0.9f);
    EXPECT_EQ(recorder.count("game.ui.login.entergame"), 0) << "not before the fade-out";
    EXPECT_TRUE(host.getShowStartAni());
    run(0.2f);
    EXPECT_EQ(recorder.count("game.ui.login.entergame"), 1);
    // The show flag drops together with the entry, while the screen itself may still be closing;
    // only after the next half second is it expected to be gone.
    EXPECT_FALSE(host.getShowStartAni());
    EXPECT_EQ(recorder.count("game.ui.open_system_notice"), 0);
    run(0.5f);
    EXPECT_FALSE(shown("start_animation"));

    // Without an entry pending, a list that came during the animation opens the notice, once.
    host.setAllowEnterGame(false);
    host.setShowSystemNotice(true);
    g_settings->set("webview_sys_notice", "false");
    mgr()->show("start_animation");
    run(2.1f);
    EXPECT_EQ(recorder.count("game.ui.open_system_notice"), 1);
    // None of the flags is set again before this second showing, so the count staying at 1 proves
    // that the first opening used up the request.
    mgr()->show("start_animation");
    run(2.1f);
    EXPECT_EQ(recorder.count("game.ui.open_system_notice"), 1);
}

TEST_F(Periphery, TheLoginVideoOpensTheLoginAtOnceWithoutAVersionAndAfterItsFirstEventWithOne) {
    // With no version source set, the screen has nothing to wait for: the login is asked for
    // within show() itself, before any frame has run, and no player is created.
    mgr()->show("login_video");
    EXPECT_EQ(recorder.count("game.ui.show", "login"), 1) << "this platform reports no version";
    EXPECT_EQ(screen<VxUILoginVideo>("login_video")->player(), nullptr);

    // The first half has already shown the screen and posted one login. Resetting the manager
    // gives the second half a new screen, and clearing the posts lets the later count of 0 mean
    // "not yet opened".
    mgr()->reset();
    start();
    recorder.posts.clear();
    // The source is static and outlives the screen, so it has to be in place before show(), where
    // the version is read, and is taken out again at the end so that later tests see the
    // platform's own answer.
    VxUILoginVideo::setSystemVersionSource([] { return std::string("9.0"); });
    mgr()->show("login_video");
    VxUILoginVideo* video = screen<VxUILoginVideo>("login_video");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->player(), nullptr);
    EXPECT_EQ(video->player()->getFileName(), "login_logo.mp4");
    EXPECT_TRUE(video->player()->isKeepAspectRatioEnabled());
    EXPECT_TRUE(video->player()->isFullScreenEnabled());
    EXPECT_EQ(video->player()->calls().back(), "play");
    EXPECT_EQ(recorder.count("game.ui.show", "login"), 0);
    // The platform's first report of any kind ends it; the player leaves the tree.
    std::shared_ptr<e2d::Node> keep = video->getNodeByName("login_video_panel")->getChildren().front();
    // The shared pointer taken above keeps the player alive while its own event removes it from
    // the tree; without it the parent check below could read a destroyed node. The cast is
    // unchecked and relies on the player being the first child of the panel. PAUSED is used
    // because it is not the end of the video, which shows that the screen does not wait for
    // completion.
    static_cast<e2d::VideoPlayer*>(keep.get())->onPlayEvent(e2d::VideoPlayer::EventType::PAUSED);
    EXPECT_EQ(recorder.count("game.ui.show", "login"), 1);
    EXPECT_EQ(keep->getParent(), nullptr);
    EXPECT_EQ(video->player(), nullptr);
    VxUILoginVideo::setSystemVersionSource(nullptr);
}

// Follows one code through every outcome: no player data, an empty field, a refusal, a success, an
// oversized reply and a reply that outlives the screen. Later steps call redeem() without filling
// the field again, so they also depend on the code staying in it after both a refusal and a
// success.
TEST_F(Periphery, AGiftCodeIsRedeemedForTheSavedPlayerAndItsReplyShown) {
    mgr()->show("get_award");
    auto* award = screen<VxUIGetAward>("get_award");
    ASSERT_NE(award, nullptr);
    award->setValue("get_award_code", "CODE 1");
    award->redeem();
    EXPECT_EQ(stub.requestCount(), 0u) << "no player data yet: nothing";
    savePlayerInfo(42, 7);
    award->setValue("get_award_code", "");
    award->redeem();
    EXPECT_EQ(lastMessage(), getStrData("get_award_code_null"));

    g_settings->set("game_language", "zh");
    // The space in the code becomes %20, sid is the saved server id 7 and pid the saved player id
    // 42. With a language set the address ends in lang=zh; the query expected further down, after
    // the setting has changed, carries no lang parameter at all.
    EXPECT_EQ(VxUIGetAward::awardUrl("CODE 1"), stub.baseUrl() + "bonus/?code=CODE%201&sid=7&pid=42&lang=zh");
    g_settings->set("game_language", "");
    // A ret other than 0 is a refusal: the service's msg is shown word for word, and the screen
    // stays open for another try.
    stub.reply("GET", "/bonus/", {200, R"([{"ret":2,"msg":"Code used"}])"});
    award->setValue("get_award_code", "CODE 1");
    ASSERT_TRUE(answered([&] { award->redeem(); }));
    EXPECT_EQ(stub.lastRequest().query, "code=CODE%201&sid=7&pid=42");
    EXPECT_EQ(lastMessage(), "Code used");
    EXPECT_EQ(recorder.count("game.ui.hide", "get_award"), 0) << "a refused code leaves it open";
    stub.reply("GET", "/bonus/", {200, R"([{"ret":0,"msg":"5 gold"}])"});
    ASSERT_TRUE(answered([&] { award->redeem(); }));
    EXPECT_EQ(lastMessage(), "5 gold");
    EXPECT_EQ(recorder.count("game.ui.hide", "get_award"), 1);

    // A reply over the size limit is unreadable: nothing of it is shown.
    const std::string head = R"([{"ret":0,"msg":")", tail = R"("}])";
    // The wrapping adds 17 characters before and 3 after the filler, so the body is 20 bytes over
    // the limit. It is otherwise well-formed JSON with ret 0, so if it were parsed the message
    // would change and the hide count would rise to 2.
    stub.reply("GET", "/bonus/", {200, head + std::string(kAccountReplyMaxBytes, 'x') + tail});
    const std::string shown = lastMessage();
    ASSERT_TRUE(answered([&] { award->redeem(); }));
    EXPECT_EQ(lastMessage(), shown);
    EXPECT_EQ(recorder.count("game.ui.hide", "get_award"), 1) << "not redeemed";
    EXPECT_TRUE(engineLogged("GetParseErro reply larger than")) << engineLog();

    // A reply that comes after the screen was released still closes the wait screen.
    stub.holdReplies();
    award->redeem();
    // Four requests in all: the refused one, the redeemed one, the oversized one and the one now
    // held back. Waiting for the fourth makes sure the request is really under way before its
    // screen is taken down.
    ASSERT_TRUE(stub.waitForRequests(4));
    mgr()->releaseUIInfoByName("get_award");
    mgr()->dropReleased();
    stub.releaseReplies();
    // Earlier redemptions may already have closed the wait screen, so the test looks for a rise
    // above this count, not for a fixed number.
    const int hides = recorder.count("game.ui.hide", "network_bad");
    ASSERT_TRUE(pump([&] { return recorder.count("game.ui.hide", "network_bad") > hides; }));
}

// Drives the notice through its notification alone, the way the rest of the client opens it, and
// gives it a new document before each opening. The URL handler stands in for the platform's
// browser and records what would have been opened.
TEST_F(Periphery, TheSystemNoticeShowsTheNewsAndOpensOnlyWebLinks) {
    mgr()->findUIByName("system_notice", true);
    std::vector<std::string> opened;
    e2d::UrlOpener::setHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // Without "news2" it never shows.
    host.setJsonValueList(Json::Value(Json::objectValue));
    postNotification("game.ui.open_system_notice");
    EXPECT_FALSE(shown("system_notice"));

    Json::Value doc;
    doc["news2"]["news_title"] = "[ffcc00]Update#";
    // The body is 364 characters long and has two runs without a space, 40 and 300 characters, so
    // the screenshot shows how the text area deals with words wider than a line.
    doc["news2"]["news_body"] = std::string(40, 'x') + " the new caves are open " + std::string(300, 'y');
    doc["news2"]["news_url"] = "https://example.org/news";
    host.setJsonValueList(doc);
    postNotification("game.ui.open_system_notice");
    EXPECT_TRUE(shown("system_notice"));
    auto* notice = screen<VxUISystemNotice>("system_notice");
    EXPECT_TRUE(notice->getNodeByName("url_btn")->isVisible());
    EXPECT_EQ(g_settings->get("webview_sys_notice_url"), "https://example.org/news");
    run(0.5f);
    shoot("system_notice");
    notice->fireEventHandler("goto_url", nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/news");

    // A link that is no web address is never opened; an item without a link hides the button.
    doc["news2"]["news_url"] = "javascript:alert(1)";
    host.setJsonValueList(doc);
    postNotification("game.ui.open_system_notice");
    // The handler is fired directly, so the address check is tested on its own, whatever state the
    // button is in. The count stays at 1 from the earlier web link.
    notice->fireEventHandler("goto_url", nullptr);
    EXPECT_EQ(opened.size(), 1u);
    doc["news2"].removeMember("news_url");
    host.setJsonValueList(doc);
    postNotification("game.ui.open_system_notice");
    EXPECT_FALSE(notice->getNodeByName("url_btn")->isVisible());
    // The handler captures the local vector by reference, so it must be gone before the test
    // returns; a later opened link would otherwise write into a dead object.
    e2d::UrlOpener::resetHandler();
}

// Both screens first run through a table of refused input and then send one accepted form. The
// digests differ: binding sends the new password hashed once, as registration does, while the
// password change sends both old and new hashed twice, md5(md5(x)).
TEST_F(Periphery, BindingAndPasswordChangeCheckTheirFieldsAndSendDigests) {
    stub.reply("GET", "/guestbind/", {200, R"([{"ret":0,"msg":""},{"name":"annl","accid":"9","token":"t9"}])"});
    stub.reply("GET", "/newpwd/", {200, R"([{"ret":0,"msg":""},{"name":"annl","accid":"9","token":"t10"}])"});
    g_settings->set("login_accid", "77");
    g_settings->set("login_token", "gt");
    g_settings->set("login_name", "annl");
    mgr()->show("account_binding");
    auto* binding = screen<VxUIAccountBinding>("account_binding");
    ASSERT_NE(binding, nullptr);
    // One row of form input and the string key of the message it must give. The password table
    // uses the same struct, and there the user member holds the old password.
    struct Case {
        std::string user, pwd, again;
        const char* key;
    };
    // The rows also fix the order of the checks where several would fail. An empty name is
    // reported as missing, not as short, and an empty pair of passwords as a missing password, not
    // a missing repetition. Three characters are too short for name and password, four are enough,
    // and "pass" against "pasS" shows that the comparison minds case.
    const std::vector<Case> bindingCases{
        {"", "pass", "pass", "login_name_null"},
        {"ann\xc3\xa9", "pass", "pass", "login_name_chinese"},
        {"annl", "", "", "pwd_null"},
        {"annl", "p\xc3\xa9ss", "p\xc3\xa9ss", "login_pwd_chinese"},
        {"annl", "pass", "", "pwd_verify_null"},
        {"ann", "pass", "pass", "login_name_is_short"},
        {"annl", "pas", "pas", "pwd_is_short"},
        {"annl", "pass", "pasS", "pwd_different"},
    };
    for (const Case& c : bindingCases) {
        binding->setValue("reg_username", c.user);
        binding->setValue("reg_pwd", c.pwd);
        binding->setValue("reg_pwd_verify", c.again);
        binding->confirm();
        EXPECT_EQ(lastMessage(), getStrData(c.key)) << c.key;
    }
    EXPECT_EQ(stub.requestCount(), 0u);
    binding->setValue("reg_username", "annl");
    binding->setValue("reg_pwd", "pass");
    binding->setValue("reg_pwd_verify", "pass");
    binding->confirm();
    ASSERT_TRUE(pump([&] { return recorder.count("game.ui.showmessage", getStrData("account_binding_ok")) == 1; }));
    // The reply to the binding has already been handled at this point, so the last request is the
    // accepted one; the eight refused rows sent none.
    EXPECT_EQ(stub.lastRequest().param("pwd"), md5("pass"));
    EXPECT_EQ(binding->getValueString("reg_pwd"), "") << "the fields are empty when it opens again";

    mgr()->show("psw_modify");
    auto* password = screen<VxUIPSWModify>("psw_modify");
    ASSERT_NE(password, nullptr);
    const std::vector<Case> passwordCases{
        {"", "pass", "pass", "pwd_null"},
        {"o", "", "", "pwd_null"},
        {"o", "p\xc3\xa9ss", "p\xc3\xa9ss", "login_pwd_chinese"},
        {"o", "pass", "", "pwd_verify_null"},
        {"o", "pas", "pas", "pwd_is_short"},
        {"o", "pass", "pasS", "pwd_different"},
    };
    for (const Case& c : passwordCases) {
        password->setValue("old_pwd", c.user);
        password->setValue("cur_pwd", c.pwd);
        password->setValue("cur_pwd_verify", c.again);
        password->confirm();
        EXPECT_EQ(lastMessage(), getStrData(c.key)) << c.key;
    }
    // The old password only has to be there: one wide letter is fine.
    password->setValue("old_pwd", "\xc3\xa9");
    password->setValue("cur_pwd", "newpass");
    password->setValue("cur_pwd_verify", "newpass");
    password->confirm();
    ASSERT_TRUE(pump([&] { return recorder.count("game.ui.showmessage", getStrData("pwd_modify_ok_next_relogin")) == 1; }));
    EXPECT_EQ(stub.lastRequest().param("code"), md5(md5("\xc3\xa9")));
    EXPECT_EQ(stub.lastRequest().param("newpwd"), md5(md5("newpass")));
}

// The two page addresses come from the saved player info, so they are as free as the server makes
// them; the screens decide by scheme what may load. http and https pass here, while javascript and
// file are turned away, at the first load as well as at each later navigation.
TEST_F(Periphery, WebPagesLoadOnlyWebAddressesAndTheAgreementIsPaged) {
    savePlayerInfo(1, 1, "https://wiki.example/start", "file:///etc/passwd");
    mgr()->show("system_wiki");
    auto* wiki = screen<VxUISystemWiKi>("system_wiki");
    ASSERT_NE(wiki, nullptr);
    ASSERT_NE(wiki->webView(), nullptr);
    EXPECT_EQ(wiki->webView()->getName(), "systemWikiWebView");
    EXPECT_TRUE(wiki->webView()->isVisible());
    EXPECT_EQ(wiki->webView()->getURL(), "https://wiki.example/start");
    EXPECT_TRUE(wiki->webView()->completeLoading(true));
    EXPECT_EQ(recorder.count("game.ui.loadnotif.success"), 1);
    EXPECT_FALSE(wiki->webView()->notifyShouldStartLoading("javascript:steal()")) << "no script address is followed";
    EXPECT_TRUE(wiki->webView()->notifyShouldStartLoading("http://wiki.example/next"));
    // Closing the page hides the web view at once, in the same call that asks for the main screen.
    wiki->fireEventHandler("notice_ok", nullptr);
    EXPECT_FALSE(wiki->webView()->isVisible());
    EXPECT_EQ(recorder.count("game.ui.show", "main"), 1);

    // A help address that is not a web address loads nothing.
    mgr()->show("system_help");
    auto* help = screen<VxUISystemHelp>("system_help");
    ASSERT_NE(help->webView(), nullptr);
    EXPECT_EQ(help->webView()->getURL(), "");
    // The refused address is reported as a failed load, so whoever waits for the page to finish
    // still gets an answer.
    EXPECT_EQ(recorder.count("game.ui.loadnotif.fail"), 1);

    // The agreement: two pages, the closing button on the last; "next" there changes nothing.
    mgr()->show("userprotocol");
    auto* protocol = screen<VxUIProtocol>("userprotocol");
    ASSERT_NE(protocol, nullptr);
    ASSERT_EQ(protocol->pages().size(), 2u);
    EXPECT_EQ(protocol->getValueString("textfield_page"), "1/2");
    EXPECT_FALSE(protocol->getWidgetByName("btn_iknow")->isVisible());
    EXPECT_FALSE(protocol->getWidgetByName("btn_last")->isBright());
    run(0.5f);
    shoot("user_agreement");
    protocol->fireEventHandler("next", nullptr);
    EXPECT_EQ(protocol->getValueString("textfield_page"), "2/2");
    EXPECT_TRUE(protocol->getWidgetByName("btn_iknow")->isVisible());
    EXPECT_FALSE(protocol->getWidgetByName("btn_next")->isBright());
    // Fired directly because the dimmed button is no proof in itself: the handler must also stop
    // at the last page. Pages are counted from 1, so 2 is the last of two.
    protocol->fireEventHandler("next", nullptr);
    EXPECT_EQ(protocol->currentPage(), 2);
    mgr()->hide("userprotocol");
    // Hiding drops the split pages immediately, with no frame run in between, so the next opening
    // has to build them again.
    EXPECT_TRUE(protocol->pages().empty());
}

// splitPages() is static and works on plain text, so no fixture is needed. Each piece between line
// ends is written back with a bare "\n", and the second blank piece in a row closes the page. For
// "a\r\n\r\nb\r\n" the pieces are a, blank, b, blank, which gives "a\n\nb\n\n". A single blank
// piece left over after a closed page makes no page of its own, so four line ends give two pages,
// not three, and an empty text gives none.
TEST(AgreementPages, TwoBlankLinesEndAPageAndTextAfterTheLastBreakIsKept) {
    const struct {
        const char* text;
        std::vector<std::string> pages;
    } cases[] = {
        {"one\r\n\r\n\r\ntwo\r\n\r\n\r\n", {"one\n\n\n", "two\n\n\n"}},
        // The piece after the last line end is a line of its own.
        {"a\r\n\r\nb\r\n", {"a\n\nb\n\n"}},
        {"a\r\n\r\n\r\nlast words", {"a\n\n\n", "last words\n"}},
        {"\r\n\r\n\r\n\r\n", {"\n\n", "\n\n"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(VxUIProtocol::splitPages(c.text), c.pages) << c.text;
}

// Uses a real connection to the scripted server, so what is checked is the message as the server
// receives it. The observer takes the second string of a confirmation as the notification that
// stands for "yes" and posts it with the same data; without it send() would stop at the question
// and nothing would arrive.
TEST_F(Periphery, FeedbackAndReportsReachTheGameServerAsCommand79) {
    ScriptedWorld world;
    ASSERT_TRUE(connectWorld(world));
    ScriptedServer& server = world.server;
    // Confirmations are answered yes.
    addObserver("game.ui.showmessage.process",
                [](void* p) { postNotification((*static_cast<std::vector<std::string>*>(p))[1], p); }, this);
    g_settings->set("server_name", "Seven");

    mgr()->show("game_feedback");
    auto* feedback = screen<VxUIFeedBack>("game_feedback");
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->feedbackType(), 1);
    EXPECT_EQ(feedback->getValueString("text_server_name"), "Seven");
    feedback->setValue("textf_info", "123456789");
    feedback->send();
    EXPECT_EQ(recorder.last("game.ui.message")->text, getStrData("context_less")) << "9 characters are too few";
    // These are 12 bytes but 4 characters. A count in bytes would pass the limit of 10, so the
    // second refusal shows that characters are counted.
    feedback->setValue("textf_info", "\xe5\x9b\x9b\xe4\xb8\xaa\xe6\xb1\x89\xe5\xad\x97");
    feedback->send();
    EXPECT_EQ(recorder.count("game.ui.message"), 2) << "four Chinese characters count 4";
    // Exactly ten characters, the smallest text that passes the length check, so the refusal below
    // can only come from the contact field.
    feedback->setValue("textf_info", "0123456789");
    feedback->setValue("textfield_km_tel_name", "call badword");
    feedback->send();
    EXPECT_EQ(lastMessage(), getStrData("char_chat_error")) << "a forbidden word in the contact blocks it";
    feedback->setValue("textfield_km_tel_name", "555-1234");
    // The two ticks exclude each other: choosing the suggestion clears the bug tick and changes
    // the type from its starting value 1 to 2.
    feedback->fireEventHandler("suggest", nullptr);
    EXPECT_EQ(feedback->feedbackType(), 2);
    EXPECT_TRUE(dynamic_cast<e2d::ui::CheckBox*>(feedback->getNodeByName("check_box_suggest"))->isSelected());
    EXPECT_FALSE(dynamic_cast<e2d::ui::CheckBox*>(feedback->getNodeByName("check_box_bug"))->isSelected());
    run(0.4f);
    shoot("feedback");
    feedback->send();
    // This waits for the first message 79. Had one of the three blocked attempts been sent, it
    // would turn up here with another type, text or contact.
    auto sent = server.waitForMessage<proto::PROTO_TOSERVER_FEEDBACK>(79);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->type(), 2);
    EXPECT_EQ(sent->msg(), "0123456789");
    EXPECT_EQ(sent->playername(), "");
    EXPECT_EQ(sent->contact(), "555-1234");
    EXPECT_EQ(recorder.count("game.ui.show", "main"), 1) << "after feedback the main screen shows";

    // The name travels through the shared data manager, not through show(), so it has to be set
    // before the screen opens.
    VxUIDataMgr::getInstance()->setReportNameVxUIAccusation("Griefer");
    mgr()->show("game_accusation");
    auto* report = screen<VxUIAccusation>("game_accusation");
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->getValueString("textf_report_player_name"), "Griefer");
    report->fireEventHandler("check_box_cheat", nullptr);
    report->setValue("textf_report_info", "flew through walls");
    report->setValue("textfield_km_tel_name", "");
    report->send();
    // The 2 asks for the second message 79, since the feedback above was the first. The contact
    // was left empty, which a report accepts.
    auto reported = server.waitForMessage<proto::PROTO_TOSERVER_FEEDBACK>(79, 2);
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->type(), 6);
    EXPECT_EQ(reported->playername(), "Griefer");
    EXPECT_EQ(recorder.count("game.ui.show", "main"), 1) << "a report only closes its own screen";
    // A newly handed-over name shows at the next opening.
    mgr()->hide("game_accusation");
    run(0.5f);
    VxUIDataMgr::getInstance()->setReportNameVxUIAccusation("Other");
    mgr()->show("game_accusation");
    // The same report pointer is read after hiding and showing again: the screen object is kept,
    // and its name field is refreshed at each opening instead of keeping "Griefer".
    EXPECT_EQ(report->getValueString("textf_report_player_name"), "Other");
    // The client is let go here, before the local world and the server inside it are destroyed.
    world.client.reset();
}
