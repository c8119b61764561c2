#include "VxUIFeedBack.h"

#include "VxAccountHost.h"
#include "VxAccountText.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "ui/VxUIDataMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "LocalPlayer.h"
#include "Settings.h"
#include "ui/CheckBox.h"

namespace ui = e2d::ui;

namespace {

const VxUIBaseRegisterInstance s_feedback(VxUIFeedBack::kName, vxScreenFactory<VxUIFeedBack>);
const VxUIBaseRegisterInstance s_accusation(VxUIAccusation::kName, vxScreenFactory<VxUIAccusation>);
const VxUIBaseRegisterInstance s_bug(VxUISystemBugFeedback::kName, vxScreenFactory<VxUISystemBugFeedback>);

constexpr int kMinCharacters = 10;


void select(VxUIBase& screen, const char* name, bool selected)
{
    if (auto* box = dynamic_cast<ui::CheckBox*>(screen.getNodeByName(name)))
        box->setSelected(selected);
}

void send(int type, const std::string& text, const std::string& player, const std::string& contact)
{
    if (Client::s_instance)
        Client::s_instance->sendFeedBack(type, text.c_str(), player.c_str(), contact.c_str());
}

} // namespace

int VxUIFeedBackCalcCharCount(const std::string& text)
{
    return utf8CharCount(text);
}

// ---- shared ----------------------------------------------------------------------------

void VxUIFeedBackBase::addChoices(std::initializer_list<Choice> choices)
{
    std::vector<Choice> all(choices);
    for (const Choice& choice : all)
        addEventHandler(choice.event, [this, choice, all](void*) {
            m_type = choice.type;
            for (const Choice& other : all)
                select(*this, other.checkBox, other.checkBox == choice.checkBox);
        });
}

void VxUIFeedBackBase::onShow()
{
    if (!getNodeByName("text_server_name"))
        return;
    const std::string server = g_settings->get("server_name");
    if (!server.empty())
        setValue("text_server_name", server);
    if (getNodeByName("player_name")) {
        LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
        if (player && !player->getName().empty())
            setValue("player_name", player->getName());
    }
}

bool VxUIFeedBackBase::checkText(const std::string& text, const std::string& contact, const char* shortNotification)
{
    VxAccountHost& host = VxAccountHost::get();
    if (host.isHaveSpecialChar(text) || host.isHaveSpecialChar(contact)) {
        postNotification("game.ui.showmessage", std::string(getStrData("char_chat_error")));
        return false;
    }
    if (VxUIFeedBackCalcCharCount(text) < kMinCharacters) {
        postNotification(shortNotification, std::string(getStrData("context_less")));
        return false;
    }
    return true;
}

// ---- feedback ----------------------------------------------------------------------------

void VxUIFeedBack::onInit()
{
    AddEditBox("textfield_km_tel_name", 3, 2);
    addChoices({{"bug", 1, "check_box_bug"}, {"suggest", 2, "check_box_suggest"}, {"others", 7, "check_box_others"}});
    m_type = 1;
    select(*this, "bug", true);
    select(*this, "check_box_bug", true);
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
    if (!checkText(text, contact, "game.ui.message"))
        return;
    const int type = m_type;
    showMessageProcess(getStrData("send_feedback_ok"), [this, type, text, contact](void* answer) {
        if (!answer)
            return;
        ::send(type, text, "", contact);
        hide();
        postNotification("game.ui.show", std::string("main"));
    });
}

// ---- accusation ------------------------------------------------------------------------

void VxUIAccusation::onInit()
{
    AddEditBox("textfield_km_tel_name", 3, 2);
    addChoices({{"check_box_bug", 3, "check_box1"},
                {"check_box_chat", 4, "check_box2"},
                {"check_box_av", 5, "check_box3"},
                {"check_box_cheat", 6, "check_box4"},
                {"check_box_others", 7, "check_box5"}});
    m_type = 3;
    select(*this, "check_box1", true);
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
    if (!checkText(text, contact, "game.ui.textmessage"))
        return;
    const int type = m_type;
    showMessageProcess(getStrData("send_feedback_ok"), [this, type, text, player, contact](void* answer) {
        if (!answer)
            return;
        ::send(type, text, player, contact);
        hide();
    });
}

// ---- bug form ----------------------------------------------------------------------------

void VxUISystemBugFeedback::onInit()
{
    for (const char* field : {"text_tilte", "text_km", "text_mobile"})
        AddEditBox(field, 3, 6);
}

void VxUISystemBugFeedback::onShow()
{
    setValue("text_tilte", "");
    setValue("text_desc", "");
}
