/*
 * Shows the bag's sellable stacks in a grid, takes a count, a unit price and one currency for the
 * chosen stack, and sends the sale once it is confirmed. Selection uses two numbers: a grid cell
 * is an index into m_slots, and the value found there is the bag slot kept in m_selected.
 * refreshbag rebuilds the slots and the grid; showItemInfo then fills the form from m_selected and
 * sets m_maxCount, the bound for later count checks. confirmSale only asks; sell runs on the
 * confirm's answer and reads the form again.
 */
#include "items/VxUIBlueprintSell.h"

#include "items/MarketKit.h"
#include "items/VxItemsNotes.h"
#include "ui/VxUINotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "packet_toclient.pb.h"
#include "render/Texture.h"
#include "ui/LoadingBar.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

#include <cstdlib>

using marketkit::saved;

namespace {

const VxUIBaseRegisterInstance s_register(VxUIBlueprintSell::kName, vxScreenFactory<VxUIBlueprintSell>);

const char* const kGrid = "mainitemlist";
const char* const kHighlightCopy = "item_highlight_copy";

// The sale request's currency kinds by the price field they fill.
int kindOfField(const std::string& field)
{
    // These numbers run crosswise to the boxes' can_auction bits: "check_gold" has bit 2 but fills
    // "coin" and is sent as 1, while "check_coin" has bit 1 but fills "gold" and is sent as 2.
    // Sending Box::bit instead would swap the two currencies.
    if (field == "coin")
        return 1;
    if (field == "gold")
        return 2;
    return 4;
}

// The typed number of a field: its leading integer, 0 for none.
long long typedNumber(const std::string& text) { return std::atoll(text.c_str()); }

} // namespace

const std::vector<VxUIBlueprintSell::Box>& VxUIBlueprintSell::boxes()
{
    // The order counts, since chosenBox returns the first set box. The table is a function static,
    // so the Box pointers that chosenBox hands out stay valid.
    static const std::vector<Box> table = {
        {"check_gold", 2, "coin", "coin", "blueprint_sell_award_coin"},
        {"check_coin", 1, "gold", "gold", "blueprint_sell_award_gold"},
        {"check_gift", 4, "gift", "gift", "blueprint_sell_award_gift"},
    };
    return table;
}

const char* VxUIBlueprintSell::defaultBox(int canAuction)
{
    if (canAuction == 4)
        return "check_gift";
    if (canAuction == 2 || canAuction == 6)
        return "check_gold";
    // Every set that includes bit 1 ends here: 1, 3, 5 and 7 all select "check_coin".
    return "check_coin";
}

int VxUIBlueprintSell::clampCount(const std::string& typed, int max)
{
    // The range is checked in long long before the cast: 5000000000 typed with a max of 99 gives
    // 99, not a truncated int. "12abc" gives 12.
    const long long n = typedNumber(typed);
    if (n < 1)
        return 1;
    return n > max ? max : static_cast<int>(n);
}

std::string VxUIBlueprintSell::confirmText(const Box& box, int64_t price, int64_t count, int preRate)
{
    const long long total = price * count;
    // A rate of 0 gives the plain text without a fee. Price 30, count 3 and rate 25 give a total
    // of 90, a shown rate of 2.5 and a fee of 30 * 25 * 3 / 1000 = 2; dividing before multiplying
    // by the count would make that fee 0.
    if (preRate > 0) {
        // The fee in tenths of a percent, truncated toward zero.
        const long long fee = price * preRate * count / 1000;
        return formatPrintf(getStrData("blueprint_sell_useup"), {preRate / 10.0}) +
               formatPrintf(getStrData(box.awardKey), {total, fee});
    }
    return formatPrintf(getStrData("blueprint_sell_award"), {total, getStrData(box.word)});
}

void VxUIBlueprintSell::onInit()
{
    AddEditBox("title_count_input", 4, 2);
    AddEditBox("title_price_input", 4, 2);
    for (const Box& box : boxes()) {
        const std::string name = box.name;
        // Makes the boxes a radio group: the pressed one becomes 1 and the others 0, so pressing a
        // set box again leaves it set.
        onEvent(name, [this, name] {
            for (const Box& other : boxes())
                setValue(other.name, name == other.name ? 1 : 0);
        });
    }
    onEvent("title_btn_sell", [this] { confirmSale(); });
    observe(notes::toClientInventory, [this] { refreshbag(); });
    observe(notes::uiBlueprintSellSell, [this] { sell(); });
}

void VxUIBlueprintSell::onShow()
{
    refreshbag();
    // On the first show m_selected is still -1 and refreshbag stops before choosing a stack, so
    // the first sellable one is chosen here.
    if (!m_slots.empty()) {
        m_selected = m_slots.front();
        updateHighlight(0);
        showItemInfo(0);
    }
    if (auto* grid = find<e2d::ui::ScrollView>(kGrid))
        grid->jumpToTop();
}

void VxUIBlueprintSell::onHide()
{
    clearInfo();
    // clearInfo leaves the price alone, so a typed price survives a change of stack and is dropped
    // only when the screen hides.
    setValue("title_price_input", "");
}

void VxUIBlueprintSell::handleEditBoxEndEvent(e2d::ui::EditBox* editBox)
{
    VxUIBase::handleEditBoxEndEvent(editBox);
    // Runs whichever field was left, the price included. With a stack of 20, "35" becomes 20 and
    // an empty count becomes 1.
    setValue("title_count_input", clampCount(getValueString("title_count_input"), m_maxCount));
}

void VxUIBlueprintSell::sortItemlist()
{
    // Holds bag indexes in bag order: sellable stacks in slots 0, 3 and 7 give {0, 3, 7}, so cell
    // 1 stands for slot 3. Cleared before the bag check, so a missing bag leaves no old slots
    // behind.
    m_slots.clear();
    InventoryList* main = marketkit::bag();
    if (!main)
        return;
    for (u32 i = 0; i < main->getSize(); ++i) {
        const ItemStack& stack = main->getItem(i);
        const ItemDefinition* def = marketkit::definitionOf(stack.name);
        if (stack.count != 0 && def && def->can_auction != 0)
            m_slots.push_back(static_cast<int>(i));
    }
}

void VxUIBlueprintSell::refreshbag()
{
    if (!VxUIMgr::getInstance()->isShow(kName) || !marketkit::bag())
        return;
    sortItemlist();
    refreshBagUI();
    // -1 means no stack was ever chosen; the first choice is left to onShow, and the toast for an
    // empty list is skipped too.
    if (m_selected == -1)
        return;
    if (!m_slots.empty()) {
        // After a bag change the old slot may hold something else, so the selection returns to the
        // first sellable stack.
        m_selected = m_slots.front();
        updateHighlight(0);
        showItemInfo(0);
    } else {
        toast(getStrData("no_have_item_sell"));
    }
}

void VxUIBlueprintSell::refreshBagUI()
{
    e2d::Node* grid = getNodeByName(kGrid);
    if (!grid)
        return;
    // This removes the highlight copy along with the old cells, so updateHighlight has to run
    // after the grid is rebuilt.
    grid->removeAllChildren(true);
    // Rows are rounded up: 13 stacks in 6 columns give (13 + 5) / 6 = 3 rows, 12 give 2 and none
    // give 0.
    const int n = static_cast<int>(m_slots.size());
    fillList(
        kGrid, "ItemTemplate", kColumns, (n + kColumns - 1) / kColumns, 25, [this](int i) { touchCell(i); },
        [this](int i, e2d::ui::Widget* cell) { drawCell(i, cell); }, nullptr);
}

void VxUIBlueprintSell::drawCell(int index, e2d::ui::Widget* cell)
{
    InventoryList* main = marketkit::bag();
    if (!cell || !main)
        return;
    // Whole rows can hold more cells than the bag has slots: 32 sellable stacks make 6 rows of 6,
    // and cells 32 to 35 are dropped here.
    if (index >= static_cast<int>(main->getSize())) {
        cell->setScale(0);
        cell->setVisible(false);
        cell->removeFromParent(true);
        return;
    }
    // updateHighlight finds a cell by this name. Cells past the last stack are named too, but get
    // no icon, count or wear bar.
    cell->setName("nodeitem" + std::to_string(index));
    if (index >= static_cast<int>(m_slots.size()))
        return;
    const ItemStack& stack = main->getItem(static_cast<u32>(m_slots[static_cast<size_t>(index)]));
    const std::string icon =
        VxAppGame::s_instance ? VxAppGame::s_instance->getIconByItemName(stack.name.c_str()) : std::string();
    int z = 0;
    if (e2d::SpritePtr sprite = icon.empty() ? nullptr : VxUIBase::creatSpriteIfFound(icon)) {
        if (sprite->getTexture())
            sprite->getTexture()->setAliasTexParameters();
        const e2d::Size size = cell->getContentSize();
        // Fits the icon to 70% of the cell's width: a cell of 100 and a sprite of 140 give a scale
        // of 0.5. The check avoids a division by zero.
        if (sprite->getContentSize().width > 0.f)
            sprite->setScale(0.7f * size.width / sprite->getContentSize().width);
        sprite->setPosition(size.width / 2, size.height / 2);
        cell->addChild(sprite);
        z = sprite->getLocalZOrder();
    }
    if (auto* count = dynamic_cast<e2d::ui::Text*>(_getNodeByName("Text_itemnum", cell))) {
        count->setString(std::to_string(stack.count));
        count->setLocalZOrder(z + 1);
    }
    e2d::Node* wearTemplate = getNodeByName("loadingbar_wear");
    // Wear 0 shows no bar. Otherwise the bar shows what is left, in whole percent rounded down:
    // wear 16384 gives 49151 * 100 / 65535 = 74.
    if (stack.wear != 0 && wearTemplate) {
        e2d::NodePtr bar = wearTemplate->clone();
        bar->setName("loadingbar_wear_copy");
        bar->setVisible(true);
        const e2d::Size size = cell->getContentSize();
        bar->setPosition(size.width * 0.5f, size.height * 0.25f);
        if (auto* loading = dynamic_cast<e2d::ui::LoadingBar*>(bar.get()))
            loading->setPercent(static_cast<float>((65535u - stack.wear) * 100u / 65535u));
        cell->addChild(bar, z + 1);
    }
}

void VxUIBlueprintSell::touchCell(int cell)
{
    // Touching the selected stack again does nothing; showItemInfo would reset the count and the
    // currency the player has set.
    if (!marketkit::bag() || cell < 0 || cell >= static_cast<int>(m_slots.size()) ||
        m_slots[static_cast<size_t>(cell)] == m_selected)
        return;
    m_selected = m_slots[static_cast<size_t>(cell)];
    updateHighlight(cell);
    showItemInfo(cell);
}

void VxUIBlueprintSell::clearInfo()
{
    setValue("title_count_input", "1");
    setValue("title_name", "");
    if (e2d::Node* icon = getNodeByName("title_icon"))
        icon->removeAllChildren();
    setValue("check_gold", 0);
}

void VxUIBlueprintSell::showItemInfo(int cell)
{
    // The form follows m_selected, not the cell argument, so callers set m_selected first.
    // Clearing before the lookups leaves the name and icon blank when one of them fails.
    clearInfo();
    InventoryList* main = marketkit::bag();
    if (!main || m_selected < 0 || static_cast<u32>(m_selected) >= main->getSize())
        return;
    const ItemStack& stack = main->getItem(static_cast<u32>(m_selected));
    const ItemDefinition* def = marketkit::definitionOf(stack.name);
    if (!def)
        return;
    setValue("title_name", stack.title.empty() ? def->showname : stack.title);
    setValue("title_count_input", stack.count);
    m_maxCount = stack.count;
    if (!marketkit::putIcon(getNodeByName("title_icon"), stack.name, 0.7f))
        return;
    const char* selected = defaultBox(def->can_auction);
    // Shows a box per allowed currency and sets the default one: can_auction 6 shows "check_gold"
    // and "check_gift", hides "check_coin" and sets "check_gold".
    for (const Box& box : boxes()) {
        setShown(box.name, (def->can_auction & box.bit) != 0);
        setValue(box.name, std::string(box.name) == selected ? 1 : 0);
    }
    if (const auto* prices = saved<proto::PROTO_TOCLIENT_ITEM_PRICE>()) {
        for (const auto& price : prices->itempricelist())
            if (price.item() == def->name) {
                setPlaceHolder("title_price_input", formatPrintf(getStrData("blueprint_sell_price"),
                                                                 {price.minprice(), price.maxprice()}));
                break;
            }
    } else {
        setPlaceHolder("title_price_input", getStrData("input_sell_price"));
    }
}

void VxUIBlueprintSell::updateHighlight(int cell)
{
    e2d::Node* grid = getNodeByName(kGrid);
    e2d::Node* templ = getNodeByName("item_highlight");
    if (!grid || !templ)
        return;
    templ->setVisible(false);
    // The old copy goes before a new one is added, so at most one cell is highlighted.
    if (e2d::Node* old = _getNodeByName(kHighlightCopy, grid))
        old->removeFromParent(true);
    e2d::Node* target = _getNodeByName("nodeitem" + std::to_string(cell), grid);
    if (!target)
        return;
    e2d::NodePtr copy = templ->clone();
    copy->setName(kHighlightCopy);
    copy->setVisible(true);
    copy->setPosition(target->getPosition());
    // Added to the cell's own parent because the copied position is in that parent's coordinates;
    // one z step higher draws it over the cell.
    target->getParent()->addChild(copy, target->getLocalZOrder() + 1);
}

const VxUIBlueprintSell::Box* VxUIBlueprintSell::chosenBox() const
{
    for (const Box& box : boxes())
        if (getValueInt(box.name) != 0)
            return &box;
    return nullptr;
}

void VxUIBlueprintSell::confirmSale()
{
    const Box* box = chosenBox();
    if (!box) {
        message(getStrData("select_sell_type"));
        return;
    }
    const auto* list = saved<proto::PROTO_TOCLIENT_AUCTION_LIST>();
    // The fee rate comes with the market list, so without a list, or with a negative rate, no
    // confirm appears.
    if (!list || list->pre_rate() < 0)
        return;
    const long long price = typedNumber(getValueString("title_price_input"));
    // The upper bound is there because sell casts the price to int for the request.
    if (price < 1 || price > INT32_MAX) {
        message(getStrData("input_sell_price"));
        return;
    }
    const int count = clampCount(getValueString("title_count_input"), m_maxCount);
    const std::string text = confirmText(*box, price, count, list->pre_rate());
    // The confirm box posts the answer's name on OK.
    postNotification(notes::uiShowMessageProcess, std::vector<std::string>{text, notes::uiBlueprintSellSell.name});
}

void VxUIBlueprintSell::sell()
{
    // Nothing is carried over from the confirm: currency, price, count and slot are read again,
    // and the checks repeated, because the bag or the form may have changed before the answer.
    const Box* box = chosenBox();
    InventoryList* main = marketkit::bag();
    Client* client = marketkit::client();
    if (!box || !main || !client || m_selected < 0 || static_cast<u32>(m_selected) >= main->getSize())
        return;
    const ItemDefinition* def = marketkit::definitionOf(main->getItem(static_cast<u32>(m_selected)).name);
    const long long price = typedNumber(getValueString("title_price_input"));
    if (!def || price < 1 || price > INT32_MAX)
        return;
    // The category of the item's definition: the server files the listing under it.
    client->sendRequestAuctionSell(m_selected, static_cast<int>(price), def->category, kindOfField(box->field),
                                   clampCount(getValueString("title_count_input"), m_maxCount));
}
