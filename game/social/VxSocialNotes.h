#pragma once
// The notifications that the social screens alone post and observe, each declared once with
// its argument (app/core/VxNotification.h says how to post and observe them).

#include "app/core/VxNotification.h"

#include <string>
#include <vector>

namespace proto {
class PROTO_MAIL_ITEM;
}

namespace notes {

// The mail reader shows this mail (valid during the post).
inline constexpr VxNote<proto::PROTO_MAIL_ITEM> uiEmailRecvUpdate{"game.ui.emailrecv.update"};
// The private-chat name entry's suggestions, most relevant first.
inline constexpr VxNote<std::vector<std::string>> uiChatRefreshNameList{"game.ui.chat.refreshnamelist"};
// The name the player entered, posted every time the name entry hides (may be empty).
inline constexpr VxNote<VxText> uiChatRefreshName{"game.ui.chat.refreshname"};

// The dispatcher's names of the server messages the chat window follows.
inline constexpr VxNote<void> toClientFamilyInfo{"TOCLIENT_FAMILY_INFO"};
inline constexpr VxNote<void> toClientRobGiftInfo{"TOCLIENT_ROBGIFT_INFO"};
// ... and those the friends window follows.
inline constexpr VxNote<void> toClientFriend{"TOCLIENT_FRIEND"};
inline constexpr VxNote<void> toClientFriendUpdate{"TOCLIENT_FRIENDUPDATE"};
inline constexpr VxNote<void> toClientNearFriend{"TOCLIENT_NEARFRIEND"};

} // namespace notes
