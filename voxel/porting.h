#pragma once
// The voxel engine's platform layer, rerouted to the 2D engine: the user and share folders,
// the window size in design units, the 3D device the engine draws with, and process set-up.
//
// Threads: the folders and the device are set once at start-up, before any other thread
// reads them; everything else is called on the GL thread.
#include "irr_v3d.h"

#include <string>

namespace irr {
class IrrlichtDevice;
}

namespace porting {

// Logs "Using system-wide paths (NOT RUN_IN_PLACE)" and sets the user folder to the 2D
// engine's writable path followed by "data" and the share folder to "assets".
void initializePaths();
// Sets both folders directly (tests, and hosts whose writable path is not yet known).
void setPaths(const std::string& user, const std::string& share);
std::string get_path_user();
std::string get_path_share();

// The 2D engine's window size in design units as whole numbers: 1334 wide under the
// fixed-width policy, as high as the screen's aspect ratio makes it.
v2u32 getWindowSize();
v2u32 getDisplaySize();

// The 3D device the engine draws with (null before start-up has made it). Not owned.
void initIrrlicht(irr::IrrlichtDevice* device);
irr::IrrlichtDevice* getDevice();

// Installs the engine's handlers for SIGINT and SIGTERM (once): they only set the kill flag,
// which the host's frame loop reads to end the program cleanly.
void signal_handler_init();
bool getKillFlag();
// Clears or sets the flag (the host sets it when its window closes; tests reset it).
void setKillFlag(bool killed);

// Milliseconds of real time from the installed time getter (the 3D device's timer once the
// game controller has installed it; a steady clock before).
u32 getTimeMs();
void setTimeGetter(u32 (*getter)(void* data), void* data);

} // namespace porting
