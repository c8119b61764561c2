/*
 * Fills the board from server packets that are already saved: an observer reacts to a notification
 * by looking its packet up and copying the numbers into the widgets. Showing the board repeats the
 * reads of the comment list and the home, so it opens with the latest values without waiting for a
 * packet. Player input leaves through social::withClient, as a comment or as farm visits that name
 * the home's pid as owner. A visit the player asks for takes two stages: a question that carries
 * the farm number, then a confirmation list that hands it back.
 */
#include "VxUIMessageBoard2.h"

#include "social/SocialScreens.h"
#include "social/VxBoardComments.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUIDataMgr.h"
#include "world/Client.h"

#include "packet_toclient.pb.h"
#include "ui/Button.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIMessageBoard2::kName, vxScreenFactory<VxUIMessageBoard2>);

const proto::PROTO_TOCLIENT_HOME* savedHome()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_HOME>();
}

void setFarmButton(e2d::ui::Button* button, bool usable)
{
    button->setEnabled(usable);
    button->setBright(usable);
}

} // namespace

void VxUIMessageBoard2::onInit()
{
    AddEditBox("text_enterval", 3, 6);
    if (auto* box = find<e2d::ui::EditBox>("text_enterval_editbox"))
        box->setReturnType(e2d::ui::EditBox::KeyboardReturnType::SEND);
    observe(notes::toClientHome, [this] { refreshHomeInfo(); });
    observe(notes::toClientCommentsUpdate, [this] {
        if (const auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>())
            setValue("homegoodnum", update->goodnum());
    });
    observe(notes::toClientCommentsList, [this] {
        if (const auto* list = boardcomments::savedList())
            setValue("msgnum", boardcomments::authoredCount(*list));
    });
    // Adds one to the number on display instead of recounting the list, so 7 becomes 8. The step
    // is skipped until a COMMENTS_UPDATE packet has been saved.
    observeText(notes::toClientCommentsAdd, [this](const std::string&, bool) {
        if (clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_COMMENTS_UPDATE>())
            setValue("msgnum", getValueInt("msgnum") + 1);
    });
    onEvent("senfmsg", [this] {
        postNotification(notes::uiLeadCallback);
        sendAndClose();
    });
    onEvent("report", [this] {
        postNotification(notes::uiLeadCallback);
        if (const auto* home = savedHome()) {
            VxUIDataMgr::getInstance()->setReportNameVxUIAccusation(home->playername());
            postNotification(notes::uiShow, "game_accusation");
        }
    });
    onEvent("zhuanyan", [this] {
        postNotification(notes::uiLeadCallback);
        askFarmVisit("manor", "2");
    });
    onEvent("mucchang", [this] {
        postNotification(notes::uiLeadCallback);
        askFarmVisit("field", "1");
    });
    observeList(kVisitConfirm, [this](const std::vector<std::string>& list) { farmVisitConfirmed(list); });
    observeText(notes::messageBoardSendVisit1, [this](const std::string& text, bool) { serverFarmVisit(1, text); });
    observeText(notes::messageBoardSendVisit2, [this](const std::string& text, bool) { serverFarmVisit(2, text); });
}

void VxUIMessageBoard2::onShow()
{
    postNotification(notes::uiHide, "main");
    if (const auto* list = boardcomments::savedList())
        setValue("msgnum", boardcomments::authoredCount(*list));
    refreshHomeInfo();
}

void VxUIMessageBoard2::onHide()
{
    postNotification(notes::uiShow, "main");
}

void VxUIMessageBoard2::refreshHomeInfo()
{
    const proto::PROTO_TOCLIENT_HOME* home = savedHome();
    if (!home)
        return;
    setValue("text_renqizhi", home->hotnum());
    setValue("homegoodnum", home->goodnum());
    setValue("text_homename", home->homename());
    setValue("text_homelv", home->lvtitle());
    auto* manor = find<e2d::ui::Button>("btn_zhuanyan");
    auto* ranch = find<e2d::ui::Button>("btn_muchang");
    // The texts above are already set, so a layout that lacks one of the buttons still shows them.
    if (!manor || !ranch)
        return;
    // Both buttons start usable and openfarm then takes away: 0 disables both, 1 disables only the
    // manor, 2 leaves both on. Without this reset a button disabled for an earlier home would stay
    // disabled.
    setFarmButton(manor, true);
    setFarmButton(ranch, true);
    if (home->openfarm() == 0) {
        setFarmButton(manor, false);
        setFarmButton(ranch, false);
    } else if (home->openfarm() == 1) {
        setFarmButton(manor, false);
    }
}

void VxUIMessageBoard2::handleEditBoxReturnEvent(e2d::ui::EditBox* editBox)
{
    // The keyboard's send key takes the same path as the "senfmsg" button; other edit boxes are
    // ignored.
    if (editBox && editBox->getName() == "text_enterval_editbox")
        sendAndClose();
}

// An empty text simply closes the board. With no saved home, or one without a name, nothing is
// sent and the board stays open with its text.
void VxUIMessageBoard2::sendAndClose()
{
    std::string text = getValueString("text_enterval");
    if (text.empty()) {
        hide();
        return;
    }
    const proto::PROTO_TOCLIENT_HOME* home = savedHome();
    if (!home || home->homename().empty())
        return;
    // Starts false so that a client call that never runs counts as not sent, just like a refusal
    // by sendAddComments.
    bool sent = false;
    social::withClient([&](Client& client) { sent = client.sendAddComments(0, text); });
    // A text that did not go stays, and so does the board, for the player to mend it.
    if (!sent)
        return;
    setValue("text_enterval", std::string());
    hide();
}

void VxUIMessageBoard2::askFarmVisit(const char* farmKey, const char* farm)
{
    // The farm number travels as the third string, after the question and kVisitConfirm;
    // farmVisitConfirmed reads it back at index 2.
    postNotification(notes::uiShowMessageProcess,
                     std::vector<std::string>{formatPrintf(getStrData("messageboard2_visit"), {getStrData(farmKey)}, 255),
                                              kVisitConfirm, farm});
}

void VxUIMessageBoard2::farmVisitConfirmed(const std::vector<std::string>& list)
{
    postNotification(notes::uiShow, "main");
    const std::string farm = list.size() > 2 ? list[2] : std::string();
    // A list too short to hold a farm gives an empty string here, so it closes the board without a
    // visit, as an unknown farm does.
    if (farm != "1" && farm != "2") {
        hide();
        return;
    }
    const proto::PROTO_TOCLIENT_HOME* home = savedHome();
    if (!home)
        return;
    const int owner = home->pid();
    const int index = farm == "1" ? 1 : 2;
    social::withClient([&](Client& client) {
        client.sendvisitFarm(owner, index, 1);
        client.sendvisitFarm(owner, index, -1);
    });
    hide();
}

void VxUIMessageBoard2::serverFarmVisit(int farm, const std::string& text)
{
    const proto::PROTO_TOCLIENT_HOME* home = savedHome();
    if (!home)
        return;
    const int owner = home->pid();
    // An empty text sends 0 as the last argument and keeps the board open; a non-empty one sends
    // -1 and closes it.
    social::withClient([&](Client& client) { client.sendvisitFarm(owner, farm, text.empty() ? 0 : -1); });
    if (!text.empty())
        hide();
}
