#include "VxUIAccusation.h"

#include "ui/VxUIMgr.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIDataMgr.h"
#include "ui/VxUINotes.h"

namespace {
const VxUIBaseRegisterInstance s_accusation(VxUIAccusation::kName, vxScreenFactory<VxUIAccusation>);
} // namespace

void VxUIAccusation::onInit()
{
    AddEditBox("textfield_km_tel_name", 3, 2);
    addChoices({{"check_box_bug", 3, "check_box1"},
                {"check_box_chat", 4, "check_box2"},
                {"check_box_av", 5, "check_box3"},
                {"check_box_cheat", 6, "check_box4"},
                {"check_box_others", 7, "check_box5"}});
    m_type = 3;
    selectBox("check_box1", true);
    addEventHandler("accusation", [this](void*) { send(); });
    addEventHandler("clear", [this](void*) {
        setValue("textf_report_info", "");
        setValue("textfield_km_tel_name", "");
        setValue("textf_report_player_name", "");
    });
}

void VxUIAccusation::onShow()
{
    VxUIFeedBackBase::onShow();
    if (getNodeByName("text_server_name"))
        setValue("textf_report_player_name", VxUIDataMgr::getInstance()->getReportNameVxUIAccusation());
}

void VxUIAccusation::send()
{
    const std::string text = getValueString("textf_report_info");
    const std::string contact = getValueString("textfield_km_tel_name");
    const std::string player = getValueString("textf_report_player_name");
    if (!checkText(text, contact, notes::uiTextMessage))
        return;
    const int type = m_type;
    showMessageProcess(getStrData("send_feedback_ok"), [this, type, text, player, contact](void* answer) {
        if (!answer)
            return;
        sendToServer(type, text, player, contact);
        hide();
    });
}
