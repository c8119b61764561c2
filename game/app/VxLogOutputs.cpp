/*
 * Attaches two static outputs to the voxel engine's logging and detaches them again, with a mutex
 * and a flag that turn repeated calls into no-ops.
 */
#include "VxLogOutputs.h"

#include <mutex>

namespace {

// Static, because the logging gets their addresses and they must stay alive while attached.
StderrLogOutputEx stderrOutput;
DstreamNoStderrLogOutputEx debugOutput;
std::mutex attachMutex;
bool attached = false;

}  // namespace

void StderrLogOutputEx::printLog(const std::string& line)
{
    derr_con << line << std::endl;
}

void DstreamNoStderrLogOutputEx::printLog(const std::string& line)
{
    dstream_no_stderr << line << std::endl;
}

void addVxLogOutputs()
{
    std::lock_guard<std::mutex> lock(attachMutex);
    if (attached)
        return;
    attached = true;
    log_add_output(&stderrOutput, LMT_ERROR);
    log_add_output(&stderrOutput, LMT_ACTION);
    log_add_output_all_levs(&debugOutput);
}

void removeVxLogOutputs()
{
    std::lock_guard<std::mutex> lock(attachMutex);
    if (!attached)
        return;
    attached = false;
    log_remove_output(&stderrOutput);
    log_remove_output(&debugOutput);
}
