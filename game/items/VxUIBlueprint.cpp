/*
 * Shows the market's listings by category or the player's own, narrows and sorts them, and sends
 * the buy, withdraw and sale requests. A tap on a tab or on the player's own items only records
 * m_category and asks the server; the list announced in answer runs updateBlueprintInfo, which
 * sets the mode and calls getDatafilt. Search, currency boxes and sort headers call getDatafilt
 * directly on the saved list. Its result stays in m_pass, through which the row handlers resolve
 * their row number when tapped.
 */
#include "items/VxUIBlueprint.h"

#include "items/MarketKit.h"
#include "items/VxItemsNotes.h"
#include "ui/VxShopOffer.h"
#include "ui/VxUINotes.h"

#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"
#include "ui/Widget.h"

using marketkit::saved;

namespace {

const VxUIBaseRegisterInstance s_register(VxUIBlueprint::kName, vxScreenFactory<VxUIBlueprint>);

const char* const kBoxes[] = {"check_coin", "check_gold", "check_gift"};

// The children of a listing row, each renamed with the row index appended.
const char* const kRowChildren[] = {"text_list_name",   "text_list_size",  "text_list_price", "text_list_num",
                                    "text_list_sell_del", "text_list_buy", "btn_list_item_bg", "btn_list_buy",
                                    "item_icon",        "btn_list_sell_del", "text_list_time"};

const proto::PROTO_TOCLIENT_AUCTION_LIST* marketList() { return saved<proto::PROTO_TOCLIENT_AUCTION_LIST>(); }

void setShownIn(e2d::Node* row, const std::string& name, bool visible)
{
    if (e2d::Node* node = row ? VxUIBase::_getNodeByName(name, row) : nullptr)
        node->setVisible(visible);
}

// Calls `action` when a touch on the widget ends, after telling the newbie guide.
void onRelease(e2d::Node* node, std::function<void(e2d::ui::Widget*)> action)
{
    auto* widget = dynamic_cast<e2d::ui::Widget*>(node);
    if (!widget)
        return;
    widget->setTouchEnabled(true);
    // The listener holds its own copy of `action`, so the callback outlives this call.
    widget->addTouchEventListener([action](e2d::ui::Widget* sender, e2d::ui::Widget::TouchEventType type) {
        if (type != e2d::ui::Widget::TouchEventType::ENDED)
            return;
        marketkit::leadCallback();
        action(sender);
    });
}

} // namespace

void VxUIBlueprint::onInit()
{
    AddEditBox("textfield_search_name", 3, 6);
    for (const char* box : kBoxes) {
        const std::string name = box;
        onEvent(name, [this, name] { pickCurrency(name); });
    }
    onEvent("blueprint_name", [this] { sortBy(1); });
    onEvent("blueprint_price", [this] { sortBy(2); });
    onEvent("blueprint_lasttime", [this] { sortBy(3); });
    onEvent("blueprint_my_item", [this] {
        // The value -1 stands for the player's own listings. The rows stay as they are until the
        // new list arrives and updateBlueprintInfo reads this mark.
        m_category = -1;
        if (Client* client = marketkit::client())
            client->sendRequestAuctionList();
    });
    onEvent("blueprint_sale", [this] { startSale(); });
    observe(notes::toClientAuctionList, [this] { updateBlueprintInfo(); });
    observe(notes::toClientPlayerUpdate, [this] { setMoneyData(); });
    // buy hands the same kBuyConfirm name to the message box, so the player's consent comes back
    // here.
    observeList(kBuyConfirm, [this](const std::vector<std::string>& list) { blueprintBuy(list); });
}

void VxUIBlueprint::onShow()
{
    postNotification(notes::uiHide, "main");
    // Only the tabs are built on showing; the listings follow with the next announced list, which
    // then opens under category 0.
    m_category = 0;
    setValue("check_coin", 0);
    setValue("check_gold", 0);
    setMoneyData();
    postNotification(notes::uiBlueprintViewModelName, kName);
    if (auto* tabs = find<e2d::ui::ScrollView>("item_listview")) {
        tabs->removeAllChildren(true);
        tabs->jumpToTop();
    }
    showTable();
}

void VxUIBlueprint::onHide()
{
    setValue("textfield_search_name", "");
    postNotification(notes::uiBlueprintViewModelName, "");
    // The load goes first, so that it adds no rows to the list emptied below. The pass is dropped
    // last, and with it the pointers displayFillList would read.
    cancelLoad();
    if (e2d::Node* rows = getNodeByName("item_listview_right"))
        rows->removeAllChildren(true);
    m_pass = market::Pass();
    postNotification(notes::uiShow, "main");
}

void VxUIBlueprint::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    // getDatafilt reads the search text from the field by name, so `editBox` is not needed.
    getDatafilt();
}

void VxUIBlueprint::cancelLoad()
{
    if (m_pUINode && m_pUINode->isScheduled(kLoadKey))
        m_pUINode->unschedule(kLoadKey);
}

void VxUIBlueprint::showTable()
{
    Client* client = marketkit::client();
    if (!UIisVisible() || !client)
        return;
    // A copy: a tab's request may refill the world client's table.
    const std::map<int, std::string> categories = client->getCategoryNames();
    // The map yields the ids in ascending order, and a row's number is its place in that order.
    // With categories 0, 2 and 5, row 1 stands for category 2 and its button becomes
    // "btn_blueprint_type2".
    std::vector<int> ids;
    for (const auto& entry : categories)
        ids.push_back(entry.first);
    fillList(
        "item_listview", "item_list", 1, static_cast<int>(ids.size()), 0, nullptr,
        [this, ids](int index, e2d::ui::Widget* row) {
            if (index < 0 || index >= static_cast<int>(ids.size()))
                return;
            const std::string id = std::to_string(ids[static_cast<size_t>(index)]);
            // The suffix is the category id, not the row number, because setTableState and
            // initState look the buttons up by category.
            row->setName("item_list" + id);
            if (e2d::Node* text = _getNodeByName("text_blueprint_type", row))
                text->setName("text_blueprint_type" + id);
            e2d::Node* button = _getNodeByName("btn_blueprint_type", row);
            if (!button)
                return;
            button->setName("btn_blueprint_type" + id);
            const int category = ids[static_cast<size_t>(index)];
            // The tab is not marked here; that happens in setTableState once the requested list
            // has come.
            onRelease(button, [this, category](e2d::ui::Widget*) {
                m_category = category;
                if (Client* c = marketkit::client())
                    c->sendRequestAuctionList();
                marketkit::clickSound();
            });
        },
        nullptr);
    // Needs the suffixed names given above, so it runs after the rows are filled.
    for (const auto& [id, name] : categories)
        setValue("text_blueprint_type" + std::to_string(id), name);
}

void VxUIBlueprint::updateBlueprintInfo()
{
    if (!UIisVisible())
        return;
    // The mode has to be settled before getDatafilt, which copies m_ownListings and m_category
    // into its selection.
    if (m_category == -1)
        selectMyState();
    else
        setTableState(m_category);
    getDatafilt();
}

void VxUIBlueprint::initState()
{
    // Each announced list passes through here while the screen is visible, so a currency filter
    // the player had set is cleared with it. The search text and the sort order remain.
    for (const char* box : kBoxes)
        setValue(box, 0);
    auto bright = [this](const std::string& name, bool on) {
        if (auto* widget = getWidgetByName(name)) {
            widget->setBright(on);
            widget->setTouchEnabled(on);
        }
    };
    if (const auto* list = marketList())
        for (const auto& category : list->categorylist())
            bright("btn_blueprint_type" + std::to_string(category.id()), true);
    bright("btn_my_sale", true);
    bright("btn_my_item", true);
}

void VxUIBlueprint::setTableState(int category)
{
    initState();
    m_ownListings = false;
    m_category = category;
    if (auto* tab = getWidgetByName("btn_blueprint_type" + std::to_string(category))) {
        // Dimmed and untouchable, so the open tab cannot be requested again by tapping it.
        tab->setBright(false);
        tab->setTouchEnabled(false);
    }
    setShown("btn_view_time", false);
    setShown("node_money", true);
}

void VxUIBlueprint::selectMyState()
{
    initState();
    // m_category is left alone here. It keeps the -1 of the player's tap, so later lists stay in
    // this mode until a tab is picked.
    m_ownListings = true;
    if (auto* mine = getWidgetByName("btn_my_item")) {
        mine->setBright(false);
        mine->setTouchEnabled(false);
    }
    setShown("btn_view_time", true);
    setShown("node_money", false);
}

void VxUIBlueprint::pickCurrency(const std::string& box)
{
    // At most one currency filter stays on. The tapped box is skipped, so it keeps the state the
    // tap gave it, and with no box on the selection asks for no currency.
    for (const char* other : kBoxes)
        if (box != other)
            setValue(other, 0);
    getDatafilt();
}

void VxUIBlueprint::sortBy(int column)
{
    m_sortMode = market::toggledSort(m_sortMode, column);
    getDatafilt();
}

void VxUIBlueprint::sortUiShow()
{
    static const char* const arrows[] = {"value_down_name", "value_up_name",  "value_down_price",
                                         "value_up_price",  "value_down_time", "value_up_time"};
    // Sort modes count from 1 in the order of `arrows`, so mode 3 lights "value_down_price". Mode
    // 0 would light none.
    for (int i = 0; i < 6; ++i)
        setShown(arrows[i], i + 1 == m_sortMode);
}

// The one place where the filters, the search text and the sort order meet. It reads them from the
// widgets on every call, runs the pass over the saved list and starts the right-hand list anew
// from the top.
void VxUIBlueprint::getDatafilt()
{
    market::Selection selection;
    selection.ownListings = m_ownListings;
    selection.category = m_category;
    selection.only.coin = getValueInt("check_coin") != 0;
    selection.only.gold = getValueInt("check_gold") != 0;
    selection.only.gift = getValueInt("check_gift") != 0;
    // Comes before the list is looked up, so the arrow follows a tapped header even when no list
    // is saved.
    sortUiShow();
    const proto::PROTO_TOCLIENT_AUCTION_LIST* list = marketList();
    if (!list)
        return;
    m_pass = market::runPass(*list, selection, getValueString("textfield_search_name"), m_sortMode,
                             marketkit::showNameOf);
    auto* rows = find<e2d::ui::ScrollView>("item_listview_right");
    if (!rows) {
        message(getStrData("client_packet_null"));
        hide();
        return;
    }
    // A running load belongs to the former rows; left alone, it would go on with the old count
    // against the new m_pass.
    cancelLoad();
    rows->removeAllChildren(true);
    rows->jumpToTop();
    // The first callback names a row and wires its buttons, the second writes its contents.
    // displayFillList finds the row by the name nameRow gave it, so it depends on that step.
    scheduleScrollListLoad(
        kLoadKey, "item_listview_right", "item_list_right", 1, static_cast<int>(m_pass.rows.size()), 0, kFirstRows,
        nullptr, [this](int index, e2d::ui::Widget* row) { nameRow(index, row); },
        [this](int index) { displayFillList(index); }, true);
    // Follows the pass, whose `present` flags decide which currency boxes are offered.
    showMoneyTypes();
}

void VxUIBlueprint::showMoneyTypes()
{
    setShown("check_coin", m_pass.present.coin);
    setShown("check_gold", m_pass.present.gold);
    setShown("check_gift", m_pass.present.gift);
}

void VxUIBlueprint::nameRow(int index, e2d::ui::Widget* row)
{
    if (!row)
        return;
    const std::string suffix = std::to_string(index);
    row->setName(std::string("item_list_right") + suffix);
    // After this, row 4 holds "btn_list_buy4" and so on; every lookup below and in displayFillList
    // uses the suffixed name.
    for (const char* child : kRowChildren)
        if (e2d::Node* node = _getNodeByName(child, row))
            node->setName(child + suffix);
    // Another player's listing offers the buy button, an own one the withdraw button and the time
    // left. The choice is made once per row, which is enough because a change of mode rebuilds the
    // list.
    const bool own = m_ownListings;
    setShownIn(row, "text_list_buy" + suffix, !own);
    setShownIn(row, "btn_list_buy" + suffix, !own);
    setShownIn(row, "text_list_sell_del" + suffix, own);
    setShownIn(row, "btn_list_sell_del" + suffix, own);
    setShownIn(row, "text_list_time" + suffix, own);
    onRelease(_getNodeByName("btn_list_item_bg" + suffix, row), [this, index](e2d::ui::Widget* sender) {
        // Stored before showTips, so the touch position is already set when the tooltip is
        // announced.
        if (sender)
            VxGameServices::get().setCurScreenTouch(sender->getTouchEndPosition());
        showTips(index);
    });
    // The handlers keep the row number only; buy and withdraw resolve it through m_pass at the
    // tap.
    onRelease(_getNodeByName("btn_list_buy" + suffix, row), [this, index](e2d::ui::Widget*) { buy(index); });
    onRelease(_getNodeByName("btn_list_sell_del" + suffix, row),
              [this, index](e2d::ui::Widget*) { withdraw(index); });
}

void VxUIBlueprint::displayFillList(int index)
{
    e2d::Node* rows = getNodeByName("item_listview_right");
    e2d::Node* row = rows ? _getNodeByName("item_list_right" + std::to_string(index), rows) : nullptr;
    // Rows may be filled after getDatafilt has returned, so the row, the bag and the index are
    // checked again for each one.
    if (!row || !marketkit::bag() || index < 0 || index >= static_cast<int>(m_pass.rows.size()))
        return;
    const proto::PROTO_AUCTION_ITEM& listing = *m_pass.rows[static_cast<size_t>(index)];
    const std::string suffix = std::to_string(index);
    auto set = [&](const std::string& name, const std::string& text) {
        if (e2d::Node* node = _getNodeByName(name + suffix, row))
            setNodeValue(node, text);
    };
    set("text_list_name", marketkit::shownName(listing.item().title(), listing.item().name()));
    set("text_list_price", market::priceText(listing));
    set("text_list_num", std::to_string(listing.item().count()));
    if (!marketList())
        return;
    // The time left is written only for an own listing whose icon could be placed.
    const bool placed = marketkit::putIcon(_getNodeByName("item_icon" + suffix, row), listing.item().name(), 0.7f);
    if (m_ownListings && placed)
        set("text_list_time", market::timeLeftText(listing.lasttime()));
}

// Goes from row to auction id to list position. If order[2] is 57 and positions maps 57 to 4, row
// 2 is selllist(4), provided that entry still has id 57. The result is null for a row outside the
// pass, an id without a position or a position past the end, and callers must expect that.
const proto::PROTO_AUCTION_ITEM* VxUIBlueprint::listingOfRow(int row) const
{
    const proto::PROTO_TOCLIENT_AUCTION_LIST* list = marketList();
    if (!list || row < 0 || row >= static_cast<int>(m_pass.order.size()))
        return nullptr;
    const auto found = m_pass.positions.find(m_pass.order[static_cast<size_t>(row)]);
    if (found == m_pass.positions.end() || found->second >= list->selllist_size())
        return nullptr;
    const proto::PROTO_AUCTION_ITEM& listing = list->selllist(found->second);
    // The position belongs to the list the rows were made from; a newer list is not read by it.
    return listing.auctionid() == found->first ? &listing : nullptr;
}

void VxUIBlueprint::showTips(int row)
{
    const proto::PROTO_AUCTION_ITEM* listing = listingOfRow(row);
    Client* client = marketkit::client();
    if (!listing || !client)
        return;
    client->m_curAuctionId = listing->auctionid();
    const proto::PROTO_ITEMSTACK& item = listing->item();
    ItemStack stack;
    stack.name = item.name();
    // Clamped before the narrowing, as the bare cast would wrap: 70000 would become 4464, whereas
    // now it becomes 65535. A negative count becomes 0.
    stack.count = static_cast<u16>(std::max(0, std::min(item.count(), 65535)));
    stack.wear = static_cast<u16>(std::max(0, std::min(item.wear(), 65535)));
    stack.metadata = item.metadata();
    stack.title = item.title();
    stack.author = item.author();
    // Without the lower bound, -1 would turn into 4294967295.
    stack.effecttime = static_cast<u32>(std::max(0, item.effecttime()));
    stack.addlv = static_cast<u32>(std::max(0, item.addlv()));
    // Both client fields are set before the post, so an observer of the tooltip note already finds
    // them filled.
    client->m_detailsItem = stack;
    postNotification(notes::uiShowTipsItem, stack);
}

// Sends nothing by itself. It weighs the listing against the player's saved money, then ends
// quietly, offers the shop, or asks for consent with a text that names the price; the request goes
// out from blueprintBuy.
void VxUIBlueprint::buy(int row)
{
    const proto::PROTO_TOCLIENT_PLAYER_UPDATE* money = saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    const proto::PROTO_AUCTION_ITEM* found = listingOfRow(row);
    if (!money || !found)
        return;
    // A copy, so the id and the item named in the prompt do not depend on the saved list for the
    // rest of the method.
    const proto::PROTO_AUCTION_ITEM listing = *found;
    const market::BuyCheck check = market::checkBuy(listing, money->gold(), money->coin(), money->gift());
    const std::string name = marketkit::shownName(listing.item().title(), listing.item().name());
    const long long n = listing.item().count();
    std::string text;
    switch (check.kind) {
    case market::BuyCheck::Nothing:
        return;
    case market::BuyCheck::Short:
        shopoffer::offerShop(*this, check.lackKey);
        return;
    case market::BuyCheck::Confirm:
        // The values must stand in the order of the placeholders in the string resource: total,
        // currency word, count, item name. The mixed payment below gives the gift part and the
        // gold part instead of the first two.
        text = formatPrintf(getStrData("blueprint_buy"),
                            {static_cast<long long>(check.total), getStrData(check.word), n, name});
        break;
    case market::BuyCheck::GiftAndGold:
        text = formatPrintf(getStrData("blueprint_buy_gold_gift"),
                            {static_cast<long long>(check.giftPart), static_cast<long long>(check.goldPart), n, name});
        break;
    }
    // The auction id travels as text in third place, and blueprintBuy reads it back from there.
    // The purchase therefore concerns the listing the player was asked about, even if the rows
    // have changed meanwhile.
    postNotification(notes::uiShowMessageProcess,
                     std::vector<std::string>{text, kBuyConfirm, std::to_string(listing.auctionid())});
}

void VxUIBlueprint::blueprintBuy(const std::vector<std::string>& list)
{
    // The id is the third entry, so a shorter answer is ignored.
    if (list.size() < 3)
        return;
    if (Client* client = marketkit::client())
        client->sendRequestAuctionBuy(std::atoi(list[2].c_str()));
}

void VxUIBlueprint::withdraw(int row)
{
    if (row < 0 || row >= static_cast<int>(m_pass.order.size()))
        return;
    // The request needs only the auction id, so it is taken from m_pass.order without going
    // through the saved list. No question is asked first.
    if (Client* client = marketkit::client())
        client->sendRequestAuctionDEL(m_pass.order[static_cast<size_t>(row)]);
}

void VxUIBlueprint::startSale()
{
    std::vector<std::string> names;
    // Collects the definition name of every non-empty stack that may be auctioned. A name appears
    // once per stack, so two stacks of one item list it twice.
    if (InventoryList* main = marketkit::bag())
        for (u32 i = 0; i < main->getSize(); ++i) {
            const ItemStack& stack = main->getItem(i);
            const ItemDefinition* def = marketkit::definitionOf(stack.name);
            if (stack.count != 0 && def && def->can_auction != 0)
                names.push_back(def->name);
        }
    Client* client = marketkit::client();
    // A sale starts by asking the server for prices, and needs a saved market list and the client
    // besides a sellable item; lacking one of them, the player gets the message.
    if (marketList() && !names.empty() && client)
        client->sendItemPrice(names);
    else
        message(getStrData("no_have_item_sell"));
}

void VxUIBlueprint::setMoneyData()
{
    const proto::PROTO_TOCLIENT_PLAYER_UPDATE* money = saved<proto::PROTO_TOCLIENT_PLAYER_UPDATE>();
    if (!UIisVisible() || !money)
        return;
    // The field names do not match the values: "diamond_text" takes the gold and "gold_text" the
    // coins.
    setValue("diamond_text", money->gold());
    setValue("gold_text", money->coin());
}
