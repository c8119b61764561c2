/*
 * Registers the screen under its name; all behaviour comes from the base.
 */
#include "VxUIRespawn.h"

#include "ui/VxUIMgr.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIRespawn::kName, vxScreenFactory<VxUIRespawn>);

} // namespace
