/*
 * Shows the saved family's figures and sends a comment typed for it. The family packet, the
 * comments update and showing the board all lead to refreshmsg, which reads the saved packet anew
 * each time. The send event and the edit box's return event both end in sendchatmsg, and its
 * closing hide brings "main" back through onHide.
 */
#include "family/VxUIFamilyMsgBoard.h"

#include "family/FamilyKit.h"

#include "app/core/VxGetStrRes.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "ui/EditBox.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIFamilyMsgBoard::kName, vxScreenFactory<VxUIFamilyMsgBoard>);

const proto::PROTO_TOCLIENT_FAMILY* savedFamily()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_FAMILY>();
}

} // namespace

void VxUIFamilyMsgBoard::onInit()
{
    if (e2d::ui::EditBox* box = AddEditBox("text_enterval", 3, 6))
        box->setReturnType(e2d::ui::EditBox::KeyboardReturnType::SEND);
    observe(notes::toClientFamily, [this] { refreshmsg(); });
    observe(notes::toClientCommentsUpdate, [this] { refreshmsg(); });
    onEvent("senfmsg", [this] { sendchatmsg(); });
}

void VxUIFamilyMsgBoard::onShow()
{
    postNotification(notes::uiHide, "main");
    refreshmsg();
}

void VxUIFamilyMsgBoard::onHide()
{
    postNotification(notes::uiShow, "main");
}

void VxUIFamilyMsgBoard::handleEditBoxReturnEvent(e2d::ui::EditBox*)
{
    sendchatmsg();
}

void VxUIFamilyMsgBoard::refreshmsg()
{
    const proto::PROTO_TOCLIENT_FAMILY* saved = savedFamily();
    if (!saved)
        return;
    const proto::PROTO_FAMILY_INFO& family = saved->family();
    setValue("text_title", family.name());
    setValue("text_family_lv", family.lv());
    setValue("text_area_lv", family.arealv());
    setValue("text_online_num", family.onlinenum());
    setValue("text_cur_num", family.num());
    setValue("text_good_num", saved->goodnum());
    setValue("text_introduction", family.intro());
    if (family.createtime() > 0)
        setValue("text_create_time", familykit::foundedText(family.createtime()));
}

void VxUIFamilyMsgBoard::sendchatmsg()
{
    const std::string text = getValueString("text_enterval");
    if (!text.empty()) {
        const proto::PROTO_TOCLIENT_FAMILY* saved = savedFamily();
        if (!saved || saved->family().name().empty())
            return;
        // Stays false when there is no client to run the lambda, so a missing client and a failed
        // send take the same way out, before the line is cleared. The lambda holds references to
        // locals and its result is read right after, so withClient has to run it before returning.
        bool sent = false;
        std::string comment = text;
        familykit::withClient([&](Client& client) { sent = client.sendAddComments(saved->family().fid(), comment); });
        if (!sent)
            return;
        setValue("text_enterval", "");
    }
    // Reached by two ways: a comment that went out, or an empty line, which skips the whole block
    // above.
    hide();
}
