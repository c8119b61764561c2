/*
 * Claims log-text events by returning true and leaves the rest unhandled.
 */
#include "MyEventReceiverEx.h"

bool MyEventReceiverEx::OnEvent(const irr::SEvent& event)
{
    return event.EventType == irr::EET_LOG_TEXT_EVENT;
}
