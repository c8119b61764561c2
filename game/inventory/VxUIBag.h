#pragma once
// "bag": the local player's bag ("main" of "current_player") as a ten-column grid under
// category tabs, with the six hotbar cells above it. Touching selects an item, puts a bag item
// into a hotbar cell or clears a cell, unlocks the locked cells after the bag's slots, and a
// long press starts the sale mode (touching an item then opens its sale popup). The item
// buttons open the item popups for the selected item. The buy-back view lists the player's
// sold items ("recycle") in the same grid and buys one back after the server named its price;
// the family button stores the selected item in the family's storage.
//
// The screen keeps no item model: every redraw reads the world client's inventory and the
// saved packets. It hides "main" while it is shown. GL thread only.

#include "VxSlotAddress.h"
#include "ui/VxUIScreen.h"

#include <map>
#include <string>
#include <vector>

class InventoryList;
struct ItemStack;

class VxUIBag : public VxUIScreen {
public:
    static constexpr const char* kName = "bag";
    static constexpr int kColumns = 10;
    static constexpr int kHotbarCells = 6;

    VxUIBag() : VxUIScreen("VxUIBag") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    // The list shown: "main", or the "recycle" list in the buy-back view; null without one.
    InventoryList* getbaglist() const;
    ItemStack getItem(int slot) const;
    // The stack a hotbar cell shows: a stacking tool's last stack with the name's total count;
    // empty for a slot outside the list.
    ItemStack getbagitembyName(const std::string& name, int slot) const;

    void sortItemlist();
    void refreshBagUI();
    void refreshShortItem();
    void refreshbag();
    void refreshbagself(int cell);
    void setTableState(int tab);
    void showTableList();
    void updateHighlight(int cell, bool flash);
    void showselecedName();
    void saleStation(bool on, bool onlyOnChange);
    void playSaleAction(const std::string& cellName, bool on);
    void refreshfamilyInfo();

    // Touches, as the lists report them.
    void touchBagCell(int k);
    void touchHotbarCell(int i);
    void longPressBagCell(int k);
    void longPressHotbarCell(int i);
    // The item buttons ("details", "itemsplit", "sale").
    void itemButton(const std::string& event);

    // The buy-back view and family storage.
    void enterBuyback();
    void leaveBuyback();
    void buyBack();
    void refreshRecycleBag();
    void refreshRecycleBagRecover();
    void saveToFamily();
    // The family question: "family_ifsaveitem" with the count, the name and count x exp, cut to
    // 127 bytes.
    static std::string familyQuestion(int count, const std::string& name, int exp);

    // ----- state, for tests -----
    const ItemSpec& selection() const { return m_selection; }
    int fallbackSlot() const { return m_fallbackSlot; }
    bool saleMode() const { return m_saleMode; }
    bool buybackMode() const { return m_buybackMode; }
    int currentTab() const { return m_currentTab; }
    const std::vector<int>& listedSlots() const { return m_listedSlots; }
    const std::vector<int>& hotbarSlots() const { return m_hotbarSlots; }

private:
    int hotbarEntry(int cell) const;
    // The bag slot the item buttons and the family button act on, or -1.
    int targetSlot() const;
    void selectBagSlot(int slot, int cell);
    void openUnlockConfirm();
    void drawBagCell(int k, e2d::ui::Widget* cell);
    void drawHotbarCell(int i, e2d::ui::Widget* cell);

    ItemSpec m_selection;
    int m_fallbackSlot = -1;
    bool m_saleMode = false;
    bool m_buybackMode = false;
    int m_currentTab = 0;
    std::map<int, std::vector<int>> m_slotsByCategory;
    std::vector<int> m_listedSlots;
    std::vector<int> m_hotbarSlots;
    InventoryList* m_bagList = nullptr;
    // The templates of the redraw under way (the layout's, looked up at its start).
    e2d::Node* m_wearTemplate = nullptr;
    e2d::Node* m_bindTemplate = nullptr;
    e2d::Node* m_lockTemplate = nullptr;
};
