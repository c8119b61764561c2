/*
 * Lists the sites of the saved site-list packet, asks before a transfer and carries it out in two
 * requests. A row's button leads to confirmSite, whose question comes back to sendAreaTransferId;
 * that checks level and price, records the player's position and sends the first request. The
 * answer text then reaches sendId, which picks the second request by that text and by whether the
 * player has moved. m_siteId, m_saved and m_pending tie the two steps together. Rows are added one
 * per tick by a schedule under kLoadKey, which must be stopped before the list is rebuilt.
 */
#include "VxUIAreaTransfer.h"

#include "HudKit.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxNotificationCenter.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "ui/VxShopOffer.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUINotes.h"
#include "world/Client.h"

#include "LocalPlayer.h"
#include "base/Actions.h"
#include "base/Director.h"
#include "render/SpriteFrameCache.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include "packet_toclient.pb.h"

#include <cmath>
#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register(VxUIAreaTransfer::kName, vxScreenFactory<VxUIAreaTransfer>);

// The window height at which initResolutionSize shifts and stretches nothing.
constexpr float kDesignHeight = 750.f;

// The parts of a row that rowCreated renames with the row's index, so that they can be found from
// the whole screen.
const char* const kRowChildren[] = {"transferlist_img", "transferlist_text", "transferlist_btn",
                                    "transferlist_over_panel", "transferlist_icon_box"};

// Null while no list is saved. Callers fetch it anew each time and check it, and they check row
// numbers against its current size.
const proto::PROTO_TOCLIENT_SITELIST* sites()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SITELIST>();
}

void moveY(e2d::Node* node, float dy)
{
    if (node)
        node->setPositionY(node->getPositionY() + dy);
}

void growHeight(e2d::Node* node, float dy)
{
    if (!node)
        return;
    e2d::Size size = node->getContentSize();
    size.height += dy;
    node->setContentSize(size);
}

// indexed("transferlist_btn", 3) gives "transferlist_btn3".
std::string indexed(const char* name, int index)
{
    return std::string(name) + std::to_string(index);
}

} // namespace

void VxUIAreaTransfer::onInit()
{
    observe(notes::toClientSiteList, [this] { refreshList(); });
    observeList(kAnswer, [this](const std::vector<std::string>& list) { sendAreaTransferId(list); });
    observeText(notes::areaTransferSendId, [this](const std::string& text, bool) { sendId(text); });
    onEvent("close", [this] {
        hide();
        postNotification(notes::uiShow, "main");
    });
    // Fills the screen from a list that was saved before the observers above existed.
    refreshList();
}

void VxUIAreaTransfer::initResolutionSize()
{
    if (!m_pUINode)
        return;
    const e2d::Size window = e2d::Director::getInstance()->getVisibleSize();
    // At a visible height of 900 this is 150: the title nodes move by 150 and the list areas grow
    // by 150. A window lower than the design height gives a negative value and shrinks them.
    const float d = window.height - kDesignHeight;
    for (const char* name : {"transfer_title_bg", "transfer_title", "Image_bg_bg"})
        moveY(getNodeByName(name), d);
    for (const char* name : {"Image_listbg", "image_bg_bg_down", "transfer_scrollview"})
        growHeight(getNodeByName(name), d);
    if (e2d::Node* row = getNodeByName("transfer_item_list"))
        row->setPositionY(window.height);
    if (e2d::Node* cover = getNodeByName("panel_over_bg"))
        cover->setContentSize(e2d::Size(cover->getContentSize().width, window.height));
    if (e2d::Node* right = getNodeByName("right_node"))
        right->setPositionY(window.height * 0.5f - kDesignHeight / 2.f);
}

void VxUIAreaTransfer::onShow()
{
    // onHide has to undo this, or the player would stay held after the screen has gone.
    hudkit::withLocalPlayer([](LocalPlayer& player) { player.movementHold = true; });
}

void VxUIAreaTransfer::onHide()
{
    hudkit::withLocalPlayer([](LocalPlayer& player) { player.movementHold = false; });
}

// ---- The list -------------------------------------------------------------------------------

void VxUIAreaTransfer::refreshList()
{
    // A load still running would otherwise go on adding rows to the emptied list.
    if (m_pUINode)
        m_pUINode->unschedule(kLoadKey);
    auto* list = find<e2d::ui::ScrollView>("transfer_scrollview");
    if (list)
        list->removeAllChildren();
    const auto* saved = sites();
    if (!saved)
        return;
    fillList(saved->sitelist_size());
    if (list)
        list->jumpToTop();
}

void VxUIAreaTransfer::fillList(int rows)
{
    // addRow increments before use, so the first row gets index 0.
    m_rowCounter = -1;
    m_rows = rows;
    auto* list = find<e2d::ui::ScrollView>("transfer_scrollview");
    e2d::Node* templ = getNodeByName("transfer_item_list");
    if (!list || !templ || !m_pUINode)
        return;
    templ->setVisible(false);
    const e2d::Size cell = templ->getContentSize();
    const e2d::Size view = list->getContentSize();
    // The inner area is never smaller than the view. Ten rows with a cell height of 100 and a
    // spacing of 10 need 1100.
    const float width = std::max(static_cast<float>(static_cast<int>(cell.width + kSpacing)), view.width);
    const float height = std::max(static_cast<float>(static_cast<int>(rows * (cell.height + kSpacing))), view.height);
    list->setInnerContainerSize(e2d::Size(width, height));
    list->jumpToLeft();
    m_pUINode->schedule([this](float) { addRow(); }, kRowInterval, kLoadKey);
}

void VxUIAreaTransfer::addRow()
{
    const int n = ++m_rowCounter;
    auto* list = find<e2d::ui::ScrollView>("transfer_scrollview");
    e2d::Node* templ = getNodeByName("transfer_item_list");
    // The tick after the last row lands here and ends the schedule; a missing list or template
    // ends it early.
    if (n >= m_rows || !list || !templ) {
        if (m_pUINode)
            m_pUINode->unschedule(kLoadKey);
        return;
    }
    e2d::NodePtr row = templ->clone();
    // Renames the clone and its parts before it joins the list, so that later lookups of
    // "transfer_item_list" still mean the template and rowAdded finds the indexed names.
    rowCreated(n, row.get());
    list->addChild(row);
    row->setVisible(true);
    const e2d::Size cell = templ->getContentSize();
    const float inner = list->getInnerContainerSize().height;
    // The integer division gives 0 for every valid n, so there is a single column. Rows count down
    // from the top: with an inner height of 1100 and steps of 110, row 0 sits at 990 and row 9 at
    // 0.
    const e2d::Vec2 place(static_cast<float>(n / std::max(m_rows, 1)) * (cell.width + kSpacing),
                          inner - static_cast<float>(n + 1) * (cell.height + kSpacing));
    row->stopAllActions();
    // The first rows start one cell width to the right and slide into place; later ones are put
    // there directly.
    if (n < kSlidingRows) {
        row->setPosition(place.x + cell.width, place.y);
        row->runAction(e2d::MoveTo::create(kSlideSeconds, place));
    } else {
        row->setPosition(place);
    }
    if (auto* widget = dynamic_cast<e2d::ui::Widget*>(row.get())) {
        widget->setTouchEnabled(true);
        widget->addTouchEventListener([](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
            if (type != e2d::ui::Widget::TouchEventType::ENDED)
                return;
            postNotification(notes::uiLeadCallback);
            VxGameServices::get().playSound("ui_button", false, 0.1f);
        });
    }
    rowAdded(n);
}

void VxUIAreaTransfer::rowCreated(int index, e2d::Node* row)
{
    row->setName(indexed("panel_item", index));
    for (const char* child : kRowChildren)
        if (e2d::Node* node = _getNodeByName(child, row))
            node->setName(indexed(child, index));
    if (e2d::Node* cover = _getNodeByName(indexed("transferlist_over_panel", index), row))
        cover->setVisible(false);
    // The handler keeps the row number, not the site, so confirmSite checks it again against the
    // list saved at the time of the touch.
    if (auto* button = dynamic_cast<e2d::ui::Widget*>(_getNodeByName(indexed("transferlist_btn", index), row)))
        button->addTouchEventListener([this, index](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
            if (type == e2d::ui::Widget::TouchEventType::ENDED)
                confirmSite(index);
        });
}

void VxUIAreaTransfer::rowAdded(int index)
{
    // Rows arrive over several ticks, so the packet is fetched again and may hold fewer sites than
    // when loading began.
    const auto* saved = sites();
    if (!saved || index >= saved->sitelist_size())
        return;
    const auto& site = saved->sitelist(index);
    // The image is changed only when the sprite frame is already cached; otherwise the row keeps
    // the template's picture.
    if (!site.icon().empty() && e2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(site.icon()))
        if (auto* image = find<e2d::ui::ImageView>(indexed("transferlist_img", index))) {
            image->loadTexture(site.icon(), e2d::ui::Widget::TextureResType::PLIST);
            image->setVisible(true);
        }
    setValue(indexed("transferlist_text", index), site.name());
    auto* button = find<e2d::ui::Widget>(indexed("transferlist_btn", index));
    e2d::Node* cover = getNodeByName(indexed("transferlist_over_panel", index));
    if (!button || !cover)
        return;
    // A disabled site can't be pressed and is covered by its message. "text_over" isn't among the
    // renamed children, so it is searched for inside this row's cover.
    button->setTouchEnabled(!site.disable());
    cover->setVisible(site.disable());
    if (site.disable())
        if (auto* text = dynamic_cast<e2d::ui::Text*>(_getNodeByName("text_over", cover)))
            text->setString(site.disable_msg());
}

// ---- Choosing a site ------------------------------------------------------------------------

std::string VxUIAreaTransfer::confirmText(int index)
{
    const auto* saved = sites();
    if (!saved || index < 0 || index >= saved->sitelist_size())
        return std::string();
    const auto& site = saved->sitelist(index);
    // A required level of 0 or 1 is no real condition, so its part of the sentence is left empty.
    const std::string level =
        site.needlv() <= 1 ? std::string() : formatPrintf(getStrData("player_lv_need"), {site.needlv()}, kMaxText);
    // Gold comes before coin: a site that asks for both is described by its gold price alone, and
    // sendAreaTransferId checks prices in the same order.
    if (site.needgold() != 0)
        return formatPrintf(getStrData("area_transfer_confirm_gold"), {site.needgold(), site.name(), level}, kMaxText);
    if (site.needcoin() != 0)
        return formatPrintf(getStrData("area_transfer_confirm_coin"), {site.needcoin(), site.name(), level}, kMaxText);
    return formatPrintf(getStrData("area_transfer_confirm"), {site.name(), level}, kMaxText);
}

void VxUIAreaTransfer::confirmSite(int index)
{
    postNotification(notes::uiLeadCallback);
    const auto* saved = sites();
    if (!saved || index < 0 || index >= saved->sitelist_size())
        return;
    // The order is a contract with sendAreaTransferId, which reads the third entry. It carries the
    // site's id rather than the row number, because the list may be replaced while the question is
    // open.
    std::vector<std::string> list{confirmText(index), kAnswer, std::to_string(saved->sitelist(index).id())};
    postNotification(notes::uiShowMessageProcess, list);
}

void VxUIAreaTransfer::sendAreaTransferId(const std::vector<std::string>& list)
{
    postNotification(notes::uiLeadCallback);
    const auto* update = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    const auto* saved = sites();
    // Needs the player's level and money, the site list and all three entries of the answer;
    // without any of them no request is sent.
    if (!update || !saved || list.size() < 3)
        return;
    const int id = std::atoi(list[2].c_str());
    int needlv = 0, needgold = 0, needcoin = 0;
    for (const auto& site : saved->sitelist())
        if (site.id() == id) {
            needlv = site.needlv();
            needgold = site.needgold();
            needcoin = site.needcoin();
        }
    if (update->lv() < needlv) {
        message(getStrData("player_lv_lack"));
        return;
    }
    // Having exactly the price is enough: with a price of 50, 50 gold passes and 49 opens the shop
    // offer. The coin price is looked at only when there is no gold price.
    if (needgold != 0 && update->gold() < needgold) {
        shopoffer::offerShop(*this, shopoffer::kGoldLack);
        return;
    }
    if (needgold == 0 && needcoin != 0 && update->coin() < needcoin) {
        shopoffer::offerShop(*this, shopoffer::kCoinLack);
        return;
    }
    LocalPlayer* player = Client::s_instance ? Client::s_instance->getLocalPlayer() : nullptr;
    if (!player)
        return;
    // Remembered before the request goes out, because sendId compares the player's position with
    // it to detect movement.
    const v3f p = player->getPosition();
    m_saved[0] = p.X;
    m_saved[1] = p.Y;
    m_saved[2] = p.Z;
    m_siteId = id;
    m_pending = true;
    postNotification(notes::uiShow, "main");
    Client::s_instance->sendAreaTransfer(m_siteId, 1);
}

void VxUIAreaTransfer::sendId(const std::string& text)
{
    // Only an answer to a choice sent: the final request needs the site id.
    if (!m_pending || m_siteId < 0 || !Client::s_instance)
        return;
    Client& client = *Client::s_instance;
    // An empty text ends the transfer at once with a 0 request, without looking at the position.
    if (text.empty()) {
        m_pending = false;
        client.sendAreaTransfer(m_siteId, 0);
        return;
    }
    LocalPlayer* player = client.getLocalPlayer();
    if (!player)
        return;
    const v3f p = player->getPosition();
    // Cleared whichever way the comparison goes, so a second answer can't send another final
    // request for the same choice.
    m_pending = false;
    // Each axis is compared on its own and a difference of exactly kUnmoved still counts as
    // standing still. One axis beyond it is enough to get the failure message instead of the final
    // request.
    if (std::fabs(p.X - m_saved[0]) <= kUnmoved && std::fabs(p.Y - m_saved[1]) <= kUnmoved &&
        std::fabs(p.Z - m_saved[2]) <= kUnmoved) {
        client.sendAreaTransfer(m_siteId, -1);
        hide();
    } else {
        message(getStrData("player_move_transfer_fail"));
    }
}
