#pragma once
// The engine's connection callbacks. The game talks to its server over its own TCP
// client, so no engine connection ever calls them; the world client keeps the base for
// the classes that expect it.
#include "irr_v3d.h"

namespace con {

struct Peer {
    u16 id = 0;
};

class PeerHandler {
public:
    virtual ~PeerHandler() = default;
    virtual void peerAdded(Peer* peer) = 0;
    virtual void deletingPeer(Peer* peer, bool timeout) = 0;
};

} // namespace con
