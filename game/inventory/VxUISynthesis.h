#pragma once
// "synthesis": the workbench. The recipes of the craft group the server opened (every recipe
// for an admin) under the group's category tabs, in a four-column list ordered by how nearly
// the bag can make them; a search by the output's show name or description (run when the
// field is left); the recipe pressed on the 3 x 3 grid with covers over the cells the bag
// cannot fill, the output in green or red, its use level and description; an ingredient's
// description and a jump to the recipe that makes it. The craft button, the multi-craft dialog
// and the progress are the craft submitter's; the server's answer plays the craft effect.
//
// Everything shown is worked out on the client from the controller's craft store, the item
// definitions and the bag ("current_player", list "main"). The screen lives as long as the
// world connection, so the group's tab and the recipe shown last survive a close.
// GL thread only.

#include "VxCraftSubmitter.h"
#include "VxCraftTable.h"
#include "ui/VxUIScreen.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class VxCraftDefManager;

class VxUISynthesis : public VxUIScreen {
public:
    static constexpr const char* kName = "synthesis";
    static constexpr int kColumns = 4;
    static constexpr int kFirstCells = 28;

    VxUISynthesis();

    void onInit() override;
    void onShow() override;
    void onHide() override;
    void initResolutionSize() override;
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;

    void getCraftBagData(const std::string& search);
    void loopBagItemSplit();
    void craftRecipeLoopSplit();
    void showTableList();
    void setTableState(int tab);
    void craftSelectTable(int tab);
    void craftRecipeSort();
    void allCraftRecipeSort();
    void createCraftList();
    void displayFillList(int index);
    void updateCraftBag();
    void showCraftRecipe(int index);
    void showOutputRecipe(const CraftStruct& recipe);
    void showRecipeItemDes(int cell);
    void outputSkip();
    void clearCraftRecipe();
    void playComEffects();
    void craftUIupdate();
    void openCraftUIupdate();

    // ----- state, for tests -----
    int craftGroup() const { return m_craftGroup; }
    int currentTab() const { return m_currentTab; }
    int selectedIndex() const { return m_selectedIndex; }
    const VxCraftDefinition* selectedCraft() const { return m_selectedCraft; }
    const std::vector<CraftStruct>& shownRecipes() const { return m_shownRecipes; }
    const std::vector<CraftStruct>& groupRecipes() const { return m_groupRecipes; }
    VxCraftSubmitter& submitter() { return *m_submitter; }

private:
    // Draws R on the panel (the steps both the list press and the jump share); false when a
    // missing widget or icon ended the drawing.
    bool drawRecipe(const CraftStruct& recipe);
    void setMultiButton(int maxCount);
    void scheduleShowRecipe();

    int m_craftGroup = -1;
    int m_currentTab = -1;
    int m_selectedIndex = 0;
    std::string m_selectedOutput;
    std::string m_selectedIngredient;
    const VxCraftDefinition* m_selectedCraft = nullptr;
    int m_maxCraftCount = 0;
    std::map<std::string, int> m_bagCounts;
    std::vector<CraftStruct> m_groupRecipes;
    // `m_groupRecipes` with a known output item, filed by category id (positions in it).
    std::map<int, std::vector<size_t>> m_recipesByCategory;
    // The table was just worked out for the list (by getCraftBagData): the tabs' pass need
    // not count the same bag again.
    bool m_tableFresh = false;
    std::vector<CraftStruct> m_shownRecipes;
    std::unique_ptr<VxCraftSubmitter> m_submitter;
};
