#pragma once
// "history_high_craft": the recipes the player crafted last at the advanced table, newest
// first: from the newest id of the craft history back, every recipe of that id while fewer than
// 20 are listed, four to a row. A tap shows an entry's pattern on the 3 x 3 preview and chooses
// it; the confirm hands the chosen id to the advanced table ("game.ui.high.craft.history.output")
// and closes the list; without a choice it asks for one. A close forgets the choice.
// GL thread only.

#include "ui/VxUIScreen.h"

#include <vector>

class VxCraftDefinition;

class VxUIHistoryCraft : public VxUIScreen {
public:
    static constexpr const char* kName = "history_high_craft";
    static constexpr size_t kLimit = 20;
    static constexpr int kColumns = 4;

    VxUIHistoryCraft() : VxUIScreen("VxUIHistoryCraft") {}

    void onInit() override;
    void onShow() override;
    void onHide() override;

    void createHistoryRecipe();
    void createHistoryBag();
    void showRecipe(int index);
    void submitChoice();

    // ----- state, for tests -----
    const std::vector<const VxCraftDefinition*>& historyEntries() const { return m_historyEntries; }
    int chosenCraftId() const { return m_chosenCraftId; }

private:
    std::vector<const VxCraftDefinition*> m_historyEntries;
    int m_chosenCraftId = -1;
};
