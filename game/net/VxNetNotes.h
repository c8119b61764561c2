#pragma once
// The notifications of the network layer, each declared once with its argument (see
// app/core/VxNotification.h for how they are posted and observed).
//
// The socket client posts its connection events on the GL thread (ClientNet.h says when);
// the dispatcher posts, after a server message's listeners, the message's command name with
// no argument: the ones the game observes or posts itself are declared here.

#include "app/core/VxNotification.h"

#include <string_view>

// The argument of "net.receiverdata": one whole frame, length field included, pointing
// into the batch it came in; valid while the notification is delivered.
using NetFrame = std::string_view;

namespace notes {

inline constexpr VxNote<void> netConnected{"net.connected"};
inline constexpr VxNote<void> netConnectFailed{"net.connectfailed"};
inline constexpr VxNote<void> netExceptClosed{"net.exceptclosed"};
inline constexpr VxNote<void> netBlocked{"net.blocked"};
inline constexpr VxNote<void> netNoBlock{"net.noblock"};
inline constexpr VxNote<NetFrame> netReceiverData{"net.receiverdata"};
// Whole seconds since the server last sent anything, once per pass of the socket thread.
inline constexpr VxNote<int> uiMainClientNetUi{"game.ui.main.clientnetui"};

// The dispatcher's announcements (the command's name, no argument).
inline constexpr VxNote<void> toClientAccessDenied{"TOCLIENT_ACCESS_DENIED"};
inline constexpr VxNote<void> toClientCreateRoleResult{"TOCLIENT_CREATE_ROLE_RESULT"};
inline constexpr VxNote<void> toClientInitLegacy{"TOCLIENT_INIT_LEGACY"};
inline constexpr VxNote<void> toClientInventory{"TOCLIENT_INVENTORY"};
inline constexpr VxNote<void> toClientChatMessage{"TOCLIENT_CHAT_MESSAGE"};
inline constexpr VxNote<void> toClientTitleAll{"TOCLIENT_TITLE_ALL"};

} // namespace notes
