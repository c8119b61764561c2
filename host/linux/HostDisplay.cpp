/*
 * A DISPLAY that is set but has no reachable server gives false.
 */
#include "HostDisplay.h"

#include <X11/Xlib.h>

bool displayOpens()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}
