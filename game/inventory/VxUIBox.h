#pragma once
// "box": the chest window. The chest's list "main" in a grid of 20 cells and the player's bag
// in a grid of 50 cells under category tabs; touching a slot on one side and then one on the
// other moves the whole stack across (a request: the grids redraw from the server's next
// inventory). A chest whose node inventory has no "main" is a wifi chest: its grid shows the
// player's own list "more_chests:wifi", the same for every such chest.
//
// Opened for a node whose form names "box" ("game.ui.respawnbox" carries the node's position).
// The grids are made once; redraws only change the named parts of their cells. GL thread only.

#include "VxSlotAddress.h"
#include "ui/VxUIScreen.h"

#include <map>
#include <string>
#include <vector>

class Inventory;
class InventoryList;

class VxUIBox : public VxUIScreen {
public:
    static constexpr const char* kName = "box";
    static constexpr int kBagCells = 50;

    VxUIBox() : VxUIScreen("VxUIBox") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void RefreshBoxMsg(const v3s16* position);
    void RefreshBagMsg();
    void ReSetBoxUI(int count, int first);
    void RefreshBoxUI(int cell, int slot, bool overlay);
    void sortItemlist();
    void showTableList();
    void setTableState(int tab);
    void updatehightlight(int cell);
    void showItemName(int cell);
    InventoryList* getbaglist() const;

    void touchChestCell(int k);
    void touchBagCell(int j);

    // ----- state, for tests -----
    const ItemSpec& selection() const { return m_selection; }
    const std::string& chestKind() const { return m_chestKind; }
    v3s16 chestPos() const { return m_chestPos; }
    const std::vector<int>& listedSlots() const { return m_listedSlots; }
    int chestCells() const { return m_chestCells; }

private:
    // The chest's side: its location and list ("main", or the player's wifi list); false when
    // the client holds neither.
    bool chestSide(InventoryLocation& location, std::string& list, InventoryList** items) const;
    Inventory* chestInventory() const;
    void nameCell(e2d::ui::Widget* cell, int number);

    ItemSpec m_selection;
    v3s16 m_chestPos{0, 0, 0};
    std::string m_chestKind;
    int m_currentTab = 0;
    std::map<int, std::vector<int>> m_slotsByCategory;
    std::vector<int> m_listedSlots;
    int m_chestCells = 20;
};
