/*
 * Collects a typed feedback text with a contact and sends it once the player confirms; the checks,
 * the choice boxes and the sending itself come from the base class.
 */
#include "VxUIFeedBack.h"

#include "ui/VxUIMgr.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUINotes.h"

namespace {
const VxUIBaseRegisterInstance s_feedback(VxUIFeedBack::kName, vxScreenFactory<VxUIFeedBack>);
} // namespace

void VxUIFeedBack::onInit()
{
    AddEditBox("textfield_km_tel_name", 3, 2);
    addChoices({{"bug", 1, "check_box_bug"}, {"suggest", 2, "check_box_suggest"}, {"others", 7, "check_box_others"}});
    // Matches the box ticked below, so sending without touching a choice still has a type.
    m_type = 1;
    selectBox("bug", true);
    selectBox("check_box_bug", true);
    addEventHandler("send_msg", [this](void*) { send(); });
    addEventHandler("clear", [this](void*) {
        setValue("textf_info", "");
        setValue("textfield_km_tel_name", "");
    });
}

void VxUIFeedBack::send()
{
    const std::string text = getValueString("textf_info");
    const std::string contact = getValueString("textfield_km_tel_name");
    if (!checkText(text, contact, notes::uiMessage))
        return;
    // Type, text and contact are copied into the callback, so it sends exactly what was checked,
    // even if the fields change before the answer. A null answer means the player declined.
    const int type = m_type;
    showMessageProcess(getStrData("send_feedback_ok"), [this, type, text, contact](void* answer) {
        if (!answer)
            return;
        sendToServer(type, text, "", contact);
        hide();
        postNotification(notes::uiShow, "main");
    });
}
