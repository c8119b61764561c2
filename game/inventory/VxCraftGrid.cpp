/*
 * Keeps a hand-filled crafting pattern and the bag list that feeds it, and draws both through the
 * window's named nodes. refreshBag maps list cells to bag slots in m_listedSlots, a tap or
 * selectSlot turns one of them into m_selectedSlot, and lay copies that stack's item name and slot
 * into a grid cell. buildGrid has to run before lay, since it gives the cells and images the
 * numbered names that lay looks up. The bag is fetched again on each use, so a selected slot may
 * have become empty in the meantime. Nothing here takes items out of the bag.
 */
#include "VxCraftGrid.h"

#include "VxInventoryKit.h"

#include "app/VxAppGame.h"
#include "ui/VxUIBase.h"
#include "world/Client.h"

#include "Inventory.h"
#include "packet_toclient.pb.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

VxCraftGrid::VxCraftGrid(VxUIBase& window) : VxCraftGrid(window, Names(), Filter()) {}

VxCraftGrid::VxCraftGrid(VxUIBase& window, Names names, Filter listed)
    : m_window(window), m_n(std::move(names)), m_listed(std::move(listed))
{
    // m_slots has no initial value of its own, so without this the cells would hold arbitrary
    // slots before the grid is built.
    emptyCells();
}

void VxCraftGrid::emptyCells()
{
    m_names.fill(std::string());
    m_slots.fill(-1);
}

// ---- The bag ----

InventoryList* VxCraftGrid::bag()
{
    if (!Client::s_instance)
        return nullptr;
    InventoryLocation location;
    location.setCurrentPlayer();
    Inventory* inventory = Client::s_instance->getInventory(location);
    return inventory ? inventory->getList("main") : nullptr;
}

int VxCraftGrid::slotOfHotbarCell(int cell)
{
    // The index is checked against the saved message because it may hold fewer entries than the
    // hotbar has cells.
    const auto* saved = invkit::saved<proto::PROTO_TOCLIENT_SHORTITEM>();
    if (!saved || cell < 0 || cell >= saved->shortlist2_size())
        return -1;
    return saved->shortlist2(cell).idx();
}

ItemStack VxCraftGrid::selectedStack() const { return invkit::stackAt(bag(), m_selectedSlot); }

// Converts a bag slot to its place in the list: with slots 0, 3 and 7 listed, slot 3 gives 1 and
// slot 5 gives -1.
int VxCraftGrid::indexOfSlot(int slot) const
{
    for (size_t i = 0; i < m_listedSlots.size(); ++i)
        if (m_listedSlots[i] == slot)
            return static_cast<int>(i);
    return -1;
}

void VxCraftGrid::refreshBag()
{
    InventoryList* list = bag();
    // Without a bag the old listing, cells and selection stay as they were.
    if (!list)
        return;
    m_listedSlots.clear();
    for (u32 i = 0; i < list->getSize(); ++i) {
        const ItemStack& stack = list->getItem(i);
        // An empty filter function lists every stack that has a count.
        if (stack.count != 0 && (!m_listed || m_listed(stack)))
            m_listedSlots.push_back(static_cast<int>(i));
    }
    e2d::Node* holder = m_window.getNodeByName(m_n.bagList);
    if (!holder)
        return;
    // This also removes the highlight copy, which is a child of the list.
    holder->removeAllChildren();
    // Set before the list is filled, because drawBagCell reads it for the wear bars.
    m_wearTemplate = m_window.getNodeByName(m_n.wearTemplate);
    const int size = static_cast<int>(list->getSize());
    // Rows are rounded up over the whole bag, not just the listed slots: 32 slots give 37 / 6 = 6
    // rows, or 36 cells, and drawBagCell drops the last four.
    m_window.fillList(
        m_n.bagList, m_n.bagTemplate, kBagColumns, (size + kBagColumns - 1) / kBagColumns, kBagSpacing,
        [this](int i) { clickBag(i); }, [this](int i, e2d::ui::Widget* cell) { drawBagCell(i, cell); }, nullptr);
    if (m_selectedSlot != -1)
        updateHighlight(-1);
}

// The index is a place in the list, not a bag slot; m_listedSlots translates it. Cells past the
// listed ones stay as blank cells up to the bag's size.
void VxCraftGrid::drawBagCell(int index, e2d::ui::Widget* cell)
{
    InventoryList* list = bag();
    if (!list || index >= static_cast<int>(list->getSize())) {
        invkit::dropCell(cell);
        return;
    }
    // highlightBagCell finds the cell again by this numbered name.
    cell->setName(numbered(m_n.bagCell, index));
    auto* count = dynamic_cast<e2d::ui::Text*>(cell->getChildByName(m_n.bagCount));
    if (count)
        count->setString("");
    if (index >= static_cast<int>(m_listedSlots.size()))
        return;
    const ItemStack stack = list->getItem(static_cast<u32>(m_listedSlots[static_cast<size_t>(index)]));
    const int z = invkit::drawIcon(cell, stack.name, kIconScale);
    if (count) {
        count->setString(std::to_string(stack.count));
        // The count sits one layer above what drawIcon returned and the wear bar one above the
        // count, so the icon covers neither.
        count->setLocalZOrder(z + 1);
    }
    invkit::addWearBar(cell, m_wearTemplate, stack.wear, z + 2);
}

void VxCraftGrid::clickBag(int index)
{
    if (!bag())
        return;
    const bool listed = index >= 0 && index < static_cast<int>(m_listedSlots.size());
    // With slots 0, 3 and 7 listed and 3 selected, index 1 or 5 drops the selection and index 2
    // moves it to slot 7. With nothing selected, index 5 does nothing.
    if (m_selectedSlot != -1) {
        if (!listed || m_listedSlots[static_cast<size_t>(index)] == m_selectedSlot) {
            updateHighlight(-1);
            return;
        }
    } else if (!listed) {
        return;
    }
    // Stored before the highlight is updated, as showSelectedName reads the slot from the member.
    m_selectedSlot = m_listedSlots[static_cast<size_t>(index)];
    updateHighlight(index);
}

void VxCraftGrid::selectSlot(int slot)
{
    const int index = slot < 0 ? -1 : indexOfSlot(slot);
    m_selectedSlot = index < 0 ? -1 : slot;
    updateHighlight(index);
    if (auto* list = dynamic_cast<e2d::ui::ScrollView*>(m_window.getNodeByName(m_n.bagList)))
        list->jumpToTop();
}

// Takes a list index, while m_selectedSlot holds a bag slot. Any index but -1 leaves the selection
// as the caller set it.
void VxCraftGrid::updateHighlight(int index)
{
    if (index == -1)
        m_selectedSlot = -1;
    showSelectedName();
    highlightBagCell(index);
}

void VxCraftGrid::showSelectedName()
{
    if (m_selectedSlot == -1) {
        m_window.setValue(m_n.itemName, "");
        return;
    }
    const ItemStack stack = selectedStack();
    // The slot was emptied after it was selected: the name goes blank but m_selectedSlot is kept.
    if (stack.name.empty()) {
        m_window.setValue(m_n.itemName, "");
        return;
    }
    m_window.setValue(m_n.itemName, invkit::displayName(stack.name));
    if (VxAppGame::s_instance)
        VxAppGame::s_instance->showNameByItemName(stack, m_selectedSlot);
}

void VxCraftGrid::highlightBagCell(int index)
{
    e2d::Node* highlight = m_window.getNodeByName(m_n.highlight);
    e2d::Node* list = m_window.getNodeByName(m_n.bagList);
    if (!highlight || !list)
        return;
    highlight->setVisible(false);
    // The old copy goes first, so the list holds one highlight at most, and none when the index is
    // negative or its cell is missing.
    if (e2d::Node* old = VxUIBase::_getNodeByName(m_n.bagHighlight, list))
        old->removeFromParent(true);
    e2d::Node* cell = index < 0 ? nullptr : VxUIBase::_getNodeByName(numbered(m_n.bagCell, index), list);
    if (!cell)
        return;
    e2d::NodePtr copy = highlight->clone();
    copy->setName(m_n.bagHighlight);
    copy->setPosition(cell->getPosition());
    copy->setVisible(true);
    list->addChild(copy, 10);
}

// ---- The grid ----

void VxCraftGrid::buildGrid(std::function<void(int)> onTap)
{
    if (e2d::Node* grid = m_window.getNodeByName(m_n.grid)) {
        grid->removeAllChildren();
        m_window.fillList(m_n.grid, m_n.gridTemplate, 3, 3, kGridSpacing, std::move(onTap),
                          [this](int c, e2d::ui::Widget* cell) {
                              // Cell 4 gets the template name followed by 4, and its image is
                              // renamed the same way; lay, clearCell and load depend on these
                              // names.
                              cell->setName(numbered(m_n.gridTemplate, c));
                              if (e2d::Node* img = VxUIBase::_getNodeByName(m_n.gridImage, cell))
                                  img->setName(numbered(m_n.gridImage, c));
                          },
                          nullptr);
        if (e2d::Node* old = VxUIBase::_getNodeByName(m_n.gridHighlight, grid))
            old->removeFromParent(true);
        if (e2d::Node* highlight = m_window.getNodeByName(m_n.highlight)) {
            e2d::NodePtr copy = highlight->clone();
            copy->setName(m_n.gridHighlight);
            copy->setVisible(false);
            grid->addChild(copy, 10);
        }
    }
    emptyCells();
    // Forgets the last laid cell, so a tap on the new grid is not compared with one on the old.
    m_lastPlacedSlot = -1;
    m_lastPlacedCell = -1;
}

VxCraftGrid::Tap VxCraftGrid::lay(int cell)
{
    if (cell < 0 || cell >= kCells)
        return Tap::Ignored;
    if (!m_n.tapMark.empty()) {
        e2d::Node* mark = m_window.getNodeByName(m_n.tapMark);
        if (!mark)
            return Tap::Ignored;
        mark->setVisible(true);
    }
    e2d::Node* node = m_window.getNodeByName(numbered(m_n.gridTemplate, cell));
    e2d::Node* highlight = m_window.getNodeByName(m_n.gridHighlight);
    e2d::Node* image = m_window.getNodeByName(numbered(m_n.gridImage, cell));
    if (!node || !highlight || !image)
        return Tap::Ignored;
    // Done for both outcomes: a new icon replaces the old one instead of stacking on it, and a
    // cleared cell is left bare.
    image->removeAllChildren();
    // A slot whose stack has gone counts as no selection.
    const ItemStack stack = selectedStack();
    const int slot = stack.name.empty() ? -1 : m_selectedSlot;
    // With slot 3 selected, the first tap on cell 4 lays, the second clears and hides the
    // highlight, and the third lays again because the highlight is no longer visible.
    const bool secondTap = slot == m_lastPlacedSlot && cell == m_lastPlacedCell && highlight->isVisible();
    if (slot == -1 || secondTap) {
        clearCell(cell);
        return Tap::Cleared;
    }
    highlight->setPosition(node->getPosition());
    invkit::putIcon(image, invkit::iconOf(stack.name));
    m_names[static_cast<size_t>(cell)] = stack.name;
    m_slots[static_cast<size_t>(cell)] = slot;
    highlight->setVisible(true);
    m_lastPlacedCell = cell;
    m_lastPlacedSlot = slot;
    return Tap::Laid;
}

// The grid has a single highlight, so clearing one cell hides it even when it marks another; a tap
// on that other cell then lays again instead of clearing.
void VxCraftGrid::clearCell(int cell)
{
    if (cell < 0 || cell >= kCells)
        return;
    m_names[static_cast<size_t>(cell)].clear();
    m_slots[static_cast<size_t>(cell)] = -1;
    if (e2d::Node* highlight = m_window.getNodeByName(m_n.gridHighlight))
        highlight->setVisible(false);
    if (e2d::Node* image = m_window.getNodeByName(numbered(m_n.gridImage, cell)))
        image->removeAllChildren();
}

void VxCraftGrid::load(const std::vector<std::string>& pattern)
{
    if (e2d::Node* highlight = m_window.getNodeByName(m_n.gridHighlight))
        highlight->setVisible(false);
    // Slots are reset along with the names, so filledSlots() is 0 after a load even though the
    // names are set.
    emptyCells();
    // Both limits matter: a pattern of four entries fills cells 0 to 3, and one of twelve stops at
    // cell 8.
    for (int i = 0; i < kCells && i < static_cast<int>(pattern.size()); ++i)
        m_names[static_cast<size_t>(i)] = pattern[static_cast<size_t>(i)];
    for (int i = 0; i < kCells; ++i) {
        e2d::Node* image = m_window.getNodeByName(numbered(m_n.gridImage, i));
        if (!image)
            break;
        image->removeAllChildren();
        if (!m_names[static_cast<size_t>(i)].empty())
            invkit::putIcon(image, invkit::iconOf(m_names[static_cast<size_t>(i)]));
    }
}

// Counts cells, not different slots: slot 3 laid on two cells adds 2.
int VxCraftGrid::filledSlots() const
{
    int n = 0;
    for (int slot : m_slots)
        n += slot >= 0 ? 1 : 0;
    return n;
}

// Passing -1 counts the cells without a slot, including those whose name came from load.
int VxCraftGrid::cellsHolding(int slot) const
{
    int n = 0;
    for (int s : m_slots)
        n += s == slot ? 1 : 0;
    return n;
}
