#pragma once

#include <IEventReceiver.h>

// The 3D device's event receiver: log-text events are reported as handled, so the 3D
// library prints none of its log messages; every other event is left unhandled.
class MyEventReceiverEx : public irr::IEventReceiver
{
public:
    bool OnEvent(const irr::SEvent& event) override;
};
