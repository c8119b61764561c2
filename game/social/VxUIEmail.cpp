/*
 * Turns the saved mail list into sorted rows and sends the server the requests made on them.
 * updateEmailInfos copies the list into m_mails, and rows and taps then refer to mails by their
 * index in that copy. takeAll and deleteTaken instead read the saved list, send the matching ids
 * and disable the panel, which updateEmailInfos enables again when it builds rows from a new list.
 * A row load still in progress is cancelled before m_mails changes or the screen hides.
 */
#include "VxUIEmail.h"

#include "social/SocialScreens.h"
#include "social/VxSocialNotes.h"

#include "app/core/VxGetStrRes.h"
#include "app/core/VxStringUtil.h"
#include "net/clientPacketMgr.h"
#include "ui/VxTimeText.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"

#include <algorithm>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIEmail::kName, vxScreenFactory<VxUIEmail>);

const proto::PROTO_TOCLIENT_MAILLIST* savedList()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_MAILLIST>();
}

} // namespace

std::string VxUIEmail::time_diff(int seconds)
{
    return vxTimeDiff(seconds, VxTimeUnitKeys{}, "qian");
}

void VxUIEmail::onInit()
{
    observe(notes::packetEmailListUpdate, [this] { updateEmailInfos(); });
    onEvent("all_get", [this] {
        postNotification(notes::uiLeadCallback);
        takeAll();
    });
    onEvent("delete_all_checked", [this] {
        postNotification(notes::uiLeadCallback);
        deleteTaken();
    });
    updateEmailInfos();
}

void VxUIEmail::onShow()
{
    postNotification(notes::uiHide, "main");
}

void VxUIEmail::onHide()
{
    cancelLoad();
    postNotification(notes::uiShow, "main");
}

void VxUIEmail::cancelLoad()
{
    if (m_pUINode && m_pUINode->isScheduled(kLoadKey))
        m_pUINode->unschedule(kLoadKey);
}

void VxUIEmail::updateEmailInfos()
{
    // Stops the row load of the previous list first: its callbacks use indexes that would soon
    // point at other mails.
    cancelLoad();
    const proto::PROTO_TOCLIENT_MAILLIST* list = savedList();
    e2d::Node* view = getNodeByName("emaillist");
    if (!list || !view)
        return;
    m_mails.assign(list->mailist().begin(), list->mailist().end());
    view->removeAllChildren(true);
    if (m_mails.empty()) {
        hide();
        postNotification(notes::uiShow, "main");
        return;
    }
    // The most recently sent first.
    std::stable_sort(m_mails.begin(), m_mails.end(),
                     [](const proto::PROTO_MAIL_ITEM& a, const proto::PROTO_MAIL_ITEM& b) {
                         // sendtime is the length of time passed to time_diff, so the smaller
                         // value is the newer mail: 60 stands before 3600. Equal values keep the
                         // server's order.
                         return a.sendtime() < b.sendtime();
                     });
    scheduleScrollListLoad(
        kLoadKey, "emaillist", "panel_emailitem", 1, static_cast<int>(m_mails.size()), 2, kFirstRows,
        [this](int index) { openMail(index); }, [this](int index, e2d::ui::Widget* row) { fillRow(index, row); },
        nullptr, false);
    social::setPanelEnabled(getNodeByName("Panel_"), true);
    if (auto* scroll = dynamic_cast<e2d::ui::ScrollView*>(view))
        scroll->jumpToTop();
}

void VxUIEmail::fillRow(int index, e2d::ui::Widget* row)
{
    if (!row || index < 0 || index >= static_cast<int>(m_mails.size()))
        return;
    const proto::PROTO_MAIL_ITEM& mail = m_mails[static_cast<size_t>(index)];
    // The index makes each row's name distinct: the first row is "panel_emailitem0".
    row->setName("panel_emailitem" + std::to_string(index));
    const int status = mail.status();
    auto shown = [row](const char* name, bool visible) {
        if (e2d::Node* node = _getNodeByName(name, row))
            node->setVisible(visible);
    };
    shown("image_unread", status < proto::MAIL_STATUS_READ);
    // Only a read mail sets these two marks, and just one of them shows: Image_unrecived when
    // there is an attachment still to take, Image_read when there is none.
    if (status == proto::MAIL_STATUS_READ) {
        shown("Image_read", !mail.has_attach());
        shown("Image_unrecived", mail.has_attach());
    }
    shown("image_recived", status == proto::MAIL_STATUS_RECEIVED);
    if (e2d::Node* title = _getNodeByName("text_title", row)) {
        setNodeValue(title, trimRichEdit(mail.title()));
        createRichText(title, mail.title(), false);
    }
    if (e2d::Node* from = _getNodeByName("Text_from", row))
        setNodeValue(from, mail.from());
    // A zero or negative time is shown as one second.
    if (e2d::Node* when = _getNodeByName("text_sendtime", row))
        setNodeValue(when, time_diff(std::max(mail.sendtime(), 1)));
}

void VxUIEmail::openMail(int index)
{
    if (index < 0 || index >= static_cast<int>(m_mails.size()))
        return;
    // The reader reads the mail during the post: keep a copy that a rebuild cannot touch.
    const proto::PROTO_MAIL_ITEM mail = m_mails[static_cast<size_t>(index)];
    social::withClient([&](Client& client) { client.sendReadedEmailId(mail.id()); });
    // The show comes first because the reader starts to observe the update note in its onInit;
    // posted earlier, the mail could find no observer.
    postNotification(notes::uiShow, "email_receive");
    postNotification(notes::uiEmailRecvUpdate, mail);
}

void VxUIEmail::takeAll()
{
    const proto::PROTO_TOCLIENT_MAILLIST* list = savedList();
    if (!list)
        return;
    std::vector<int> ids;
    // Mails without an attachment, or with one already received, are left out; if none remain, a
    // message is shown and no request goes out, so the panel stays enabled.
    for (const auto& mail : list->mailist())
        if (mail.has_attach() && mail.status() != proto::MAIL_STATUS_RECEIVED)
            ids.push_back(mail.id());
    if (ids.empty()) {
        postNotification(notes::uiTextMessage, std::string(getStrData("email_mes2")));
        return;
    }
    social::withClient([&](Client& client) { client.sendGetEmailAttachReq(ids); });
    social::setPanelEnabled(getNodeByName("Panel_"), false);
}

void VxUIEmail::deleteTaken()
{
    const proto::PROTO_TOCLIENT_MAILLIST* list = savedList();
    if (!list)
        return;
    std::vector<int> ids;
    // A mail that never had an attachment is not deleted here, whatever its state.
    for (const auto& mail : list->mailist())
        if (mail.has_attach() && mail.status() == proto::MAIL_STATUS_RECEIVED)
            ids.push_back(mail.id());
    if (ids.empty()) {
        postNotification(notes::uiTextMessage, std::string(getStrData("email_mes3")));
        return;
    }
    social::withClient([&](Client& client) { client.sendDelEmailReq(ids); });
    social::setPanelEnabled(getNodeByName("Panel_"), false);
}
