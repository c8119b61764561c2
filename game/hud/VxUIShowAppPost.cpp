/*
 * Shows the saved app post and reports which button was pressed. The labels are refilled on every
 * show, while the three button events are wired once and all end in answer.
 */
#include "VxUIShowAppPost.h"

#include "HudKit.h"
#include "VxHudNotes.h"

#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIShowAppPost::kName, vxScreenFactory<VxUIShowAppPost>);

} // namespace

void VxUIShowAppPost::onInit()
{
    onEvent("process", [this] { answer("1"); });
    onEvent("wait", [this] { answer("2"); });
    onEvent("cancel", [this] { answer("3"); });
}

void VxUIShowAppPost::refreshMsg()
{
    hudkit::withSaved<proto::PROTO_TOCLIENT_APP_POST>([this](const auto& post) {
        setValue("text_content", post.msg2());
        setValue("text_sure_name", post.msg2_ok());
        setValue("text_sure", post.msg2_wait());
        setValue("text_close_name", post.msg2_cancel());
    });
}

void VxUIShowAppPost::answer(const char* choice)
{
    // The choice is posted while the screen is still up; hiding comes last.
    postNotification(notes::uiAppPostCallback, choice);
    hide();
}
