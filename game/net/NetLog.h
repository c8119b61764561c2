#pragma once
// printf-style lines of the network layer on the voxel engine's error stream.
void netLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
