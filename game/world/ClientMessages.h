#pragma once
// What the handlers and senders of the client's feature files share: protocol vectors read
// into the engine's and written from them, the optional ready flag of the travel requests,
// the lists kept in the saved-packet cache copied, changed and kept again, and screens shown
// or hidden by name.
//
// Threads: GL thread only (as the handlers and senders).
#include <memory>
#include <string>

#include "app/core/VxNotificationCenter.h"
#include "irr_v3d.h"
#include "net/clientPacketMgr.h"
#include "packet_common.pb.h"
#include "ui/VxUINotes.h"

namespace clientmsg {

inline v3f vec(const proto::PROTO_V3F& p)
{
    return v3f(p.x(), p.y(), p.z());
}

inline v2f vec(const proto::PROTO_V2F& p)
{
    return v2f(p.x(), p.y());
}

// A node or block position, each coordinate cut to 16 bits.
inline v3s16 blockPos(const proto::PROTO_V3S32& p)
{
    return v3s16(static_cast<s16>(p.x()), static_cast<s16>(p.y()), static_cast<s16>(p.z()));
}

inline void setPos(proto::PROTO_V3S32* out, int x, int y, int z)
{
    out->set_x(x);
    out->set_y(y);
    out->set_z(z);
}

inline void setPos(proto::PROTO_V3S32* out, v3s16 p)
{
    setPos(out, p.X, p.Y, p.Z);
}

// -1 leaves the flag unset; any other value sends whether it is non-zero.
template <class M>
void setReady(M& msg, int ready)
{
    if (ready != -1)
        msg.set_ready(ready != 0);
}

// A copy of the kept list of M's command, or null when none is.
template <class M>
std::unique_ptr<M> keptCopy()
{
    const M* kept = clientPacketMgr::getInstance()->find<M>();
    return kept ? std::make_unique<M>(*kept) : nullptr;
}

// The same, starting from an empty list when none is kept.
template <class M>
M keptOrEmpty()
{
    const M* kept = clientPacketMgr::getInstance()->find<M>();
    return kept ? *kept : M();
}

// Keeps the list under its own command.
template <class M>
void keep(const M& list)
{
    clientPacketMgr::getInstance()->keep(list);
}

// Removes the first element of a repeated field for which `match` holds.
template <class Field, class Match>
void removeFirst(Field& field, Match match)
{
    for (int i = 0; i < field.size(); ++i) {
        if (match(field.Get(i))) {
            field.erase(field.begin() + i);
            return;
        }
    }
}

inline void show(const char* screen)
{
    postNotification(notes::uiShow, std::string(screen));
}

inline void hide(const char* screen)
{
    postNotification(notes::uiHide, std::string(screen));
}

} // namespace clientmsg
