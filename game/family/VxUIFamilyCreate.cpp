/*
 * Checks a typed family name against the saved packets and sends the founding request. The checks
 * in create run in a fixed order, and each one that fails ends the attempt. The screen stays open
 * after sending, as nothing here waits for the answer.
 */
#include "family/VxUIFamilyCreate.h"

#include "family/FamilyKit.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIFamilyCreate::kName, vxScreenFactory<VxUIFamilyCreate>);

} // namespace

void VxUIFamilyCreate::onInit()
{
    onEvent("create_ok", [this] { create(); });
}

void VxUIFamilyCreate::onShow()
{
    AddEditBox("textfield_enterid", 3, 6);
    // Without a saved list the price text is left as it is.
    if (const auto* list = familykit::savedList())
        setValue("family_dec", formatPrintf(getStrData("create_need_gift"), {list->create_need_gift()}, 511));
}

void VxUIFamilyCreate::onHide()
{
    setValue("family_dec", "");
    setValue("textfield_enterid", "");
}

void VxUIFamilyCreate::create()
{
    const std::string name = getValueString("textfield_enterid");
    if (name.empty()) {
        postNotification(notes::uiShowMessage, std::string(getStrData("name_is_not_null")));
        return;
    }
    const auto* list = familykit::savedList();
    const auto* player = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    // The level limit and the player's level both come from saved packets, so without either one
    // the press does nothing and shows no message.
    if (!list || !player)
        return;
    // Reaching the limit is enough: with a limit of 10, level 10 passes and level 9 gets the
    // message.
    if (player->lv() < list->create_need_lv()) {
        postNotification(notes::uiShowMessage,
                         formatPrintf(getStrData("create_family_need_lv"), {list->create_need_lv()}, 255));
        return;
    }
    if (familykit::forbiddenText(name)) {
        postNotification(notes::uiTextMessage, std::string(getStrData("char_chat_error")));
        return;
    }
    // The name is captured by copy, so the call does not depend on this function's local string.
    familykit::withClient([name](Client& client) { client.sendFamilyCreate(name); });
}
