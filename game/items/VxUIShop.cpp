/*
 * Turns the saved shop message into a filtered grid and hands a chosen entry to the purchase
 * prompt. Tabs, check boxes, the search field and fresh server data all end in getDatafilt, which
 * rewrites m_rows and starts a new stepwise load of cells. m_rows maps a cell number to a position
 * in the saved entry list, and displayFillList goes through it to draw a cell. Widgets are found
 * by name plus number, so the renaming done while tabs and cells are made has to come before such
 * a lookup.
 */
#include "items/VxUIShop.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "items/VxItemsNotes.h"
#include "items/VxShopKit.h"
#include "net/VxNetNotes.h"
#include "net/clientPacketMgr.h"
#include "ui/VxUIMgr.h"

#include "packet_toclient.pb.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register("shop", vxScreenFactory<VxUIShop>, false);

const char* const kSearch = "textfield_search_name";
const char* const kTabs = "table_listview";
const char* const kGrid = "item_listview";
const char* const kCell = "panel_item_clone";
// The order matters, as getDatafilt reads the boxes by index. boxTouched compares these pointers
// by address, not by text, so callers have to pass the arrays' own elements.
const char* const kMarks[3] = {"check_hotsale", "check_newest", "check_discount"};
// The box names sit one step off the message fields: "check_diamond" filters on an entry's gold
// and "check_gold" on its coin.
const char* const kCurrencies[3] = {"check_diamond", "check_gold", "check_gift"};
// The children of a grid cell, which take the cell's number.
const char* const kCellParts[] = {"itemlayout",    "item_nametext",  "panel_state", "panel_state_discount",
                                  "item_price_icon", "item_gift_icon", "item_price",  "text_tag_limit",
                                  "icon_right_bottom", "btn_buy"};
constexpr e2d::Color4B kGiftBlue{30, 144, 255, 255};
constexpr e2d::Color4B kYellow{255, 255, 0, 255};
constexpr e2d::Color4B kGrey{166, 166, 166, 255};

std::string numbered(const char* name, int n) { return name + std::to_string(n); }

const proto::PROTO_TOCLIENT_SHOPINFO* savedShop()
{
    return clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_SHOPINFO>();
}

} // namespace

void VxUIShop::onInit()
{
    AddEditBox(kSearch, 3, 6);
    observe(notes::toClientShopInfo, [this] { refreshShop(); });
    observe(notes::toClientShopItemLimit, [this] { refreshShop(); });
    observe(notes::toClientPlayerUpdate, [this] { setMoneyData(); });
    // Each box fires its screen event once its touch has turned it on or off.
    const std::pair<const char*, const char*> events[] = {{"sale", kMarks[0]},      {"new", kMarks[1]},
                                                          {"discount", kMarks[2]},  {"diamond", kCurrencies[0]},
                                                          {"gold", kCurrencies[1]}, {"gift", kCurrencies[2]}};
    for (const auto& [event, box] : events) {
        const bool mark = box == kMarks[0] || box == kMarks[1] || box == kMarks[2];
        // A lambda cannot capture a structured binding before C++20, so the box and the event name
        // are copied into locals.
        const char* touched = box;
        onEvent(event, [this, mark, touched] { boxTouched(mark ? kMarks : kCurrencies, touched); });
        const std::string name = event;
        if (auto* check = find<e2d::ui::CheckBox>(box))
            check->addEventListener([this, name](e2d::ui::CheckBox*, e2d::ui::CheckBox::EventType) {
                fireEventHandler(name, nullptr);
            });
    }
}

void VxUIShop::onShow()
{
    const auto* shop = savedShop();
    auto* tabs = find<e2d::ui::ScrollView>(kTabs);
    if (!shop || !tabs)
        return;
    tabs->removeAllChildren();
    std::vector<int> ids;
    for (const auto& category : shop->catelist())
        ids.push_back(category.id());
    if (!ids.empty())
        fillList(kTabs, "item_list", 1, static_cast<int>(ids.size()), 0.f, nullptr,
                 [this, ids](int i, e2d::ui::Widget* row) {
                     if (i < 0 || i >= static_cast<int>(ids.size()))
                         return;
                     row->setVisible(true);
                     for (const char* part : {"text_shop_type", "shoplist_hint", "btn_shop_type"})
                         if (e2d::Node* node = _getNodeByName(part, row))
                             node->setName(numbered(part, ids[static_cast<size_t>(i)]));
                     // The loop above has already renamed the button, so it is looked up with its
                     // number: category 7 has "btn_shop_type7".
                     if (auto* button = dynamic_cast<e2d::ui::Widget*>(
                             _getNodeByName(numbered("btn_shop_type", ids[static_cast<size_t>(i)]), row)))
                         button->addTouchEventListener(
                             [this, i](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                                 if (type == e2d::ui::Widget::TouchEventType::ENDED)
                                     tabReleased(i);
                             });
                 },
                 nullptr);
    for (const auto& category : shop->catelist())
        setValue(numbered("text_shop_type", category.id()), category.name());
    // Comes after the tabs are built, as it looks up their buttons, and fills the grid through
    // getDatafilt. m_tab survives onHide, so the screen reopens on the last tab.
    setTableState(m_tab);
    setMoneyData();
}

void VxUIShop::onHide()
{
    // Both are emptied, because searchText reads the stored value while the edit box holds its own
    // text.
    setValue(kSearch, "");
    if (auto* box = find<e2d::ui::EditBox>(std::string(kSearch) + "_editbox"))
        box->setText("");
    // Cancelled before the grid is emptied; a load still running would go on adding cells.
    cancel("scheduleScrollListLoad");
    if (auto* grid = find<e2d::ui::ScrollView>(kGrid))
        grid->removeAllChildren();
}

void VxUIShop::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    // The base handler goes first, because searchText reads the value stored under kSearch and not
    // the edit box passed in.
    VxUIBase::handleEditBoxEndEvent(editBox);
    getDatafilt(searchText());
}

std::string VxUIShop::searchText() const { return getValueString(kSearch); }

// `i` is a position in the category list, not an id. The range is checked against the list as it
// is now, which may have changed since the tabs were built.
void VxUIShop::tabReleased(int i)
{
    postNotification(notes::uiLeadCallback);
    const auto* shop = savedShop();
    if (!shop || i < 0 || i >= shop->catelist_size())
        return;
    // Turns the position into the id that setTableState expects: with ids 3, 5 and 8, position 1
    // selects 5.
    setTableState(shop->catelist(i).id());
    VxGameServices::get().playSound("ui_button", false, 0.1f);
}

// The tab buttons are all released before the chosen one is locked, so a second tap on the current
// tab does nothing. With tab 0 no button is locked, unless a category has that id.
void VxUIShop::setTableState(int tab)
{
    const auto* shop = savedShop();
    if (!shop)
        return;
    for (const auto& category : shop->catelist())
        if (auto* button = find<e2d::ui::Button>(numbered("btn_shop_type", category.id()))) {
            button->setBright(true);
            button->setTouchEnabled(true);
        }
    m_tab = tab;
    if (auto* button = find<e2d::ui::Button>(numbered("btn_shop_type", tab))) {
        button->setBright(false);
        button->setTouchEnabled(false);
    }
    getDatafilt(searchText());
}

// The touched box keeps the state its touch gave it. Switching it off therefore leaves its whole
// group off, and that group filters nothing.
void VxUIShop::boxTouched(const char* const (&group)[3], const char* touched)
{
    for (const char* box : group)
        if (box != touched)
            setValue(box, 0);
    getDatafilt(searchText());
}

void VxUIShop::refreshShop()
{
    // A hidden shop can skip the update, because onShow reads the saved message again. A visible
    // one has to filter again, since the positions in m_rows belong to the list they were built
    // from.
    if (!VxUIMgr::getInstance()->isShow("shop"))
        return;
    for (const char* box : {kMarks[0], kMarks[1], kCurrencies[0], kCurrencies[1], kCurrencies[2]})
        setValue(box, 0);
    getDatafilt(searchText());
}

// Keeps the server's order and returns positions instead of copies. For the names "Sword", "" and
// "Shield" with search "S" and a predicate that accepts all, the result is {0, 2}.
std::vector<int> VxUIShop::filterItemList(const proto::PROTO_TOCLIENT_SHOPINFO& shop, const std::string& search,
                                         const Predicate& passes)
{
    std::vector<int> rows;
    for (int k = 0; k < shop.itemlist_size(); ++k) {
        const auto& entry = shop.itemlist(k);
        if (entry.name().empty() || !passes(entry))
            continue;
        if (search.empty() || entry.name().find(search) != std::string::npos ||
            entry.description().find(search) != std::string::npos)
            rows.push_back(k);
    }
    return rows;
}

void VxUIShop::getDatafilt(const std::string& search)
{
    const auto* shop = savedShop();
    if (!shop)
        return;
    const bool hot = getValueInt(kMarks[0]) != 0, fresh = getValueInt(kMarks[1]) != 0,
               discounted = getValueInt(kMarks[2]) != 0;
    const bool gold = getValueInt(kCurrencies[0]) != 0, coin = getValueInt(kCurrencies[1]) != 0,
               gift = getValueInt(kCurrencies[2]) != 0;
    const int tab = m_tab;
    // A box that is off lets everything through, and the boxes that are on must all agree. A
    // discount of 100 means full price. Gold entries payable with gift money fail the
    // "check_diamond" test and appear under "check_gift" instead.
    m_rows = filterItemList(*shop, search, [=](const proto::PROTO_SHOPITEM& e) {
        return (tab == 0 || e.category() == tab) && (!hot || e.ishot()) && (!fresh || e.isnew()) &&
               (!discounted || e.discount() != 100) && (!gold || (e.gold() != 0 && !e.cangift())) &&
               (!coin || e.coin() != 0) && (!gift || e.cangift());
    });

    auto* grid = find<e2d::ui::ScrollView>(kGrid);
    if (!grid)
        return;
    // Stops the previous load first; its remaining steps would otherwise put cells into the grid
    // just cleared for the new filter.
    cancel("scheduleScrollListLoad");
    grid->removeAllChildren();
    grid->jumpToTop();
    const int n = static_cast<int>(m_rows.size());
    // The row count is rounded up: 9 entries give (9 + 3) / 4 = 3 rows, so 12 cells are made and
    // cells 9 to 11 are hidden. No entries give 0 rows.
    scheduleScrollListLoad(
        key("scheduleScrollListLoad"), kGrid, kCell, kColumns, (n + kColumns - 1) / kColumns, 0.f, kFirstCells,
        nullptr,
        [this](int i, e2d::ui::Widget* cell) {
            cell->setName(numbered(kCell, i));
            if (i >= static_cast<int>(m_rows.size())) {
                cell->setVisible(false);
                return;
            }
            // displayFillList finds these parts by cell number. "text_tag" and "text_tag_discount"
            // keep their names and are searched for inside their numbered panels.
            for (const char* part : kCellParts)
                if (e2d::Node* node = _getNodeByName(part, cell))
                    node->setName(numbered(part, i));
            // The button captures the entry's position, not the cell number, so a touch does not
            // go through m_rows.
            const int position = m_rows[static_cast<size_t>(i)];
            if (auto* buy = dynamic_cast<e2d::ui::Widget*>(_getNodeByName(numbered("btn_buy", i), cell)))
                buy->addTouchEventListener([this, position](e2d::ui::Widget*, e2d::ui::Widget::TouchEventType type) {
                    if (type == e2d::ui::Widget::TouchEventType::ENDED)
                        buyReleased(position);
                });
        },
        [this](int i) { displayFillList(i); }, false);
    saveLeadUIPos(false);
}

// Draws one cell, looking the entry up again because the load runs in steps and the saved list may
// have changed meanwhile. A missing icon or price widget ends the drawing at that point.
void VxUIShop::displayFillList(int i)
{
    const auto* shop = savedShop();
    if (!shop || i < 0 || i >= static_cast<int>(m_rows.size()))
        return;
    const int position = m_rows[static_cast<size_t>(i)];
    if (position >= shop->itemlist_size())
        return;
    const proto::PROTO_SHOPITEM& e = shop->itemlist(position);
    setValue(numbered("item_nametext", i), e.name());

    e2d::Node* iconBox = getNodeByName(numbered("itemlayout", i));
    e2d::SpritePtr icon = shopkit::frameSprite(shopkit::iconNameOf(e.icon()));
    if (!iconBox || !icon)
        return;
    shopkit::fitIcon(icon.get(), iconBox);

    const std::string sign = getStrData("x_sign");
    setValue(numbered("icon_right_bottom", i), formatPrintf("%s %d", {sign, shopkit::dropQuantity(e.get())}));

    e2d::Node* tagPanel = getNodeByName(numbered("panel_state", i));
    e2d::Node* discountPanel = getNodeByName(numbered("panel_state_discount", i));
    if (!tagPanel || !discountPanel)
        return;
    if (auto* tag = dynamic_cast<e2d::ui::Text*>(_getNodeByName("text_tag", tagPanel))) {
        tagPanel->setVisible(!e.tag_text().empty());
        if (!e.tag_text().empty()) {
            // The colour is packed as 0xRRGGBB: 0x1E90FF becomes 30, 144, 255. Alpha is fixed at
            // full.
            const int c = e.tag_color();
            tag->setTextColor(e2d::Color4B((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff, 255));
            setNodeValue(tag, e.tag_text());
        }
    }
    if (auto* tag = dynamic_cast<e2d::ui::Text*>(_getNodeByName("text_tag_discount", discountPanel))) {
        discountPanel->setVisible(e.discount() != 100);
        // The discount is the percentage still paid, shown in tenths: 85 becomes 8.5.
        if (e.discount() != 100)
            setNodeValue(tag, formatPrintf(getStrData("shop_discount"), {e.discount() / 10.0}, 63));
    }

    auto* priceIcon = find<e2d::ui::Button>(numbered("item_price_icon", i));
    auto* price = find<e2d::ui::Text>(numbered("item_price", i));
    e2d::Node* giftIcon = getNodeByName(numbered("item_gift_icon", i));
    if (!priceIcon || !price || !giftIcon)
        return;
    // Hidden first, so that only the gift branch has to show it. Gold takes precedence when an
    // entry has both prices.
    giftIcon->setVisible(false);
    int64_t base = 0;
    if (e.gold() != 0) {
        if (e.cangift()) {
            giftIcon->setVisible(true);
            priceIcon->setVisible(false);
            price->setTextColor(kGiftBlue);
        } else {
            priceIcon->setVisible(true);
            price->setTextColor(kYellow);
        }
        priceIcon->setBright(true);
        base = e.gold();
    } else if (e.coin() != 0) {
        priceIcon->setVisible(true);
        priceIcon->setBright(false);
        price->setTextColor(kGrey);
        base = e.coin();
    } else {
        priceIcon->setVisible(true);
        priceIcon->setBright(true);
        price->setTextColor(kYellow);
    }
    setNodeValue(price, formatPrintf("%s %d", {sign, static_cast<long long>(shopkit::discountedPrice(base, e.discount()))}));
    iconBox->addChild(icon);

    if (auto* limitTag = find<e2d::ui::Text>(numbered("text_tag_limit", i))) {
        // -1 means sold out, 0 leaves the tag empty, and a positive number goes into the text.
        const int limit = shopkit::shopLimit(e);
        if (limit == -1)
            setNodeValue(limitTag, getStrData("shop_item_sell_out"));
        else if (limit < 1)
            setNodeValue(limitTag, "");
        else
            setNodeValue(limitTag, formatPrintf(getStrData("shop_item_surplus"), {limit}));
    }
}

void VxUIShop::buyReleased(int position)
{
    const proto::PROTO_SHOPITEM* entry = shopkit::shopEntryAt(position);
    if (!entry)
        return;
    if (shopkit::shopLimit(*entry) == -1) {
        message(getStrData("shop_item_sell_out"));
        return;
    }
    postNotification(notes::uiLeadCallback);
    // The prompt has to be shown before the update is posted, since its refreshUI ignores updates
    // while it is hidden.
    postNotification(notes::uiShow, "shop_prompt");
    postNotification(notes::uiShopPromptUpdate, std::to_string(position));
    VxGameServices::get().playSound("ui_button", false, 0.1f);
}

// As with the check boxes, "diamond_text" takes gold and "gold_text" takes coin. With no saved
// update the old texts stay.
void VxUIShop::setMoneyData()
{
    const auto* money = clientPacketMgr::getInstance()->find<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!money)
        return;
    setValue("diamond_text", money->gold());
    setValue("gold_text", money->coin());
    setValue("gift_text", money->gift());
}
