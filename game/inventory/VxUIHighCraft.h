#pragma once
// "high_craft": the advanced crafting table. The player picks items in a six-column list of
// the bag and lays them on a free 3 x 3 grid (the craft grid component); after every change the
// craft store is searched, in store order, for a plain or discovered recipe whose nine cells
// equal the grid. A match shows its output, description and use level and measures the bag
// against it: enough of everything unlocks the craft button (and the multi-craft button from
// two crafts up), else the line of missing materials shows. The craft button, the dialog and
// the progress are the craft submitter's; a running progress is dropped when the table closes,
// so the next craft starts from 0.
//
// The server's answer (TOCLIENT_CRAFT, saved by the world client) plays the craft effect while
// the table is shown and, for a success, moves the recipe's id to the end of the player's
// craft history. "history_high_craft" opens the history, which can hand a recipe back; it is
// laid on the grid as if by hand.
//
// The HUD opens the table for craft group 0; it shows the HUD again when it closes. GL thread.

#include "VxCraftGrid.h"
#include "VxCraftSubmitter.h"
#include "VxCraftTable.h"
#include "ui/VxUIScreen.h"

#include <map>
#include <memory>
#include <string>

class VxCraftDefManager;

class VxUIHighCraft : public VxUIScreen {
public:
    static constexpr const char* kName = "high_craft";
    // The matched recipe's needs against the bag.
    using HighCraftStruct = CraftStruct;

    VxUIHighCraft();

    void onInit() override;
    void initResolutionSize() override;
    void onShow() override;
    void onHide() override;
    void handleEditBoxEndEvent(e2d::ui::EditBox* editBox) override;

    void clearData();
    void initRecipe();
    void refreshbag();
    // "game.receive.updatebag": the HUD's hotbar cell, selected as its bag slot.
    void refreshbagself(int hotbarCell);
    void showRecipeItemDes(int cell);
    void compareRecipeDiscover();
    void showNineRecipe();
    void setSubmitTouchEnable();
    void playComEffects();
    void openHistory();
    void loadHistoryRecipe(int craftId);

    // ----- state, for tests -----
    VxCraftGrid& grid() { return m_grid; }
    VxCraftSubmitter& submitter() { return *m_submitter; }
    const VxCraftDefinition* matchedRecipe() const { return m_matchedRecipe; }
    const HighCraftStruct& needs() const { return m_needs; }
    int maxCraftCount() const { return m_maxCraftCount; }

private:
    // Hides the output and locks the craft button (what every search starts from).
    bool clearOutput();

    VxCraftGrid m_grid;
    std::unique_ptr<VxCraftSubmitter> m_submitter;
    const VxCraftDefinition* m_matchedRecipe = nullptr;
    HighCraftStruct m_needs;
    std::map<std::string, int> m_bagTotals;
    int m_maxCraftCount = 0;
};
