#pragma once
// The notifications that the family screens alone post and observe, each declared once with
// its argument (app/core/VxNotification.h says how to post and observe them).

#include "app/core/VxNotification.h"
#include "ui/VxUINotes.h"

#include <string>
#include <vector>

namespace notes {

// The family information popup shows the family with this id from the saved family list.
inline constexpr VxNote<int> uiFamilyListInfoUpdate{"VXUIFAMILYLISTINFO_UPDATE"};
// The visit confirm's answer: [question, this name, the family id as decimal text].
inline constexpr VxNote<std::vector<std::string>> uiFamilyListInfoVisitConfirm{"VXUIFAMILYLISTINFO_VISITCONFIRM"};

// The dispatcher's names of the server messages the family screens follow.
inline constexpr VxNote<void> toClientFamilyInfo{"TOCLIENT_FAMILY_INFO"};
inline constexpr VxNote<void> toClientFamilyList{"TOCLIENT_FAMILY_LIST"};
inline constexpr VxNote<void> toClientFamilyReq{"TOCLIENT_FAMILY_REQ"};

// ----- the family window -----
// The dispatcher's names of the server messages the family window follows (the join requests'
// "TOCLIENT_FAMILY_REQUEST_LIST" is the network layer's).
inline constexpr VxNote<void> toClientFamilyMember{"TOCLIENT_FAMILY_MEMBER"};
inline constexpr VxNote<void> toClientFamilyMemberUpdate{"TOCLIENT_FAMILY_MEMBER_UPDATE"};
inline constexpr VxNote<void> toClientFamilyNewsList{"TOCLIENT_FAMILY_NEWS_LIST"};
inline constexpr VxNote<void> toClientFamilyNewsAdd{"TOCLIENT_FAMILY_NEWS_ADD"};

// ----- the family storage and its money dialogs -----
// The dispatcher's announcements they refresh on (the command's name, no argument), with
// TOCLIENT_FAMILY_INFO above.
inline constexpr VxNote<void> toClientFamilyMy{"TOCLIENT_FAMILY_MY"};
inline constexpr VxNote<void> toClientFamilyInventory{"TOCLIENT_FAMILY_INVENTORY"};
inline constexpr VxNote<void> toClientFamilyInventoryUpdate{"TOCLIENT_FAMILY_INVENTORY_UPDATE"};

} // namespace notes
