/*
 * Passes a name from a suggestion or the keyboard through one text field to whoever observes the
 * refresh-name note. onShow posts the recent partners' names as a note that this screen itself
 * observes, so onInit must have registered the observer first. Both ways of choosing end in hide,
 * and onHide reads the field and posts it.
 */
#include "VxUIChatEnterName.h"

#include "social/VxSocialNotes.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIMgr.h"

#include "ui/Text.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIChatEnterName::kName, vxScreenFactory<VxUIChatEnterName>);

// Index 0 gives "textname1" and index 4 gives "textname5".
std::string suggestion(int index)
{
    return "textname" + std::to_string(index + 1);
}
} // namespace

void VxUIChatEnterName::onInit()
{
    AddEditBox("textfield_name", 3, 6);
    observe(notes::uiChatRefreshNameList, [this](const std::vector<std::string>& names) { refreshNameList(names); });
    for (int i = 0; i < kSuggestions; ++i)
        onEvent(suggestion(i), [this, i] { pick(i); });
}

void VxUIChatEnterName::onShow()
{
    // The recent partners are the suggestions.
    std::vector<std::string> names;
    for (const ChatdbStruct& partner : VxChatMgr::getInstance()->getLastChatList())
        names.push_back(partner.playername);
    postNotification(notes::uiChatRefreshNameList, names);
}

void VxUIChatEnterName::refreshNameList(const std::vector<std::string>& names)
{
    // Old names are blanked first, since a shorter list would otherwise leave some of them
    // standing.
    if (e2d::Node* panel = getNodeByName("panel_textlist"))
        for (const e2d::NodePtr& child : panel->getChildren())
            if (dynamic_cast<e2d::ui::Text*>(child.get()))
                setNodeValue(child.get(), "");
    int written = 0;
    for (; written < kSuggestions && written < static_cast<int>(names.size()); ++written)
        setValue(suggestion(written), names[static_cast<size_t>(written)]);
    if (written > 0)
        playAnimation("showname", false);
}

void VxUIChatEnterName::pick(int index)
{
    postNotification(notes::uiLeadCallback);
    // The field is written before the hide because onHide posts what it holds.
    setValue("textfield_name", getValueString(suggestion(index)));
    hide();
}

void VxUIChatEnterName::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    VxUIScreen::handleEditBoxEndEvent(editBox);
    if (!getValueString("textfield_name").empty())
        hide();
}

void VxUIChatEnterName::onHide()
{
    postNotification(notes::uiChatRefreshName, getValueString("textfield_name"));
    playAnimation("haidename", false);
}
