/*
 * Shows a chest's slots and the player's bag slots side by side and turns two touches into one
 * move request. Both grids share one numbering: chest cells start at 0 and bag cells at
 * m_chestCells, and a cell's sprite, count and overlay are found by names built from that number.
 * onInit names the parts once; later redraws go through RefreshBagMsg, which clears the cells,
 * fills the chest side and lets sortItemlist fill the bag side. m_listedSlots links a bag cell to
 * its inventory slot, so bag touches depend on the last redraw.
 */
#include "VxUIBox.h"

#include "VxInventoryKit.h"

#include "app/VxAppGame.h"
#include "app/core/VxGameServices.h"
#include "app/core/VxGetStrRes.h"
#include "net/VxNetNotes.h"
#include "ui/VxUIMgr.h"
#include "ui/VxUIServerForm.h"
#include "world/Client.h"

#include "IItemDefManager.h"
#include "Inventory.h"
#include "ItemDefinition.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"

namespace {

const VxUIBaseRegisterInstance s_register(VxUIBox::kName, vxScreenFactory<VxUIBox>);

const char* const kChestGrid = "panel_boxitemlist";
const char* const kBagGrid = "BagItemList";
const char* const kWifiList = "more_chests:wifi";

// The three names take the shared cell number: with 20 chest cells, bagitem0Node to bagitem19Node
// belong to the chest and bagitem20Node is the bag's first cell.
std::string spriteNode(int n) { return "bagitem" + std::to_string(n) + "Node"; }
std::string countText(int n) { return "boxtext" + std::to_string(n); }
std::string overlay(int n) { return "bagitem" + std::to_string(n) + "black"; }

Client* client() { return Client::s_instance; }

} // namespace

void VxUIBox::onInit()
{
    // The node's position; a post without one redraws at the old position (a typed observer
    // would never see it).
    addObserver(notes::uiRespawnBox.name, [this](void* data) { RefreshBoxMsg(static_cast<const v3s16*>(data)); },
                this);
    // This message can arrive while the window is hidden; RefreshBagMsg tests for that itself and
    // returns before it touches a node.
    observe(notes::toClientInventory, [this] { RefreshBagMsg(); });
    onEvent("colse", [this] { hide(); });
    // Set before the grids are filled, because the bag grid's naming callback adds it to the cell
    // index. It has to match the 10 by 2 cells of the chest grid.
    m_chestCells = 20;
    m_selection.clear();
    // The 10 by 5 cells take the numbers 20 to 69. Their count has to stay equal to kBagCells,
    // where sortItemlist stops.
    fillList(kBagGrid, "ItemTemplate", 10, 5, 23.f, [this](int j) { touchBagCell(j); },
             [this](int j, e2d::ui::Widget* cell) { nameCell(cell, j + m_chestCells); }, nullptr);
    fillList(kChestGrid, "ItemTemplate_box", 10, 2, 23.f, [this](int k) { touchChestCell(k); },
             [this](int k, e2d::ui::Widget* cell) { nameCell(cell, k); }, nullptr);
}

// Renames the parts of a cloned cell so that redraws can reach them by number. The parts are
// looked up by the template's names, so this works once per cell.
void VxUIBox::nameCell(e2d::ui::Widget* cell, int number)
{
    if (e2d::Node* sprite = _getNodeByName("panel_sprite", cell))
        sprite->setName(spriteNode(number));
    if (e2d::Node* count = _getNodeByName("Text_itemnum", cell))
        count->setName(countText(number));
    if (e2d::Node* black = _getNodeByName("panel_black", cell)) {
        black->setName(overlay(number));
        black->setVisible(false);
    }
}

void VxUIBox::onShow()
{
    VxGameServices::get().playSound("chestopen", false, 0.5f);
    showTableList();
}

void VxUIBox::onHide() { VxGameServices::get().playSound("chestclosed", false, 0.5f); }

void VxUIBox::RefreshBoxMsg(const v3s16* position)
{
    if (position) {
        m_chestPos = *position;
        // The node's form is read for its title alone; the grids take their contents from the
        // inventory.
        std::vector<VxFieldSpec> fields;
        std::vector<VxListDrawSpec> lists;
        VxUIFormSpec::getInstance()->getFiles(fields, lists, m_chestPos);
        for (const VxFieldSpec& field : fields)
            if (field.kind == VxFieldSpec::KIND_TITLE)
                setValue("text_titletip", field.label);
    }
    RefreshBagMsg();
}

InventoryList* VxUIBox::getbaglist() const { return client() ? client()->getBaglist() : nullptr; }

Inventory* VxUIBox::chestInventory() const
{
    if (!client())
        return nullptr;
    InventoryLocation location;
    location.setNodeMeta(m_chestPos);
    return client()->getInventory(location);
}

// The node's inventory must exist for a wifi chest too, since its lacking "main" is what marks it
// as one. On success, location and list can go straight into an ItemSpec; on false, location may
// already be changed and is not to be used.
bool VxUIBox::chestSide(InventoryLocation& location, std::string& list, InventoryList** items) const
{
    Inventory* chest = chestInventory();
    if (!chest)
        return false;
    if (InventoryList* main = chest->getList("main")) {
        location.setNodeMeta(m_chestPos);
        list = "main";
        *items = main;
        return true;
    }
    location.setCurrentPlayer();
    Inventory* own = client()->getInventory(location);
    InventoryList* wifi = own ? own->getList(kWifiList) : nullptr;
    if (!wifi)
        return false;
    list = kWifiList;
    *items = wifi;
    return true;
}

// m_chestKind goes back to "box" on each call and becomes "wifi" after chestSide has picked the
// player's list; touchChestCell reads it to accept touches on a chest without "main".
void VxUIBox::RefreshBagMsg()
{
    m_chestKind = "box";
    if (!VxUIMgr::getInstance()->isShow(kName) || !getbaglist())
        return;
    Inventory* chest = chestInventory();
    if (!chest)
        return;
    InventoryLocation location;
    std::string listName;
    InventoryList* items = nullptr;
    if (!chestSide(location, listName, &items))
        return;
    if (listName == kWifiList)
        m_chestKind = "wifi";
    // A list longer than the grid is cut to it: of 27 slots, 0 to 19 are drawn.
    const int shown = std::min(static_cast<int>(items->getSize()), m_chestCells);
    ReSetBoxUI(shown, 0);
    for (int i = 0; i < shown; ++i)
        if (!items->getItem(static_cast<u32>(i)).empty())
            RefreshBoxUI(i, i, false);
    // Clearing comes before sortItemlist, which draws just the listed stacks, packed from the
    // first bag cell on.
    ReSetBoxUI(static_cast<int>(getbaglist()->getSize()), m_chestCells);
    sortItemlist();
}

void VxUIBox::ReSetBoxUI(int count, int first)
{
    for (int n = first; n < first + count; ++n) {
        e2d::Node* sprite = getNodeByName(spriteNode(n));
        // Numbers run without gaps, so a missing node means the grid has ended: a bag of 60 slots
        // stops here at number 70.
        if (!sprite)
            return;
        sprite->removeAllChildren();
        setValue(countText(n), "");
        setShown(overlay(n), false);
    }
}

// The cell number picks the side as well as the place. The slot is passed separately because a
// category leaves slots out: bag cell 21 may show slot 7.
void VxUIBox::RefreshBoxUI(int cell, int slot, bool withOverlay)
{
    InventoryList* list = nullptr;
    if (cell < m_chestCells) {
        InventoryLocation location;
        std::string name;
        if (!chestSide(location, name, &list))
            return;
    } else {
        list = getbaglist();
    }
    e2d::Node* holder = getNodeByName(spriteNode(cell));
    if (!list || !holder)
        return;
    const ItemStack stack = invkit::stackAt(list, slot);
    const int z = invkit::drawIcon(holder, stack.name, 0.7f);
    if (e2d::Node* count = getNodeByName(countText(cell))) {
        setNodeValue(count, std::to_string(stack.count));
        count->setLocalZOrder(z + 1);
    }
    setShown(overlay(cell), withOverlay);
}

// Slots are visited in rising order and empty ones are skipped, so the stacks close up: under tab
// 0, stacks in slots 0, 3 and 7 land in cells 20, 21 and 22.
void VxUIBox::sortItemlist()
{
    // Emptied before the early returns, so a failed lookup leaves no slot of the last redraw
    // touchable.
    m_listedSlots.clear();
    m_slotsByCategory.clear();
    InventoryList* bag = getbaglist();
    IItemDefManager* defs = client() ? client()->getItemDefManager() : nullptr;
    if (!bag || !defs)
        return;
    for (u32 i = 0; i < bag->getSize(); ++i) {
        const ItemStack& stack = bag->getItem(i);
        if (stack.count == 0)
            continue;
        // Under tab 0 the key is 0 for each stack, so that tab lists them all and needs no item
        // definition.
        m_slotsByCategory[m_currentTab != 0 ? defs->get(stack.name).category : 0].push_back(static_cast<int>(i));
    }
    auto found = m_slotsByCategory.find(m_currentTab);
    if (found == m_slotsByCategory.end())
        return;
    // Only the grid's 50 cells are drawn; slots listed past them cannot be touched either.
    for (int slot : found->second) {
        if (static_cast<int>(m_listedSlots.size()) == kBagCells)
            break;
        // Taken before push_back, so that cell m_chestCells + j and m_listedSlots[j] stand for the
        // same slot.
        const int j = static_cast<int>(m_listedSlots.size());
        m_listedSlots.push_back(slot);
        RefreshBoxUI(m_chestCells + j, slot, true);
    }
}

void VxUIBox::showTableList()
{
    invkit::fillCategoryTabs(*this, "text_box_type", "btn_box_type", [this](int id) { setTableState(id); });
    setTableState(m_currentTab);
}

void VxUIBox::setTableState(int tab)
{
    // Stored before the redraw, because sortItemlist reads the tab from here.
    m_currentTab = tab;
    invkit::markCategoryTab(*this, "btn_box_type", tab);
    RefreshBagMsg();
}

// Moves the one highlight. Copies are removed from both grids first, as the last selection may
// have been on the other side; -1 stops after the removal.
void VxUIBox::updatehightlight(int cell)
{
    e2d::Node* templ = getNodeByName("panel_highlight");
    e2d::Node* bagGrid = getNodeByName(kBagGrid);
    e2d::Node* chestGrid = getNodeByName(kChestGrid);
    if (!templ || !bagGrid || !chestGrid)
        return;
    templ->setVisible(false);
    for (e2d::Node* grid : {bagGrid, chestGrid})
        for (const char* name : {"bag_hightlight_copy", "short_hightlightt_copy"})
            if (e2d::Node* old = grid->getChildByName(name))
                old->removeFromParent(true);
    if (cell == -1)
        return;
    e2d::Node* holder = getNodeByName(spriteNode(cell));
    e2d::Node* target = holder ? holder->getParent() : nullptr;
    if (!target)
        return;
    const bool chest = cell < m_chestCells;
    e2d::NodePtr copy = templ->clone();
    copy->setName(chest ? "short_hightlightt_copy" : "bag_hightlight_copy");
    copy->setAnchorPoint(target->getAnchorPoint());
    copy->setPosition(target->getPosition());
    copy->setVisible(true);
    (chest ? chestGrid : bagGrid)->addChild(copy, target->getLocalZOrder() + 1);
    showItemName(cell);
}

// A chest cell's number is its slot, while a bag cell goes through m_listedSlots: cell 23 is j =
// 3. A bag cell past the list leaves the stack empty, and no name is shown.
void VxUIBox::showItemName(int cell)
{
    ItemStack stack;
    int slot = -1;
    if (cell < m_chestCells) {
        InventoryLocation location;
        std::string name;
        InventoryList* list = nullptr;
        if (chestSide(location, name, &list))
            stack = invkit::stackAt(list, cell);
    } else {
        const int j = cell - m_chestCells;
        if (j < static_cast<int>(m_listedSlots.size())) {
            slot = m_listedSlots[static_cast<size_t>(j)];
            stack = invkit::stackAt(getbaglist(), slot);
        }
    }
    if (stack.count != 0 && VxAppGame::s_instance)
        VxAppGame::s_instance->showNameByItemName(stack, slot);
}

void VxUIBox::touchChestCell(int k)
{
    Inventory* chest = chestInventory();
    if (!chest || !client())
        return;
    InventoryLocation location;
    std::string listName;
    InventoryList* list = nullptr;
    if (chest->getList("main")) {
        location.setNodeMeta(m_chestPos);
        listName = "main";
        list = chest->getList("main");
    } else if (m_chestKind == "wifi") {
        if (!chestSide(location, listName, &list))
            return;
    } else {
        return;
    }
    // The list name matters here: for a wifi chest both sides are the current player's, and the
    // name alone tells the chest from the bag.
    const bool sameSide = m_selection.selected() && m_selection.location == location && m_selection.listName == listName;
    if (!m_selection.selected() || sameSide) {
        if (!invkit::stackAt(list, k).empty()) {
            m_selection.location = location;
            m_selection.listName = listName;
            m_selection.index = k;
            updatehightlight(k);
        } else {
            m_selection.clear();
            updatehightlight(-1);
        }
        return;
    }
    // The other side is selected, so the move goes to slot k whether or not it holds a stack.
    ItemSpec to;
    to.location = location;
    to.listName = listName;
    to.index = k;
    exchangeItem(*client(), m_selection, to);
    m_selection.clear();
    updatehightlight(-1);
}

void VxUIBox::touchBagCell(int j)
{
    InventoryList* bag = getbaglist();
    if (!bag || !client())
        return;
    const int slot = j < static_cast<int>(m_listedSlots.size()) ? m_listedSlots[static_cast<size_t>(j)] : -1;
    // The slot is read again, because m_listedSlots dates from the last redraw and the stack may
    // have gone since.
    const bool holds = slot >= 0 && !invkit::stackAt(bag, slot).empty();
    const bool bagSelected = m_selection.selected() && m_selection.location.type == InventoryLocation::CURRENT_PLAYER &&
                             m_selection.listName == "main";
    if (!m_selection.selected() || bagSelected) {
        if (holds) {
            m_selection = ItemSpec::currentPlayer("main", slot);
            updatehightlight(j + m_chestCells);
        } else {
            m_selection.clear();
            updatehightlight(-1);
        }
        return;
    }
    // A chest slot is selected: onto the touched stack, or into the first empty bag slot.
    int target = holds ? slot : -1;
    // Skipped when the touched cell holds a stack. The whole bag is searched, whatever the tab:
    // with slots 0 to 4 taken, the target is 5.
    for (u32 i = 0; target < 0 && i < bag->getSize(); ++i)
        if (bag->getItem(i).count == 0)
            target = static_cast<int>(i);
    if (target < 0) {
        postNotification(notes::uiItemDefMessage, getStrData("baglist_is_full"));
        // The selection stays, so the player can still touch a bag stack to exchange with.
        return;
    }
    exchangeItem(*client(), m_selection, ItemSpec::currentPlayer("main", target));
    m_selection.clear();
    updatehightlight(-1);
}
