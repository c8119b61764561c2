/*
 * Holds the current pass's flag in one file-local variable.
 */
#include "base/CameraFlag.h"

namespace e2d {

namespace {
unsigned g_visiting = static_cast<unsigned>(CameraFlag::DEFAULT);
} // namespace

unsigned visitingCameraFlag() { return g_visiting; }

CameraPassScope::CameraPassScope(CameraFlag flag) : saved_(g_visiting) {
    g_visiting = static_cast<unsigned>(flag);
}

// Nested scopes must end in reverse order, or a stale flag returns.
CameraPassScope::~CameraPassScope() { g_visiting = saved_; }

} // namespace e2d
