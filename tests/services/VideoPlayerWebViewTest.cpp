/*
 * Drives the video player and web view without a real platform behind them: the tests make
 * requests, then play the platform's part by calling onPlayEvent or completeLoading. State and
 * callbacks are expected to follow those reports, not the requests, while calls() gives the
 * recorded requests to compare.
 */
#include "services/VideoPlayer.h"
#include "services/WebView.h"

#include <gtest/gtest.h>

using namespace e2d;

TEST(VideoPlayer, RecordsRequestsAndRaisesEachReportedEvent) {
    auto player = VideoPlayer::create();
    std::vector<VideoPlayer::EventType> seen;
    player->addEventListener([&](VideoPlayer* sender, VideoPlayer::EventType e) {
        EXPECT_EQ(sender, player.get());
        seen.push_back(e);
    });
    player->setFileName("login_logo.mp4");
    player->setKeepAspectRatioEnabled(true);
    player->setFullScreenEnabled(true);
    player->play();
    EXPECT_FALSE(player->isPlaying()) << "playing only once the platform says so";
    EXPECT_TRUE(seen.empty());

    using E = VideoPlayer::EventType;
    // Each report is paired with the isPlaying() value expected right after it; only PLAYING gives
    // true, and the second PLAYING shows that a paused player can resume.
    const std::pair<E, bool> reports[] = {{E::PLAYING, true}, {E::PAUSED, false}, {E::PLAYING, true},
                                         {E::COMPLETED, false}, {E::STOPPED, false}};
    for (const auto& r : reports) {
        player->onPlayEvent(r.first);
        EXPECT_EQ(player->isPlaying(), r.second);
    }
    EXPECT_EQ(seen, (std::vector<E>{E::PLAYING, E::PAUSED, E::PLAYING, E::COMPLETED, E::STOPPED}));
    EXPECT_EQ(player->getFileName(), "login_logo.mp4");
    EXPECT_TRUE(player->isKeepAspectRatioEnabled());
    EXPECT_TRUE(player->isFullScreenEnabled());
    // Only the file name and play requests show up in this record; the aspect ratio and full
    // screen settings are read back through their getters.
    EXPECT_EQ(player->calls(), (std::vector<std::string>{"file login_logo.mp4", "play"}));
}

TEST(VideoPlayer, ListenerMayRemoveThePlayerFromItsParent) {
    auto panel = Node::create();
    int events = 0;
    {
        // The local owner ends with this block, which leaves the panel holding the only lasting
        // reference to the player.
        auto player = VideoPlayer::create();
        player->addEventListener([&](VideoPlayer* sender, VideoPlayer::EventType) {
            ++events;
            sender->setVisible(false);
            sender->removeFromParent(); // drops the last owner while the event is raised
            EXPECT_FALSE(sender->isPlaying()) << "the player must outlive its own event";
        });
        panel->addChild(player);
        player->play();
    }
    // A raw pointer is taken on purpose, since a second owner here would keep the player alive and
    // defeat the test.
    auto* player = dynamic_cast<VideoPlayer*>(panel->getChildren().at(0).get());
    ASSERT_NE(player, nullptr);
    player->onPlayEvent(VideoPlayer::EventType::COMPLETED);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(panel->getChildrenCount(), 0u);
}

TEST(WebView, LoadingOutcomesRaiseTheirCallbacks) {
    auto view = WebView::create();
    std::vector<std::string> events;
    // Captured by reference, so changing it later alters the answer of the callback already
    // installed.
    bool allow = true;
    view->setOnShouldStartLoading([&](WebView*, const std::string& url) {
        events.push_back("start " + url);
        return allow;
    });
    view->setOnDidFinishLoading([&](WebView*, const std::string& url) { events.push_back("finish " + url); });
    view->setOnDidFailLoading([&](WebView*, const std::string& url) { events.push_back("fail " + url); });
    view->setScalesPageToFit(true);

    // The empty address is recorded as a request but raises no start event, as the expected list
    // below shows.
    view->loadURL("");
    view->loadURL("https://wiki.example/");
    EXPECT_TRUE(view->completeLoading(true));
    EXPECT_EQ(view->getLoadedURL(), "https://wiki.example/");
    view->loadURL("https://down.example/");
    EXPECT_TRUE(view->completeLoading(false));
    allow = false;
    view->loadURL("https://blocked.example/");
    // The start callback now refuses, so neither finish nor fail follows, even though success was
    // reported.
    EXPECT_FALSE(view->completeLoading(true));

    EXPECT_EQ(events, (std::vector<std::string>{"start https://wiki.example/", "finish https://wiki.example/",
                                                "start https://down.example/", "fail https://down.example/",
                                                "start https://blocked.example/"}));
    // Neither the failed nor the refused load replaces the last address that finished.
    EXPECT_EQ(view->getLoadedURL(), "https://wiki.example/");
    EXPECT_TRUE(view->getScalesPageToFit());
    // Four loadURL requests, the empty one included; setScalesPageToFit adds no entry.
    EXPECT_EQ(view->calls().size(), 4u);
    EXPECT_EQ(view->calls()[0], "loadURL ");
}

TEST(WebView, WithoutCallbacksNavigationIsAllowedAndNothingBreaks) {
    auto view = WebView::create();
    view->loadURL("https://help.example/");
    // With no start callback set, the answer defaults to true.
    EXPECT_TRUE(view->notifyShouldStartLoading("https://help.example/"));
    view->notifyDidFailLoading("https://help.example/");
    EXPECT_TRUE(view->completeLoading(true));
    EXPECT_EQ(view->getLoadedURL(), "https://help.example/");
}
