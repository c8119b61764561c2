/*
 * Holds the shared steps of the feedback screens. A derived screen registers its choices with
 * addChoices, which keep m_type current; on sending, it passes the text through checkText and then
 * calls sendToServer. onShow fills in the server and player names where the layout has labels for
 * them.
 */
#include "VxUIFeedBackBase.h"

#include "VxAccountHost.h"
#include "VxAccountText.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "world/Client.h"
#include "ui/VxUINotes.h"

#include "LocalPlayer.h"
#include "Settings.h"
#include "ui/CheckBox.h"

#include <vector>

namespace ui = e2d::ui;

namespace {
// The shortest accepted text: 9 characters are refused, 10 pass.
constexpr int kMinCharacters = 10;
} // namespace

int VxUIFeedBackCalcCharCount(const std::string& text)
{
    return utf8CharCount(text);
}

void VxUIFeedBackBase::addChoices(std::initializer_list<Choice> choices)
{
    std::vector<Choice> all(choices);
    // Each handler keeps its own copy of the list, since the initializer list ends with the call.
    // Boxes are compared by pointer, which works because the copies share the same pointers; the
    // strings must outlive the handlers, as literals do.
    for (const Choice& choice : all)
        addEventHandler(choice.event, [this, choice, all](void*) {
            m_type = choice.type;
            for (const Choice& other : all)
                selectBox(other.checkBox, other.checkBox == choice.checkBox);
        });
}

void VxUIFeedBackBase::onShow()
{
    if (!getNodeByName("text_server_name"))
        return;
    const std::string server = g_settings->get("server_name");
    // An empty setting leaves the label's existing text in place.
    if (!server.empty())
        setValue("text_server_name", server);
    if (getNodeByName("player_name")) {
        LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
        if (player && !player->getName().empty())
            setValue("player_name", player->getName());
    }
}

bool VxUIFeedBackBase::checkText(const std::string& text, const std::string& contact, const VxNote<VxText>& shortNotification)
{
    VxAccountHost& host = VxAccountHost::get();
    // Forbidden words are tested first, so a text that is both short and forbidden gets the
    // message about its content.
    if (host.isHaveSpecialChar(text) || host.isHaveSpecialChar(contact)) {
        postNotification(notes::uiShowMessage, std::string(getStrData("char_chat_error")));
        return false;
    }
    if (VxUIFeedBackCalcCharCount(text) < kMinCharacters) {
        postNotification(shortNotification, std::string(getStrData("context_less")));
        return false;
    }
    return true;
}

void VxUIFeedBackBase::selectBox(const char* name, bool selected)
{
    if (auto* box = dynamic_cast<ui::CheckBox*>(getNodeByName(name)))
        box->setSelected(selected);
}

void VxUIFeedBackBase::sendToServer(int type, const std::string& text, const std::string& player,
                                    const std::string& contact)
{
    if (Client::s_instance)
        Client::s_instance->sendFeedBack(type, text.c_str(), player.c_str(), contact.c_str());
}
