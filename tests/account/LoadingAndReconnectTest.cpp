// The loading screen (progress records, tips by language, the 7-second change) and the
// connection-failure dialogs against a real refusing TCP port: the notice reconnects 2 s after
// each failure, shows the change-server button from the second attempt and logs out past its
// limit; the continue dialog retries without limit; the wait indicator's 2-second backdrop.

#include "ScreenFixture.h"

#include "account/VxUIConnectFailNotice.h"
#include "account/VxUINetWorkBad.h"
#include "account/VxUILoadingbar.h"
#include "app/core/VxRandom.h"
#include "world/Client.h"

#include "ui/LoadingBar.h"

using namespace accounttest;

namespace {

class LoadingScreen : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        start();
    }
    VxUILoadingbar* bar() { return screen<VxUILoadingbar>("loading_bar_scene"); }
    float percent(const std::string& name) {
        auto* b = dynamic_cast<e2d::ui::LoadingBar*>(bar()->getNodeByName(name));
        return b ? b->getPercent() : -1.f;
    }
};

class Reconnect : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        recorder.watchText({"game.ui.show", "game.ui.hide", "game.ui.itemdefmessage"});
        recorder.watchBare({"game.net.enable.touch", "net.connectfailed"});
        host.realConnect = true;
        runNetwork();
        start();
        // After the login screen has chosen a server of the shipped list.
        pump([&] { return !host.getServerList().empty(); });
        g_settings->set("login_accid", "1001");
        g_settings->set("login_token", "tok");
        g_settings->set("address", "127.0.0.1");
        g_settings->set("port", std::to_string(refusing.port()));
        g_settings->set("serverlist_id", "");
    }
    // Waits until the network client has reported the failure of connection attempt `n`.
    bool failed(int n) {
        return pump([&] { return recorder.count("net.connectfailed") >= n; });
    }
    // Attempt n is due 2 s after the failure before it: nothing at 1.9 s, then it comes within
    // the next 0.2 s; its failure is waited for before the clock moves on, so each pause starts
    // from a known time.
    ::testing::AssertionResult attempt(size_t n) {
        run(1.9f);
        if (host.connects.size() != n - 1)
            return ::testing::AssertionFailure() << "attempt " << n << " came before 2 s";
        for (int i = 0; i < 10 && host.connects.size() < n; ++i)
            frames(1, 0.02f);
        if (host.connects.size() != n)
            return ::testing::AssertionFailure() << "attempt " << n << " did not come";
        if (!failed(static_cast<int>(n)))
            return ::testing::AssertionFailure() << "attempt " << n << " did not fail";
        return ::testing::AssertionSuccess();
    }
    ClosedPort refusing;
};

} // namespace

TEST_F(LoadingScreen, ProgressRecordsSetTheirBarsAndCaptions) {
    mgr()->show("loading_bar_scene");
    ASSERT_NE(bar(), nullptr);
    LoadingProgress full{"all media in", 100};
    postNotification("game.loadingbar.screen", &full);
    EXPECT_FLOAT_EQ(percent("LoadingBar_"), 100.f);
    EXPECT_EQ(bar()->getValueString("load_Label"), "all media in");
    LoadingProgress next{"items", 40};
    postNotification("game.loadingbar.screen", &next);
    EXPECT_FLOAT_EQ(percent("LoadingBar_"), 40.f);
    EXPECT_EQ(bar()->getValueString("load_Label"), "items");
    postNotification("game.loadingbar.screen", nullptr);
    EXPECT_FLOAT_EQ(percent("LoadingBar_"), 40.f) << "a null record changes nothing";

    // The media bar stays hidden until a download is announced.
    EXPECT_FALSE(bar()->getNodeByName("LoadingBar_media_net")->isVisible());
    postNotification("game.ui.loadbar.show.mediaprogress");
    for (const char* name : {"loadingbarbg_media_net", "LoadingBar_media_net", "load_Label_media_net"})
        EXPECT_TRUE(bar()->getNodeByName(name)->isVisible()) << name;
    LoadingProgress media{"media 3/4", 75};
    postNotification("game.ui.media.loadingbar", &media);
    EXPECT_FLOAT_EQ(percent("LoadingBar_media_net"), 75.f);
    EXPECT_EQ(bar()->getValueString("load_Label_media_net"), "media 3/4");
    run(0.2f);
    shoot("loading_bar");
}

TEST_F(LoadingScreen, TipsComeFromTheLanguagesTableAndChangeEverySevenSeconds) {
    mgr()->show("loading_bar_scene");
    ASSERT_NE(bar(), nullptr);
    const auto& rows = bar()->tips().getData();
    ASSERT_EQ(rows.size(), 5u);
    std::set<std::string> tips;
    for (const auto& r : rows) tips.insert(r[1]);
    EXPECT_EQ(tips.count(bar()->getValueString("load_Label_tips")), 1u) << "one tip at once";
    // The tip follows the seeded random source every 7 s, shown or not.
    mgr()->hide("loading_bar_scene");
    run(0.5f);
    VxRandom::getInstance().seed(7);
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.push_back(rows[VxRandom::getInstance().next() % rows.size()][1]);
    VxRandom::getInstance().seed(7);
    mgr()->show("loading_bar_scene");
    for (int i = 0; i < 3; ++i) {
        run(VxUILoadingbar::kTipSeconds);
        EXPECT_EQ(bar()->getValueString("load_Label_tips"), expected[static_cast<size_t>(i)]) << i;
    }

    // Another language reads its own folder; a table of only its header shows nothing.
    for (const auto& [language, count] : std::vector<std::pair<std::string, size_t>>{{"zh", 3u}, {"hd", 0u}}) {
        mgr()->reset();
        g_settings->set("game_language", language);
        if (language == "hd") tree.addPlain("conf/hd/hd_tips.csv", "id,tip\n");
        start();
        mgr()->show("loading_bar_scene");
        ASSERT_NE(bar(), nullptr);
        EXPECT_EQ(bar()->tips().getData().size(), count) << language;
        if (count == 0) {
            const std::string before = bar()->getValueString("load_Label_tips");
            run(VxUILoadingbar::kTipSeconds * 2);
            EXPECT_EQ(bar()->getValueString("load_Label_tips"), before);
            EXPECT_EQ(before, "");
        }
    }
}

TEST_F(Reconnect, TheNoticeRetriesTwoSecondsAfterEachFailureAndLogsOutPastItsLimit) {
    host.setInWorld(true);
    mgr()->show("connect_fail_notice");
    auto* notice = screen<VxUIConnectFailNotice>("connect_fail_notice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(recorder.count("game.net.enable.touch"), 1);
    EXPECT_EQ(recorder.count("game.ui.hide", "network_bad"), 1);
    e2d::Node* exit = notice->getNodeByName("change_server_exit");
    ASSERT_NE(exit, nullptr);

    for (size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(attempt(n));
        EXPECT_EQ(host.connects.back().port, refusing.port());
        EXPECT_EQ(host.connects.back().accid, "1001");
        EXPECT_EQ(host.connects.back().token, "tok");
        EXPECT_EQ(exit->isVisible(), n > 1) << "the change-server button from the second attempt";
    }
    EXPECT_EQ(host.count("clientClear(false)"), 3) << "each attempt ends the old connection without a logout";
    EXPECT_EQ(notice->reconnectCount(), 3);

    // Near the limit: the attempt past 10000 fails and the game logs out to the login screen.
    notice->setReconnectCount(VxUIConnectFailNotice::kMaxAttempts);
    ASSERT_TRUE(attempt(4));
    EXPECT_EQ(notice->reconnectCount(), 0) << "hiding resets the count";
    EXPECT_EQ(host.count("clientClear(true)"), 1);
    run(2.5f);
    EXPECT_EQ(host.connects.size(), 4u) << "no attempt after the logout";
    EXPECT_FALSE(exit->isVisible());
}

TEST_F(Reconnect, TheNoticeFollowsAServerChangeAndNeedsAStoredAccount) {
    host.setInWorld(true);
    // No token: no attempt, no connection.
    g_settings->set("login_token", "");
    mgr()->show("connect_fail_notice");
    run(2.1f);
    EXPECT_TRUE(host.connects.empty());
    // The entry of the saved server id gives the address (its address, the preferred one empty).
    g_settings->set("login_token", "tok");
    Json::Value entry;
    entry["id"] = 5;
    entry["address"] = "127.0.0.1";
    entry["address2"] = "";
    entry["port"] = refusing.port();
    host.setServerList({entry});
    g_settings->set("serverlist_id", "5");
    g_settings->set("address", "elsewhere");
    screen<VxUIConnectFailNotice>("connect_fail_notice")->reconnectServer();
    ASSERT_EQ(host.connects.size(), 1u);
    EXPECT_EQ(host.connects[0].host, "127.0.0.1");

    // Success: the count goes back to 0, and a second later the dialog closes with a greeting.
    postNotification("game.ui.reconnect_success");
    EXPECT_EQ(screen<VxUIConnectFailNotice>("connect_fail_notice")->reconnectCount(), 0);
    run(1.1f);
    EXPECT_EQ(recorder.count("game.ui.itemdefmessage", getStrData("welcome_vx")), 1);
    run(0.5f);
    EXPECT_FALSE(shown("connect_fail_notice"));
}

TEST_F(Reconnect, TheContinueDialogRetriesWithoutLimitUntilItConnects) {
    mgr()->show("connect_fail_continue");
    for (size_t n = 1; n <= 4; ++n) ASSERT_TRUE(attempt(n));
    postNotification("net.connected");
    run(0.5f);
    EXPECT_FALSE(shown("connect_fail_continue"));
    run(3.f);
    EXPECT_EQ(host.connects.size(), 4u);
}

TEST_F(Reconnect, TheWaitIndicatorShowsItsBackdropOnlyAfterTwoSeconds) {
    mgr()->show("network_bad");
    auto* wait = screen<VxUINetWorkBad>("network_bad");
    ASSERT_NE(wait, nullptr);
    wallClock->advanceMilliseconds(1500);
    run(1.5f);
    mgr()->hide("network_bad");
    run(1.f);
    EXPECT_FALSE(wait->backdropShown()) << "hidden within 2 s, never shown";
    EXPECT_FALSE(wait->getNodeByName("network_bad_bg")->isVisible());

    mgr()->show("network_bad");
    run(1.9f);
    EXPECT_FALSE(wait->getNodeByName("network_bad_bg")->isVisible());
    wallClock->advanceMilliseconds(2000);
    run(0.2f);
    EXPECT_TRUE(wait->backdropShown());
    EXPECT_TRUE(wait->getNodeByName("network_bad_bg")->isVisible());
    run(0.5f);
    shoot("network_bad");
}
