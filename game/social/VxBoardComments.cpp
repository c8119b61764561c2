/*
 * Edits the cached comments message in place, so later readers of the cache see the result without
 * another save.
 */
#include "VxBoardComments.h"

#include "net/clientPacketMgr.h"

#include "packet_toclient.pb.h"

#include <google/protobuf/util/message_differencer.h>

#include <algorithm>

namespace boardcomments {

proto::PROTO_TOCLIENT_COMMENTS_LIST* savedList()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_LIST>();
}

int authoredCount(const proto::PROTO_TOCLIENT_COMMENTS_LIST& list)
{
    return static_cast<int>(std::count_if(list.alllist().begin(), list.alllist().end(),
                                          [](const proto::PROTO_COMMENT_INFO& c) { return c.pid() != 0; }));
}

void removeIf(proto::PROTO_TOCLIENT_COMMENTS_LIST& list, const std::function<bool(const proto::PROTO_COMMENT_INFO&)>& drop)
{
    auto* all = list.mutable_alllist();
    int kept = 0;
    for (int i = 0; i < all->size(); ++i)
        if (!drop(all->Get(i))) {
            // Kept comments are swapped forward over dropped ones. With A B C D and B dropped, the
            // list becomes A C B D, then A C D B, and kept ends at 3.
            if (kept != i)
                all->SwapElements(kept, i);
            ++kept;
        }
    // The dropped comments now sit at the tail, so trimming to kept removes exactly those.
    while (all->size() > kept)
        all->RemoveLast();
}

bool removeFirst(proto::PROTO_TOCLIENT_COMMENTS_LIST& list, const proto::PROTO_COMMENT_INFO& comment)
{
    auto* all = list.mutable_alllist();
    for (int i = 0; i < all->size(); ++i)
        if (google::protobuf::util::MessageDifferencer::Equals(all->Get(i), comment)) {
            // Erasing shifts later comments down and keeps their order; returning at once means no
            // stale index is used.
            all->erase(all->begin() + i);
            return true;
        }
    return false;
}

} // namespace boardcomments
