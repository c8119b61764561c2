/*
 * The "sure" button and the edit box's return both end in sendAddmsg, which reads the entry afresh
 * and does its work only when it is not empty.
 */
#include "VxUIAddFriend.h"

#include "SocialScreens.h"
#include "social/store/VxChatMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "ui/EditBox.h"

namespace {
const VxUIBaseRegisterInstance s_register(VxUIAddFriend::kName, vxScreenFactory<VxUIAddFriend>);
} // namespace

void VxUIAddFriend::onInit()
{
    if (e2d::ui::EditBox* box = AddEditBox("textfield_enterid", 3, 6))
        box->setReturnType(e2d::ui::EditBox::KeyboardReturnType::DONE);
    onEvent("sure", [this] {
        postNotification(notes::uiLeadCallback);
        sendAddmsg();
    });
}

void VxUIAddFriend::handleEditBoxReturnEvent(e2d::ui::EditBox*)
{
    sendAddmsg();
}

void VxUIAddFriend::sendAddmsg()
{
    const std::string name = getValueString("textfield_enterid");
    if (name.empty())
        return;
    social::withClient([&](Client& client) { client.sendAddFriend(name.c_str()); });
    // The name leaves the blacklist and the screen closes at once, without waiting for the
    // server's answer.
    VxChatMgr::getInstance()->removeFromTheBlack(name);
    hide();
}
