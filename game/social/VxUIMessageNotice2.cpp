/*
 * Redirects the inherited marquee by overriding channel(), which the base handler compares with
 * each message.
 */
#include "VxUIMessageNotice2.h"

#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIMessageNotice2::kName, vxScreenFactory<VxUIMessageNotice2>);
}

int VxUIMessageNotice2::channel() const
{
    return proto::CHAT_CHANNEL_PUBLISH_ALL;
}
