#pragma once
// The notifications of the login screens and the account services, each declared once with
// its argument (app/core/VxNotification.h says how to post and observe them).

#include "app/core/VxNotification.h"

#include <json/value.h>

#include <string>
#include <vector>

namespace notes {

// A login record: [kind, name, account id, token].
inline constexpr VxNote<std::vector<std::string>> uiLoginState{"game.ui.login.state"};
inline constexpr VxNote<std::vector<std::string>> uiLoginRegisterCall{"game.ui.login.register.call"};
inline constexpr VxNote<void> uiLoginGuestGotoGame{"game.ui.login.guest.goto.game"};
inline constexpr VxNote<void> uiLoginEnterGame{"game.ui.login.entergame"};
// The logout: a confirmation's answer, or the channel's own logout.
inline constexpr VxNote<void> loginGameLogout{"VxUILogin_gameLogout"};
inline constexpr VxNote<VxText> uiLoginVersionUpdate{"game.ui.login.version.update"};

// The server list.
inline constexpr VxNote<std::vector<Json::Value>> uiRefreshServerList{"game.ui.refresh.serverlist"};
inline constexpr VxNote<void> uiServerListRefresh{"game.ui.serverlist.refresh"};
inline constexpr VxNote<void> uiLoadServerFail{"game.ui.loadserver.fail"};

// The web page screen's load.
inline constexpr VxNote<void> uiLoadNotifSuccess{"game.ui.loadnotif.success"};
inline constexpr VxNote<void> uiLoadNotifFail{"game.ui.loadnotif.fail"};

// The account service accepted a change.
inline constexpr VxNote<void> uiPswModifyOk{"game.ui.pswmodify.ok"};
inline constexpr VxNote<void> uiAccountBindingOk{"game.ui.accountbinding.ok"};

} // namespace notes
