#pragma once
// The free 3 x 3 grid of a crafting window that the player fills by hand from a list of the
// bag (the advanced crafting table, the magic box), by the widget names it is given:
//
// - the bag list: the listed slots of "current_player" "main" (every stack with a count, or
//   those a filter keeps), six to a row, each cell with its icon at 0.7 of its width, its count
//   and its wear bar;
// - the bag selection: one listed slot, its show name in the name text and the highlight copy
//   on its cell; a tap on the selected cell or past the listed ones drops it; the HUD's hotbar
//   cell is turned into its bag slot through the saved SHORTITEM before it is selected;
// - the grid's cells: a tap lays the selected stack's item on the cell (the selection stays,
//   so one item can go on several cells); a second tap on the cell just laid, with the same
//   slot selected and the highlight still shown, clears it, and so does a tap with nothing
//   selected;
// - each cell's item name and the bag slot it came from (-1 for an empty cell).
//
// Laying checks no counts: the window measures its pattern against the bag. The window owns
// the grid and runs its own search after every change. Threads: GL thread.

#include <array>
#include <functional>
#include <string>
#include <vector>

class VxUIBase;
class InventoryList;
struct ItemStack;

namespace e2d {
class Node;
namespace ui {
class Widget;
}
} // namespace e2d

class VxCraftGrid {
public:
    static constexpr int kCells = 9;
    static constexpr int kBagColumns = 6;
    static constexpr float kBagSpacing = 30.f;
    static constexpr float kGridSpacing = 10.f;
    static constexpr float kIconScale = 0.7f;

    using Cells = std::array<std::string, kCells>;
    using Slots = std::array<int, kCells>;

    struct Names {
        std::string bagList = "mainitemlist";
        std::string bagTemplate = "ItemTemplate";
        std::string bagCell = "nodeitem";  // + the list index
        std::string bagCount = "Text_itemnum";
        std::string wearTemplate = "loadingbar_wear";
        std::string itemName = "text_itemname";
        std::string highlight = "high_craft_highlight";
        std::string bagHighlight = "high_craft_highlight_copy";
        std::string grid = "high_recipelist";
        std::string gridTemplate = "high_craft_recipe_tem";  // + the cell
        std::string gridImage = "craft_recipe_img";          // + the cell
        std::string gridHighlight = "craft_highlight_recipe";
        // Made visible at every tap on a cell; a tap does nothing without it. Empty: not used.
        std::string tapMark = "btn_output_skip";
    };

    // Which stacks the bag list shows (a count other than 0 is needed anyway).
    using Filter = std::function<bool(const ItemStack&)>;

    // The advanced table's names, every stack listed.
    explicit VxCraftGrid(VxUIBase& window);
    VxCraftGrid(VxUIBase& window, Names names, Filter listed);

    // ----- the bag -----
    // The "main" list of "current_player"; null without a world client or that inventory.
    static InventoryList* bag();
    // The bag slot of a hotbar cell by the saved SHORTITEM; -1 for none or a cell it lacks.
    static int slotOfHotbarCell(int cell);

    // Rebuilds the listed slots and the bag list; a selection is dropped.
    void refreshBag();
    // A tap on bag list cell `index`.
    void clickBag(int index);
    // Selects bag slot `slot` (-1: none), its cell highlighted when it is listed; a slot that is
    // not listed selects nothing. The list scrolls to its top.
    void selectSlot(int slot);
    // Shows the selected slot's name and highlights list cell `index` (-1: drops the selection).
    void updateHighlight(int index);

    // ----- the grid -----
    // Builds the nine cells in the grid list (a tap on cell i calls `onTap(i)`) with the
    // hidden grid highlight, and empties them.
    void buildGrid(std::function<void(int cell)> onTap);
    // What a tap on a cell did.
    enum class Tap { Ignored, Laid, Cleared };
    // Lays the selected stack on `cell`, or clears it (see above). The window searches after.
    Tap lay(int cell);
    // Empties `cell` (name, slot, icon) and hides the grid highlight.
    void clearCell(int cell);
    // Puts a whole pattern on the grid (cell k takes entry k; entries past nine are dropped,
    // missing ones leave the cell empty) with the icons, no slots and the highlight hidden.
    // The icons stop at the first cell the layout lacks; the names are set all the same.
    void load(const std::vector<std::string>& pattern);

    // ----- state -----
    const Cells& names() const { return m_names; }
    const Slots& slots() const { return m_slots; }
    // Cells holding a slot.
    int filledSlots() const;
    // Cells holding `slot`.
    int cellsHolding(int slot) const;
    int selectedSlot() const { return m_selectedSlot; }
    int lastPlacedSlot() const { return m_lastPlacedSlot; }
    int lastPlacedCell() const { return m_lastPlacedCell; }
    const std::vector<int>& listedSlots() const { return m_listedSlots; }
    // The stack in the selected slot (empty for none).
    ItemStack selectedStack() const;

private:
    std::string numbered(const std::string& name, int n) const { return name + std::to_string(n); }
    void drawBagCell(int index, e2d::ui::Widget* cell);
    void showSelectedName();
    void highlightBagCell(int index);
    int indexOfSlot(int slot) const;
    void emptyCells();

    VxUIBase& m_window;
    Names m_n;
    Filter m_listed;
    Cells m_names;
    Slots m_slots;
    std::vector<int> m_listedSlots;
    int m_selectedSlot = -1;
    int m_lastPlacedSlot = -1;
    int m_lastPlacedCell = -1;
    e2d::Node* m_wearTemplate = nullptr;
};
