#pragma once
// "game_craft": the recipe book. Every item with a book number, in book-number order, under
// the bag's category tabs, with a search by show name or four-digit book number (run when the
// field is left). An entry shows the item's icon, name, category, number and rarity frame, and
// a cover while no recipe that makes it is known (a plain recipe, or one the server listed);
// an item still to unlock shows a blank icon and "?". A press opens the recipe details.
// GL thread only.

#include "ui/VxUIScreen.h"

#include <map>
#include <string>
#include <vector>

class VxCraftDefinition;

class VxUIAllCraft : public VxUIScreen {
public:
    static constexpr const char* kName = "game_craft";
    static constexpr int kColumns = 3;
    static constexpr int kFirstCells = 9;

    VxUIAllCraft() : VxUIScreen("VxUIAllCraft") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;

    void getCraftBagData();
    void showTableList();
    void setTableState(int tab);
    void craftSelectTable(int tab, const std::string& search);
    void createCraftList();
    void displayFillList(int index);
    void openDetails(int index);

    // ----- state, for tests -----
    int currentTab() const { return m_currentTab; }
    const std::vector<std::string>& bookItems() const { return m_bookItems; }

private:
    int m_currentTab = -1;
    std::map<std::string, std::vector<const VxCraftDefinition*>> m_outputRecipes;
    std::vector<std::string> m_bookItems;
};
