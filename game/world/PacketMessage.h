#pragma once
// The protocol message a received packet carries, as the type its handler was bound to: the
// dispatcher parsed it into that type before it called the handler.
//
// Threads: GL thread only (as the handlers).
#include "NetworkPacket.h"

template <class M>
M& message(NetworkPacket* pkt)
{
    return *static_cast<M*>(pkt->getMessage());
}
