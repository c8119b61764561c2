/*
 * A static object registers the waiting screen's factory under its name.
 */
#include "VxUILoading.h"

#include "ui/VxUIMgr.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUILoading::kName, vxScreenFactory<VxUILoading>);

} // namespace
