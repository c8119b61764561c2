#pragma once

class Settings;

// Fills the defaults layer of `settings`: the voxel engine's own defaults with the
// game's keys added and some engine values changed. Called once at start-up, before
// the 3D device is created; no configuration file is ever read or written.
void set_default_settings(Settings* settings);
