/*
 * Draws the player's bag grid and hotbar row and turns touches on them into requests to the
 * server. A refresh picks the list, gathers the filled slots of the current tab and redraws the
 * grid and then the row from them. One selection, a list name and an index, is shared by both: a
 * first touch sets it, and a second one clears it, moves it or puts a bag item on a hotbar cell.
 * Buy-back mode puts the sold items under the same grid, and sale mode changes what a touch does.
 */
#include "VxUIBag.h"

#include "VxInventoryKit.h"
#include "VxInventoryNotes.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "app/core/VxRandom.h"
#include "app/core/VxSafeFormat.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "world/Client.h"

#include "Inventory.h"
#include "IItemDefManager.h"
#include "ItemDefinition.h"
#include "LocalPlayer.h"
#include "base/Actions.h"
#include "packet_toclient.pb.h"
#include "ui/ListView.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIBag::kName, vxScreenFactory<VxUIBag>);

const char* const kGrid = "BagItemList";
const char* const kGridTemplate = "ItemTemplate";
const char* const kHotbar = "Panel_bag_itemlist";
const char* const kHotbarTemplate = "Panel_5menu";
const char* const kBagCopy = "bag_hightlight_copy";
const char* const kShortCopy = "short_hightlightt_copy";
const char* const kBagFlash = "bag_hightlight_eff";
const char* const kShortFlash = "short_hightlightt_eff";
const char* const kMain = "main";
const char* const kShortItem = "shortitem";
const char* const kRecycle = "recycle";

// Hotbar and grid cells share one numbering: hotbar cell i is i and grid cell k is k + 6, so the
// first grid cell is "nodeitem6".
std::string cellName(int cell) { return "nodeitem" + std::to_string(cell); }

Client* client() { return Client::s_instance; }

} // namespace

// ----- set-up and showing -----

void VxUIBag::onInit()
{
    // The location is set once here; later steps change just the list name and the index.
    m_selection.location.setCurrentPlayer();
    observeText(notes::receiveUpdateBag, [this](const std::string& text, bool isNull) {
        refreshbagself(invkit::bagCellOf(text, isNull));
    });
    observe(notes::toClientInventory, [this] { refreshbag(); });
    observe(notes::toClientShortItem, [this] { refreshShortItem(); });
    observe(notes::toClientBagOpen, [this] { openUnlockConfirm(); });
    observe(notes::toClientFamilyInfo, [this] { refreshfamilyInfo(); });
    observe(notes::toClientFamilyMemberUpdate, [this] { refreshfamilyInfo(); });
    observe(notes::toClientRecycleList, [this] { refreshRecycleBag(); });
    observe(notes::toClientRecycleRecover, [this] { refreshRecycleBagRecover(); });
    for (const char* button : {"details", "itemsplit", "sale"}) {
        // The handler runs long after this loop, so it captures its own copy of the name.
        const std::string event = button;
        onEvent(event, [this, event] { itemButton(event); });
    }
    onEvent("save", [this] { saveToFamily(); });
    onEvent("bag_buyback", [this] { enterBuyback(); });
    onEvent("buyback_bag", [this] { leaveBuyback(); });
    onEvent("btn_buyback_buy", [this] { buyBack(); });
}

void VxUIBag::onShow()
{
    // In buy-back mode the panels stay as enterBuyback set them; leaveBuyback clears the flag and
    // then comes through here itself.
    if (!m_buybackMode) {
        setShown("node_bag_down", true);
        setShown("node_buyback_down", false);
        setShown(kHotbar, true);
        setShown("text_hotbar", true);
        setValue("ui_title_text", getStrData("ui_title_buybag"));
    }
    postNotification(notes::uiBlueprintViewModelName, "bag");
    postNotification(notes::uiHide, kMain);
    showTableList();
    refreshfamilyInfo();
}

void VxUIBag::onHide()
{
    // The flag is cleared before saleStation is called, because saleStation returns at once in
    // buy-back mode. It also makes the next showing start with the bag.
    m_buybackMode = false;
    postNotification(notes::uiBlueprintViewModelName, "");
    saleStation(false, true);
    postNotification(notes::uiShow, kMain);
}

void VxUIBag::refreshfamilyInfo()
{
    LocalPlayer* player = client() ? client()->getLocalPlayer() : nullptr;
    if (player)
        setShown("node_member", player->isJoinFamily());
}

// ----- the lists -----

InventoryList* VxUIBag::getbaglist() const
{
    if (!client())
        return nullptr;
    InventoryLocation location;
    location.setCurrentPlayer();
    Inventory* inventory = client()->getInventory(location);
    if (!inventory)
        return nullptr;
    // A slot number has a meaning only together with the mode: slot 3 is the bag's fourth slot or
    // the fourth sold item. This is why the selection is emptied whenever the view is switched.
    return m_buybackMode ? inventory->getRecycleList(kRecycle) : inventory->getList(kMain);
}

ItemStack VxUIBag::getItem(int slot) const { return invkit::stackAt(getbaglist(), slot); }

ItemStack VxUIBag::getbagitembyName(const std::string& name, int slot) const
{
    InventoryList* list = getbaglist();
    if (!list || slot < 0 || static_cast<u32>(slot) >= list->getSize())
        return ItemStack();
    const ItemDefinition* def = invkit::definitionOf(name);
    // For an item that stacks as a tool the count covers the whole list: stacks of 20 and 5 give
    // 25. Other items give just the stack in the slot.
    if (def && def->cantoolstack)
        return invkit::totalOf(list, name);
    return list->getItem(static_cast<u32>(slot));
}

int VxUIBag::hotbarEntry(int cell) const
{
    // A cell beyond the saved entries gives -1, which the callers treat like an unassigned one.
    return cell >= 0 && static_cast<size_t>(cell) < m_hotbarSlots.size() ? m_hotbarSlots[static_cast<size_t>(cell)]
                                                                          : -1;
}

void VxUIBag::sortItemlist()
{
    m_listedSlots.clear();
    m_slotsByCategory.clear();
    if (!m_bagList)
        return;
    IItemDefManager* defs = client() ? client()->getItemDefManager() : nullptr;
    for (u32 i = 0; i < m_bagList->getSize(); ++i) {
        const ItemStack& stack = m_bagList->getItem(i);
        if (stack.count == 0 || !defs)
            continue;
        // Tab 0 puts each filled slot under key 0 and so lists them together. On tab 2, with slot
        // 0 in category 1 and slots 3 and 5 in category 2, the listed slots become 3 and 5, and
        // grid cell 0 shows slot 3.
        const int key = m_currentTab != 0 ? defs->get(stack.name).category : 0;
        m_slotsByCategory[key].push_back(static_cast<int>(i));
    }
    if (!m_slotsByCategory.empty()) {
        auto found = m_slotsByCategory.find(m_currentTab);
        if (found != m_slotsByCategory.end())
            m_listedSlots = found->second;
    }
}

void VxUIBag::refreshbag()
{
    if (!VxUIMgr::getInstance()->isShow(kName))
        return;
    InventoryList* list = getbaglist();
    if (!list)
        return;
    // The drawing callbacks read this pointer, so it is renewed before the sorting and the redraw.
    m_bagList = list;
    sortItemlist();
    refreshBagUI();
    refreshShortItem();
}

void VxUIBag::refreshBagUI()
{
    e2d::Node* grid = getNodeByName(kGrid);
    if (!grid)
        return;
    grid->removeAllChildren();
    // The slots come first and the locked cells follow: with 32 slots and 8 locked, cells 0 to 31
    // are slots and 32 to 39 get a lock cover. A negative number of locked cells counts as 0.
    const int cells = m_bagList ? static_cast<int>(m_bagList->getSize()) + std::max(0, m_bagList->getUnlockNum()) : 0;
    const int rows = (cells + kColumns - 1) / kColumns;
    if (rows == 0)
        return;
    // The templates once per redraw: a lookup by name walks the whole layout, cells included.
    m_wearTemplate = getNodeByName("loadingbar_wear");
    m_bindTemplate = getNodeByName("image_itembind");
    m_lockTemplate = getNodeByName("panel_lockitem");
    fillList(
        kGrid, kGridTemplate, kColumns, rows, 23.f, [this](int k) { touchBagCell(k); },
        [this](int k, e2d::ui::Widget* cell) { drawBagCell(k, cell); },
        [this](int k, bool isDouble) {
            if (!isDouble)
                longPressBagCell(k);
        });
}

void VxUIBag::drawBagCell(int k, e2d::ui::Widget* cell)
{
    const int size = m_bagList ? static_cast<int>(m_bagList->getSize()) : 0;
    const int locked = m_bagList ? std::max(0, m_bagList->getUnlockNum()) : 0;
    // The rows are rounded up, so the last one may hold cells beyond the slots and the locked
    // ones.
    if (k >= size + locked) {
        invkit::dropCell(cell);
        return;
    }
    cell->setVisible(true);
    auto* count = dynamic_cast<e2d::ui::Text*>(cell->getChildByName("Text_itemnum"));
    // The number is blanked before the early returns below, so that locked and empty cells show
    // none.
    if (count)
        count->setString("");
    if (k >= size) {
        // Named apart from the templates, so that no lookup of a template finds this cell.
        cell->setName("lockitem" + std::to_string(k));
        if (e2d::Node* lockTemplate = m_lockTemplate) {
            e2d::NodePtr cover = lockTemplate->clone();
            cover->setName("panel_lockitem_copy");
            cover->setVisible(true);
            const e2d::Size cellSize = cell->getContentSize();
            const float width = cover->getContentSize().width;
            cover->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
            cover->setPosition(cellSize.width / 2, cellSize.height / 2);
            // The cover is fitted to the cell's width: a cover 50 wide in a cell 100 wide is
            // scaled by 2. A width of 0 would divide by zero and is left unscaled.
            if (width > 0.f)
                cover->setScale(cellSize.width / width);
            cell->addChild(cover, 3);
        }
        return;
    }
    // An empty cell gets its name too, since the highlight finds its target by this name.
    cell->setName(cellName(k + 6));
    if (static_cast<size_t>(k) >= m_listedSlots.size())
        return;
    const ItemStack stack = m_bagList->getItem(static_cast<u32>(m_listedSlots[static_cast<size_t>(k)]));
    // The layers build on the icon's z-order: the count one above it, the wear bar and the bind
    // mark two above. Without an icon they start from 0.
    const int z = invkit::drawIcon(cell, stack.name, 0.7f);
    if (count) {
        count->setString(std::to_string(stack.count));
        count->setLocalZOrder(z + 1);
    }
    invkit::addWearBar(cell, m_wearTemplate, stack.wear, z + 2);
    if (invkit::showsBindMark(stack.name))
        invkit::addBindMark(cell, m_bindTemplate, z + 2);
}

void VxUIBag::refreshShortItem()
{
    if (!VxUIMgr::getInstance()->isShow(kName))
        return;
    // The entries are dropped before the checks, so without a saved message or a list each hotbar
    // cell reads as unassigned.
    m_hotbarSlots.clear();
    const auto* saved = invkit::saved<proto::PROTO_TOCLIENT_SHORTITEM>();
    if (!getbaglist() || !saved)
        return;
    for (const auto& entry : saved->shortlist2())
        m_hotbarSlots.push_back(entry.idx());
    if (e2d::Node* row = getNodeByName(kHotbar))
        row->removeAllChildren();
    m_wearTemplate = getNodeByName("loadingbar_wear");
    m_bindTemplate = getNodeByName("image_itembind");
    fillList(
        kHotbar, kHotbarTemplate, kHotbarCells, 1, 5.f, [this](int i) { touchHotbarCell(i); },
        [this](int i, e2d::ui::Widget* cell) { drawHotbarCell(i, cell); },
        [this](int i, bool isDouble) {
            if (!isDouble)
                longPressHotbarCell(i);
        });
    // The highlight copy was a child of the row and went with its old cells, so a hotbar selection
    // is marked again.
    if (m_selection.listName == kShortItem && m_selection.selected())
        updateHighlight(m_selection.index, false);
    saveLeadUIPos(false);
    // The new cells stand still. Passing false for the second argument starts the wobble again
    // although sale mode has not changed; with the mode off the call does nothing.
    saleStation(m_saleMode, false);
}

void VxUIBag::drawHotbarCell(int i, e2d::ui::Widget* cell)
{
    cell->setName(cellName(i));
    cell->setVisible(true);
    auto* count = dynamic_cast<e2d::ui::Text*>(cell->getChildByName("Text_toolitemnum"));
    if (count)
        count->setString("");
    const int slot = hotbarEntry(i);
    if (slot < 0)
        return;
    // The slot gives the item's name, and the name gives the count to show, which for tools that
    // stack is the total in the bag and not that of the one slot.
    const ItemStack total = getbagitembyName(getItem(slot).name, slot);
    if (total.count == 0)
        return;
    const int z = invkit::drawIcon(cell, total.name, 0.8f);
    if (count) {
        count->setString(std::to_string(total.count));
        count->setLocalZOrder(z + 1);
    }
    // The cover lies above the icon and the count, so the wear bar and the bind mark go one step
    // higher here than in a bag cell.
    if (e2d::Node* cover = cell->getChildByName("panel_menutemp"))
        cover->setLocalZOrder(z + 2);
    invkit::addWearBar(cell, m_wearTemplate, total.wear, z + 3);
    if (invkit::showsBindMark(total.name))
        invkit::addBindMark(cell, m_bindTemplate, z + 3);
}

// ----- tabs -----

void VxUIBag::showTableList()
{
    invkit::fillCategoryTabs(*this, "text_bag_type", "btn_bag_type", [this](int id) { setTableState(id); });
    setTableState(m_currentTab);
    if (auto* list = dynamic_cast<e2d::ui::ScrollView*>(getNodeByName("table_listview")))
        list->jumpToTop();
}

void VxUIBag::setTableState(int tab)
{
    m_currentTab = tab;
    invkit::markCategoryTab(*this, "btn_bag_type", tab);
    // The listed slots depend on the tab, so the grid is sorted and drawn again; while the bag is
    // not shown this does nothing.
    refreshbag();
}

void VxUIBag::refreshbagself(int cell)
{
    // The tab change redraws the grid and has to come first, as a highlight set before it would be
    // removed with the old cells. Numbers from -1 to 5 belong to the hotbar, and -1 ends in no
    // selection.
    setTableState(0);
    if (cell >= -1 && cell <= 5)
        m_selection.listName = kShortItem;
    m_selection.index = cell;
    updateHighlight(cell, false);
    if (auto* grid = dynamic_cast<e2d::ui::ScrollView*>(getNodeByName(kGrid)))
        grid->jumpToTop();
}

// ----- touches -----

void VxUIBag::selectBagSlot(int slot, int cell)
{
    // The slot is what requests use, the cell is what gets marked: with slots 3 and 5 listed, a
    // touch on grid cell 1 selects slot 5 and marks "nodeitem7". In buy-back mode updateHighlight,
    // through showselecedName, changes the list name to the sold items.
    m_selection.listName = kMain;
    m_selection.index = slot;
    updateHighlight(cell, false);
}

void VxUIBag::touchBagCell(int k)
{
    InventoryList* list = getbaglist();
    if (!list || !client())
        return;
    const int count = static_cast<int>(m_listedSlots.size());
    const int listed = k < count ? m_listedSlots[static_cast<size_t>(k)] : -1;
    // Sale mode is tested before anything else, so a touch on an empty or locked cell ends it and
    // does not ask for an unlock.
    if (m_saleMode) {
        updateHighlight(-1, false);
        m_selection.index = -1;
        if (listed >= 0 && !getItem(listed).empty()) {
            client()->setSelectedBagSlot(listed);
            postNotification(notes::uiShow, "bag_sale");
            postNotification(notes::uiBagDetailedSaleUpdate);
        } else {
            saleStation(false, true);
        }
        return;
    }
    // A cell past the list's size is a locked one. The request goes out with false here;
    // openUnlockConfirm sends it with true after the player has agreed.
    if (k >= static_cast<int>(list->getSize())) {
        client()->sendBagOpen(k, false);
        return;
    }
    if (!m_selection.selected()) {
        if (listed >= 0)
            selectBagSlot(listed, k + 6);
        return;
    }
    // With a bag item selected, touching it again or touching an empty cell clears the selection,
    // and another item takes it over.
    if (m_selection.listName == kMain || m_selection.listName == kRecycle) {
        if (listed >= 0 && listed == m_selection.index)
            updateHighlight(-1, false);
        else if (listed >= 0)
            selectBagSlot(listed, k + 6);
        else
            updateHighlight(-1, false);
        return;
    }
    if (m_selection.listName == kShortItem) {
        // For a selected hotbar cell, an empty bag cell sends an empty name and slot -1; the
        // selection stays where it is.
        if (listed < 0) {
            client()->sendShortItemInfo(m_selection.index, "", -1, false);
            return;
        }
        const ItemStack stack = getItem(listed);
        const bool sent = client()->sendShortItemInfo(m_selection.index, stack.name.c_str(), listed, false);
        // When the call returns false the slot is remembered, and targetSlot falls back on it
        // while the hotbar cell leads to no item.
        m_fallbackSlot = sent ? -1 : listed;
        // The flash leaves the steady mark on the hotbar cell, so the selection stays there and
        // another bag item can follow.
        updateHighlight(k + 6, true);
        if (VxAppGame::s_instance)
            VxAppGame::s_instance->showNameByItemName(stack, -1);
    }
}

void VxUIBag::touchHotbarCell(int i)
{
    if (!client())
        return;
    const int entry = hotbarEntry(i);
    if (m_saleMode) {
        updateHighlight(-1, false);
        m_selection.index = -1;
        if (entry >= 0 && getbagitembyName(getItem(entry).name, entry).count > 0) {
            client()->setSelectedBagSlot(entry);
            postNotification(notes::uiShow, "bag_sale");
            postNotification(notes::uiBagDetailedSaleUpdate);
        } else {
            saleStation(false, true);
        }
        return;
    }
    if (!m_selection.selected()) {
        m_selection.listName = kShortItem;
        m_selection.index = i;
        updateHighlight(i, false);
        return;
    }
    // The reverse order of touches: a bag item was selected first and goes to this hotbar cell.
    // The selection then moves to the cell, so the next bag touch would assign to it.
    if (m_selection.listName == kMain) {
        const ItemStack stack = getItem(m_selection.index);
        const bool sent = client()->sendShortItemInfo(i, stack.name.c_str(), m_selection.index, false);
        m_fallbackSlot = sent ? -1 : m_selection.index;
        m_selection.listName = kShortItem;
        m_selection.index = i;
        updateHighlight(i, false);
        return;
    }
    if (m_selection.listName == kShortItem) {
        if (m_selection.index == i) {
            updateHighlight(-1, false);
        } else {
            m_selection.index = i;
            updateHighlight(i, false);
        }
    }
}

void VxUIBag::longPressBagCell(int k)
{
    // A long press on an empty bag cell changes nothing, whereas on the hotbar it ends sale mode.
    if (k < static_cast<int>(m_listedSlots.size()))
        saleStation(true, true);
}

void VxUIBag::longPressHotbarCell(int i)
{
    const int entry = hotbarEntry(i);
    saleStation(entry >= 0 && getbagitembyName(getItem(entry).name, entry).count > 0, true);
}

// ----- highlight and name -----

void VxUIBag::updateHighlight(int cell, bool flash)
{
    // The index is cleared before the name is refreshed, so that showselecedName finds no
    // selection, blanks the text and hides the tips.
    if (cell == -1)
        m_selection.index = -1;
    showselecedName();
    e2d::Node* bagTemplate = getNodeByName("bag_highlight");
    e2d::Node* shortTemplate = getNodeByName("short_highlight");
    e2d::Node* grid = getNodeByName(kGrid);
    e2d::Node* row = getNodeByName(kHotbar);
    if (!bagTemplate || !shortTemplate || !grid || !row)
        return;
    bagTemplate->setVisible(false);
    shortTemplate->setVisible(false);
    // A steady mark replaces the earlier one in both lists, since the selection may have moved
    // from one to the other. A flash is an addition and removes nothing.
    if (!flash) {
        if (e2d::Node* old = grid->getChildByName(kBagCopy))
            old->removeFromParent(true);
        if (e2d::Node* old = row->getChildByName(kShortCopy))
            old->removeFromParent(true);
    }
    if (cell == -1)
        return;
    e2d::Node* target = getNodeByName(cellName(cell));
    if (!target)
        return;
    // The number alone tells the lists apart: those below the hotbar's cell count belong to the
    // row, the rest to the grid.
    const bool hotbar = cell < kHotbarCells;
    e2d::NodePtr copy = (hotbar ? shortTemplate : bagTemplate)->clone();
    copy->setAnchorPoint(target->getAnchorPoint());
    copy->setPosition(target->getPosition());
    copy->setVisible(true);
    (hotbar ? row : grid)->addChild(copy, target->getLocalZOrder() + 1);
    if (!flash) {
        copy->setName(hotbar ? kShortCopy : kBagCopy);
        return;
    }
    copy->setName(hotbar ? kShortFlash : kBagFlash);
    const float t = hotbar ? 0.1f : 0.2f;
    e2d::Node* raw = copy.get();
    // Green is added and taken away twice, which ends on the starting colour. On the grid that is
    // 4 x 0.2 s plus the 0.1 s delay, so the copy is gone after 0.9 s; on the hotbar after 0.5 s.
    copy->runAction(e2d::Sequence::create(
        e2d::TintBy::create(t, 0, 255, 0), e2d::TintBy::create(t, 0, -255, 0), e2d::TintBy::create(t, 0, 255, 0),
        e2d::TintBy::create(t, 0, -255, 0), e2d::CallFunc::create([raw] {
            raw->stopAllActions();
            raw->runAction(e2d::Sequence::create(e2d::DelayTime::create(0.1f),
                                                 e2d::CallFunc::create([raw] { raw->removeFromParent(true); })));
        })));
}

void VxUIBag::showselecedName()
{
    if (!m_selection.selected()) {
        setValue("text_itemname", "");
        postNotification(notes::uiHide, "tips");
        return;
    }
    // selectBagSlot writes the bag's name in both modes; here it is put right before the name is
    // compared and posted with the tips.
    if (m_buybackMode)
        m_selection.listName = kRecycle;
    ItemStack stack;
    if (m_selection.listName == kMain || m_selection.listName == kRecycle) {
        stack = getItem(m_selection.index);
        if (stack.empty()) {
            setValue("text_itemname", "");
            return;
        }
    } else {
        // An unassigned hotbar cell gives slot -1 and so an empty stack. Unlike an empty bag slot
        // it does not return early, and the tips are still posted.
        stack = getItem(hotbarEntry(m_selection.index));
    }
    const std::string text = invkit::displayName(stack.name);
    postNotification(notes::uiShowTips, m_selection);
    setValue("text_itemname", text);
}

// ----- sale mode -----

void VxUIBag::saleStation(bool on, bool onlyOnChange)
{
    if (m_buybackMode)
        return;
    // With onlyOnChange a call that repeats the current state does nothing. Without it, on is
    // applied again to newly drawn cells, while off with the mode already off is still ignored.
    if ((!onlyOnChange || on != m_saleMode) && (on || m_saleMode)) {
        m_saleMode = on;
        // One cell per list is enough, because playSaleAction works on the named cell's parent and
        // so reaches its siblings.
        playSaleAction(cellName(0), on);
        playSaleAction(cellName(6), on);
    }
}

void VxUIBag::playSaleAction(const std::string& name, bool on)
{
    e2d::Node* cell = getNodeByName(name);
    e2d::Node* parent = cell ? cell->getParent() : nullptr;
    if (!parent)
        return;
    for (const e2d::NodePtr& child : parent->getChildren()) {
        // The old wobble is stopped and the angle reset first, also when turning on, so that a
        // repeated call neither adds a second action nor starts from a tilted cell.
        child->stopAllActions();
        child->setRotation(0.f);
        if (!on || !child->getChildByName(invkit::kIconSprite))
            continue;
        // Wobble about the cell's middle without moving it on screen.
        const e2d::Vec2 anchor = child->getAnchorPoint();
        const e2d::Size size = child->getContentSize();
        child->setAnchorPoint(e2d::Vec2(0.5f, 0.5f));
        // With anchor (0, 0) and a size of 80 x 80 the position moves by (40, 40). Once the anchor
        // is the middle, a further call moves it by 0.
        child->setPosition(child->getPosition() +
                           e2d::Vec2((0.5f - anchor.x) * size.width, (0.5f - anchor.y) * size.height));
        // The random part keeps the cells from swinging in step.
        const float t = 0.07f + 0.01f * static_cast<float>(VxRandom::getInstance().range(0, 2));
        auto right = e2d::RotateBy::create(t, 4.f);
        auto left = e2d::RotateBy::create(t, -4.f);
        // The turns are +4, -4, -4 and +4 degrees, which add up to 0, so repeating them does not
        // let the cell drift.
        child->runAction(e2d::RepeatForever::create(
            e2d::Sequence::create(right, std::static_pointer_cast<e2d::ActionInterval>(right->reverse()), left,
                                  std::static_pointer_cast<e2d::ActionInterval>(left->reverse()))));
    }
}

// ----- item buttons and unlocking -----

int VxUIBag::targetSlot() const
{
    // The answer is a slot of the bag, or -1 for nothing to act on. A selection among the sold
    // items matches neither list name and gives -1, so the item buttons do nothing there.
    if (m_selection.listName == kMain)
        return m_selection.index;
    if (m_selection.listName == kShortItem) {
        // A hotbar cell leads to its slot only while that slot holds something; an emptied one
        // falls through to the remembered slot.
        const int entry = hotbarEntry(m_selection.index);
        if (entry >= 0 && !getItem(entry).empty())
            return entry;
        if (m_fallbackSlot != -1 && !getItem(m_fallbackSlot).empty())
            return m_fallbackSlot;
    }
    return -1;
}

void VxUIBag::itemButton(const std::string& event)
{
    // Pressing one of these buttons without a selection serves as a way out of sale mode.
    if (!m_selection.selected()) {
        saleStation(false, true);
        return;
    }
    const int slot = targetSlot();
    if (slot < 0 || !client())
        return;
    if (event == "details" && (m_selection.listName != kMain || !getItem(slot).empty())) {
        if (m_selection.listName == kMain && getItem(slot).empty())
            return;
        // The slot is set before the screen is shown and told to update, so it is already in place
        // when they run.
        client()->setSelectedBagSlot(slot);
        postNotification(notes::uiShow, "bag_detailed_tem");
        postNotification(notes::uiBagDetailedUpdate);
    } else if (event == "itemsplit") {
        client()->setSelectedBagSlot(slot);
        postNotification(notes::uiShow, "bag_itemsplit");
    } else if (event == "sale") {
        client()->setSelectedBagSlot(slot);
        postNotification(notes::uiShow, "bag_sale");
        postNotification(notes::uiBagDetailedSaleUpdate);
    }
}

void VxUIBag::openUnlockConfirm()
{
    const auto* saved = invkit::saved<proto::PROTO_TOCLIENT_BAG_OPEN>();
    if (!saved)
        return;
    // The question is answered later, so the callback takes a copy of the number and not the saved
    // message, which a newer one may have replaced by then.
    const int cell = saved->itemidx();
    confirm(saved->msg(), [cell](bool ok) {
        if (ok && Client::s_instance)
            Client::s_instance->sendBagOpen(cell, true);
    });
}

// ----- the buy-back view -----

void VxUIBag::enterBuyback()
{
    postNotification(notes::uiHide, "tips");
    // Both panels are looked up before anything is switched, so a layout without one of them keeps
    // its current view.
    if (!getNodeByName("node_bag_down") || !getNodeByName("node_buyback_down"))
        return;
    setShown("node_bag_down", false);
    setShown("node_buyback_down", true);
    // The hotbar points into the bag, not into the sold items: it is not shown here.
    setShown(kHotbar, false);
    setShown("text_hotbar", false);
    setValue("ui_title_text", getStrData("ui_title_buyback"));
    // The mode is on before the list is requested, because refreshRecycleBag ignores the answer
    // while it is off.
    m_buybackMode = true;
    if (client())
        client()->sendRecycleList();
    m_selection.listName.clear();
    m_selection.index = -1;
}

void VxUIBag::leaveBuyback()
{
    postNotification(notes::uiHide, "tips");
    if (!getNodeByName("node_bag_down") || !getNodeByName("node_buyback_down"))
        return;
    setShown("node_bag_down", true);
    setShown("node_buyback_down", false);
    setShown(kHotbar, true);
    setShown("text_hotbar", true);
    setValue("ui_title_text", getStrData("ui_title_buybag"));
    // The flag has to be off before onShow, which then redraws the grid from the bag's own list.
    m_buybackMode = false;
    m_selection.listName.clear();
    m_selection.index = -1;
    onShow();
}

void VxUIBag::refreshRecycleBag()
{
    if (!VxUIMgr::getInstance()->isShow(kName) || !m_buybackMode)
        return;
    InventoryList* list = getbaglist();
    if (!list)
        return;
    m_bagList = list;
    // Sold items open on tab 0, so they are listed whatever their category.
    setTableState(0);
    showTableList();
}

void VxUIBag::buyBack()
{
    if (!m_selection.selected() || m_selection.listName != kRecycle || getItem(m_selection.index).empty() ||
        !client())
        return;
    // The flag runs opposite to the one of the unlock request: true goes with this first request,
    // false with the one sent after the player has agreed.
    client()->sendRecycleRecover(m_selection.index, true);
}

void VxUIBag::refreshRecycleBagRecover()
{
    const auto* saved = invkit::saved<proto::PROTO_TOCLIENT_RECYCLE_RECOVER>();
    if (!saved)
        return;
    // A refusal shows the server's text as a plain message and ends here; otherwise the same field
    // is the question to confirm.
    if (!saved->canrecver()) {
        postNotification(notes::uiShowMessage, saved->msg());
        return;
    }
    const int pos = saved->pos();
    confirm(saved->msg(), [pos](bool ok) {
        if (ok && Client::s_instance)
            Client::s_instance->sendRecycleRecover(pos, false);
    });
}

// ----- family storage -----

std::string VxUIBag::familyQuestion(int count, const std::string& name, int exp)
{
    // The third value is the total: 3 items worth 5 each put 3, the name and 15 into the text.
    return formatPrintf(getStrData("family_ifsaveitem"), {count, name, count * exp}, 127);
}

void VxUIBag::saveToFamily()
{
    if (!m_selection.selected()) {
        saleStation(false, true);
        return;
    }
    // A selection among the sold items matches neither branch and leaves -1, so nothing is saved
    // from there.
    int slot = -1;
    if (m_selection.listName == kMain)
        slot = m_selection.index;
    else if (m_selection.listName == kShortItem)
        slot = targetSlot();
    if (slot < 0 || !client())
        return;
    // Set before the family checks, so the screen opened below finds the slot in place.
    client()->setSelectedBagSlot(slot);
    const auto* family = invkit::saved<proto::PROTO_TOCLIENT_FAMILY_INFO>();
    if (!family)
        return;
    // A right of exactly 10 opens a screen of its own and skips the checks and the question below.
    if (family->myright() == 10) {
        postNotification(notes::uiShow, "family_saveitem");
        return;
    }
    const ItemStack stack = getItem(slot);
    if (stack.empty())
        return;
    const ItemDefinition* def = invkit::definitionOf(stack.name);
    // An item without a definition counts as worth 0 and ends in the message, like one with no
    // family value.
    const int exp = def ? def->familyexp : 0;
    if (exp < 1) {
        postNotification(notes::uiTextMessage, getStrData("family_nottasknode"));
        return;
    }
    const std::string name = VxAppGame::s_instance ? VxAppGame::s_instance->getNameByByItemName(stack.name.c_str(), slot)
                                                   : invkit::displayName(stack.name);
    confirm(familyQuestion(stack.count, name, exp), [](bool ok) {
        if (ok && Client::s_instance)
            Client::s_instance->sendSaveFamilyInventory(0, 0, 0, 0);
    });
}
