#pragma once
// The saved comments of a home's message board (COMMENTS_LIST) as the boards read and edit
// them: comments without an author (`pid` 0) are the server's own and are never counted,
// shown on the owner's board or cleared.
//
// GL thread only.
#include <functional>

namespace proto {
class PROTO_COMMENT_INFO;
class PROTO_TOCLIENT_COMMENTS_LIST;
} // namespace proto

namespace boardcomments {

// The saved list, null when none is saved; edits change the saved copy in place.
proto::PROTO_TOCLIENT_COMMENTS_LIST* savedList();
// The comments that have an author.
int authoredCount(const proto::PROTO_TOCLIENT_COMMENTS_LIST& list);
// Removes every comment for which `drop` holds, keeping the order of the others.
void removeIf(proto::PROTO_TOCLIENT_COMMENTS_LIST& list, const std::function<bool(const proto::PROTO_COMMENT_INFO&)>& drop);
// Removes the first comment equal to `comment` in every field; false when there is none.
bool removeFirst(proto::PROTO_TOCLIENT_COMMENTS_LIST& list, const proto::PROTO_COMMENT_INFO& comment);

} // namespace boardcomments
