#pragma once
// Whether a window can be opened on the display that DISPLAY names: a connection to its X
// server is made and closed again. (Xlib's macros stay in this file's source.)
bool displayOpens();
