/*
 * Draws one shop entry and sends its purchase. A posted position leads refreshUI to an entry,
 * whose id, category, names and quantity are copied into members; buy and preview work from these,
 * so they do not depend on positions in the list. buy queues a record in m_pending for each
 * request it sends, and answered takes one off the front for each server answer. A change of the
 * purchase limits finds the entry again by id and redraws it.
 */
#include "items/VxUIShopPrompt.h"

#include "app/VxAppGame.h"
#include "app/core/DCAnalytics.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "items/VxItemsNotes.h"
#include "items/VxShopKit.h"
#include "net/clientPacketMgr.h"
#include "ui/VxShopOffer.h"
#include "ui/VxUILog.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"
#include "world/VxWorldNotes.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <cerrno>
#include <cstdlib>

namespace {

const VxUIBaseRegisterInstance s_register("shop_prompt", vxScreenFactory<VxUIShopPrompt>, false);

constexpr e2d::Color4B kGiftBlue{30, 144, 255, 255};
constexpr e2d::Color4B kYellow{255, 255, 0, 255};
constexpr e2d::Color4B kGrey{166, 166, 166, 255};
// The shop category whose entries (coin packs) need no room in the bag.
constexpr int kCoinPackCategory = 6;
// Offsets of the buy button from the preview button, with and without the preview.
constexpr float kBuyBesidePreview = 271.f;
constexpr float kBuyWithoutPreview = 151.f;

const proto::PROTO_TOCLIENT_PLAYER_UPDATE* savedMoney()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
}

// The decimal text as a position, or -1 when it is not a whole number.
int positionOf(const std::string& text)
{
    // strtol turns an empty text into 0, which would pass as the first entry, so it is refused
    // here.
    if (text.empty())
        return -1;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12a" and "-3" give -1. The upper
    // bound keeps the cast to int in range.
    if (errno != 0 || *end != '\0' || value < 0 || value > 1 << 30)
        return -1;
    return static_cast<int>(value);
}

} // namespace

void VxUIShopPrompt::onInit()
{
    observeText(notes::uiShopPromptUpdate, [this](const std::string& text, bool) { refreshUI(text); });
    // The entry is found by id, as its position may have changed. If it is gone, the screen stays
    // as it was.
    observe(notes::toClientShopItemLimit, [this] {
        const auto* shop = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>();
        if (!shop)
            return;
        for (int k = 0; k < shop->itemlist_size(); ++k)
            if (shop->itemlist(k).id() == m_entryId) {
                refreshUI(std::to_string(k));
                return;
            }
    });
    observe(notes::shopBuyResult, [this](int ret) { answered(ret); });
    onEvent("sendid", [this] { buy(); });
    onEvent("blueprint", [this] { preview(); });
}

// Gift money is used first and gold covers the rest. For a price of 100: gift 120 gives no hint;
// gift 30 with gold 50 reaches 80 and gives the not-enough text; gift 30 with gold 90 names 70 and
// 30; gift 0 with gold 150 names 100.
std::string VxUIShopPrompt::giftHint(int64_t price, int64_t gift, int64_t gold)
{
    if (gift >= price)
        return "";
    if (gift + gold < price)
        return getStrData("use_gold_notenough");
    if (gift != 0)
        return std::string(getStrData("use_gold_replace")) + std::to_string(price - gift) + getStrData("gift") + "*" +
               std::to_string(gift);
    return std::string(getStrData("use_gold_replace")) + std::to_string(price);
}

// Redraws the prompt step by step and returns early when a piece it needs is missing. Updates are
// ignored while the prompt is hidden, so the poster has to show it first.
void VxUIShopPrompt::refreshUI(const std::string& indexText)
{
    e2d::Node* limitLine = getNodeByName("node_limit");
    auto* buyButton = find<e2d::ui::Button>("btn_buy");
    const auto* shop = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>();
    if (!VxUIMgr::getInstance()->isShow("shop_prompt") || !limitLine || !buyButton || !shop)
        return;
    const int position = positionOf(indexText);
    if (position < 0 || position >= shop->itemlist_size()) {
        // The posters send positions of the list they read; one outside it shows nothing.
        vxUILog("VxUIShopPrompt: no shop entry at \"%s\"", indexText.c_str());
        return;
    }
    // Undoes what the previous entry left behind: a sold-out one shows the limit line and locks
    // the buy button.
    limitLine->setVisible(false);
    buyButton->setTouchEnabled(true);
    buyButton->setBright(true);

    const proto::PROTO_SHOPITEM& e = shop->itemlist(position);
    setValue("title_text", e.name());
    // Stored before the icon is looked up, so the id and names already refer to this entry if the
    // drawing stops there.
    m_entryId = e.id();
    m_category = e.category();
    m_itemName = e.item_name();
    m_entryName = e.name();

    e2d::Node* iconBox = getNodeByName("item_icon");
    // Removes the last entry's icon, which would otherwise stay beside the new one.
    if (iconBox)
        iconBox->removeAllChildren();
    e2d::SpritePtr icon = shopkit::frameSprite(shopkit::iconNameOf(e.icon()));
    if (!iconBox || !icon)
        return;
    shopkit::fitIcon(icon.get(), iconBox);

    m_count = shopkit::dropQuantity(e.get());
    const std::string sign = getStrData("x_sign");
    const std::string quantity = formatPrintf("%s %d", {sign, m_count});
    if (e2d::Node* intro = find<e2d::ui::Text>("text_introduction"))
        createRichText(intro, e.description(), false);
    setValue("icon_right_bottom", quantity);

    const int64_t base = e.gold() != 0 ? e.gold() : e.coin();
    const int64_t discounted = shopkit::discountedPrice(base, e.discount());
    auto* currency = find<e2d::ui::Button>("usetypeicon");
    e2d::Node* giftIcon = getNodeByName("gift_icon");
    auto* price = find<e2d::ui::Text>("use_num");
    if (currency && giftIcon) {
        setValue("text_use_gift", "");
        giftIcon->setVisible(false);
        if (e.gold() != 0) {
            currency->setVisible(true);
            currency->setBright(false);
            setValue("use_num", formatPrintf("%s %d", {sign, e.gold()}));
            if (!e.cangift()) {
                if (price)
                    price->setTextColor(kYellow);
            } else {
                currency->setVisible(false);
                giftIcon->setVisible(true);
                if (price)
                    price->setTextColor(kGiftBlue);
                const auto* money = savedMoney();
                if (!money)
                    return;
                // The hint is worked out from the discounted price, while "use_num" shows the full
                // one.
                setValue("text_use_gift", giftHint(discounted, money->gift(), money->gold()));
            }
        } else if (e.coin() != 0) {
            currency->setVisible(true);
            currency->setBright(true);
            setValue("use_num", formatPrintf("%s %d", {sign, e.coin()}));
            if (price)
                price->setTextColor(kGrey);
        } else {
            return;
        }
    }
    iconBox->addChild(icon);

    e2d::Node* discountNum = getNodeByName("use_num_discount");
    e2d::Node* discountText = getNodeByName("text_discount");
    auto* caption = find<e2d::ui::Text>("show_discount_text");
    if (discountNum && discountText && caption) {
        const bool shown = e.discount() != 100;
        discountNum->setVisible(shown);
        discountText->setVisible(shown);
        caption->setVisible(shown);
        if (shown) {
            setNodeValue(discountText, formatPrintf(getStrData("shop_discount"), {e.discount() / 10.0}, 123));
            // Copies the colour the currency branch gave the full price, so it has to run after
            // that branch.
            if (auto* num = dynamic_cast<e2d::ui::Text*>(discountNum)) {
                if (price)
                    num->setTextColor(price->getTextColor());
            }
            setNodeValue(discountNum, formatPrintf("%s %d", {sign, static_cast<long long>(discounted)}));
        }
    }

    auto* previewButton = find<e2d::ui::Button>("btn_blueprint");
    InventoryLocation here;
    here.setCurrentPlayer();
    Inventory* inventory = Client::s_instance ? Client::s_instance->getInventory(here) : nullptr;
    InventoryList* bag = inventory ? inventory->getList("main") : nullptr;
    IItemDefManager* defs = Client::s_instance ? Client::s_instance->getItemDefManager() : nullptr;
    if (!bag || !previewButton || !defs)
        return;
    const bool canPreview = !m_itemName.empty() && defs->get(m_itemName).can_preview;
    previewButton->setVisible(canPreview);
    // The offsets start from the preview button, which is not moved here, so repeated redraws do
    // not drift. With it at x 500, the buy button lands at 229 beside a visible preview and at 349
    // without one.
    const e2d::Vec2 at = previewButton->getPosition();
    buyButton->setPosition(at.x - (canPreview ? kBuyBesidePreview : kBuyWithoutPreview), at.y);

    // 0 means no limit and leaves the line hidden, -1 means sold out and locks the buy button, and
    // a positive number goes into the text.
    const int limit = shopkit::shopLimit(e);
    if (limit == 0)
        return;
    std::string text;
    if (limit == -1) {
        text = getStrData("shop_item_limit");
        buyButton->setTouchEnabled(false);
        buyButton->setBright(false);
    } else {
        text = formatPrintf(getStrData("shop_item_limit_have"), {limit});
    }
    if (e2d::Node* line = _getNodeByName("text_limit", limitLine))
        createRichText(line, text, false);
    limitLine->setVisible(true);
}

// Checks the bag's room and then the price against the saved balances, and sends just the entry
// id. The amount, currency and category name collected on the way serve the report made by
// answered.
void VxUIShopPrompt::buy()
{
    const auto* money = savedMoney();
    if (!money)
        return;
    InventoryList* bag = Client::s_instance ? Client::s_instance->getBaglist() : nullptr;
    if (bag && bag->isListfull() && m_category != kCoinPackCategory) {
        message(getStrData("baglist_is_full"));
        return;
    }
    int64_t amount = 0;
    std::string currency;
    if (const proto::PROTO_SHOPITEM* e = shopkit::shopEntryById(m_entryId)) {
        // The comparison keeps the fraction and the reported amount drops it: 99 gold at discount
        // 85 is 84.15, reported as 84.
        const double factor = e->discount() / 100.0;
        if (e->gold() != 0) {
            const double price = e->gold() * factor;
            // Widened to 64 bits before adding, so two large balances cannot overflow. With 50
            // gold and 30 gift, an entry that takes gift money may cost up to 80.
            const int64_t can = e->cangift() ? int64_t{money->gold()} + money->gift() : money->gold();
            if (price > can) {
                shopoffer::offerShop(*this, shopoffer::kGoldLack);
                return;
            }
            currency = getStrData(e->cangift() ? "gift" : "gold");
            amount = static_cast<int64_t>(price);
        } else if (e->coin() != 0) {
            const double price = e->coin() * factor;
            if (price > money->coin()) {
                shopoffer::offerShop(*this, shopoffer::kCoinLack);
                return;
            }
            currency = getStrData("coin");
            amount = static_cast<int64_t>(price);
        }
    }
    std::string type;
    if (const auto* shop = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>())
        for (const auto& category : shop->catelist())
            if (category.id() == m_category) {
                type = category.name();
                break;
            }
    // Tested before the push below: a record without a request would pair later answers with the
    // wrong purchases.
    if (!Client::s_instance)
        return;
    // This event goes out with the request, whatever the server answers; DCItem::buy waits for the
    // answer.
    DCEvent::onEvent(getStrData(m_category == kCoinPackCategory ? "coin_buy_analysis" : "item_buy_analysis"),
                     formatPrintf("%s_%d", {m_entryName, m_entryId}));
    m_pending.push_back({m_entryName, type, currency, m_count, amount});
    Client::s_instance->sendShopInfo(m_entryId);
}

// A refused purchase is taken off the queue too, to keep it in step. With A and B sent and the
// answers 1 and 0, A is dropped and B is reported. An answer with nothing pending is ignored.
void VxUIShopPrompt::answered(int ret)
{
    // Answers come in the order the purchases were sent.
    if (m_pending.empty())
        return;
    const Pending bought = m_pending.front();
    m_pending.pop_front();
    if (ret == 0)
        DCItem::buy(bought.name, bought.type, bought.count, bought.amount, bought.currency, nullptr);
}

// Closes the prompt and opens the preview if the item's metadata is already at hand; otherwise it
// requests the metadata and opens nothing here.
void VxUIShopPrompt::preview()
{
    hide();
    const std::string metadata = Client::s_instance ? Client::s_instance->getItemMetadata(m_itemName) : std::string();
    postNotification(notes::uiBlueprintViewModelName, "shop");
    postNotification(notes::uiBlueprintViewItemId, m_entryId);
    if (!metadata.empty()) {
        if (VxAppGame::s_instance)
            VxAppGame::s_instance->showBlueprintPreview(metadata);
        else
            postNotification(notes::uiShow, "blueprint_view");
    } else if (Client::s_instance) {
        Client::s_instance->sendRequestItemMetadata(m_itemName);
    }
}
