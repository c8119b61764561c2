/*
 * Draws the daily gift list and takes one claim through the states Ready, Sent and Confirmed. The
 * same server message serves two ends in update(): while Ready it fills the cells, and once Sent
 * it is read as the answer to the claim. A good answer starts the stamp animation, whose last step
 * sets Confirmed, hides the screen and shows the HUD.
 */
#include "VxUILoginReward.h"

#include "VxItemPopupKit.h"
#include "VxItemsNotes.h"
#include "VxShopKit.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "base/Actions.h"
#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <vector>

namespace {

const VxUIBaseRegisterInstance s_register(VxUILoginReward::kName, vxScreenFactory<VxUILoginReward>);

const char* const kFirstCell = "first_gift_item";
const char* const kStamp = "Image_reward_geted";

} // namespace

void VxUILoginReward::onInit()
{
    observe(notes::packetEverydayGiftUpdate, [this] { update(); });
    // The reset makes a new claim possible without waiting for the next showing; it does not
    // redraw the cells.
    observe(notes::playerEverydayGiftReset, [this] { reset(); });
    observe(notes::loginRewardCallback, [this] {
        hide();
        postNotification(notes::uiShow, "main");
    });
    onEvent("get_reward", [this] { getReward(); });
}

void VxUILoginReward::onShow()
{
    // Must come before update(), which fills the cells only in the Ready state.
    m_claimState = Ready;
    update();
}

void VxUILoginReward::update()
{
    const auto* gift = itemkit::saved<proto::PROTO_TOCLIENT_EVERYDAYGIFT>();
    if (!gift)
        return;
    if (m_claimState == Ready) {
        setValue("text_logindays", gift->logindays());
        auto* cells = dynamic_cast<e2d::ui::ScrollView*>(getNodeByName("scrollview_rewarditems"));
        if (!cells || gift->giftlist_size() == 0)
            return;
        // The cells are filled from a copy: a new message may replace the cached one meanwhile.
        const auto list = std::make_shared<proto::PROTO_TOCLIENT_EVERYDAYGIFT>(*gift);
        cells->removeAllChildren();
        // The callback shares ownership of the copied list, so the list lives as long as the
        // callback may still be called for a cell.
        fillList("scrollview_rewarditems", "reward_item", list->giftlist_size(), 1, 0.f, nullptr,
                 [this, list](int i, e2d::ui::Widget* cell) { initGiftitem(cell, *list, i); }, nullptr);
    } else if (m_claimState == Sent && gift->has_ret() && gift->ret() == 0) {
        playStamp();
    }
}

void VxUILoginReward::playStamp()
{
    e2d::Node* first = getNodeByName(kFirstCell);
    e2d::Node* stamp = first ? _getNodeByName(kStamp, first) : nullptr;
    if (e2d::Node* button = first ? _getNodeByName("btn_get", first) : nullptr)
        button->setVisible(false);
    if (!stamp)
        return;
    // The state stays Sent until the animation ends, so a second confirmation can come in here
    // again. Stopping the first sequence keeps the closing step from running twice.
    stamp->stopAllActions();
    stamp->setVisible(true);
    // The steps take 0.5, 0.25 and 1 second, so the screen closes 1.75 seconds after the
    // confirmation.
    stamp->runAction(e2d::Sequence::create(
        e2d::ScaleTo::create(0.5f, 2.0f), e2d::ScaleTo::create(0.25f, 1.0f), e2d::DelayTime::create(1.0f),
        e2d::CallFunc::create([this] {
            VxGameServices::get().playSound("login_reward", false, 0.1f);
            m_claimState = Confirmed;
            hide();
            postNotification(notes::uiShow, "main");
        })));
}

void VxUILoginReward::initGiftitem(e2d::ui::Widget* cell, const proto::PROTO_TOCLIENT_EVERYDAYGIFT& gift, int index)
{
    if (!cell || index < 0 || index >= gift.giftlist_size())
        return;
    auto* button = dynamic_cast<e2d::ui::Widget*>(_getNodeByName("btn_get", cell));
    e2d::Node* stamp = _getNodeByName(kStamp, cell);
    if (button && stamp) {
        if (index > 0) {
            button->setVisible(false);
            stamp->setVisible(false);
        } else {
            // playStamp finds the cell by this name, so only the first cell may carry it.
            cell->setName(kFirstCell);
            const bool taken = gift.getstate() == proto::GIFT_STATUS_GETED;
            button->setVisible(!taken);
            // A gift that is neither taken nor ready shows its button, but disabled.
            button->setEnabled(gift.getstate() == proto::GIFT_STATUS_CAN);
            stamp->setVisible(taken);
        }
    }
    initGiftitemTitle(cell, gift, index);
    const auto& day = gift.giftlist(index);
    if (!day.has_gift())
        return;
    const auto& drop = day.gift();
    std::vector<REWARDITEM> lines;
    // The order must match icons below, as both are read with the same index. Gold 0, coin 50 and
    // exp 20 give two lines, coin then exp: unset, zero and negative amounts are left out.
    const std::pair<bool, int> amounts[] = {{drop.has_gold(), drop.gold()},
                                            {drop.has_coin(), drop.coin()},
                                            {drop.has_exp(), drop.exp()},
                                            {drop.has_gift(), drop.gift()}};
    const char* const icons[] = {"gold_gold.png", "coin.png", "exp.png", "icon_gift.png"};
    for (size_t k = 0; k < 4; ++k)
        if (amounts[k].first && amounts[k].second > 0)
            lines.push_back({amounts[k].second, shopkit::iconNameOf(icons[k])});
    addCurrencyLines(cell, lines);
    if (drop.items_size() == 0)
        return;
    const auto& item = drop.items(0);
    auto* holder = dynamic_cast<e2d::ui::Widget*>(_getNodeByName("item_grid_bg", cell));
    if (holder) {
        itemkit::putPicture(holder, shopkit::itemIconName(item.id()), 0.7f);
        // The listener keeps its own copy of the name, since a click may come after the message is
        // gone.
        const std::string name = item.id();
        holder->setTouchEnabled(true);
        holder->addClickEventListener([name](e2d::ui::Widget*) {
            if (VxAppGame::s_instance)
                VxAppGame::s_instance->showNameByItemName(name.c_str(), -1);
        });
    }
    if (e2d::Node* count = _getNodeByName("text_item_num", cell))
        setNodeValue(count, std::to_string(item.num()));
}

void VxUILoginReward::initGiftitemTitle(e2d::ui::Widget* cell, const proto::PROTO_TOCLIENT_EVERYDAYGIFT& gift,
                                        int index)
{
    e2d::Node* title = cell ? _getNodeByName("text_reward_title", cell) : nullptr;
    if (!title || index < 0 || index >= gift.giftlist_size())
        return;
    // Day 5 with 3 login days gives 2 days to go. At 0 or below the title keeps the text it
    // already has.
    const int toGo = gift.giftlist(index).day() - gift.logindays();
    if (toGo > 0)
        setNodeValue(title, formatPrintf(getStrData("loginwards"), {toGo}));
}

void VxUILoginReward::addCurrencyLines(e2d::ui::Widget* cell, const std::vector<REWARDITEM>& lines)
{
    e2d::Node* templ = _getNodeByName("panel_item", cell);
    e2d::Node* holder = _getNodeByName("panel_layout", cell);
    if (!templ || !holder)
        return;
    int k = 0;
    for (const REWARDITEM& line : lines) {
        ++k;
        e2d::NodePtr copy = templ->clone();
        if (e2d::Node* icon = _getNodeByName("panel_icon", copy.get()))
            itemkit::putPicture(icon, line.icon, 0.8f);
        if (e2d::Node* value = _getNodeByName("panel_value", copy.get()))
            setNodeValue(value, std::to_string(line.number));
        const float height = copy->getContentSize().height;
        copy->setPosition(2.f, holder->getContentSize().height - k * (height + 2.f));
        // A clone takes over the template's visibility, so it is shown explicitly.
        copy->setVisible(true);
        holder->addChild(copy);
    }
}

void VxUILoginReward::getReward()
{
    // One claim per showing: a refused one leaves the button without effect until the next.
    if (m_claimState != Ready)
        return;
    if (Client::s_instance)
        Client::sendGetLoginRewardReq(Client::s_instance);
    // From here on update() stops redrawing the cells and waits for the result instead.
    m_claimState = Sent;
}
