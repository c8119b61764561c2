#include "VxUIDebugInfo.h"

#include "ui/VxUIMgr.h"

namespace {

const VxUIBaseRegisterInstance s_register("debuginfo", vxScreenFactory<VxUIDebugInfo>, false);

} // namespace
