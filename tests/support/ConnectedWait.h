#pragma once
// Waits, frame by frame, until the network layer has announced its connection. The socket
// thread reports the connection before the frame that posts "net.connected" runs, and what
// the screens do on that notification (the login screen raises the loading bar over every
// screen) must be done before a test shows its own screen.

#include "app/core/VxNotification.h"
#include "net/VxNetNotes.h"

#include <functional>

namespace vxtest {

// `pump` runs frames until its condition holds and says whether it did.
inline bool pumpUntilConnected(const std::function<bool(const std::function<bool()>&)>& pump)
{
    bool connected = false;
    addObserver(notes::netConnected, [&connected] { connected = true; }, &connected);
    const bool ok = pump([&connected] { return connected; });
    removeObserver(&connected);
    return ok;
}

} // namespace vxtest
