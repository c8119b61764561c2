#pragma once
// The notifications of the family screens, each declared once with its argument
// (app/core/VxNotification.h says how to post and observe them).

#include "app/core/VxNotification.h"

namespace notes {

// ----- the family window -----
// The dispatcher's names of the server messages the family window follows (the join requests'
// "TOCLIENT_FAMILY_REQUEST_LIST" is the network layer's).
inline constexpr VxNote<void> toClientFamilyInfo{"TOCLIENT_FAMILY_INFO"};
inline constexpr VxNote<void> toClientFamilyMember{"TOCLIENT_FAMILY_MEMBER"};
inline constexpr VxNote<void> toClientFamilyMemberUpdate{"TOCLIENT_FAMILY_MEMBER_UPDATE"};
inline constexpr VxNote<void> toClientFamilyNewsList{"TOCLIENT_FAMILY_NEWS_LIST"};
inline constexpr VxNote<void> toClientFamilyNewsAdd{"TOCLIENT_FAMILY_NEWS_ADD"};

} // namespace notes
