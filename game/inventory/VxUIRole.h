#pragma once
// "role": the local player's character sheet. Four panels on one layout:
//
// - Equipment: the six slots ("panel_armet" ... "panel_wing", slot 1 to 6 of the list
//   "equipment") beside a scrolled column of the bag's equippable items. A slot or bag cell
//   that shows an item is named "nodeitem%d": k = slot - 1 for a slot, k = position in the
//   column + slot count for a bag cell; the same k is the highlight's index. Touching two
//   places moves the whole stack (a request: the sheet redraws from the server's next
//   inventory). "exchange" wears, slot by slot, the bag item of the slot's type with the
//   highest ap + hp + dp, only when it beats the worn one.
// - Values: "life_value", "attack_value" and "defense_value" show the saved player update's
//   `ap`, `dp` and `pk` fields, in that order; the companion line the saved companion.
// - Titles: the titles the player may see (hidden ones only once owned), owned first, each
//   group by id; the first row is picked after every show; an owned pick can be worn
//   (USE_TITLE).
// - Skills: one row per skill of the player's profession with its planned and maximum level;
//   plus and minus move the free points; the plan goes out (SKILL_LEARN) after a
//   confirmation.
//
// The slot count is the size of "equipment" less one, at most 6, taken afresh at every use, so
// a later connection with a longer list gets its slots back. A show resets the picks and
// rebuilds titles, companion and skills; the equipment, the column and the values follow the
// inventory, "game.ui.role.update" (posted by the layout's opener) and the player updates.
//
// Threads: GL thread only.

#include "VxSlotAddress.h"
#include "ui/VxUIScreen.h"

#include <map>
#include <string>
#include <vector>

class InventoryList;
struct ItemStack;

namespace proto {
class PROTO_TITLE_INFO;
}

class VxUIRole : public VxUIScreen {
public:
    static constexpr const char* kName = "role";
    // The most equipment slots the sheet has (helmet, jacket, legs, shoes, fashion, wings).
    static constexpr int kMaxSlots = 6;

    VxUIRole();

    void onInit() override;
    void onShow() override;
    void onHide() override {}

    // The "equipment" and "main" lists of the current player's inventory, or null.
    static InventoryList* getequipmentlist();
    static InventoryList* getbaglist();
    // The equipment slots shown: the "equipment" list's size less one, at most 6 (6 without a
    // list).
    static int slotCount();

    // ----- equipment and values -----
    void RefreshMsg();
    void sortItemlist();
    void RefreshUI();
    void refreshEquipList(InventoryList* equipment);
    void fillEquieType(int type, const char* widget, const ItemStack& stack);
    void selectcallback(int slot);
    void touchBagCell(int i);
    void updateHighlight(int k);
    void showselecedName();
    void exchangeItem(const ItemSpec& from, const ItemSpec& to);
    void facelift(int slot);
    void RefreshPlayinfo();
    void RefreshLoveinfo();
    void RefreshLovePos();

    // ----- titles -----
    void refreshTitle();
    void updateTitleLight(int row);
    void setTitleInfo();

    // ----- skills -----
    void showPlayerSkill();
    int getSkillCurPoint(int skillId) const;
    void skillPlus(int row);
    void skillMinus(int row);
    void saveSkills();

    // ----- state, for tests -----
    const ItemSpec& selection() const { return m_selection; }
    const std::vector<int>& listedSlots() const { return m_listedSlots; }
    int selectedTitleId() const { return m_selectedTitleId; }
    int pendingSkillPoints() const { return m_pendingSkillPoints; }
    const std::map<int, int>& pendingSkillLevels() const { return m_pendingSkillLevels; }
    // The ids of the title list as last built (row n is entry n).
    std::vector<int> titleIds() const;

private:
    void fillBagCell(int i, e2d::ui::Widget* cell);
    void drawItem(e2d::Node* cell, const ItemStack& stack);
    void select(const std::string& list, int index, int highlight);
    void deselect();
    // The equipment slot an item is worn in (its definition's type), or 0 when it cannot be
    // worn here.
    int slotOf(const ItemStack& stack) const;
    int firstEmptyBagSlot() const;
    void fillTitleRow(int n, e2d::ui::Widget* row);
    void fillSkillRow(int r, e2d::ui::Widget* row);
    void refreshSkillSave();

    std::vector<int> m_listedSlots;
    ItemSpec m_selection;
    int m_selectedTitleId = -1;
    int m_pendingSkillPoints = 0;
    std::map<int, int> m_pendingSkillLevels;
    std::vector<proto::PROTO_TITLE_INFO> m_titles;
};
