/*
 * Shows one mail handed over by a note and follows a take or delete request until a later mail
 * list proves its outcome. refreshEmailInfo stores the mail's id, picks the one button that fits
 * its state and fills the grid from m_cells. request sends the id and records the kind in
 * m_pendingRequest; resposeEmailListUpdate compares a new list with both fields and closes the
 * screen on a match. A mail id of 0 means there is nothing to ask for.
 */
#include "VxUIEmailReceive.h"

#include "social/SocialScreens.h"
#include "social/VxSocialNotes.h"

#include "app/core/VxGetStrRes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "packet_toclient.pb.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIEmailReceive::kName, vxScreenFactory<VxUIEmailReceive>);

constexpr int kColumns = 2;
constexpr float kSpacing = 8.f;
constexpr float kIconShare = 0.8f;
const char* const kCellIcon = "attach_icon";

} // namespace

// Currencies come first in a fixed order, then the items in the server's order: gold 50 and two
// items give three cells. A currency is listed when its field is present, even with the amount 0.
std::vector<VxUIEmailReceive::ATTACHITEM> VxUIEmailReceive::getAttachItems(const proto::PROTO_DROP& attach)
{
    std::vector<ATTACHITEM> cells;
    auto money = [&](bool has, int value, const char* icon) {
        if (has)
            cells.push_back({2, social::iconByIconName(icon), value});
    };
    money(attach.has_gold(), attach.gold(), "gold_gold.png");
    money(attach.has_coin(), attach.coin(), "coin.png");
    money(attach.has_exp(), attach.exp(), "exp.png");
    money(attach.has_gift(), attach.gift(), "icon_gift.png");
    for (const auto& item : attach.items())
        cells.push_back({1, social::iconByItemName(item.id()), item.num()});
    return cells;
}

void VxUIEmailReceive::onInit()
{
    observe(notes::uiEmailRecvUpdate, [this](const proto::PROTO_MAIL_ITEM& mail) { refreshEmailInfo(mail); });
    observe(notes::packetEmailListUpdate, [this] { resposeEmailListUpdate(); });
    onEvent("get_attach", [this] {
        postNotification(notes::uiLeadCallback);
        request(Attachment);
    });
    onEvent("delete_email", [this] {
        postNotification(notes::uiLeadCallback);
        request(Deletion);
    });
}

void VxUIEmailReceive::refreshEmailInfo(const proto::PROTO_MAIL_ITEM& mail)
{
    // Forgets a request made for the mail shown before, so that a late list is not taken as the
    // answer for this one.
    m_pendingRequest = None;
    m_mailId = mail.id();
    e2d::Node* text = getNodeByName("text_describe");
    if (!text)
        return;
    social::setPanelEnabled(getNodeByName("Panel_"), true);
    createRichText(text, mail.body(), false);
    // All three start hidden, so a mail without an attachment ends up with neither button.
    setShown("btn_getaccessory", false);
    setShown("btn_deleteemail", false);
    setShown("Image_received", false);
    m_cells.clear();
    if (e2d::Node* grid = getNodeByName("lstview_accessory"))
        grid->removeAllChildren(true);
    if (!mail.has_attach())
        return;
    const char* button = mail.status() == proto::MAIL_STATUS_RECEIVED ? "btn_deleteemail" : "btn_getaccessory";
    setShown(button, true);
    if (auto* widget = find<e2d::ui::Widget>(button)) {
        // resposeEmailListUpdate disables the button it has finished with, so it has to be enabled
        // again for the next mail.
        widget->setEnabled(true);
        widget->setBright(true);
    }
    if (mail.status() == proto::MAIL_STATUS_RECEIVED)
        setShown("Image_received", true);
    m_cells = getAttachItems(mail.attach());
    // Rounds up to whole rows of two: three cells give (3 + 1) / 2 = 2 rows, and fillCell hides
    // the fourth place.
    const int rows = (static_cast<int>(m_cells.size()) + 1) / 2;
    if (rows > 0)
        fillList("lstview_accessory", "panel_accessoryitem", kColumns, rows, kSpacing, nullptr,
                 [this](int index, e2d::ui::Widget* cell) { fillCell(index, cell); }, nullptr);
}

void VxUIEmailReceive::fillCell(int index, e2d::ui::Widget* cell)
{
    if (!cell)
        return;
    e2d::Node* holder = _getNodeByName("attach_item", cell);
    e2d::Node* count = _getNodeByName("text_item_num", cell);
    if (index < 0 || index >= static_cast<int>(m_cells.size())) {
        // A place of the grid past the last cell.
        cell->setVisible(false);
        if (count)
            setNodeValue(count, "");
        return;
    }
    const ATTACHITEM& item = m_cells[static_cast<size_t>(index)];
    social::placeIcon(holder, item.icon, kIconShare, kCellIcon);
    if (count)
        setNodeValue(count, std::to_string(item.count));
}

void VxUIEmailReceive::request(Pending kind)
{
    if (m_mailId == 0)
        return;
    const std::vector<int> ids{m_mailId};
    social::withClient([&](Client& client) {
        if (kind == Attachment)
            client.sendGetEmailAttachReq(ids);
        else
            client.sendDelEmailReq(ids);
    });
    social::setPanelEnabled(getNodeByName("Panel_"), false);
    m_pendingRequest = kind;
}

void VxUIEmailReceive::resposeEmailListUpdate()
{
    if (!UIisVisible() || m_pendingRequest == None)
        return;
    const auto* list = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_MAILLIST>();
    if (!list)
        return;
    const proto::PROTO_MAIL_ITEM* found = nullptr;
    for (const auto& mail : list->mailist())
        if (mail.id() == m_mailId) {
            found = &mail;
            break;
        }
    // Taking is proved by the mail's received state, deletion by its absence from the list. Any
    // other list, such as one where the mail is only marked read, keeps the request pending and
    // the panel disabled.
    const bool taken = found && found->status() == proto::MAIL_STATUS_RECEIVED;
    const char* button = nullptr;
    const char* text = nullptr;
    if (taken && m_pendingRequest == Attachment) {
        button = "btn_getaccessory";
        text = "email_mes4";
    } else if (!found && m_pendingRequest == Deletion) {
        button = "btn_deleteemail";
        text = "email_mes5";
    } else {
        return; // not yet
    }
    // Cleared before the hide, so further lists are ignored and request does nothing until another
    // mail is shown.
    m_pendingRequest = None;
    m_mailId = 0;
    social::setPanelEnabled(getNodeByName("Panel_"), true);
    if (auto* widget = find<e2d::ui::Widget>(button))
        widget->setEnabled(false);
    hide();
    postNotification(notes::uiTextMessage, std::string(getStrData(text)));
}
