#pragma once

#include "log.h"

// The two outputs the game attaches to the voxel engine's logging at start-up.

// Writes each line to the engine's standard-error stream (the platform log under the
// "Voxelheim" tag). Attached for the error and action levels.
class StderrLogOutputEx : public ILogOutput
{
public:
    using ILogOutput::printLog;
    void printLog(const std::string& line) override;
};

// Writes each line to the engine's debug stream that does not echo to standard
// error. Attached for all levels.
class DstreamNoStderrLogOutputEx : public ILogOutput
{
public:
    using ILogOutput::printLog;
    void printLog(const std::string& line) override;
};

// Attaches both outputs (once; later calls do nothing): the standard-error output for
// the error and action levels, the debug-stream output for all levels.
void addVxLogOutputs();
// Detaches them again (for tests and shutdown).
void removeVxLogOutputs();
