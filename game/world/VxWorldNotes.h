#pragma once
// The notifications the world client posts for the screens (and the one it observes), each
// declared once with its argument (app/core/VxNotification.h says how to post and observe
// them). The messages to the player and the screen manager's names it posts are the UI
// framework's (ui/VxUINotes.h); the socket client's and the dispatcher's are net's.

#include "app/core/VxNotification.h"

#include <string>

// The record of "game.loadingbar.screen" and "game.ui.media.loadingbar".
struct LoadingProgress {
    std::string text;
    int percent = 0;
};

namespace notes {

// Joining: progress of the join and of the media download.
inline constexpr VxNote<LoadingProgress> loadingBarScreen{"game.loadingbar.screen"};
inline constexpr VxNote<LoadingProgress> uiMediaLoadingBar{"game.ui.media.loadingbar"};
inline constexpr VxNote<void> uiLoadBarShowMediaProgress{"game.ui.loadbar.show.mediaprogress"};
inline constexpr VxNote<void> uiReconnectSuccess{"game.ui.reconnect_success"};
inline constexpr VxNote<void> loginUiUpdateServe{"game.loginui.updateserve"};

// Playing.
inline constexpr VxNote<void> uiPlayerPos{"game.ui.playerpos"};
inline constexpr VxNote<VxText> uiJumpRefreshFly{"game.ui.jump.refreshfly"};
inline constexpr VxNote<void> uiSynthesisAnimation{"game.ui.synthesis.animation"};
inline constexpr VxNote<VxText> uiOpenSynthesis{"game.ui.open.synthesis"}; // the craft group
inline constexpr VxNote<VxText> uiVisitLoading{"game.ui.visit.loading"};   // the area's text
inline constexpr VxNote<void> uiOpenSystemNotice{"game.ui.open_system_notice"};

// The main screen's marks: "1" finished, "0" not, "-1" cleared.
inline constexpr VxNote<VxText> uiMainTaskFinishHint{"game.ui.main.taskfinish_hint"};
inline constexpr VxNote<VxText> uiMainAchievementFinishHint{"game.ui.main.achievementfinish_hint"};
inline constexpr VxNote<VxText> uiMainRanklistHint{"game.ui.main.ranklist_hint"};
inline constexpr VxNote<void> uiMainDaygiftHit{"game.ui.main.daygift_hit"};

// Mail and the daily gift.
inline constexpr VxNote<void> packetEmailListUpdate{"game.packet.email.listupdate"};
// "game.player.open.emaillist" (the mail button asks for the list) is wired from a layout:
// ui/VxUINotes.h.
inline constexpr VxNote<void> playerEverydayGiftReset{"game.player.everydaygift.reset"};
inline constexpr VxNote<void> packetEverydayGiftUpdate{"game.packet.everydaygift_update"};

// The answer to a shop purchase (SHOPBUY's `ret`: 0 bought), which is not kept for the screens.
inline constexpr VxNote<int> shopBuyResult{"game.shop.buy.result"};

} // namespace notes
