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
// Those the HUD observes.
inline constexpr VxNote<void> toClientPlayerUpdate{"TOCLIENT_PLAYER_UPDATE"};
inline constexpr VxNote<void> toClientPlayerInfo{"TOCLIENT_PLAYERINFO"};
inline constexpr VxNote<void> toClientPrivileges{"TOCLIENT_PRIVILEGES"};
inline constexpr VxNote<void> toClientShortItem{"TOCLIENT_SHORTITEM"};
inline constexpr VxNote<void> toClientRegion{"TOCLIENT_REGION"};
inline constexpr VxNote<void> toClientHome{"TOCLIENT_HOME"};
inline constexpr VxNote<void> toClientFarm{"TOCLIENT_FARM"};
inline constexpr VxNote<void> toClientPlayerBuff{"TOCLIENT_PLAYER_BUFF"};
inline constexpr VxNote<void> toClientTeamInfo{"TOCLIENT_TEAM_INFO"};
inline constexpr VxNote<void> toClientLoveInfo{"TOCLIENT_LOVE_INFO"};
inline constexpr VxNote<void> toClientTaskList{"TOCLIENT_TASKLIST"};
// The teleport list observes.
inline constexpr VxNote<void> toClientSiteList{"TOCLIENT_SITELIST"};
inline constexpr VxNote<void> toClientInviteInfo{"TOCLIENT_INVITE_INFO"};
inline constexpr VxNote<void> toClientActivityList{"TOCLIENT_ACTIVITY_LIST"};
inline constexpr VxNote<void> toClientConfirmMsg{"TOCLIENT_CONFIRM_MSG"};
inline constexpr VxNote<void> toClientFamilyRequestList{"TOCLIENT_FAMILY_REQUEST_LIST"};
inline constexpr VxNote<void> toClientAppPost{"TOCLIENT_APP_POST"};
inline constexpr VxNote<void> toClientFamily{"TOCLIENT_FAMILY"};
inline constexpr VxNote<void> toClientTreasureList{"TOCLIENT_TREASURE_LIST"};
inline constexpr VxNote<void> toClientCommentsUpdate{"TOCLIENT_COMMENTS_UPDATE"};
// Rankings, home boards and the visit log.
inline constexpr VxNote<void> toClientCommentsList{"TOCLIENT_COMMENTS_LIST"};
inline constexpr VxNote<void> toClientRankList{"TOCLIENT_RANK_LIST"};
inline constexpr VxNote<void> toClientRanklistAwardGet{"TOCLIENT_RANKLIST_AWARD_GET"};
inline constexpr VxNote<void> toClientRanklistUpdate{"TOCLIENT_RANKLIST_UPDATE"};
inline constexpr VxNote<void> toClientHomeLog{"TOCLIENT_HOME_LOG"};
// The treasure reward show.
inline constexpr VxNote<void> toClientTreasureData{"TOCLIENT_TREASURE_DATA"};

} // namespace notes
